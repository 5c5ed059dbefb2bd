/*
 * Checks how rows are shown, hidden, stacked and animated, from single visibility rules up to a
 * scrolling column and a panel that slides in. A row takes part in the layout when it is visible
 * and its alpha is above zero. SxLayoutController stacks such rows and queues wishes to show or
 * hide them, which applyPendingVisibility carries out, at once or through a chain of timers.
 * SxLayoutComponent wraps a controller in a scroller and fits its own height to the rows. Timers
 * and animators are driven by hand: a test calls timerCallback or processTickAfter, so no result
 * depends on real time.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/layout/ComponentVisibility.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/layout/SxSlideInComponent.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
// Uses addChildComponent, which leaves the visible flag alone, so both flag and alpha come from
// the arguments. A plain juce::Component does not delete its children, so the caller has to.
juce::Component* addChild (juce::Component& parent, bool visible, float alpha)
{
    auto* c = new juce::Component();
    parent.addChildComponent (c);
    c->setVisible (visible);
    c->setAlpha (alpha);
    return c;
}

/** A row that counts its reloads. */
struct CountingRow : public SxComponent
{
    // The width of 100 is a placeholder that a layout replaces; the height is what the layout
    // reads.
    explicit CountingRow (int height, const juce::String& name = {}) : SxComponent (name) { setSize (100, height); }
    void update() override { ++updates; }
    int updates = 0;
};

/** Drives an animator's ticks by hand, 20 ms at a time up to the duration, and
    gives the lowest and highest top edge the row passed. */
std::pair<int, int> topRange (EaseComponentAnimator& animator, juce::Component& row, int duration)
{
    // Starts from the present top edge, so a row that never moves gives two equal numbers.
    int lowest = row.getY(), highest = row.getY();
    // Goes one tick past the duration: 300 gives 16 ticks, 320 ms in all, so the row has come to
    // rest when this returns.
    for (int t = 20; t <= duration + 20; t += 20)
    {
        animator.processTickAfter (20);
        lowest = juce::jmin (lowest, row.getY());
        highest = juce::jmax (highest, row.getY());
    }
    return { lowest, highest };
}
} // namespace

//==============================================================================
TEST (ComponentVisibility, ShownChildrenAndChildListsFollowVisibleFlagAndAlpha)
{
    juce::Component parent;
    EXPECT_FALSE (Component::hasShownChild (parent));

    auto* hidden = addChild (parent, false, 1.0f);
    auto* transparent = addChild (parent, true, 0.0f);
    // One child is opaque but not visible, the other visible but fully transparent; neither counts
    // as shown.
    EXPECT_FALSE (Component::hasShownChild (parent));
    // JUCE keeps alpha in 8 bits, so this is the smallest value above zero, and it is already
    // enough.
    transparent->setAlpha (1.0f / 255.0f);
    EXPECT_TRUE (Component::hasShownChild (parent));

    parent.setVisible (false);   // the component's own state is not read
    EXPECT_TRUE (Component::hasShownChild (parent));

    juce::Component grandchild;
    hidden->addChildComponent (grandchild);
    EXPECT_FALSE (Component::containsAnyChild (parent, {}));
    // Only direct children match: neither a grandchild nor the parent itself does. In the mixed
    // list below, one direct child is enough for true.
    EXPECT_FALSE (Component::containsAnyChild (parent, { &grandchild }));
    EXPECT_FALSE (Component::containsAnyChild (parent, { &parent }));
    EXPECT_TRUE (Component::containsAnyChild (parent, { &grandchild, transparent }));
    EXPECT_FALSE (Component::containsAnyChild (*transparent, { hidden }));   // no children
    hidden->removeChildComponent (&grandchild);
    parent.deleteAllChildren();
}

TEST (ComponentVisibility, RequestsNeedAChangeOnlyWhenTheShownStateDiffers)
{
    // A row is shown when it is visible and its alpha is above 0, and a change is needed when that
    // differs from wanted. Visible with alpha 0 and wanted hidden needs none, because the row
    // already cannot be seen.
    struct Case { bool visible; float alpha; bool wanted; bool needsChange; };
    const Case cases[] = {
        { true, 1.0f, true, false },  { true, 1.0f, false, true },
        { true, 0.0f, true, true },   { true, 0.0f, false, false },
        { false, 1.0f, true, true },  { false, 1.0f, false, false },
    };
    for (const auto& c : cases)
    {
        juce::Component row;
        row.setVisible (c.visible);
        row.setAlpha (c.alpha);
        EXPECT_EQ (needsVisibilityChange ({ &row, c.wanted }), c.needsChange)
            << "visible " << c.visible << " alpha " << c.alpha << " wanted " << c.wanted;
    }
}

