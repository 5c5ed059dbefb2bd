#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"

#include "layers/LayerPrototypeOrder.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<AdaptiveOilEffect> ("AdaptiveOilEffect"),
    };
    registerLayerPrototypesInOrder (effects);
}
