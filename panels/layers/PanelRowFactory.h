#pragma once

#include "widgets/bridge/SxWidgetFactory.h"

/** The toolkit's factory with the layer panel's rows: a CompositeModeLayerItem for
    a layer that asks for one, else a LayerItem. */
class PanelRowFactory : public SxWidgetFactory
{
public:
    std::unique_ptr<juce::Component> createLayerItem (Layer& layer, bool compositeModeItem, bool hideVisibilityToggle) override;
};

/** Installs one process-wide PanelRowFactory as the layers' control factory. */
void installPanelRowFactory();
