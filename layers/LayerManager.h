#pragma once

#include "layers/LayerManagerCallback.h"
#include "layers/RenderRequest.h"

#include "core/formats/SxPropertySet.h"

#include <memory>
#include <vector>

class Layer;
class LayerCallback;
class SxImageRgbaBytes;

/** The document's layer stack: element 0 is the base image layer (the photo), the
    further elements are the effect and finishing layers from bottom to top.

    The stack owns its layers, tracks the selection, keeps the pinned (canvas)
    layer directly above the base, passes the need to render up the stack,
    composites the stack for a region and writes and reads itself as a key set for
    projects, presets, layer presets and undo snapshots.

    The stack never blends: each layer returns the composite up to and including
    itself. renderComposite runs on a rendering thread and takes no lock (the
    layers that draw hold the global render lock); everything else runs on the
    message thread while no render runs. */
class LayerManager
{
public:
    /** An empty stack without a callback. */
    LayerManager();

    /** Deletes every layer and the pending request. */
    virtual ~LayerManager();

    //==============================================================================
    /** resetToDefaults on every layer. */
    virtual void resetAllLayers();

    /** randomize on every layer. */
    virtual void randomizeAllLayers();

    /** randomizeForRecipe on every layer. */
    virtual void randomizeAllLayersForRecipe();

