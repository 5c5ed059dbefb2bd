/*
 * Builds a list of prototype makers, each pairing an effect type with the name it is stored under,
 * and hands the whole list to the shared layer registration in one call.
 */
#include "optional/imaging/DormantEffectRegistration.h"

#include "layers/LayerPrototypeOrder.h"
#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"
#include "optional/imaging/brushpreview/InternalBrushImageSaveEffect.h"
#include "optional/imaging/formflow/FormFlowEffect.h"
#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"
#include "optional/imaging/brushvariants/ImpressionismWithDepth.h"
#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"

// The names are string literals independent of the C++ types: renaming a class leaves saved stacks
// readable as long as its string stays, while changing a string cuts off the stacks that name it.
void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<AdaptiveOilEffect> ("AdaptiveOilEffect"),
        prototypeMaker<InternalBrushImageSaveEffect> ("InternalBrushImageSaveEffect"),
        prototypeMaker<ImpressionismWithDepth> ("ImpressionismWithDepth"),
        prototypeMaker<PaletteKnife2Effect> ("PaletteKnife2Effect"),
        prototypeMaker<FormFlowEffect> ("FormFlowEffect"),
        prototypeMaker<GlazeDEffect> ("GlazeDEffect"),
        prototypeMaker<SmudgeEffect> ("SmudgeEffect"),
    };
    registerLayerPrototypesInOrder (effects);
}
