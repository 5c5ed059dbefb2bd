/*
 * Builds layer stacks over a small grey photo and checks the pixels, paint counts, saved keys and
 * layer pointers that LayerManager leaves behind. StackTest puts the base layer at index 0, so
 * effect layers start at 1, and the fake owner counts the render requests it receives. A composite
 * runs from the bottom up, each layer taking the image below it. The save tests carry a stack
 * through an SxPropertySet into the same or a second stack, where layers are made again from their
 * class names.
 */
#include "RenamedClassFakes.h"

namespace
{
    /** A stack over an 8 x 4 grey photo with the fake owner installed. */
    class StackTest : public RegisteredLayersTest
    {
    protected:
        void SetUp() override
        {
            RegisteredLayersTest::SetUp();
            photo = makeImage (8, 4, argb (255, 100, 100, 100));
            stack = std::make_unique<LayerManager>();
            stack->setCallback (&owner);
            // The stack takes the layer over and base is only a borrowed pointer to it. The layer
            // retains the photo, so the test and the layer share one image.
            base = new FakeBaseLayer (photo.get());
            stack->addLayer (base);
        }

        // The stack owns the new layer. The returned pointer is good only while that layer stays
        // in the stack, so a test must not use it after a full reload.
        PaintLayer* addPaint (std::uint32_t colour, float opacity)
        {
            auto* layer = new PaintLayer();
            layer->colour = colour;
            layer->opacity = opacity;
            layer->visitOwner (&owner);
            stack->addLayer (layer);
            return layer;
        }

        // Shares the photo with the main stack, so after a load the composites of the two can be
        // compared pixel for pixel.
        std::unique_ptr<LayerManager> freshStack()
        {
            auto other = std::make_unique<LayerManager>();
            other->setCallback (&owner);
            other->addLayer (new FakeBaseLayer (photo.get()));
            return other;
        }

        // Blends into its own copy of below and returns that. Using the library's blend for one
        // pixel gives expected values with its rounding, so the tests need no hand-computed
        // colours.
        static std::uint32_t over (std::uint32_t below, std::uint32_t colour, float opacity)
        {
            blendPixelOverWithOpacity (below, colour, opacity);
            return below;
        }

        // Declared before the stack so that it is destroyed after it: the stack holds this
        // object's address as its callback.
        FakeOwner owner;
        SxRef<SxImageRgbaBytes> photo;
        std::unique_ptr<LayerManager> stack;
        FakeBaseLayer* base = nullptr;
    };

    std::vector<juce::String> classNames (const LayerManager& m)
    {
        std::vector<juce::String> names;
        for (auto* l : m.getLayers())
            names.push_back (getLayerClassName (*l));
        return names;
    }
}

//==============================================================================
TEST_F (StackTest, CompositesBottomToTopWithOpacitiesAndSkipsHiddenLayers)
{
    const auto red = argb (255, 255, 0, 0), blue = argb (255, 0, 0, 255), green = argb (255, 0, 255, 0);
    addPaint (red, 0.5f);
    auto* hidden = addPaint (green, 1.0f);
    addPaint (blue, 0.25f);
    hidden->setVisible (false);

    auto* result = stack->renderComposite (nullptr, false, false);
    ASSERT_NE (result, nullptr);
    // The inner call is the lower layer. Grey 100 under half red becomes about (178, 50, 50), and
    // a quarter of blue over that gives about (133, 38, 101). The hidden green layer has no share
    // in it.
    const auto expected = over (over (argb (255, 100, 100, 100), red, 0.5f), blue, 0.25f);
    EXPECT_EQ (result->getPixel (3, 2), expected);
    EXPECT_EQ (hidden->paints, 0);
    EXPECT_EQ (hidden->getRenderParams()->region, PixelRect (0, 0, 7, 3));   // hidden layers still get the request
}

