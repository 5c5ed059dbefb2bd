/*
 * Exercises a layer's whole life through small fakes: settings, cached rendering, the sub-layer
 * tree, compositing, tools, controls, addons, copying, render requests and preset files.
 * Sub-layers are split into BEFORE ones, which change the source image a layer works from, and
 * AFTER ones, which follow them in the list; much of the dirty and cache behaviour rests on that
 * split. Raw pointers handed to a layer become its own until they are removed. The layer host, the
 * control factory and the application data variable are process-wide, so each test that sets one
 * resets it before its local object or folder goes away.
 */
#include "LayerFakes.h"

#include "layers/AddonCallback.h"
#include "platform/AppEnvironment.h"

#include <cstdlib>

namespace
{
    /** Exposes the protected state the tests look at. */
    class ProbeLayer : public PaintLayer
    {
    public:
        std::unique_ptr<Layer> createInstance() const override  { return std::make_unique<ProbeLayer>(); }
        bool isDirty() const                                      { return dirty; }
        bool hasSourceCache() const                               { return sourceCache != nullptr; }
        int getTabPageCount() const override                      { return pageCount; }
        int getControlPanelStyle() const override                 { return 1; }
        // Naming Layer explicitly bypasses any PaintLayer rendering, so the counter shows how
        // often the base class really renders instead of serving its cache.
        void render (const RenderRequest& request) override       { ++baseRenders; Layer::render (request); }
        SxImageRgbaBytes* getRenderedImage (const RenderRequest& r) override { return Layer::getRenderedImage (r); }
        int pageCount = 0;
        int baseRenders = 0;
    };

    std::vector<Layer*> order (const Layer& parent) { return parent.getSubLayers(); }
}

TEST (LayerSettings, SavesTheFiveKeysAndReadsThemBackWithDefaults)
{
    // The name, opacity and both flags are moved away from their defaults, so the copy further
    // down can match only if the saved keys were really read.
    PaintLayer layer;
    layer.name = "Sky";
    layer.subLayersShown = false;
    layer.opacity = 0.5f;
    layer.setVisible (false);
    layer.compositeMode = 3;

    SxPropertySet set;
    layer.saveSettings (set, nullptr);
    EXPECT_EQ (set.getValue ("layerName"), "Sky");
    EXPECT_EQ (set.getValue ("subLayersShown"), "0");
    EXPECT_EQ (set.getValue ("layerOpacity"), "0.5");
    EXPECT_EQ (set.getValue ("visible"), "0");
    EXPECT_EQ (set.getValue ("compositeMode"), "3");

    PaintLayer copy;
    copy.loadSettings (set, nullptr);
    EXPECT_EQ (copy.name, "Sky");
    EXPECT_FALSE (copy.subLayersShown);
    EXPECT_FLOAT_EQ (copy.opacity, 0.5f);
    EXPECT_FALSE (copy.isVisible());
    EXPECT_EQ (copy.compositeMode, 3);
    EXPECT_TRUE (copy.needsRender());

    PaintLayer defaults;
    // Starting from non-default values shows that a missing key resets its field to the default
    // and does not leave the old value in place.
    defaults.setVisible (false);
    defaults.opacity = 0.2f;
    defaults.loadSettings (SxPropertySet(), nullptr);
    EXPECT_TRUE (defaults.isVisible());
    EXPECT_FLOAT_EQ (defaults.opacity, 1.0f);
    EXPECT_TRUE (defaults.subLayersShown);
    EXPECT_EQ (defaults.getLayerName(), "Paint");
}

