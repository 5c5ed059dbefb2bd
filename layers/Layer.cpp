/*
 * Runs a layer's controls, tools, settings, sub-layers, cached images and default render path. A
 * request enters through getRenderedImage or renderIfStale, which call render when the output is
 * stale; getSourceImage supplies the pixels to paint from, with the BEFORE sub-layers applied to a
 * cached clone. Changes travel the other way: setNeedsRender marks the ancestors dirty, and
 * requestRender climbs to the top layer before it reaches the manager. Add-on callbacks run over a
 * copy of the add-on list, so a callback may register or unregister add-ons without breaking the
 * loop.
 */
#include "layers/Layer.h"

#include "layers/AddonCallback.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "layers/SubLayer.h"

#include "core/system/AtomicFileSave.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "imaging/CompositeModes.h"
#include "imaging/parallel/RowBands.h"
#include "platform/AppEnvironment.h"

#include <algorithm>
#include <cmath>

//==============================================================================
Layer::Layer() = default;

Layer::~Layer()
{
    freeSourceCache();

    subLayers.clear (true);

    outputImage.reset();
    auxImage.reset();
    scratchImage.reset();

    // Detached first, so that an add-on's destructor does not unregister itself.
    auto ownedAddons = std::move (addons);
    for (auto* addon : ownedAddons)
        addon->layer = nullptr;
    ownedAddons.clear (true);

    // This asks the owner for its current tool, so a layer that still has an owner must be
    // destroyed while that owner exists. During destruction the call reaches this class's own
    // version, not a subclass override.
    deleteTools();
    deletePanelUnlessParented();
    afterCopy.reset();
}

//==============================================================================
void Layer::controlChanged (juce::Component* component)
{
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->controlChanged (component);
}

void Layer::comboBoxChanged (juce::Component* comboBox)   { controlChanged (comboBox); }
void Layer::buttonClicked (juce::Button* button)          { controlChanged (button); }
void Layer::sliderValueChanged (juce::Slider* slider)     { controlChanged (slider); }
// Stopping the timer makes it fire once unless a subclass overrides this.
void Layer::timerCallback (int timerID)                   { stopTimer (timerID); }

//==============================================================================
void Layer::releaseCurrentToolIfOwned()
{
    if (owner == nullptr)
        return;

    // The current tool may belong to another layer, so it is deselected only when it is in this
    // layer's list. Without this step the owner would keep a pointer to a tool that deleteTools is
    // about to delete.
    auto* current = owner->getCurrentTool();
    if (current != nullptr && tools.contains (current))
        owner->selectTool (nullptr);
}

void Layer::deleteTools()
{
    releaseCurrentToolIfOwned();

    // The list and the active pointer are emptied before the tools are deleted, so code run by a
    // tool's destructor finds no half-deleted tools here.
    auto owned = std::move (tools);
    activeTool = nullptr;
    owned.clear (true);
}

std::unique_ptr<Layer> Layer::createInstance() const
{
    return std::make_unique<Layer>();
}

void Layer::copySettingsFrom (Layer* other)
{
    if (other == nullptr || other == this)
        return;

    // The settings pass through a saved set, so the virtual saveSettings and loadSettings carry a
    // subclass's own values without this method knowing them.
    SxPropertySet saved;
    LayerSaveOptions options;
    other->saveSettings (saved, &options);

    subLayers.clear (true);

    selected = false;
    saveable = other->saveable;
    manager = other->manager;
    owner = other->owner;

    loadSettings (saved, &options);

    for (auto* source : other->subLayers)
    {
        // createInstance gives the copy the source's own class. A copy that is not a SubLayer is
        // dropped here, and its unique_ptr deletes it.
        auto copy = source->createInstance();
        if (dynamic_cast<SubLayer*> (copy.get()) == nullptr)
            continue;

        // This call also copies the source's nested sub-layers and its owner and manager;
        // addSubLayer then replaces those two with the ones of this layer and takes ownership of
        // the released copy.
        copy->copySettingsFrom (source);
        addSubLayer (copy.release());
    }

    setNeedsRender (true);
}

