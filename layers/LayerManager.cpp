/*
 * Keeps a document's layer stack as a vector of owned raw pointers: index 0 is the base and the
 * effect layers follow from bottom to top. Edits to the stack warn the owner through
 * stackWillChange before the vector changes, and invalidateFrom and invalidateAbove flag what must
 * render again. renderComposite then walks the stack upwards, giving each layer the image below
 * it, and runs the final passes afterwards. Stack positions exist for top-level layers only, so a
 * sub-layer is first traced to its ancestor with topLevelOf. Documents number their saved entries
 * from 1, saved selections from 0.
 */
#include "layers/LayerManager.h"

#include "layers/Layer.h"
#include "layers/LayerHost.h"
#include "layers/LayerRegistry.h"
#include "layers/SubLayer.h"

#include "core/system/PhaseTimes.h"

#include <algorithm>
#include <functional>

namespace
{
    /** A count read from a key set, limited to what the set can hold: every layer
        or sub-layer it names needs at least one key of its own, so a count beyond
        the number of keys is damage and must not drive a long loop. */
    int readCount (const SxPropertySet& set, const juce::String& key)
    {
        const int stored = set.getIntValue (key, 0);
        // The framework's pair list has no const accessor; it is only read here.
        const int keyCount = const_cast<SxPropertySet&> (set).getAllProperties().size();
        // With 12 keys in the set, a stored count of 1000000 becomes 12 and a negative one becomes
        // 0.
        return juce::jlimit (0, keyCount, stored);
    }

    // Visits a layer before its sub-layers, at any depth. The visitor must not add or remove
    // sub-layers, because the loop is still walking their list.
    void forEachLayerAndSubLayers (Layer* layer, const std::function<void (Layer*)>& visit)
    {
        visit (layer);
        for (auto* sub : layer->getSubLayers())
            forEachLayerAndSubLayers (sub, visit);
    }

    // Searches depth first and tests the layer itself before its sub-layers, so a selected parent
    // wins over a selected child.
    Layer* firstSelectedIn (Layer* layer)
    {
        if (layer->isSelected())
            return layer;
        for (auto* sub : layer->getSubLayers())
            if (auto* found = firstSelectedIn (sub))
                return found;
        return nullptr;
    }

    bool isVisibleForComposite (const Layer& layer)
    {
        // A layer that hides its visibility toggle takes part in the composite whatever its
        // visible flag says.
        return layer.isVisible() || layer.hidesVisibilityToggle();
    }

    std::unique_ptr<juce::XmlElement> dictionaryXml (Layer& layer, const LayerSaveOptions* options)
    {
        SxPropertySet dictionary;
        layer.saveSettings (dictionary, options);
        return dictionary.createXml();
    }
}

//==============================================================================
LayerManager::LayerManager() = default;

LayerManager::~LayerManager()
{
    // The stack owns its layers, so whatever is still in the vector dies with the manager; a layer
    // that must outlive it has to be detached first.
    for (auto* layer : layers)
        delete layer;
    layers.clear();
}

//==============================================================================
void LayerManager::resetAllLayers()                { for (auto* l : layers) l->resetToDefaults(); }
void LayerManager::randomizeAllLayers()            { for (auto* l : layers) l->randomize(); }
void LayerManager::randomizeAllLayersForRecipe()   { for (auto* l : layers) l->randomizeForRecipe(); }

void LayerManager::rescaleAllFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    // Only top-level layers are walked here; each one passes the rescale on to its own sub-layers.
    for (auto* layer : layers)
    {
        layer->rescaleEditsFrom (a, b);
        layer->rescaleSubLayersFrom (a, b);
    }
}

void LayerManager::rescaleAllTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    for (auto* layer : layers)
    {
        layer->rescaleEditsTo (a, b);
        layer->rescaleSubLayersTo (a, b);
    }
}

Layer* LayerManager::topLevelOf (Layer* layer) const
{
    // Climbs parent links until a layer has none. Null comes back as null, which findLayer then
    // turns into -1, so callers can chain the two without a check.
    while (layer != nullptr && layer->getParent() != nullptr)
        layer = layer->getParent();
    return layer;
}

