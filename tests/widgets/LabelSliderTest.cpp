/*
 * Checks rows built from captions, sliders and buttons: where each part lands on a page 300 wide,
 * which bound float belongs to which slider, and who is told about changes and clicks. A test
 * passes a new row to the fixture's add, which puts it on the page, and then reads its public
 * parts. Layout is compared with literal rectangles; values move from the floats to the sliders by
 * update and back when a change is committed. Clicks and drags are made by calling the handlers
 * directly, so no window or real mouse is needed.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/SxLabel.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxLabelSliderButton.h"
#include "widgets/sliders/SxLabelTwoSliders.h"

#include <memory>

namespace
{
// Keeps the reported sliders in order of arrival, duplicates included, so a test can check both
// who reported and how often.
struct HeardSliders : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* s) override { heard.push_back (s); }
    std::vector<juce::Slider*> heard;
};

struct Clicks : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { clicked.push_back (c); }
    std::vector<juce::Component*> clicked;
};

/** A control page 300 wide holding one row. */
class LabelSliderTest : public ::testing::Test
{
protected:
    LabelSliderTest()   { page.setSize (300, 400); host.main.addAndMakeVisible (page); }

    // Takes ownership of the row and returns it with its own type, so that a test can reach the
    // parts of that class.
    template <typename T>
    T& add (T* row)
    {
        rows.emplace_back (row);
        page.addAndMakeVisible (row);
        return *row;
    }

    // Members are destroyed from the last to the first, so the rows go while the page they sit on
    // and the host still exist.
    FakeWidgetHost host;
    juce::Component page;
    std::vector<std::unique_ptr<juce::Component>> rows;
};
} // namespace

TEST_F (LabelSliderTest, RowsAndSlidersFollowTheirExpressions)
{
    using R = juce::Rectangle<int>;
    auto& plain = add (new SxLabelSlider ("strength", nullptr, "Strength", false));
    EXPECT_EQ (plain.getBounds(), R (0, 0, 300, 44));
    // The slider starts 5 in and ends at the page's right edge (5 + 295 = 300), and its bottom is
    // the row's bottom (10 + 34 = 44).
    EXPECT_EQ (plain.slider->getBounds(), R (5, 10, 295, 34));
    EXPECT_EQ (plain.label->getBounds(), R (0, 0, 190, 23));
    EXPECT_EQ (plain.label->getName(), "SxLabelSliderLabel");

    auto& two = add (new SxLabelTwoSliders ("pair", nullptr, "Width", "Height"));
    EXPECT_EQ (two.getBounds(), R (0, 0, 300, 44));
    // The two sliders meet at the middle: 5 + 145 = 150, where the second begins and runs to 300.
    // The second caption starts 5 further left, at 145.
    EXPECT_EQ (two.slider->getBounds(), R (5, 10, 145, 34));
    EXPECT_EQ (two.secondSlider->getBounds(), R (150, 10, 150, 34));
    EXPECT_EQ (two.secondLabel->getBounds(), R (145, 0, 190, 23));
    // The second slider carries the row's name without a suffix, unlike the green and blue sliders
    // of SxRGBSlider.
    EXPECT_EQ (two.secondSlider->getName(), "pair");

    auto& three = add (new SxLabelThreeSliders ("trio", nullptr, "A", "B", "C"));
    // The three sliders share the width without gaps: 5 to 105, 105 to 200 and 200 to 300.
    EXPECT_EQ (three.slider->getBounds(), R (5, 10, 100, 34));
    EXPECT_EQ (three.secondSlider->getBounds(), R (105, 10, 95, 34));
    EXPECT_EQ (three.thirdSlider->getBounds(), R (200, 10, 100, 34));
    EXPECT_EQ (three.labels[1]->getX(), 100);
    EXPECT_EQ (three.labels[2]->getX(), 195);

    auto& signedSlider = add (new SxNegativeToOneLabelSlider ("shift", nullptr, "Shift", ""));
    EXPECT_EQ (signedSlider.getBounds(), R (0, 0, 295, 44));
    // An empty right caption makes no label at all, so code using rightLabel has to expect null.
    EXPECT_EQ (signedSlider.rightLabel, nullptr);
    // The text is the value times 100, so -1.0 reads "-100". The next check shows that a new
    // slider rests at the middle, reading "0".
    EXPECT_EQ (signedSlider.slider->getTextFromValue (-1.0), "-100");
    EXPECT_EQ (signedSlider.slider->getTextFromValue (signedSlider.slider->getValue()), "0");
    const int tickCentre = signedSlider.centreTick->getBounds().getCentreX();
    // getPositionOfValue counts from the slider's own left edge, so the slider's x is added to
    // compare it with the tick in the row's coordinates.
    EXPECT_NEAR (tickCentre, signedSlider.slider->getPositionOfValue (0.0) + signedSlider.slider->getX(), 6);
    // The x is set to 0 on purpose, because it was just checked with a tolerance; this line fixes
    // top, width and height.
    EXPECT_EQ (signedSlider.centreTick->getBounds().withX (0), R (0, 26, 2, 18));

    auto& withRight = add (new SxNegativeToOneLabelSlider ("tint", nullptr, "Cool", "Warm"));
    ASSERT_NE (withRight.rightLabel, nullptr);
    EXPECT_EQ (withRight.rightLabel->getX(), 295 - 53);

    auto& button = add (new SxLabelSliderButton ("size", nullptr, "Size", "Reset"));
    EXPECT_EQ (button.getBounds(), R (0, 0, 300, 23));
    // The slider ends at 80 + 160 = 240, and the button runs from 245 to 295, which leaves 5 on
    // either side of the button.
    EXPECT_EQ (button.slider->getBounds(), R (80, 2, 160, 23));
    EXPECT_EQ (button.button->getBounds(), R (245, 2, 50, 21));
    EXPECT_EQ (button.button->getName(), "sizeButton");

    auto& bw = add (new SxBlackAndWhiteButtonSlider ("level", nullptr, "Level"));
    EXPECT_EQ (bw.slider->getBounds(), R (5, 10, 196, 34));
    EXPECT_EQ (bw.whiteButton->getBounds(), R (206, 12, 44, 23));
    EXPECT_EQ (bw.blackButton->getName(), "levelblack");
    auto& bare = add (new SxBlackAndWhiteButtonSlider ("bare", nullptr, ""));
    // Without a caption the row leaves out its buttons and label, so whiteButton stays null.
    EXPECT_EQ (bare.whiteButton, nullptr);
    EXPECT_EQ (bare.getNumChildComponents(), 1);   // only the slider
}