std::unique_ptr<juce::Component> Layer::createLayerItem()
{
    if (auto* factory = getLayerControlFactory())
        return factory->createLayerItem (*this, usesCompositeModeItem(), hidesVisibilityToggle());
    return nullptr;
}

void Layer::deletePanelUnlessParented()
{
    if (panel != nullptr && panel->getParentComponent() != nullptr)
        (void) panel.release(); // the component it sits in owns it now
    // After a release the pointer is null and this does nothing, so only a panel without a parent
    // is deleted.
    panel.reset();
}

void Layer::destroyControls()
{
    for (auto* sub : subLayers)
        sub->destroyControls();
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->destroyControls();

    // The tools are deselected but stay alive in the list; createControls deletes them when the
    // controls are next built.
    releaseCurrentToolIfOwned();

    for (auto& page : tabPages)
        page->deleteAllControls();
    tabPages.clear();
    // The bound controls are not owned, so the pointers are dropped together with the pages,
    // before updateControls could use them again.
    boundControls.clear();

    deletePanelUnlessParented();
}

juce::String Layer::getLayerName() const
{
    return name.isNotEmpty() ? name : getDisplayName();
}

void Layer::addTool (LayerTool* tool, bool makeActive)
{
    if (tool == nullptr)
        return;

    if (! tools.contains (tool))
        tools.add (tool);
    // The first tool in the list becomes active, not the one passed: with A already listed, adding
    // B with makeActive leaves A active.
    if (makeActive)
        activeTool = tools.getFirst();
}

void Layer::removeTool (LayerTool* tool)
{
    if (tools.isEmpty())
        return;

    tools.removeObject (tool, false);
    // The first remaining tool becomes active even when the removed one was not the active tool;
    // the pointer is null when the list is now empty.
    activeTool = tools.getFirst();
}

juce::Component* Layer::createToolStrip()
{
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->createTools (this);
    return nullptr;
}

void Layer::activateTool (LayerTool* tool)
{
    // Passing null clears the active tool of the layer but leaves the owner's current tool
    // selected.
    if (tool != nullptr && ! tool->isSelected() && owner != nullptr)
        owner->selectTool (tool);
    activeTool = tool;
}

void Layer::addAddon (AddonCallback* addon)
{
    // A second entry for the same add-on would make the owning list delete it twice.
    if (addon != nullptr && ! addons.contains (addon))
        addons.add (addon);
}

void Layer::removeAddon (AddonCallback* addon)
{
    addons.removeObject (addon, false);
}

void Layer::createControls()
{
    // The tool strip made for the previous controls is rebuilt from scratch; its
    // tools are owned here, so they are deleted rather than forgotten.
    deleteTools();
    createTabPages();
}

void Layer::createTabPages()
{
    auto* factory = getLayerControlFactory();
    if (factory == nullptr)
        return;

    // Pages are appended, so destroyControls has to run before the pages are built again. A page
    // the factory returns as null is skipped, so the list holds no null entries but may be shorter
    // than the count.
    const int count = std::max (1, getTabPageCount());
    for (int i = 0; i < count; ++i)
        if (auto page = factory->createTabPage (getControlPanelStyle(), i))
            tabPages.push_back (std::move (page));
}

void Layer::updateControls()
{
    for (auto& page : tabPages)
        page->update();
    for (auto* control : boundControls)
        if (control != nullptr)
            control->update();
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->updateControls();
}

void Layer::pushUndoState()
{
    if (owner != nullptr)
        owner->pushUndoState();
}

std::vector<LayerTabPage*> Layer::getTabPages() const
{
    std::vector<LayerTabPage*> pages;
    for (auto& page : tabPages)
        pages.push_back (page.get());
    return pages;
}

LayerTool* Layer::getPanTool() const
{
    auto* host = getLayerHost();
    return host != nullptr ? host->getPanTool() : nullptr;
}

juce::Component* Layer::getPanel()
{
    if (panel == nullptr)
    {
        if (auto* factory = getLayerControlFactory())
            panel = factory->createPanel();
        // Without a factory, or when it returns null, a plain component stands in, so callers get
        // a valid pointer. After destroyControls the next call makes a new panel.
        if (panel == nullptr)
            panel = std::make_unique<juce::Component>();
    }
    return panel.get();
}

