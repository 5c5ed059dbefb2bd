/*
 * Tests the colour picker chip, the selector it opens, the eyedropper and the labelled rows built
 * around pickers. A click opens the selector in a call-out or in a full-window panel; selector
 * changes then pass through the picker, which writes the bound word and reports to its callback.
 * Clicks and change notices travel through the message queue, so the tests pump messages before
 * checking their effect. Fake hosts stand in for the application and must exist before a picker
 * opens. Colour words hold alpha in the lowest byte, then red, green and blue.
 */
#include "WidgetTestSupport.h"

#include "widgets/buttons/SxColorButton.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorPickerRows.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/panels/SxPanelComponent.h"

#include <vector>

namespace
{
/** A host whose canvas shows a 100 x 80 picture at (20, 10): red = x, green = y,
    blue 7, opaque, except a transparent column at picture x 50. */
class EyedropperHost : public FakeWidgetHost
{
public:
    // Remembers the picker that has claimed the canvas, without owning it; tests read the pointer
    // to see whether the eyedropper is active.
    void setCanvasMouseIntercept (GenericAppDocumentMouseInterceptCallback* c) override { intercept = c; }
    GenericAppDocumentMouseInterceptCallback* getCanvasMouseIntercept() override     { return intercept; }
    // The size is filled in even when there is no picture, so a caller has to go by the returned
    // flag and not by w and h.
    bool getRenderedPictureSize (int& w, int& h) override { w = 100; h = 80; return hasPicture; }
    juce::Point<float> canvasViewToImagePoint (juce::Point<float> p) override { return p - juce::Point<float> (20.0f, 10.0f); }
    // The colour encodes the position, so a picked word tells exactly which pixel was read: view
    // point (25, 15) is picture pixel (5, 5) and gives red 5, green 5. A result of 0 stands for
    // both a point outside the picture and the transparent column.
    uint32_t canvasPixelColourAt (juce::Point<float> view) override
    {
        const auto p = canvasViewToImagePoint (view);
        // The casts truncate toward zero, so a point less than one pixel left of or above the
        // picture still counts as column or row 0.
        const int x = (int) p.x, y = (int) p.y;
        if (x < 0 || y < 0 || x >= 100 || y >= 80 || x == 50)
            return 0;
        return makeColourWord (255, (uint8_t) x, (uint8_t) y, 7);
    }

