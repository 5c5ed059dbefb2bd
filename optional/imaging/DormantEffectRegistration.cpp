#include "optional/imaging/DormantEffectRegistration.h"

#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"

#include "layers/LayerPrototypeOrder.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<GlazeDEffect> ("GlazeDEffect"),
        prototypeMaker<SmudgeEffect> ("SmudgeEffect"),
    };
    registerLayerPrototypesInOrder (effects);
}