void LayerManager::insertAfterSelected (Layer* layer)
{
    if (layer == nullptr)
        return;
    stackWillChange();

    layer->visitManager (this);

    // A selected sub-layer counts as its top-level ancestor. With the selection at index 1 of four
    // layers the new layer lands at index 2; with nothing selected the index is -1 and it goes on
    // top.
    const int index = findLayer (topLevelOf (getSelectedLayer()));
    if (index >= 0)
        layers.insert (layers.begin() + index + 1, layer);
    else
        layers.push_back (layer);
}

std::vector<Layer*> LayerManager::getLayers() const
{
    // The caller gets a copy of the vector: reordering it leaves the stack alone, but the layers
    // it points to still belong to the manager.
    return layers;
}

int LayerManager::findLayer (const Layer* layer) const
{
    if (layer == nullptr)
        return -1;
    // Compares top-level pointers only, so a sub-layer gives -1 just as an unknown layer does.
    const auto it = std::find (layers.begin(), layers.end(), layer);
    return it == layers.end() ? -1 : (int) std::distance (layers.begin(), it);
}

void LayerManager::selectLayer (Layer* layer, bool exclusive)
{
    // Walks sub-layers too, so an exclusive selection clears every other flag in the tree. A null
    // layer with exclusive set therefore deselects everything, while without exclusive the other
    // flags stay as they are.
    for (auto* top : layers)
        forEachLayerAndSubLayers (top, [layer, exclusive] (Layer* l)
        {
            if (l == layer)
                l->setSelected (true);
            else if (exclusive)
                l->setSelected (false);
        });

    if (callback != nullptr)
        callback->selectionChanged();
}

void LayerManager::deselect (Layer* layer, bool allOthers)
{
    if (allOthers)
    {
        for (auto* top : layers)
            if (top != layer)
                top->setSelected (false);
    }
    else if (layer != nullptr)
    {
        layer->setSelected (false);
    }
}

Layer* LayerManager::getSelectedLayer() const
{
    for (auto* top : layers)
        if (auto* found = firstSelectedIn (top))
            return found;
    return nullptr;
}

int LayerManager::getSelectedLayerIndex() const
{
    // Without a selection findLayer gives -1, which is raised to 0, so the base's index stands for
    // "nothing selected" as well.
    return std::max (0, findLayer (topLevelOf (getSelectedLayer())));
}

std::vector<Layer*> LayerManager::getSelectedLayers() const
{
    // Collects top-level layers only, from the bottom up, and the base is included when it is
    // selected.
    std::vector<Layer*> result;
    for (auto* layer : layers)
        if (layer->isSelected())
            result.push_back (layer);
    return result;
}

Layer* LayerManager::findPinnedLayer() const
{
    // Starts above the base, so the lowest pinned effect layer is the one found.
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isPinnedAboveBase())
            return layers[i];
    return nullptr;
}

void LayerManager::movePinnedLayerDown()
{
    if (layers.size() > 1 && layers[1]->isPinnedAboveBase())
        return;

    if (auto* pinned = findPinnedLayer())
    {
        // Reached only when the pinned layer sits at index 2 or higher. Erasing it leaves the base
        // and at least one more layer, so inserting at index 1 stays in range.
        stackWillChange();
        layers.erase (layers.begin() + findLayer (pinned));
        layers.insert (layers.begin() + 1, pinned);
    }
}

bool LayerManager::hasVisibleLayerAbove (Layer* layer)
{
    if (layer == nullptr)
        return false;

    layer->visitManager (this);

    const int position = findLayer (topLevelOf (layer));
    if (position < 0)
        return false;

    // The search starts above the top-level ancestor, so for a sub-layer its siblings and its
    // parent don't count.
    for (size_t i = (size_t) position + 1; i < layers.size(); ++i)
        if (layers[i]->isVisible())
            return true;
    return false;
}

void LayerManager::invalidateAll()
{
    for (auto* layer : layers)
        layer->setNeedsRender (true);
}

void LayerManager::invalidateFrom (Layer* layer, bool announce)
{
    if (layer == nullptr)
        return;

    // A changed sub-layer alters what its top-level ancestor draws, so the ancestor is the one
    // that has to render again.
    auto* top = topLevelOf (layer);
    const int t = findLayer (top);
    // Above the changed layer only those that read the image below them are flagged. In a stack of
    // base, A, B, C, where only C depends on lower layers, a change to A flags A and C and leaves
    // B's flag alone.
    if (t >= 0)
        for (int i = (int) layers.size() - 1; i >= t; --i)
            if (layers[(size_t) i]->dependsOnLowerLayers || layers[(size_t) i] == top)
                layers[(size_t) i]->setNeedsRender (true);

    // Also covers a layer that isn't in the stack, for which the loop above is passed over.
    top->setNeedsRender (true);

    if (announce)
        notifyRenderNeeded (nullptr);
}

