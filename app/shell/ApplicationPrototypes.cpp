/*
 * Joins the prototype makers of the painting effects, brush effects and finishing layers into one
 * list and registers it, then does the same for the sub-layers. The order of the joined lists is
 * the order handed to the registries.
 */
#include "app/shell/ApplicationPrototypes.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "finishing/FinishingRegistration.h"

void registerApplicationPrototypes()
{
    std::vector<LayerPrototypeMaker> layers;
    for (auto list : { paintingEffectPrototypeMakers(), brushEffectPrototypeMakers(), finishingLayerPrototypeMakers() })
        layers.insert (layers.end(), list.begin(), list.end());
    registerLayerPrototypesInOrder (layers);

    std::vector<SubLayerPrototypeMaker> subLayers;
    for (auto list : { paintingEffectSubLayerMakers(), finishingSubLayerPrototypeMakers() })
        subLayers.insert (subLayers.end(), list.begin(), list.end());
    registerSubLayerPrototypesInOrder (subLayers);
}