TEST (LayerSettings, VisibleIsAnyNonZeroIntegerAndOpacityStaysInRange)
{
    // Visibility is read as an integer, so 7 and -3 both show the layer, while "yes" has no number
    // in it and counts as 0. Opacity is limited to 0..1: 2.5 becomes 1 and -1 becomes 0.
    struct Case { const char* visible; bool shown; const char* opacity; float expectedOpacity; };
    const Case cases[] = {
        { "0", false, "0.25", 0.25f }, { "1", true, "1", 1.0f }, { "7", true, "2.5", 1.0f },
        { "-3", true, "-1", 0.0f }, { "yes", false, "0", 0.0f },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setString ("visible", c.visible);
        set.setString ("layerOpacity", c.opacity);
        PaintLayer layer;
        layer.loadSettings (set, nullptr);
        EXPECT_EQ (layer.isVisible(), c.shown) << c.visible;
        EXPECT_FLOAT_EQ (layer.opacity, c.expectedOpacity) << c.opacity;
    }
}

TEST (LayerRender, CachedOutputIsReusedUntilDirtyOrResized)
{
    ProbeLayer layer;
    auto small = makeImage (4, 4, argb (255, 1, 2, 3));
    auto large = makeImage (6, 4, argb (255, 1, 2, 3));
    RenderRequest request;
    request.belowImage = small.get();

    auto* first = layer.getRenderedImage (request);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (layer.baseRenders, 1);
    EXPECT_EQ (first->width, 4);

    // The same pointer and an unchanged count mean the stored output was handed back without
    // another render.
    EXPECT_EQ (layer.getRenderedImage (request), first);
    EXPECT_EQ (layer.baseRenders, 1);

    // Only the width differs, 6 against 4, and that alone makes the cached output unusable even
    // though the layer was not marked dirty.
    request.belowImage = large.get();
    EXPECT_EQ (layer.getRenderedImage (request)->width, 6);
    EXPECT_EQ (layer.baseRenders, 2);

    // The size is unchanged here, so the third render is due to the dirty flag alone. Rendering
    // also clears the flag, otherwise the cache would never be reused.
    layer.markDirty();
    layer.getRenderedImage (request);
    EXPECT_EQ (layer.baseRenders, 3);
    EXPECT_FALSE (layer.isDirty());
}

TEST (LayerSubLayers, InsertKeepsEveryBeforeAheadOfEveryAfter)
{
    // The list holds two unbroken groups, BEFORE then AFTER. A requested index is honoured only
    // within the new sub-layer's own group, and is otherwise moved to the nearest end of that
    // group.
    PaintLayer parent;
    auto* b0 = new InvertBeforeSubLayer();
    auto* a0 = new GreenAfterSubLayer();
    auto* a1 = new GreenAfterSubLayer();
    parent.addSubLayer (a0);
    parent.addSubLayer (b0);      // BEFORE goes ahead of the AFTER one
    parent.addSubLayer (a1);
    EXPECT_EQ (order (parent), (std::vector<Layer*> { b0, a0, a1 }));

    auto* b1 = new InvertBeforeSubLayer();
    parent.insertSubLayer (b1, 10);   // past the AFTER ones: just before the first AFTER
    EXPECT_EQ (order (parent), (std::vector<Layer*> { b0, b1, a0, a1 }));

    auto* a2 = new GreenAfterSubLayer();
    parent.insertSubLayer (a2, -1);   // index -1: right after the last BEFORE
    EXPECT_EQ (order (parent), (std::vector<Layer*> { b0, b1, a2, a0, a1 }));

    PaintLayer lone;
    auto* a3 = new GreenAfterSubLayer();
    lone.insertSubLayer (a3, -1);
    EXPECT_EQ (order (lone), (std::vector<Layer*> { a3 }));

    auto* b2 = new InvertBeforeSubLayer();
    // Insertion relative to a sibling puts b2 directly ahead of b1 and sets its parent like the
    // indexed form.
    parent.insertSubLayerBefore (b2, b1);
    EXPECT_EQ (order (parent), (std::vector<Layer*> { b0, b2, b1, a2, a0, a1 }));
    EXPECT_EQ (b2->getParent(), &parent);
}

