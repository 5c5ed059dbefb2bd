/*
 * Checks a plain bar that divides its width into segments, a scrolling row with arrows, a
 * captioned control that ties a bar to an int, and a row of picture buttons. Titles are gathered
 * first and turned into buttons by a build call, after which index 0 is chosen. A choice set by
 * the owner is silent, while a click, imitated by calling buttonClicked() with one of the bar's
 * buttons, is reported. The two kinds of bar treat out-of-range indexes and repeated clicks
 * differently.
 */
#include "WidgetTestSupport.h"

#include "widgets/base/SxLabel.h"
#include "widgets/scroll/SxScroller.h"
#include "widgets/segments/SegmentController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/segments/SxScrollingSegmentController.h"

namespace
{
struct Choices : SegmentControllerCallback
{
    // Keeps the source beside the index, so a test can check who reported as well as what was
    // chosen.
    void segmentChanged (int index, juce::Component* source) override { seen.push_back ({ index, source }); }
    std::vector<std::pair<int, juce::Component*>> seen;
};

struct Changes : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override { reports.push_back (c); }
    std::vector<juce::Component*> reports;
};
} // namespace

TEST (SegmentController, DividesItsWidthAndTheLastSegmentTakesTheRest)
{
    struct Case { bool fullWidth; int width, count; std::vector<int> widths; };
    const Case cases[] = {
        { true, 200, 3, { 66, 66, 68 } },
        { false, 200, 3, { 63, 63, 74 } },
        { true, 100, 2, { 50, 50 } },
        { true, 101, 1, { 101 } },
    };
    for (const auto& c : cases)
    {
        SegmentController bar (c.fullWidth);
        bar.setBounds (0, 0, c.width, 27);
        bar.addSegments ({}, c.count);
        bar.buildButtons();
        ASSERT_EQ (bar.getButtons().size(), c.widths.size());
        // Adds up the widths so far, which also proves that the segments touch without gaps. 200 /
        // 3 is cut to 66 and the last segment gets 200 - 2 x 66 = 68; without the full width the
        // first two are 63 and the last gets 200 - 2 x 63 = 74.
        int x = 0;
        for (size_t i = 0; i < c.widths.size(); ++i)
        {
            auto* b = bar.getButtons()[i];
            EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (x, 0, c.widths[i], 27)) << c.width << " segment " << i;
            EXPECT_EQ (b->getName(), juce::String ((int) i));
            x += c.widths[i];
        }
        EXPECT_EQ (bar.getSelectedIndex(), 0);
    }

    SegmentController three (true);
    three.setBounds (0, 0, 150, 22);
    three.addSegments ("Left", 1);
    three.addSegments ("Centre", 1);
    three.addSegments ("Right", 1);
    three.buildButtons();
    // The button class follows the position: the first is the left kind, the last the right kind,
    // and the one between them the centre kind.
    EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (three.getButtons()[0]), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentCenterButton*> (three.getButtons()[1]), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentRightButton*> (three.getButtons()[2]), nullptr);
    auto* caption = dynamic_cast<juce::Label*> (three.getButtons()[1]->getChildComponent (0));
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "Centre");
    EXPECT_EQ (caption->getName(), "SxSegmentButtonsLabel");
}

