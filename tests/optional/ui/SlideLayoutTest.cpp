// The sliding panel: built once and kept out of the window until opened; opening
// slides it in from the right edge in 300 ms (30 animator steps) and timer 100
// fixes its open place; closing slides it out, timer 101 takes it away and timer
// 103 ends its modal state; a choice closes it and posts the update after timer
// 102 (350 ms) with auto-close on, or posts it at once with auto-close off; the
// check box writes the shared setting; the scroll position comes back on reopening.

#include "OptionalUiHost.h"

#include "optional/ui/layout/SxGenericSlideLayoutComponent.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/imagelist/GenericImageList.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/panels/SxCheckbox.h"
#include "widgets/scroll/SxScroller.h"

namespace
{
    using Slide = SxGenericSlideLayoutComponent;

    class SlidePanel : public ::testing::Test
    {
    protected:
        OptionalUiHost host;   // 1200 x 800; the preset bar's top at 680
        std::unique_ptr<Slide> slide;
        std::vector<juce::Button*> rows;

        static constexpr int kOpenX = 1200 - 256;
        static constexpr int kPanelHeight = 680 - 34 + 1;

        void SetUp() override
        {
            slide = std::make_unique<Slide> ("moreOptions", "More Options");
            slide->title = "Brush Options";
            for (int i = 0; i < 20; ++i)
            {
                auto* row = new SxThreeImageButton ("choice" + juce::String (i), "Choice " + juce::String (i + 1), false);
                row->setSize (200, 30);
                row->addListener (slide.get());
                slide->content->addRow (row, false);
                rows.push_back (row);
            }
            host.main.addAndMakeVisible (slide.get());
            slide->setBounds (960, 720, 200, 30);
            slide->buildPanel();
        }

        void TearDown() override
        {
            slide->cancelPendingUpdate();
            slide.reset();
        }

        /** Opens and lets the slide and timer 100 run to their ends. */
        void openFully()
        {
            slide->toggle();
            EXPECT_EQ (ticksUntilDone (slide->animator, slide->container), 30);
            slide->timerCallback (Slide::kOpenTimer);
        }

        /** Lets a closing slide and its timers run to their ends. */
        void finishClosing()
        {
            EXPECT_EQ (ticksUntilDone (slide->animator, slide->container), 30);
            slide->timerCallback (Slide::kClosedTimer);
            slide->timerCallback (Slide::kModalEndTimer);
        }

        void expectTimer (int id, int intervalMs)
        {
            SCOPED_TRACE (id);
            EXPECT_TRUE (slide->isTimerRunning (id));
            EXPECT_EQ (slide->getTimerInterval (id), intervalMs);
        }
    };
}

TEST_F (SlidePanel, BuildingMakesThePanelOnceAndKeepsItOutOfTheWindow)
{
    EXPECT_EQ (slide->container->getParentComponent(), nullptr);
    EXPECT_EQ (slide->tabButton->getName(), "ImageButtonClosed");
    EXPECT_EQ (slide->tabButton->getBounds(), juce::Rectangle<int> (8, 0, 192, 30));
    bool tabCaption = false;
    for (auto* c : slide->tabButton->getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (c))
            tabCaption = tabCaption || (l->getName() == "randomButtonButtonLabel" && l->getText() == "More Options");
    EXPECT_TRUE (tabCaption);

    // The panel's parts.
    auto* panel = slide->container;
    EXPECT_EQ (panel->getName(), "slideComponent");
    EXPECT_EQ (slide->closeButton->getName(), "ImageListCancel");
    EXPECT_EQ (slide->autoCloseCheckbox->getName(), "shouldCloseImageListCheckbox");
    EXPECT_EQ (slide->autoCloseCheckbox->getBounds().getWidth(), 160);
    EXPECT_TRUE (slide->autoCloseCheckbox->isChecked());
    juce::StringArray names;
    for (auto* c : panel->getChildren())
        names.add (c->getName());
    for (auto* n : { "topInsetImgComp", "centerInsetImgComp", "bottomInsetImgComp", "ImageListScroller", "presetEffectTitleLabel" })
        EXPECT_TRUE (names.contains (n)) << n;
    // The rows: 20 of 30 with gaps of 5, in a scrolled column as high as they are.
    EXPECT_EQ (slide->content->contentHeight, 20 * 30 + 19 * 5);
    EXPECT_EQ (slide->insideComponent->getHeight(), slide->content->contentHeight);
    EXPECT_EQ (slide->insideComponent->getWidth(), 256 - 10);
    EXPECT_EQ (slide->scroller->getViewedComponent(), slide->insideComponent);
    EXPECT_EQ (rows[3]->getParentComponent(), slide->content);

    // Later builds change nothing but keep the panel out.
    const int children = panel->getNumChildComponents();
    slide->buildPanel();
    EXPECT_EQ (panel->getNumChildComponents(), children);
    EXPECT_EQ (panel->getParentComponent(), nullptr);
}