TEST (LayerSubLayers, RefusesCyclesAndMovesBetweenParents)
{
    FakeOwner owner;
    PaintLayer root;
    // The owner is set on the root first, so the grandchild can get it only by its being passed
    // down as sub-layers are attached.
    root.visitOwner (&owner);
    auto* child = new PaintLayer();
    auto* grandchild = new PaintLayer();
    root.addSubLayer (child);
    child->addSubLayer (grandchild);
    EXPECT_EQ (grandchild->getOwner(), &owner);

    // Accepting any of these three calls would close a loop in the parent chain, and walks up or
    // down the tree would not end. The refusal leaves both sides unchanged, including root's null
    // parent.
    grandchild->addSubLayer (&root);     // its own ancestor: nothing happens
    grandchild->addSubLayer (child);
    child->addSubLayer (child);
    EXPECT_TRUE (grandchild->getSubLayers().empty());
    EXPECT_EQ (root.getParent(), nullptr);
    EXPECT_EQ (child->getSubLayers().size(), 1u);

    // Adding a layer that already has a parent detaches it there first, so it is never listed
    // under two parents.
    root.addSubLayer (grandchild);       // moves from child to root
    EXPECT_TRUE (child->getSubLayers().empty());
    EXPECT_EQ (grandchild->getParent(), &root);

    // Removal clears parent and owner and gives the pointer back to the caller, which is why this
    // test deletes it while the attached child is left to root.
    root.removeSubLayer (grandchild);
    EXPECT_EQ (grandchild->getParent(), nullptr);
    EXPECT_EQ (grandchild->getOwner(), nullptr);
    delete grandchild;
}

TEST (LayerSubLayers, DirtinessClimbsToAncestorsAndReachesOnlyBeforeSubLayers)
{
    ProbeLayer root;
    auto* middle = new ProbeLayer();
    auto* before = new InvertBeforeSubLayer();
    auto* after = new GreenAfterSubLayer();
    root.addSubLayer (middle);
    middle->addSubLayer (before);
    middle->addSubLayer (after);

    // Building the tree may itself mark layers, so the flags are cleared to make sure that what is
    // seen below comes from the one call under test.
    for (Layer* l : std::initializer_list<Layer*> { &root, middle, before, after })
        l->setNeedsRender (false);

    // A visible BEFORE sub-layer gives the middle layer a source cache.
    auto src = makeImage (2, 2, argb (255, 10, 20, 30));
    RenderRequest request;
    request.baseImage = src.get();
    middle->getSourceImage (request);
    ASSERT_TRUE (middle->hasSourceCache());

    // A change in a BEFORE sub-layer makes its parent's processed source stale. The mark therefore
    // climbs through middle to root, and middle drops its source cache.
    before->setNeedsRender (true);
    EXPECT_TRUE (middle->needsRender());
    EXPECT_TRUE (root.needsRender());
    EXPECT_FALSE (middle->hasSourceCache());

    for (Layer* l : std::initializer_list<Layer*> { &root, middle, before, after })
        l->setNeedsRender (false);
    // Downwards the mark reaches the BEFORE sub-layer but not the AFTER one, so the two directions
    // follow different rules.
    middle->setNeedsRender (true);
    EXPECT_TRUE (before->needsRender());
    EXPECT_FALSE (after->needsRender());
}

TEST (LayerSubLayers, RescaleHappensOnceAndIsUndoneOnce)
{
    struct CountingSub : public SubLayer
    {
        void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override { ++from; SubLayer::rescaleEditsFrom (a, b); }
        void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override   { ++to; SubLayer::rescaleEditsTo (a, b); }
        int from = 0, to = 0;
    };

    PaintLayer parent;
    auto* sub = new CountingSub();
    parent.addSubLayer (sub);
    // The parent remembers whether its sub-layers are currently rescaled. Of From, From, To, To,
    // From, only the first, third and fifth calls get through, giving from = 2 and to = 1. Without
    // this, repeated calls would scale the edits again and again.
    parent.rescaleSubLayersFrom (nullptr, nullptr);
    parent.rescaleSubLayersFrom (nullptr, nullptr);
    EXPECT_EQ (sub->from, 1);
    parent.rescaleSubLayersTo (nullptr, nullptr);
    parent.rescaleSubLayersTo (nullptr, nullptr);
    EXPECT_EQ (sub->to, 1);
    parent.rescaleSubLayersFrom (nullptr, nullptr);
    EXPECT_EQ (sub->from, 2);
}