    GenericAppDocumentMouseInterceptCallback* intercept = nullptr;
    bool hasPicture = true;
    juce::Component canvas;
};

struct Reports : SxColorPickerCallback
{
    // One entry is added to each vector per call, so sources[i] and words[i] describe the same
    // report.
    void colorChanged (juce::Component* source, SxColourWord word) override { sources.push_back (source); words.push_back (word); }
    std::vector<juce::Component*> sources;
    std::vector<SxColourWord> words;
};

/** A mouse release on the canvas at a view point. */
juce::MouseEvent canvasRelease (juce::Component& canvas, juce::Point<float> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Press and release share the same point and time, with a single click and no drag, so the
    // event reads as a plain click on the canvas.
    return juce::MouseEvent (source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &canvas, &canvas,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

// Lays the chip out at 23 x 23, an odd size, so (11, 11) is its exact middle, well clear of the
// frame lines.
juce::Colour chipCentre (juce::Button& chip)
{
    chip.setBounds (0, 0, 23, 23);
    return paintToImage (chip).getPixelAt (11, 11);
}
} // namespace

TEST (SxColorPicker, WordsForReportsAndForTheBoundVariable)
{
    // Reports carry alpha 255 unless alpha is shown; the bound word goes through
    // float channels and keeps the selector's own alpha either way.
    struct Case { juce::Colour colour; bool showAlpha; SxColourWord reported; SxColourWord bound; };
    // Repeats the float arithmetic instead of writing down the byte, because the final cast
    // truncates and a result a hair below a whole number would come out one lower.
    auto viaFloat = [] (int v) { return (uint8_t) (int) (((float) v / 255.0f) * 255.0f); };
    // Each colour appears with alpha hidden and shown. With alpha 40 the report changes from 255
    // to 40, while the bound word holds 40 in both rows. The second colour does the same at alpha
    // 0, where a mix-up would make the colour vanish.
    const Case cases[] = {
        { juce::Colour::fromRGBA (10, 20, 30, 40), false, makeColourWord (255, 10, 20, 30), makeColourWord (viaFloat (40), viaFloat (10), viaFloat (20), viaFloat (30)) },
        { juce::Colour::fromRGBA (10, 20, 30, 40), true, makeColourWord (40, 10, 20, 30), makeColourWord (viaFloat (40), viaFloat (10), viaFloat (20), viaFloat (30)) },
        { juce::Colour::fromRGBA (255, 0, 128, 0), false, makeColourWord (255, 255, 0, 128), makeColourWord (0, viaFloat (255), 0, viaFloat (128)) },
        { juce::Colour::fromRGBA (255, 0, 128, 0), true, makeColourWord (0, 255, 0, 128), makeColourWord (0, viaFloat (255), 0, viaFloat (128)) },
    };
    for (const auto& c : cases)
    {
        SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
        picker.setShowAlpha (c.showAlpha);
        // reportedWord depends on the picker's alpha setting and so needs an instance; boundWord
        // depends on the colour alone and is static.
        EXPECT_EQ (picker.reportedWord (c.colour), c.reported);
        EXPECT_EQ (SxColorPicker::boundWord (c.colour), c.bound);
    }
    // Whole bytes survive the float round trip for every value.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ ((int) (SxColorPicker::boundWord (juce::Colour ((uint8_t) v, 0, 0, (uint8_t) 255)) >> 8 & 0xff), (int) viaFloat (v));
}

// Separates the three effects of a change: the colour the picker holds, the bound word and the
// report. Code changes touch the first alone, selector changes reach all three, and switching live
// reporting off holds back just the report.
TEST (SxColorPicker, SelectorChangesWriteTheBoundWordAndReportLiveButCodeChangesDoNot)
{
    FakeWidgetHost host;
    SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
    Reports reports;
    SxColourWord bound = 0;
    picker.colourPickerCallback = &reports;
    picker.boundColour = &bound;
    // Registered by hand because this test changes the selector without ever opening the picker.
    picker.getSelector().addChangeListener (&picker);

    picker.setColour (makeColourWord (255, 1, 2, 3));   // from code: silent
    EXPECT_TRUE (reports.words.empty());
    EXPECT_EQ (bound, 0u);
    EXPECT_EQ (picker.getColour(), makeColourWord (255, 1, 2, 3));

    picker.getSelector().setCurrentColour (juce::Colour (200, 100, 50), juce::sendNotification);
    // Change messages are delivered asynchronously; without pumping, neither the report nor the
    // bound word would have arrived yet.
    pumpMessages (20);
    ASSERT_EQ (reports.words.size(), 1u);
    EXPECT_EQ (reports.sources[0], &picker);
    EXPECT_EQ (reports.words[0], makeColourWord (255, 200, 100, 50));
    EXPECT_EQ (bound, makeColourWord (255, 200, 100, 50));

    picker.setLiveReporting (false);
    picker.getSelector().setCurrentColour (juce::Colour (9, 9, 9), juce::sendNotification);
    pumpMessages (20);
    // The count stays at 1 while the bound word moves on to the new colour, so an owner that reads
    // the variable is still up to date.
    EXPECT_EQ (reports.words.size(), 1u);
    EXPECT_EQ (bound, makeColourWord (255, 9, 9, 9));

    picker.setPickerEnabled (false);   // a disabled picker ignores everything
    // Live reporting goes back on, so the silence that follows can be put down to the disabled
    // state and not to the earlier setting.
    picker.setLiveReporting (true);
    picker.getSelector().setCurrentColour (juce::Colour (1, 1, 1), juce::sendNotification);
    pumpMessages (20);
    picker.setColour (makeColourWord (255, 7, 7, 7));
    EXPECT_EQ (reports.words.size(), 1u);
    EXPECT_EQ (bound, makeColourWord (255, 9, 9, 9));
    picker.triggerClick();
    pumpMessages (10);
    EXPECT_FALSE (picker.isOpen());
}

// Covers the looks of a chip: plain colour when alpha is hidden, translucent colour when it is
// shown, grey when disabled, and checks when the colour is fully clear.
TEST (SxColorPicker, ChipPaintsColourChecksOrGrey)
{
    struct Case { bool showAlpha; bool enabled; SxColourWord word; juce::Colour centre; };
    const Case cases[] = {
        { false, true, makeColourWord (0, 200, 10, 10), juce::Colour (200, 10, 10) },   // alpha 0 still shows its colour
        { true, true, makeColourWord (128, 200, 10, 10), juce::Colour (200, 10, 10).withAlpha ((uint8_t) 128) },
        { false, false, makeColourWord (255, 200, 10, 10), juce::Colour (105, 105, 105) },
    };
    for (const auto& c : cases)
    {
        SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
        picker.setShowAlpha (c.showAlpha);
        picker.setColour (c.word);
        // Disabled after the colour is set, since a disabled picker ignores changes. The grey
        // result then shows that painting overrides a colour the picker does hold.
        picker.setPickerEnabled (c.enabled);
        const auto centre = chipCentre (picker);
        EXPECT_NEAR (centre.getRed(), c.centre.getRed(), 1);     // premultiplied pixels round
        EXPECT_NEAR (centre.getGreen(), c.centre.getGreen(), 1);
        EXPECT_NEAR (centre.getAlpha(), c.centre.getAlpha(), 1);
    }

    // Alpha shown and alpha 0: 2-pixel checks of white and black, then the frame.
    SxColorPicker clear ("p", juce::Colours::white, juce::Colours::white, false);
    clear.setShowAlpha (true);
    clear.setColour (makeColourWord (0, 200, 10, 10));
    clear.setBounds (0, 0, 23, 23);
    const auto image = paintToImage (clear);
    // The two pixels are 2 apart in one row, so they fall in neighbouring checks. Comparing the
    // two brightness tests for inequality demands that one is light and the other dark, whichever
    // comes first.
    EXPECT_NE (image.getPixelAt (10, 10).getBrightness() > 0.5f, image.getPixelAt (12, 10).getBrightness() > 0.5f);
    EXPECT_EQ (image.getPixelAt (0, 5), juce::Colour (juce::Colours::white));   // outer frame
    EXPECT_EQ (image.getPixelAt (1, 5), juce::Colour (juce::Colours::black));   // inner frame

    SxTransparencyColorButton checks ("t");
    checks.setBounds (0, 0, 20, 20);
    const auto four = paintToImage (checks);
    // At 20 x 20 the sampled points are the middles of three quarters. Side by side they differ
    // and diagonally they match, which is the pattern of a two by two check.
    EXPECT_NE (four.getPixelAt (5, 5), four.getPixelAt (15, 5));
    EXPECT_EQ (four.getPixelAt (5, 5), four.getPixelAt (15, 15));
}

// Follows one call-out from opening to closing. While it is open the selector is a child of the
// box and the picker holds the canvas intercept; closing must undo both, or the canvas would go on
// sending its mouse events to a closed picker.
TEST (SxColorPicker, CallOutOpensAtTheChipWithTheEyedropperAndClosesOnEscape)
{
    EyedropperHost host;
    SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
    picker.setBounds (400, 300, 23, 23);
    host.main.addAndMakeVisible (picker);

    picker.triggerClick();
    // triggerClick posts the click instead of running it at once, so the call-out does not exist
    // until messages are pumped.
    pumpMessages (10);
    auto* box = picker.getCallOut();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getParentComponent(), &host.main);
    EXPECT_EQ (picker.getSelector().getParentComponent(), box);
    EXPECT_EQ (picker.getSelector().getWidth(), 300);
    EXPECT_TRUE (box->passCanvasEvents);
    EXPECT_EQ (host.intercept, &picker);
    EXPECT_EQ (host.events.back(), "begin:" + box->getName());
    // The box lies beside the chip: the chip's centre is within its reach.
    EXPECT_TRUE (box->getBounds().expanded (30).contains (picker.getBounds().getCentre()));

    picker.triggerClick();   // a second click while open opens nothing more
    pumpMessages (10);
    EXPECT_EQ (picker.getCallOut(), box);

    box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages (20);
    EXPECT_EQ (picker.getCallOut(), nullptr);
    EXPECT_EQ (host.intercept, nullptr);
    EXPECT_EQ (picker.getSelector().getParentComponent(), nullptr);   // the selector stays with the picker
    host.main.removeChildComponent (&picker);
}

// Sends releases straight to the picker's intercept handler. A pixel with colour is bound and
// reported, a transparent pixel is ignored with the call-out left open, and a point off the
// picture closes the call-out and changes nothing.
TEST (SxColorPicker, EyedropperPicksThePixelUnderTheRelease)
{
    // Releases on the canvas (view coordinates); the picture lies at (20, 10), 100 x 80.
    struct Case { juce::Point<float> at; bool stillOpen; SxColourWord bound; };
    // Subtracting (20, 10) gives the picture points: (5, 5), then (99, 79), which is the last
    // pixel inside, then column 50, the clear one. View x 120 becomes 100, the first column past
    // the right edge, and 10 becomes -10 on the left.
    const Case cases[] = {
        { { 25.0f, 15.0f }, true, makeColourWord (255, 5, 5, 7) },
        { { 119.0f, 89.0f }, true, makeColourWord (255, 99, 79, 7) },
        { { 70.0f, 20.0f }, true, 0u },          // a transparent pixel changes nothing
        { { 120.0f, 20.0f }, false, 0u },        // off the picture: the call-out closes
        { { 10.0f, 20.0f }, false, 0u },
    };
    for (const auto& c : cases)
    {
        EyedropperHost host;
        SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
        Reports reports;
        // Starting at 0 lets the expected word double as a marker for nothing picked, because a
        // picked colour has alpha 255 and can't be 0.
        SxColourWord bound = 0;
        picker.boundColour = &bound;
        picker.colourPickerCallback = &reports;
        picker.setBounds (400, 300, 23, 23);
        host.main.addAndMakeVisible (picker);
        picker.triggerClick();
        pumpMessages (250);   // the framework ignores outside clicks for 200 ms after opening
        ASSERT_NE (picker.getCallOut(), nullptr);

        picker.interceptMouseUp (canvasRelease (host.canvas, c.at));
        pumpMessages (300);   // the framework dismisses a box asynchronously
        EXPECT_EQ (picker.isOpen(), c.stillOpen);
        EXPECT_EQ (bound, c.bound);
        EXPECT_EQ (reports.words.size(), c.bound != 0 ? 1u : 0u);
        host.main.removeChildComponent (&picker);
        // Lets messages still queued for this picker run while it and its host exist, before the
        // next case replaces them.
        pumpMessages (10);
    }

    EyedropperHost host;   // no rendered picture: the release closes the call-out
    host.hasPicture = false;
    SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
    picker.setBounds (400, 300, 23, 23);
    host.main.addAndMakeVisible (picker);
    picker.triggerClick();
    pumpMessages (250);
    // The same point picked a colour in the first case above, so the missing picture is the sole
    // reason for closing here.
    picker.interceptMouseUp (canvasRelease (host.canvas, { 25.0f, 15.0f }));
    pumpMessages (300);
    EXPECT_FALSE (picker.isOpen());
    host.main.removeChildComponent (&picker);
}

// The last constructor argument asks for full-window mode. The two blocks differ in the width of
// the main component, and each has its own host, so that one host is gone before the next is made.
TEST (SxColorPicker, FullWindowCoversANarrowMainComponentAndOpensCompactOnAWideOne)
{
    {
        FakeWidgetHost host;
        // Set before the click, because the width of the main component decides between covering
        // it and opening compact.
        host.main.setSize (320, 500);
        SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, true);
        Reports reports;
        picker.colourPickerCallback = &reports;
        picker.setBounds (10, 10, 23, 23);
        host.main.addAndMakeVisible (picker);
        picker.triggerClick();
        pumpMessages (10);
        auto* panel = picker.getDialogPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getParentComponent(), &host.main);
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 320, 500));
        EXPECT_EQ (panel->title, "Select Color");
        EXPECT_EQ (picker.getCallOut(), nullptr);
        auto* done = picker.getDoneButton();
        ASSERT_NE (done, nullptr);
        EXPECT_TRUE (done->isVisible());
        EXPECT_EQ (done->getName(), "sxAlertDoneButton");
        // Done is centred across and stands 36 pixels above the bottom edge: x is (320 - 97) / 2 =
        // 111 and y is 500 - 31 - 36 = 433.
        EXPECT_EQ (done->getBounds(), juce::Rectangle<int> ((320 - 97) / 2, 500 - 31 - 36, 97, 31));

        picker.triggerClick();
        pumpMessages (10);   // only Done counts while the panel is open
        EXPECT_EQ (picker.getDialogPanel(), panel);

        picker.getSelector().setCurrentColour (juce::Colour (1, 2, 3), juce::sendNotification);
    pumpMessages (20);
        // The selector change may already have been reported live, so the list is emptied to count
        // the report from Done by itself.
        reports.words.clear();
        done->triggerClick();
        pumpMessages (20);
        EXPECT_FALSE (picker.isOpen());
        ASSERT_EQ (reports.words.size(), 1u);   // Done reports the colour once more
        EXPECT_EQ (reports.words[0], makeColourWord (255, 1, 2, 3));
        EXPECT_EQ (picker.getSelector().getParentComponent(), nullptr);

        picker.triggerClick();
        pumpMessages (10);   // Escape on the panel does what Done does
        ASSERT_NE (picker.getDialogPanel(), nullptr);
        // The return value says whether the key was used. Escape is taken, while an ordinary
        // letter is passed on so that other handlers can have it.
        EXPECT_TRUE (picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), picker.getDialogPanel()));
        EXPECT_FALSE (picker.keyPressed (juce::KeyPress ('a'), nullptr));
        pumpMessages (20);
        EXPECT_FALSE (picker.isOpen());
        // The count rises from 1 to 2: closing with Escape reports the colour just as Done did.
        EXPECT_EQ (reports.words.size(), 2u);
        host.main.removeChildComponent (&picker);
    }
    {
        FakeWidgetHost host;   // 800 wide
        SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, true);
        picker.setBounds (10, 10, 23, 23);
        host.main.addAndMakeVisible (picker);
        picker.triggerClick();
        pumpMessages (10);
        auto* panel = picker.getDialogPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (picker.isCompact());
        EXPECT_EQ (panel->getWidth(), 320);
        EXPECT_EQ (panel->getHeight(), 405);
        // In compact form both the panel and the call-out exist, with the panel as the content of
        // the box. Done is hidden there, and Escape on the box closes it.
        ASSERT_NE (picker.getCallOut(), nullptr);
        EXPECT_EQ (panel->getParentComponent(), picker.getCallOut());
        EXPECT_FALSE (picker.getDoneButton()->isVisible());
        picker.getCallOut()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        pumpMessages (20);
        EXPECT_FALSE (picker.isOpen());
        host.main.removeChildComponent (&picker);
    }
}

