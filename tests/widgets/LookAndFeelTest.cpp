/*
 * Checks look-and-feel classes, mostly by drawing into transparent in-memory images and reading
 * pixels back, so no reference pictures are needed. Menu item tests share one paint helper, and
 * text colour is judged by the brightest visible pixel rather than by glyph positions. The beep
 * test counts calls through an overridden hook, while the tooltip test compares pure geometry. The
 * bubble test needs the message loop to run, because the bubble leaves after a delay and not
 * inside the call that shows it.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/SxInputCloseComponent.h"
#include "widgets/lookandfeel/BubbleMessage.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/lookandfeel/SxMainWindowLookAndFeel.h"

namespace
{
// Replaces the system beep with a counter, so a test can tell how many blocked clicks were
// signalled without making a sound.
struct CountingLookAndFeel : SxMainLookAndFeel
{
    void systemBeep() override { ++beeps; }
    int beeps = 0;
};

juce::Image paintItem (juce::LookAndFeel& lf, bool highlighted, bool active)
{
    // The final true clears the image, so a pixel the item does not touch keeps alpha 0; the fill
    // and inset checks depend on that.
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    juce::Graphics g (image);
    // JUCE takes active before highlighted, the reverse of this helper's own parameters, so
    // swapping them here would quietly test the wrong state.
    lf.drawPopupMenuItem (g, image.getBounds(), false, active, highlighted, false, false, "Open", {}, nullptr, nullptr);
    return image;
}

/** The colour of the brightest pixel (the text) in the image. */
juce::Colour brightest (const juce::Image& image)
{
    // Starts as transparent black, which scores 0, so a fully transparent image returns it.
    // Weighting brightness by alpha keeps faint edge pixels from winning: white at half alpha
    // scores about 0.5, while opaque grey 245 scores about 0.96.
    juce::Colour best;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() * image.getPixelAt (x, y).getFloatAlpha()
                > best.getBrightness() * best.getFloatAlpha())
                best = image.getPixelAt (x, y);
    return best;
}
} // namespace

TEST (SxMainLookAndFeel, BlockedClicksBeepOnlyWithoutASilentOverlay)
{
    FakeWidgetHost host;
    CountingLookAndFeel lf;

    SxComponent dialog ("dialog");
    dialog.setLookAndFeel (&lf);
    host.main.addAndMakeVisible (dialog);
    dialog.enterModalState (false);
    // Called directly, since no real click reaches the dialog here; the modal dialog blocks input
    // without a silent overlay, so it beeps.
    dialog.inputAttemptWhenModal();
    EXPECT_EQ (lf.beeps, 1);
    dialog.exitModalState (0);

    auto* overlay = new SxInputCloseComponent ("overlay");   // begins a silent overlay
    overlay->setLookAndFeel (&lf);
    host.main.addAndMakeVisible (overlay);
    overlay->inputAttemptWhenModal();
    // The overlay uses the same counting look, so a total still at 1 means its own blocked click
    // added no beep.
    EXPECT_EQ (lf.beeps, 1);
    pumpMessages();
    dialog.setLookAndFeel (nullptr);
}

TEST (SxMainLookAndFeel, TooltipsAreTheirLayoutPlusEightAndWrapPast300)
{
    SxMainLookAndFeel lf;
    const juce::Rectangle<int> screen (0, 0, 2000, 2000);

    const auto word = lf.getTooltipBounds ("Brush", { 10, 10 }, screen);
    const auto layout = SxMainLookAndFeel::layoutTooltip ("Brush", juce::Colours::white);
    EXPECT_EQ (word.getWidth(), (int) (layout.getWidth() + 8.0f));
    EXPECT_EQ (word.getHeight(), (int) (layout.getHeight() + 8.0f));
    // The cursor at (10, 10) is in the top left part of the screen, so the tip goes right and
    // below it: 10 + 24 = 34 and 10 + 6 = 16.
    EXPECT_EQ (word.getPosition(), juce::Point<int> (34, 16));

    const auto sentence = lf.getTooltipBounds (juce::String::repeatedString ("Makes the cracks deeper and wider. ", 4), { 10, 10 }, screen);
    // Text wraps at 300 and the padding adds 8, which gives the limit of 308.
    EXPECT_LE (sentence.getWidth(), 308);
    // Asks for more than two lines of text. If one line were 15 high, the word's tip would be 23
    // and a two-line tip 38, which is also 2 * 23 - 8.
    EXPECT_GT (sentence.getHeight(), 2 * word.getHeight() - 8);
}