TEST_F (SlidePanel, OpeningSlidesInThenTimer100FixesTheOpenPlace)
{
    slide->toggle();
    auto* panel = slide->container;
    EXPECT_EQ (panel->getParentComponent(), &host.main);
    EXPECT_TRUE (slide->isOpen());
    EXPECT_EQ (slide->tabButton->getName(), "ImageButtonOpened");
    EXPECT_TRUE (panel->isCurrentlyModal());
    EXPECT_EQ (host.events, (std::vector<juce::String> { "begin:slideComponent" }));
    // It starts just beyond the right edge, 34 below the top, down to the preset bar.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (1201, 34, 306, kPanelHeight));
    expectTimer (Slide::kOpenTimer, 300);

    // A click on the tab while it slides does nothing.
    slide->animator.processTickAfter (100);
    slide->toggle();
    EXPECT_TRUE (slide->isOpen());
    EXPECT_FALSE (slide->isTimerRunning (Slide::kClosedTimer));

    EXPECT_EQ (ticksUntilDone (slide->animator, panel), 20);   // 300 ms in all
    EXPECT_EQ (panel->getX(), kOpenX);
    slide->timerCallback (Slide::kOpenTimer);
    EXPECT_FALSE (slide->isTimerRunning (Slide::kOpenTimer));
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (kOpenX, 34, 306, kPanelHeight));
    // Its parts as the panel's size places them.
    EXPECT_EQ (slide->scroller->getBounds(), juce::Rectangle<int> (0, 35, 256, kPanelHeight - 71 - 35));
    EXPECT_EQ (slide->autoCloseCheckbox->getBounds(), juce::Rectangle<int> ((306 - 160) / 2 + 4, kPanelHeight - 31 + 7, 160, 14));
    EXPECT_EQ (slide->closeButton->getBounds().withX (0), juce::Rectangle<int> (0, kPanelHeight - 31 - 30 + 1, 92, 31));
    // The open place follows the window.
    host.main.setSize (1100, 800);
    EXPECT_EQ (panel->getX(), 1100 - 256);
    host.main.setSize (1200, 800);

    host.screenshot ("slide_layout_open");
}

TEST_F (SlidePanel, ClosingSlidesOutThenTimersTakeThePanelAwayAndEndItsModalState)
{
    openFully();
    auto* panel = slide->container;
    slide->buttonClicked (slide->closeButton);
    EXPECT_FALSE (slide->isOpen());
    EXPECT_EQ (slide->tabButton->getName(), "ImageButtonClosed");
    expectTimer (Slide::kClosedTimer, 300);
    expectTimer (Slide::kModalEndTimer, 300);
    EXPECT_FALSE (slide->isTimerRunning (Slide::kOpenTimer));

    // A second close while it slides does nothing.
    slide->close();
    EXPECT_EQ (ticksUntilDone (slide->animator, panel), 30);
    EXPECT_EQ (panel->getX(), kOpenX + 256);   // one pixel short of the closed place
    EXPECT_TRUE (panel->isCurrentlyModal());
    slide->timerCallback (Slide::kClosedTimer);
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    slide->timerCallback (Slide::kModalEndTimer);
    EXPECT_FALSE (panel->isCurrentlyModal());
    EXPECT_EQ (host.events.back(), "end:slideComponent");

    // The tab opens it again; a click outside while it is modal closes it.
    openFully();
    EXPECT_TRUE (slide->isOpen());
    panel->inputAttemptWhenModal();
    EXPECT_FALSE (slide->isOpen());
    finishClosing();
    EXPECT_EQ (panel->getParentComponent(), nullptr);
}

