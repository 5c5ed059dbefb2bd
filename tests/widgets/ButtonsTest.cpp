/*
 * Checks the look, layout and notifications of the button widgets and the rows built from them.
 * Looks are tested by painting into a memory image with chosen hover and press flags, then
 * comparing single pixels or whole images. Mouse behaviour is tested by handing made-up events
 * straight to the handlers. Several widgets expose their parts and settings as public members,
 * which the tests read or change between two paints. The last test redirects the shared
 * named-image folder and has to put it back, because that setting outlives the test.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/SxLabel.h"
#include "widgets/buttons/NamedImageLoading.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxComboBox.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxLabelComboBox.h"
#include "widgets/buttons/SxOriginalButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/buttons/SxToolHoldingComponent.h"

namespace
{
// Calls paintButton directly, so child components such as a caption are not drawn and no real
// mouse state is needed. The image has the button's size, so the button must be given a size
// first. It starts transparent, so alpha 0 marks pixels the button left alone.
template <class ButtonType>
juce::Image paintButtonState (ButtonType& b, bool over, bool down)
{
    juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    juce::Graphics g (image);
    b.paintButton (g, over, down);
    return image;
}

// Builds a single left click at (2, 2). The press position equals the current position and the
// drag flag is false, so handlers see a click and not a drag.
juce::MouseEvent clickOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f },
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { 2.0f, 2.0f }, now, 1, false);
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // Sizes are compared first because the loops run over the size of the first image only;
    // without this, a larger second image could pass as equal. Pixels must match exactly, with no
    // tolerance.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (SxRoundRectangleButton, CaptionOnlyForTextAndOnlyPressingChangesTheLook)
{
    // The words take alpha first, then red, green and blue: (255, 81, 196, 212) is expected below
    // as the colour (81, 196, 212).
    const auto white = makeColourWord (255, 255, 255, 255), black = makeColourWord (255, 0, 0, 0);
    const auto fill = makeColourWord (255, 81, 196, 212), fillDown = makeColourWord (255, 28, 112, 131);

    // Empty text creates no caption child at all, so code that uses the caption has to allow for
    // null.
    SxRoundRectangleButton bare ("bare", {}, {}, 4, white, black, fill, fillDown);
    EXPECT_EQ (bare.getNumChildComponents(), 0);
    EXPECT_EQ (bare.caption, nullptr);

    SxRoundRectangleButton apply ("applyButton", "Apply to Photo", "Apply", 6, white, black, fill, fillDown);
    EXPECT_EQ (apply.getComponentID(), "applyButton");
    EXPECT_EQ (apply.getTooltip(), "Apply");
    ASSERT_NE (apply.caption, nullptr);
    EXPECT_EQ (apply.caption->getName(), "applyButtonlabel");
    EXPECT_EQ (apply.caption->getText(), "Apply to Photo");
    // The caption has its own near-white 250, not the 255 white handed to the constructor.
    EXPECT_EQ (apply.caption->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));
    // Both flags start as true, so the checks pass only if the caption really turns them off. A
    // caption that took clicks would keep them from the button it covers.
    bool clicks = true, childClicks = true;
    apply.caption->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    apply.setSize (120, 30);
    EXPECT_EQ (apply.caption->getBounds(), apply.getLocalBounds());
    const auto normal = paintButtonState (apply, false, false);
    // Hovering must give exactly the idle picture; only the pressed flag switches the fill.
    EXPECT_TRUE (sameImage (normal, paintButtonState (apply, true, false)));
    const auto pressed = paintButtonState (apply, true, true);
    // This is the centre of the 120 x 30 button, where the caption would sit; the fill can be
    // sampled there because paintButton leaves out child components.
    EXPECT_EQ (normal.getPixelAt (60, 15), juce::Colour (81, 196, 212));
    EXPECT_EQ (pressed.getPixelAt (60, 15), juce::Colour (28, 112, 131));
}

TEST (SxRoundRectangleButton, ADisabledButtonIsDrawnFadedCaptionAndAll)
{
    // The Randomize button's colours: a teal fill that reads as "click me".
    SxRoundRectangleButton button ("randomizeButton", "Randomize Painting", {}, 8, makeColourWord (255, 79, 195, 212),
                                   makeColourWord (255, 129, 129, 129), makeColourWord (255, 79, 195, 212),
                                   makeColourWord (255, 61, 176, 192));
    button.setSize (150, 24);
    // The button as it shows on the top bar's grey, caption included.
    auto onBar = [&] {
        // An opaque picture filled with the bar's grey makes fading show up as a mix with that
        // grey. The snapshot is used because, unlike a direct paintButton call, it includes the
        // caption child.
        juce::Image picture (juce::Image::RGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (65, 65, 65));
        g.drawImageAt (button.createComponentSnapshot (button.getLocalBounds()), 0, 0);
        return picture;
    };
    auto brightestCaptionPixel = [] (const juce::Image& picture) {
        float brightest = 0.0f;
        // The margins of 4 and 20 pixels keep the rounded corners and the bar behind them out of
        // the search.
        for (int y = 4; y < picture.getHeight() - 4; ++y)
            for (int x = 20; x < picture.getWidth() - 20; ++x)
            {
                // For the teal fill, red 79 is not above 212 - 20 = 192, so it is skipped; a
                // near-white pixel has almost equal channels and is kept.
                const juce::Colour c = picture.getPixelAt (x, y);
                // The caption is near white; the fill is teal (far less red).
                if (c.getRed() > c.getBlue() - 20)
                    brightest = juce::jmax (brightest, c.getPerceivedBrightness());
            }
        return brightest;
    };

    const juce::Image enabled = onBar();
    button.setEnabled (false);
    const juce::Image disabled = onBar();
    EXPECT_FALSE (sameImage (enabled, disabled));
    // The fill (a spot left of the caption) fades toward the bar: nearer the bar's
    // grey than the teal, and the caption's text is dimmer too.
    const juce::Colour fillOn = enabled.getPixelAt (8, 12), fillOff = disabled.getPixelAt (8, 12);
    EXPECT_EQ (fillOn, juce::Colour (79, 195, 212));
    // The two distances are equal at green 130, halfway between 65 and 195, so the faded fill has
    // to lie below 130.
    EXPECT_LT (std::abs (fillOff.getGreen() - 65), std::abs (fillOff.getGreen() - 195));
    EXPECT_LT (brightestCaptionPixel (disabled), brightestCaptionPixel (enabled) - 0.2f);
    // Pressing a disabled button changes nothing of that.
    EXPECT_TRUE (sameImage (paintButtonState (button, false, false), paintButtonState (button, true, false)));

    // A button inside a disabled panel is drawn faded as well, and enabling brings it back.
    button.setEnabled (true);
    juce::Component panel;
    panel.addAndMakeVisible (button);
    panel.setEnabled (false);
    // Exact equality: the source of the disabled state, own or inherited, makes no difference to
    // the picture.
    EXPECT_TRUE (sameImage (disabled, onBar()));
    panel.setEnabled (true);
    EXPECT_TRUE (sameImage (enabled, onBar()));
    panel.removeChildComponent (&button);
}

TEST (SxThreeImageButton, CapsAreHalfTheSliceWidthAndDisabledActiveButtonsLookIdle)
{
    SxThreeImageButton plain ("plain", "Fill", false);
    ASSERT_TRUE (plain.idleLeft.isValid());
    EXPECT_EQ (plain.idleLeft.getWidth(), 12);
    EXPECT_FALSE (sameImage (plain.idleCentre, plain.activeCentre));

    // An active button uses the active pictures for its idle state too, which is why the two
    // centres are the same here.
    SxThreeImageButton active ("active", {}, true);
    EXPECT_EQ (active.caption, nullptr);
    EXPECT_TRUE (sameImage (active.idleCentre, active.activeCentre));
    // The pictures are chosen again whenever the enabled state changes: disabled, the idle centre
    // goes back to the ordinary one, and enabling restores the active one.
    active.setEnabled (false);
    EXPECT_FALSE (sameImage (active.idleCentre, active.activeCentre));
    active.setEnabled (true);
    EXPECT_TRUE (sameImage (active.idleCentre, active.activeCentre));

    // Selected shows the active set; idle shows the idle set at 0.9.
    plain.setSize (100, 27);
    const auto idle = paintButtonState (plain, false, false);
    // A plain field with no repaint of its own in this test; the next paint reads it.
    plain.selected = true;
    const auto chosen = paintButtonState (plain, false, false);
    EXPECT_FALSE (sameImage (idle, chosen));
    // Samples the left edge at half height. Equality is allowed, since a pixel that is transparent
    // in both sets has no alpha to lose.
    EXPECT_EQ (idle.getPixelAt (1, 13).getAlpha() <= chosen.getPixelAt (1, 13).getAlpha(), true);
}

TEST (SxRightArrowThreeImageButton, GoldCaptionLeavesRoomForTheArrow)
{
    SxRightArrowThreeImageButton next ("next", "Next");
    ASSERT_NE (next.caption, nullptr);
    EXPECT_EQ (next.caption->findColour (juce::Label::textColourId), juce::Colour (242, 206, 76));
    next.setSize (120, 30);
    // The caption gives up 12 px of the 120 px width, half of the 24 px arrow, and its height of
    // 28 matches the arrow's.
    EXPECT_EQ (next.caption->getBounds(), juce::Rectangle<int> (0, 0, 108, 28));
    EXPECT_EQ (next.arrowImage.getWidth(), 24);
    EXPECT_EQ (next.arrowImage.getHeight(), 28);
}

TEST (SxColorButton, TintsFollowTheirBandsAndFramesFollowTheReference)
{
    struct Tint { int in, pressed, hover; };
    // The inputs sit on both sides of each band edge. Pressed: below 90 adds 90, 90 to 179 stays,
    // from 180 subtracts 90. Hover: up to 40 adds 90, 41 to 129 adds 50, from 130 subtracts 40. So
    // 255 becomes 165 or 215.
    const Tint tints[] = { { 0, 90, 90 }, { 40, 130, 130 }, { 41, 131, 91 }, { 89, 179, 139 }, { 90, 90, 140 },
                           { 129, 129, 179 }, { 130, 130, 90 }, { 179, 179, 139 }, { 180, 90, 140 }, { 255, 165, 215 } };
    for (const auto& t : tints)
    {
        EXPECT_EQ (SxColorButton::pressedTint (t.in), t.pressed) << t.in;
        EXPECT_EQ (SxColorButton::hoverTint (t.in), t.hover) << t.in;
    }

    SxColorButton chip ("chip", juce::Colour (0, 90, 200), juce::Colours::black, true);
    chip.setSize (20, 20);
    // Each channel is shifted by its own band: 0 + 90, 90 unchanged, 200 - 90 = 110.
    EXPECT_EQ (paintButtonState (chip, false, true).getPixelAt (10, 10), juce::Colour (90, 90, 110));
    chip.chipColour = juce::Colour (40, 41, 130);
    // The hover bands applied per channel: 40 + 90, 41 + 50, 130 - 40.
    EXPECT_EQ (paintButtonState (chip, true, false).getPixelAt (10, 10), juce::Colour (130, 91, 90));

    auto idle = paintButtonState (chip, false, false);   // reference black: one black frame
    EXPECT_EQ (idle.getPixelAt (0, 10), juce::Colours::black);
    EXPECT_EQ (idle.getPixelAt (1, 10), juce::Colour (40, 41, 130));

    chip.referenceColour = juce::Colours::red;           // otherwise white outside, black inside
    idle = paintButtonState (chip, false, false);
    EXPECT_EQ (idle.getPixelAt (0, 10), juce::Colours::white);
    EXPECT_EQ (idle.getPixelAt (1, 10), juce::Colours::black);

    chip.chipColour = juce::Colours::transparentBlack;   // nothing hovered, pressed, or framed
    // Samples the outermost column, where a frame would be drawn, in the hovered, pressed and idle
    // states.
    for (auto [over, down] : { std::pair { true, false }, std::pair { false, true }, std::pair { false, false } })
        EXPECT_EQ (paintButtonState (chip, over, down).getPixelAt (0, 10).getAlpha(), 0);
}

TEST (SxOriginalButton, ReportsPressReleaseAndLeaveWhileEnabled)
{
    FakeWidgetHost host;
    SxOriginalButton button ("originalButton");
    button.setSize (40, 20);

    button.mouseDown (clickOn (button));
    EXPECT_TRUE (button.held);
    button.mouseExit (clickOn (button));
    EXPECT_TRUE (button.held);                     // a leave keeps it held
    button.mouseUp (clickOn (button));
    EXPECT_FALSE (button.held);
    // One report each for the press, the leave while held and the release.
    EXPECT_EQ (host.reports.size(), 3u);
    button.mouseExit (clickOn (button));           // not held: no report
    EXPECT_EQ (host.reports.size(), 3u);

    // While disabled, neither handler may report, so the count stays at 3.
    button.setEnabled (false);
    button.mouseDown (clickOn (button));
    button.mouseUp (clickOn (button));
    EXPECT_EQ (host.reports.size(), 3u);
    EXPECT_EQ (host.reports.front(), &button);
}

TEST (SxLabelComboBox, PlacesTheBoxAfterTheCaptionAndPassesChangesOn)
{
    struct Owner : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox* b) override { seen.push_back (b); }
        std::vector<juce::ComboBox*> seen;
    } owner;

    juce::Component page;
    page.setSize (250, 100);
    auto* row = new SxLabelComboBox ("styleCombo", "Style", &owner, 1);
    // Adding the row to the page is what lays it out: it takes the full page width and a height of
    // 20 without any setBounds call here.
    page.addAndMakeVisible (row);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 250, 20));
    EXPECT_EQ (row->comboBox->getX(), row->caption->getTextWidth() + 5);
    EXPECT_EQ (row->comboBox->getRight(), 250);
    EXPECT_EQ (row->getSelectedItemIndex(), -1);

    row->addItem ("Soft", 1);
    row->addItem ("", 2);        // ignored
    row->addItem ("Hard", 3);
    EXPECT_EQ (row->comboBox->getNumItems(), 2);
    // Takes an item ID, not a position: the empty item was dropped, so ID 3 sits at index 1.
    row->selectItem (3);
    EXPECT_EQ (row->getSelectedItemIndex(), 1);
    ASSERT_EQ (owner.seen.size(), 1u);
    EXPECT_EQ (owner.seen[0], row->comboBox);

    // The false argument keeps the change silent, so the owner's count stays at one.
    row->comboBox->setSelectedItem (1, false);
    EXPECT_EQ (owner.seen.size(), 1u);
    delete row;
}

TEST (SxToolHoldingComponent, OneOrTwoToolsSitOnTheirDividerAndAreNotDeletedWithIt)
{
    // Declared outside the block so that they outlive both the page and the holder, which only
    // borrows them.
    juce::Component first, second;
    {
        juce::Component page;
        page.setSize (256, 200);
        auto* holder = new SxToolHoldingComponent ("tools", "Mask", &first, &second);
        page.addAndMakeVisible (holder);
        EXPECT_EQ (holder->getHeight(), 50);
        ASSERT_NE (holder->divider, nullptr);
        // Starts at x = 5 and reaches the row's right edge: 5 + 251 = 256.
        EXPECT_EQ (holder->divider->getBounds(), juce::Rectangle<int> (5, 15, 251, 47));
        EXPECT_EQ (first.getParentComponent(), holder->divider);
        // Clears x before comparing, because the horizontal position is checked separately with a
        // tolerance.
        EXPECT_EQ (first.getBounds().withX (0), juce::Rectangle<int> (0, 0, 50, 30));
        // The tools are centred at 38.5 % and 61 % of the divider's width, and 25 is half a tool:
        // 251 * 0.385 - 25 is about 71.6, and the second tool lands near 128.1.
        EXPECT_NEAR (first.getX(), 251 * 0.385 - 25, 1.0);
        EXPECT_NEAR (second.getX(), 251 * 0.61 - 25, 1.0);
        EXPECT_EQ (holder->heldTools.size(), 2u);
        delete holder;
    }
    EXPECT_EQ (first.getParentComponent(), nullptr);   // the tools outlive the row

    // Without any tool the row stays empty, even though a caption text was given.
    SxToolHoldingComponent empty ("empty", "x", nullptr, nullptr);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
}

TEST (NamedImages, LoadOnlyFromInsideTheNamedImageFolder)
{
    // createTempFile only picks an unused name; nothing exists on disk until createDirectory is
    // called.
    const auto folder = juce::File::createTempFile ("named-images");
    ASSERT_TRUE (folder.createDirectory());
    juce::Image red (juce::Image::ARGB, 4, 3, true);
    red.clear (red.getBounds(), juce::Colours::red);
    {
        juce::FileOutputStream out (folder.getChildFile ("red.png"));
        juce::PNGImageFormat().writeImageToStream (red, out);
    }
    // Takes a copy, because namedImageFolder returns a reference to the shared setting that the
    // next line overwrites.
    const auto saved = namedImageFolder();
    namedImageFolder() = folder;

    SxImageComponent picture ("picture");
    picture.setImageName ("red.png");
    EXPECT_EQ (picture.getImage().getWidth(), 4);
    picture.setImageName ("missing.png");            // keeps what it shows
    EXPECT_EQ (picture.getImage().getWidth(), 4);
    // A name that climbs out of the folder and an absolute path must both yield an invalid image.
    EXPECT_FALSE (loadNamedImage ("../../etc/passwd").isValid());
    EXPECT_FALSE (loadNamedImage ("/etc/hostname").isValid());

    SxImageButton button ("button");
    button.setNormalImageName ("red.png");           // needs both names
    EXPECT_FALSE (button.getNormalImage().isValid());
    button.setDownImageName ("missing.png");         // needs both pictures
    EXPECT_FALSE (button.getNormalImage().isValid());
    button.setDownImageName ("red.png");
    EXPECT_TRUE (button.getNormalImage().isValid());

    // Restored before the temporary folder is deleted, so the shared setting does not go on naming
    // a folder that is gone.
    namedImageFolder() = saved;
    folder.deleteRecursively();
}
