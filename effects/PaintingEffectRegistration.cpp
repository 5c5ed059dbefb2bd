#include "effects/PaintingEffectRegistration.h"

#include "effects/allaprima/AllaPrimaEffect.h"
#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/glaze/GlazeSubLayer.h"

std::vector<LayerPrototypeMaker> paintingEffectPrototypeMakers()
{
    return {
        prototypeMaker<AllaPrimaEffect> ("VelmoriaEffect"),
        prototypeMaker<GardenVelmoriaEffect> ("GardenVelmoriaEffect"),
        prototypeMaker<ImpressionEffect> ("ImpressionEffect"),
        prototypeMaker<GlazeEffect> ("GlazeEffect"),
    };
}

std::vector<SubLayerPrototypeMaker> paintingEffectSubLayerMakers()
{
    return { subLayerPrototypeMaker<GlazeSubLayer> ("GlazeSubLayer") };
}

void registerPaintingEffectPrototypes()
{
    registerLayerPrototypesInOrder (paintingEffectPrototypeMakers());
    registerSubLayerPrototypesInOrder (paintingEffectSubLayerMakers());
}
