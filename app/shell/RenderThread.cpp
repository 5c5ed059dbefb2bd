/*
 * Composites one region of the layer stack on a worker thread and reports back by message. run()
 * stores the composite before it posts, so the value is set when backgroundRenderFinished receives
 * the thread on the message thread.
 */
#include "app/shell/RenderThread.h"

#include "app/shell/RenderCycle.h"
#include "app/shell/LatencyTrace.h"
#include "layers/LayerManager.h"
#include "core/system/PhaseTimes.h"

#include <string>

RenderThread::RenderThread (LayerManager& stackToRender, RenderCycle& cycleToUse, const PixelRect& regionToRender)
    : juce::Thread ("Rendering..."), region (regionToRender), stack (stackToRender), cycle (cycleToUse)
{
}

RenderThread::~RenderThread()
{
    // -1 waits without a timeout, so run() has returned before the members it uses are destroyed.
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
    composite = stack.renderComposite (&region, false, false);
    LatencyTrace::mark ("render end (worker)");
    if (traced)
    {
        std::string positions = "  layers rendered:";
        for (const int position : cycle.getCompositeGate().getRenderedPositions())
            positions += " " + std::to_string (position);
        LatencyTrace::mark (positions.c_str());
    }
    // Each nesting level indents by two spaces, so a phase at depth 2 gets four before its name.
    if (traced)
        for (const auto& phase : PhaseTimes::snapshot())
            LatencyTrace::mark (("  phase " + std::string ((size_t) phase.depth * 2, ' ') + phase.name + " "
                                 + std::to_string (phase.wallSeconds)).c_str());
    (new RenderPreviewCompleteMessage (cycle, *this))->post();
}

RenderPreviewCompleteMessage::RenderPreviewCompleteMessage (RenderCycle& c, RenderThread& t)
    : cycle (&c), thread (t)
{
}

void RenderPreviewCompleteMessage::messageCallback()
{
    // The weak reference gives null once the cycle is gone; the thread is passed on by address
    // without being read here.
    if (auto* target = cycle.get())
        target->backgroundRenderFinished (&thread);
}
