/*
 * Checks the colour-chip sliders, the hue slider, the shared slider look and the labelled knob by
 * calling their callbacks, layout and drawing methods directly. A chip slider keeps pointers to
 * the caller's colour words and float values: a pick writes through them and notifies the
 * listener, and update() reads them back into the controls. The tests therefore change the
 * caller's variables as well as the widgets and compare the two sides. Parents are sized before
 * widgets are added, because the expected positions are counted from the parent's width. Painting
 * is judged from pixels of an off-screen image.
 */
#include "WidgetTestSupport.h"

#include "widgets/colour/SxColorPicker.h"
#include "widgets/lookandfeel/SxSliderLookAndFeel.h"
#include "widgets/sliders/SxColorChipSelectionSlider.h"
#include "widgets/sliders/SxHueSelectionSlider.h"
#include "widgets/sliders/SxLabelRoundSlider.h"
#include "widgets/sliders/SxOffsetControl.h"

#include <vector>

namespace
{
// Keeps the reported components in order of arrival, duplicates included, so a test can check both
// how often the listener was told and which component it was told about. The pointers are not
// owned.
struct Heard : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { controls.push_back (c); }
    std::vector<juce::Component*> controls;
};

// What a chip shows before the first update(), whatever word it is bound to.
constexpr SxColourWord skyBlue = 0xFACE87FF;
}

TEST (SxColorChipSelectionSlider, ChipStartsSkyBlueThenFollowsItsWordAndPicksAreStored)
{
    FakeWidgetHost host;
    SxColourWord crack = makeColourWord (255, 20, 30, 40);
    float depth = 0.25f;
    juce::Component parent;
    parent.setSize (300, 100);
    SxColorChipSelectionSlider row ("shadowColorPicker", nullptr, "Crack Color", &crack, false, false);
    parent.addAndMakeVisible (row);
    // The row holds the address, not the value, so depth has to outlive it. Writing to depth later
    // changes nothing on screen until the row refreshes.
    row.setValuePointer (&depth);
    EXPECT_EQ (row.colourPicker->getName(), "shadowColorPickerColor");
    EXPECT_EQ (row.colourPicker->getColour(), skyBlue);
    EXPECT_EQ (row.getHeight(), 44);
    // The chip is placed from the parent's right edge: 300 - 45 = 255, so its 44 pixels end at
    // 299, one pixel short of the edge.
    EXPECT_EQ (row.colourPicker->getBounds(), juce::Rectangle<int> (300 - 45, 16, 44, 23));

    row.update();
    EXPECT_EQ (row.colourPicker->getColour(), crack);
    EXPECT_DOUBLE_EQ (row.slider->getValue(), 0.25);

    Heard heard;
    row.controlListener = &heard;
    depth = 0.75f;   // the refresh after a pick reloads the slider too
    // Goes through the callback pointer the chip itself holds, so this also proves that the row
    // registered itself with its chip, not merely that its colorChanged works.
    row.colourPicker->colourPickerCallback->colorChanged (row.colourPicker, makeColourWord (255, 1, 2, 3));
    EXPECT_EQ (crack, makeColourWord (255, 1, 2, 3));
    ASSERT_EQ (heard.controls.size(), 1u);
    // The listener is given the row and not the chip, unlike the round dual form in the next test.
    EXPECT_EQ (heard.controls[0], &row);
    EXPECT_EQ (row.colourPicker->getColour(), crack);
    EXPECT_DOUBLE_EQ (row.slider->getValue(), 0.75);

    // The last argument selects the compact layout: the chip moves up from 16 to 6 and the slider
    // starts at 60, while the height stays 44.
    SxColorChipSelectionSlider compact ("c", nullptr, "Crack Color", &crack, false, true);
    parent.addAndMakeVisible (compact);
    EXPECT_EQ (compact.getHeight(), 44);
    EXPECT_EQ (compact.slider->getX(), 60);
    EXPECT_EQ (compact.colourPicker->getY(), 6);
    // The parent does not own its children, so the rows are detached here while both sides still
    // exist.
    parent.removeAllChildren();
}

