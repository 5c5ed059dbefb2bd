#include "app/shell/VelmoriaAppComponent.h"

#include "layers/LayerRegistry.h"
#include "layers/effect/PaintingEffectRegistration.h"

VelmoriaAppComponent::VelmoriaAppComponent() = default;
VelmoriaAppComponent::~VelmoriaAppComponent() = default;

void VelmoriaAppComponent::buildLayerPrototypes()
{
    registerPaintingEffectPrototypes();
}

void VelmoriaAppComponent::createDefaultLayers()
{
}