TEST (LayerSubLayers, SourceImageGetsBeforeSubLayersOnACachedCopy)
{
    PaintLayer layer;
    auto src = makeImage (3, 2, argb (255, 10, 20, 30));
    RenderRequest request;
    request.baseImage = src.get();

    EXPECT_EQ (layer.getSourceImage (request), src.get());   // nothing BEFORE: the source itself

    auto* invert = new InvertBeforeSubLayer();
    layer.addSubLayer (invert);
    auto* processed = layer.getSourceImage (request);
    ASSERT_NE (processed, src.get());
    // Each colour channel becomes 255 minus its value, so 10, 20, 30 turn into 245, 235, 225 while
    // alpha stays 255. The source keeps its pixels because the sub-layer works on a copy.
    EXPECT_EQ (processed->getPixel (1, 1), argb (255, 245, 235, 225));
    EXPECT_EQ (src->getPixel (1, 1), argb (255, 10, 20, 30));
    // The second request returns the cached copy, so the sub-layer is applied once and not once
    // per request.
    EXPECT_EQ (layer.getSourceImage (request), processed);
    EXPECT_EQ (invert->applications, 1);

    // A hidden BEFORE sub-layer counts as none, so the layer goes back to the source itself, not
    // to the cached copy.
    invert->setVisible (false);
    EXPECT_EQ (layer.getSourceImage (request), src.get());
}

TEST (LayerSubLayers, UnpremultipliedCopyOnlyForAVisibleAfterSubLayer)
{
    PaintLayer layer;
    auto painted = makeImage (2, 1, argb (128, 64, 32, 128));
    // Null means that no copy was made, because there is no AFTER sub-layer to use it.
    EXPECT_EQ (layer.unpremultipliedCopy (painted.get(), painted->getPixelRect(), true), nullptr);

    auto* after = new GreenAfterSubLayer();
    layer.addSubLayer (after);
    auto* copy = layer.unpremultipliedCopy (painted.get(), painted->getPixelRect(), true);
    ASSERT_NE (copy, nullptr);
    // Each channel is multiplied by 255 / 128 and rounded down: 64 gives 127.5 and so 127, 32
    // gives 63.75 and so 63, and 128 gives 255. Alpha is kept. With the last argument false, the
    // pixels are copied unchanged.
    EXPECT_EQ (copy->getPixel (0, 0), argb (128, 127, 63, 255));
    EXPECT_EQ (layer.unpremultipliedCopy (painted.get(), painted->getPixelRect(), false)->getPixel (1, 0),
               argb (128, 64, 32, 128));

    // Zero opacity is treated like being hidden, so the copy is skipped again.
    after->opacity = 0.0f;
    EXPECT_EQ (layer.unpremultipliedCopy (painted.get(), painted->getPixelRect(), true), nullptr);
}