TEST (SxColorChipSliders, EachChipWritesItsOwnWord)
{
    FakeWidgetHost host;
    juce::Component parent;
    parent.setSize (400, 100);
    SxColourWord first = 1, second = 2;
    Heard heard;
    juce::Component stranger;

    // Two chips on one slider: the source chip decides the word; a stranger writes none.
    SxTwoColorChipSelectionSlider two ("two", nullptr, "Colours", &first, &second, false);
    parent.addAndMakeVisible (two);
    two.controlListener = &heard;
    struct Case { juce::Component* source; SxColourWord first, second; };
    // The expected words build up from call to call. The first call sends 11 and changes the first
    // word, the second sends 22 and changes the second, and the stranger's 22 leaves both as they
    // were.
    const Case twoCases[] = { { two.colourPicker, 11, 2 }, { two.secondColourPicker, 11, 22 }, { &stranger, 11, 22 } };
    SxColourWord next = 11;
    for (const auto& c : twoCases)
    {
        two.colorChanged (c.source, next);
        next = 22;
        EXPECT_EQ (first, c.first);
        EXPECT_EQ (second, c.second);
    }
    // Three notifications for three calls: the listener is told even when the source matched
    // neither chip and no word was written.
    EXPECT_EQ (heard.controls, std::vector<juce::Component*> ({ &two, &two, &two }));
    EXPECT_EQ (two.secondColourPicker->getName(), "twoColor2");

    // The round form decides by the source's name and tells the listener of the chip.
    first = 1; second = 2;
    heard.controls.clear();
    SxLabelSliderDualColorPickerRoundSlider round ("dual", nullptr, "Shadow", &first, &second, false);
    parent.addAndMakeVisible (round);
    round.controlListener = &heard;
    // These are plain components, not chips of the slider, so nothing but their names can choose
    // the word. The capitals in "someCOLOR2" do not stop it from matching the second word.
    juce::Component named ("someColor"), named2 ("someCOLOR2"), other ("plain");
    round.colorChanged (&named2, 5);
    round.colorChanged (&named, 6);
    round.colorChanged (&other, 7);
    EXPECT_EQ (first, 6u);
    EXPECT_EQ (second, 5u);
    EXPECT_EQ (heard.controls, std::vector<juce::Component*> ({ &named2, &named, &other }));
    auto* dial = dynamic_cast<SxOffsetControl*> (round.findChildWithID ("rotarySlider"));
    ASSERT_NE (dial, nullptr);
    // The dial is looked up by its component ID, while its name is made from the slider's own
    // name: "dual" plus "Blue".
    EXPECT_EQ (dial->getName(), "dualBlue");
    // The controls are chained from left to right, each starting 5 pixels after the one before it,
    // so a change of one width moves those that follow.
    EXPECT_EQ (dial->getX(), round.slider->getRight() + 5);
    EXPECT_EQ (round.colourPicker->getX(), dial->getRight() + 5);
    EXPECT_EQ (round.secondColourPicker->getX(), round.colourPicker->getRight() + 5);

    // The dual slider: one chip, two sliders that both take listeners and enablement.
    SxColorChipDualSelectionSlider dual ("d", nullptr, "Opacity", "Size", &first, false);
    parent.addAndMakeVisible (dual);
    float a = 0.1f, b = 0.9f;
    dual.setValuePointer (&a);
    dual.setSecondValuePointer (&b);
    dual.update();
    // The float 0.1f widened to double is not exactly 0.1, hence the tolerance. The 0.25 and 0.75
    // of the first test are exact in binary and can be compared directly.
    EXPECT_NEAR (dual.slider->getValue(), 0.1, 1.0e-6);
    EXPECT_NEAR (dual.secondSlider->getValue(), 0.9, 1.0e-6);
    dual.setSliderEnabled (false);
    EXPECT_FALSE (dual.secondSlider->isEnabled());
    parent.removeAllChildren();
}

TEST (SxHueSelectionSlider, StripHuesAlongTheSliderAndKeepsItsLookWhenReEnabled)
{
    FakeWidgetHost host;
    juce::Component parent;
    parent.setSize (230, 100);
    SxHueSelectionSlider hue ("hue", nullptr, "Hue");
    parent.addAndMakeVisible (hue);
    // The third term is a right edge, not a width: 10 + 230 = 240, which gives a width of 230 and
    // lets the slider run 10 pixels past its parent.
    EXPECT_EQ (hue.getBounds(), juce::Rectangle<int> (10, 0, 230, 67));   // "10, 0, left + parent.width, ..."
    // The slider fills what is left below the top 19 pixels: 19 + 48 = 67.
    EXPECT_EQ (hue.slider->getBounds(), juce::Rectangle<int> (0, 19, 230, 48));

    // Disabling and enabling again must leave the hue look in place. If a general look were
    // installed on the way back, the cast below would give null and the strip would lose its
    // colours.
    hue.setSliderEnabled (false);
    hue.setSliderEnabled (true);
    EXPECT_NE (dynamic_cast<SxHueSelectSliderLookAndFeel*> (&hue.slider->getLookAndFeel()), nullptr);
    EXPECT_EQ (hue.slider->getLookAndFeel().getSliderThumbRadius (*hue.slider), 10);

    // The gradient: 51 stops, red at both ends, hue p at position p.
    const auto gradient = SxHueSelectSliderLookAndFeel::makeHueGradient (200, 40);
    // The stops are numbered 0 to 50. Both ends are red because hue 0 and hue 1 are the same
    // colour on the wheel.
    ASSERT_EQ (gradient.getNumColours(), 51);
    EXPECT_EQ (gradient.getColour (0), juce::Colours::red);
    EXPECT_EQ (gradient.getColour (50), juce::Colours::red);
    EXPECT_NEAR (gradient.getColourPosition (50), 0.9999996, 1.0e-6);

    // Painted: the hue under a column of the strip, measured in the middle row
    // (the markers sit at the top and bottom edges).
    hue.slider->setSize (220, 40);
    hue.slider->setValue (0.0, juce::dontSendNotification);
    const auto image = paintToImage (*hue.slider);
    struct Case { int x; float hue; };
    // The gradient runs from (0, 10) to (220, 30); a pixel's position along it is
    // its projection on that line.
    const float dx = 220.0f, dy = 20.0f, len2 = dx * dx + dy * dy;
    // Lower than any hue, so the first column passes the rising check.
    float previous = -1.0f;
    for (int x : { 15, 60, 110, 160, 200 })
    {
        SCOPED_TRACE (x);
        // Samples the pixel's centre, hence the halves. For x = 110 this is (110.5 x 220 + 10.5 x
        // 20) / 48800 = 0.502, so a hue near 0.50 is expected there.
        const float p = ((float) x + 0.5f) * dx / len2 + (20.5f - 10.0f) * dy / len2;
        const auto seen = image.getPixelAt (x, 20);
        EXPECT_NEAR (seen.getHue(), p, 0.05f);   // the framework's gradient steps are coarse
        EXPECT_GT (seen.getHue(), previous);
        previous = seen.getHue();
        EXPECT_GT (seen.getSaturation(), 0.9f);
    }
    EXPECT_EQ (image.getPixelAt (5, 20).getAlpha(), 0);   // inset by 10 on the left
    parent.removeAllChildren();
}

