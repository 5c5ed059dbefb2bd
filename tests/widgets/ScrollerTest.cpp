/*
 * Drives a 200 x 100 scroller over wider or higher content with made-up mouse events. A drag moves
 * the view against the pointer, and a fast release hands over to timer 100, which glides on at
 * falling speed; timer 1000 runs the smooth scroll to a target. The tests call timerCallback()
 * themselves, and time comes from the event stamps or from ClockedScroller::now, so no real time
 * has to pass. A new press stops both kinds of motion.
 */
#include "WidgetTestSupport.h"

#include "widgets/animation/Easing.h"
#include "widgets/scroll/SxScroller.h"

#include <cmath>

namespace
{
/** A scroller whose smooth-scroll clock the test sets. */
class ClockedScroller : public SxScroller
{
public:
    ClockedScroller() : SxScroller ("scroller") {}
    juce::int64 currentTimeMs() const override { return now; }
    juce::int64 now = 5000;
};

class ScrollerTest : public ::testing::Test
{
protected:
    ScrollerTest()
    {
        scroller.setBounds (0, 0, 200, 100);
        scroller.setScrollBarsShown (false, true);
        // A thickness of 0 keeps the bar from taking room, so the visible area stays the full 200
        // x 100 that the expected positions rest on.
        scroller.setScrollBarThickness (0);
        content = new juce::Component();
        // Sized before the view is moved, because a viewport limits its position to the content,
        // here to 1000 - 200 = 800.
        content->setSize (1000, 100);
        // The true hands ownership to the scroller, so the fixture's plain pointer must not be
        // deleted.
        scroller.setViewedComponent (content, true);
        content->addMouseListener (&scroller, true);
        scroller.setViewPosition (300, 0);
    }

    // The ms stamp is what the drag speed is worked out from; the mouse-down time stays at 1000
    // whatever the press said.
    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> down, juce::int64 ms, bool dragged)
    {
        const auto t = juce::Time (ms);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &scroller, &scroller, t, down, juce::Time (1000), 1, dragged);
    }

    // Keeps the point where the button went down, since the drag and release events that follow
    // must carry it.
    void press (float x, float y, juce::int64 ms)   { downAt = { x, y }; scroller.mouseDown (event (downAt, downAt, ms, false)); }
    void drag (float x, float y, juce::int64 ms)    { scroller.mouseDrag (event ({ x, y }, downAt, ms, true)); }
    void release (float x, float y, juce::int64 ms) { scroller.mouseUp (event ({ x, y }, downAt, ms, true)); }

    ClockedScroller scroller;
    juce::Component* content = nullptr;
    juce::Point<float> downAt;
};
} // namespace

TEST_F (ScrollerTest, ADragMovesTheViewOnlyPastEightPixels)
{
    press (100, 50, 1000);
    drag (95, 50, 1050);
    EXPECT_EQ (scroller.getViewPositionX(), 300);
    release (95, 50, 1100);
    EXPECT_FALSE (scroller.isTimerRunning (100));

    press (100, 50, 2000);
    drag (80, 50, 2100);   // 20 px left: the content follows the pointer
    // 300 + 20: past the threshold the whole distance from the press counts, not just the part
    // beyond 8 px.
    EXPECT_EQ (scroller.getViewPositionX(), 320);
    drag (90, 50, 2400);   // 10 px in 300 ms
    EXPECT_EQ (scroller.getViewPositionX(), 310);
    release (90, 50, 2400);
    EXPECT_FALSE (scroller.isTimerRunning (100));   // slow: no glide

    press (100, 50, 3000);
    drag (100, 10, 3100);   // horizontal mode: a vertical drag does nothing
    EXPECT_EQ (scroller.getViewPosition(), juce::Point<int> (310, 0));
}