bool LayerManager::invalidateAbove (Layer* layer, bool announce)
{
    if (layer == nullptr)
        return false;

    // A sub-layer is drawn as part of its ancestor, so that ancestor must render again too, and
    // the answer is true at once.
    if (layer->getParent() != nullptr)
    {
        invalidateFrom (topLevelOf (layer), announce);
        return true;
    }

    // Tells whether anything above has to render. The given top-level layer itself is left
    // unflagged, unlike in invalidateFrom.
    bool result = false;
    const int position = findLayer (layer);
    if (position >= 0)
    {
        for (int i = (int) layers.size() - 1; i > position; --i)
        {
            auto* above = layers[(size_t) i];
            if (above->dependsOnLowerLayers)
            {
                above->setNeedsRender (true);
                result = true;
            }
            else if (above->needsRender())
            {
                // Independent of the layers below, but already waiting to render for another
                // reason, so it still counts in the answer.
                result = true;
            }
        }
    }

    if (announce)
        notifyRenderNeeded (nullptr);
    return result;
}

void LayerManager::notifyRenderNeeded (const PixelRect* rect)
{
    if (callback != nullptr)
        callback->renderNeeded (true, rect);
}

void LayerManager::setPendingRenderParams (const RenderRequest& request)
{
    // Keeps a copy for the next renderComposite call only; a second request set before that call
    // replaces the first.
    pendingRequest = std::make_unique<RenderRequest> (request);
}

//==============================================================================
SxImageRgbaBytes* LayerManager::renderComposite (const PixelRect* rect, bool interactive, bool takeOwnership)
{
    RenderRequest request;
    // Without an owner the stack renders at scale 1 instead of failing.
    request.scale = callback != nullptr ? callback->getRenderScale() : 1.0f;
    request.highResolution = highResolution;
    request.interactive = interactive ? 1 : 0;

    // A pending request replaces scale, resolution and the interactive flag together, so the
    // arguments above count only without one. It is cleared even when the stack turns out to be
    // empty, and so can't leak into a later render.
    if (pendingRequest != nullptr)
        request = *pendingRequest;
    pendingRequest.reset();

    if (layers.empty())
        return nullptr;

    // An explicit rectangle wins over a pending request's region. Without one the region is the
    // whole of the base image, which has to be rendered first to learn its size.
    if (rect != nullptr)
        request.region = *rect;
    else if (auto* baseImage = layers.front()->getRenderedImage (request))
        request.region = baseImage->getPixelRect();

    // Starting one past the base is valid because an empty stack has already returned.
    const bool anyFinalPass = std::any_of (layers.begin() + 1, layers.end(), [] (const Layer* l) { return l->hasFinalPass(); });

    int lastRendered = -1;
    for (size_t j = 0; j < layers.size(); ++j)
    {
        auto* layer = layers[j];
        // The base is always taken. Hidden layers are skipped for drawing, yet they still receive
        // the current request below, so their stored parameters match this render.
        const bool taken = j == 0 || isVisibleForComposite (*layer);
        if (taken && callback != nullptr)
            callback->layerWillRender (*layer, (int) j);
        *layer->getRenderParams() = request;

        if (! taken)
            continue;

        SxImageRgbaBytes* image = nullptr;
        {
            // The braces end the timed phase as soon as the layer has rendered, keeping the
            // bookkeeping below out of the measurement.
            const ScopedPhase phase ((request.highResolution != 0 ? "layer " : "preview layer ") + layer->getTypeKey().toStdString());
            image = layer->getRenderedImage (request);
        }
        if (image == nullptr)
            continue; // a layer that gives nothing is passed over; the composite below stays

        // Each layer's result becomes the image below the next one, while baseImage stays the
        // base's own picture for the whole walk.
        request.belowImage = image;
        lastRendered = (int) j;
        if (j == 0)
            request.baseImage = image;

        // Full-size renders free what has been painted over and will not be read again.
        if (request.highResolution != 0 && layers.size() > 2 && j > 1)
        {
            // With j above 1 the previous layer is never the base. Its output is kept if it has a
            // final pass still to run, or if it is the very image now serving as the composite or
            // the base; freeing it then would leave the request pointing at released memory.
            auto* previous = layers[j - 1];
            auto* previousOutput = previous->getOutputImage();
            if (previousOutput != nullptr && layer->getOutputImage() != nullptr && ! previous->hasFinalPass()
                 && previousOutput != request.belowImage && previousOutput != request.baseImage)
                previous->freeOutputImage();
        }
    }

    SxImageRgbaBytes* result = request.belowImage;

    if (anyFinalPass)
    {
        Layer* previousPass = nullptr;
        // Final passes run in stack order after the whole composite is done, each taking the
        // result of the one before it. A pass that returns null leaves the result unchanged.
        for (size_t k = 1; k < layers.size(); ++k)
        {
            auto* layer = layers[k];
            if (! isVisibleForComposite (*layer) || ! layer->hasFinalPass())
                continue;

            request.belowImage = result;
            SxImageRgbaBytes* passed = nullptr;
            {
                const ScopedPhase phase ("final pass " + layer->getTypeKey().toStdString());
                passed = layer->applyFinalPass (request);
            }
            if (passed != nullptr)
            {
                // The earlier pass's auxiliary image was the input of this one and is no longer
                // read, unless this pass returned that same image.
                if (request.highResolution != 0 && previousPass != nullptr
                     && previousPass->getAuxImage() != nullptr && previousPass->getAuxImage() != passed)
                    previousPass->freeAuxImage();

                result = passed;
                previousPass = layer;
            }
        }

        if (takeOwnership && result != nullptr)
        {
            // A full-size pass that left its layer to render anew hands its own image
            // over instead of a copy of it.
            if (request.highResolution != 0 && previousPass != nullptr && previousPass->needsRender()
                 && previousPass->getOutputImage() == result)
                return previousPass->takeOutputImage();
            const ScopedPhase phase ("copy of the result");
            return result->clone();
        }
        // Without ownership the caller gets a pointer to an image held by a layer. It must not
        // delete it, and a later render may replace it.
        return result;
    }

    if (! takeOwnership || result == nullptr)
        return result;

    // An effect layer's own output is handed over without copying. The base is excluded by the
    // test above 0, so its picture is cloned and stays with it, as is a result that belongs to
    // another layer.
    if (lastRendered > 0 && layers[(size_t) lastRendered]->getOutputImage() == result)
        return layers[(size_t) lastRendered]->takeOutputImage();

    return result->clone();
}

