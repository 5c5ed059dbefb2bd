// The tab controller: pages made to fill it, the chosen page's content height
// taken (through a bounds template or keeping the position), and the change of
// page: the shown page fades out over 200 ms, timer 100 (210 ms) then fades the
// chosen one in over 200 ms, counted in the animator's 10 ms steps.

#include "OptionalUiHost.h"

#include "optional/ui/layout/SxTabController.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"

namespace
{
    /** A row of a page: a coloured band with its caption. */
    struct BandRow : public juce::Component
    {
        BandRow (const juce::String& text, juce::Colour c, int height) : caption (text), colour (c) { setSize (220, height); }
        void paint (juce::Graphics& g) override
        {
            g.fillAll (colour);
            g.setColour (juce::Colours::white);
            g.drawText (caption, getLocalBounds().reduced (6, 0), juce::Justification::centredLeft);
        }
        juce::String caption;
        juce::Colour colour;
    };

    class TabPages : public ::testing::Test
    {
    protected:
        OptionalUiHost host;
        int selected = 0;
        std::unique_ptr<SxTabController> tabs;

        /** Three pages: two rows of 40, three of 30, none; row gap 6, top margin 4. */
        void makeTabs (const juce::String& name)
        {
            tabs = std::make_unique<SxTabController> (&selected, name);
            host.main.addAndMakeVisible (tabs.get());
            tabs->setBounds (30, 50, 240, 10);
            tabs->createPages (3, 6, 4);
            const juce::Colour colours[] = { juce::Colour (170, 70, 60), juce::Colour (60, 120, 170) };
            for (int i = 0; i < 2; ++i)
                tabs->getPage (0)->addRow (new BandRow ("Page one, row " + juce::String (i + 1), colours[0], 40), false);
            for (int i = 0; i < 3; ++i)
                tabs->getPage (1)->addRow (new BandRow ("Page two, row " + juce::String (i + 1), colours[1], 30), false);
        }

        static constexpr int kPageOneHeight = 4 + 40 + 6 + 40;
        static constexpr int kPageTwoHeight = 4 + 30 + 6 + 30 + 6 + 30;

        /** Fires the show timer as the timer thread would once its interval is up. */
        void fireShowTimer()
        {
            ASSERT_TRUE (tabs->isTimerRunning (SxTabController::kShowTimer));
            EXPECT_EQ (tabs->getTimerInterval (SxTabController::kShowTimer), 210);
            tabs->timerCallback (SxTabController::kShowTimer);
            EXPECT_FALSE (tabs->isTimerRunning (SxTabController::kShowTimer));
        }
    };
}

TEST_F (TabPages, PagesFillTheControllerAndStartTransparent)
{
    makeTabs ("tabs");
    ASSERT_EQ (tabs->pages.size(), 3u);
    for (auto* page : tabs->pages)
    {
        EXPECT_EQ (page->getParentComponent(), tabs.get());
        EXPECT_EQ (page->getBounds(), tabs->getLocalBounds());
        EXPECT_EQ (page->getAlpha(), 0.0f);
        EXPECT_EQ (page->controller->rowGap, 6);
        EXPECT_EQ (page->controller->topMargin, 4);
    }
    tabs->setSize (300, 90);
    for (auto* page : tabs->pages)
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 300, 90));

    // A second set replaces the list; the old pages stay children.
    auto* old = tabs->getPage (0);
    tabs->createPages (2, 6, 4);
    EXPECT_EQ (tabs->pages.size(), 2u);
    EXPECT_EQ (old->getParentComponent(), tabs.get());
}

TEST_F (TabPages, TheControllerTakesTheChosenPagesHeight)
{
    struct Case { const char* name; int page; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        // A bounds template: the first three parts kept, the fourth the page height.
        { "12, 40, left + 260, anything", 0, { 12, 40, 260, kPageOneHeight } },
        { " 12 ,40,  left + 260 , x", 1, { 12, 40, 260, kPageTwoHeight } },
        // Any other name keeps the position and width.
        { "tabs", 0, { 30, 50, 240, kPageOneHeight } },
        { "12, 40, left + 260", 1, { 30, 50, 240, kPageTwoHeight } },
        { "tabs", -1, { 30, 50, 240, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        selected = c.page;
        makeTabs (c.name);
        tabs->update();
        EXPECT_EQ (tabs->getBounds(), c.bounds);
    }
}

TEST_F (TabPages, AChangeFadesTheOldPageOutThenTheNewOneInAfterTheShowTimer)
{
    makeTabs ("tabs");
    auto* one = tabs->getPage (0);
    auto* two = tabs->getPage (1);

    // The first page: nothing to fade out; it fades in when the show timer fires.
    tabs->update();
    EXPECT_FALSE (tabs->animator.isAnimatingAny());
    EXPECT_EQ (one->getAlpha(), 0.0f);
    fireShowTimer();
    EXPECT_EQ (tabs->shownIndex, 0);
    EXPECT_EQ (ticksUntilDone (tabs->animator, one), 20);   // 200 ms
    EXPECT_EQ (one->getAlpha(), 1.0f);
    EXPECT_TRUE (one->isVisible());

    // The same page again: nothing moves, no timer.
    tabs->update();
    EXPECT_FALSE (tabs->animator.isAnimatingAny());
    EXPECT_FALSE (tabs->isTimerRunning (SxTabController::kShowTimer));

    // Page two: page one fades out over 200 ms at once (a picture of it fades, the
    // page itself is hidden); page two waits for the show timer.
    selected = 1;
    tabs->update();
    EXPECT_EQ (tabs->getHeight(), kPageTwoHeight);
    EXPECT_TRUE (tabs->animator.isAnimating (one));
    EXPECT_FALSE (one->isVisible());
    EXPECT_EQ (ticksUntilDone (tabs->animator, one), 20);
    EXPECT_EQ (two->getAlpha(), 0.0f);   // 200 ms on, page two has not begun
    EXPECT_EQ (tabs->shownIndex, 0);
    fireShowTimer();
    EXPECT_EQ (tabs->shownIndex, 1);
    EXPECT_TRUE (tabs->animator.isAnimating (two));
    two->getParentComponent()->repaint();
    tabs->animator.processTickAfter (100);
    EXPECT_GT (two->getAlpha(), 0.1f);
    EXPECT_LT (two->getAlpha(), 0.9f);
    EXPECT_EQ (ticksUntilDone (tabs->animator, two), 10);   // the other half of 200 ms
    EXPECT_EQ (two->getAlpha(), 1.0f);
    host.screenshot ("tab_controller_page_two");

    // No page: page two fades out, no timer, the controller folds to nothing; a
    // show timer that fires anyway does nothing.
    selected = -1;
    tabs->update();
    EXPECT_FALSE (tabs->isTimerRunning (SxTabController::kShowTimer));
    EXPECT_EQ (ticksUntilDone (tabs->animator, two), 20);
    EXPECT_FALSE (two->isVisible());
    EXPECT_EQ (tabs->getHeight(), 0);
    tabs->timerCallback (SxTabController::kShowTimer);
    EXPECT_FALSE (tabs->animator.isAnimatingAny());
    EXPECT_EQ (tabs->shownIndex, 1);
}
