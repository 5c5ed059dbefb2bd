#pragma once

#include <juce_core/juce_core.h>

/** The one process-wide render lock, a re-entrant critical section. Every layer
    render that draws, and every final pass, holds it for its whole duration; the
    shared random generator and the shared GL context rely on it. */
juce::CriticalSection& getGlobalRenderLock();

/** Brackets a drawing layer render: enters the global render lock on construction;
    on destruction force-releases the shared GL context (closing every acquisition
    the render left open) and then leaves the lock. */
class ScopedLayerRender
{
public:
    /** Enters the global render lock. */
    ScopedLayerRender();

    /** Force-releases the shared GL context, then leaves the lock. */
    ~ScopedLayerRender();

    ScopedLayerRender (const ScopedLayerRender&) = delete;
    ScopedLayerRender& operator= (const ScopedLayerRender&) = delete;
};