    /** Per layer: rescaleEditsFrom, then rescaleSubLayersFrom (preview a to full b). */
    virtual void rescaleAllFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b);

    /** Per layer: rescaleEditsTo, then rescaleSubLayersTo. */
    virtual void rescaleAllTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b);

    /** Inserts the layer (owned from now on) right after the selected layer's
        top-level layer, or appends it when nothing is selected. */
    virtual void insertAfterSelected (Layer* layer);

    /** A copy of the layer list (the layers stay owned by the stack). */
    virtual std::vector<Layer*> getLayers() const;

    /** The position of the layer in the stack; -1 when absent or null. */
    virtual int findLayer (const Layer* layer) const;

    /** Selects the layer (top-level or sub-layer); with exclusive every other layer
        is deselected. Tells the callback. */
    virtual void selectLayer (Layer* layer, bool exclusive);

    /** With allOthers deselects every top-level layer except the given one;
        otherwise deselects the given layer. */
    virtual void deselect (Layer* layer, bool allOthers);

    /** The first selected layer in stack order (each top-level layer before its
        sub-layers); null when none. */
    virtual Layer* getSelectedLayer() const;

    /** The index of the selected layer's top-level layer; 0 when none. */
    virtual int getSelectedLayerIndex() const;

    /** Every selected top-level layer, in stack order. */
    virtual std::vector<Layer*> getSelectedLayers() const;

    /** The first layer above the base that stays pinned above it; null when none. */
    virtual Layer* findPinnedLayer() const;

    /** Moves the first pinned layer to index 1 unless layer 1 is pinned already. */
    virtual void movePinnedLayerDown();

    /** Whether any layer above the layer (above its top-level layer for a
        sub-layer) is visible. */
    virtual bool hasVisibleLayerAbove (Layer* layer);

    /** setNeedsRender(true) on every layer. */
    virtual void invalidateAll();

    /** Marks the layer's top-level layer and every layer above it that depends on
        lower layers dirty; with announce asks for a whole-image render. */
    virtual void invalidateFrom (Layer* layer, bool announce);

    /** Marks the layers above the layer that depend on lower layers dirty; true
        when some layer above must render. */
    virtual bool invalidateAbove (Layer* layer, bool announce);

    /** Asks the callback for a render of the region (null = whole image). */
    virtual void notifyRenderNeeded (const PixelRect* rect);

    /** The request the next renderComposite uses instead of its own. */
    virtual void setPendingRenderParams (const RenderRequest& request);
    /** Whether parameters wait for the next composite (setPendingRenderParams). */
    bool hasPendingRenderParams() const noexcept                  { return pendingRequest != nullptr; }

    /** Composites the stack bottom to top inside the rectangle (null = whole image)
        and runs the final passes. With takeOwnership the caller owns one reference
        of the result (release it); otherwise the result stays owned by its layer
        until the next render. Null when the stack is empty. */
    virtual SxImageRgbaBytes* renderComposite (const PixelRect* rect, bool interactive, bool takeOwnership);

    //==============================================================================
    /** Appends the layer (owned from now on). */
    void addLayer (Layer* layer);

    /** Inserts the layer (owned from now on) after position index. */
    void insertLayerAt (Layer* layer, int index);

    /** Inserts the layer in front of existing; false, leaving the layer with the
        caller, when existing is not in the stack. */
    bool insertLayerBefore (Layer* layer, Layer* existing);

    /** Inserts the layer in front of existing and deletes existing; false, leaving
        the layer with the caller, when existing is not in the stack. */
    bool replaceLayer (Layer* layer, Layer* existing);

    /** Single-layer mode: layer 1 is deleted (deleteOld) or handed back to the caller
        (otherwise), then the layer is appended and marked dirty. */
    void setSingleEffectLayer (Layer* layer, bool deleteOld);

    /** Deletes a layer of the stack and marks the layers above it dirty. */
    void deleteLayer (Layer* layer);

    /** Takes the layer out of the stack without deleting it (the caller owns it). */
    void detachLayer (Layer* layer);

    /** Removes every layer (all) or those above the base, deleting them when asked. */
    void clearLayers (bool all, bool deleteThem);

    /** Layer 1, or null when the stack holds only the base or nothing. */
    Layer* getFirstEffectLayer() const;

    /** When exactly one layer or sub-layer is selected: randomizes it and asks for a
        render; true then. */
    bool randomizeSingleSelection();

    /** Writes the document key set of the stack. */
    void saveLayers (SxPropertySet& set, const LayerSaveOptions* options) const;

    /** Replaces the layers above the base by those of a document key set (or, for a
        single-layer undo snapshot matching the stack, reloads that layer alone).
        Returns the number of layers and sub-layers the set names that could not be
        loaded (unknown class name or unreadable dictionary); 0 when all loaded. */
    int loadLayers (const SxPropertySet& set, LayerCallback* owner, const LayerSaveOptions* options, bool announce);

    /** Appends the layers the document key set numbers from `first` on (1 for all),
        as loadLayers makes them, selecting none; toSelect becomes the one the set
        names as selected when it is among them. Returns the number that could not
        be loaded. */
    int appendLayerEntries (const SxPropertySet& set, int first, LayerCallback* owner, const LayerSaveOptions* options,
                            Layer*& toSelect);

    /** Writes the selected, saveable layers as a layer preset (numbered from 0). */
    void saveSelectedLayers (SxPropertySet& set) const;

    /** Appends the layers of a layer preset. False, changing nothing, when the
        stack would exceed the layer limit or a dictionary of a known class is
        missing or is not XML. */
    bool appendLayers (const SxPropertySet& set, LayerCallback* owner, bool announce);

    /** Reads the sub-layer stored under the suffix (i + "Sub" + k) and attaches it to
        the parent; null when its dictionary or class is missing or not a sub-layer. */
    Layer* loadSubLayer (const SxPropertySet& set, const juce::String& suffix, Layer* parent,
                         const LayerSaveOptions* options);

    //==============================================================================
    /** Sets the owner (null until set; not owned). */
    void setCallback (LayerManagerCallback* newCallback) noexcept { callback = newCallback; }

    /** The owner. */
    LayerManagerCallback* getCallback() const noexcept            { return callback; }

    /** Number of layers including the base. */
    int getNumLayers() const noexcept                              { return (int) layers.size(); }

    /** Document-wide values shared by the layers of this stack (not in the key set). */
    SxPropertySet documentSettings;

    /** Copied into every composite's request; set for full-size renders. */
    std::uint8_t highResolution = 0;

private:
    std::unique_ptr<RenderRequest> pendingRequest;
    std::vector<Layer*> layers;
    LayerManagerCallback* callback = nullptr;

    Layer* topLevelOf (Layer* layer) const;
    /** Tells the callback, before the list of layers changes. */
    void stackWillChange();
    void writeLayerEntry (SxPropertySet& set, Layer& layer, int number, const LayerSaveOptions* options) const;
    void deleteLayersAboveBase();

    JUCE_DECLARE_NON_COPYABLE (LayerManager)
};