TEST (SegmentController, TitlesTooltipsAndSelectionRules)
{
    SegmentController bar (true);
    bar.setBounds (0, 0, 200, 27);
    bar.buildButtons();   // no titles: an empty container, nothing chosen
    EXPECT_EQ (bar.getSelectedIndex(), -1);

    bar.addSegments ("A", 2);
    bar.addSegments ({}, 3);
    bar.addSegments ("none", 0);
    // The count repeats a title. An empty title becomes the segment's position in the whole bar,
    // counted from 1, so the three added after two A's read 3, 4 and 5. A count of 0 adds nothing.
    EXPECT_EQ (bar.getTitles(), (std::vector<juce::String> { "A", "A", "3", "4", "5" }));

    bar.commonTooltip = "Choose";
    // Tooltips are matched to segments in the order they are added, and a segment beyond that
    // list, such as 3, gets the common one.
    bar.addTooltip ("first");
    bar.buildButtons();
    EXPECT_EQ (bar.getButtons()[0]->getTooltip(), "first");
    EXPECT_EQ (bar.getButtons()[3]->getTooltip(), "Choose");

    struct Case { int asked, chosen; };
    // The cases run on one bar, so their order counts: 7 is limited to the last index, 4, and that
    // 4 still stands after -1 is asked for.
    for (auto c : { Case { 2, 2 }, Case { 7, 4 }, Case { -1, 4 }, Case { 0, 0 } })
    {
        bar.setSelectedIndex (c.asked);
        EXPECT_EQ (bar.getSelectedIndex(), c.chosen) << c.asked;
        // Counting the flags proves that the old choice was cleared, not just that a new one was
        // set.
        int selectedCount = 0;
        for (auto* b : bar.getButtons())
            selectedCount += b->selected ? 1 : 0;
        EXPECT_EQ (selectedCount, 1);
    }

    // A title can change after the build without losing the choice, which is still 0 from the last
    // case.
    bar.setSegmentTitle (1, "B");
    EXPECT_EQ (bar.getTitles()[1], "B");
    EXPECT_EQ (bar.getSelectedIndex(), 0);

    bar.clearSegments();
    EXPECT_TRUE (bar.getTitles().empty());
    EXPECT_TRUE (bar.getButtons().empty());
}

TEST (SegmentController, OnlyUserClicksOnAnotherSegmentCallTheCallback)
{
    Choices choices;
    SegmentController bar (true);
    bar.setBounds (0, 0, 150, 27);
    bar.callback = &choices;
    bar.addSegments ({}, 3);
    bar.buildButtons();
    bar.setSelectedIndex (1);   // an owner's choice: no callback
    EXPECT_TRUE (choices.seen.empty());

    // A click on the segment already chosen is dropped, so the callback hears of changes alone.
    bar.buttonClicked (bar.getButtons()[1]);   // the chosen one
    EXPECT_TRUE (choices.seen.empty());
    bar.buttonClicked (bar.getButtons()[2]);
    ASSERT_EQ (choices.seen.size(), 1u);
    EXPECT_EQ (choices.seen[0].first, 2);
    EXPECT_EQ (choices.seen[0].second, &bar);
    EXPECT_EQ (bar.getSelectedIndex(), 2);

    bar.setEnabled (false);   // refuses clicks without dimming
    bar.buttonClicked (bar.getButtons()[0]);
    EXPECT_EQ (choices.seen.size(), 1u);
    EXPECT_EQ (bar.getSelectedIndex(), 2);
    // The qualified call asks the toolkit's own flag, which stays on: the bar keeps its refusal of
    // clicks apart from the state that a parent passes down.
    EXPECT_TRUE (bar.juce::Component::isEnabled());
}

TEST (SegmentController, ADisabledParentDimsAllButAChosenRightSegment)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 27);
    SegmentController bar (true);
    parent.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 200, 27);
    bar.addSegments ({}, 2);
    bar.buildButtons();

    // Opacity shows in the alpha of a chosen (filled) segment's body.
    auto middleAlpha = [] (SxSegmentButton& b) { return (int) paintToImage (b).getPixelAt (12, b.getHeight() / 2).getAlpha(); };   // clear of the caption
    auto* left = bar.getButtons()[0];
    auto* right = bar.getButtons()[1];
    // Index 0 is chosen after the build, so the left body is filled and gives the alpha that the
    // later ones are compared with.
    const int full = middleAlpha (*left);
    EXPECT_GT (full, 200);

    parent.setEnabled (false);
    // The factor is 0.4, so a full alpha of 250 would drop to 100; the tolerance of 3 takes up
    // rounding.
    EXPECT_NEAR (middleAlpha (*left), full * 0.4, 3);    // a chosen left segment is dimmed
    // The parent is still disabled here, so the next check differs from the last one in the chosen
    // segment.
    bar.setSelectedIndex (1);
    EXPECT_NEAR (middleAlpha (*right), full, 3);         // a chosen right segment is not
    parent.setEnabled (true);
    EXPECT_NEAR (middleAlpha (*right), full, 3);
    parent.removeChildComponent (&bar);
}

