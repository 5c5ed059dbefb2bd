#include "app/shell/RenderHiResActivityThread.h"

#include "app/shell/StaticImageLayer.h"
#include "layers/LayerManager.h"

RenderHiResActivityThread::RenderHiResActivityThread()
    : ThreadedActivityWindow ("Rendering...", 10000)
{
}

RenderHiResActivityThread::~RenderHiResActivityThread() = default;

void RenderHiResActivityThread::run()
{
    if (layerManager == nullptr || baseLayer == nullptr)
        return;
    result = sxAdopt (layerManager->renderComposite (nullptr, false, true));
    layerManager->rescaleAllTo (workingImage, baseLayer->image);
    if (rendersPreviewAfterwards)
    {
        layerManager->highResolution = 0;
        baseLayer->image = workingImage;
        layerManager->invalidateAll();
        preview = layerManager->renderComposite (nullptr, false, false);
    }
}