TEST_F (StackTest, RegionRenderChangesOnlyTheRegion)
{
    auto* layer = addPaint (argb (255, 255, 0, 0), 1.0f);
    // Fills the whole output with red first, so that pixels outside the later region have an old
    // value to keep.
    stack->renderComposite (nullptr, false, false);

    layer->colour = argb (255, 0, 0, 255);
    // Needed because a paint layer repaints only when dirty; without it the new colour would not
    // reach the painted image.
    layer->markDirty();
    // The edges are inclusive: this region covers four pixels and (1, 1) is the last one inside.
    const PixelRect region (0, 0, 1, 1);
    auto* result = stack->renderComposite (&region, true, false);
    EXPECT_EQ (result->getPixel (1, 1), argb (255, 0, 0, 255));
    EXPECT_EQ (result->getPixel (5, 3), argb (255, 255, 0, 0));
    EXPECT_EQ (layer->getRenderParams()->interactive, 1);
}

TEST_F (StackTest, SubLayersApplyBeforeAndAfterTheirLayer)
{
    auto* layer = addPaint (0, 1.0f);
    // With a source image to paint from, the colour 0 given above is not used.
    layer->fromSource = true;
    auto* invert = new InvertBeforeSubLayer();
    layer->addSubLayer (invert);

    auto* result = stack->renderComposite (nullptr, false, false);
    EXPECT_EQ (result->getPixel (0, 0), argb (255, 155, 155, 155));   // painted from the inverted photo
    // The photo keeps its 100 while the layer saw 255 - 100 = 155, so the BEFORE pass worked on a
    // copy.
    EXPECT_EQ (photo->getPixel (0, 0), argb (255, 100, 100, 100));

    layer->addSubLayer (new GreenAfterSubLayer());
    result = stack->renderComposite (nullptr, false, false);
    EXPECT_EQ (result->getPixel (0, 0), argb (255, 0, 255, 0));       // the AFTER pass recolours the strokes
    // The layer fetches its source only when it paints, so one application per render means that
    // adding the AFTER sub-layer made it paint again.
    EXPECT_EQ (invert->applications, 2);
}

TEST_F (StackTest, FinalPassRunsLastAndOwnershipCanBeTaken)
{
    auto* canvas = new FinalPassLayer();
    // Added below the paint layer on purpose: the final pass still has to run after the paint has
    // been composited.
    stack->addLayer (canvas);
    addPaint (argb (128, 0, 0, 0), 1.0f);

    auto* shared = stack->renderComposite (nullptr, false, false);
    EXPECT_EQ (canvas->passes, 1);
    // Without a transfer the caller gets the canvas layer's own image, which it must not release.
    EXPECT_EQ (shared, canvas->getAuxImage());

    SxRef<SxImageRgbaBytes> owned (stack->renderComposite (nullptr, false, true));
    ASSERT_NE (owned, nullptr);
    EXPECT_NE (owned.get(), canvas->getAuxImage());
    // A count of 1 means that the caller holds the only reference and that no layer still points
    // at the image.
    EXPECT_EQ (owned->getReferenceCount(), 1);
    // The photo's grey 100 is absent because the canvas layer's transparent output replaces it.
    // Only the half-opaque black lies over grey 200, which gives about 100.
    EXPECT_EQ (owned->getPixel (0, 0), over (argb (255, 200, 200, 200), argb (128, 0, 0, 0), 1.0f));
}

TEST_F (StackTest, TakenOutputIsTheCallersAndTheLayerRendersAgain)
{
    auto* layer = addPaint (argb (255, 9, 9, 9), 1.0f);
    SxRef<SxImageRgbaBytes> owned (stack->renderComposite (nullptr, false, true));
    ASSERT_NE (owned, nullptr);
    // The layer gave its output away instead of copying it, so it has to make a new one in the
    // next render.
    EXPECT_EQ (layer->getOutputImage(), nullptr);
    EXPECT_EQ (owned->getPixel (0, 0), argb (255, 9, 9, 9));

    EXPECT_NE (stack->renderComposite (nullptr, false, false), owned.get());
    EXPECT_NE (layer->getOutputImage(), nullptr);

    layer->setVisible (false);                     // nothing above the base: a copy of the photo
    // The result here would be the photo itself. Handing that out would let the caller release an
    // image the base layer still uses, hence the copy; the plain render below returns the photo.
    SxRef<SxImageRgbaBytes> copy (stack->renderComposite (nullptr, false, true));
    EXPECT_NE (copy.get(), photo.get());
    EXPECT_TRUE (copy->equals (*photo));
    EXPECT_EQ (stack->renderComposite (nullptr, false, false), photo.get());
}

