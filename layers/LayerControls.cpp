#include "layers/LayerControls.h"

#include <atomic>

namespace
{
    std::atomic<LayerControlFactory*> installedFactory { nullptr };
}

void setLayerControlFactory (LayerControlFactory* factory) { installedFactory.store (factory); }
LayerControlFactory* getLayerControlFactory()              { return installedFactory.load(); }
