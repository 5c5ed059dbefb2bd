#include "effects/BrushEffectRegistration.h"

#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"

std::vector<LayerPrototypeMaker> brushEffectPrototypeMakers()
{
    return {
        prototypeMaker<Impressionism> ("Impressionism"),
        prototypeMaker<PointillismD> ("PointillismD"),
        prototypeMaker<Macchia> ("Macchia"),
        prototypeMaker<PetalStrokeEffect> ("PetalStrokeEffect"),
        prototypeMaker<BokehImpastoEffect> ("BokehImpastoEffect"),
    };
}

void registerBrushEffectPrototypes()
{
    registerLayerPrototypesInOrder (brushEffectPrototypeMakers());
}