TEST_F (StackTest, HighResolutionFreesOutputsThatWerePaintedOver)
{
    auto* first = addPaint (argb (255, 1, 1, 1), 1.0f);
    auto* second = addPaint (argb (255, 2, 2, 2), 0.5f);
    stack->highResolution = 1;
    stack->renderComposite (nullptr, false, false);
    // The first output is no longer needed once the second layer has copied it. The top output has
    // to stay, since it is the result of the render.
    EXPECT_EQ (first->getOutputImage(), nullptr);
    EXPECT_NE (second->getOutputImage(), nullptr);
    EXPECT_EQ (second->getRenderParams()->highResolution, 1);
}

TEST_F (StackTest, RendersWithoutACallbackAtScaleOne)
{
    addPaint (argb (255, 1, 1, 1), 1.0f);
    // Takes away the source of the render scale, so the request has to fall back to 1.
    stack->setCallback (nullptr);
    EXPECT_NE (stack->renderComposite (nullptr, false, false), nullptr);
    EXPECT_FLOAT_EQ (base->getRenderParams()->scale, 1.0f);

    RenderRequest pending;
    pending.scale = 3.0f;
    stack->setPendingRenderParams (pending);
    stack->renderComposite (nullptr, false, false);
    EXPECT_FLOAT_EQ (base->getRenderParams()->scale, 3.0f);
    stack->renderComposite (nullptr, false, false);
    EXPECT_FLOAT_EQ (base->getRenderParams()->scale, 1.0f);     // the pending request is used once
}

//==============================================================================
TEST_F (StackTest, KeySetRoundTripReproducesTheStack)
{
    auto* first = addPaint (argb (255, 255, 0, 0), 0.75f);
    first->name = "Warm";
    auto* second = addPaint (argb (255, 0, 0, 255), 0.5f);
    second->addSubLayer (new InvertBeforeSubLayer());
    auto* after = new GreenAfterSubLayer();
    after->opacity = 0.4f;
    second->addSubLayer (after);
    // Selects a sub-layer, so the saved keys must name both its parent, layer 2, and its place
    // within the parent, 1.
    stack->selectLayer (after, true);

    // Runs the round trip for both ways of storing child settings. Saving and loading get the same
    // options, since the form of the set depends on them.
    for (const std::uint8_t nested : { std::uint8_t (0), std::uint8_t (1) })
    {
        LayerSaveOptions options;
        options.nestedChildSets = nested;
        SxPropertySet set;
        stack->saveLayers (set, &options);

        // The base is neither counted nor saved. Layer numbers equal stack indices and so start at
        // 1, while sub-layer numbers start at 0.
        EXPECT_EQ (set.getValue ("LayerCount"), "2");
        EXPECT_EQ (set.getValue ("SelectedLayer"), "2");
        EXPECT_EQ (set.getValue ("SelectedSubLayer"), "1");
        EXPECT_EQ (set.getValue ("ClassName1"), "PaintLayer");
        EXPECT_EQ (set.getValue ("SubLayerCount1"), "0");
        EXPECT_EQ (set.getValue ("SubLayerCount2"), "2");
        EXPECT_EQ (set.getValue ("SubLayerClassName2Sub0"), "InvertBeforeSubLayer");
        EXPECT_EQ (set.getValue ("SubLayerClassName2Sub1"), "GreenAfterSubLayer");
        EXPECT_NE (set.getXmlValue ("SubLayerEffectDictionary2Sub1"), nullptr);   // XML text also in snapshots
        EXPECT_EQ (set.containsKey ("EffectDictionary1"), nested == 0);
        EXPECT_FALSE (set.containsKey ("ClassName0"));

        auto copy = freshStack();
        // The return value is the number of entries that could not be loaded, so 0 means a
        // complete load.
        EXPECT_EQ (copy->loadLayers (set, &owner, &options, false), 0);
        EXPECT_EQ (classNames (*copy), classNames (*stack));

        auto loaded = copy->getLayers();
        EXPECT_EQ (loaded[1]->name, "Warm");
        EXPECT_FLOAT_EQ (loaded[1]->opacity, 0.75f);
        ASSERT_EQ (loaded[2]->getSubLayers().size(), 2u);
        EXPECT_FLOAT_EQ (loaded[2]->getSubLayers()[1]->opacity, 0.4f);
        // The selection must point into the new stack, at the copy of the sub-layer and not at the
        // original.
        EXPECT_EQ (copy->getSelectedLayer(), loaded[2]->getSubLayers()[1]);
        EXPECT_EQ (loaded[1]->getOwner(), &owner);
        EXPECT_EQ (loaded[2]->getSubLayers()[0]->getManager(), copy.get());

        auto* a = stack->renderComposite (nullptr, false, false);
        auto* b = copy->renderComposite (nullptr, false, false);
        EXPECT_TRUE (a->equals (*b)) << int (nested);
    }
}

