/*
 * Implements a picture button with an icon on a plate, and a variant with a count badge. The
 * plate's look follows the highlight flag through applyImages. With reportsPressAndRelease set, an
 * enabled button also sends press, release and leaving while pressed to the widget host, all as
 * the same controlChanged call, so the host must tell them apart itself.
 */
#include "widgets/panels/SxMainMenuButton.h"

#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"

SxMainMenuButton::SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxImageButton (name),
      plate (getWidgetImage ("butn_tool")),
      platePressed (getWidgetImage ("butn_tool-down"))
{
    setSize (plate.getWidth() / 2, plate.getHeight() / 2);
    setName (name);
    applyImages();
    setTooltip (tooltip);

    iconComponent = std::make_unique<juce::ImageComponent>();
    iconComponent->setImage (icon, juce::RectanglePlacement::stretchToFit);
    iconComponent->setSize (icon.getWidth() / 2, icon.getHeight() / 2);
    // Relies on the button size set from the plate above; the icon would be misplaced if it were
    // centred earlier.
    iconComponent->setCentrePosition (getLocalBounds().getCentre());
    iconComponent->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (iconComponent.get());
}

void SxMainMenuButton::applyImages()
{
    setImages (false, true, true,
               plate, highlighted ? 1.0f : 0.0f, {},
               plate, 1.0f, {},
               platePressed, 1.0f, {});
}

void SxMainMenuButton::setHighlighted (bool shouldBeHighlighted)
{
    highlighted = shouldBeHighlighted;
    applyImages();
}

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    // The base class handles the event first, so the host is told after the button's own state has
    // changed.
    SxImageButton::mouseDown (e);
    if (reportsPressAndRelease && isEnabled())
    {
        pressed = true;
        if (auto* host = getWidgetHost())
            host->controlChanged (this);
    }
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    SxImageButton::mouseUp (e);
    if (reportsPressAndRelease && isEnabled())
        if (auto* host = getWidgetHost())
            host->controlChanged (this);
}

void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    SxImageButton::mouseExit (e);
    if (reportsPressAndRelease && isEnabled() && pressed)
    {
        // Cleared before the host is called, so further exits report nothing until the next press.
        pressed = false;
        if (auto* host = getWidgetHost())
            host->controlChanged (this);
    }
}

//==============================================================================
SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton (name, icon, tooltip)
{
    badge = std::make_unique<juce::ImageComponent> ();
    badge->setImage (getWidgetImage ("Notify_Number_Circle"), juce::RectanglePlacement::stretchToFit);
    // Added hidden; setCount reveals the badge once there is something to count.
    addChildComponent (badge.get());
    setRelativeBounds (*badge, "parent.width - 16, parent.height - 16, left + 16, top + 16");
    badge->setInterceptsMouseClicks (false, false);

    numberLabel = std::make_unique<juce::Label> ("numberLabel", "0");
    numberLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    numberLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    numberLabel->setMinimumHorizontalScale (0.65f);
    numberLabel->setInterceptsMouseClicks (false, false);
    numberLabel->setJustificationType (juce::Justification::centred);
    // The label's default side margins would take up much of the 16 px badge.
    numberLabel->setBorderSize ({});
    badge->addChildComponent (numberLabel.get());
    setRelativeBounds (*numberLabel, "0,0,left+parent.width, top+parent.height");
}

void SxNotifyButton::setCount (int n)
{
    // Limits the number to one digit that fits the badge: 12 shows as 9, while -3 becomes 0 and
    // hides the badge.
    count = juce::jlimit (0, 9, n);
    numberLabel->setText (juce::String (count), juce::dontSendNotification);
    badge->setVisible (count != 0);
    numberLabel->setVisible (count != 0);
    repaint();
}