//==============================================================================
void LayerManager::stackWillChange()
{
    // Called before the vector is touched, so the owner still sees the old stack, for example to
    // record it. One operation can call it several times, as replaceLayer does through
    // insertLayerBefore and deleteLayer, so the owner must cope with repeats.
    if (callback != nullptr)
        callback->stackWillChange();
}

void LayerManager::addLayer (Layer* layer)
{
    if (layer == nullptr)
        return;
    stackWillChange();
    layer->visitManager (this);
    layers.push_back (layer);
}

void LayerManager::insertLayerAt (Layer* layer, int index)
{
    if (layer == nullptr)
        return;
    stackWillChange();
    layer->visitManager (this);
    // The index names the layer to go above. In a stack of three, index 1 gives position 2, index
    // -1 gives position 0 below the base, and index 9 is limited to 3, the top.
    const int position = juce::jlimit (0, (int) layers.size(), index + 1);
    layers.insert (layers.begin() + position, layer);
}

bool LayerManager::insertLayerBefore (Layer* layer, Layer* existing)
{
    // Checked before anything changes: on false the stack is untouched and the new layer still
    // belongs to the caller.
    const int position = findLayer (existing);
    if (layer == nullptr || position < 0)
        return false;
    stackWillChange();

    layer->visitManager (this);
    layers.insert (layers.begin() + position, layer);
    return true;
}

bool LayerManager::replaceLayer (Layer* layer, Layer* existing)
{
    // A layer put in its own place stays: inserting it and deleting "existing" would leave
    // the stack holding a deleted layer.
    if (layer != nullptr && layer == existing)
        return findLayer (existing) >= 0;
    if (! insertLayerBefore (layer, existing))
        return false;
    // The old layer goes last, because its place in the stack is what positions the new one.
    deleteLayer (existing);
    return true;
}

