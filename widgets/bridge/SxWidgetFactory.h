#pragma once

#include "layers/LayerControls.h"

/** The toolkit's factory for the layers' control panels and tab pages. The layer
    panel's rows come from the layer-panel widgets, not from here (null). */
class SxWidgetFactory : public LayerControlFactory
{
public:
    /** An empty SxUIComponent named "layerPanel". */
    std::unique_ptr<juce::Component> createPanel() override;

    /** An SxTabPage. */
    std::unique_ptr<LayerTabPage> createTabPage (int style, int index) override;

    /** An SxToolOptionRow filling the options panel. */
    juce::Component* fillToolOptions (juce::Component& optionsPanel, const std::vector<LayerControlSpec>& controls,
                                      Layer& owner) override;

    /** Null: the layer rows belong to the layer panel. */
    std::unique_ptr<juce::Component> createLayerItem (Layer&, bool, bool) override { return nullptr; }
};

/** Installs one process-wide SxWidgetFactory as the layers' control factory. */
void installWidgetControlFactory();