//==============================================================================
class LayoutControllerTest : public ::testing::Test
{
protected:
    LayoutControllerTest()
    {
        // The first row starts at y = 10, and the 10 given to the controller's constructor is the
        // gap between rows.
        controller.topMargin = 10;
        controller.setSize (250, 500);
    }

    CountingRow* row (int height, const juce::String& name = {})
    {
        auto* r = new CountingRow (height, name);
        // JUCE components start out invisible, and a hidden row would get no space in the layout.
        r->setVisible (true);
        return r;
    }

    SxLayoutController controller { 10 };
};

TEST_F (LayoutControllerTest, HeightsAndPlacesOfTheRows)
{
    auto* a = row (44);
    auto* b = row (44);
    controller.addItem (a);
    controller.addItem (b);

    controller.computeHeight (true);
    // Margin 10, row 44, gap 10, row 44.
    EXPECT_EQ (controller.contentHeight, 108);   // no gap after the last row
    // This call leaves the gap after the last row in the total, 108 + 10 = 118; layoutNow brings
    // it back to 108.
    controller.layoutRows (0, 9);
    EXPECT_EQ (controller.contentHeight, 118);   // a gap after every placed row
    controller.layoutNow();
    EXPECT_EQ (controller.contentHeight, 108);
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 10, 250, 44));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 64, 250, 44));

    // Spacing, a row of height 0 (laid out 45 high) and a transparent row (no space).
    auto* zero = row (0);
    auto* clear = row (30);
    clear->setAlpha (0.0f);
    auto* last = row (20);
    controller.addItem (zero);
    controller.addItem (clear);
    controller.addItem (last);
    controller.setSpaceBefore (b, 4);
    controller.setSpaceAfter (b, 8);
    controller.layoutNow();

    struct Expect { juce::Component* row; int y, height; };
    // b moves to 10 + 44 + 10 + 4 = 68 and ends at 112; 8 after it and the gap of 10 put zero at
    // 130. That one ends at 175, so the next place is 185. The transparent row is put there too
    // but uses nothing up, so last gets the same top.
    const Expect places[] = { { a, 10, 44 }, { b, 68, 44 }, { zero, 130, 45 }, { clear, 185, 30 }, { last, 185, 20 } };
    for (const auto& p : places)
    {
        EXPECT_EQ (p.row->getY(), p.y);
        EXPECT_EQ (p.row->getHeight(), p.height);
        EXPECT_EQ (p.row->getWidth(), 250);
        // The layout leaves the visible flag alone, also for the transparent row.
        EXPECT_TRUE (p.row->isVisible());
    }
    // The last row ends at 185 + 20, and no gap is added after it.
    EXPECT_EQ (controller.contentHeight, 205);
}

TEST_F (LayoutControllerTest, RowsKeepingTheirPlacementGetOnlyANewTop)
{
    auto* first = row (30);
    auto* kept = row (34);
    controller.addItem (first);
    // With true the row keeps its own placement expression, and the layout replaces just the top
    // in it.
    controller.addRow (kept, true);
    setRelativeBounds (*kept, "5, 10, left + parent.width - 40, top + 34");
    controller.layoutNow();

    // The new top is 10 + 30 + 10 = 50. The text is compared exactly, so the doubled blanks after
    // the later commas belong to the expected result.
    EXPECT_EQ (getRelativeBoundsExpression (*kept), "5, 50,  left + parent.width - 40,  top + 34");
    // The right edge is 5 + 250 - 40 = 215, which gives a width of 210; the height of 34 follows
    // the new top.
    EXPECT_EQ (kept->getBounds(), juce::Rectangle<int> (5, 50, 210, 34));
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 10, 250, 30));
}