TEST (LayerComposite, ModesBlendInsideTheRegionOverACopyOfTheImageBelow)
{
    auto below = makeImage (4, 4, argb (255, 200, 100, 50));
    auto layerImage = makeImage (4, 4, argb (255, 128, 128, 128));
    RenderRequest request;
    request.belowImage = below.get();
    // The corners are inclusive, so the region covers columns 1 to 2 and rows 1 to 2. Pixel (1, 2)
    // lies inside it and (0, 0) outside.
    request.region = PixelRect (1, 1, 2, 2);

    struct Case { int mode; std::uint32_t inside; };
    // For Multiply, 128 * 200 = 25600 and shifting right by 8 gives 100; 100 and 50 become 50 and
    // 25 in the same way.
    const Case cases[] = {
        { 0, argb (255, 128, 128, 128) },          // Normal: an opaque layer replaces
        { 2, argb (255, 100, 50, 25) },            // Multiply: (l * b) >> 8
        { 99, argb (255, 200, 100, 50) },          // unknown: the copy of the image below
    };
    for (const auto& c : cases)
    {
        PaintLayer layer;
        layer.compositeMode = c.mode;
        auto target = makeImage (4, 4, argb (0, 0, 0, 0));
        layer.compositeWithMode (request, layerImage.get(), target.get());
        EXPECT_EQ (target->getPixel (1, 2), c.inside) << c.mode;
        EXPECT_EQ (target->getPixel (0, 0), 0u) << c.mode;    // outside the region: untouched
    }

    PaintLayer layer;
    auto target = makeImage (4, 4, argb (0, 0, 0, 0));
    // Without an image below there is nothing to blend over, so the target stays untouched even
    // inside the region.
    request.belowImage = nullptr;
    layer.compositeWithMode (request, layerImage.get(), target.get());
    EXPECT_EQ (target->getPixel (1, 1), 0u);
}

TEST (LayerTools, DeletingToolsReleasesTheCurrentToolFirst)
{
    FakeOwner owner;
    int deletions = 0;
    PaintLayer layer;
    layer.visitOwner (&owner);
    auto* a = new FakeTool (&deletions);
    auto* b = new FakeTool (&deletions, true);
    layer.addTool (a, false);
    layer.addTool (b, true);
    EXPECT_EQ (layer.getActiveTool(), a);   // makeActive takes the first tool

    layer.activateTool (b);                 // already selected: the application is not asked
    EXPECT_TRUE (owner.selectedTools.empty());
    // This tool is not selected yet, so the request goes through the owner, which records it as
    // the current tool.
    layer.activateTool (a);
    EXPECT_EQ (owner.currentTool, a);
    EXPECT_EQ (layer.getActiveTool(), a);

    // Removing the active tool makes a remaining one active and does not delete the removed tool.
    // It is added again so that deleteTools destroys both.
    layer.removeTool (a);
    EXPECT_EQ (layer.getActiveTool(), b);
    layer.addTool (a, false);

    // The owner still points at a here. It has to let go of that pointer, or it would be left with
    // a deleted tool.
    layer.deleteTools();
    EXPECT_EQ (deletions, 2);
    EXPECT_EQ (owner.currentTool, nullptr);
    EXPECT_FALSE (layer.hasTools());
    EXPECT_EQ (layer.getActiveTool(), nullptr);
}

TEST (LayerControls, TabPagesComeFromTheFactoryAndAreTornDown)
{
    struct Page : public LayerTabPage
    {
        // The log is used only during construction, but the reference to the counter is kept, so
        // the factory holding it must outlive its pages.
        Page (int s, int i, std::vector<std::pair<int, int>>& log, int& cleared) : clears (cleared) { log.push_back ({ s, i }); }
        void update() override            { ++updates; }
        void deleteAllControls() override { ++clears; }
        int updates = 0;
        int& clears;
    };
    struct Factory : public LayerControlFactory
    {
        std::unique_ptr<juce::Component> createPanel() override { return nullptr; }
        std::unique_ptr<LayerTabPage> createTabPage (int style, int index) override
        {
            return std::make_unique<Page> (style, index, made, cleared);
        }
        std::unique_ptr<juce::Component> createLayerItem (Layer&, bool, bool) override { return nullptr; }
        std::vector<std::pair<int, int>> made;
        int cleared = 0;
    };
    struct Bound : public LayerBoundControl { void update() override { ++updates; } int updates = 0; };

    Factory factory;
    // The factory is a local object behind a process-wide pointer. The inner scope destroys both
    // layers while it still exists, and the pointer is reset afterwards.
    setLayerControlFactory (&factory);
    {
        ProbeLayer layer;
        layer.createControls();
        // The entry { 1, 0 } is the style from ProbeLayer and the page index. A page count of 0
        // still produces one page.
        EXPECT_EQ (factory.made, (std::vector<std::pair<int, int>> { { 1, 0 } }));   // 0 pages asked: one made

        ProbeLayer three;
        three.pageCount = 3;
        three.createControls();
        EXPECT_EQ (three.getTabPages().size(), 3u);

        Bound bound;
        // The layer stores a plain pointer to a stack object and does not own it. destroyControls
        // empties this list as well, so no pointer to it remains.
        three.getBoundControls().push_back (&bound);
        three.updateControls();
        EXPECT_EQ (bound.updates, 1);
        EXPECT_EQ (static_cast<Page*> (three.getTabPages()[2])->updates, 1);

        three.destroyControls();
        // Only the three pages of this layer are cleared; the first layer still has its own page
        // at this point.
        EXPECT_EQ (factory.cleared, 3);
        EXPECT_TRUE (three.getTabPages().empty());
        EXPECT_TRUE (three.getBoundControls().empty());
    }
    setLayerControlFactory (nullptr);
}

