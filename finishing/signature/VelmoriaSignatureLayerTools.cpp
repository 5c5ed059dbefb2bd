// The signature layer's placement tool: made through the installed tool factory
// when the layer's tool strip is built; the layer owns it and forgets it in
// destroyControls.

#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "finishing/FinishingTools.h"

juce::Component* VelmoriaSignatureLayer::createToolStrip()
{
    return FinishingTools::buildPlacementStrip (*this, LayerToolKind::centreResizePlacement, *this, true, placementTool,
                                                settings.edgePlacement);
}