TEST_F (LabelSliderTest, CompactFormStartsTheSliderAfterTheCaption)
{
    auto& compact = add (new SxLabelSlider ("c", nullptr, "A rather long caption", true));
    EXPECT_EQ (compact.getHeight(), 34);
    EXPECT_EQ (compact.label->getY(), 5);
    const int textEnd = compact.label->getTextWidth();
    // The text width depends on the font, so it gets a range here. Staying under 190, the label's
    // width in the normal form, shows that the text is measured and not the label box.
    EXPECT_GT (textEnd, 60);
    EXPECT_LT (textEnd, 190);
    EXPECT_EQ (compact.slider->getBounds(), juce::Rectangle<int> (textEnd, 2, 300 - textEnd, 34));

    auto& row = add (new SxLabelSlider ("r", nullptr, "Depth", false));
    row.setCompact (true);   // the row keeps its height
    EXPECT_EQ (row.getHeight(), 44);
    EXPECT_EQ (row.label->getY(), 5);
    EXPECT_EQ (row.slider->getX(), row.label->getTextWidth());
    row.setCompact (false);
    EXPECT_EQ (row.slider->getBounds(), juce::Rectangle<int> (5, 10, 295, 34));
}

TEST_F (LabelSliderTest, EverySliderOfARowIsBoundHeardAndReloaded)
{
    float a = 0.2f, b = 0.4f, c = 0.6f;
    HeardSliders owner;
    auto& three = add (new SxLabelThreeSliders ("trio", nullptr, "A", "B", "C"));
    three.setValuePointer (&a);
    three.setSecondValuePointer (&b);
    three.setThirdValuePointer (&c);
    three.addSliderListener (&owner);
    // A null listener is accepted and ignored; the count of one report below would show a wrong
    // extra entry.
    three.addSliderListener (nullptr);
    // Loads the bound floats into the sliders. The check allows 1e-6 because 0.4f widened to
    // double is not exactly 0.4.
    three.update();
    EXPECT_NEAR (three.secondSlider->getValue(), 0.4, 1e-6);

    three.thirdSlider->setValue (0.9, juce::sendNotificationSync);   // a committed change
    EXPECT_FLOAT_EQ (c, 0.9f);
    // One change gives one report, although the owner was attached to the whole row, and the
    // report names the inner slider that moved.
    ASSERT_EQ (owner.heard.size(), 1u);
    EXPECT_EQ (owner.heard[0], three.thirdSlider);

    three.setSliderEnabled (false);
    EXPECT_FALSE (three.slider->isEnabled());
    EXPECT_FALSE (three.thirdSlider->isEnabled());

    float red = 0.1f, green = 0.2f, blue = 0.3f;
    // The caption passed here is not shown: the labels take fixed colour names, as the check for
    // "Red" below confirms.
    auto& rgb = add (new SxRGBSlider ("filter", nullptr, "ignored", false));
    rgb.setBounds (0, 0, 300, 44);
    rgb.setRedValuePointer (&red);
    rgb.setGreenValuePointer (&green);
    rgb.setBlueValuePointer (&blue);
    rgb.update();
    EXPECT_NEAR (rgb.greenSlider->getValue(), 0.2, 1e-6);
    EXPECT_NEAR (rgb.blueSlider->getValue(), 0.3, 1e-6);
    rgb.setSliderEnabled (false);   // only the red one
    EXPECT_FALSE (rgb.slider->isEnabled());
    EXPECT_TRUE (rgb.greenSlider->isEnabled());
    EXPECT_EQ (rgb.greenSlider->getName(), "filterGreen");
    EXPECT_EQ (rgb.blueSlider->getTooltip(), "Blue Filter Strength.");
    EXPECT_EQ (rgb.labels[0]->getText(), "Red");
    EXPECT_EQ (rgb.greenSlider->getBounds(), juce::Rectangle<int> (105, 10, 95, 34));

    // With true the row uses single letters and another grid: the sliders start at 15, 120 and
    // 225, a step of 105, each with its letter to the left.
    auto& letters = add (new SxRGBSlider ("small", nullptr, "", true));
    letters.setBounds (0, 0, 300, 34);
    EXPECT_EQ (letters.labels[2]->getText(), "B");
    EXPECT_EQ (letters.slider->getBounds(), juce::Rectangle<int> (15, 0, 75, 34));
    EXPECT_EQ (letters.greenSlider->getBounds(), juce::Rectangle<int> (120, 0, 75, 34));
    EXPECT_EQ (letters.blueSlider->getX(), 225);
    EXPECT_EQ (letters.labels[0]->getX(), 0);
}

