/*
 * Checks a slider that ties its value to a float or a byte held elsewhere, from text conversion in
 * SxSliderBase to mouse gestures and painting in SxSlider, which wraps an inner slider. During a
 * drag the value moves but the bound float does not; mouse-up writes the float, and listeners hear
 * of it on a later message turn. In the other direction, update() or refreshFromValuePointer()
 * loads the variable. Mouse events go straight to the inner slider.
 */
#include "WidgetTestSupport.h"

#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
// The height is fixed at 10, half way down the 20 px inner slider. During a drag downX stays at
// the press position, which gives the distance moved.
juce::MouseEvent mouseAt (juce::Component& c, float x, float downX, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f },
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { downX, 10.0f }, now, 1, dragged);
}

struct CountingListener : juce::Slider::Listener
{
    // Reads the bound float at the moment of the call, so a test can prove that it was written
    // before the listener heard. -1 means that no call came or nothing is bound.
    void sliderValueChanged (juce::Slider* s) override { ++changes; last = s; seenBound = bound != nullptr ? *bound : -1.0f; }
    void sliderDragEnded (juce::Slider*) override      { ++dragEnds; }
    int changes = 0, dragEnds = 0;
    juce::Slider* last = nullptr;
    float* bound = nullptr;
    float seenBound = -1.0f;
};

class SliderTest : public ::testing::Test
{
protected:
    SliderTest()
    {
        host.main.addAndMakeVisible (slider);
        slider.setBounds (0, 0, 205, 45);      // the inner slider is 200 x 20
        // The float is declared after the slider, so it has its 0.3 only by now; the slider's
        // constructor is given a null pointer instead.
        slider.setValuePointer (&bound);
        slider.addListener (&listener);
        listener.bound = &bound;
    }

    /** The x of a value on the inner slider. */
    float xFor (double value) { return (float) slider.slider->getPositionOfValue (value); }

    void press (float x)                 { slider.slider->mouseDown (mouseAt (*slider.slider, x, x, false)); downX = x; }
    void dragTo (float x)                { slider.slider->mouseDrag (mouseAt (*slider.slider, x, downX, true)); }
    void release (float x)               { slider.slider->mouseUp (mouseAt (*slider.slider, x, downX, true)); }

    FakeWidgetHost host;
    SxSlider slider { "crackSlider", nullptr };
    CountingListener listener;
    float bound = 0.3f;
    float downX = 0;
};
} // namespace

TEST (SxSliderBase, ShowsWholeNumbersAndPercentagesOfSmallRanges)
{
    // 0..2.99 counts as a small range and shows 1.5 as 150, while 0..3 shows it as a whole number.
    // Exact halves go to the even neighbour: 12.5 gives 12, 1.5 gives 2 and 0.5 gives 0.
    struct Case { double lo, hi, value; const char* suffix; const char* text; };
    const Case cases[] = {
        { 0, 1, 0.5, "", "50" },     { 0, 1, 0.125, "", "12" },   { 10, 200, 37.6, "", "38" },
        { 0, 3, 1.5, "", "2" },      { 0, 2.99, 1.5, "", "150" }, { 0, 1, 0.4, " %", "40 %" },
        { 0, 1, 0.005, "", "0" },    { 0, 1, 0.015, "", "2" },    { 0, 255, 2.5, "", "2" },
    };
    for (const auto& c : cases)
    {
        SxSliderBase s ("s");
        s.setRange (c.lo, c.hi);
        s.setTextValueSuffix (c.suffix);
        EXPECT_EQ (s.getTextFromValue (c.value), juce::String (c.text)) << c.lo << ".." << c.hi << " at " << c.value;
    }
}

TEST (SxSliderBase, ReadsTypedNumbersAndGivesZeroForTextWithoutOne)
{
    // Leading spaces and plus signs are skipped, and reading stops at the first character that
    // does not fit, so 1,5 gives 1. A number is a percentage on a small range: 2 becomes 0.02 on
    // 0..2.99 but stays 2 on 0..3. The result is not yet limited to the range, as -4.5 on 0..200
    // shows.
    struct Case { double hi; const char* suffix; const char* text; double expected; };
    const Case cases[] = {
        { 1, "", "75", 0.75 },          { 1, "", "+ 12abc", 0.12 },  { 1, "", "  ++ 5", 0.05 },
        { 1, "%", " 50%", 0.5 },        { 200, "", "37", 37.0 },     { 3, "", "2", 2.0 },
        { 2.99, "", "2", 0.02 },        { 200, "", "-4.5x", -4.5 },  { 200, "", "1,5", 1.0 },
    };
    for (const auto& c : cases)
    {
        SxSliderBase s ("s");
        s.setRange (0, c.hi);
        s.setTextValueSuffix (c.suffix);
        EXPECT_NEAR (s.getValueFromText (c.text), c.expected, 1e-9) << c.text;
    }

    SxSliderBase s ("s");
    s.setRange (0, 1);
    // The slider holds 0.42 so that falling back to its current value could not pass for the
    // expected 0.
    s.setValue (0.42, juce::dontSendNotification);
    for (auto text : { "abc", "", "-", ".", "+ x" })
        EXPECT_DOUBLE_EQ (s.getValueFromText (text), 0.0) << text;
}

