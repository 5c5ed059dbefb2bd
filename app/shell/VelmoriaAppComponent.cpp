#include "app/shell/VelmoriaAppComponent.h"

#include "finishing/FinishingRegistration.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/PaintingEffectRegistration.h"

VelmoriaAppComponent::VelmoriaAppComponent() = default;
VelmoriaAppComponent::~VelmoriaAppComponent()
{
    shutdownFinishingLayers();
}

void VelmoriaAppComponent::buildLayerPrototypes()
{
    registerPaintingEffectPrototypes();
    registerFinishingLayerPrototypes();
}

void VelmoriaAppComponent::createDefaultLayers()
{
}
