/*
 * Shows messages over the main component: one that fades in and out by itself, and two modal
 * dialogs that slide in from the top edge. Each object builds its children and starts its own
 * appearance in its constructor, so creating it is enough to show it. After that, numbered
 * one-shot timers drive it through its stages, timed to match the animations. The dialogs share
 * the helpers for chrome, buttons and sliding, and differ in when and with which pointer they tell
 * the listener. Deletion is put off through deleteWhenIdle because it is requested from inside the
 * object's own callbacks.
 */
#include "widgets/dialogs/SxAlertComponent.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/panels/SxPanelComponent.h"

namespace
{
    // These ids serve the two sliding dialogs. SxAlertFadeMessage uses 1, 2 and 3 with other
    // meanings, which is no conflict because each object has its own set of timers.
    enum Timers { settleTimer = 1, reportTimer = 2, endTimer = 3, quitTimer = 20 };

    // A height of 0 keeps the label's default font. The caller must give the label to a parent.
    juce::Label* makeLabel (const juce::String& name, const juce::String& text, float height, juce::Justification justification)
    {
        auto* label = new juce::Label (name, text);
        if (height > 0.0f)
            label->setFont (juce::Font (height, juce::Font::plain));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (justification);
        return label;
    }

    /** A dialog button from a picture pair, half their size, with a centred caption. */
    juce::ImageButton* dialogButton (const juce::String& name, const juce::String& normal, const juce::String& down,
                                     const juce::String& labelName, const juce::String& caption)
    {
        const auto image = getWidgetImage (normal);
        auto* button = new SxImageButton (name);   // deletes its caption with it
        button->setImages (false, true, true, image, 0.9f, {}, image, 1.0f, {}, getWidgetImage (down), 1.0f, {});
        // A picture of 194 x 62 gives a button of 97 x 31. The size has to be set before the
        // caption is centred, since setCentreRelative works from the parent's current size.
        button->setSize (image.getWidth() / 2, image.getHeight() / 2);
        auto* label = makeLabel (labelName, caption, 12.0f, juce::Justification::centred);
        label->setSize (190, 23);
        // The caption lies on top of the button and would otherwise swallow its clicks.
        label->setInterceptsMouseClicks (false, false);
        button->addAndMakeVisible (label);
        label->setCentreRelative (0.5f, 0.45f);
        return button;
    }

    juce::Component* mainComponent()    { return getMainAppComponent(); }

    /** Builds the panel chrome and the picture shared by both alerts, and slides the
        alert in from above, modal. */
    void slideIn (SxComponent& alert, EaseComponentAnimator& animator, juce::MultiTimer& timers)
    {
        // The relative bounds are dropped first so that they cannot pull the alert back while it
        // moves. From y = -201 with a height of 200 the target is -201 + 200 - 24 = -25, the same
        // y that settleTimer later sets as a relative position. Timer and animation both last 300
        // ms, so a change to one needs the same change to the other.
        dropRelativeBounds (alert);
        animator.animateComponent (&alert, alert.getBounds().withY (alert.getY() + alert.getHeight() - 24), 1.0f, 300,
                                   false, 0.5, 0.5, 10);
        timers.startTimer (settleTimer, 300);
        if (auto* host = getWidgetHost())
            host->beginModalOverlay (alert, true);
    }

    // The alert joins its parent before it gets bounds that depend on parent.width. A y of -201
    // hides its 200 pixels completely above the top edge. The panel is the first child, so
    // whatever is added later appears in front of it.
    void addChrome (SxComponent& alert)
    {
        if (auto* main = mainComponent())
            main->addAndMakeVisible (alert);
        alert.setSize (600, 200);
        setRelativeBounds (alert, "(parent.width / 2) - (width / 2), -201, left + 600, top + 200");
        auto* panel = new SxDialogPanelComponent();
        alert.sxAddAndMakeVisible (panel);
        setRelativeBounds (*panel, "0, 0, left + parent.width, top + parent.height");
        panel->buildChrome();
    }

