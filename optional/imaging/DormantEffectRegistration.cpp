#include "optional/imaging/DormantEffectRegistration.h"

#include "layers/LayerPrototypeOrder.h"
#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"
#include "optional/imaging/brushpreview/InternalBrushImageSaveEffect.h"

void registerDormantEffects()
{
    // One line per effect, by its stored class name.
    std::vector<LayerPrototypeMaker> effects {
        prototypeMaker<AdaptiveOilEffect> ("AdaptiveOilEffect"),
        prototypeMaker<InternalBrushImageSaveEffect> ("InternalBrushImageSaveEffect"),
    };
    registerLayerPrototypesInOrder (effects);
}