// No setShowAlpha call is made here, yet the report keeps alpha 0, where the plain picker with
// alpha hidden would report 255. That is the difference a change to either class must preserve.
TEST (SxTransparentColorPicker, ReportsTheColourWithItsOwnAlphaAndShowsChecksForClear)
{
    FakeWidgetHost host;
    SxTransparentColorPicker picker ("p", juce::Colours::white, juce::Colours::white, true);
    Reports reports;
    picker.colourPickerCallback = &reports;
    picker.getSelector().addChangeListener (&picker);
    // 15 is the plain picker's 14 plus 1, the bit for the alpha slider.
    EXPECT_EQ (picker.getSelector().options, 15);
    picker.getSelector().setCurrentColour (juce::Colour::fromRGBA (10, 20, 30, 0), juce::sendNotification);
    pumpMessages (20);
    ASSERT_EQ (reports.words.size(), 1u);
    EXPECT_EQ (reports.words[0], makeColourWord (0, 10, 20, 30));
    picker.setBounds (0, 0, 23, 23);
    const auto image = paintToImage (picker);
    EXPECT_NE (image.getPixelAt (10, 10).getBrightness() > 0.5f, image.getPixelAt (12, 10).getBrightness() > 0.5f);

    picker.triggerClick();
        pumpMessages (10);   // full window: the panel covers the main component
    ASSERT_NE (picker.getDialogPanel(), nullptr);
    EXPECT_EQ (picker.getDialogPanel()->getBounds(), host.main.getLocalBounds());
    pumpMessages (10);
    picker.getDoneButton()->triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (picker.isOpen());
    // One report came from the selector change and the second from Done.
    EXPECT_EQ (reports.words.size(), 2u);
}