TEST_F (LayoutControllerTest, InsertingBeforeAndAfterRows)
{
    auto* r0 = row (10, "r0");
    auto* r1 = row (10, "r1");
    auto* r2 = row (10, "r2");
    for (auto* r : { r0, r1, r2 })
        controller.addItem (r);

    // Reads the order from the controller's row list and not from the positions, so no layout is
    // needed between the insertions.
    auto names = [this]
    {
        std::vector<juce::String> out;
        for (auto* r : controller.getRows())
            out.push_back (r->getName());
        return out;
    };

    auto* a = row (10, "a");
    controller.insertRowBefore (a, r1, false);   // index 1: goes to the top
    EXPECT_EQ (names(), (std::vector<juce::String> { "a", "r0", "r1", "r2" }));
    auto* b = row (10, "b");
    // The first insertion has pushed r1 from index 1 to index 2, so the same call now puts the new
    // row directly before it.
    controller.insertRowBefore (b, r1, false);   // index 2: goes before it
    EXPECT_EQ (names(), (std::vector<juce::String> { "a", "r0", "b", "r1", "r2" }));
    auto* c = row (10, "c");
    controller.insertRowAfter (c, r0, false);
    auto* d = row (10, "d");
    juce::Component stranger;
    controller.insertRowAfter (d, &stranger, false);   // not a row: appended
    auto* e = row (10, "e");
    controller.insertRowAtTop (e, false);
    // From a, r0, b, r1, r2: c goes in after r0, d is appended because its reference is no row,
    // and e goes to the front.
    EXPECT_EQ (names(), (std::vector<juce::String> { "e", "a", "r0", "c", "b", "r1", "r2", "d" }));

    EXPECT_EQ (controller.findRow ("c"), c);
    EXPECT_EQ (controller.findRow ("missing"), nullptr);
    EXPECT_EQ (controller.findSlider ("c"), nullptr);   // not a slider

    controller.removeRow (c);
    EXPECT_EQ (controller.findRow ("c"), nullptr);
    EXPECT_EQ (c->getParentComponent(), &controller);   // removing a row keeps the child
}

TEST_F (LayoutControllerTest, HidingAndShowingFollowTheTimersAndCurves)
{
    auto* top = row (40);
    auto* leaving = row (40);
    auto* below = row (40);
    auto* arriving = row (40);
    for (auto* r : { top, leaving, below, arriving })
        controller.addItem (r);
    controller.layoutNow();
    arriving->setVisible (false);
    // With four rows of 40 the tops are 10, 60, 110 and 160. Hiding the last one afterwards does
    // not move the others.
    EXPECT_EQ (below->getY(), 110);

    // Wishes for a state the row already has do not count.
    controller.setItemShown (top, true);
    controller.setItemShown (nullptr, false);
    controller.applyPendingVisibility (300, false);
    // Timer 105 begins a change that shows something, and 110 one that only hides. Neither starts
    // when no wish would change a row.
    EXPECT_FALSE (controller.isTimerRunning (105));
    EXPECT_FALSE (controller.isTimerRunning (110));

    // Hide one and show another: fade out now, move after 250 ms, fade in 50 ms later, forget 50 ms after.
    controller.setItemShown (leaving, false);
    controller.setItemShown (arriving, true);
    // True as soon as the wish is queued, and it stays true until timer 120 ends the transition.
    EXPECT_TRUE (controller.isBeingHidden (leaving));
    controller.applyPendingVisibility (300, false);
    EXPECT_FALSE (leaving->isVisible());
    // The new row is made transparent at once, so it does not appear before the others have made
    // room for it.
    EXPECT_EQ (arriving->getAlpha(), 0.0f);
    ASSERT_TRUE (controller.isTimerRunning (105));
    EXPECT_EQ (controller.getTimerInterval (105), 250);

    // The callback is called directly in place of waiting 250 ms. It starts the movement and timer
    // 106, which begins the fade-in.
    controller.timerCallback (105);
    EXPECT_TRUE (controller.animator.isAnimating (below));
    // With the leaving row gone, below takes its place: 10 + 40 + 10 = 60.
    EXPECT_EQ (controller.animator.getComponentDestination (below).getY(), 60);
    EXPECT_EQ (controller.getTimerInterval (106), 50);

    // The rows make room with the back-out curve: they pass their place, then settle.
    EXPECT_LT (topRange (controller.animator, *below, 300).first, 60);
    // topRange runs past the 300 ms, so the overshoot is over and the row rests at its
    // destination.
    EXPECT_EQ (below->getY(), 60);

    controller.timerCallback (106);
    EXPECT_TRUE (controller.animator.isAnimating (arriving));
    EXPECT_EQ (controller.getTimerInterval (120), 50);
    // Last step of the chain 105, 106, 120: the controller forgets which rows were leaving.
    controller.timerCallback (120);
    EXPECT_FALSE (controller.isBeingHidden (leaving));
}

