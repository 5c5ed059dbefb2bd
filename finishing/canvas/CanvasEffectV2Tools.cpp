// The canvas layer's placement tool: made through the installed tool factory when
// the layer's tool strip is built; the layer owns it and forgets it in destroyControls.

#include "finishing/canvas/CanvasEffectV2.h"

#include "finishing/FinishingTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::Component* CanvasEffectV2::createToolStrip()
{
    return FinishingTools::buildPlacementStrip (*this, LayerToolKind::placement, *this, false, placementTool,
                                                settings.edgePlacement);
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
