/*
 * Registers the painting effects and the glaze sub-layer as prototypes, skipping those whose class
 * name is already known, so that a repeated call adds no duplicates.
 */
#include "layers/effect/PaintingEffectRegistration.h"

#include "layers/effect/GardenVelmoriaEffect.h"
#include "layers/effect/GlazeEffect.h"
#include "layers/effect/GlazeSubLayer.h"
#include "layers/effect/ImpressionEffect.h"
#include "layers/LayerRegistry.h"

namespace
{
    template <typename Effect>
    void registerOnce (const char* className)
    {
        // The name must match the one Effect registers under, or this check cannot recognise it.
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

    // Sub-layers are probed by creating one: null means no prototype is registered.
    if (createSubLayerByClassName ("GlazeSubLayer") == nullptr)
        registerSubLayerPrototype (std::make_unique<GlazeSubLayer>());
}
