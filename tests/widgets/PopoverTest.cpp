/*
 * Checks a popover list box and the call-out it opens over an anchor: row layout, row enabling,
 * and closing by a choice, by Escape and by deletion of the box. Outcome records the callbacks,
 * while the host records begin and end events that carry the call-out's name. A closed call-out is
 * reported at once but destroyed on a later message turn, so the tests inspect it first and then
 * call pumpMessages() while the host still exists.
 */
#include "WidgetTestSupport.h"

#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/callout/SxPopoverComboBox.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"
#include "widgets/scroll/SxScroller.h"

#include <memory>

namespace
{
struct Outcome : SxPopoverComboBoxCallback
{
    void popoverItemSelected (SxPopoverComboBox* box, int index) override { chosen.push_back (index); from = box; }
    void popoverClosed (SxPopoverComboBox* box) override                  { ++closed; from = box; }
    std::vector<int> chosen;
    int closed = 0;
    SxPopoverComboBox* from = nullptr;
};

// Relies on the label being the row button's first child; another child put in front of it would
// make the cast give null.
juce::Label* rowLabel (SxPopoverComboBox& box, int index)
{
    return dynamic_cast<juce::Label*> (box.getRowButton (index)->getChildComponent (0));
}

// Members are destroyed in reverse order of declaration, so the box goes before the outcome it
// reports to, and the host goes last.
class PopoverTest : public ::testing::Test
{
protected:
    PopoverTest()
    {
        host.main.addAndMakeVisible (anchor);
        anchor.setBounds (300, 20, 80, 30);
        box->callback = &outcome;
    }

    ~PopoverTest() override
    {
        // Deleted by hand so that the delayed deletion of its call-out can run here, while
        // host.main, the call-out's parent, still exists.
        box.reset();
        pumpMessages();   // call-outs go on the next turn
    }

    FakeWidgetHost host;
    juce::Component anchor;
    Outcome outcome;
    std::unique_ptr<SxPopoverComboBox> box = std::make_unique<SxPopoverComboBox> ("openMenu", 220, 150, true);
};
} // namespace

TEST_F (PopoverTest, TheListIsAsHighAsItsRowsUpToTheLimit)
{
    struct Case { int rows; int height; };
    // Rows sit 35 px apart, so 3 rows need 105 px, under the limit of 150. 10 rows need 350 and
    // are cut to 150, while the inner component keeps the full 350 to scroll through. An empty
    // list still gets a scroller and a call-out.
    for (auto c : { Case { 10, 150 }, Case { 3, 105 }, Case { 0, 0 } })
    {
        SxPopoverComboBox list ("list", 220, 150, true);
        for (int i = 0; i < c.rows; ++i)
            list.addItem ("Row " + juce::String (i), 14.0f, juce::Colours::white);
        list.showPopover (&anchor);
        ASSERT_NE (list.scroller, nullptr);
        EXPECT_EQ (list.scroller->getBounds().withPosition (0, 0), juce::Rectangle<int> (0, 0, 220, c.height)) << c.rows;
        EXPECT_EQ (list.inner->getHeight(), 35 * c.rows);
        // Row 1 exists from two rows up. It is 32 px high in a step of 35, which leaves a gap of
        // 3.
        if (c.rows > 1)
            EXPECT_EQ (list.getRowButton (1)->getBounds(), juce::Rectangle<int> (0, 35, 220, 32));
        ASSERT_NE (list.callOut, nullptr);
        EXPECT_EQ (list.callOut->getParentComponent(), &host.main);
        EXPECT_TRUE (list.callOut->verticalOnly);
        EXPECT_EQ (host.events.back(), "begin:" + list.callOut->getName());
    }
    // The lists were deleted inside the loop with their call-outs open; this lets those call-outs
    // go before the fixture is taken down.
    pumpMessages();
}

TEST_F (PopoverTest, InactiveRowsKeepTheirColourAndIgnoreClicks)
{
    box->addInactiveItem ("Recent", 12.0f, juce::Colours::orange);
    box->addItem ("Open Image", 14.0f, juce::Colours::white);
    box->addImageItem ("Palette", juce::Image (juce::Image::ARGB, 40, 20, true));
    EXPECT_FALSE (box->getRowButton (0)->isEnabled());
    EXPECT_TRUE (box->getRowButton (1)->isEnabled());
    EXPECT_EQ (rowLabel (*box, 0)->findColour (juce::Label::textColourId), juce::Colours::orange);
    // A disabled row must still show its own colour, so its label carries a look-and-feel of its
    // own.
    EXPECT_NE (dynamic_cast<SxNoDisableButton*> (&rowLabel (*box, 0)->getLookAndFeel()), nullptr);
    EXPECT_EQ (rowLabel (*box, 0)->getName(), "popovercomboBoxLabel0");
    // No font size was passed for the image row, so 14 is what addImageItem() picks.
    EXPECT_EQ (rowLabel (*box, 2)->getFont().getHeight(), 14.0f);
    EXPECT_EQ (box->getRowButton (2)->getName(), "2");
    EXPECT_EQ (box->getItemText (1), "Open Image");
}