// Switching alpha on and off must change which sliders are visible and leave the colour itself
// alone.
TEST (SxColorPicker, ShowAlphaSwitchesTheSelectorsAlphaSlider)
{
    SxColorPicker picker ("p", juce::Colours::white, juce::Colours::white, false);
    EXPECT_EQ (picker.getSelector().options, 14);
    // Lists the visible sliders in order; hidden ones are skipped, so a slider that exists but is
    // not shown does not count.
    const auto names = [&picker]
    {
        juce::StringArray n;
        for (auto* s : picker.getSelector().getComponentSliders())
            if (s->isVisible())
                n.add (s->getName());
        return n.joinIntoString (",");
    };
    EXPECT_EQ (names(), "Red,Green,Blue");
    picker.setColour (makeColourWord (64, 1, 2, 3));
    picker.setShowAlpha (true);
    EXPECT_EQ (names(), "Red,Green,Blue,Alpha");
    // Alpha 64 was set while its slider was hidden. It must survive the switch and not be replaced
    // by 255.
    EXPECT_EQ (picker.getColour(), makeColourWord (64, 1, 2, 3));
    picker.setShowAlpha (false);
    EXPECT_EQ (names(), "Red,Green,Blue");
}

//==============================================================================
TEST (SxColorPickerRows, ARowStoresTheWordTellsItsOwnerAndReloads)
{
    FakeWidgetHost host;
    SxColourWord word = makeColourWord (255, 1, 1, 1);
    SxLabelColorPicker row ("bg", "Background Color", &word, false, false);
    juce::Component parent;
    parent.setSize (300, 100);
    // The row takes its width from the parent when it is added, so the parent has to be sized
    // first.
    parent.addAndMakeVisible (row);
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 0, 300, 35));
    // The chip is 23 wide and starts 24 from the right edge, at x = 276, which leaves one pixel
    // free.
    EXPECT_EQ (row.picker->getBounds(), juce::Rectangle<int> (300 - 24, 0, 23, 23));
    EXPECT_EQ (row.picker->getName(), "bgColor");
    EXPECT_EQ (row.picker->getColour(), word);

    Reports owner;
    row.ownerCallback = &owner;
    // An equal word stops here, so reloading a row with the value it already has does not set off
    // another round of notices.
    row.colorChanged (row.picker, makeColourWord (255, 1, 1, 1));   // equal: nothing
    EXPECT_TRUE (owner.words.empty());
    row.colorChanged (row.picker, makeColourWord (255, 9, 8, 7));
    EXPECT_EQ (word, makeColourWord (255, 9, 8, 7));
    ASSERT_EQ (owner.sources.size(), 1u);
    // The owner is given the row as the source, not the picker inside it, so it can tell its rows
    // apart.
    EXPECT_EQ (owner.sources[0], &row);
    EXPECT_EQ (row.picker->getColour(), word);

    SxLabelColorPicker tall ("bg", "Background Color", &word, true, false);
    parent.addAndMakeVisible (tall);
    EXPECT_EQ (tall.getHeight(), 60);
    // The tall form has a 50 x 50 chip at x = 300 - 51 = 249, and 10 + 50 accounts for its height
    // of 60.
    EXPECT_EQ (tall.picker->getBounds(), juce::Rectangle<int> (300 - 51, 10, 50, 50));
    parent.removeAllChildren();
}