    /** The chrome, then the program icon and the title label at the given places. */
    void addChromeIconAndTitle (SxComponent& alert, const juce::String& iconBounds, const juce::String& title,
                                juce::Justification titleJustification, const juce::String& titleBounds)
    {
        addChrome (alert);

        auto* picture = new SxImageComponent (juce::String());
        picture->setImage (getWidgetImage ("icon_png"), juce::RectanglePlacement::stretchToFit);
        alert.sxAddAndMakeVisible (picture);
        setRelativeBounds (*picture, iconBounds);

        auto* titleLabel = makeLabel ("SxAlertLabel", title, 0.0f, titleJustification);
        alert.sxAddAndMakeVisible (titleLabel);
        setRelativeBounds (*titleLabel, titleBounds);
    }

    // From the resting place at y = -25 the target is -25 - 200 - 47 = -272, well above the top
    // edge. As in slideIn, relative bounds must not be active during the movement.
    void slideOut (SxComponent& alert, EaseComponentAnimator& animator)
    {
        dropRelativeBounds (alert);
        animator.animateComponent (&alert, alert.getBounds().withY (alert.getY() - alert.getHeight() - 47), 1.0f, 300,
                                   false, 0.5, 0.5, 9);
    }
}

//==============================================================================
SxAlertFadeMessage::SxAlertFadeMessage (const juce::String& name, const juce::String& text, SxControlChangedCallback* l,
                                        int fadeTimeMs, juce::Component* parent)
    : SxComponent (name), fadeTime (fadeTimeMs), listener (l)
{
    // Without a given parent the message covers the main component.
    if (parent == nullptr)
        parent = mainComponent();
    if (parent != nullptr)
        parent->addAndMakeVisible (this);
    setRelativeBounds (*this, "0, 0, left + parent.width, top + parent.height");
    // The message starts fully transparent, ready for the fade-in.
    setAlpha (0.0f);

    auto* card = new SxImageComponent (juce::String());
    card->setImage (getWidgetImage ("activity-window2"), juce::RectanglePlacement::stretchToFit);
    card->setSize (236, 169);
    sxAddAndMakeVisible (card);
    card->setCentreRelative (0.5f, 0.45f);

    auto* label = makeLabel ("SxAlertFadeMessageLabel", text, 26.0f, juce::Justification::centred);
    label->setSize (190, 40);
    card->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.5f);

    // The fade begins from a timer 1 ms later, once the constructor has finished and the message
    // loop runs again.
    startTimer (1, 1);
}

SxAlertFadeMessage::~SxAlertFadeMessage()
{
    for (int id : { 1, 2, 3 })
        stopTimer (id);
    deleteOwnedChildren (*this);
}

// Serves both a mouse press and the last timer. Stopping the timers keeps a pending stage from
// starting on a message that is already leaving, and cancelling the animation keeps the animator
// from working on it further. The children go at once, the message itself only later.
void SxAlertFadeMessage::dismiss()
{
    for (int id : { 1, 2, 3 })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    deleteOwnedChildren (*this);
    SxComponent::deleteWhenIdle (this);   // the press that dismisses it is still on the stack
}

void SxAlertFadeMessage::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        dismiss();
}

// Stopping the timer first makes each stage run once. With a fadeTime of 500, the fade-in takes
// 500 ms, timer 2 fires after 2000 ms and so leaves 1500 ms of full view, and timer 3 ends the
// message after another 500 ms.
void SxAlertFadeMessage::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == 1)
    {
        animator.fadeIn (this, fadeTime);
        startTimer (2, fadeTime + 1500);
    }
    else if (timerID == 2)
    {
        animator.fadeOut (this, fadeTime);
        // A fadeTime of 0 still gets an interval of 1 ms.
        startTimer (3, juce::jmax (1, fadeTime));
    }
    else if (timerID == 3)
        dismiss();
}