//==============================================================================
juce::File Layer::getPresetFolder (const juce::String& category) const
{
    const auto folderName = category.isNotEmpty() ? category : getTypeKey();
    // getChildFile follows ".." parts and absolute paths, so the name has to pass this check
    // before it is appended to the preset root.
    if (! AppEnvironment::isPlainFileName (folderName))
        return {};

    return AppEnvironment::getApplicationDataFolder().getChildFile ("EffectPresets").getChildFile (folderName);
}

bool Layer::hasPresets() const
{
    const auto folder = getPresetFolder ({});
    if (folder == juce::File() || ! folder.isDirectory())
        return false;

    // One visible file does not count as having presets; two do. Files in subfolders are not
    // counted.
    return folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") > 1;
}

bool Layer::writePresetFile (const juce::String& fileName, const void* data, size_t size, const juce::String& category)
{
    const auto folder = getPresetFolder (category);
    // Null data is accepted with size 0, which asks for an empty file.
    if (folder == juce::File() || ! AppEnvironment::isPlainFileName (fileName) || (data == nullptr && size > 0))
        return false;

    if (! folder.createDirectory())
        return false;

    const auto target = folder.getChildFile (fileName);
    // A second test on the resolved path: for a name such as "a/b" the parent would be the
    // subfolder "a", not the preset folder, and nothing is written.
    if (target.getParentDirectory() != folder)
        return false;

    return AtomicFileSave::save (target, data, size);
}

//==============================================================================
void Layer::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->saveSettings (set, options);

    layerKeys().save (*this, set);
}

const SettingKeyTable<Layer>& Layer::layerKeys()
{
    using Key = SettingKey<Layer>;
    // The table is built once, on the first call, and shared by all layers; C++ makes this
    // initialisation thread-safe. The load defaults of 1 match the member defaults, so a set
    // without these keys gives a visible, opaque layer with its sub-layer rows shown.
    static const SettingKeyTable<Layer> table { [] {
        Key opacityKey { "layerOpacity", settingMember<Layer, &Layer::opacity>, StoredAs::real };
        // A stored opacity outside 0..1 (or not a number) would push the blends out
        // of range; it is limited to what the slider can set.
        opacityKey.loadDefault = 1.0;
        opacityKey.minimum = 0.0;
        opacityKey.maximum = 1.0;
        Key shownKey { "subLayersShown", settingMember<Layer, &Layer::subLayersShown>, StoredAs::flag };
        shownKey.loadDefault = 1.0;
        Key visibleKey { "visible", settingMember<Layer, &Layer::visible>, StoredAs::flag };
        visibleKey.loadDefault = 1.0;
        return std::vector<Key> {
            { "layerName", settingMember<Layer, &Layer::name>, StoredAs::text },
            shownKey,
            opacityKey,
            visibleKey,
            { "compositeMode", settingMember<Layer, &Layer::compositeMode>, StoredAs::integer },
        };
    }() };
    return table;
}

void Layer::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    scratchImage.reset();
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->loadSettings (set, options);

    layerKeys().load (*this, set);

    // Marking the layer dirty after the keys are loaded also reaches its ancestors, whose
    // composites include this layer's old look.
    setNeedsRender (true);
}

void Layer::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    // The caches go before the sub-layers and add-ons are told, so their reactions cannot pick up
    // pixels made from the old source. The dirty flag is not set here: the freed output is what
    // makes getRenderedImage render again, while a caller of renderIfStale has to report that its
    // cached images do not fit.
    afterCopy.reset();
    freeSourceCache();
    for (auto* sub : subLayers)
        sub->sourceChanged (image, flag);
    scratchImage.reset();
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->sourceChanged (image, flag);
    freeOutputImage();
}

void Layer::freeCachedImages()
{
    afterCopy.reset();
    freeSourceCache();
    scratchImage.reset();
    for (auto* sub : subLayers)
        sub->freeCachedImages();
    freeOutputImage();
}

