#pragma once

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

/** A background render of the layer stack: composites the region on its own
    thread, then posts its completion to the message thread. At most one exists. */
class RenderThread : public juce::Thread
{
public:
    RenderThread (GenericAppComponent& owner, const PixelRect& region);
    ~RenderThread() override;

    void run() override;

    /** The region to render (unset until its creator sets it). */
    PixelRect region;

    /** The composite the render left (owned by the stack's layers; null before the
        render ends or when it gave nothing). Read on the message thread after the
        completion message. */
    SxImageRgbaBytes* getComposite() const noexcept           { return composite; }

private:
    GenericAppComponent& owner;
    SxImageRgbaBytes* composite = nullptr;

    JUCE_DECLARE_NON_COPYABLE (RenderThread)
};

/** Posted by a RenderThread when its work is done; delivered on the message thread. */
class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    RenderPreviewCompleteMessage (GenericAppComponent& owner, RenderThread& thread);
    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> ownerComponent;
    GenericAppComponent& owner;
    RenderThread& thread;
};