TEST_F (StackTest, BaseOnlyStackSavesNoLayersAndLoadsToNoSelection)
{
    SxPropertySet set;
    stack->saveLayers (set, nullptr);
    EXPECT_EQ (set.getValue ("LayerCount"), "0");
    EXPECT_EQ (set.getValue ("SelectedSubLayer"), "-1");

    auto other = freshStack();
    auto* extra = new PaintLayer();
    other->addLayer (extra);
    other->selectLayer (extra, true);
    // The load removes the extra layer although it was selected, so the selection has to be
    // cleared with it. The last argument asks for a render, which the owner counts below.
    EXPECT_EQ (other->loadLayers (set, &owner, nullptr, true), 0);
    EXPECT_EQ (other->getNumLayers(), 1);
    EXPECT_EQ (other->getSelectedLayer(), nullptr);
    EXPECT_EQ (owner.renderRequests, 1);
}

TEST_F (StackTest, OldClassNamesLoadAsCurrentClassesAndUnknownOnesAreCounted)
{
    SxPropertySet set;
    auto dictionary = [] { return SxPropertySet().createXml(); };
    set.setInt ("LayerCount", 4);
    set.setString ("ClassName1", "StylizedColorV4Effect");
    set.setValue ("EffectDictionary1", dictionary().get());
    set.setString ("ClassName2", "RetiredEffect");
    set.setValue ("EffectDictionary2", dictionary().get());
    set.setString ("ClassName3", "PaintLayer");
    set.setString ("EffectDictionary3", "not xml");
    set.setString ("ClassName4", "PaintLayer");
    set.setValue ("EffectDictionary4", dictionary().get());
    set.setInt ("SubLayerCount4", 1);
    set.setString ("SubLayerClassName4Sub0", "StylizedColorV4SubLayer");
    set.setValue ("SubLayerEffectDictionary4Sub0", dictionary().get());

    // Two of the four entries fail: number 2 has an unknown class and number 3 has settings that
    // do not parse. The others close up, so entry 4 ends at index 2 with its sub-layer.
    EXPECT_EQ (stack->loadLayers (set, &owner, nullptr, false), 2);
    EXPECT_EQ (classNames (*stack), (std::vector<juce::String> { "FakeBaseLayer", "StylizedColorEffect", "PaintLayer" }));
    ASSERT_EQ (stack->getLayers()[2]->getSubLayers().size(), 1u);
    EXPECT_EQ (getLayerClassName (*stack->getLayers()[2]->getSubLayers()[0]), "StylizedColorSubLayer");
    EXPECT_EQ (stack->getSelectedLayer(), stack->getLayers()[2]);   // none named: the top layer
}