void Layer::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    // Only the sub-layers are guarded against a second call. Add-ons are told each time, so calls
    // to this method and rescaleEditsTo must come in pairs.
    rescaleSubLayersFrom (a, b);
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->rescaleEditsFrom (a, b);
}

void Layer::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    rescaleSubLayersTo (a, b);
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->rescaleEditsTo (a, b);
}

void Layer::requestRender (const PixelRect* rect)
{
    // The parent is tested first because a sub-layer carries the manager too. Its request must
    // climb to the top-level layer, which is the one that invalidates the stack. With a rectangle
    // the sub-layer's own dirty flag stays as it is.
    if (parent != nullptr)
    {
        if (rect == nullptr)
            setNeedsRender (true);
        parent->requestRender (rect);
        return;
    }

    if (manager == nullptr)
    {
        setNeedsRender (true);
        return;
    }

    if (rect == nullptr)
    {
        manager->invalidateFrom (this, true);
    }
    else
    {
        manager->invalidateFrom (this, false);
        manager->notifyRenderNeeded (rect);
    }
}

int Layer::getInitialTabIndex() const
{
    return storedTabIndex == -1 ? getDefaultTabIndex() : storedTabIndex;
}

void Layer::setNeedsRender (bool flag)
{
    dirty = flag;

    if (flag)
    {
        freeSourceCache();
        for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        {
            // The fields are written directly: calling setNeedsRender on an ancestor would come
            // back down to its BEFORE sub-layers, which would climb again without end.
            ancestor->dirty = true;
            ancestor->freeSourceCache();
        }
    }

    // Clearing the flag also reaches the BEFORE sub-layers but not the ancestors, which may be
    // dirty for other reasons. AFTER sub-layers keep their own flag in both cases.
    for (auto* sub : subLayers)
        if (sub->getSubLayerStage() == stageBefore)
            sub->setNeedsRender (flag);
}

//==============================================================================
void Layer::render (const RenderRequest& request)
{
    freeSourceCache();
    for (auto* addon : std::vector<AddonCallback*> (addons.begin(), addons.end()))
        addon->renderHook (request);
    // Nothing is painted here. An output of the right size is kept with its earlier pixels, so an
    // override has to overwrite what it does not want to show through.
    prepareOutputImage (request);
}

void Layer::compositeWithMode (const RenderRequest& request, const SxImageRgbaBytes* layerImage, SxImageRgbaBytes* target)
{
    if (target == nullptr || layerImage == nullptr || request.belowImage == nullptr)
        return;

    auto rect = request.region;
    rect.clipTo (layerImage->getPixelRect());
    // The target first receives the image below, because the blends use it both as their lower
    // image and as their destination.
    target->copyFrom (*request.belowImage, rect, { rect.left, rect.top });

    auto& layer = *layerImage;
    switch (compositeMode)
    {
        case 0:  compositeOver (*target, layer, rect); break;
        case 1:  blendDarken (*target, *target, layer); break;
        case 2:  blendMultiply (*target, *target, layer, rect); break;
        case 3:  blendColorBurn (*target, *target, layer); break;
        case 4:  blendLighten (*target, *target, layer, 1.0f); break;
        case 5:  blendScreen (*target, *target, layer); break;
        case 6:  blendColorDodge (*target, *target, layer); break;
        case 7:  blendOverlay (*target, *target, layer, rect); break;
        case 8:  blendSoftLight (*target, *target, layer, rect); break;
        case 9:  blendHardLight (*target, *target, layer); break;
        case 10: blendVividLight (*target, *target, layer); break;
        case 11: blendLinearLight (*target, *target, layer); break;
        default: break; // any other value leaves the copy of the image below
    }
}

SxImageRgbaBytes* Layer::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    // A clean layer still renders when the sizes differ: an 800 x 600 output is not reused for a
    // 1600 x 1200 image below. A request without an image below never uses the cache.
    if (! dirty && outputImage != nullptr && below != nullptr
         && outputImage->width == below->width && outputImage->height == below->height)
        return outputImage.get();

    render (request);
    // Cleared after the render, so a flag that render itself sets does not cause another one. If
    // no output could be made, the null test above brings the next call back to render.
    dirty = false;
    return outputImage.get();
}