TEST (SxSliderLookAndFeel, ValueBoxColoursFollowTheStyleAndLeaveTheWheelToTheSlider)
{
    auto& look = getSharedSliderLookAndFeel();
    for (auto style : { juce::Slider::LinearHorizontal, juce::Slider::LinearBar, juce::Slider::LinearBarVertical })
    {
        juce::Slider slider (style, juce::Slider::NoTextBox);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff102030));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffaabbcc));
        // createSliderTextBox hands over a new label that the caller has to delete.
        std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
        ASSERT_NE (dynamic_cast<SxSliderLabelComp*> (box.get()), nullptr);
        // On the two bar styles the box lies over the bar itself, so its background must be clear
        // to let the bar show. While editing, the background is 178 of 255, about 70 percent
        // opaque.
        const bool bar = style != juce::Slider::LinearHorizontal;
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), bar ? juce::Colour (0x00000000) : juce::Colour (0xff102030));
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId).getAlpha(), bar ? (uint8_t) 178 : (uint8_t) 255);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (0xffaabbcc));
        EXPECT_EQ (box->getFont().getHeight(), 11.0f);
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    }
}

TEST (SxSliderLookAndFeel, FurtherThumbsAndTheDarkTrackDrawWhereTheyShould)
{
    auto& look = getSharedSliderLookAndFeel();
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 100, 30);
    // Draws with the given member function on a clear image and returns the smallest rectangle
    // around the touched pixels. Nothing drawn gives an empty rectangle, which the minimum widths
    // below reject.
    auto draw = [&] (auto member)
    {
        juce::Image image (juce::Image::ARGB, 100, 30, true);
        juce::Graphics g (image);
        (look.*member) (g, 0, 0, 100, 30, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
        juce::Rectangle<int> drawn;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });
        return drawn;
    };
    // Small thumb: 12 x 12 centred on (50, 15); large: 23 x 23 from (50 - 7 - 4, 15 - 7 - 6).
    const auto small = draw (&SxSliderLookAndFeel::drawSmallThumb);
    // Containment instead of equality, since a round thumb with soft edges need not touch every
    // border pixel of its square.
    EXPECT_TRUE (juce::Rectangle<int> (44, 9, 12, 12).contains (small)) << small.toString();
    EXPECT_GE (small.getWidth(), 8);
    const auto large = draw (&SxSliderLookAndFeel::drawLargeThumb);
    EXPECT_TRUE (juce::Rectangle<int> (39, 2, 23, 23).contains (large)) << large.toString();
    EXPECT_GE (large.getWidth(), 16);
    const auto track = draw (&SxSliderLookAndFeel::drawDarkTrack);
    // The image is exactly 100 wide, so together these two checks mean that the track reaches both
    // edges.
    EXPECT_LE (track.getX(), 0);
    EXPECT_GE (track.getRight(), 100);
    EXPECT_LE (track.getHeight(), 8);
}

TEST (SxLabelRoundSlider, IsARotaryKnobUnderItsCaption)
{
    juce::Component parent;
    parent.setSize (200, 100);
    SxLabelRoundSlider knob ("angle", &parent, "Angle");
    parent.addAndMakeVisible (knob);
    EXPECT_EQ (knob.getHeight(), 37);
    EXPECT_EQ (knob.slider->getSliderStyle(), juce::Slider::Rotary);
    // The right edge is 5 short of the parent's 200, which leaves 195 - 5 = 190 for the width. The
    // slider is 40 high in a knob of 37, so it reaches 3 pixels below it.
    EXPECT_EQ (knob.slider->getBounds(), juce::Rectangle<int> (5, 0, 195 - 5, 40));
    parent.removeAllChildren();
}
