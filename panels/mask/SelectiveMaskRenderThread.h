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
    /** The panel for the wizard (not owned; it must outlive this object); the
        canvas view (may be null) is repainted after the rebuild. */
    SelectiveMaskRenderThread (SelectiveMaskWizard& wizard, juce::Component* canvasView);

    /** Rebuilds the wizard's mask, then posts a repaint of the canvas view. */
    void run() override;

private:
    SelectiveMaskWizard& wizard;
    /** The canvas view the repaint goes to, taken on the message thread. */
    juce::Component::SafePointer<juce::Component> view;
};

//==============================================================================
/** A posted repaint of the canvas view (nothing once the view is gone). */
class RepaintMaskCallback : public juce::CallbackMessage
{
public:
    explicit RepaintMaskCallback (juce::Component::SafePointer<juce::Component> viewToRepaint) : view (viewToRepaint) {}
    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> view;
};
