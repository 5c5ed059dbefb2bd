#pragma once

namespace juce { class Component; }
class Layer;
class SxPropertySet;
class SxImageRgbaBytes;
struct LayerSaveOptions;
struct RenderRequest;

/** A per-layer add-on. Constructing one registers it with its layer, destroying it
    unregisters it; the layer deletes its add-ons with itself. */
class AddonCallback
{
public:
    /** Registers the add-on with the layer (Layer::addAddon). */
    explicit AddonCallback (Layer& layer);

    /** Unregisters the add-on from its layer (Layer::removeAddon) while it has one. */
    virtual ~AddonCallback();

    /** Refreshes the add-on's controls. */
    virtual void updateControls() {}

    /** A control of the layer changed. */
    virtual void controlChanged (juce::Component* component) = 0;

    /** Builds the add-on's tools without handing them to the layer; nothing by
        default. The layer never calls it: an add-on's own panel builder does. */
    virtual void prepareTools (Layer* layer) {}

    /** Adds the add-on's tools to the layer. */
    virtual void createTools (Layer* layer) = 0;

    /** Reads the add-on's keys from the layer's dictionary. */
    virtual void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) = 0;

    /** Writes the add-on's keys into the layer's dictionary. */
    virtual void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) = 0;

    /** The layer's source image changed. */
    virtual void sourceChanged (SxImageRgbaBytes* image, bool flag) = 0;

    /** Tears the add-on's controls down. */
    virtual void destroyControls() = 0;

    /** Maps stored edits from image a's size to image b's size. */
    virtual void rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b) = 0;

    /** The reverse of rescaleEditsFrom. */
    virtual void rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b) = 0;

    /** Called at the start of the layer's render. */
    virtual void renderHook (const RenderRequest& request) {}

    /** The layer the add-on belongs to; null once the layer let it go. */
    Layer* getLayer() const noexcept { return layer; }

    /** While set, the add-ons that honour it build no tools in createTools; false
        at construction. */
    bool noTools = false;

private:
    friend class Layer;
    Layer* layer;

    AddonCallback (const AddonCallback&) = delete;
    AddonCallback& operator= (const AddonCallback&) = delete;
};