TEST_F (ScrollerTest, AFastReleaseGlidesAndSlowsDown)
{
    press (100, 50, 1000);
    drag (85, 50, 1010);
    drag (55, 50, 1020);   // 30 px in 10 ms
    EXPECT_FLOAT_EQ (scroller.glideSpeed, 3.0f);
    // The view has followed the drag by 15 and then 30 px, from 300 to 345.
    const int before = scroller.getViewPositionX();
    release (55, 50, 1020);
    ASSERT_TRUE (scroller.isTimerRunning (100));
    EXPECT_EQ (scroller.getTimerInterval (100), 30);

    scroller.timerCallback (100);
    // The first tick lowers the speed from 3 to 2.79 px per ms before it moves; 2.79 x 30 = 83.7
    // is cut to 83.
    EXPECT_EQ (scroller.getViewPositionX(), before + 83);   // (3 - 0.21) x 30
    int ticks = 1;
    // The limit of 1000 ticks turns a glide that does not end into a failed check rather than a
    // test that hangs.
    while (scroller.isTimerRunning (100) && ticks < 1000)
    {
        scroller.timerCallback (100);
        ++ticks;
    }
    EXPECT_FALSE (scroller.isTimerRunning (100));
    EXPECT_EQ (scroller.glideSpeed, 0.0f);
    EXPECT_EQ (scroller.getViewPositionX(), 800);   // stopped at the content's end

    // A press stops a glide in progress.
    scroller.setViewPosition (0, 0);
    press (100, 50, 5000);
    drag (60, 50, 5010);
    release (60, 50, 5010);
    ASSERT_TRUE (scroller.isTimerRunning (100));
    press (100, 50, 5100);
    EXPECT_FALSE (scroller.isTimerRunning (100));
}

TEST_F (ScrollerTest, VerticalModeIgnoresHorizontalDrags)
{
    scroller.horizontalDrag = false;
    // The content is now as wide as the view and 1000 px high, so there is room to move down but
    // not sideways.
    content->setSize (200, 1000);
    scroller.setViewPosition (0, 100);
    press (100, 50, 1000);
    drag (40, 50, 1100);
    EXPECT_EQ (scroller.getViewPosition(), juce::Point<int> (0, 100));
    drag (40, 20, 1200);
    // The 30 px upwards count, 100 + 30 = 130, and the 60 px sideways do not.
    EXPECT_EQ (scroller.getViewPosition(), juce::Point<int> (0, 130));
}

TEST_F (ScrollerTest, DisabledDraggingNeverMoves)
{
    scroller.dragEnabled = false;
    press (100, 50, 1000);
    drag (20, 50, 1100);
    release (20, 50, 1100);
    EXPECT_EQ (scroller.getViewPositionX(), 300);
}

TEST_F (ScrollerTest, SmoothScrollReachesItsTargetAlongTheSineOutCurve)
{
    // The view is already at the target, so the call returns false and starts no timer.
    EXPECT_FALSE (scroller.scrollToAnimated ({ 300, 0 }, false, true));
    EXPECT_FALSE (scroller.isTimerRunning (1000));

    ASSERT_TRUE (scroller.scrollToAnimated ({ 500, 0 }, false, true));
    EXPECT_EQ (scroller.getTimerInterval (1000), 30);
    // The jump from 5000 to 10000 has no effect on the position, because the run is timed from the
    // first step and not from the request.
    scroller.now = 10000;
    scroller.timerCallback (1000);   // the first step starts the clock
    EXPECT_EQ (scroller.getViewPositionX(), 300);
    scroller.now = 10200;
    scroller.timerCallback (1000);
    // 200 of 400 ms have passed on a way of 200 px from 300: 300 + 200 x sin 45 degrees is about
    // 441.
    EXPECT_EQ (scroller.getViewPositionX(), (int) easeValue (1, 200.0f, 300.0f, 200.0f, 400.0f));
    EXPECT_GT (scroller.getViewPositionX(), 400);   // sine out: more than half way at half time
    scroller.now = 10400;
    scroller.timerCallback (1000);
    EXPECT_EQ (scroller.getViewPositionX(), 500);
    EXPECT_FALSE (scroller.isTimerRunning (1000));

    // A press cancels a smooth scroll.
    ASSERT_TRUE (scroller.scrollToAnimated ({ 100, 0 }, false, true));
    press (10, 10, 20000);
    EXPECT_FALSE (scroller.isTimerRunning (1000));
}

