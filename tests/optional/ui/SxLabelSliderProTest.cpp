// The labelled slider with number field: its row layout, the number shown (a
// percentage for ranges up to 1), typed numbers parsed and clamped into the
// slider, who hears of changes, the hover look; and the brush-size row's preview
// call-out (opened by a change, closed by timer 1000 one second after the last)
// with its disc at the canvas zoom.

#include "OptionalUiHost.h"

#include "optional/ui/sliders/SxProBrushSizeSlider.h"

#include "layers/LayerHost.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxLabel.h"

namespace
{
    struct HeardSlider : public juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* s) override { ++count; last = s; }
        int count = 0;
        juce::Slider* last = nullptr;
    };

    class LabelSliderPro : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            row = std::make_unique<SxLabelSliderPro> ("opacitySlider", nullptr, "Brush Opacity");
            host.controlColumn.addAndMakeVisible (row.get());
            row->setBounds (0, 40, 256, 34);
        }

        juce::String shown() const { return row->number->numberLabel->getText(); }

        /** Clicks the number, types the text into its editor and presses Return. */
        void type (const juce::String& text)
        {
            // Releasing the mouse opens the number's editor, so it must come before the two lines
            // that use textEditor. The text is set without a change message, which leaves the
            // Return handler, called directly, as the step that hands the number over.
            row->number->mouseUp (OptionalUiHost::mouseAt (*row->number, { 5.0f, 5.0f }));
            row->number->textEditor->setText (text, false);
            row->number->textEditorReturnKeyPressed (*row->number->textEditor);
        }

        // Declared before row so that it is destroyed after it, while the row still has its parent
        // to leave.
        OptionalUiHost host;
        std::unique_ptr<SxLabelSliderPro> row;
    };
}

TEST_F (LabelSliderPro, LaysOutCaptionSliderAndNumberInOneRow)
{
    EXPECT_EQ (row->caption->getName(), "SxLabelSliderProLabel");
    EXPECT_EQ (row->caption->getBounds(), juce::Rectangle<int> (0, 0, 80, 23));
    // In a 256 wide row the slider gets 256 - 41 - 80 = 135 pixels, from 80 to 215; the number
    // starts at 219 and ends one pixel before the right edge.
    EXPECT_EQ (row->slider->getBounds(), juce::Rectangle<int> (80, -4, 256 - 41 - 80, 34));
    EXPECT_EQ (row->number->getBounds(), juce::Rectangle<int> (256 - 1 - 36, 2, 36, 18));
    EXPECT_EQ (shown(), "+0");

    row->setRange (0.0, 1.0, 0.01);
    row->setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (shown(), "50");
    // The step of 0.01 given to setRange does not reach the slider, whose interval stays 0, so it
    // moves without steps.
    EXPECT_DOUBLE_EQ (row->slider->getInterval(), 0.0);

    row->setRange (0.0, 255.0, 1.0);
    EXPECT_FALSE (row->showsPercent);
    // The shown number is cut, not rounded: 127.9 gives 127.
    row->setValue (127.9, juce::dontSendNotification);
    EXPECT_EQ (shown(), "127");
    row->setRange (-50.0, 50.0, 1.0);
    row->setValue (-12.0, juce::dontSendNotification);
    EXPECT_EQ (shown(), "-12");

    host.screenshot ("SxLabelSliderPro");
}

TEST_F (LabelSliderPro, TheNumbersRangeComesFromTheIntegerPartsOfTheSlidersRange)
{
    struct Case { double min, max; bool percent; int lower, upper; };
    // Each limit is cut to its integer part first and then multiplied by 100 when a percentage is
    // shown. So 1.0 gives 100, 0.5 is cut to 0 and gives 0, and 255.9 without percentage gives
    // 255.
    const Case cases[] = { { 0.0, 1.0, true, 0, 100 }, { 0.0, 0.5, true, 0, 0 }, { -1.0, 1.0, true, -100, 100 },
                           { 5.0, 250.0, false, 5, 250 }, { 0.0, 255.9, false, 0, 255 } };
    for (const auto& c : cases)
    {
        row->setRangeShowingPercent (c.min, c.max, c.percent);
        EXPECT_EQ (row->number->minimum, c.lower) << c.min << ".." << c.max;
        EXPECT_EQ (row->number->maximum, c.upper) << c.min << ".." << c.max;
    }
}

TEST_F (LabelSliderPro, TypedNumbersAreParsedAndClampedIntoTheSlider)
{
    struct Case { double min, max; const char* typed; double value; const char* shows; };
    const Case cases[] = {
        { 0.0, 1.0, "150", 1.0, "100" },    // clamped to 100, then / 100
        { 0.0, 1.0, "42", 0.42, "42" },
        { 0.0, 1.0, "+3", 0.03, "3" },
        { 0.0, 1.0, "-7", 0.0, "0" },
        { 0.0, 1.0, "abc", 0.0, "0" },      // no number reads as 0
        { 0.0, 255.0, "300", 255.0, "255" },
        { 0.0, 255.0, "12x", 12.0, "12" },  // reading stops at the first other character
        { 5.0, 250.0, "1", 5.0, "5" },
        { -50.0, 50.0, "-60", -50.0, "-50" },
    };
    for (const auto& c : cases)
    {
        row->setRange (c.min, c.max, 0.0);
        // Starts from the middle of the range (0.5, 127.5 or 0), which is no case's expected
        // value, so a typed number that got lost would fail the check.
        row->setValue ((c.min + c.max) / 2.0, juce::dontSendNotification);
        type (c.typed);
        EXPECT_NEAR (row->slider->getValue(), c.value, 1e-9) << c.typed << " in " << c.min << ".." << c.max;
        EXPECT_EQ (shown(), c.shows) << c.typed;
    }
}