void Layer::prepareImageLike (SxRef<SxImageRgbaBytes>& image, const RenderRequest& request)
{
    const auto* below = request.belowImage;
    // Without an image below there is no size to use, so the old image is freed. The result is
    // null in this case and when the allocation fails, and users of the image must test for it.
    if (below == nullptr)
    {
        image.reset();
        return;
    }

    if (image != nullptr && image->width == below->width && image->height == below->height)
        return;

    image = sxAdopt (SxImageRgbaBytes::tryCreateBlank (below->width, below->height));
}

void Layer::prepareOutputImage (const RenderRequest& request)   { prepareImageLike (outputImage, request); }
void Layer::prepareScratchImage (const RenderRequest& request)  { prepareImageLike (scratchImage, request); }
void Layer::prepareAuxImage (const RenderRequest& request)      { prepareImageLike (auxImage, request); }
void Layer::freeOutputImage()                                   { outputImage.reset(); }
void Layer::freeAuxImage()                                      { auxImage.reset(); }

void Layer::freeSourceCache()
{
    sourceCache.reset();
    // The key is a bare address that a later image could reuse, so it must not outlive the cache
    // it describes.
    sourceCacheKey = nullptr;
}

void Layer::requestRegionRender (const PixelRect& rect, bool interactive)
{
    if (auto* host = getLayerHost())
    {
        // The copy keeps the rectangle unchanged if the caller's object is altered or freed while
        // the host renders.
        const PixelRect copy = rect;
        host->renderRegion (copy, interactive);
    }
}

void Layer::requestFullRender (bool interactive)
{
    const SxImageRgbaBytes* image = outputImage.get();
    // A layer that has not rendered yet takes its size from the working image; with neither image
    // nothing is requested.
    if (image == nullptr && owner != nullptr)
        image = owner->getWorkingImage();
    if (image != nullptr)
        requestRegionRender (image->getPixelRect(), interactive);
}

//==============================================================================
SxImageRgbaBytes* Layer::getSourceImage (const RenderRequest& request)
{
    auto* source = selectSourceImage (request);

    const bool hasBeforeStage = std::any_of (subLayers.begin(), subLayers.end(), [] (const Layer* sub)
    {
        return sub->isVisible() && sub->getSubLayerStage() == stageBefore;
    });

    // The source itself is returned here, not a copy, so a caller must not paint into it.
    if (source == nullptr || ! hasBeforeStage)
    {
        freeSourceCache();
        return source;
    }

    // The cache is matched by the source's address and size, not by its pixels. A source changed
    // in place must be announced through sourceChanged or setNeedsRender, or the old result is
    // returned.
    if (sourceCache != nullptr && sourceCacheKey == source
         && sourceCache->width == source->width && sourceCache->height == source->height)
        return sourceCache.get();

    // The sub-layers paint into a clone, which leaves the shared source image unchanged for other
    // layers.
    sourceCache = sxAdopt (source->clone());
    sourceCacheKey = source;
    applyBeforeSubLayers (request, sourceCache.get());
    return sourceCache.get();
}

void Layer::addSubLayer (Layer* sub)
{
    // The index names the sub-layer to insert behind; in an empty list it is -1, which gives
    // position 0.
    insertSubLayer (sub, subLayers.size() - 1);
}

