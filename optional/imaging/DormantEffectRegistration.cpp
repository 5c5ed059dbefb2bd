#include "optional/imaging/DormantEffectRegistration.h"

#include "optional/imaging/variants/ImpressionismWithDepth.h"
#include "optional/imaging/variants/PaletteKnife2Effect.h"

#include "layers/LayerPrototypeOrder.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<ImpressionismWithDepth> ("ImpressionismWithDepth"),
        prototypeMaker<PaletteKnife2Effect> ("PaletteKnife2Effect"),
    };
    registerLayerPrototypesInOrder (effects);
}
