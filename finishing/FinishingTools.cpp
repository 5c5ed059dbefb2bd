#include "finishing/FinishingTools.h"

#include "layers/Layer.h"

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
    auto* made = tool.get();
    layer.addTool (tool.release(), true);
    return made;
}
}