TEST_F (ScrollerTest, TheCustomWheelScrollsAStripWithinItsEnds)
{
    scroller.customWheel = true;
    juce::MouseWheelDetails wheel {};
    // The view moves against the sign of the delta: 0.1 gives 300 - 22 = 278. At that rate 0.001
    // would come to 0.22 px, which is raised to 1, but a delta of 0 is not.
    struct Case { float dx, dy; int start, expected; };
    const Case cases[] = {
        { 0.0f, 0.1f, 300, 278 },     // 22 px
        { 0.0f, -0.1f, 300, 322 },
        { 0.001f, 0.0f, 300, 299 },   // a tiny delta still moves 1 px
        { 0.0f, 0.0f, 300, 300 },     // none
        { 0.0f, 5.0f, 300, 0 },       // limited at the start
        { 0.0f, -5.0f, 300, 800 },    // and at the end
        { 0.05f, -0.1f, 300, 322 },   // the larger delta wins
    };
    for (const auto& c : cases)
    {
        // Set again for each case, so that one result does not carry into the next.
        scroller.setViewPosition (c.start, 0);
        wheel.deltaX = c.dx;
        wheel.deltaY = c.dy;
        scroller.mouseWheelMove (event ({ 10, 10 }, { 10, 10 }, 1000, false), wheel);
        EXPECT_EQ (scroller.getViewPositionX(), c.expected) << c.dx << ", " << c.dy;
    }
}

TEST_F (ScrollerTest, TheCallbackHearsOfVisibleAreaChanges)
{
    struct Listener : SxScrollerCallback
    {
        void scrollerVisibleAreaChanged (SxScroller* s, const juce::Rectangle<int>& area) override { from = s; last = area; }
        SxScroller* from = nullptr;
        juce::Rectangle<int> last;
    } listener;
    scroller.callback = &listener;
    scroller.setViewPosition (120, 0);
    EXPECT_EQ (listener.from, &scroller);
    EXPECT_EQ (listener.last, juce::Rectangle<int> (120, 0, 200, 100));
}

TEST (SxScrollerLookAndFeel, SlimBarsWithoutButtons)
{
    SxScrollerLookAndFeel look;
    juce::ScrollBar vertical (true);
    vertical.setBounds (0, 0, 10, 200);
    // Sizes follow the bar's thinner side: 10 px gives a thumb of at least 2 x 10 = 20 and a
    // button size of 10 + 2 = 12, and 16 px below gives 18.
    EXPECT_EQ (look.getMinimumScrollbarThumbSize (vertical), 20);
    EXPECT_EQ (look.getScrollbarButtonSize (vertical), 12);
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 0);
    juce::ScrollBar horizontal (false);
    horizontal.setBounds (0, 0, 300, 16);
    EXPECT_EQ (look.getScrollbarButtonSize (horizontal), 18);

    // The thumb is drawn, the track left as the background.
    juce::Image image (juce::Image::ARGB, 10, 200, true);
    {
        // The inner block ends the Graphics object before the pixels are read.
        juce::Graphics g (image);
        vertical.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
        vertical.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);
        // The thumb starts at 50 and is 40 long, so it covers y 50 to 90: the sample at 70 lies on
        // it, those at 10 and 120 do not.
        look.drawScrollbar (g, vertical, 0, 0, 10, 200, true, 50, 40, false, false);
    }
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (5, 70).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (5, 120).getAlpha(), 0);
}