void LayerManager::setSingleEffectLayer (Layer* layer, bool deleteOld)
{
    stackWillChange();
    if (layers.size() > 1)
    {
        if (deleteOld)
            deleteLayer (layers[1]);
        else
            detachLayer (layers[1]);
    }

    if (layer == nullptr)
        return;

    layer->visitManager (this);
    layers.push_back (layer);
    layer->markDirty();
}

void LayerManager::deleteLayer (Layer* layer)
{
    stackWillChange();
    const int index = findLayer (layer);
    if (index >= 0)
    {
        // Must come before the delete, since it looks the layer up in the stack and flags it and
        // the dependent layers above. A layer that isn't top-level here gives index -1 and is not
        // deleted.
        invalidateFrom (layer, false);
        delete layer;
        layers.erase (layers.begin() + index);
    }

    for (int i = (int) layers.size() - 1; i >= std::max (0, index); --i)
        if (layers[(size_t) i]->dependsOnLowerLayers)
            layers[(size_t) i]->setNeedsRender (true);
}

void LayerManager::detachLayer (Layer* layer)
{
    stackWillChange();
    // The layer is only taken out, not deleted, so from here on the caller owns it. An unknown
    // layer changes nothing.
    const int index = findLayer (layer);
    if (index >= 0)
        layers.erase (layers.begin() + index);
}

void LayerManager::clearLayers (bool all, bool deleteThem)
{
    stackWillChange();
    // One layer is kept unless all are cleared, and since layers go from the top down, that one is
    // the base.
    const size_t keep = all ? 0 : 1;
    while (layers.size() > keep)
    {
        auto* top = layers.back();
        if (deleteThem)
            deleteLayer (top);
        else
            layers.pop_back();
    }
}

Layer* LayerManager::getFirstEffectLayer() const
{
    return layers.size() > 1 ? layers[1] : nullptr;
}

bool LayerManager::randomizeSingleSelection()
{
    // Sub-layers are counted too, so a selected layer with a selected sub-layer makes two, and the
    // call refuses.
    std::vector<Layer*> selectedLayers;
    for (auto* top : layers)
        forEachLayerAndSubLayers (top, [&selectedLayers] (Layer* l)
        {
            if (l->isSelected())
                selectedLayers.push_back (l);
        });

    if (selectedLayers.size() != 1)
        return false;

    selectedLayers.front()->randomize();
    invalidateFrom (selectedLayers.front(), true);
    return true;
}

//==============================================================================
void LayerManager::writeLayerEntry (SxPropertySet& set, Layer& layer, int number, const LayerSaveOptions* options) const
{
    const juce::String n (number);
    set.setString ("ClassName" + n, getLayerClassName (layer));

    // The dictionary is stored either as a child set or as XML text, and loading must use the same
    // nestedChildSets setting to find it again. Sub-layer dictionaries are XML in both cases.
    if (options != nullptr && options->nestedChildSets != 0)
    {
        SxPropertySet dictionary;
        layer.saveSettings (dictionary, options);
        set.addChildSet (dictionary, "EffectDictionary" + n);
    }
    else
    {
        auto xml = dictionaryXml (layer, options);
        set.setValue ("EffectDictionary" + n, xml.get());
    }

    const auto& subs = layer.getSubLayers();
    set.setInt ("SubLayerCount" + n, (int) subs.size());
    for (size_t k = 0; k < subs.size(); ++k)
    {
        // The first sub-layer of entry 3 is written under "SubLayerClassName3Sub0"; loadSubLayer
        // builds the same suffix.
        const auto suffix = n + "Sub" + juce::String ((int) k);
        set.setString ("SubLayerClassName" + suffix, getLayerClassName (*subs[k]));
        auto xml = dictionaryXml (*subs[k], options);
        set.setValue ("SubLayerEffectDictionary" + suffix, xml.get());
    }
}

void LayerManager::saveLayers (SxPropertySet& set, const LayerSaveOptions* options) const
{
    const int count = std::max (0, (int) layers.size() - 1);

    // Stays -1 when a top-level layer or nothing is selected. With base, A and B in the stack and
    // B's second sub-layer selected, the set gets LayerCount 2, SelectedLayer 2 and
    // SelectedSubLayer 1.
    int selectedSub = -1;
    if (auto* selectedLayer = getSelectedLayer())
        if (auto* parent = selectedLayer->getParent())
        {
            const auto& siblings = parent->getSubLayers();
            selectedSub = (int) std::distance (siblings.begin(), std::find (siblings.begin(), siblings.end(), selectedLayer));
        }

    set.setInt ("LayerCount", count);
    set.setInt ("SelectedLayer", getSelectedLayerIndex());
    set.setInt ("SelectedSubLayer", selectedSub);

    // The base is not written, so entry numbers equal stack indices.
    for (int i = 1; i <= count; ++i)
        writeLayerEntry (set, *layers[(size_t) i], i, options);
}

