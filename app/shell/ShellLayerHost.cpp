/*
 * Forwards what layers ask of their host to the functions in services. Where one is empty, the
 * value getters fall back to LayerHost, renderRegion and selectTool do nothing, and isInTouchMode
 * answers false.
 */
#include "app/shell/ShellLayerHost.h"

ShellLayerHost::ShellLayerHost (ShellLayerServices servicesToUse) : services (std::move (servicesToUse))
{
}

ShellLayerHost::~ShellLayerHost() = default;

void ShellLayerHost::renderRegion (const PixelRect& rect, bool interactive)
{
    if (services.renderRegion != nullptr)
        services.renderRegion (rect, interactive);
}

int ShellLayerHost::getMaxLayerCount()
{
    // The qualified call reaches the base version; an unqualified one would dispatch back here and
    // recurse for as long as the service is empty.
    return services.maxLayerCount != nullptr ? services.maxLayerCount() : LayerHost::getMaxLayerCount();
}

float ShellLayerHost::getCanvasZoom() const
{
    return services.canvasZoom != nullptr ? services.canvasZoom() : LayerHost::getCanvasZoom();
}

PixelRect ShellLayerHost::getBrushReferenceBounds() const
{
    return services.brushReferenceBounds != nullptr ? services.brushReferenceBounds() : LayerHost::getBrushReferenceBounds();
}

LayerTool* ShellLayerHost::getPanTool()
{
    return services.panTool != nullptr ? services.panTool() : LayerHost::getPanTool();
}

void ShellLayerHost::selectTool (LayerTool* tool)
{
    if (services.selectTool != nullptr)
        services.selectTool (tool);
}

bool ShellLayerHost::isInTouchMode() const
{
    return services.touchMode != nullptr && services.touchMode();
}