//==============================================================================
SxAlertPaintComponent::SxAlertPaintComponent (const juce::String& textToPaint)
    : SxComponent (juce::String()), text (textToPaint)
{
}

SxAlertPaintComponent::~SxAlertPaintComponent()
{
    deleteOwnedChildren (*this);
}

// The text wraps onto at most 8 lines within the component. The scale of 1.0 forbids squeezing the
// letters, so text that does not fit is cut short.
void SxAlertPaintComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.setColour (juce::Colour (250, 250, 250));
    g.setFont (juce::Font (17.0f, juce::Font::plain));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::left, 8, 1.0f);
}

//==============================================================================
SxAlertComponent::SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                                    SxControlChangedCallback* l)
    : SxComponent (name), listener (l)
{
    addChromeIconAndTitle (*this, "20, 55, left + 120, top + 120", title, juce::Justification::centred,
                           "(parent.width / 2) - (190 / 2), 35, left + 190, top + 23");

    auto* text = new SxAlertPaintComponent (message);
    sxAddAndMakeVisible (text);
    // With the alert 600 wide, the text gets 600 - 150 - 15 = 435 pixels, beginning to the right
    // of the icon.
    setRelativeBounds (*text, "150, 55, left + parent.width - 150 - 15, top + 90");

    auto* ok = dialogButton ("sxAlertDoneButton", "butn_blu-dialog-r", "butn_blu-dialog-r-down", "doneLabel", "OK");
    ok->addListener (this);
    sxAddAndMakeVisible (ok);
    setRelativeBounds (*ok, "(parent.width / 2) - (97 / 2), parent.height - 31 - 20, left + 97, top + 31");

    // This comes last because it starts the movement from the bounds set above and makes the
    // finished dialog modal.
    slideIn (*this, animator, *this);
}

SxAlertComponent::~SxAlertComponent()
{
    for (int id : { 1, 2, 3 })
        stopTimer (id);
    deleteOwnedChildren (*this);
}

// A click counts only while the alert is at rest, so a second press on OK cannot start the exit
// again. The listener is told after 300 ms, when the slide has ended, and the alert is deleted 300
// ms after that, so the pointer the listener receives is still valid during its call.
void SxAlertComponent::buttonClicked (juce::Button*)
{
    if (animator.isAnimating (this) || isTimerRunning (reportTimer) || isTimerRunning (endTimer))
        return;   // moving, or already leaving
    slideOut (*this, animator);
    startTimer (reportTimer, 300);
    startTimer (endTimer, 600);
}

void SxAlertComponent::timerCallback (int timerID)
{
    stopTimer (timerID);
    // At rest the position becomes relative again, which keeps the alert centred when the parent
    // changes its width.
    if (timerID == settleTimer)
        setRelativeBounds (*this, "(parent.width / 2) - (width / 2), -25, left + 600, top + 200");
    else if (timerID == reportTimer)
    {
        // The modal state ends before the listener is called, so the listener can open another
        // dialog without this one still blocking.
        if (auto* host = getWidgetHost())
            host->endModalOverlay (this);
        if (listener != nullptr)
            listener->controlChanged (this);
    }
    else if (timerID == endTimer)
    {
        // The timer callback is still running on this object, so only the children are deleted
        // directly.
        deleteOwnedChildren (*this);
        SxComponent::deleteWhenIdle (this);
    }
}

