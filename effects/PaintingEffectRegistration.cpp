#include "effects/PaintingEffectRegistration.h"

#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/glaze/GlazeSubLayer.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "layers/LayerRegistry.h"

namespace
{
    template <typename Effect>
    void registerOnce (const char* className)
    {
        if (! isRegisteredLayerClassName (className))
            registerLayerPrototype (std::make_unique<Effect>());
    }
}

void registerPaintingEffectPrototypes()
{
    registerOnce<VelmoriaEffect> ("VelmoriaEffect");
    registerOnce<GardenVelmoriaEffect> ("GardenVelmoriaEffect");
    registerOnce<ImpressionEffect> ("ImpressionEffect");
    registerOnce<GlazeEffect> ("GlazeEffect");

    if (createSubLayerByClassName ("GlazeSubLayer") == nullptr)
        registerSubLayerPrototype (std::make_unique<GlazeSubLayer>());
}