TEST_F (LabelSliderTest, ButtonClicksGoToTheControlListener)
{
    Clicks clicks;
    auto& row = add (new SxLabelSliderButton ("size", nullptr, "Size", "Reset"));
    row.buttonClicked (row.button);   // no listener yet: nothing
    row.controlListener = &clicks;
    row.buttonClicked (row.button);
    auto& bw = add (new SxBlackAndWhiteButtonSlider ("level", nullptr, "Level"));
    bw.controlListener = &clicks;
    bw.buttonClicked (bw.blackButton);
    // The listener receives the button and not the row. Exactly two entries also prove that the
    // click made without a listener was not kept for later.
    EXPECT_EQ (clicks.clicked, (std::vector<juce::Component*> { row.button, bw.blackButton }));
}

TEST_F (LabelSliderTest, DraggingWritesTheBoundValueOnRelease)
{
    float bound = 0.3f;
    HeardSliders owner;
    auto& row = add (new SxLabelSlider ("depth", nullptr, "Depth", false));
    row.setValuePointer (&bound);
    row.addListener (&owner);
    auto& inner = *row.slider;

    // Builds a left-button event at x with the press at downX, both in the slider's coordinates.
    // The y of 17 is the middle of the slider's height of 34.
    auto event = [&inner] (float x, float downX, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 17.0f },
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 0.0f, 0.0f, 0.0f, 0.0f, &inner, &inner, now, { downX, 17.0f }, now, 1, dragged);
    };
    // The drag's ends are worked out from values, so the test does not depend on how far the track
    // is inset from the slider's edges.
    const float from = (float) inner.getPositionOfValue (0.5), to = (float) inner.getPositionOfValue (0.8);
    inner.mouseDown (event (from, from, false));
    inner.mouseDrag (event (to, from, true));
    EXPECT_FLOAT_EQ (bound, 0.3f);   // nothing committed while dragging
    inner.mouseUp (event (to, from, true));
    EXPECT_NEAR (bound, 0.8f, 0.011f);
    // Runs the queued messages before looking, so a report that travels through the message queue
    // counts as well.
    pumpMessages();
    EXPECT_FALSE (owner.heard.empty());
}