TEST_F (StackTest, HostileCountsEndQuickly)
{
    SxPropertySet set;
    // Only entry 1 exists. A loop that trusted either count would run two billion times, so the
    // load has to give up soon after the entries end, report a failure and keep the one good
    // layer.
    set.setInt ("LayerCount", 2000000000);
    set.setInt ("SubLayerCount1", 2000000000);
    set.setString ("ClassName1", "PaintLayer");
    set.setValue ("EffectDictionary1", SxPropertySet().createXml().get());
    EXPECT_GT (stack->loadLayers (set, &owner, nullptr, false), 0);
    EXPECT_EQ (stack->getNumLayers(), 2);

    // A negative count acts as an empty stack: no failure is reported and the layer loaded before
    // is removed.
    set.setInt ("LayerCount", -5);
    EXPECT_EQ (stack->loadLayers (set, &owner, nullptr, false), 0);
    EXPECT_EQ (stack->getNumLayers(), 1);
}

TEST_F (StackTest, SingleLayerUndoReloadsOnlyThatLayer)
{
    auto* first = addPaint (argb (255, 255, 0, 0), 1.0f);
    auto* second = addPaint (argb (255, 0, 0, 255), 0.5f);
    stack->selectLayer (second, true);

    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    SxPropertySet snapshot;
    stack->saveLayers (snapshot, &nested);
    // Names the one layer to restore. The load then writes the saved settings into the existing
    // layer 2 and leaves the other layers as they are.
    snapshot.setInt ("ActiveUndoLayer", 2);

    // Cleans both layers, so that a dirty flag found after the load can only come from the load.
    stack->renderComposite (nullptr, false, false);
    second->opacity = 0.9f;
    const int paintsBefore = first->paints;
    const int requestsBefore = owner.renderRequests;

    EXPECT_EQ (stack->loadLayers (snapshot, &owner, &nested, false), 0);
    EXPECT_EQ (stack->getLayers()[1], first);
    EXPECT_EQ (stack->getLayers()[2], second);
    EXPECT_FLOAT_EQ (second->opacity, 0.5f);
    EXPECT_TRUE (second->needsRender());
    EXPECT_FALSE (first->needsRender());
    // The undo asks for its own render, although the last argument of the load is false.
    EXPECT_EQ (owner.renderRequests, requestsBefore + 1);
    stack->renderComposite (nullptr, false, false);
    EXPECT_EQ (first->paints, paintsBefore);

    // Without the undo layer key the whole stack is rebuilt: fresh layers, dirty.
    EXPECT_FALSE (first->needsRender());
    snapshot.removeValue ("ActiveUndoLayer");
    stack->loadLayers (snapshot, &owner, &nested, false);
    // Goes through the stack because first and second no longer name its layers after the full
    // load. The paint count of 0 shows that this is a new object.
    EXPECT_TRUE (stack->getLayers()[1]->needsRender());
    EXPECT_EQ (static_cast<PaintLayer*> (stack->getLayers()[1])->paints, 0);
}

