#pragma once

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LayerManager;
class RenderCycle;

/** A background render of the layer stack: composites the region on its own
    thread, then posts its completion to the render cycle on the message thread
    (none once the cycle is gone). At most one exists. */
class RenderThread : public juce::Thread
{
public:
    RenderThread (LayerManager& stack, RenderCycle& cycle, const PixelRect& region);
    ~RenderThread() override;

    void run() override;

    /** The region to render (unset until its creator sets it). */
    PixelRect region;

    /** The composite the render left (owned by the stack's layers; null before the
        render ends or when it gave nothing). Read on the message thread after the
        completion message. */
    SxImageRgbaBytes* getComposite() const noexcept           { return composite; }

private:
    LayerManager& stack;
    RenderCycle& cycle;
    SxImageRgbaBytes* composite = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RenderThread)
};

/** Posted by a RenderThread when its work is done; delivered on the message thread. */
class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    RenderPreviewCompleteMessage (RenderCycle& cycle, RenderThread& thread);
    void messageCallback() override;

private:
    juce::WeakReference<RenderCycle> cycle;
    RenderThread& thread;
};