TEST_F (LayoutControllerTest, HidingOnlyClosesUpAfter55MsWithTheBackInCurve)
{
    auto* top = row (40);
    auto* leaving = row (40);
    auto* below = row (40);
    for (auto* r : { top, leaving, below })
        controller.addItem (r);
    controller.layoutNow();

    controller.setItemShown (leaving, false);
    controller.applyPendingVisibility (300, false);
    // Nothing has to fade in here, so the controller takes the short way through timer 110 instead
    // of the chain that starts with 105.
    EXPECT_FALSE (controller.isTimerRunning (105));
    ASSERT_TRUE (controller.isTimerRunning (110));
    EXPECT_EQ (controller.getTimerInterval (110), 55);

    controller.timerCallback (110);
    ASSERT_TRUE (controller.animator.isAnimating (below));
    EXPECT_GT (topRange (controller.animator, *below, 300).second, 110);   // back-in first moves away
    // The row moves up by 50 in the end, the leaving row's 40 and one gap, after first going
    // further down than 110.
    EXPECT_EQ (below->getY(), 60);
}

TEST_F (LayoutControllerTest, ShortDurationsApplyEverythingAtOnce)
{
    auto* leaving = row (40);
    auto* below = row (40);
    auto* arriving = row (40);
    for (auto* r : { leaving, below, arriving })
        controller.addItem (r);
    controller.layoutNow();
    arriving->setVisible (false);

    controller.setItemShown (leaving, false);
    controller.setItemShown (arriving, true);
    controller.applyPendingVisibility (5, false);
    // A duration as short as 5 skips the timers altogether, so the end state can be read right
    // after the call.
    for (int id : { 105, 106, 110, 120 })
        EXPECT_FALSE (controller.isTimerRunning (id)) << id;
    EXPECT_EQ (leaving->getAlpha(), 0.0f);
    EXPECT_EQ (arriving->getAlpha(), 1.0f);
    // The leaving row was the first, so below moves up to the margin at 10, and the arriving row
    // follows at 10 + 40 + 10 = 60.
    EXPECT_EQ (below->getY(), 10);
    EXPECT_EQ (arriving->getY(), 60);
    EXPECT_FALSE (controller.animator.isAnimatingAny());
}

TEST_F (LayoutControllerTest, FinishingATransitionPlacesEverythingAtOnce)
{
    auto* top = row (40);
    auto* arriving = row (40);
    auto* below = row (40);
    for (auto* r : { top, arriving, below })
        controller.addItem (r);
    arriving->setAlpha (0.0f);   // a transparent row takes no space
    controller.layoutNow();
    // The arriving row is visible but transparent, so below takes the second place at 60 as if it
    // were not there.
    EXPECT_EQ (below->getY(), 60);

    controller.setItemShown (arriving, true);
    controller.applyPendingVisibility (300, false);
    ASSERT_TRUE (controller.isTimerRunning (105));
    // Called while timer 105 is still waiting, so no row has moved yet. It has to stop the timer,
    // place the rows and show the arriving one in this single call.
    controller.finishAnimations();
    EXPECT_FALSE (controller.isTimerRunning (105));
    EXPECT_EQ (arriving->getAlpha(), 1.0f);
    EXPECT_EQ (arriving->getY(), 60);
    EXPECT_EQ (below->getY(), 110);
    EXPECT_FALSE (controller.animator.isAnimatingAny());
}

