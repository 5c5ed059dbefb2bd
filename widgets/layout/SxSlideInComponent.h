#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

class SxPanelComponent;
class SxSlideInComponent;

/** Hears when a slide-in panel has gone. */
class SxSlideInComponentCallback
{
public:
    virtual ~SxSlideInComponentCallback() = default;

    /** The panel closed through its close button or closePanel. */
    virtual void slideInComponentClosed (SxSlideInComponent* panel) = 0;

    /** The panel closed because the user clicked outside it; empty by default. */
    virtual void slideInComponentDismissed (SxSlideInComponent* panel) {}
};

//==============================================================================
/** A full-height side panel that slides in from the right over the control column:
    a framed title, an inside area for the caller's content and a close button.
    While it is up it is the main component's modal overlay. After the callback is
    told, the panel ends the overlay and deletes itself: the owner never deletes it
    and must not use it after the callback. Timers 50 and 51 slide and pin it,
    200 and 201 end it (dismissed, closed). */
class SxSlideInComponent : public SxComponent,
                           public juce::Button::Listener,
                           public juce::MultiTimer
{
public:
    /** callback is required. */
    SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* callback);

    ~SxSlideInComponent() override;

    /** Adds the panel just outside its parent's right edge (the main tab area when
        inTabArea, else the control column), builds the chrome, content and close
        button, becomes modal and slides in after 100 ms. */
    virtual void showPanel (const juce::String& title, juce::Component* content,
                            const juce::String& closeText, bool inTabArea);

    /** Slides out over 500 ms; 550 ms after the request the callback is told (closed). */
    virtual void closePanel();

    /** A click outside while modal: slides out, then tells the callback (dismissed). */
    void modalInputHook() override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerID) override;

    SxSlideInComponentCallback* callback;   ///< not owned; null once whoever it was has gone
    EaseComponentAnimator animator;         ///< slides the panel
    SxPanelComponent* panel = nullptr;      ///< the framed chrome (a child)
    SxComponent* inside = nullptr;          ///< "PanelInsideComponent" (a child)

private:
    void slideOut (int endTimer);
    bool ending = false;
};

//==============================================================================
/** A slide-in panel that lets clicks reach the canvas view while it is up. */
class SxSlideInComponentDocumentActive : public SxSlideInComponent
{
public:
    SxSlideInComponentDocumentActive (const juce::String& name, SxSlideInComponentCallback* callback);

    /** True exactly for the main component's canvas view. */
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
};