void LayerManager::deleteLayersAboveBase()
{
    stackWillChange();
    while (layers.size() > 1)
    {
        delete layers.back();
        layers.pop_back();
    }
}

int LayerManager::loadLayers (const SxPropertySet& set, LayerCallback* owner, const LayerSaveOptions* options, bool announce)
{
    stackWillChange();
    const int selectedIndex = set.getIntValue ("SelectedLayer", -1);
    const int count = readCount (set, "LayerCount");
    const int selectedSub = set.getIntValue ("SelectedSubLayer", -1);
    const bool nested = options != nullptr && options->nestedChildSets != 0;

    // Reloading one dictionary would not restore sub-layers, so any of them, in the stack or in
    // the set, rules out the short path below.
    bool subLayersInvolved = selectedSub >= 0
        || std::any_of (layers.begin(), layers.end(), [] (const Layer* l) { return ! l->getSubLayers().empty(); });
    for (int i = 1; i <= count && ! subLayersInvolved; ++i)
        subLayersInvolved = set.getIntValue ("SubLayerCount" + juce::String (i), 0) > 0;

    // Undo of a change to one layer: reload that layer alone.
    if (nested && ! subLayersInvolved && (int) layers.size() == count + 1 && selectedIndex == getSelectedLayerIndex())
    {
        // Must name an effect layer, from 1 to the top index. The class names are then compared
        // one by one, because settings may only be loaded into a layer of the class that saved
        // them.
        const int active = set.getIntValue ("ActiveUndoLayer", -1);
        bool sameClasses = active > 0 && active < (int) layers.size();
        for (int i = 1; i <= count && sameClasses; ++i)
            sameClasses = set.getValue ("ClassName" + juce::String (i)) == getLayerClassName (*layers[(size_t) i]);

        if (sameClasses)
        {
            layers[(size_t) active]->loadSettings (set.getChildSet ("EffectDictionary" + juce::String (active)), options);
            if (callback != nullptr)
                callback->renderNeeded (true, nullptr);
            return 0;
        }
    }

    deleteLayersAboveBase();

    Layer* toSelect = nullptr;
    const int skipped = appendLayerEntries (set, 1, owner, options, toSelect);

    // Covers a saved selection that is missing, names the base, or belongs to an entry that was
    // skipped: the topmost layer is selected instead.
    if (toSelect == nullptr && layers.size() > 1)
        toSelect = layers.back();
    if (toSelect != nullptr)
        selectLayer (toSelect, true);

    if (announce)
        notifyRenderNeeded (nullptr);

    return skipped;
}

int LayerManager::appendLayerEntries (const SxPropertySet& set, int first, LayerCallback* owner,
                                      const LayerSaveOptions* options, Layer*& toSelect)
{
    stackWillChange();
    const int selectedIndex = set.getIntValue ("SelectedLayer", -1);
    const int count = readCount (set, "LayerCount");
    const int selectedSub = set.getIntValue ("SelectedSubLayer", -1);
    const bool nested = options != nullptr && options->nestedChildSets != 0;

    int skipped = 0;
    // Entry 0 would be the base, which these sets don't hold, so a smaller first number is raised
    // to 1.
    for (int i = juce::jmax (1, first); i <= count; ++i)
    {
        const juce::String n (i);
        auto layer = createLayerByClassName (set.getValue ("ClassName" + n));
        if (layer == nullptr)
        {
            ++skipped;
            continue;
        }

        layer->visitManager (this);
        layer->visitOwner (owner);

        SxPropertySet dictionary;
        if (nested)
        {
            dictionary = set.getChildSet ("EffectDictionary" + n);
        }
        else
        {
            auto xml = set.getXmlValue ("EffectDictionary" + n);
            if (xml == nullptr)
            {
                // Leaving the loop round here also deletes the layer just made, as the unique_ptr
                // still owns it.
                ++skipped;
                continue;
            }
            dictionary.readFromXml (*xml);
        }

        layer->loadSettings (dictionary, options);
        layer->visitManager (this);

        // toSelect is written only on a match, so the caller must set it to null beforehand. A
        // matching sub-layer further down replaces its parent as the choice.
        if (i == selectedIndex)
            toSelect = layer.get();

        const int subCount = readCount (set, "SubLayerCount" + n);
        for (int k = 0; k < subCount; ++k)
        {
            auto* sub = loadSubLayer (set, n + "Sub" + juce::String (k), layer.get(), options);
            if (sub == nullptr)
                ++skipped;
            else if (i == selectedIndex && k == selectedSub)
                toSelect = sub;
        }

        // Ownership passes from the unique_ptr to the stack; the pointer kept in toSelect stays
        // valid.
        layers.push_back (layer.release());
    }
    return skipped;
}

