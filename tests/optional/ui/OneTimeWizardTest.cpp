// The one-time help overlays: shown the first time an identifier is used (or when
// forced), remembered in the user settings, placed centred or standing above the
// bottom, faded in over 700 ms of animator ticks, and gone after a click.

#include "OptionalUiHost.h"

#include "optional/ui/wizards/SxSingleWizardController.h"
#include "optional/ui/wizards/SxWizardController.h"

namespace
{
    class OneTimeWizards : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        const juce::Image picture = makeHelpPicture (400, 300, "Drag to paint");

        int mainChildren() const { return host.main.getNumChildComponents(); }
    };
}

TEST_F (OneTimeWizards, ACardShowsOnceAndForceShowsItAgain)
{
    const juce::String key = juce::String (SxSingleWizardController::kSettingPrefix) + "brushTip";
    const int before = mainChildren();

    juce::Component::SafePointer<SxSingleWizardController> card (SxSingleWizardController::show (picture, "brushTip", {}));
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), &host.main);
    EXPECT_TRUE (card->isCurrentlyModal());
    // Shown: the key holds the empty value, which reads back as false.
    EXPECT_TRUE (host.settings->containsKey (key));
    EXPECT_EQ (host.settings->getValue (key, "unset"), "");
    EXPECT_FALSE (host.settings->getBoolValue (key, true));

    card->mouseUp (OptionalUiHost::mouseAt (*card, { 10.0f, 10.0f }));
    OptionalUiHost::pump();
    EXPECT_EQ (card, nullptr);
    EXPECT_EQ (mainChildren(), before);
    EXPECT_EQ (host.events, (std::vector<juce::String> { "begin:SxSingleWizardController", "end:SxSingleWizardController" }));

    // Again without force: nothing is made.
    EXPECT_EQ (SxSingleWizardController::show (picture, "brushTip", {}), nullptr);
    EXPECT_EQ (mainChildren(), before);
    // Another identifier is its own.
    SxSingleWizardController::Options forced;
    forced.force = true;
    card = SxSingleWizardController::show (picture, "brushTip", forced);
    ASSERT_NE (card, nullptr);
    card->inputAttemptWhenModal();   // a click outside
    OptionalUiHost::pump();
    EXPECT_EQ (card, nullptr);
}

TEST_F (OneTimeWizards, ACardIsHalfThePictureCentredOrStandingAboveTheBottom)
{
    struct Case { bool centred; int bottomOffset; juce::Rectangle<int> bounds; };
    // The main component is 1200 x 800; the card 200 x 150.
    const Case cases[] = {
        { true, 0, { 500, 325, 200, 150 } },
        { true, 90, { 500, 325, 200, 150 } },    // the offset is for bottom cards only
        { false, 40, { 500, 610, 200, 150 } },   // lower edge 40 above the bottom
        { false, 0, { 500, 650, 200, 150 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.centred ? "centred " : "bottom ") + juce::String (c.bottomOffset));
        SxSingleWizardController::Options o;
        o.force = true;
        o.centred = c.centred;
        o.bottomOffset = c.bottomOffset;
        auto* card = SxSingleWizardController::show (picture, "layout", o);
        ASSERT_NE (card, nullptr);
        EXPECT_EQ (card->getBounds(), c.bounds);
        // The placement follows the main component.
        host.main.setSize (1000, 700);
        EXPECT_EQ (card->getX(), 500 - 100);
        EXPECT_EQ (card->getBottom(), c.centred ? (700 - 150) / 2 + 150 : 700 - c.bottomOffset);
        host.main.setSize (1200, 800);
        card->dismiss();
        OptionalUiHost::pump();
    }
}

TEST_F (OneTimeWizards, AFadedCardTakesSeventyTicksToAppear)
{
    SxSingleWizardController::Options o;
    o.fadeIn = true;
    auto* card = SxSingleWizardController::show (picture, "fade", o);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getAlpha(), 0.0f);
    const juce::Rectangle<int> placed = card->getBounds();

    card->animator.processTickAfter (10 * 35);   // half the time: part way
    EXPECT_GT (card->getAlpha(), 0.2f);
    EXPECT_LT (card->getAlpha(), 0.95f);
    EXPECT_EQ (ticksUntilDone (card->animator, card), 35);
    EXPECT_EQ (card->getAlpha(), 1.0f);
    EXPECT_EQ (card->getBounds(), placed);

    // Counted from the start: 700 ms are 70 steps of the animator's 10 ms timer.
    card->dismiss();
    OptionalUiHost::pump();
    o.force = true;
    card = SxSingleWizardController::show (picture, "fade", o);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (ticksUntilDone (card->animator, card), SxSingleWizardController::kFadeInMs / 10);

    card->repaint();
    const auto shot = host.screenshot ("single_wizard_card");
    const auto centre = shot.getPixelAt (600, 400);
    EXPECT_GT (centre.getBlue() + centre.getGreen(), 150);   // the card's gradient, not the ground
    card->dismiss();
    OptionalUiHost::pump();
}

TEST_F (OneTimeWizards, TheBackdropOverlayFillsTheWindowOnceAndAPressEndsIt)
{
    juce::Component::SafePointer<SxWizardController> overlay (SxWizardController::show (picture, "layers", false));
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getBounds(), host.main.getLocalBounds());
    EXPECT_EQ (overlay->getPictureArea(), juce::Rectangle<int> (500, 325, 200, 150));
    EXPECT_TRUE (overlay->isCurrentlyModal());
    EXPECT_FALSE (host.settings->getBoolValue (juce::String (SxWizardController::kSettingPrefix) + "layers", true));
    // The single card's key is another one.
    EXPECT_FALSE (host.settings->containsKey (juce::String (SxSingleWizardController::kSettingPrefix) + "layers"));

    const auto shot = host.screenshot ("wizard_overlay");
    // Darkened ground (black at 195 over the window's grey), the picture, the grey frame.
    const auto ground = shot.getPixelAt (30, 30);
    EXPECT_LT (ground.getRed(), 20);
    EXPECT_LT (ground.getGreen(), 20);
    const auto frame = shot.getPixelAt (600, 325);
    EXPECT_NEAR (frame.getRed(), 150, 12);
    EXPECT_NEAR (frame.getBlue(), 150, 12);
    const auto inside = shot.getPixelAt (600, 400);
    EXPECT_GT (inside.getBlue() + inside.getGreen(), 150);

    EXPECT_EQ (SxWizardController::show (picture, "layers", false), nullptr);
    overlay->mouseDown (OptionalUiHost::mouseAt (*overlay, { 5.0f, 5.0f }));
    OptionalUiHost::pump();
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (host.events.back(), "end:SxWizardController");

    overlay = SxWizardController::show (picture, "layers", true);
    ASSERT_NE (overlay, nullptr);
    overlay->dismiss();
    OptionalUiHost::pump();
    EXPECT_EQ (overlay, nullptr);
}
