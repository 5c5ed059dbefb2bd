#pragma once

#include <memory>

namespace juce { class Component; }
class Layer;

/** A control bound to a layer field: refreshed from the field by Layer::updateControls. */
class LayerBoundControl
{
public:
    /** Not deleted by the layer (the page that holds the control owns it). */
    virtual ~LayerBoundControl() = default;

    /** Reloads the control from the value it is bound to, without notification. */
    virtual void update() = 0;
};

/** One page of a layer's controls, owned by the layer. */
class LayerTabPage
{
public:
    /** Deletes the page. */
    virtual ~LayerTabPage() = default;

    /** Reloads every control of the page from its bound value. */
    virtual void update() = 0;

    /** Deletes every child control of the page. */
    virtual void deleteAllControls() = 0;
};

/** Makes the widgets a layer owns. The widget toolkit installs its factory once
    (setLayerControlFactory); without one, layers build no controls. */
class LayerControlFactory
{
public:
    /** Not deleted through this interface by the layers. */
    virtual ~LayerControlFactory() = default;

    /** A new, empty control panel for a layer. */
    virtual std::unique_ptr<juce::Component> createPanel() = 0;

    /** A new tab page with the style, tagged with its index as text, bounds
        (0, 0, 256, 1000), visible only when the index is 0. */
    virtual std::unique_ptr<LayerTabPage> createTabPage (int style, int index) = 0;

    /** The layer-panel row of a layer: with the composite-mode combo box when
        compositeModeItem is set; its visibility toggle hidden when asked. */
    virtual std::unique_ptr<juce::Component> createLayerItem (Layer& layer, bool compositeModeItem,
                                                              bool hideVisibilityToggle) = 0;
};

/** Installs the widget factory (null uninstalls it). The caller keeps ownership. */
void setLayerControlFactory (LayerControlFactory* factory);

/** The installed widget factory, or null. */
LayerControlFactory* getLayerControlFactory();
