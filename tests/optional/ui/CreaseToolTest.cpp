// The crease tool on a canvas: its buttons (clone, edit, close) and the two lists
// kept in step, what showEditButton and hideButtons change, removeSegment, and the
// settings call-out writing the crease's record as its controls move.

#include "CanvasToolBench.h"

#include "optional/ui/drawtools/SxCreaseTool.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/sliders/SxSliderBase.h"

#include <algorithm>

namespace
{
    using P = juce::Point<float>;

    // Stands in for the tool's owner: it hands out its two lists by reference, so the tool edits
    // them in place, and logs each report in order for the tests to compare.
    struct CreaseOwner : public SxCreaseToolCallback
    {
        std::vector<SxSegment>& getSegments() override      { return segments; }
        std::vector<SxCreaseData>& getCreases() override    { return creases; }
        // Seed 77 marks a record made here, so describe() can tell a newly drawn crease from a
        // copy (seed 1 or 2) or a plain default record (seed 5).
        SxCreaseData newCreaseData() override               { SxCreaseData c; c.mSeed = 77; return c; }
        void creaseChanged (int index) override             { log.add ("changed " + juce::String (index)); }
        void segmentSelected (int index) override           { log.add ("selected " + juce::String (index)); }

        std::vector<SxSegment> segments;
        std::vector<SxCreaseData> creases;
        juce::StringArray log;
    };

    /** Segments as text, each with the seed of its settings record. */
    juce::String describe (const CreaseOwner& o)
    {
        juce::StringArray parts;
        for (size_t i = 0; i < o.segments.size(); ++i)
        {
            const auto& s = o.segments[i];
            // A segment without a settings record prints seed -1 rather than reading past the end
            // of the shorter list.
            parts.add (juce::String::formatted ("%g,%g-%g,%g#%d", s.mPt1.x, s.mPt1.y, s.mPt2.x, s.mPt2.y,
                                                i < o.creases.size() ? o.creases[i].mSeed : -1));
        }
        // The suffix also catches surplus settings records, which the loop over the segments would
        // not show.
        return parts.joinIntoString (" ") + (o.segments.size() == o.creases.size() ? "" : " (lists differ)");
    }

    // Searches depth first and returns the first component with both the name and the type T. A
    // name match of another type is not the end: its children are searched as well. Gives nullptr
    // when nothing fits.
    template <class T>
    T* findChild (juce::Component& root, const juce::String& name)
    {
        for (auto* c : root.getChildren())
        {
            if (c->getName() == name)
                if (auto* t = dynamic_cast<T*> (c))
                    return t;
            if (auto* t = findChild<T> (*c, name))
                return t;
        }
        return nullptr;
    }
}

class CreaseTool : public ::testing::Test
{
protected:
    CanvasToolBench bench;
    CreaseOwner owner;
    std::unique_ptr<SxCreaseTool> tool;

    void SetUp() override
    {
        // The lists must be filled before the tool becomes current, because being selected makes
        // it pick and report the first crease. That report lands in the log after reset() has
        // cleared it.
        reset();
        tool = std::make_unique<SxCreaseTool> ("creaseTool", juce::Image(), juce::Image(), juce::Image(), owner);
        bench.makeCurrent (*tool);
    }

    void TearDown() override
    {
        // The view lets go of the tool before the tool is deleted; the pump then runs messages
        // still queued while the bench exists.
        bench.view.setTool (nullptr);
        tool.reset();
        OptionalUiHost::pump();
    }

    /** Two creases: (100,100)-(300,100) seed 1 and (100,250)-(300,250) seed 2. */
    void reset()
    {
        owner.segments = { SxSegment ({ 100, 100 }, { 300, 100 }), SxSegment ({ 100, 250 }, { 300, 250 }) };
        // Replacing both records drops settings written by an earlier case; the distinct seeds
        // then show which record travels with which segment.
        owner.creases.assign (2, SxCreaseData());
        owner.creases[0].mSeed = 1;
        owner.creases[1].mSeed = 2;
        owner.log.clear();
    }
};

