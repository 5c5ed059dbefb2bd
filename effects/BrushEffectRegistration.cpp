/*
 * Lists the brush effects as prototype makers, each tying an effect type to its name, and passes
 * that list to the layer registration in one call.
 */
#include "effects/BrushEffectRegistration.h"

#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/finedetail/OilDetailEffect.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

std::vector<LayerPrototypeMaker> brushEffectPrototypeMakers()
{
    // The list's order is the order handed to the registration, so moving an entry changes it.
    // Each name is text written beside its type, and the compiler doesn't check that the two
    // match. A new effect needs its header above and an entry here.
    return {
        prototypeMaker<Impressionism> ("Impressionism"),
        prototypeMaker<PointillismD> ("PointillismD"),
        prototypeMaker<Macchia> ("Macchia"),
        prototypeMaker<PetalStrokeEffect> ("PetalStrokeEffect"),
        prototypeMaker<BokehImpastoEffect> ("BokehImpastoEffect"),
        prototypeMaker<PaletteKnifeEffect> ("PaletteKnifeEffect"),
        prototypeMaker<FlatImpastoEffect> ("FlatImpastoEffect"),
        prototypeMaker<OilFusionEffect> ("OilFusionEffect"),
        prototypeMaker<MacchiaFusionEffect> ("MacchiaFusionEffect"),
        prototypeMaker<MacchiaDetailEffect> ("MacchiaDetailEffect"),
        prototypeMaker<OilDetailEffect> ("OilDetailEffect"),
    };
}

void registerBrushEffectPrototypes()
{
    registerLayerPrototypesInOrder (brushEffectPrototypeMakers());
}
