#include "effects/BrushEffectRegistration.h"

#include "effects/Impressionism.h"

#include "layers/LayerRegistry.h"

void registerBrushEffectPrototypes()
{
    registerLayerPrototype (std::make_unique<Impressionism>());
}