//==============================================================================
SxPluginAlertComponent::SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                                                SxControlChangedCallback* l)
    : SxComponent (name), listener (l)
{
    // Bounds without "left +" or "top +" name the right and bottom edges: the icon reaches from 40
    // to 170 and is 130 x 130, and the message below runs from 220 to 600.
    addChromeIconAndTitle (*this, "40, 40, 170, 170", title, juce::Justification::centredLeft, "220, 35, left + 190, top + 23");
    auto* messageLabel = makeLabel ("SxAlertLabel", message, 0.0f, juce::Justification::centredLeft);
    sxAddAndMakeVisible (messageLabel);
    setRelativeBounds (*messageLabel, "220, 55, 600, top + 70");

    // This is the full picture width, while the buttons are half as wide. With pictures 194 wide
    // in a 600 wide alert, Apply begins at 600 - 97 - 30 = 473, and Quit at 600 - 194 - 40 = 366
    // and ends at 463, which leaves a gap of 10. Cancel begins at 194.
    const int blackWidth = getWidgetImage ("butn_blk-dialog-r").getWidth();
    applyButton = dialogButton ("pluginQuitAlertApplyButton", "butn_blu-dialog-r", "butn_blu-dialog-r-down", "doneLabel", "Apply");
    quitButton = dialogButton ("pluginQuitAlertQuitButton", "butn_blk-dialog-r", "butn_blu-dialog-r-down", "quitLabel", "Quit");
    cancelButton = dialogButton ("pluginQuitAlertCancelButton", "butn_blk-dialog-r", "butn_blu-dialog-r-down", "cancelLabel", "Cancel");
    // The message's top and height plus a gap of 10 put the button row at y = 135.
    const int y = 55 + 70 + 10;
    const int half = applyButton->getWidth();
    setRelativeBounds (*applyButton, "parent.width - " + juce::String (half) + " - 30, " + juce::String (y) + ", left + "
                                         + juce::String (half) + ", top + " + juce::String (applyButton->getHeight()));
    setRelativeBounds (*quitButton, "parent.width - " + juce::String (blackWidth) + " - 40, " + juce::String (y) + ", left + "
                                        + juce::String (quitButton->getWidth()) + ", top + " + juce::String (quitButton->getHeight()));
    setRelativeBounds (*cancelButton, juce::String (blackWidth) + ", " + juce::String (y) + ", left + "
                                          + juce::String (cancelButton->getWidth()) + ", top + " + juce::String (cancelButton->getHeight()));
    for (auto* b : { applyButton, quitButton, cancelButton })
    {
        b->addListener (this);
        sxAddAndMakeVisible (b);
    }

    slideIn (*this, animator, *this);
}

SxPluginAlertComponent::~SxPluginAlertComponent()
{
    // Here 20 is quitTimer, which only this dialog uses.
    for (int id : { 1, 2, 3, 20 })
        stopTimer (id);
    deleteOwnedChildren (*this);
}

// The listener recognises the answer by the pointer it gets: applyButton at once, quitButton after
// the 300 ms slide, or the alert itself for Cancel. Unlike SxAlertComponent, the modal state ends
// right at the click, before any of these reports. Only Cancel starts endTimer, so only that
// answer leads to the alert deleting itself.
void SxPluginAlertComponent::buttonClicked (juce::Button* button)
{
    if (animator.isAnimating (this) || isTimerRunning (reportTimer) || isTimerRunning (endTimer) || isTimerRunning (quitTimer))
        return;
    slideOut (*this, animator);
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);

    if (button == applyButton)
    {
        if (listener != nullptr)
            listener->controlChanged (applyButton);
    }
    else if (button == quitButton)
        startTimer (quitTimer, 300);
    else
    {
        startTimer (reportTimer, 300);
        startTimer (endTimer, 600);
    }
}

// Each timer is stopped before its stage is handled, because it would otherwise repeat. On Cancel,
// reportTimer runs at 300 ms and endTimer at 600 ms, so the listener is called while the alert and
// its buttons still exist.
void SxPluginAlertComponent::timerCallback (int timerID)
{
    stopTimer (timerID);
    if (timerID == settleTimer)
        setRelativeBounds (*this, "(parent.width / 2) - (width / 2), -25, left + 600, top + 200");
    else if (timerID == reportTimer)
    {
        if (listener != nullptr)
            listener->controlChanged (this);
    }
    else if (timerID == quitTimer)
    {
        if (listener != nullptr)
            listener->controlChanged (quitButton);
    }
    else if (timerID == endTimer)
    {
        deleteOwnedChildren (*this);
        SxComponent::deleteWhenIdle (this);
    }
}
