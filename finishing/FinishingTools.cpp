/*
 * Builds the placement tool of a finishing layer and the strip around it. The strip selects the
 * item before it refreshes the controls, so that the refresh already sees the selection.
 */
#include "finishing/FinishingTools.h"

#include "layers/Layer.h"

#include "core/geometry/SxPlacement.h"

namespace FinishingTools
{
LayerTool* addPlacementTool (Layer& layer, LayerToolKind kind, SxPlacementToolCallback& callback,
                             bool reportsEveryStep)
{
    LayerToolSpec spec;
    spec.kind = kind;
    spec.name = "placementTool";
    spec.tooltip = "Use this to move around your painted edge.";
    spec.placementCallback = &callback;
    spec.emptyClickClearsSelection = true;
    spec.liveReports = reportsEveryStep;
    spec.resetButtonListener = &layer;
    auto tool = createLayerTool (spec);
    if (tool == nullptr)
        return nullptr;
    // Read before release hands the tool to the layer; the returned pointer does not own it.
    auto* made = tool.get();
    layer.addTool (tool.release(), true);
    return made;
}

juce::Component* buildPlacementStrip (Layer& layer, LayerToolKind kind, SxPlacementToolCallback& callback,
                                      bool reportsEveryStep, LayerTool*& placementTool, SxPlacement& item)
{
    layer.Layer::createToolStrip();
    // When no tool is made, placementTool keeps the value the caller gave it.
    if (auto* tool = addPlacementTool (layer, kind, callback, reportsEveryStep))
        placementTool = tool;
    item.isSelected = true;
    layer.updateControls();
    return layer.getPanel();
}
}
