/*
 * Pins down the layout, state and reporting of several panel widgets, largely through their public
 * child components. Sizes and positions are exact pixel values, so a layout change shows up here
 * first. Mouse handlers are called directly, whereas checkbox clicks are posted and take effect
 * once the message loop runs. User actions are observed through the host's reports or a callback
 * that records its senders, and the same state set from code is expected to stay silent where that
 * is checked. Painted results are read back from images.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/ActivityIndicator.h"
#include "widgets/panels/SxActivityContainer.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/panels/SxCircleTabsComponent.h"
#include "widgets/panels/SxMainMenuButton.h"
#include "widgets/panels/SxPanelComponent.h"
#include "widgets/base/WidgetImages.h"

namespace
{
// A single left click at (3, 3), not a drag. Passing it straight to a handler skips JUCE's own
// dispatch, which would keep events from a disabled component, so the widget's own checks are what
// gets tested.
juce::MouseEvent mouseOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 3.0f, 3.0f },
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 3.0f, 3.0f }, now, 1, false);
}

// Keeps the senders in order of arrival, so a test can check both how often and by whom it was
// called; it does not own them.
struct ChangeSpy : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { seen.push_back (c); }
    std::vector<juce::Component*> seen;
};

juce::Image icon()
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    image.clear (image.getBounds(), juce::Colours::white);
    return image;
}
} // namespace

TEST (SxActivityContainer, IsHalfItsPictureWithTheTitleLowAndTheSpinnerOnTop)
{
    SxActivityContainer busy;
    EXPECT_EQ (busy.getWidth(), 236);
    EXPECT_EQ (busy.getHeight(), 169);
    // The title is centred across, 118 being half of 236, and sits about four fifths of the way
    // down the 169.
    EXPECT_EQ (busy.titleLabel->getBounds().getCentre(), juce::Point<int> (118, 135));
    // The spinner ends at y = 115, which is 20 above the middle of the title.
    EXPECT_EQ (busy.indicator->getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    busy.setTitle ("Painting...");
    EXPECT_EQ (busy.titleLabel->getText(), "Painting...");
    busy.hideIndicator();
    EXPECT_FALSE (busy.indicator->isVisible());
}

TEST (SxPanelComponent, TitleSetBeforeOrAfterTheChromeShowsOnlyOnTitledPanels)
{
    SxPanelComponent titled (false, false);
    titled.setBounds (0, 0, 450, 235);
    // No label exists yet, so the panel has to hold this text until buildChrome() creates one.
    titled.setTitle ("Save Preset");
    titled.buildChrome();
    ASSERT_NE (titled.titleLabel, nullptr);
    EXPECT_EQ (titled.titleLabel->getText(), "Save Preset");
    EXPECT_TRUE (titled.titleLabel->isVisible());
    // Centred across the panel: 130 on the left, 190 for the label and 130 on the right make 450.
    EXPECT_EQ (titled.titleLabel->getBounds(), juce::Rectangle<int> (130, 3, 190, 23));
    titled.setTitle ("Rename");
    EXPECT_EQ (titled.titleLabel->getText(), "Rename");

    juce::Component* main = nullptr;
    // The container is looked up by its component name, so renaming it breaks this test even if
    // the layout stays the same.
    for (auto* c : titled.getChildren())
        if (c->getName() == "mainContainer")
            main = c;
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->getBounds(), titled.getLocalBounds());
    EXPECT_EQ (main->getNumChildComponents(), 6);   // title band, body, bottom, two insets, fill

    // The first flag is what differs from the titled panel: when true, the label is still created
    // and takes text but stays invisible.
    SxPanelComponent untitled (true, false);
    untitled.setBounds (0, 0, 300, 200);
    untitled.buildChrome();
    untitled.setTitle ("Hidden");
    EXPECT_EQ (untitled.titleLabel->getText(), "Hidden");
    EXPECT_FALSE (untitled.titleLabel->isVisible());

    // The painted chrome: a dark body fill in the middle, the bands at top and bottom.
    const auto image = paintToImage (titled);
    EXPECT_EQ (image.getPixelAt (225, 120), juce::Colour (32, 32, 32));
    // This point lies within the title label, where a letter may cover the band, so the check is
    // for near-opaque paint and not for a colour.
    EXPECT_GT (image.getPixelAt (225, 10).getAlpha(), 200);
    EXPECT_GT (image.getPixelAt (225, 225).getAlpha(), 200);
}

TEST (SxCircleTabsComponent, BuildsNothingWithoutWidthThenCentresOneDotPerTab)
{
    SxCircleTabsComponent tabs (4);
    // The component has no size yet, so there is nothing to centre in and no holder is made;
    // buildTabs() has to be called again once it has a width.
    tabs.buildTabs();
    EXPECT_EQ (tabs.getNumChildComponents(), 0);

    tabs.setSize (200, 40);
    tabs.buildTabs();
    ASSERT_NE (tabs.holder, nullptr);
    // Each tab takes 12 pixels, so four need 48; the holder is then centred at x = 100 - 24 = 76
    // and y = 20 - 5 = 15.
    EXPECT_EQ (tabs.holder->getBounds(), juce::Rectangle<int> (100 - 24, 20 - 5, 48, 10));
    ASSERT_EQ (tabs.dots.size(), 4u);
    // The second dot starts one step of 12 in and is 7 wide, leaving a gap of 5 before the next.
    EXPECT_EQ (tabs.dots[1]->getBounds(), juce::Rectangle<int> (12, 0, 7, 7));

    tabs.setSelectedTab (2);
    // JUCE images compare equal when they share the same pixel data, not when they merely look
    // alike, so the dot must hold the very image getWidgetImage() hands out.
    EXPECT_EQ (tabs.dots[2]->getImage(), getWidgetImage ("swipe_dot_active"));
    EXPECT_EQ (tabs.dots[0]->getImage(), getWidgetImage ("swipe_dot_normal"));

    tabs.setTabCount (2);
    EXPECT_EQ (tabs.dots.size(), 2u);
    // Changing the count rebuilds at once, and the single child shows that the old holder was
    // removed, not left beneath the new one.
    EXPECT_EQ (tabs.getNumChildComponents(), 1);
}

TEST (SxMainMenuButton, ReportsPressAndReleaseOnlyWhenAskedAndEnabled)
{
    FakeWidgetHost host;
    SxMainMenuButton button ("originalButton", icon(), "Compare");
    EXPECT_EQ (button.getWidth(), 51);
    EXPECT_EQ (button.getHeight(), 30);
    EXPECT_EQ (button.getTooltip(), "Compare");

    button.mouseDown (mouseOn (button));
    button.mouseUp (mouseOn (button));
    // Reporting is off until asked for, so a full click leaves the host's list empty.
    EXPECT_TRUE (host.reports.empty());

    button.reportsPressAndRelease = true;
    button.setEnabled (false);
    button.mouseDown (mouseOn (button));
    button.mouseUp (mouseOn (button));
    // Reporting is now on, so the disabled state alone keeps the list empty.
    EXPECT_TRUE (host.reports.empty());

    button.setEnabled (true);
    button.mouseDown (mouseOn (button));
    button.mouseUp (mouseOn (button));
    EXPECT_EQ (host.reports.size(), 2u);
    EXPECT_TRUE (button.pressed);          // a release does not clear it
    // Leaving while still marked as pressed counts as one more report, the third, and this is what
    // clears the flag.
    button.mouseExit (mouseOn (button));
    EXPECT_EQ (host.reports.size(), 3u);
    EXPECT_FALSE (button.pressed);
}

TEST (SxNotifyButton, BadgeShowsTheClampedCountAndHidesAtZero)
{
    SxNotifyButton news ("news", icon(), "News");
    EXPECT_FALSE (news.badge->isVisible());
    // The badge's far corner is at 35 + 16 = 51 and 14 + 16 = 30, the bottom right of a 51 by 30
    // button.
    EXPECT_EQ (news.badge->getBounds(), juce::Rectangle<int> (35, 14, 16, 16));

    struct Case { int in; int shown; bool visible; };
    // Counts are held to one digit: -3 becomes 0 and 42 becomes 9. The order alternates shown and
    // hidden, so the badge must both appear and disappear again on the same button.
    for (const auto& c : { Case { 3, 3, true }, Case { -3, 0, false }, Case { 42, 9, true }, Case { 0, 0, false } })
    {
        news.setCount (c.in);
        EXPECT_EQ (news.count, c.shown);
        EXPECT_EQ (news.numberLabel->getText(), juce::String (c.shown));
        EXPECT_EQ (news.badge->isVisible(), c.visible);
        EXPECT_EQ (news.numberLabel->isVisible(), c.visible);
    }
}

TEST (SxCheckbox, EveryClickTogglesAndReportsButSetCheckedIsSilent)
{
    ChangeSpy spy;
    SxCheckbox box ("invertMask", "Invert", &spy);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 190, 31));
    EXPECT_FALSE (box.isChecked());

    box.imageButton->triggerClick();
    // triggerClick() posts the click instead of running it, so without this the state would be
    // read before it changed.
    pumpMessages();
    EXPECT_TRUE (box.isChecked());
    box.imageButton->triggerClick();
    pumpMessages();
    EXPECT_FALSE (box.isChecked());            // a checked box unchecks and still reports
    ASSERT_EQ (spy.seen.size(), 2u);
    EXPECT_EQ (spy.seen[0], &box);

    box.setChecked (true);
    EXPECT_TRUE (box.isChecked());
    // Still the two reports from the clicks: setting the state from code must not call back, or an
    // owner refreshing its boxes would receive its own change.
    EXPECT_EQ (spy.seen.size(), 2u);

    // 31 * 0.65 is 20.15, plus 6 is 26.15, and the cast cuts it to 26.
    EXPECT_EQ (box.caption->getX(), (int) (31 * 0.65 + 6));
    box.sizeToFitText();
    // The width becomes 24 on the left, the caption measured at font height 15, and 8 spare after
    // it.
    EXPECT_EQ (box.getWidth(), 24 + juce::Font (15.0f).getStringWidth ("Invert") + 8);
}

TEST (SxCheckbox, StateImagesTakeTheAccent)
{
    juce::Image source (juce::Image::ARGB, 8, 8, true);
    source.setPixelAt (1, 1, juce::Colours::black);
    source.setPixelAt (2, 2, juce::Colours::white);
    // The cast picks the 0 to 255 overload of withAlpha() instead of the one taking a float from 0
    // to 1.
    source.setPixelAt (3, 3, juce::Colours::white.withAlpha ((uint8_t) 128));

    const auto checked = makeCheckboxStateImage (source, true);
    EXPECT_EQ (checked.getPixelAt (1, 1), juce::Colour (81, 196, 212));   // dark goes to the accent
    EXPECT_EQ (checked.getPixelAt (2, 2), juce::Colours::white);          // bright goes to white
    EXPECT_EQ (checked.getPixelAt (3, 3).getAlpha(), 128);                // alpha kept
    // Copies of a JUCE image share their pixels, so recolouring without a separate duplicate would
    // have changed the source too.
    EXPECT_EQ (source.getPixelAt (1, 1), juce::Colours::black);           // a copy

    const auto unchecked = makeCheckboxStateImage (source, false);
    // The source is empty at (4, 1) and (4, 4), so these checks see just what the function draws:
    // an edge in the accent's red of 81 and a clear middle.
    EXPECT_GT (unchecked.getPixelAt (4, 1).getAlpha(), 100);              // the outline's top edge
    EXPECT_EQ (unchecked.getPixelAt (4, 1).getRed(), 81);
    EXPECT_EQ (unchecked.getPixelAt (4, 4).getAlpha(), 0);
}