TEST_F (LayoutControllerTest, CombinedRowsSplitTheirWidth)
{
    auto* left = row (30);
    auto* right = row (40);
    controller.addPairRow (left, right, false);
    // The combined row is made by the controller, and the test picks it up as the last entry in
    // the list.
    auto* pair = controller.getRows().back();
    // The combined row is as high as the taller of its two controls, 40 and not 30.
    EXPECT_EQ (pair->getHeight(), 40);
    controller.layoutNow();
    EXPECT_EQ (pair->getWidth(), 250);
    // The gap of 10 is taken off first: (250 - 10) / 2 = 120 for each, so the right one starts at
    // 130. Each keeps its own height.
    EXPECT_EQ (left->getBounds(), juce::Rectangle<int> (0, 0, 120, 30));
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (130, 0, 120, 40));

    // A combined row whose controls are all hidden takes no space.
    auto* after = row (20);
    controller.addItem (after);
    controller.layoutNow();
    // The controls are hidden and the combined row itself is left alone, so the space is given up
    // because of its children.
    left->setVisible (false);
    right->setVisible (false);
    controller.layoutRows (0, 9);
    EXPECT_EQ (after->getY(), 10);
}

//==============================================================================
TEST (SxLayoutComponent, InnerColumnAndControllerFollowTheWidthMode)
{
    // The expected rectangles have height 0 in the table; the real height is the same for all
    // cases and is put in by withHeight.
    struct Case { int fullWidth; int width; juce::Rectangle<int> inner, controller; };
    // With fullWidth 1 both parts take the full width. With 0 the inner column is 8 narrower than
    // the parent, and the controller starts at 5 and is 13 narrower than the inner column: 300
    // gives 292 and 279.
    const Case cases[] = {
        { 1, 256, { 0, 0, 256, 0 }, { 0, 0, 256, 0 } },
        { 0, 256, { 0, 0, 248, 0 }, { 5, 0, 235, 0 } },
        { 0, 300, { 0, 0, 292, 0 }, { 5, 0, 279, 0 } },
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.setSize (c.width, 400);
        SxLayoutComponent column (c.fullWidth, 1);
        parent.addAndMakeVisible (column);
        setRelativeBounds (column, "0, 0, parent.width, parent.height");
        auto* a = new CountingRow (44);
        auto* b = new CountingRow (44);
        column.addRow (a, false);
        column.addRow (b, false);
        column.layoutNow();

        // Top margin, row, gap, row and 5 at the bottom: 113.
        const int h = 10 + 44 + 10 + 44 + 5;
        EXPECT_EQ (column.inner->getBounds(), c.inner.withHeight (h)) << c.fullWidth << " " << c.width;
        EXPECT_EQ (column.controller->getBounds(), c.controller.withHeight (h)) << c.fullWidth << " " << c.width;
        // The row is nested several components deep, so the left edges are compared on the screen
        // and not in parent coordinates.
        EXPECT_EQ (a->getScreenX() - column.getScreenX(), c.controller.getX());   // a row at the controller's left edge
        parent.removeChildComponent (&column);
    }
}

TEST (SxLayoutComponent, StyleDecidesScrollBarsAndDragScrolling)
{
    SxLayoutComponent still (1, 0);
    EXPECT_FALSE (still.scroller->isVerticalScrollBarShown());
    EXPECT_FALSE (still.scroller->dragEnabled);

    SxLayoutComponent scrolling (1, 1);
    // Five rows need 10 + 5 * 44 + 4 * 10 + 5 = 275, well over the height of 100, so there is
    // something to scroll.
    scrolling.setSize (256, 100);
    for (int i = 0; i < 5; ++i)
        scrolling.addRow (new CountingRow (44), false);
    scrolling.layoutNow();
    EXPECT_TRUE (scrolling.scroller->isVerticalScrollBarShown());
    EXPECT_EQ (scrolling.scroller->getScrollBarThickness(), 10);
    EXPECT_TRUE (scrolling.scroller->dragEnabled);
    EXPECT_FALSE (scrolling.scroller->horizontalDrag);
    EXPECT_EQ (scrolling.scroller->getName(), "SxLayoutComponentScroller");
    EXPECT_EQ (scrolling.inner->getName(), "SxLayoutComponentScrollerInsideComponent");
}

