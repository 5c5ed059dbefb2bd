#include "app/shell/RenderThread.h"

#include "app/shell/GenericAppComponent.h"
#include "app/shell/RenderCycle.h"
#include "app/shell/LatencyTrace.h"
#include "core/system/PhaseTimes.h"

#include <string>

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
    const bool traced = LatencyTrace::isEnabled();
    if (traced)
    {
        PhaseTimes::setEnabled (true);
        PhaseTimes::reset();
    }
    LatencyTrace::mark ("render begin (worker)");
    if (LayerManager* layers = owner.getLayerManager())
        composite = layers->renderComposite (&region, false, false);
    LatencyTrace::mark ("render end (worker)");
    if (traced)
    {
        std::string positions = "  layers rendered:";
        for (const int position : owner.getRenderCycle().getCompositeGate().getRenderedPositions())
            positions += " " + std::to_string (position);
        LatencyTrace::mark (positions.c_str());
    }
    if (traced)
        for (const auto& phase : PhaseTimes::snapshot())
            LatencyTrace::mark (("  phase " + std::string ((size_t) phase.depth * 2, ' ') + phase.name + " "
                                 + std::to_string (phase.wallSeconds)).c_str());
    (new RenderPreviewCompleteMessage (owner, *this))->post();
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (GenericAppComponent& o, RenderThread& t)
    : ownerComponent (&o), owner (o), thread (t)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    if (ownerComponent != nullptr)
        owner.getRenderCycle().backgroundRenderFinished (&thread);
}