Layer* LayerManager::loadSubLayer (const SxPropertySet& set, const juce::String& suffix, Layer* parent,
                                   const LayerSaveOptions* options)
{
    if (parent == nullptr)
        return nullptr;

    auto xml = set.getXmlValue ("SubLayerEffectDictionary" + suffix);
    if (xml == nullptr)
        return nullptr;

    auto made = createLayerByClassName (set.getValue ("SubLayerClassName" + suffix, {}));
    // The cast gives null both for an unknown class and for a class that isn't a sub-layer, and
    // the unique_ptr deletes the latter on return.
    if (dynamic_cast<SubLayer*> (made.get()) == nullptr)
        return nullptr;

    SxPropertySet dictionary;
    dictionary.readFromXml (*xml);

    auto* sub = made.release();
    // Attached to its parent before its settings are loaded. The release above keeps the
    // unique_ptr from deleting it when the function ends.
    parent->addSubLayer (sub);
    sub->loadSettings (dictionary, options);
    return sub;
}

void LayerManager::saveSelectedLayers (SxPropertySet& set) const
{
    std::vector<Layer*> chosen;
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i]->isSelected() && layers[i]->saveable)
            chosen.push_back (layers[i]);

    const LayerSaveOptions options;
    // Entries are numbered from 0 here, as appendLayers expects; loadLayers starts at 1 and would
    // miss the first.
    set.setInt ("LayerCount", (int) chosen.size());
    for (size_t j = 0; j < chosen.size(); ++j)
        writeLayerEntry (set, *chosen[j], (int) j, &options);
}

bool LayerManager::appendLayers (const SxPropertySet& set, LayerCallback* owner, bool announce)
{
    stackWillChange();
    const int count = readCount (set, "LayerCount");

    const int limit = getMaxLayerCount();
    // The base doesn't count. With a limit of 10, seven effect layers accept three more, eight
    // refuse them; a negative limit means none. Entries of unknown classes count as well, though
    // they are skipped later.
    if (limit >= 0 && ((int) layers.size() - 1) + count > limit)
        return false;

    // A preset whose dictionary for a known class can't be read is damaged: refuse
    // it whole instead of adding layers with made-up settings.
    for (int i = 0; i < count; ++i)
    {
        const juce::String n (i);
        if (isRegisteredLayerClassName (set.getValue ("ClassName" + n)) && set.getXmlValue ("EffectDictionary" + n) == nullptr)
            return false;
    }

    const LayerSaveOptions options;
    for (int i = 0; i < count; ++i)
    {
        const juce::String n (i);
        auto layer = createLayerByClassName (set.getValue ("ClassName" + n));
        // An unknown class is passed over without failing the call, so true does not mean that
        // every entry was added.
        if (layer == nullptr)
            continue;

        layer->visitManager (this);
        layer->visitOwner (owner);

        if (auto xml = set.getXmlValue ("EffectDictionary" + n))
        {
            SxPropertySet dictionary;
            dictionary.readFromXml (*xml);
            layer->loadSettings (dictionary, &options);
            layer->visitManager (this);

            const int subCount = readCount (set, "SubLayerCount" + n);
            for (int k = 0; k < subCount; ++k)
                loadSubLayer (set, n + "Sub" + juce::String (k), layer.get(), &options);
        }

        layers.push_back (layer.release());
    }

    // The last layer added ends up as the only selected one.
    if (layers.size() > 1)
        selectLayer (layers.back(), true);
    if (announce)
        notifyRenderNeeded (nullptr);
    return true;
}
