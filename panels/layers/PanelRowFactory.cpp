/*
 * Chooses the row widget that a layer's control list asks for, applies the hidden visibility
 * toggle to either kind, and registers a static factory, so the pointer handed to the layers stays
 * valid.
 */
#include "panels/layers/PanelRowFactory.h"

#include "layers/Layer.h"
#include "panels/layers/CompositeModeLayerItem.h"

std::unique_ptr<juce::Component> PanelRowFactory::createLayerItem (Layer& layer, bool compositeModeItem, bool hideVisibilityToggle)
{
    std::unique_ptr<LayerItem> row;
    if (compositeModeItem)
        row = std::make_unique<CompositeModeLayerItem> (layer, &layer.compositeMode);
    else
        row = std::make_unique<LayerItem> (layer);
    if (hideVisibilityToggle)
        row->hideVisibilityToggle();
    return row;
}

void installPanelRowFactory()
{
    static PanelRowFactory factory;
    setLayerControlFactory (&factory);
}