// Compares the chip positions with the same formulas written out here, then checks rows placed in
// a parent. The spare width is shared out as a whole-number gap between the chips, and pixels left
// over from the division are not used.
TEST (SxColorPickerRows, ChipsSpreadOverTheRow)
{
    // x of each chip for a row width W, from the table of steps (truncating toward zero).
    auto five = [] (int w) { const int g = (w - 125) / 4; return std::vector<int> { 11, g + 33, 2 * g + 55, 3 * g + 77, 4 * g + 99 }; };
    auto six = [] (int w) { const int g = (w - 148) / 5; return std::vector<int> { 11, g + 34, 2 * g + 57, 3 * g + 80, 4 * g + 103, 5 * g + 124 }; };
    // The widths include one that is too narrow for either row, one that gives the six-chip row a
    // gap of exactly 0, and others that do not divide evenly.
    for (int w : { 100, 148, 290, 301, 555 })
    {
        SCOPED_TRACE (w);
        const auto f = SxLabelFiveColorPickers::chipPositions (w);
        const auto s = SxLabelSixColorPickers::chipPositions (w);
        EXPECT_EQ (std::vector<int> (f.begin(), f.end()), five (w));
        EXPECT_EQ (std::vector<int> (s.begin(), s.end()), six (w));
    }
    // The six-chip row's last step is 21 pixels, the others 23.
    const auto s = SxLabelSixColorPickers::chipPositions (148);
    EXPECT_EQ (s[5] - s[4], 21);
    EXPECT_EQ (s[1] - s[0], 23);

    FakeWidgetHost host;
    // Seven words serve both rows: the first takes the addresses of six of them, the second is
    // given the whole array. Since the rows refer to these words, the array is declared before
    // them.
    SxColourWord words[7] = { makeColourWord (255, 255, 0, 0), 0, 0, 0, 0, 0, 0 };
    juce::Component parent;
    parent.setSize (310, 100);
    SxLabelSixColorPickers sixRow ("pal", "Palette", { &words[0], &words[1], &words[2], &words[3], &words[4], &words[5] }, false);
    parent.addAndMakeVisible (sixRow);
    EXPECT_EQ (sixRow.getWidth(), 304);
    // The gap is 156 / 5 = 31, which puts the last chip at 155 + 124 = 279.
    EXPECT_EQ (sixRow.pickers[5]->getX(), 5 * ((304 - 148) / 5) + 124);
    EXPECT_EQ (sixRow.pickers[0]->getColour(), 0xFACE87FFu);   // sky blue until the first update
    // Creating the row does not read the bound words; update copies them into the chips, so an
    // owner has to call it before the colours are right.
    sixRow.update();
    EXPECT_EQ (sixRow.pickers[0]->getColour(), words[0]);

    SxLabelSevenColorButton seven ("sw", "Swatches", words);
    parent.addAndMakeVisible (seven);
    // 129 / 6 gives 21, so the seventh chip starts at 126 + 149 = 275.
    const int g = (300 - 171) / 6;
    EXPECT_EQ (seven.chips[6]->getX(), 6 * g + 149);
    EXPECT_EQ (seven.chips[0]->chipColour, juce::Colour (255, 0, 0));   // shown opaque
    parent.removeAllChildren();
}