TEST_F (SlidePanel, AChoiceClosesAndUpdatesLaterOrStaysOpenAndUpdatesAtOnce)
{
    struct Case { bool autoClose; bool staysOpen; bool updateAtOnce; };
    const Case cases[] = { { true, false, false }, { false, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.autoClose ? "auto-close" : "stay open");
        host.settings->setValue (Slide::kShouldCloseSetting, c.autoClose);
        openFully();
        EXPECT_EQ (slide->autoCloseCheckbox->isChecked(), c.autoClose);
        slide->scroller->setViewPosition (0, 120);

        slide->buttonClicked (rows[7]);
        EXPECT_EQ (slide->savedViewPosition, juce::Point<int> (0, 120));
        EXPECT_EQ (slide->isOpen(), c.staysOpen);
        EXPECT_EQ (slide->isUpdatePending(), c.updateAtOnce);
        EXPECT_EQ (slide->isTimerRunning (Slide::kChoiceTimer), ! c.updateAtOnce);
        if (! c.updateAtOnce)
        {
            EXPECT_EQ (slide->getTimerInterval (Slide::kChoiceTimer), 350);
            EXPECT_TRUE (slide->animator.isAnimating (slide->container));   // sliding out
            slide->timerCallback (Slide::kChoiceTimer);
            EXPECT_TRUE (slide->isUpdatePending());
            finishClosing();
        }
        else
        {
            EXPECT_FALSE (slide->animator.isAnimatingAny());
            slide->close();
            finishClosing();
        }
        slide->cancelPendingUpdate();
    }
}

TEST_F (SlidePanel, TheCheckBoxWritesTheSharedSettingAtOnce)
{
    ASSERT_STREQ (Slide::kShouldCloseSetting, GenericImageList::kShouldCloseSetting);
    openFully();
    slide->autoCloseCheckbox->imageButton->triggerClick();
    OptionalUiHost::pump();
    EXPECT_FALSE (slide->autoCloseCheckbox->isChecked());
    EXPECT_FALSE (host.settings->getBoolValue (GenericImageList::kShouldCloseSetting, true));
    const auto onDisk = juce::parseXML (host.settings->getFile());
    ASSERT_NE (onDisk, nullptr);
    EXPECT_TRUE (onDisk->toString().contains ("shouldCloseImageList"));

    // Another list turning it back on shows at the next opening.
    host.settings->setValue (GenericImageList::kShouldCloseSetting, true);
    slide->close();
    finishClosing();
    openFully();
    EXPECT_TRUE (slide->autoCloseCheckbox->isChecked());
}

TEST_F (SlidePanel, ReopeningRestoresTheScrollPositionOfTheLastChoice)
{
    openFully();
    EXPECT_EQ (slide->scroller->getViewPosition(), juce::Point<int> (0, 0));   // the one at building
    slide->scroller->setViewPosition (0, 90);
    slide->close();   // no choice made: the position is not remembered
    finishClosing();
    openFully();
    EXPECT_EQ (slide->scroller->getViewPosition(), juce::Point<int> (0, 0));

    slide->scroller->setViewPosition (0, 150);
    slide->buttonClicked (rows[12]);   // a choice (auto-close on) remembers it
    finishClosing();
    slide->timerCallback (Slide::kChoiceTimer);
    slide->scroller->setViewPosition (0, 10);
    openFully();
    EXPECT_EQ (slide->scroller->getViewPosition(), juce::Point<int> (0, 150));
}
