// The canvas layer's placement tool: made through the installed tool factory when
// the layer's tool strip is built; the layer owns it and forgets it in destroyControls.

#include "finishing/canvas/CanvasEffectV2.h"

#include "layers/LayerToolFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::Component* CanvasEffectV2::createToolStrip()
{
    Layer::createToolStrip();
    LayerToolSpec spec;
    spec.kind = LayerToolKind::placement;
    spec.name = "placementTool";
    spec.tooltip = "Use this to move around your painted edge.";
    spec.placementCallback = this;
    spec.emptyClickClearsSelection = true;
    spec.resetButtonListener = this;
    if (auto tool = createLayerTool (spec))
    {
        setPlacementTool (tool.get());
        addTool (tool.release(), true);
    }
    settings.edgePlacement.isSelected = true;
    updateControls();
    return getPanel();
}

void CanvasEffectV2::showPlacementToolButton()
{
    if (placementTool == nullptr)
        return;
    if (auto* button = placementTool->getToolButton())
    {
        button->setVisible (settings.edgeStyle != 0);
        button->setEnabled (settings.edgeStyle != 0);
    }
}