TEST (SxColorPicker, AnOpenPickerGoesWithTheWindowItsCallOutHangsIn)
{
    // The window deletes its children last first: the call-out (the picker's) is only
    // detached, then the picker deletes it once.
    struct WindowHost : FakeWidgetHost { juce::Component* w = nullptr; juce::Component* getMainWindow() override { return w; } };
    WindowHost windowHost;
    // The window and the picker are made with new because deleting the window also deletes its
    // children; a picker on the stack would be destroyed twice.
    auto* window = new SxComponent ("window");
    window->setSize (600, 400);
    windowHost.w = window;
    auto* picker = new SxColorPicker ("p", juce::Colours::white, juce::Colours::white, false);
    picker->setBounds (100, 100, 23, 23);
    window->addAndMakeVisible (picker);
    // Calling the handler directly opens the call-out at once, without going through the message
    // queue.
    picker->buttonClicked (picker);
    // A SafePointer turns null when its component is deleted, so it can be checked after the
    // window has gone, when a plain pointer would dangle.
    juce::Component::SafePointer<juce::Component> box (picker->getCallOut());
    ASSERT_NE (box.getComponent(), nullptr);
    EXPECT_EQ (box->getParentComponent(), window);
    delete window;
    pumpMessages (10);
    EXPECT_EQ (box.getComponent(), nullptr);
}