TEST (SxSliderBase, TextBoxEntryWithoutANumberGivesZeroLimitedToTheRange)
{
    float value = 0.6f;
    SxSliderBase s ("s");
    s.setRange (0, 1, 0.01);
    s.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 20);
    s.setBounds (0, 0, 200, 20);
    s.setValuePointer (&value);
    s.refreshFromValuePointer();

    juce::Label* box = nullptr;
    // The toolkit's slider keeps its text box as a Label child, so it is found by type.
    for (auto* child : s.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            box = l;
    ASSERT_NE (box, nullptr);

    // The synchronous notification makes the slider read the text before setText() returns, so the
    // result can be checked at once.
    box->setText ("letters", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (s.getValue(), 0.0);
    EXPECT_FLOAT_EQ (value, 0.0f);

    // On a range that starts above 0, the 0 is limited to the range's start.
    s.setRange (0.25, 1, 0.01);
    // Moves the value off the range's start without writing the float, so that the limit of 0.25
    // is a real change and reaches it.
    s.setValue (0.6, juce::dontSendNotification);
    box->setText ("only letters", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (s.getValue(), 0.25);
    EXPECT_FLOAT_EQ (value, 0.25f);

    // Read as 250 percent, which is 2.5, and then limited to 1.
    box->setText ("250", juce::sendNotificationSync);   // constrained to the range
    EXPECT_DOUBLE_EQ (s.getValue(), 1.0);
    EXPECT_FLOAT_EQ (value, 1.0f);
}

TEST (SxSliderBase, ByteBindingTruncatesAndReplacesTheFloatBinding)
{
    float f = 0.0f;
    uint8_t byte = 7;
    SxSliderBase s ("s");
    s.setRange (0, 255);
    s.setValuePointer (&f);
    // The bindings exclude each other: setting the byte clears the float pointer, so the change
    // below leaves f at 0.
    s.setByteValuePointer (&byte);
    EXPECT_EQ (s.valuePointer, nullptr);

    s.setValue (2.9, juce::sendNotificationSync);
    // 2.9 is cut to 2, not rounded to 3, and the refresh then loads that 2 back into the slider.
    EXPECT_EQ (byte, 2);
    EXPECT_EQ (f, 0.0f);
    s.refreshFromValuePointer();
    EXPECT_DOUBLE_EQ (s.getValue(), 2.0);
}

TEST_F (SliderTest, TakesTheToolkitDefaults)
{
    auto& inner = *slider.slider;
    EXPECT_EQ (inner.getName(), "crackSlider");
    EXPECT_EQ (inner.getBounds(), juce::Rectangle<int> (0, 0, 200, 20));
    // Not the bound 0.3: binding does not load the variable, which takes a call to update().
    EXPECT_DOUBLE_EQ (inner.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (inner.getInterval(), 0.01);
    EXPECT_EQ (inner.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (inner.isScrollWheelEnabled());
    EXPECT_EQ (&inner.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&getSharedSliderLookAndFeel()));
    EXPECT_EQ (inner.getTextFromValue (inner.getValue()), "50");
    EXPECT_FLOAT_EQ (bound, 0.3f);   // construction and binding write nothing
}

TEST_F (SliderTest, DraggingWritesNothingUntilReleaseThenListenersHearLater)
{
    press (xFor (0.5));
    dragTo (xFor (0.8));
    // The tolerance is one step of 0.01 and a little over, since a pixel position is snapped to a
    // step.
    EXPECT_NEAR (slider.slider->getValue(), 0.8, 0.011);
    EXPECT_FLOAT_EQ (bound, 0.3f);
    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (host.main.getNumChildComponents(), 2);   // the value pop-up is up

    release (xFor (0.8));
    EXPECT_NEAR (bound, 0.8f, 0.011f);                  // written at mouse-up
    EXPECT_EQ (listener.dragEnds, 1);
    EXPECT_EQ (listener.changes, 0);                    // ...and heard asynchronously
    EXPECT_EQ (host.main.getNumChildComponents(), 1);   // pop-up gone

    pumpMessages();
    EXPECT_EQ (listener.changes, 1);
    EXPECT_EQ (listener.last, slider.slider);
    EXPECT_NEAR (listener.seenBound, 0.8f, 0.011f);
}

TEST_F (SliderTest, ReleasingAtTheStartValueWritesNothingAndTellsNoOne)
{
    slider.slider->setValue (0.5, juce::dontSendNotification);
    press (xFor (0.5));
    dragTo (xFor (0.9));
    // The value at release is compared with the one at the press, so the detour to 0.9 leaves no
    // trace.
    dragTo (xFor (0.5));
    release (xFor (0.5));
    pumpMessages();
    EXPECT_FLOAT_EQ (bound, 0.3f);
    EXPECT_EQ (listener.changes, 0);
}

TEST_F (SliderTest, UpdateMovesTheThumbSilentlyAndEnablingTouchesOnlyTheInnerSlider)
{
    bound = 0.25f;
    slider.update();
    // Gives a late notification the chance to arrive; without it a count of 0 would prove little.
    pumpMessages();
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 0.25);
    EXPECT_EQ (listener.changes, 0);

    bound = 7.0f;                       // out of range: shown clamped, variable kept
    slider.update();
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 1.0);
    EXPECT_FLOAT_EQ (bound, 7.0f);

    slider.setSliderEnabled (false);
    EXPECT_FALSE (slider.slider->isEnabled());
    EXPECT_TRUE (slider.isEnabled());
}

TEST_F (SliderTest, PaintsTheTrackOnBothSidesOfTheThumb)
{
    slider.slider->setValue (0.5, juce::dontSendNotification);
    const auto image = paintToImage (*slider.slider);
    // 2 px above the middle of the 20 px slider. The samples at x 20 and 180 lie well clear of the
    // thumb, which is near the middle at 0.5.
    const int trackY = 10 - 2;
    EXPECT_EQ (image.getPixelAt (20, trackY), juce::Colour (0xff4fc3d4));    // value side
    EXPECT_EQ (image.getPixelAt (180, trackY), juce::Colour (0xffa8adb0));   // rest of the track
    EXPECT_GT (image.getPixelAt ((int) xFor (0.5), 10).getBrightness(), 0.7f);   // the thumb
}
