/*
 * Shows a short text near a component by fading a picture with a label in and out on the main
 * component. A caller sets the text first, then places the picture, since its width is measured
 * from that text, and then shows the message. Two timers carry the rest: one starts the fade-out,
 * the other clears the hiding flag. With no main component there is no picture, and the calls draw
 * nothing.
 */
#include "widgets/tabs/SxTabTextAnimationComponent.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

namespace
{
    enum Timers { unusedTimer = 100, hideTimer = 101, endTimer = 103 };
}

SxTabTextAnimationComponent::SxTabTextAnimationComponent()
    : SxComponent (juce::String())
{
    auto* image = new SxImageComponent (juce::String());
    image->setSize (150, 20);
    image->setImage (getWidgetImage ("activity-window_small"), juce::RectanglePlacement::stretchToFit);
    image->setAlpha (0.0f);
    image->setInterceptsMouseClicks (false, false);
    picture = image;

    label = new SxLabel ("SxTabControllerMessageLabel", {});
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 40);
    image->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.5f);
    label->setJustificationType (juce::Justification::centred);

    if (auto* main = getMainAppComponent())
    {
        setOwnedElsewhere (*image);   // the bubble's, whatever the main component does with its children
        main->addAndMakeVisible (image);
    }
    else
    {
        picture = nullptr;   // nowhere to show it
        delete image;
    }
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    // The timers stop before the picture goes, so no callback can start a new fade during the
    // teardown. The safe pointer reads null if the picture is already deleted, and deleting null
    // does nothing.
    for (int id : { unusedTimer, hideTimer, endTimer })
        stopTimer (id);
    animator.cancelAllAnimations (false);
    delete picture.getComponent();
    deleteOwnedChildren (*this);
}

void SxTabTextAnimationComponent::setText (const juce::String& text)
{
    if (picture != nullptr)
        label->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::placeAbove (juce::Component* component, int offset)
{
    auto* main = getMainAppComponent();
    if (picture == nullptr || component == nullptr || main == nullptr)
        return;
    // Text 70 wide gives a picture 100 wide. Centred on 480 in a main component 500 wide, left is
    // 430, then 400 to fit; a picture wider than the main component starts at 0.
    const int w = label->getTextWidth();
    const auto area = main->getLocalArea (component->getParentComponent(), component->getBounds());
    int left = area.getX() + area.getWidth() / 2 - (w + 30) / 2;
    if (left + w + 30 > main->getWidth())
        left -= left + w + 30 - main->getWidth();
    left = juce::jmax (0, left);
    picture->setSize (w + 30, picture->getHeight());
    picture->setTopLeftPosition (left, area.getY() + offset - picture->getHeight() - 4);
    label->setCentreRelative (0.5f, 0.5f);
}

void SxTabTextAnimationComponent::showMessage (int ms)
{
    // Timers left from an earlier message would hide this one too soon.
    animator.cancelAllAnimations (false);
    for (int id : { unusedTimer, hideTimer, endTimer })
        stopTimer (id);
    hiding = false;
    if (picture != nullptr)
    {
        picture->setVisible (true);
        animator.animateComponent (picture, picture->getBounds(), 1.0f, ms, false, 1.0, 1.0);
    }
    startTimer (hideTimer, ms + displayTime);
}

void SxTabTextAnimationComponent::hideMessage (int ms)
{
    hiding = true;
    // JUCE's fadeOut leaves the picture invisible, so showMessage has to make it visible again.
    if (picture != nullptr)
        animator.fadeOut (picture, ms);
    startTimer (endTimer, ms + 50);
}

void SxTabTextAnimationComponent::timerCallback (int timerID)
{
    // A MultiTimer timer repeats until it is stopped; this makes it fire once.
    stopTimer (timerID);
    if (timerID == hideTimer)
        hideMessage (300);
    else if (timerID == endTimer)
        hiding = false;
}
