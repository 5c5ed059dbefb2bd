#include "app/shell/VelmoriaAppComponent.h"

#include "layers/LayerRegistry.h"

VelmoriaAppComponent::VelmoriaAppComponent() = default;
VelmoriaAppComponent::~VelmoriaAppComponent() = default;

void VelmoriaAppComponent::buildLayerPrototypes()
{
}

void VelmoriaAppComponent::createDefaultLayers()
{
}
