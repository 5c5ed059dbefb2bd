// The signature layer's placement tool: made through the installed tool factory
// when the layer's tool strip is built; the layer owns it and forgets it in
// destroyControls.

#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "layers/LayerToolFactory.h"

juce::Component* VelmoriaSignatureLayer::createToolStrip()
{
    Layer::createToolStrip();
    LayerToolSpec spec;
    spec.kind = LayerToolKind::centreResizePlacement;
    spec.name = "placementTool";
    spec.tooltip = "Use this to move around your painted edge.";
    spec.placementCallback = this;
    spec.emptyClickClearsSelection = true;
    spec.liveReports = true;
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
