#include "app/shell/VelmoriaAppComponent.h"

#include "effects/BrushEffectRegistration.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/PaintingEffectRegistration.h"

VelmoriaAppComponent::VelmoriaAppComponent() = default;
VelmoriaAppComponent::~VelmoriaAppComponent() = default;

void VelmoriaAppComponent::buildLayerPrototypes()
{
    registerPaintingEffectPrototypes();
    registerBrushEffectPrototypes();
}

void VelmoriaAppComponent::createDefaultLayers()
{
}