TEST_F (PopoverTest, EnablingRowsByTheirText)
{
    box->addItem ("Save", 14.0f, juce::Colours::white);
    box->addItem ("Export", 14.0f, juce::Colours::white);
    box->addItem ("Save", 14.0f, juce::Colours::white);
    box->setItemEnabled ("Nothing", false);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (box->getRowButton (i)->isEnabled());
    // The search does not stop at the first match: rows 0 and 2 share the text and are both
    // switched off.
    box->setItemEnabled ("Save", false);
    EXPECT_FALSE (box->getRowButton (0)->isEnabled());
    EXPECT_TRUE (box->getRowButton (1)->isEnabled());
    EXPECT_FALSE (box->getRowButton (2)->isEnabled());
}

TEST_F (PopoverTest, ChoosingARowReportsItsIndexAndClosesTheList)
{
    for (auto text : { "Open Image", "Open Project", "Recent", "Browse" })
        box->addItem (text, 14.0f, juce::Colours::white);
    box->setItemEnabled ("Open Project", false);
    box->showPopover (&anchor);
    // A SafePointer turns null when its component is deleted, which tells a call-out that is
    // closed from one that is gone.
    juce::Component::SafePointer<juce::Component> callOut (box->callOut);

    // A choice is reported through popoverItemSelected() alone; popoverClosed() stands for a
    // dismissal without a choice.
    box->buttonClicked (box->getRowButton (2));
    ASSERT_EQ (outcome.chosen, std::vector<int> { 2 });
    EXPECT_EQ (outcome.from, box.get());
    EXPECT_EQ (outcome.closed, 0);
    // The box lets go of the call-out at once, but the component lives until the messages are
    // pumped, so its name can still be read.
    EXPECT_EQ (box->callOut, nullptr);
    EXPECT_EQ (host.events.back(), "end:" + callOut->getName());
    pumpMessages();
    EXPECT_EQ (callOut.getComponent(), nullptr);
}

TEST_F (PopoverTest, EscapeDismissesOnceAndTellsTheCallback)
{
    box->addItem ("One", 14.0f, juce::Colours::white);
    box->showPopover (&anchor);
    // A plain pointer is enough, since this test body pumps no messages and the dismissed call-out
    // is not yet deleted.
    auto* callOut = box->callOut;
    EXPECT_TRUE (callOut->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (callOut->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (outcome.closed, 1);
    EXPECT_TRUE (callOut->dismissed);
    EXPECT_FALSE (callOut->isVisible());
    EXPECT_TRUE (callOut->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));   // the listener was cleared
    EXPECT_EQ (outcome.closed, 1);
    EXPECT_TRUE (outcome.chosen.empty());
}

TEST_F (PopoverTest, DeletingTheBoxWithItsListOpenClosesTheList)
{
    box->addItem ("One", 14.0f, juce::Colours::white);
    box->showPopover (&anchor);
    juce::Component::SafePointer<juce::Component> callOut (box->callOut);
    const auto name = callOut->getName();
    box.reset();
    EXPECT_EQ (host.events.back(), "end:" + name);
    // Deletion ends the call-out with the host but does not count as a dismissal, so the callback
    // is not told.
    EXPECT_EQ (outcome.closed, 0);
    pumpMessages();
    EXPECT_EQ (callOut.getComponent(), nullptr);
}

TEST (SxCallOutBox, HidingWithoutADismissalDismissesAndOnlyTheCanvasMayBeReached)
{
    struct CanvasHost : FakeWidgetHost
    {
        CanvasHost() { main.addAndMakeVisible (canvas); }
        juce::Component* getCanvasView() override { return &canvas; }
        juce::Component canvas;
    } host;
    struct Listener : SxControlChangedCallback
    {
        void controlChanged (juce::Component* c) override { ++count; last = c; }
        int count = 0;
        juce::Component* last = nullptr;
    } listener;

    juce::Component content;
    content.setSize (100, 60);
    // Declared after the content, the listener and the host, so it is destroyed before the objects
    // it refers to.
    SxCallOutBox box (content, { 100, 100, 20, 20 }, &host.main, false);
    box.dismissListener = &listener;
    EXPECT_EQ (content.getParentComponent(), &box);
    EXPECT_FALSE (box.canModalEventBeSentToComponent (&host.canvas));
    // The flag opens the modal box to the canvas; main, the canvas's own parent, stays blocked.
    box.passCanvasEvents = true;
    EXPECT_TRUE (box.canModalEventBeSentToComponent (&host.canvas));
    EXPECT_FALSE (box.canModalEventBeSentToComponent (&host.main));

    // The movement watcher reports that the box stopped showing (off screen here).
    box.componentVisibilityChanged();
    EXPECT_EQ (listener.count, 1);
    EXPECT_EQ (listener.last, &box);
    EXPECT_FALSE (box.isVisible());
    box.componentVisibilityChanged();   // dismissed already: told once
    EXPECT_EQ (listener.count, 1);
}
