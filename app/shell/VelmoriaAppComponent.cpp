#include "app/shell/VelmoriaAppComponent.h"
#include "app/shell/ApplicationPrototypes.h"
#include "core/system/PhaseTimes.h"

#include "effects/BrushEffectRegistration.h"
#include "finishing/FinishingRegistration.h"
#include "imaging/fields/StrokeFields.h"
#include "layers/GlobalRenderLock.h"
#include "layers/Layer.h"
#include "layers/LayerRegistry.h"
#include "effects/PaintingEffectRegistration.h"

VelmoriaAppComponent::VelmoriaAppComponent() = default;
VelmoriaAppComponent::~VelmoriaAppComponent()
{
    shutdownFinishingLayers();
}

void VelmoriaAppComponent::buildLayerPrototypes()
{
    registerApplicationPrototypes();
}

void VelmoriaAppComponent::createDefaultLayers()
{
    std::unique_ptr<Layer> canvas = createLayerByClassName ("CanvasEffectV2");
    if (canvas == nullptr || layerManager == nullptr)
        return;
    canvas->visitOwner (this);
    layerManager->addLayer (canvas.release());
    layerManager->invalidateAll();
    startBackgroundRender();
}

void VelmoriaAppComponent::setUpLayersAfterLoad (bool keepLayers)
{
    if (originalImage != nullptr)
    {
        const ScopedPhase phase ("stroke fields");
        // Renders and the manual brush read the fields under the render lock.
        const juce::ScopedLock lock (getGlobalRenderLock());
        rebuildStrokeFields (*originalImage);
    }
    GenericAppComponent::setUpLayersAfterLoad (keepLayers);
}
