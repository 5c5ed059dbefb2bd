/*
 * Checks the easing curves as plain functions and then the animators that move components along
 * them. The animators are advanced by explicit time steps instead of the clock, so a position half
 * way through a move can be computed and compared exactly. A task evaluates its curve on each tick
 * and sets the true destination at the end, which is why even a type without a curve finishes in
 * the right place. The remaining tests cover tasks that are cancelled, lose their component or are
 * tied to a neighbour.
 */
#include "WidgetTestSupport.h"

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/animation/Easing.h"

#include <cmath>

namespace
{
// Together these describe a run from 10 to 100 over 300: the second number is the distance
// travelled, not the end value.
constexpr float b = 10.0f, c = 90.0f, d = 300.0f;

// The types come in threes, in, out and in-out, so the in-out ones leave a remainder of 2: quad in
// is 3, quad out 4 and quad in-out 5.
bool isInOut (int type) { return type % 3 == 2; }

/** An animator ticked by hand: each step is a slice of the given length. */
template <class Animator>
struct Stepped : Animator
{
    // Time is counted from the animator's own last tick, so steps add up exactly however long the
    // test takes. The "this->" is required because the base class is a template parameter.
    void step (int ms) { this->processTick (this->lastTime + (juce::uint32) ms); }

    // Ticks every 10 ms until no task is left. The limit, 500 ticks by default, stops a task that
    // never ends, and the caller's isAnimatingAny() check then reports it.
    int runToEnd (int limitMs = 5000)
    {
        int ticks = 0;
        while (this->isAnimatingAny() && ticks * 10 < limitMs)
        {
            step (10);
            ++ticks;
        }
        return ticks;
    }
};
} // namespace

TEST (Easing, EveryCurveStartsAtBAndEndsAtBPlusCAndInOutCurvesMeetHalfWay)
{
    for (int type = 0; type < kEasingTypeCount; ++type)
    {
        SCOPED_TRACE (type);
        EXPECT_NEAR (easeValue (type, 0.0f, b, c, d), b, 1e-3);
        EXPECT_NEAR (easeValue (type, d, b, c, d), b + c, 1e-3);
        if (isInOut (type))
            EXPECT_NEAR (easeValue (type, d / 2, b, c, d), b + c / 2, 1e-3);
    }
}

TEST (Easing, BackOvershootsElasticOscillatesBounceStaysInside)
{
    // Samples the curve at 301 whole steps and returns its lowest and highest values.
    auto range = [] (int type)
    {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i <= 300; ++i)
        {
            const float v = easeValue (type, (float) i, b, c, d);
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
        return std::make_pair (lo, hi);
    };

    EXPECT_LT (range (9).first, b);         // back in dips below the start
    EXPECT_GT (range (10).second, b + c);   // back out overshoots the end
    EXPECT_GT (range (13).second, b + c);   // elastic out swings past the end
    EXPECT_LT (range (12).first, b);
    for (int type : { 15, 16, 17 })
    {
        const auto r = range (type);
        EXPECT_GE (r.first, b - 1e-3f);
        EXPECT_LE (r.second, b + c + 1e-3f);
    }
}

TEST (Easing, KnownValuesAndUnknownTypes)
{
    // At half time the square is 0.25, giving 25. Quad out mirrors it: 1 - 0.25 = 0.75, giving 75.
    EXPECT_NEAR (easeValue (3, 150.0f, 0.0f, 100.0f, 300.0f), 25.0f, 1e-4);          // quad in
    EXPECT_NEAR (easeValue (4, 150.0f, 0.0f, 100.0f, 300.0f), 75.0f, 1e-4);          // quad out
    EXPECT_NEAR (easeValue (1, 150.0f, 0.0f, 100.0f, 300.0f), 70.710678f, 1e-3);     // sine out
    // A third of the way in, the curve is still on its first arc, 7.5625 x (1/3)^2 = 0.84, so
    // about 84 of 100.
    EXPECT_NEAR (easeValue (16, 100.0f, 0.0f, 100.0f, 300.0f), 7.5625f * 100.0f / 9.0f, 1e-3);
    // An unknown type yields plain 0 and not the start value 5.
    EXPECT_EQ (easeValue (18, 100.0f, 5.0f, 10.0f, 300.0f), 0.0f);
    EXPECT_EQ (easeValue (-1, 100.0f, 5.0f, 10.0f, 300.0f), 0.0f);
}

//==============================================================================
class AnimatorTest : public ::testing::Test
{
protected:
    AnimatorTest()
    {
        parent.setBounds (0, 0, 400, 400);
        parent.addAndMakeVisible (child);
        child.setBounds (0, 0, 100, 50);
    }

    juce::Component parent, child;
};

TEST_F (AnimatorTest, MovesAlongTheCurveAndEndsExactlyAtTheDestination)
{
    Stepped<EaseComponentAnimator> animator;
    const juce::Rectangle<int> target (200, 100, 150, 80);
    // Half speed at both ends is passed along with type 4, quad out. After 100 of 200 ms the curve
    // stands at 0.75, so x = 0.75 x 200 = 150 and y = 0.75 x 100 = 75.
    animator.animateComponent (&child, target, 1.0f, 200, false, 0.5, 0.5, 4);
    EXPECT_TRUE (animator.isAnimating (&child));
    EXPECT_EQ (animator.getComponentDestination (&child), target);

    animator.step (100);
    EXPECT_EQ (child.getX(), 150);
    EXPECT_EQ (child.getY(), 75);

    animator.runToEnd();
    EXPECT_FALSE (animator.isAnimatingAny());
    EXPECT_EQ (child.getBounds(), target);
}

