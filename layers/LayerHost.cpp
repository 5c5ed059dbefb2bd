/*
 * Holds the application's host in one process-wide atomic pointer and answers the layer limit and
 * brush bounds from it, or from the built-in defaults while no host is installed.
 */
#include "layers/LayerHost.h"

#include <atomic>

namespace
{
    std::atomic<LayerHost*> installedHost { nullptr };
}

void setLayerHost (LayerHost* host)    { installedHost.store (host); }
LayerHost* getLayerHost()              { return installedHost.load(); }

int getMaxLayerCount()
{
    auto* host = getLayerHost();
    return host != nullptr ? host->getMaxLayerCount() : LayerHost::kDefaultMaxLayerCount;
}

PixelRect getBrushReferenceBounds()
{
    auto* host = getLayerHost();
    return host != nullptr ? host->getBrushReferenceBounds() : LayerHost::kDefaultBrushReferenceBounds;
}