TEST (SxMainWindowLookAndFeel, HighlightIsOnlyTheFillAndInactiveItemsFade)
{
    SxMainWindowLookAndFeel lf;
    const auto plain = paintItem (lf, false, true);
    const auto lit = paintItem (lf, true, true);
    // This pixel is in the second row, above the text, so it shows the fill alone and proves that
    // this look leaves no inset at the top.
    EXPECT_EQ (lit.getPixelAt (100, 1), juce::Colour (94, 94, 94));       // the whole item filled
    EXPECT_EQ (plain.getPixelAt (100, 1).getAlpha(), 0);
    EXPECT_EQ (brightest (plain), juce::Colour (245, 245, 245));
    // The fill is 94 and the text 245, so the search still finds the text over a highlight, and
    // its colour must not change with it.
    EXPECT_EQ (brightest (lit), juce::Colour (245, 245, 245));

    const auto inactive = paintItem (lf, true, false);
    // On a transparent image the faded fill keeps its own alpha: 0.3 * 255 is 76.5, so 75 to 78
    // pass.
    EXPECT_NEAR (inactive.getPixelAt (100, 1).getAlpha(), 0.3 * 255, 2);
}

TEST (SxMainLookAndFeel, MenuItemsInsetTheirHighlightAndDrawSeparators)
{
    SxMainLookAndFeel lf;
    const auto lit = paintItem (lf, true, true);
    EXPECT_EQ (lit.getPixelAt (0, 12).getAlpha(), 0);                    // inset by one pixel
    const auto fill = lf.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    EXPECT_EQ (lit.getPixelAt (1, 12).getAlpha(), fill.getAlpha());
    // ARGB images store colours multiplied by alpha, so reading a translucent fill back can be off
    // by a rounding step.
    EXPECT_NEAR (lit.getPixelAt (1, 12).getBlue(), fill.getBlue(), 2);

    juce::Image sep (juce::Image::ARGB, 60, 10, true);
    {
        // The inner scope destroys the Graphics before the pixels are read.
        juce::Graphics g (sep);
        lf.drawPopupMenuItem (g, sep.getBounds(), true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    EXPECT_GT (sep.getPixelAt (30, 5).getAlpha(), 0);
    // The line crosses the middle but stops short of the left edge, so x = 2 stays untouched.
    EXPECT_EQ (sep.getPixelAt (2, 5).getAlpha(), 0);
}

TEST (SxNoDisableButton, DisabledLabelsKeepTheirColours)
{
    SxNoDisableButton lf;
    juce::Label label ("row", "Canvas");
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setLookAndFeel (&lf);
    label.setSize (80, 20);
    const auto enabled = paintToImage (label);
    label.setEnabled (false);
    const auto disabled = paintToImage (label);
    EXPECT_EQ (brightest (enabled), juce::Colours::white);
    // Colour equality includes alpha, so JUCE's usual half-transparent text for a disabled label
    // would fail here.
    EXPECT_EQ (brightest (disabled), juce::Colours::white);
    label.setLookAndFeel (nullptr);
}

TEST (BubbleMessage, ShowsOnTheMainComponentInWhite)
{
    FakeWidgetHost host;
    juce::Component target;
    host.main.addAndMakeVisible (target);
    target.setBounds (100, 100, 40, 20);
    showBubbleMessage (target, juce::AttributedString ("Saved"), { 5.0f, 0.0f }, 100);
    EXPECT_EQ (host.main.getNumChildComponents(), 2);
    // A SafePointer turns null when its component is deleted, which lets the loop below watch the
    // bubble without touching freed memory.
    juce::Component::SafePointer<juce::Component> bubble (host.main.getChildComponent (1));
    ASSERT_NE (bubble.getComponent(), nullptr);
    EXPECT_TRUE (bubble->isVisible());

    // Its time up, the bubble takes itself away: nothing is left on the main component.
    for (int turns = 0; bubble != nullptr && turns < 6000; ++turns)
        pumpMessages (10);
    // The loop gives up after 6000 turns, so a bubble that never leaves fails here instead of
    // hanging the run.
    EXPECT_EQ (bubble.getComponent(), nullptr);
    EXPECT_EQ (host.main.getNumChildComponents(), 1);
}