TEST (SxScrollingSegmentController, CentresARowThatFitsAndHidesTheArrows)
{
    Choices choices;
    juce::Component parent;
    parent.setSize (300, 30);
    SxScrollingSegmentController crop (true);
    parent.addAndMakeVisible (crop);
    crop.setBounds (0, 0, 300, 30);
    // Two segments of 100 px fit into 300, so the row is placed at (300 - 200) / 2 = 50 and needs
    // no arrows.
    crop.segmentWidth = 100;
    crop.callback = &choices;
    crop.addItem ("Custom");
    crop.addItem ("Square");
    crop.buildButtons();
    crop.setEnabled (true);

    EXPECT_EQ (crop.content->getWidth(), 200);
    EXPECT_FALSE (crop.leftArrow->isVisible());
    EXPECT_FALSE (crop.rightArrow->isVisible());
    EXPECT_EQ (crop.scroller->getX(), 50);
    EXPECT_EQ (crop.scroller->getComponentID(), "PresetScrollerComponent");
    EXPECT_EQ (crop.getSelectedIndex(), 0);

    // SegmentController limits such an index to its last segment; this class ignores it.
    crop.setSelectedIndex (7);   // out of range: the choice stays
    EXPECT_EQ (crop.getSelectedIndex(), 0);

    // SegmentController drops this click, but here it is passed on, so a callback must cope with
    // hearing the same index twice.
    crop.buttonClicked (crop.getButtons()[0]);   // the chosen one is reported again
    crop.buttonClicked (crop.getButtons()[1]);
    ASSERT_EQ (choices.seen.size(), 2u);
    EXPECT_EQ (choices.seen[0].first, 0);
    EXPECT_EQ (choices.seen[1].first, 1);
    EXPECT_EQ (choices.seen[1].second, &crop);
    parent.removeChildComponent (&crop);
}

TEST (SxScrollingSegmentController, ALongRowShowsTheArrowsThatLeadSomewhere)
{
    SxScrollingSegmentController bar (false);
    bar.setBounds (0, 0, 200, 30);
    for (int i = 0; i < 8; ++i)
        bar.addItem ("S" + juce::String (i));
    bar.buildButtons();
    // The arrows have 30 px at either end, which leaves 200 - 60 = 140 for the scroller. The left
    // one's room is kept while it is hidden.
    EXPECT_EQ (bar.scroller->getX(), 30);
    EXPECT_EQ (bar.scroller->getWidth(), 140);
    EXPECT_FALSE (bar.leftArrow->isVisible());
    EXPECT_TRUE (bar.rightArrow->isVisible());

    bar.buttonClicked (bar.rightArrow);   // one segment further
    EXPECT_EQ (bar.scroller->getViewPositionX(), 50);
    EXPECT_TRUE (bar.leftArrow->isVisible());
    // Eight segments of 50 px make 400, so an area that ends at 260 + 140 touches the end. It is
    // passed in by hand, which tests the arrow rule without moving the scroller.
    bar.updateArrows ({ 260, 0, 140, 30 });
    EXPECT_FALSE (bar.rightArrow->isVisible());
}

