/*
 * Feeds made-up mouse events straight to a round dial and checks the angle and distance it writes
 * through the pointers it was given. A press or drag turns a point into those values and moves the
 * knob, and the release notifies the callback once; update() goes the other way, from the values
 * to the knob. Angles are in radians with 0 to the right and grow clockwise, since y points down.
 * The dial is 54 wide with its centre at (27, 27), and a distance of 1 is on the track, 17.5 from
 * there.
 */
#include "WidgetTestSupport.h"

#include "widgets/sliders/SxOffsetControl.h"

namespace
{
class OffsetControlTest : public ::testing::Test
{
protected:
    // Leaves the distance pointer unset, so tests that need a distance attach it themselves and
    // the others exercise the dial with an angle alone.
    OffsetControlTest()
    {
        host.main.addAndMakeVisible (dial);
        dial.setBounds (100, 100, 54, 54);
        dial.setAnglePointer (&angle);
        dial.popupParent = &host.main;
        dial.callback = &released;
    }

    // Positions are relative to the dial. The press position is set to the current point, so an
    // event carries no drag offset and the dial has to work from the position itself.
    juce::MouseEvent at (float x, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, juce::ModifierKeys::leftButtonModifier,
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &dial, &dial, now, { x, y }, now, 1, true);
    }

    struct Released : SxControlChangedCallback
    {
        void controlChanged (juce::Component* c) override { ++count; last = c; }
        int count = 0;
        juce::Component* last = nullptr;
    };

    // Declared before the dial so that it is destroyed after it, while the dial may still be a
    // child of host.main.
    FakeWidgetHost host;
    SxOffsetControl dial { "directionSlider" };
    Released released;
    // Both start away from 0, so a test expecting 0 proves that the dial really wrote it.
    float angle = 1.0f, distance = 0.5f;
};
} // namespace

TEST_F (OffsetControlTest, DraggingOnTheTrackWritesAngleDistanceAndDegrees)
{
    EXPECT_EQ (dial.getName(), "");
    // The knob size sets the track radius: (54 - 19) / 2 = 17.5, which keeps the whole knob inside
    // the dial.
    EXPECT_FLOAT_EQ (dial.getKnobSize(), 19.0f);
    dial.setDistancePointer (&distance);
    dial.angleOnly = true;
    dial.showPopup = true;

    struct Case { float x, y; const char* degrees; float angle; };
    // The popup counts degrees from the top while the angle counts from the right, so the text is
    // the angle in degrees plus 90, within one turn: 0 gives 90, -90 gives 0 and 180 gives 270.
    const Case cases[] = {
        { 54, 27, "90", 0.0f },
        { 27, 0, "0", -juce::MathConstants<float>::halfPi },
        { 27, 54, "180", juce::MathConstants<float>::halfPi },
        { 0, 27, "270", juce::MathConstants<float>::pi },
    };
    dial.mouseDown (at (54, 27));
    ASSERT_NE (dial.popup, nullptr);
    EXPECT_EQ (dial.popup->getParentComponent(), &host.main);
    for (const auto& c : cases)
    {
        dial.mouseDrag (at (c.x, c.y));
        EXPECT_NEAR (angle, c.angle, 1e-5) << c.degrees;
        // The four points are 27 from the centre, beyond the track at 17.5, and the distance
        // written is 1.
        EXPECT_NEAR (distance, 1.0f, 1e-5) << c.degrees;
        EXPECT_EQ (dial.popup->text, c.degrees);
    }
    dial.mouseDrag (at (54, 27));
    // The knob sits on the track, not under the pointer: 27 + 17.5 = 44.5.
    EXPECT_NEAR (dial.getKnobCentre().x, 44.5f, 1e-4);
    EXPECT_NEAR (dial.getKnobCentre().y, 27.0f, 1e-4);

    dial.mouseUp (at (54, 27));
    EXPECT_EQ (dial.popup, nullptr);
    // Five drags came before this release, yet the callback ran once.
    EXPECT_EQ (released.count, 1);
    EXPECT_EQ (released.last, &dial);
}

TEST_F (OffsetControlTest, InsideTheTrackTheDistanceFollowsThePointer)
{
    dial.setDistancePointer (&distance);
    dial.mouseDown (at (27, 27));   // at the centre
    EXPECT_FLOAT_EQ (distance, 0.0f);
    // The centre has no direction, so the angle settles at 0 instead of keeping the old 1.
    EXPECT_FLOAT_EQ (angle, 0.0f);
    EXPECT_EQ (dial.getKnobCentre(), juce::Point<float> (27.0f, 27.0f));

    // 35.75 - 27 = 8.75, half of 17.5, and straight down is a quarter turn clockwise.
    dial.mouseDrag (at (27, 35.75f));   // half way down to the track
    EXPECT_NEAR (distance, 0.5f, 1e-5);
    EXPECT_NEAR (angle, juce::MathConstants<float>::halfPi, 1e-5);
    dial.mouseDrag (at (100, 27));   // past the track: held on it
    EXPECT_NEAR (distance, 1.0f, 1e-5);
    dial.mouseUp (at (100, 27));
    EXPECT_EQ (released.count, 1);
}

TEST_F (OffsetControlTest, APressAndReleaseWriteTwiceAndCallOnce)
{
    dial.mouseDown (at (40, 27));
    angle = 5.0f;   // the release writes again
    dial.mouseUp (at (40, 27));
    // The point is directly right of the centre, so writing it again replaces the 5 with 0.
    EXPECT_FLOAT_EQ (angle, 0.0f);
    EXPECT_EQ (released.count, 1);
}

TEST_F (OffsetControlTest, UpdatePlacesTheKnobWithoutTellingAnyone)
{
    angle = juce::MathConstants<float>::halfPi;
    distance = 0.5f;
    dial.setDistancePointer (&distance);
    dial.update();
    // Half the distance puts the knob at 27 + 8.75 = 35.75.
    EXPECT_NEAR (dial.getKnobCentre().y, 27.0f + 17.5f * 0.5f, 1e-4);
    dial.angleOnly = true;   // the distance is ignored: on the track
    dial.update();
    EXPECT_NEAR (dial.getKnobCentre().y, 27.0f + 17.5f, 1e-4);
    EXPECT_EQ (released.count, 0);
}

TEST_F (OffsetControlTest, APopUpWithoutAngleOnlyModeStaysEmpty)
{
    dial.showPopup = true;
    dial.mouseDown (at (40, 27));
    ASSERT_NE (dial.popup, nullptr);
    dial.mouseDrag (at (45, 20));
    // The degree text belongs to angle-only mode; without it the popup still exists but gets no
    // text and no width.
    EXPECT_TRUE (dial.popup->text.isEmpty());
    EXPECT_EQ (dial.popup->getWidth(), 0);
    dial.mouseUp (at (45, 20));
}