void Layer::insertSubLayer (Layer* sub, int index)
{
    if (sub == nullptr || sub == this)
        return;
    // Attaching an ancestor would close a loop in the tree, and the walks up and down it would not
    // end. After a refusal the caller still owns the sub-layer.
    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor == sub)
            return;

    // The old parent has to give up ownership before this list takes it. When the old parent is
    // this layer, the list shrinks first, and the index then applies to the shortened list.
    if (sub->parent != nullptr)
        sub->parent->removeSubLayer (sub);

    const auto firstAfter = std::find_if (subLayers.begin(), subLayers.end(), [] (const Layer* s)
    {
        return s->getSubLayerStage() == stageAfter;
    });
    const int f = (int) std::distance (subLayers.begin(), firstAfter);
    const int size = subLayers.size();
    const int d = index + 1;

    // Take two BEFORE sub-layers followed by one AFTER, so f = 2 and size = 3. A BEFORE one with
    // index 2 has d = 3 and is limited to position 2, behind the other BEFORE ones. An AFTER one
    // with index 0 has d = 1, below f, and also goes to position 2, ahead of the existing AFTER
    // one.
    int position;
    if (sub->getSubLayerStage() == stageAfter)
        position = d < f ? f : std::min (d, size);
    else
        position = std::min (std::max (d, 0), f);

    subLayers.insert (position, sub);
    sub->parent = this;
    sub->visitOwner (owner);
    sub->visitManager (manager);

    setNeedsRender (true);
}

void Layer::removeSubLayer (Layer* sub)
{
    if (sub == nullptr || ! subLayers.contains (sub))
        return;

    subLayers.removeObject (sub, false);   // the caller owns it again
    // With parent, owner and manager cleared, a later requestRender on the detached layer just
    // marks that layer dirty and does not reach this stack.
    sub->parent = nullptr;
    sub->visitOwner (nullptr);
    sub->visitManager (nullptr);
    setNeedsRender (true);
}

void Layer::rescaleSubLayersFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    afterCopy.reset();
    freeSourceCache();
    if (rescaled)
        return;

    // Set before the loop, so a repeated call cannot scale the same edits twice;
    // rescaleSubLayersTo clears it again.
    rescaled = true;
    for (auto* sub : subLayers)
    {
        sub->rescaleEditsFrom (a, b);
        // The base rescaleEditsFrom has already done this for the nested sub-layers, and the guard
        // then makes the call do nothing. It matters for an override that does not call the base.
        sub->rescaleSubLayersFrom (a, b);
    }
}

void Layer::rescaleSubLayersTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    afterCopy.reset();
    freeSourceCache();
    // Without an earlier rescaleSubLayersFrom there is nothing to undo, so the edits stay as they
    // are.
    if (! rescaled)
        return;

    rescaled = false;
    for (auto* sub : subLayers)
    {
        sub->rescaleEditsTo (a, b);
        sub->rescaleSubLayersTo (a, b);
    }
}

void Layer::broadcastToSubLayers (int a, int b)
{
    for (auto* sub : subLayers)
        if (auto* s = dynamic_cast<SubLayer*> (sub))
            s->receiveBroadcast (a, b);
}

void Layer::applyBeforeSubLayers (const RenderRequest& request, SxImageRgbaBytes* image)
{
    for (auto* sub : getSubLayers())
        if (sub->isVisible() && sub->getSubLayerStage() == stageBefore)
            if (auto* s = dynamic_cast<SubLayer*> (sub))
            {
                // The request is stored first, so the sub-layer's getRenderParams already matches
                // the pass it is about to run. The sub-layers work on the same image in turn, each
                // starting from the result of the one before. The list is a copy, so changes to it
                // during the pass do not disturb the loop.
                s->renderParams = request;
                s->applyBefore (request, image);
            }
}

void Layer::applyAfterSubLayers (const RenderRequest& request, SxImageRgbaBytes* image)
{
    // Opacity is not tested here, unlike in hasVisibleAfterSubLayer: a visible sub-layer with
    // opacity 0 is still called and has to handle that itself.
    for (auto* sub : getSubLayers())
        if (sub->isVisible() && sub->getSubLayerStage() == stageAfter)
            if (auto* s = dynamic_cast<SubLayer*> (sub))
            {
                s->renderParams = request;
                s->applyAfter (request, image);
            }
}

//==============================================================================
void Layer::visitOwner (LayerCallback* newOwner)
{
    owner = newOwner;
    // The recursion covers nested sub-layers, so a whole subtree attached by insertSubLayer gets
    // the new owner at once.
    for (auto* sub : subLayers)
        sub->visitOwner (newOwner);
}

