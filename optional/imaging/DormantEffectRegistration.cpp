#include "optional/imaging/DormantEffectRegistration.h"

#include "layers/LayerPrototypeOrder.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
    };
    registerLayerPrototypesInOrder (effects);
}