TEST (SxLayoutComponent, ShrinkingAnimatesLongerThanTheRowsAndGrowingJumps)
{
    SxLayoutComponent column (1, 1);
    column.setSize (256, 600);
    auto* a = new CountingRow (44);
    auto* b = new CountingRow (44);
    auto* c = new CountingRow (44);
    for (auto* r : { a, b, c })
        column.addRow (r, false);
    column.layoutNow();
    // Three rows of 44, two gaps of 10, 10 at the top and 5 at the bottom.
    EXPECT_EQ (column.inner->getHeight(), 167);

    // Hiding a row: the rows close up, the column shrinks over 300 + 400 ms.
    column.controller->setItemShown (b, false);
    column.relayout (300, true);
    ASSERT_TRUE (column.animator.isAnimating (column.inner));
    // The queued wish already counts for the height: the destination is that of two rows, 113.
    EXPECT_EQ (column.animator.getComponentDestination (column.inner).getHeight(), 10 + 44 + 10 + 44 + 5);
    // 650 and then 50 add up to the 700 ms of the column's animation, so it is still moving long
    // after the rows' 300 ms are over.
    column.animator.processTickAfter (650);
    EXPECT_GT (column.inner->getHeight(), 113);   // still on its way at 650 ms
    column.animator.processTickAfter (50);
    EXPECT_EQ (column.inner->getHeight(), 113);

    // Growing: the column takes its new height at once.
    column.controller->clearPendingVisibility();
    column.addRow (new CountingRow (100), false);
    column.relayout (300, false);
    EXPECT_FALSE (column.animator.isAnimating (column.inner));
    // With the wish cleared, b counts again: three rows of 44 and one of 100 come to 277 with gaps
    // and margins.
    EXPECT_EQ (column.inner->getHeight(), 10 + 44 + 10 + 44 + 10 + 44 + 10 + 100 + 5);

    // Duration 0 fits at once, also when shrinking.
    column.removeRow (a);
    column.relayout (0, false);
    EXPECT_FALSE (column.animator.isAnimating (column.inner));
}

TEST (SxLayoutComponent, UpdateReachesEveryRegisteredRowInOrder)
{
    SxLayoutComponent column (0, 1);
    auto* a = new CountingRow (44);
    auto* b = new CountingRow (44);
    auto* inserted = new CountingRow (44);
    auto* own = new CountingRow (10);
    column.addRow (a, false);
    column.addRow (b, false);
    column.insertRowBefore (inserted, b, false);
    // This component is a child of the column but not a row of the controller, and update reaches
    // it all the same.
    column.sxAddAndMakeVisible (own);
    column.update();
    // Exactly one call each, so the row that was inserted is not registered twice.
    for (auto* r : { a, b, inserted, own })
        EXPECT_EQ (r->updates, 1);

    column.clearRows();   // the update entries stay
    column.update();
    EXPECT_EQ (a->updates, 2);

    // Works although clearRows has already emptied the row list: it takes away the update entry,
    // so a stays at 2 while b goes on to 3. The row itself is not deleted, as its counter is still
    // read.
    column.removeRow (a);
    column.update();
    EXPECT_EQ (a->updates, 2);
    EXPECT_EQ (b->updates, 3);
}

//==============================================================================
namespace
{
// Counts the two endings apart, so a test can show that one notice came and the other did not.
struct SlideInListener : SxSlideInComponentCallback
{
    void slideInComponentClosed (SxSlideInComponent*) override    { ++closed; }
    void slideInComponentDismissed (SxSlideInComponent*) override { ++dismissed; }
    int closed = 0, dismissed = 0;
};
} // namespace

