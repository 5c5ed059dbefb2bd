/*
 * Slides a titled panel in from the right edge of its parent, keeps it modal while open, and
 * slides it out again before it deletes itself. showPanel builds the contents and starts a timer
 * chain: slide in, then pin to the right edge. The close button and modalInputHook both lead to
 * slideOut and differ only in the end timer, which selects the callback method. The object must be
 * created with new, since its last step schedules its own deletion.
 */
#include "widgets/layout/SxSlideInComponent.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/panels/SxPanelComponent.h"

namespace
{
    enum Timers { slideInTimer = 50, pinTimer = 51, dismissedTimer = 200, closedTimer = 201 };
}

SxSlideInComponent::SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* cb)
    : SxComponent (name), callback (cb)
{
    // Checked in debug builds only; the end step copes with a null callback by telling no one.
    jassert (callback != nullptr);
}

SxSlideInComponent::~SxSlideInComponent()
{
    for (int id : { slideInTimer, pinTimer, dismissedTimer, closedTimer })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    deleteOwnedChildren (*this);
}

void SxSlideInComponent::showPanel (const juce::String& title, juce::Component* content,
                                    const juce::String& closeText, bool inTabArea)
{
    auto* host = getWidgetHost();
    juce::Component* parent = host == nullptr ? nullptr : (inTabArea ? host->getMainTabArea() : host->getControlColumn());
    if (parent != nullptr)
        parent->addAndMakeVisible (this, -1);
    setRelativeBounds (*this, "parent.width, 0, left + parent.width, top+parent.height");

    panel = new SxPanelComponent (false, true);
    // Later children lie in front, so the panel comes first as the background, then the content
    // holder, then the button.
    sxAddAndMakeVisible (panel);
    setRelativeBounds (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle (title);
    panel->buildChrome();

    inside = new SxComponent ("PanelInsideComponent");
    sxAddAndMakeVisible (inside);
    setRelativeBounds (*inside, "0, 33, parent.width, parent.height - 33");
    if (content != nullptr)
        inside->addAndMakeVisible (content, -1);

    auto* close = new SxThreeImageButton ("closeButton", closeText, false);
    sxAddAndMakeVisible (close);
    // In a panel 300 wide and 500 high the button spans x 100 to 200 and y 470 to 493, just below
    // the content holder, which ends at 467.
    setRelativeBounds (*close, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    close->addListener (this);

    // The slide reads the width when the timer fires, not here.
    startTimer (slideInTimer, 100);
    if (host != nullptr)
        host->beginModalOverlay (*this, false);
}

void SxSlideInComponent::slideOut (int endTimer)
{
    if (ending)
        return;   // already on its way out
    // The first way of closing wins, so the callback is told once even if a dismissal arrives
    // during the slide.
    ending = true;
    stopTimer (slideInTimer);
    // A pin step still waiting would put the panel back in place in the middle of the slide.
    stopTimer (pinTimer);
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 1.0f, 500, false, 0.5, 0.5, 10);
    // Leaves 50 ms after the 500 ms slide before the panel is taken down.
    startTimer (endTimer, 550);
}

void SxSlideInComponent::closePanel()                  { slideOut (closedTimer); }
void SxSlideInComponent::modalInputHook()              { slideOut (dismissedTimer); }

void SxSlideInComponent::buttonClicked (juce::Button* button)
{
    // Matches the component name given in showPanel, not the visible text, so the two strings must
    // change together.
    if (button->getName() == "closeButton")
        closePanel();
}

void SxSlideInComponent::timerCallback (int timerID)
{
    stopTimer (timerID);
    switch (timerID)
    {
        case slideInTimer:
            animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 1.0f, 300, false, 0.5, 0.5, 10);
            startTimer (pinTimer, 350);
            break;

        case pinTimer:
        {
            const int width = getWidgetHost() != nullptr ? getWidgetHost()->getControlColumnWidth() : getWidth();
            // Replaces the fixed bounds of the slide, so the panel follows its parent's size
            // again: a width of 320 in a parent 1000 wide puts it at x 680.
            setRelativeBounds (*this, "parent.width - " + juce::String (width) + ", 0, left + parent.width, top+parent.height");
            break;
        }

        case dismissedTimer:
        case closedTimer:
        {
            // The callback runs first, while the panel still exists, and must not delete it, as
            // the steps below still use it.
            if (callback == nullptr)
                ;   // whoever was to be told has gone
            else if (timerID == dismissedTimer)
                callback->slideInComponentDismissed (this);
            else
                callback->slideInComponentClosed (this);
            if (auto* host = getWidgetHost())
                host->endModalOverlay (this);
            else
                exitModalState (0);
            // The timer callback is still on the stack: leave now, delete on the next turn.
            SxComponent::deleteWhenIdle (this);
            break;
        }

        default:
            break;
    }
}

//==============================================================================
SxSlideInComponentDocumentActive::SxSlideInComponentDocumentActive (const juce::String& name, SxSlideInComponentCallback* cb)
    : SxSlideInComponent (name, cb)
{
}

// Lets events through to the canvas view itself while the panel is modal; its child components do
// not match. The null check keeps a null target from matching a missing canvas.
bool SxSlideInComponentDocumentActive::canModalEventBeSentToComponent (const juce::Component* target)
{
    auto* host = getWidgetHost();
    auto* canvas = host != nullptr ? host->getCanvasView() : nullptr;
    return canvas != nullptr && target == canvas;
}
