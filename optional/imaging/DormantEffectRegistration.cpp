#include "optional/imaging/DormantEffectRegistration.h"

#include "optional/imaging/brushpreview/InternalBrushImageSaveEffect.h"

#include "layers/LayerPrototypeOrder.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<InternalBrushImageSaveEffect> ("InternalBrushImageSaveEffect"),
    };
    registerLayerPrototypesInOrder (effects);
}
