/*
 * Composites the layer stack at full size behind a progress window, then scales the layers to the
 * working image.
 */
#include "app/shell/RenderHiResActivityThread.h"

#include "app/shell/LatencyTrace.h"
#include "app/shell/document/StaticImageLayer.h"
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
    LatencyTrace::mark ("full-size stack render begin");
    result = sxAdopt (layerManager->renderComposite (nullptr, false, true));
    LatencyTrace::mark ("full-size stack render end");
    // Runs even when the composite is null, and only after it, since the composite needs the
    // full-size layers.
    layerManager->rescaleAllTo (workingImage, baseLayer->image);
}