TEST_F (StackTest, AppendingPresetsHoldsTheLayerLimit)
{
    auto preset = [] (int count)
    {
        SxPropertySet set;
        set.setInt ("LayerCount", count);
        // These presets number their layers from 0, unlike a saved stack, which starts at 1.
        for (int i = 0; i < count; ++i)
        {
            set.setString ("ClassName" + juce::String (i), "PaintLayer");
            set.setValue ("EffectDictionary" + juce::String (i), SxPropertySet().createXml().get());
        }
        return set;
    };

    for (int i = 0; i < 8; ++i)
        addPaint (0, 1.0f);
    // The base and eight layers make 9, and three more would make 12. The preset is refused as a
    // whole, so the count stays at 9.
    EXPECT_FALSE (stack->appendLayers (preset (3), &owner, true));
    EXPECT_EQ (stack->getNumLayers(), 9);

    stack->deleteLayer (stack->getLayers().back());
    // With one layer fewer, 8 + 3 = 11 is accepted: the base counts towards the limit. The topmost
    // appended layer becomes the selected one.
    EXPECT_TRUE (stack->appendLayers (preset (3), &owner, true));
    EXPECT_EQ (stack->getNumLayers(), 11);
    EXPECT_EQ (stack->getSelectedLayer(), stack->getLayers().back());
    EXPECT_EQ (stack->getLayers().back()->getOwner(), &owner);

    auto damaged = preset (1);
    damaged.setString ("EffectDictionary0", "not xml");
    stack->clearLayers (false, true);
    // A preset whose only layer cannot be read reports failure and adds nothing above the base.
    EXPECT_FALSE (stack->appendLayers (damaged, &owner, false));
    EXPECT_EQ (stack->getNumLayers(), 1);
}

TEST_F (StackTest, LayerPresetsHoldSelectedSaveableLayersNumberedFromZero)
{
    auto* a = addPaint (argb (255, 1, 1, 1), 1.0f);
    auto* b = addPaint (argb (255, 2, 2, 2), 1.0f);
    auto* c = addPaint (argb (255, 3, 3, 3), 1.0f);
    c->addSubLayer (new GreenAfterSubLayer());
    b->saveable = false;
    // The second argument true starts a new selection, while false adds to the present one.
    stack->selectLayer (a, true);
    stack->selectLayer (b, false);
    stack->selectLayer (c, false);

    SxPropertySet set;
    stack->saveSelectedLayers (set);
    // Layer b is selected but not saveable, so it is left out and takes no number: a becomes 0 and
    // c becomes 1. That is why the sub-layer keys below carry a 1.
    EXPECT_EQ (set.getValue ("LayerCount"), "2");
    EXPECT_EQ (set.getValue ("SubLayerCount1"), "1");
    EXPECT_EQ (set.getValue ("SubLayerClassName1Sub0"), "GreenAfterSubLayer");
    EXPECT_FALSE (set.containsKey ("SelectedLayer"));

    auto other = freshStack();
    EXPECT_TRUE (other->appendLayers (set, &owner, false));
    ASSERT_EQ (other->getNumLayers(), 3);
    EXPECT_EQ (static_cast<PaintLayer*> (other->getLayers()[2])->colour, argb (255, 3, 3, 3));
    EXPECT_EQ (other->getLayers()[2]->getSubLayers().size(), 1u);
}

