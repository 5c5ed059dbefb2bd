#pragma once

#include "widgets/panels/ThreadedActivityWindow.h"

class SelectiveMaskWizard;

/** One rebuild of the selective-mask wizard's mask on a worker while the window
    waits behind the "Rendering..." panel. Made as a local object where a rebuild is
    needed; runThread returns when the rebuild has ended, so the rebuild is whole
    before the caller goes on. */
class SelectiveMaskRenderThread : public ThreadedActivityWindow
{
public:
    /** The panel for the wizard (not owned; it must outlive this object). */
    explicit SelectiveMaskRenderThread (SelectiveMaskWizard& wizard);

    /** Rebuilds the wizard's mask, then posts a repaint of the canvas view. */
    void run() override;

private:
    SelectiveMaskWizard& wizard;
};

//==============================================================================
/** A posted repaint of the main component's canvas view. */
class RepaintMaskCallback : public juce::CallbackMessage
{
public:
    void messageCallback() override;
};
