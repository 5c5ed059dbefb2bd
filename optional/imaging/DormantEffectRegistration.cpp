#include "optional/imaging/DormantEffectRegistration.h"

#include "optional/imaging/formflow/FormFlowEffect.h"

#include "layers/LayerPrototypeOrder.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<FormFlowEffect> ("FormFlowEffect"),
    };
    registerLayerPrototypesInOrder (effects);
}
