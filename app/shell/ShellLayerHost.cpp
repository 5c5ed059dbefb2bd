#include "app/shell/ShellLayerHost.h"

#include "app/shell/GenericAppComponent.h"

ShellLayerHost::ShellLayerHost (GenericAppComponent& ownerToUse) : owner (ownerToUse)
{
}

ShellLayerHost::~ShellLayerHost() = default;

void ShellLayerHost::renderRegion (const PixelRect& rect, bool interactive)
{
    owner.renderRegion (rect, interactive);
}

int ShellLayerHost::getMaxLayerCount()
{
    return owner.getMaxLayerCount();
}

float ShellLayerHost::getCanvasZoom() const
{
    const GenericAppDocument* document = owner.getDocument();
    return document != nullptr ? document->getScale() : 1.0f;
}

PixelRect ShellLayerHost::getBrushReferenceBounds() const
{
    return owner.getBrushReferenceBounds();
}

LayerTool* ShellLayerHost::getPanTool()
{
    return owner.getPanTool();
}
