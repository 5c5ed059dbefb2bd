#include "app/shell/RenderThread.h"

#include "app/shell/GenericAppComponent.h"

RenderThread::RenderThread (GenericAppComponent& ownerToUse, const PixelRect& regionToRender)
    : juce::Thread ("Rendering..."), region (regionToRender), owner (ownerToUse)
{
}

RenderThread::~RenderThread()
{
    stopThread (-1);
}

void RenderThread::run()
{
    if (LayerManager* layers = owner.getLayerManager())
        composite = layers->renderComposite (&region, false, false);
    (new RenderPreviewCompleteMessage (owner, *this))->post();
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (GenericAppComponent& o, RenderThread& t)
    : ownerComponent (&o), owner (o), thread (t)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (ownerComponent != nullptr)
        owner.backgroundRenderFinished (&thread);
}
