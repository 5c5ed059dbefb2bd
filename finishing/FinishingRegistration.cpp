#include "finishing/FinishingRegistration.h"

#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/contours/Tratto.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"
#include "finishing/stylize/StylizedColorEffect.h"

#include "layers/LayerRegistry.h"

namespace
{
    template <typename LayerClass>
    void registerOnce (const char* className)
    {
        if (! isRegisteredLayerClassName (className))
            registerLayerPrototype (std::make_unique<LayerClass>());
    }
}

void registerFinishingLayerPrototypes()
{
    registerOnce<CanvasEffectV2> ("CanvasEffectV2");
    registerOnce<StylizedColorEffect> ("StylizedColorEffect");
    registerOnce<VelmoriaSignatureLayer> ("VelmoriaSignatureLayer");
    registerOnce<OriginalLayer> ("OriginalLayer");
    registerOnce<Tratto> ("Tratto");

    if (createSubLayerByClassName ("StylizedColorSubLayer") == nullptr)
        registerSubLayerPrototype (std::make_unique<StylizedColorSubLayer>());
}

void shutdownFinishingLayers()
{
    shutdownSoftPaintWorker();
}