TEST (LayerAddons, AddonsHearControlsAndSettingsAndDieWithTheLayer)
{
    struct Addon : public AddonCallback
    {
        Addon (Layer& l, std::vector<juce::String>& calls) : AddonCallback (l), log (calls) {}
        ~Addon() override { log.push_back ("deleted"); }
        void controlChanged (juce::Component*) override { log.push_back ("control"); }
        void createTools (Layer*) override {}
        void loadSettings (const SxPropertySet&, const LayerSaveOptions*) override { log.push_back ("load"); }
        void saveSettings (SxPropertySet& set, const LayerSaveOptions*) override  { set.setInt ("addonKey", 1); }
        void sourceChanged (SxImageRgbaBytes*, bool) override {}
        void destroyControls() override {}
        void rescaleEditsFrom (SxImageRgbaBytes*, SxImageRgbaBytes*) override {}
        void rescaleEditsTo (SxImageRgbaBytes*, SxImageRgbaBytes*) override {}
        std::vector<juce::String>& log;
    };

    std::vector<juce::String> log;
    {
        PaintLayer layer;
        auto* early = new Addon (layer, log);
        // The pointer is not kept, because constructing the addon with the layer registers it
        // there and the layer then owns it.
        new Addon (layer, log);
        delete early;                      // unregisters itself
        // Drops the "deleted" entry of the first addon, so the final log can only come from the
        // second.
        log.clear();

        layer.controlChanged (nullptr);
        SxPropertySet set;
        layer.saveSettings (set, nullptr);
        // Saving writes nothing to the log, so the key in the set is the proof that the addon was
        // called. The closing brace then destroys the layer and adds "deleted" last.
        EXPECT_TRUE (set.containsKey ("addonKey"));
        layer.loadSettings (set, nullptr);
    }
    EXPECT_EQ (log, (std::vector<juce::String> { "control", "load", "deleted" }));
}

TEST (LayerCopy, CopySettingsTakesKeysAndFreshSubLayers)
{
    PaintLayer source;
    source.name = "Source";
    source.colour = argb (255, 1, 2, 3);
    source.saveable = false;
    auto* sub = new GreenAfterSubLayer();
    sub->opacity = 0.25f;
    source.addSubLayer (sub);

    PaintLayer copy;
    // This sub-layer and the selection are there to be replaced: after the copy only the source's
    // kind of sub-layer is left and the layer is unselected.
    copy.addSubLayer (new InvertBeforeSubLayer());
    copy.setSelected (true);
    copy.copySettingsFrom (&source);

    EXPECT_EQ (copy.name, "Source");
    EXPECT_EQ (copy.colour, argb (255, 1, 2, 3));
    EXPECT_FALSE (copy.saveable);
    EXPECT_FALSE (copy.isSelected());
    ASSERT_EQ (copy.getSubLayers().size(), 1u);
    // A different pointer of the same class with the same opacity means the sub-layer was
    // recreated. Sharing it would give one object two owning parents.
    EXPECT_NE (copy.getSubLayers()[0], sub);
    EXPECT_NE (dynamic_cast<GreenAfterSubLayer*> (copy.getSubLayers()[0]), nullptr);
    EXPECT_FLOAT_EQ (copy.getSubLayers()[0]->opacity, 0.25f);
}

