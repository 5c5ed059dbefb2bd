/*
 * Switches the owner to a pan tool while the space bar is held and back to the earlier tool
 * afterwards. The earlier tool is kept as a bare pointer, so it must outlive the hold.
 */
#include "app/shell/CanvasPanning.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"
#include "layers/LayerToolFactory.h"

CanvasPanning::CanvasPanning (LayerCallback& owner) : toolOwner (owner)
{
}

CanvasPanning::~CanvasPanning() = default;

void CanvasPanning::makePanTool()
{
    if (panTool != nullptr)
        return;
    LayerToolSpec spec;
    spec.kind = LayerToolKind::pan;
    spec.name = "panTool";
    panTool = createLayerTool (spec);
}

bool CanvasPanning::spaceStateChanged (bool spaceDown, bool inTextField)
{
    if (spaceDown && ! inTextField)
    {
        LayerTool* current = toolOwner.getCurrentTool();
        // A repeated key-down ends here; otherwise the pan tool would be noted as the tool to
        // return to.
        if (panTool == nullptr || current == panTool.get())
            return true;
        toolBeforeSpacePan = current;
        toolOwner.selectTool (panTool.get());
        spacePanning = true;
        return true;
    }
    if (spacePanning && toolBeforeSpacePan != nullptr)
    {
        toolOwner.selectTool (toolBeforeSpacePan);
        spacePanning = false;
        toolBeforeSpacePan = nullptr;
        return true;
    }
    return false;
}