TEST_F (LabelSliderPro, TheExternalListenerHearsDragEndsAndFinishedEditsOnly)
{
    HeardSlider first, second;
    row->addListener (&first);
    row->addListener (&second);   // replaces the first
    row->setRange (0.0, 1.0, 0.01);
    // Sent synchronously, so the listeners have run when the next line reads the number. The
    // external listener stays silent because a value step is not the end of a drag.
    row->slider->setValue (0.3, juce::sendNotificationSync);
    EXPECT_EQ (shown(), "30");    // every step refreshes the number
    EXPECT_EQ (second.count, 0);

    row->sliderDragEnded (row->slider);
    EXPECT_EQ (second.count, 1);
    EXPECT_EQ (second.last, row->slider);

    row->number->mouseUp (OptionalUiHost::mouseAt (*row->number, { 5.0f, 5.0f }));
    row->number->textEditor->setText ("80", false);
    // Losing focus finishes an edit just as Return does: 80 is passed on as 0.8 and the external
    // listener is told once more.
    row->number->textEditorFocusLost (*row->number->textEditor);
    EXPECT_EQ (second.count, 2);
    EXPECT_NEAR (row->slider->getValue(), 0.8, 1e-9);
    EXPECT_EQ (first.count, 0);

    // Hover lights the caption and shows the number's ground.
    row->mouseMove (OptionalUiHost::mouseAt (*row, { 10.0f, 10.0f }));
    EXPECT_EQ (row->caption->findColour (juce::Label::textColourId), SxLabelSliderPro::kCaptionHoverColour);
    EXPECT_TRUE (row->number->background->isVisible());
    row->mouseExit (OptionalUiHost::mouseAt (*row, { 10.0f, 10.0f }));
    EXPECT_EQ (row->caption->findColour (juce::Label::textColourId), SxLabelSliderPro::kCaptionColour);
    EXPECT_FALSE (row->number->background->isVisible());
}

TEST (ProBrushSizeSlider, ThePreviewStaysOpenWhileChangesComeAndClosesAtTheTimer)
{
    OptionalUiHost host;
    SxProBrushSizeSlider size ("manualBrushSizeSlider02", nullptr, "Brush Size");
    host.controlColumn.addAndMakeVisible (size);
    size.setBounds (0, 80, 256, 34);
    size.setRange (5.0, 250.0, 0.0);
    EXPECT_FALSE (size.isPreviewOpen());

    size.slider->setValue (60.0, juce::sendNotificationSync);
    ASSERT_TRUE (size.isPreviewOpen());
    // Kept to compare addresses: a second change must reuse this call-out, not open another.
    auto* firstCallOut = size.callOut.get();
    EXPECT_NE (firstCallOut, nullptr);
    EXPECT_EQ (size.preview->brushSize, 60);
    EXPECT_EQ (size.getTimerInterval (SxProBrushSizeSlider::previewTimerId), 1000);
    EXPECT_EQ (size.number->numberLabel->getText(), "60");
    host.screenshot ("SxProBrushSizeSlider");

    size.slider->setValue (90.7, juce::sendNotificationSync);
    EXPECT_EQ (size.callOut.get(), firstCallOut);   // one call-out for successive changes
    EXPECT_EQ (size.preview->brushSize, 90);

    // Calling the timer's handler directly spares the test a real wait. Closing also clears
    // preview and stops the timer, so preview may be read only while isPreviewOpen is true.
    size.timerCallback (SxProBrushSizeSlider::previewTimerId);   // one second after the last change
    EXPECT_FALSE (size.isPreviewOpen());
    EXPECT_EQ (size.preview, nullptr);
    EXPECT_FALSE (size.isTimerRunning (SxProBrushSizeSlider::previewTimerId));

    size.slider->setValue (30.0, juce::sendNotificationSync);
    EXPECT_TRUE (size.isPreviewOpen());
    EXPECT_EQ (size.preview->brushSize, 30);
}

TEST (ProBrushSizeSlider, TheDiscIsTheBrushAtTheCanvasZoom)
{
    struct Zoomed : public LayerHost
    {
        void renderRegion (const PixelRect&, bool) override {}
        float getCanvasZoom() const override { return zoom; }
        float zoom = 1.0f;
    } canvas;
    // The host pointer is shared beyond this test and canvas is a local, so it is set back to null
    // at the end; otherwise it would outlive the object it points to.
    setLayerHost (&canvas);

    // The expected widths are about seven eighths of size times zoom: 50 gives 43, 100 gives 88
    // and 80 gives 70.
    struct Case { int size; float zoom; int diameter; };
    for (const auto& c : { Case { 100, 0.5f, 43 }, Case { 100, 1.0f, 88 }, Case { 40, 2.0f, 70 } })
    {
        canvas.zoom = c.zoom;
        SxBrushSizeComponent disc (c.size);
        disc.setBounds (0, 0, 150, 150);
        juce::Image picture (juce::Image::ARGB, 150, 150, true);
        {
            // The inner block ends the Graphics before pixels are read, so that all drawing has
            // reached the picture.
            juce::Graphics g (picture);
            disc.paint (g);
        }
        int across = 0;
        // Measures the disc along the middle row. A pixel counts when its alpha is above half,
        // which settles the soft edge; the tolerance of 1 below takes up what remains.
        for (int x = 0; x < 150; ++x)
            across += picture.getPixelAt (x, 75).getAlpha() > 127 ? 1 : 0;
        EXPECT_NEAR (across, c.diameter, 1) << c.size << " at " << c.zoom;
        EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 0);   // nothing but the disc
    }
    setLayerHost (nullptr);
}