void Layer::visitManager (LayerManager* newManager)
{
    manager = newManager;
    for (auto* sub : subLayers)
        sub->visitManager (newManager);
}

bool Layer::acceptsSubLayer (const Layer* candidate) const
{
    if (candidate == nullptr)
        return false;
    return candidate->getSubLayerStage() == stageAfter ? acceptsAfterSubLayers() : acceptsBeforeSubLayers();
}

bool Layer::hasVisibleAfterSubLayer() const
{
    return std::any_of (subLayers.begin(), subLayers.end(), [] (const Layer* sub)
    {
        return sub->isVisible() && sub->opacity > 0.0f && sub->getSubLayerStage() == stageAfter;
    });
}

SxImageRgbaBytes* Layer::unpremultipliedCopy (const SxImageRgbaBytes* image, const PixelRect& rect, bool divideByAlpha)
{
    if (image == nullptr || ! hasVisibleAfterSubLayer())
        return nullptr;

    if (afterCopy == nullptr || afterCopy->width != image->width || afterCopy->height != image->height)
    {
        afterCopy = sxAdopt (SxImageRgbaBytes::tryCreateBlank (image->width, image->height));
        if (afterCopy == nullptr)
            return nullptr;
    }

    // An unset rectangle means the whole image. Otherwise only the covered pixels are refreshed,
    // and the rest of the copy keeps what earlier calls left there.
    const auto span = PixelSpan::covered (rect.isExactlyUnset() ? image->getPixelRect() : rect,
                                          image->width, image->height);
    SxImageRgbaBytes& copy = *afterCopy;
    // A band writes only its own rows of the copy and reads the source, so bands can run side by
    // side without a lock.
    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
        {
            const auto* src = getImageRow (*image, y);
            auto* dst = getImageRow (copy, y);
            for (int x = span.x0; x <= span.x1; ++x)
            {
                auto word = src[x];
                const auto a = PackedArgb::getAlpha (word);
                // Alpha 0 would divide by zero, and alpha 255 needs no change. With alpha 128 a
                // colour of 64 becomes 64 * 255 / 128 = 127; a colour of 130, larger than its
                // alpha, gives 258 and is limited to 255.
                if (divideByAlpha && a > 0 && a < 255)
                {
                    auto scale = [a] (std::uint8_t c) { return (std::uint8_t) std::min (255, c * 255 / a); };
                    word = PackedArgb::fromArgb (a, scale (PackedArgb::getRed (word)), scale (PackedArgb::getGreen (word)),
                                                 scale (PackedArgb::getBlue (word)));
                }
                dst[x] = word;
            }
        }
    });
    return afterCopy.get();
}

void Layer::insertSubLayerBefore (Layer* newSub, Layer* existing)
{
    // insertSubLayer places behind its index, hence the -1: for an existing sub-layer at 2 the new
    // one takes position 2 and pushes it to 3. If the existing one is not in the list, the new one
    // goes to the front of its stage.
    insertSubLayer (newSub, subLayers.indexOf (existing) - 1);
}

//==============================================================================
bool Layer::getWorkingImageSize (int& width, int& height) const
{
    const auto* image = owner != nullptr ? owner->getWorkingImage() : nullptr;
    // On failure width and height are left untouched, so the caller must test the result before
    // using them.
    if (image == nullptr || image->width < 1 || image->height < 1)
        return false;
    width = image->width;
    height = image->height;
    return true;
}

SxImageRgbaBytes* Layer::renderIfStale (const RenderRequest& request, bool cachedImagesFit, PixelRect& region)
{
    region = request.region;
    if (needsRender() || ! cachedImagesFit)
    {
        render (request);
        dirty = false;
        if (outputImage == nullptr)
            return nullptr;
        // A render may have changed pixels outside the requested region, so the caller has to
        // composite the whole output again. A clean layer keeps the smaller region.
        region = outputImage->getPixelRect();
    }
    auto* output = outputImage.get();
    if (output == nullptr)
        return nullptr;
    if (region.isExactlyUnset())
        region = output->getPixelRect();
    region.clipTo (output->getPixelRect());
    return output;
}