TEST_F (AnimatorTest, ZeroDurationEndsOnTheFirstTickAndUnknownTypesCollapseToTheOrigin)
{
    Stepped<EaseComponentAnimator> animator;
    animator.animateComponent (&child, { 50, 60, 70, 80 }, 1.0f, 0, false, 1.0, 1.0, 0);
    animator.step (10);
    EXPECT_FALSE (animator.isAnimatingAny());
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (50, 60, 70, 80));

    // Type 18 has no curve and evaluates to 0, so every edge lands at 0 until the final step sets
    // the destination itself.
    animator.animateComponent (&child, { 10, 10, 20, 20 }, 0.5f, 100, false, 1.0, 1.0, 18);
    animator.step (10);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (0, 0, 0, 0));
    animator.runToEnd();
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (10, 10, 20, 20));
}

TEST_F (AnimatorTest, FadesAndCancels)
{
    Stepped<EaseComponentAnimator> animator;

    child.setAlpha (1.0f);
    animator.fadeIn (&child, 100);   // visible at alpha 1: nothing to do
    EXPECT_FALSE (animator.isAnimatingAny());

    child.setAlpha (0.5f);
    animator.fadeIn (&child, 100);
    // The fade restarts from fully transparent, dropping the 0.5 it found.
    EXPECT_EQ (child.getAlpha(), 0.0f);
    EXPECT_TRUE (child.isVisible());
    animator.runToEnd();
    EXPECT_EQ (child.getAlpha(), 1.0f);

    // Not showing (no window): hidden at once, no task.
    animator.fadeOut (&child, 100);
    EXPECT_FALSE (child.isVisible());
    EXPECT_FALSE (animator.isAnimatingAny());

    child.setVisible (true);
    animator.animateComponent (&child, { 300, 300, 10, 10 }, 0.25f, 1000, false, 1.0, 1.0, 10);
    animator.step (50);
    // Passing true jumps to the destination, bounds and alpha alike. The alpha is stored in 8
    // bits, so 0.25 can be off by up to one step of 1/255.
    animator.cancelAnimation (&child, true);
    EXPECT_FALSE (animator.isAnimatingAny());
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (300, 300, 10, 10));
    EXPECT_NEAR (child.getAlpha(), 0.25f, 1.0f / 255.0f);
}

TEST_F (AnimatorTest, ProxyStandsInWhileMovingAndADeletedComponentEndsItsTask)
{
    Stepped<EaseComponentAnimator> animator;
    // On the heap so that it can be deleted while its animation is running.
    auto* doomed = new juce::Component();
    parent.addAndMakeVisible (doomed);
    doomed->setBounds (0, 0, 40, 40);

    animator.animateComponent (doomed, { 100, 0, 40, 40 }, 1.0f, 300, true, 1.0, 1.0, 1);
    EXPECT_FALSE (doomed->isVisible());
    EXPECT_EQ (parent.getNumChildComponents(), 3);   // child, doomed and its proxy

    delete doomed;
    // The first tick after the deletion has to notice that the component is gone and drop both the
    // task and the proxy, leaving just child in the parent.
    animator.runToEnd();
    EXPECT_FALSE (animator.isAnimatingAny());
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}

TEST_F (AnimatorTest, ACancelFromAComponentsOwnResizeIsSafe)
{
    struct Canceller : juce::Component
    {
        EaseComponentAnimator* animator = nullptr;
        // Runs inside the animator's own tick, when it sets new bounds, and empties the task list
        // while the animator is going through it. The null check covers the setBounds call made
        // before the animator is known.
        void resized() override { if (animator != nullptr) animator->cancelAllAnimations (false); }
    } canceller;
    parent.addAndMakeVisible (canceller);
    canceller.setBounds (0, 0, 10, 10);

    Stepped<EaseComponentAnimator> animator;
    canceller.animator = &animator;
    animator.animateComponent (&canceller, { 100, 100, 50, 50 }, 1.0f, 300, false, 1.0, 1.0, 3);
    // A second task, so the list still has an entry to visit when the first one cancels
    // everything.
    animator.animateComponent (&child, { 100, 100, 50, 50 }, 1.0f, 300, false, 1.0, 1.0, 3);
    animator.step (100);
    EXPECT_FALSE (animator.isAnimatingAny());
}

TEST_F (AnimatorTest, LinkedBottomFollowsTheLinkedComponentsTop)
{
    juce::Component footer;
    parent.addAndMakeVisible (footer);
    footer.setBounds (0, 300, 400, 100);

    Stepped<EaseComponentAnimatorLinkedBottomToTopComponent> animator;
    animator.animateComponentLinked (&child, { 0, 100, 100, 200 }, 1.0f, 300, false, 1.0, 1.0, 3, &footer);
    animator.step (100);
    EXPECT_EQ (child.getBottom(), 300);

    // Moves the link target in mid-flight: the next tick must read the footer's top again instead
    // of using the value from the start.
    footer.setTopLeftPosition (0, 250);
    animator.step (100);
    EXPECT_EQ (child.getBottom(), 250);

    animator.runToEnd();
    // The destination asked for a height of 200, but the bottom stays tied to the footer, so the
    // end height is 250 - 100 = 150.
    EXPECT_EQ (child.getY(), 100);
    EXPECT_EQ (child.getBottom(), 250);
}
