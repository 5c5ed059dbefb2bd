/*
 * Covers the main component with a dimmed backdrop and a framed picture until it is pressed. The
 * relative bounds set in show tie the overlay to its parent's size, and paint works out the
 * picture's place afresh from the current size, so no layout step is needed on a resize. The press
 * leads to dismiss, which ends the overlay and defers the deletion.
 */
#include "optional/ui/wizards/SxWizardController.h"

#include "optional/ui/wizards/OneTimeSetting.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"

SxWizardController* SxWizardController::show (const juce::Image& picture, const juce::String& identifier, bool force)
{
    const juce::String key = kSettingPrefix + identifier;
    auto* main = getMainAppComponent();
    if (main == nullptr || ! (force || OneTimeSetting::shouldOpen (key)))
        return nullptr;

    auto* overlay = new SxWizardController (picture);
    main->addAndMakeVisible (overlay);
    setRelativeBounds (*overlay, "0, 0, left + parent.width, top + parent.height");
    overlay->repaint();
    OneTimeSetting::markShown (key);
    if (auto* host = getWidgetHost())
        host->beginModalOverlay (*overlay, false);
    return overlay;
}

SxWizardController::SxWizardController (const juce::Image& p)
    : SxComponent ("SxWizardController"), picture (p)
{
}

juce::Rectangle<int> SxWizardController::getPictureArea() const
{
    // A 400 x 300 picture on a 1000 x 800 overlay gives x = 500 - 100 = 400, y = 400 - 75 = 325
    // and a size of 200 x 150.
    return { getWidth() / 2 - picture.getWidth() / 4, getHeight() / 2 - picture.getHeight() / 4,
             picture.getWidth() / 2, picture.getHeight() / 2 };
}

void SxWizardController::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 195));
    const auto area = getPictureArea();
    g.setOpacity (1.0f);
    g.drawImage (picture, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    g.setColour (juce::Colour (150, 150, 150));
    g.drawRoundedRectangle (area.toFloat(), 7.0f, 5.0f);
}

void SxWizardController::dismiss()
{
    // A second press before the deferred deletion must not end the overlay twice.
    if (dismissed)
        return;
    dismissed = true;
    if (auto* host = getWidgetHost())
        host->endModalOverlay (this);
    else if (isCurrentlyModal())
        exitModalState (0);
    SxComponent::deleteWhenIdle (this);
}