TEST (SxSlideInComponent, SlidesInPinsAndClosesOnItsTimers)
{
    FakeWidgetHost host;
    SlideInListener listener;
    auto* content = new CountingRow (50);
    // The panel deletes itself at the end, and the SafePointer turns null then, so the test can
    // check for it without touching freed memory.
    juce::Component::SafePointer<SxSlideInComponent> panel (new SxSlideInComponent ("wizardPanel", &listener));
    panel->showPanel ("Selective Mask", content, "Done", false);

    // showPanel is given no parent; the panel goes into the host's main component.
    EXPECT_EQ (panel->getParentComponent(), &host.main);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (800, 0, 800, 600));   // just outside the right edge
    EXPECT_EQ (content->getParentComponent(), panel->inside);
    // The content area leaves 33 free above and 33 below: 600 - 33 - 33 = 534.
    EXPECT_EQ (panel->inside->getBounds(), juce::Rectangle<int> (0, 33, 800, 534));
    EXPECT_EQ (host.events.back(), "begin:wizardPanel");
    // The panel waits 100 ms outside the edge; timer 50 then starts the slide, and timer 51 pins
    // the panel after it.
    EXPECT_EQ (panel->getTimerInterval (50), 100);

    panel->timerCallback (50);
    EXPECT_EQ (panel->animator.getComponentDestination (panel).getX(), 0);
    EXPECT_EQ (panel->getTimerInterval (51), 350);
    panel->animator.processTickAfter (38);   // half way in (back-out starts fast)
    EXPECT_GT (panel->getX(), 250);
    EXPECT_LT (panel->getX(), 550);
    // The ticks add up to the 300 ms of the slide: 38, then 150, where the panel has gone past 0,
    // then 300, where it rests.
    panel->animator.processTickAfter (112);
    EXPECT_LT (panel->getX(), 0);   // the overshoot of the back-out curve
    panel->animator.processTickAfter (150);
    EXPECT_EQ (panel->getX(), 0);

    panel->timerCallback (51);   // pinned to the column's width from the right edge
    host.main.setSize (900, 600);
    // The panel keeps its width of 800, so in a main component 900 wide its left edge is at 900 -
    // 800 = 100.
    EXPECT_EQ (panel->getX(), 100);

    panel->closePanel();
    EXPECT_EQ (panel->getTimerInterval (201), 550);
    // Stands for the end of the 550 ms in which the panel leaves; the listener and the host hear
    // of the ending in this callback.
    panel->timerCallback (201);
    EXPECT_EQ (listener.closed, 1);
    EXPECT_EQ (listener.dismissed, 0);
    EXPECT_EQ (host.events.back(), "end:wizardPanel");
    // The message queue is run before looking, so a deletion posted as a message has taken place.
    pumpMessages();
    EXPECT_EQ (panel.getComponent(), nullptr);   // it deleted itself
}

TEST (SxSlideInComponent, AClickOutsideDismissesWithoutTheClosedNotice)
{
    FakeWidgetHost host;
    SlideInListener listener;
    juce::Component::SafePointer<SxSlideInComponent> panel (new SxSlideInComponent ("p", &listener));
    // A panel may be shown without content, here by passing null.
    panel->showPanel ("Tips", nullptr, "Close", true);
    // Called directly in place of a click outside the panel. This way out uses timer 200 and ends
    // in the dismissed notice; closePanel uses 201 and the closed one.
    panel->modalInputHook();
    panel->closePanel();   // already leaving: no second ending
    EXPECT_EQ (panel->getTimerInterval (200), 550);
    EXPECT_FALSE (panel->isTimerRunning (201));
    panel->timerCallback (200);
    EXPECT_EQ (listener.dismissed, 1);
    EXPECT_EQ (listener.closed, 0);
    pumpMessages();
    EXPECT_EQ (panel.getComponent(), nullptr);
}

TEST (SxSlideInComponent, TheDocumentActivePanelLetsOnlyTheCanvasThrough)
{
    // A host that also offers a canvas, placed inside main, so the test can tell the canvas from
    // the component around it.
    struct CanvasHost : FakeWidgetHost
    {
        CanvasHost() { main.addAndMakeVisible (canvas); }
        juce::Component* getCanvasView() override { return &canvas; }
        juce::Component canvas;
    } host;
    SlideInListener listener;
    // These panels are never shown, so they do not reach the point of deleting themselves and can
    // live on the stack.
    SxSlideInComponentDocumentActive active ("active", &listener);
    SxSlideInComponent plain ("plain", &listener);
    juce::Component elsewhere;
    EXPECT_TRUE (active.canModalEventBeSentToComponent (&host.canvas));
    EXPECT_FALSE (active.canModalEventBeSentToComponent (&elsewhere));
    // Being the canvas's parent is not enough; the component has to be the canvas that the host
    // returns.
    EXPECT_FALSE (active.canModalEventBeSentToComponent (&host.main));
    EXPECT_FALSE (plain.canModalEventBeSentToComponent (&host.canvas));
}