//==============================================================================
TEST (SxLabelSegmentController, AChoiceWritesTheVariableAndTellsTheListener)
{
    int style = 2;
    Changes changes;
    // The control keeps the address of style, so the variable has to outlive it and is declared
    // first.
    SxLabelSegmentController control ("styleSegments", "Style", &style, false, false);
    control.setBounds (0, 0, 256, 50);
    control.changeListener = &changes;
    control.addSegments ({}, 3);
    control.buildSegments();
    // Comes after the build, so that the 2 in the variable meets a segment 2 to choose.
    control.update();
    EXPECT_EQ (control.segmentController->getSelectedIndex(), 2);
    EXPECT_EQ (control.segmentController->getBounds(), juce::Rectangle<int> (8, 20, 248, 27));

    // The click enters at the inner bar and passes outwards: the control stores the index, writes
    // it to style and reports itself, not the bar, as the source.
    control.segmentController->buttonClicked (control.segmentController->getButtons()[0]);
    EXPECT_EQ (style, 0);
    EXPECT_EQ (control.selectedIndex, 0);
    ASSERT_EQ (changes.reports.size(), 1u);
    EXPECT_EQ (changes.reports[0], &control);

    style = 1;
    control.update();   // reloads without telling anyone
    EXPECT_EQ (control.segmentController->getSelectedIndex(), 1);
    EXPECT_EQ (changes.reports.size(), 1u);
}

TEST (SxLabelSegmentController, WithoutVariableOrListenerAChoiceIsOnlyStored)
{
    SxLabelSegmentController control ("s", "Spacing", nullptr, true, true);
    control.setBounds (0, 0, 256, 30);
    EXPECT_EQ (control.caption->getY(), 3);
    EXPECT_EQ (control.segmentController->getY(), 0);
    EXPECT_EQ (control.segmentController->getHeight(), 22);
    EXPECT_GT (control.segmentController->getX(), 5);   // right of the caption's text

    control.addSegments ("Single", 1);
    control.addSegments ("Double", 1);
    control.buildSegments();
    control.segmentController->buttonClicked (control.segmentController->getButtons()[1]);
    EXPECT_EQ (control.selectedIndex, 1);
    // With no variable to load from, this sets the stored index back to 0 and does not move the
    // bar.
    control.update();
    EXPECT_EQ (control.selectedIndex, 0);
    EXPECT_EQ (control.segmentController->getSelectedIndex(), 1);   // the bar keeps its choice
}

TEST (SxLabelSegmentController, SegmentsFromAListOfTitles)
{
    SxLabelSegmentController control ("s", "Align", nullptr, false, true);
    control.setBounds (0, 0, 256, 50);
    // Splits the text at its commas and builds the buttons too, so no call to buildSegments()
    // follows.
    control.setSegmentsFromList ("Left,Centre,Right");
    EXPECT_EQ (control.getSegmentsAsList(), "Left,Centre,Right");
    EXPECT_EQ (control.segmentController->getButtons().size(), 3u);

    // The earlier titles are replaced, not added to. A single title is filled up with titles of
    // one space, which still gives three buttons.
    control.setSegmentsFromList ("Single");
    EXPECT_EQ (control.segmentController->getTitles(), (std::vector<juce::String> { "Single", " ", " " }));
    EXPECT_EQ (control.segmentController->getButtons().size(), 3u);
}

TEST (SxTiledButtons, ButtonsSitSideBySideAtHalfTheirPictureSize)
{
    juce::Image picture (juce::Image::ARGB, 80, 60, true);
    SxTiledButtons tiles (false);
    tiles.setBounds (0, 0, 300, 40);
    tiles.addButton (picture, picture, picture, "One");
    tiles.addButton (picture, picture, picture, {});
    tiles.addImage (picture);
    tiles.buildButtons();
    ASSERT_EQ (tiles.buttons.size(), 2);
    // Half of 80 x 60 is 40 x 30, so the second button starts at x 40 and the two make their
    // parent 80 px wide.
    EXPECT_EQ (tiles.buttons[0]->getBounds(), juce::Rectangle<int> (0, 0, 40, 30));
    EXPECT_EQ (tiles.buttons[1]->getBounds(), juce::Rectangle<int> (40, 0, 40, 30));
    // An empty name is replaced by the button's index.
    EXPECT_EQ (tiles.buttons[1]->getName(), "1");
    EXPECT_EQ (tiles.buttons[0]->getParentComponent()->getWidth(), 80);
    EXPECT_EQ (tiles.images[0]->getParentComponent(), nullptr);   // never shown
}