// The selected crease (index 0) has its middle at (200, 100): close at (200, 72),
// clone at (225, 88), edit at (175, 88); with showEditButton clear the close
// button sits at (175, 88).
TEST_F (CreaseTool, ButtonsAndGesturesGiveBothLists)
{
    EXPECT_EQ (owner.log.joinIntoString (" "), "selected 0");   // selecting the tool picks the first

    // One gesture and its expected outcome. The first point of path is the press and the last the
    // release, so a single point is a click.
    struct Case
    {
        const char* what;
        bool showEdit, hide;
        std::vector<P> path;
        const char* after;
        int selectedAfter;
        const char* reports;
        bool hiddenAfter;
    };
    // Clone example: 100,100-300,100 shifted by 50 each way becomes 150,150-350,150, appended at
    // index 2 with seed 1. A second y ending in .01 shows that the press got past the buttons to
    // that level segment: a button press leaves both exact, a hit on the first segment changes
    // that one alone, and empty canvas changes both. A press 20 from the line still grabs it, one
    // 28 away does not.
    const Case cases[] = {
        { "clone: a copy 50 lower and to the right with the same settings", true, false, { { 225, 88 } },
          "100,100-300,100#1 100,250-300,250#2 150,150-350,150#1", 2, "selected 2 changed 2", false },
        { "close: segment and settings go together, the last one is selected", true, false, { { 200, 72 } },
          "100,250-300,250#2", 0, "selected 0 changed 0", false },
        { "a drag on empty canvas appends the owner's new settings", true, false, { { 400, 330 }, { 460, 380 } },
          "100,100-300,100.01#1 100,250-300,250.01#2 400,330-460,380#77", 2, "changed 2", false },
        { "no edit button: the close button takes its place", false, false, { { 175, 88 } },
          "100,250-300,250#2", 0, "selected 0 changed 0", false },
        { "no edit button: the old close place is empty canvas", false, false, { { 200, 72 } },
          "100,100-300,100.01#1 100,250-300,250.01#2", 0, "", true },
        { "hidden buttons: a press on the clone button moves the segment", true, true, { { 225, 88 }, { 245, 108 } },
          "120,120-320,120.01#1 100,250-300,250#2", 0, "changed 0", false },
        { "hidden buttons: no midpoint test, the body within the handle radius", true, true, { { 200, 120 }, { 200, 140 } },
          "100,120-300,120.01#1 100,250-300,250#2", 0, "changed 0", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One tool serves all cases, so the lists and every tool field a gesture may alter are set
        // back first. Writing selectedIndex directly adds nothing to the log.
        reset();
        tool->selectedIndex = 0;
        tool->overlayHidden = false;
        tool->showEditButton = c.showEdit;
        tool->hideButtons = c.hide;

        bench.gesture (c.path);

        EXPECT_EQ (describe (owner), juce::String (c.after));
        EXPECT_EQ (tool->selectedIndex, c.selectedAfter);
        EXPECT_EQ (owner.log.joinIntoString (" "), juce::String (c.reports));
        EXPECT_EQ (tool->overlayHidden, c.hiddenAfter);
        // Matters most for the presses at (175, 88), where the edit button would open the editor
        // if it were still shown.
        EXPECT_EQ (tool->editorCallOut, nullptr);
    }
}

TEST_F (CreaseTool, OperationsKeepTheListsInStep)
{
    owner.log.clear();
    // The new crease takes its settings from the owner's newCreaseData() and becomes the selected
    // one; only the selection is reported.
    tool->addSegment ({ 10, 10 }, { 60, 70 });
    EXPECT_EQ (describe (owner), "100,100-300,100#1 100,250-300,250#2 10,10-60,70#77");
    EXPECT_EQ (owner.log.joinIntoString (" "), "selected 2");

    // removeSegment erases without a report and leaves the selection alone.
    owner.log.clear();
    tool->removeSegment (0);
    EXPECT_EQ (describe (owner), "100,250-300,250#2 10,10-60,70#77");
    // Index 2 is now one past the two segments left; the test sets it back to 0 by hand before
    // going on.
    EXPECT_EQ (tool->selectedIndex, 2);
    EXPECT_TRUE (owner.log.isEmpty());

    // Keys are not the crease tool's.
    tool->selectedIndex = 0;
    EXPECT_FALSE (tool->toolKeyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (owner.segments.size(), 2u);

    // Deselected and selected again: the first crease, reported.
    owner.log.clear();
    tool->setSelected (false);
    tool->setSelected (true);
    EXPECT_EQ (owner.log.joinIntoString (" "), "selected 0");
}

TEST_F (CreaseTool, EditButtonOpensTheSettingsAndEveryChangeIsReported)
{
    bench.screenshot ("crease_tool_buttons");
    // Drops the report from selecting the tool, so the final log check sees only what the controls
    // cause.
    owner.log.clear();
    bench.gesture ({ { 175, 88 } });
    ASSERT_NE (tool->editorCallOut, nullptr);
    ASSERT_NE (tool->editorPanel, nullptr);
    EXPECT_NE (std::find (bench.host.events.begin(), bench.host.events.end(), "begin:SegmentEditCalloutBox"), bench.host.events.end());
    EXPECT_EQ (tool->editorCallOut->getName(), "SegmentEditCalloutBox");

    // The panel shows the crease's values and writes them back.
    auto* depth = findChild<SxLabelSlider> (*tool->editorPanel, "depthSlider");
    // Despite its name, this control sets mCreaseType, and foldDirection sets mWayup.
    auto* style = findChild<SxLabelSegmentController> (*tool->editorPanel, "bulbStyleSegment");
    auto* direction = findChild<SxLabelSegmentController> (*tool->editorPanel, "foldDirection");
    ASSERT_NE (depth, nullptr);
    ASSERT_NE (style, nullptr);
    ASSERT_NE (direction, nullptr);
    EXPECT_NE (findChild<SxLabelSlider> (*tool->editorPanel, "crinkleSlider"), nullptr);
    EXPECT_NE (findChild<SxLabelSlider> (*tool->editorPanel, "widthSlider"), nullptr);
    // reset() changes only the seeds, so the panel shows the record's defaults: depth 0.5 and
    // crease type 1.
    EXPECT_DOUBLE_EQ (depth->slider->getValue(), 0.5);
    EXPECT_EQ (style->selectedIndex, 1);
    EXPECT_EQ (tool->editorControls.size(), 5u);

    // The synchronous notification runs the tool's handler inside setValue, so the record can be
    // checked on the next line.
    depth->slider->setValue (0.87, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (owner.creases[0].mDepth, 0.87f);
    // Calls the handlers directly, without a mouse click. The segment index is the stored value: 0
    // is crease, 1 is up.
    style->segmentChanged (0, nullptr);
    direction->segmentChanged (1, nullptr);
    EXPECT_EQ (owner.creases[0].mCreaseType, SxCreaseData::crease);
    EXPECT_EQ (owner.creases[0].mWayup, SxCreaseData::up);
    // Edits reach only the crease the editor was opened for; the other keeps its default depth.
    EXPECT_EQ (owner.creases[1].mDepth, 0.5f);
    EXPECT_EQ (owner.log.joinIntoString (" "), "changed 0 changed 0 changed 0");

    OptionalUiHost::pump (50);
    bench.host.screenshot ("crease_tool_editor");

    // Dismissing the call-out closes the editor.
    tool->editorCallOut->dismissBox();
    // The tool drops its pointers during the dismissal itself, before any message is pumped.
    EXPECT_EQ (tool->editorCallOut, nullptr);
    EXPECT_EQ (tool->editorPanel, nullptr);
    EXPECT_TRUE (tool->editorControls.empty());
    OptionalUiHost::pump();
}

// A crease low in the window gets its call-out above the point, else below.
TEST_F (CreaseTool, CallOutOpensAboveLowCreases)
{
    // Both lists grow together. The middle is at x = 200 like the first crease's, so only the
    // height differs between the two openings.
    owner.segments.push_back (SxSegment ({ 150, 380 }, { 250, 380 }));
    owner.creases.push_back (SxCreaseData());
    for (int index : { 0, 2 })
    {
        SCOPED_TRACE (index);
        tool->openSegmentEditor (index);
        ASSERT_NE (tool->editorCallOut, nullptr);
        const float y = index == 0 ? 100.0f : 380.0f;
        // Canvas point to view to main window, the space the call-out's bounds are in; the box
        // must then keep at least 10 pixels from it.
        const auto at = bench.host.main.getLocalPoint (&bench.view, bench.toView ({ 200, y }));
        const auto box = tool->editorCallOut->getBounds();
        if (index == 0)
            EXPECT_GE (box.getY(), at.y + 10);
        else
            EXPECT_LE (box.getBottom(), at.y - 10);
        tool->editorCallOut->dismissBox();
        OptionalUiHost::pump();
    }
}

// A short panel of the owner's: the two choices side by side and one row of three sliders.
TEST_F (CreaseTool, ShortOwnerPanelGetsTheCompactLayout)
{
    SxLayoutComponent panel (0, 0);
    panel.setBounds (0, 0, 300, 120);
    bench.host.main.addAndMakeVisible (panel);
    // With a panel set by the owner, the controls are built into it instead of a call-out.
    tool->setEditorPanel (&panel);
    tool->buildEditorPanel (1);
    // The row of three sliders counts as one control beside the two choices, against five separate
    // controls in the call-out.
    EXPECT_EQ (tool->editorControls.size(), 3u);
    EXPECT_NE (findChild<juce::Component> (panel, "outlineSmoothingStrengthAndWidthSlider"), nullptr);
    EXPECT_EQ (findChild<SxLabelSlider> (panel, "depthSlider"), nullptr);
    // The rows stand inset in the column fitted to them: 10 from its left, 4 from its top, 20 narrower.
    ASSERT_TRUE (panel.controller != nullptr && panel.inner != nullptr);
    // For example, a column 300 wide gives rows 280 wide, leaving 10 on each side.
    EXPECT_EQ (panel.controller->getBounds(), juce::Rectangle<int> (10, 4, panel.inner->getWidth() - 20, panel.inner->getHeight()));
    EXPECT_GT (panel.inner->getHeight(), 33) << "the column holds the rows";

    tool->buildEditorPanel (9);     // outside the list: an empty panel
    EXPECT_TRUE (tool->editorControls.empty());
    // The panel is a local that dies before TearDown deletes the tool, so the tool must let go of
    // it here.
    tool->setEditorPanel (nullptr);
}