// The options are bits that add up, so 14 is 2 + 4 + 8 and 15 adds the alpha slider. The
// single-bit cases show that each part can be present without the others.
TEST (SxColorSelector, OptionsShowTheirParts)
{
    // 1 alpha slider, 2 colour at the top, 4 sliders, 8 colour space.
    struct Case { int options; int sliders; bool space; };
    const Case cases[] = { { 14, 3, true }, { 15, 4, true }, { 4, 3, false }, { 8, 0, true }, { 2, 0, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.options);
        SxColorSelector selector (c.options, 4, 7);
        selector.setSize (300, 300);
        int visibleSliders = 0, others = 0;
        for (auto* child : selector.getChildren())
        {
            // Hidden children are passed over, so a part that was created but switched off counts
            // as absent.
            if (! child->isVisible())
                continue;
            if (dynamic_cast<juce::Slider*> (child) != nullptr)
                ++visibleSliders;
            else
                ++others;
        }
        EXPECT_EQ (visibleSliders, c.sliders);
        // Two visible children that are not sliders mean the colour space is shown. With option 2
        // alone the count must stay below two.
        EXPECT_EQ (others >= 2, c.space);   // the colour space and the hue strip
        if (c.sliders == 3)
            EXPECT_EQ (selector.getComponentSliders()[0]->getName(), "Red");
    }
}
