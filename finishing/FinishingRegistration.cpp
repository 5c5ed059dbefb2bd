/*
 * Pairs finishing layers and sub-layers with the class names they are registered under, hands both
 * lists to the registries, layers first, and stops the background workers at shutdown.
 */
#include "finishing/FinishingRegistration.h"

#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedGenerateThread.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/contours/Tratto.h"
#include "finishing/contours/TrattoMask.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"
#include "finishing/stylize/StylizedColorEffect.h"

std::vector<LayerPrototypeMaker> finishingLayerPrototypeMakers()
{
    // Saved stacks find their layers by these strings, so changing one would stop existing stacks
    // from re-creating that layer.
    return {
        prototypeMaker<CanvasEffectV2> ("CanvasEffectV2"),
        prototypeMaker<StylizedColorEffect> ("StylizedColorEffect"),
        prototypeMaker<VelmoriaSignatureLayer> ("VelmoriaSignatureLayer"),
        prototypeMaker<OriginalLayer> ("OriginalLayer"),
        prototypeMaker<AgedPaint> ("AgedPaint"),
        prototypeMaker<AbrasionEffect> ("AbrasionEffect"),
        prototypeMaker<Tratto> ("Tratto"),
        // The oil-contour brush effect traces its outline with the pen-contour engine:
        // offered here, where that engine is, with its guide installed first.
        { "OilContoursEffect", []
          {
              // This happens when the maker runs, not when the list is built, so asking for the
              // list alone does not install the guide.
              installOilContourGuide();
              return std::unique_ptr<Layer> (std::make_unique<OilContoursEffect>());
          } },
    };
}

std::vector<SubLayerPrototypeMaker> finishingSubLayerPrototypeMakers()
{
    return { subLayerPrototypeMaker<StylizedColorSubLayer> ("StylizedColorSubLayer"),
             subLayerPrototypeMaker<TextureReliefSubLayer> ("TextureReliefSubLayer"),
             subLayerPrototypeMaker<AgedPaintSubLayer> ("AgedPaintSubLayer") };
}

void registerFinishingLayerPrototypes()
{
    registerLayerPrototypesInOrder (finishingLayerPrototypeMakers());
    registerSubLayerPrototypesInOrder (finishingSubLayerPrototypeMakers());
}

void shutdownFinishingLayers()
{
    // Only these two workers are stopped here; a new finishing layer with a thread of its own
    // needs its shutdown call added.
    shutdownSoftPaintWorker();
    shutdownAgedWorker();
}
