#include "layers/effect/PaintingEffectRegistration.h"

#include "layers/effect/GardenVelmoriaEffect.h"
#include "layers/effect/ImpressionEffect.h"
#include "layers/LayerRegistry.h"

void registerPaintingEffectPrototypes()
{
    registerLayerPrototype (std::make_unique<VelmoriaEffect>());
    registerLayerPrototype (std::make_unique<GardenVelmoriaEffect>());
    registerLayerPrototype (std::make_unique<ImpressionEffect>());
}