TEST (LayerRequests, RegionAndFullRendersGoToTheHost)
{
    FakeHost host;
    setLayerHost (&host);
    FakeOwner owner;
    auto working = makeImage (8, 6, 0);
    owner.workingImage = working.get();

    PaintLayer layer;
    layer.requestFullRender (false);                 // no output, no owner: nothing
    EXPECT_TRUE (host.regions.empty());

    layer.visitOwner (&owner);
    layer.requestFullRender (false);
    ASSERT_EQ (host.regions.size(), 1u);
    // The full region is taken from the owner's 8 by 6 working image, and its inclusive corners
    // end at 7 and 5.
    EXPECT_EQ (host.regions[0], PixelRect (0, 0, 7, 5));

    layer.requestRegionRender (PixelRect (1, 2, 3, 4), true);
    EXPECT_EQ (host.regions.back(), PixelRect (1, 2, 3, 4));
    // The host lives on this stack frame, so the process-wide pointer must not outlast the test.
    setLayerHost (nullptr);
}

TEST (LayerPresets, PresetFilesStayInsideThePresetFolder)
{
    // This only picks an unused name, so the folder is created next. The environment variable then
    // points application data at it, and must be set before any preset path is asked for.
    const auto root = juce::File::createTempFile ("layer-presets");
    ASSERT_TRUE (root.createDirectory());
    ::setenv ("VELMORIA_APPDATA_DIR", root.getFullPathName().toRawUTF8(), 1);

    PaintLayer layer;
    const char bytes[] = "preset";
    const auto presets = AppEnvironment::getApplicationDataFolder().getChildFile ("EffectPresets");

    // With an empty category the file goes into a folder named after the layer, here Paint.
    EXPECT_TRUE (layer.writePresetFile ("one.qvp", bytes, sizeof (bytes), {}));
    EXPECT_TRUE (presets.getChildFile ("Paint").getChildFile ("one.qvp").existsAsFile());
    // A single file does not count as having presets; the answer changes with the second.
    EXPECT_FALSE (layer.hasPresets());
    EXPECT_TRUE (layer.writePresetFile ("two.qvp", bytes, sizeof (bytes), {}));
    EXPECT_TRUE (layer.hasPresets());

    EXPECT_TRUE (layer.writePresetFile ("mine.qvp", bytes, sizeof (bytes), "Mine"));
    EXPECT_EQ (presets.getChildFile ("Mine").getChildFile ("mine.qvp").getSize(), (juce::int64) sizeof (bytes));

    // A category has to be one plain folder name. Parent steps, either kind of slash, absolute
    // paths and a lone dot are refused, and file names follow the same rule and may not be empty.
    const char* refusedCategories[] = { "..", "../escape", "a/b", "/tmp/abs", "a\\b", "." };
    for (auto* category : refusedCategories)
        EXPECT_FALSE (layer.writePresetFile ("x.qvp", bytes, sizeof (bytes), category)) << category;
    const char* refusedNames[] = { "../x.qvp", "sub/x.qvp", "..", "" };
    for (auto* fileName : refusedNames)
        EXPECT_FALSE (layer.writePresetFile (fileName, bytes, sizeof (bytes), "Mine")) << fileName;

    // Counting from the temporary root also catches files that landed one level above their
    // intended folder. The 3 files are two in Paint and one in Mine, so the refused writes left
    // nothing here.
    juce::Array<juce::File> everything;
    root.findChildFiles (everything, juce::File::findFiles, true, "*");
    EXPECT_EQ (everything.size(), 3);

    ::unsetenv ("VELMORIA_APPDATA_DIR");
    root.deleteRecursively();
}
