// The signature layer's placement tool: made through the installed tool factory
// when the layer's tool strip is built; the layer owns it and forgets it in
// destroyControls.

#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "finishing/FinishingTools.h"

juce::Component* VelmoriaSignatureLayer::createToolStrip()
{
    Layer::createToolStrip();
    if (auto* tool = FinishingTools::addPlacementTool (*this, LayerToolKind::centreResizePlacement, *this, true))
        setPlacementTool (tool);
    settings.edgePlacement.isSelected = true;
    updateControls();
    return getPanel();
}
