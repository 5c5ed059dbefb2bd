#include "effects/BrushEffectRegistration.h"

#include "effects/impressionism/Impressionism.h"

#include "layers/LayerRegistry.h"

void registerBrushEffectPrototypes()
{
    registerLayerPrototype (std::make_unique<Impressionism>());
}