//==============================================================================
TEST_F (StackTest, SelectionPinningAndInvalidation)
{
    auto* a = addPaint (0, 1.0f);
    auto* b = addPaint (0, 1.0f);
    auto* sub = new GreenAfterSubLayer();
    b->addSubLayer (sub);
    auto* canvas = new FinalPassLayer();
    stack->addLayer (canvas);

    // The order is now base, canvas, a, b, with b at index 3; the indices below rest on this.
    stack->movePinnedLayerDown();
    EXPECT_EQ (stack->getLayers()[1], canvas);

    stack->selectLayer (sub, true);
    // A selected sub-layer gives the index of its parent, yet it does not count among the selected
    // layers of the stack. The insertion below therefore goes right above b, to index 4.
    EXPECT_EQ (stack->getSelectedLayerIndex(), 3);
    EXPECT_TRUE (stack->getSelectedLayers().empty());
    auto* inserted = new PaintLayer();
    stack->insertAfterSelected (inserted);
    EXPECT_EQ (stack->findLayer (inserted), 4);
    EXPECT_EQ (inserted->getManager(), stack.get());

    EXPECT_TRUE (stack->randomizeSingleSelection());
    // Adds a second layer to the selection, and randomizing works only with a single one.
    stack->selectLayer (a, false);
    EXPECT_FALSE (stack->randomizeSingleSelection());

    EXPECT_FALSE (stack->hasVisibleLayerAbove (nullptr));
    // The sub-layer stands for its parent b, and the visible inserted layer lies above that. Once
    // it is hidden, nothing visible remains above b.
    EXPECT_TRUE (stack->hasVisibleLayerAbove (sub));
    inserted->setVisible (false);
    EXPECT_FALSE (stack->hasVisibleLayerAbove (b));

    // Clears the flags left by the steps above, so the checks below see only what invalidateFrom
    // sets.
    for (auto* l : stack->getLayers())
        l->setNeedsRender (false);
    a->dependsOnLowerLayers = false;
    inserted->dependsOnLowerLayers = false;
    // The starting layer is marked itself. Of the layers above it only b follows, because a and
    // inserted do not depend on lower layers; the base lies below and is untouched.
    stack->invalidateFrom (canvas, false);
    EXPECT_TRUE (canvas->needsRender());
    EXPECT_FALSE (a->needsRender());
    EXPECT_TRUE (b->needsRender());
    EXPECT_FALSE (inserted->needsRender());
    EXPECT_FALSE (base->needsRender());

    sub->requestRender (nullptr);      // a sub-layer asks through its parent's stack
    EXPECT_TRUE (sub->needsRender());
    EXPECT_GT (owner.renderRequests, 0);

    // Lives on the test's own stack frame, so the manager must refuse it: a layer it took over
    // would later be deleted by it.
    PaintLayer outsider;
    EXPECT_FALSE (stack->insertLayerBefore (&outsider, nullptr));
    EXPECT_FALSE (stack->replaceLayer (&outsider, &outsider));
    EXPECT_EQ (stack->findLayer (&outsider), -1);

    stack->deleteLayer (b);
    EXPECT_EQ (stack->findLayer (b), -1);
    EXPECT_TRUE (stack->replaceLayer (new PaintLayer(), a));
    // Five layers less the deleted b leave four, and a replacement does not change the count.
    EXPECT_EQ (stack->getNumLayers(), 4);
}

TEST_F (StackTest, ReplacingALayerByItselfKeepsItAlive)
{
    struct CountedLayer : PaintLayer
    {
        explicit CountedLayer (int& d) : deaths (d) {}
        ~CountedLayer() override { ++deaths; }
        int& deaths;
    };
    int deaths = 0;
    auto* layer = new CountedLayer (deaths);
    stack->addLayer (layer);
    const int count = stack->getNumLayers();

    // Deleting the old layer before putting in the new one would destroy the very object being
    // inserted. The layer must survive and keep its place at the top.
    EXPECT_TRUE (stack->replaceLayer (layer, layer));
    EXPECT_EQ (deaths, 0);
    EXPECT_EQ (stack->getNumLayers(), count);
    EXPECT_EQ (stack->findLayer (layer), count - 1);

    // Must happen before the test returns: the layer's destructor writes to the local deaths,
    // while the fixture's stack would outlive that variable.
    stack.reset();                      // the stack deletes it exactly once
    EXPECT_EQ (deaths, 1);
}

TEST_F (StackTest, SingleEffectModeReplacesLayerOne)
{
    auto* old = addPaint (0, 1.0f);
    auto* next = new PaintLayer();
    // With false the replaced layer leaves the stack without being deleted, so the test has to
    // delete it.
    stack->setSingleEffectLayer (next, false);
    EXPECT_EQ (stack->getFirstEffectLayer(), next);
    EXPECT_EQ (stack->findLayer (old), -1);
    delete old;                         // handed back to the caller

    stack->setSingleEffectLayer (new PaintLayer(), true);
    // The base and one effect layer: the new layer takes the place of next instead of being added
    // above it.
    EXPECT_EQ (stack->getNumLayers(), 2);
    EXPECT_TRUE (stack->getFirstEffectLayer()->needsRender());
}
