// The placement tools on a bare canvas view: tables of pointer and key events with
// the placement they leave and the reports the owner hears (drags, corner scaling
// and turning, side resizing, arrow nudges with their repeat steps and the timer's
// final report, selection by click, Ctrl, Select All and marquee, group moves and
// turns), the centre-resize form, and the overlay drawn where the placement is.

#include "BareCanvas.h"

#include "tools/CanvasToolFactory.h"
#include "tools/placement/SxCenterResizePlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
    struct Report
    {
        SxTransform now, before;
        bool isFinal = false;
    };

    /** An owner with a list of placements that records what the tool tells it. */
    class PlacementOwner : public SxPlacementToolCallback
    {
    public:
        std::vector<SxPlacement*> getPlacements (LayerTool*) override
        {
            std::vector<SxPlacement*> list;
            for (auto& p : items)
                list.push_back (p.get());
            return list;
        }
        void placementChanged (LayerTool*, const SxTransform& t, const SxTransform& before, bool isFinal) override
        {
            reports.push_back ({ t, before, isFinal });
        }
        void selectionChanged (LayerTool*, SxPlacement* p) override   { selections.push_back (p); }
        bool shouldRenderRegion (LayerTool*) override                { return renders; }
        void deleteRequested (LayerTool*) override                   { ++deletes; }
        void paintOverlay (LayerTool*, juce::Graphics&, juce::Component*) override { ++ownerOverlays; }
        void closeHandleClicked (LayerTool*, SxPlacement* p) override     { clicked.push_back ({ 0, p }); }
        void editHandleClicked (LayerTool*, SxPlacement* p) override      { clicked.push_back ({ 1, p }); }
        void duplicateHandleClicked (LayerTool*, SxPlacement* p) override { clicked.push_back ({ 2, p }); }

        SxPlacement& add (float cx, float cy, float w, float h, bool selected, double orientation = 0.0)
        {
            items.push_back (std::make_unique<SxPlacement>());
            SxPlacement& p = *items.back();
            p.createFromCentreScale ({ cx, cy }, { w, h }, orientation);
            p.isSelected = selected;
            p.updateCorners();
            return p;
        }

        int finals() const
        {
            int n = 0;
            for (const auto& r : reports)
                n += r.isFinal ? 1 : 0;
            return n;
        }

        std::vector<std::unique_ptr<SxPlacement>> items;
        std::vector<Report> reports;
        std::vector<SxPlacement*> selections;
        bool renders = true;
        int deletes = 0;
        int ownerOverlays = 0;
        std::vector<std::pair<int, SxPlacement*>> clicked;   // 0 close, 1 edit, 2 duplicate
    };

    struct RenderCall
    {
        PixelRect region;
        bool interactive;
    };

    /** A placement tool whose render requests are recorded instead of sent. */
    template <typename Tool>
    class Recording : public Tool
    {
    public:
        Recording() : Tool ("placementTool", {}, {}, {}) {}
        std::vector<RenderCall> renders;

    protected:
        void requestRender (const PixelRect& region, bool interactive) override { renders.push_back ({ region, interactive }); }
    };

    /** One input of a scripted gesture; points are image coordinates. */
    struct Step
    {
        enum Kind { press, drag, release, key, keyUp, timer } kind;
        juce::Point<float> at {};
        juce::ModifierKeys mods {};
        int keyCode = 0;
        int repeats = 1;
    };

    /** A scripted gesture on one placement, the placement it leaves (centre, size,
        orientation) and the live and final reports it makes. */
    struct GestureCase
    {
        const char* what;
        std::vector<Step> steps;
        float cx, cy, w, h;
        double orientation;
        int liveReports, finalReports;
    };

    Step pressAt (float x, float y, juce::ModifierKeys m = {})   { return { Step::press, { x, y }, m }; }
    Step dragTo (float x, float y, juce::ModifierKeys m = {})    { return { Step::drag, { x, y }, m }; }
    Step releaseAt (float x, float y, juce::ModifierKeys m = {}) { return { Step::release, { x, y }, m }; }
    Step arrow (int code, int repeats = 1)                       { return { Step::key, {}, {}, code, repeats }; }
    Step keyUp()                                                 { return { Step::keyUp }; }
    Step fireTimer()                                             { return { Step::timer }; }

    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    /** The point at distance scale x r and angle phi + turn (atan2 (dx, dy) convention)
        around the centre, r and phi those of the point p. */
    juce::Point<float> swung (juce::Point<float> centre, juce::Point<float> p, float scale, float turn)
    {
        const juce::Point<float> d = p - centre;
        const float r = d.getDistanceFromOrigin() * scale, phi = std::atan2 (d.x, d.y) + turn;
        return centre + juce::Point<float> (r * std::sin (phi), r * std::cos (phi));
    }

    /** A 400 x 300 grey picture in a canvas view; zoom 1 unless a test changes it. */
    class PlacementToolTest : public BareCanvasFixture
    {
    protected:
        PlacementToolTest() : BareCanvasFixture (400, 300, 600, 400) {}

        juce::Point<float> v (juce::Point<float> imagePoint) const { return view.imageToViewPoint (imagePoint); }

        void run (SxPlacementTool& tool, const std::vector<Step>& steps)
        {
            CanvasViewTool& hooks = tool;
            for (const Step& s : steps)
                switch (s.kind)
                {
                    case Step::press:   view.mouseDown (canvasEvent (view, v (s.at), v (s.at), false, 1, s.mods)); down = v (s.at); break;
                    case Step::drag:    view.mouseDrag (canvasEvent (view, v (s.at), down, true, 1, s.mods)); break;
                    case Step::release: view.mouseUp (canvasEvent (view, v (s.at), down, true, 1, s.mods)); break;
                    case Step::key:
                        for (int i = 0; i < s.repeats; ++i)
                            EXPECT_TRUE (hooks.keyPressed (juce::KeyPress (s.keyCode)));
                        break;
                    case Step::keyUp:   EXPECT_TRUE (hooks.keyStateChanged (false)); break;
                    case Step::timer:   tool.timerCallback (SxPlacementTool::nudgeTimerId); break;
                }
        }

        juce::Point<float> down;
    };

    /** Pointer positions are whole view pixels, so a corner dragged to a computed point
        lands within half a pixel of it: sizes and turns are compared with that slack. */
    void expectPlacement (const SxTransform& p, float cx, float cy, float w, float h, double orientation)
    {
        EXPECT_NEAR (p.center.x, cx, 0.02f);
        EXPECT_NEAR (p.center.y, cy, 0.02f);
        EXPECT_NEAR (p.scale.x, w, 1.0f);
        EXPECT_NEAR (p.scale.y, h, 1.0f);
        EXPECT_NEAR (p.orientation, orientation, 0.01);
    }
}

//==============================================================================
// One selected placement, centre (200, 150), 120 x 80, corner 3 at (260, 190).

TEST_F (PlacementToolTest, EventsOnOnePlacementLeaveTheExpectedPlacementAndReports)
{
    const juce::Point<float> c (200.0f, 150.0f), c3 (260.0f, 190.0f);
    const float turn = 0.5f;
    const GestureCase cases[] = {
        { "drag inside moves by the pointer", { pressAt (230, 160), dragTo (245, 170), dragTo (260, 180), releaseAt (260, 180) },
          230, 170, 120, 80, 0.0, 2, 1 },
        { "corner drag scales and turns about the centre",
          { pressAt (c3.x, c3.y), dragTo (swung (c, c3, 1.5f, 0.2f).x, swung (c, c3, 1.5f, 0.2f).y),
            dragTo (swung (c, c3, 2.0f, turn).x, swung (c, c3, 2.0f, turn).y), releaseAt (0, 0) },
          200, 150, 240, 160, turn, 2, 1 },
        { "Shift on a corner only turns",
          { pressAt (c3.x, c3.y, shift), dragTo (swung (c, c3, 2.0f, turn).x, swung (c, c3, 2.0f, turn).y, shift), releaseAt (0, 0, shift) },
          200, 150, 120, 80, turn, 1, 1 },
        { "shrinking stops at three times 15 view pixels",
          { pressAt (c3.x, c3.y), dragTo (swung (c, c3, 0.5f, 0).x, swung (c, c3, 0.5f, 0).y),
            dragTo (swung (c, c3, 0.25f, 0).x, swung (c, c3, 0.25f, 0).y), releaseAt (0, 0) },
          200, 150, 60, 40, 0.0, 2, 1 },
        { "right side handle moves the right edge only", { pressAt (260, 150), dragTo (300, 150), releaseAt (300, 150) },
          220, 150, 160, 80, 0.0, 1, 1 },
        { "a side drag keeps the minimum size", { pressAt (260, 150), dragTo (150, 150), releaseAt (150, 150) },
          165, 150, 50, 80, 0.0, 1, 1 },
        { "with Shift the side grows about the centre and still keeps the minimum",
          { pressAt (260, 150, shift), dragTo (280, 150, shift), dragTo (150, 150, shift), releaseAt (150, 150, shift) },
          200, 150, 50, 80, 0.0, 2, 1 },
        { "press and release without moving reports nothing final", { pressAt (230, 160), releaseAt (230, 160) },
          200, 150, 120, 80, 0.0, 0, 0 },
        { "25 repeats of Right: 20 single pixels, then steps of 5; final after the timer",
          { arrow (juce::KeyPress::rightKey, 25), keyUp(), fireTimer() }, 245, 150, 120, 80, 0.0, 25, 1 },
        { "releasing the key resets the count",
          { arrow (juce::KeyPress::downKey, 20), keyUp(), arrow (juce::KeyPress::upKey, 3), keyUp(), fireTimer() },
          200, 167, 120, 80, 0.0, 23, 1 },
        { "Left moves left", { arrow (juce::KeyPress::leftKey, 2), keyUp(), fireTimer() },
          198, 150, 120, 80, 0.0, 2, 1 },
    };

    for (const GestureCase& k : cases)
    {
        SCOPED_TRACE (k.what);
        PlacementOwner owner;
        const SxPlacement& p = owner.add (200, 150, 120, 80, true);
        const SxPlacement start = p;
        Recording<SxPlacementTool> tool;
        tool.callback = &owner;
        makeCurrent (tool);
        ASSERT_EQ (view.getScale(), 1.0f);
        run (tool, k.steps);

        expectPlacement (p, k.cx, k.cy, k.w, k.h, k.orientation);
        EXPECT_EQ ((int) owner.reports.size() - owner.finals(), k.liveReports);
        EXPECT_EQ (owner.finals(), k.finalReports);
        if (k.finalReports > 0)
        {
            // The final report carries the state before the gesture; the last live one the step before.
            expectPlacement (owner.reports.back().before, start.center.x, start.center.y, start.scale.x, start.scale.y, 0.0);
            expectPlacement (owner.reports.back().now, k.cx, k.cy, k.w, k.h, k.orientation);
        }
        // Every live step renders its region interactively; a gesture ends with a full-quality render.
        ASSERT_FALSE (tool.renders.empty());
        EXPECT_FALSE (tool.renders.back().interactive);
        EXPECT_FALSE (tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
        view.setTool (nullptr);
    }
}

TEST_F (PlacementToolTest, CornerFollowsThePointerAndTheNudgeTimerWaitsASecondAfterTheRelease)
{
    PlacementOwner owner;
    SxPlacement& p = owner.add (200, 150, 120, 80, true);
    Recording<SxPlacementTool> tool;
    tool.callback = &owner;
    makeCurrent (tool);

    // The dragged corner stays under the pointer through scaling and turning.
    juce::Point<float> target = swung ({ 200, 150 }, { 260, 190 }, 1.3f, -0.7f);
    target = { std::round (target.x), std::round (target.y) };   // pointer positions are whole pixels
    run (tool, { pressAt (260, 190), dragTo (target.x, target.y) });
    EXPECT_NEAR (p.c3.x, target.x, 0.05f);
    EXPECT_NEAR (p.c3.y, target.y, 0.05f);
    run (tool, { releaseAt (target.x, target.y) });

    // Key repeat keeps the timer off; the release starts it at 1000 ms; a further
    // press stops it again; the owner hears the final report only from the timer.
    owner.reports.clear();
    run (tool, { arrow (juce::KeyPress::leftKey, 3) });
    EXPECT_FALSE (tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
    run (tool, { keyUp() });
    EXPECT_TRUE (tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
    EXPECT_EQ (tool.getTimerInterval (SxPlacementTool::nudgeTimerId), 1000);
    run (tool, { arrow (juce::KeyPress::leftKey) });
    EXPECT_FALSE (tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
    EXPECT_EQ (owner.finals(), 0);
    run (tool, { keyUp(), fireTimer() });
    EXPECT_EQ (owner.finals(), 1);
    EXPECT_EQ (owner.reports.size(), 5u);
    EXPECT_FALSE (static_cast<CanvasViewTool&> (tool).keyStateChanged (false));   // nothing owed any more

    // Delete and Backspace go to the owner and are not consumed; nothing selected: arrows are swallowed.
    EXPECT_FALSE (static_cast<CanvasViewTool&> (tool).keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_FALSE (static_cast<CanvasViewTool&> (tool).keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (owner.deletes, 2);
    p.isSelected = false;
    const float x = p.center.x;
    EXPECT_TRUE (static_cast<CanvasViewTool&> (tool).keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (p.center.x, x);

    // On a small placement a press near both the centre and a corner moves it.
    PlacementOwner small;
    SxPlacement& q = small.add (100, 100, 20, 14, true);
    tool.callback = &small;
    run (tool, { pressAt (106, 104) });
    EXPECT_EQ (tool.getDragMode(), placementMove);
    run (tool, { dragTo (116, 104), releaseAt (116, 104) });
    expectPlacement (q, 110, 100, 20, 14, 0.0);
}

TEST_F (PlacementToolTest, ClicksSelectAndDeselectWithoutMoving)
{
    PlacementOwner owner;
    SxPlacement& a = owner.add (100, 100, 80, 80, true);
    SxPlacement& b = owner.add (300, 150, 80, 80, false);
    Recording<SxPlacementTool> tool;
    tool.callback = &owner;
    tool.emptyClickClearsSelection = true;
    makeCurrent (tool);

    // A press on the unselected one selects it alone and does not move it; the next press moves it.
    run (tool, { pressAt (310, 160), dragTo (330, 170), releaseAt (330, 170) });
    EXPECT_FALSE (a.isSelected);
    EXPECT_TRUE (b.isSelected);
    expectPlacement (b, 300, 150, 80, 80, 0.0);
    EXPECT_TRUE (owner.reports.empty());
    ASSERT_FALSE (owner.selections.empty());
    EXPECT_EQ (owner.selections.back(), &b);
    run (tool, { pressAt (310, 160), dragTo (330, 170), releaseAt (330, 170) });
    expectPlacement (b, 320, 160, 80, 80, 0.0);

    // Empty canvas: the first click clears the selection, the second brings it back.
    run (tool, { pressAt (200, 270), releaseAt (200, 270) });
    EXPECT_FALSE (a.isSelected || b.isSelected);
    EXPECT_EQ (owner.selections.back(), nullptr);
    run (tool, { pressAt (200, 270), releaseAt (200, 270) });
    EXPECT_TRUE (b.isSelected);
    EXPECT_FALSE (a.isSelected);

    // Without the option an empty click changes nothing.
    tool.emptyClickClearsSelection = false;
    run (tool, { pressAt (200, 270), releaseAt (200, 270) });
    EXPECT_TRUE (b.isSelected);
}

//==============================================================================
// Several placements: Ctrl toggles, Select All, the marquee, and the group handled
// through its frame.

TEST_F (PlacementToolTest, MultiSelectionTogglesSelectsAllAndHandlesTheGroupThroughItsFrame)
{
    // A and B selected: the frame spans their whole-pixel bounds (70, 80) to (279, 219).
    const juce::Point<float> fc (174.5f, 149.5f);
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<bool> selected;          // of A (100, 100, 60 x 40), B (250, 200, 60 x 40), C (340, 60, 40 x 40)
        std::vector<juce::Point<float>> centres;
        float turnOfSelected;
        int finals;
    };
    const Case cases[] = {
        { "Ctrl+click adds without moving", { pressAt (250, 200, ctrl), dragTo (260, 210, ctrl), releaseAt (260, 210, ctrl) },
          { true, true, false }, { { 100, 100 }, { 250, 200 }, { 340, 60 } }, 0.0f, 0 },
        { "Ctrl+click on a selected one removes it",
          { pressAt (250, 200, ctrl), releaseAt (250, 200, ctrl), pressAt (100, 100, ctrl), releaseAt (100, 100, ctrl) },
          { false, true, false }, { { 100, 100 }, { 250, 200 }, { 340, 60 } }, 0.0f, 0 },
        { "a drag inside the frame moves every member",
          { pressAt (250, 200, ctrl), releaseAt (250, 200, ctrl), pressAt (175, 150), dragTo (185, 160), dragTo (195, 175), releaseAt (195, 175) },
          { true, true, false }, { { 120, 125 }, { 270, 225 }, { 340, 60 } }, 0.0f, 1 },
        { "a frame corner turns the group about the frame centre (with Shift, no scaling)",
          { pressAt (250, 200, ctrl), releaseAt (250, 200, ctrl), pressAt (70, 80, shift),
            dragTo (swung (fc, { 70, 80 }, 1.0f, 0.4f).x, swung (fc, { 70, 80 }, 1.0f, 0.4f).y, shift),
            releaseAt (0, 0, shift) },
          { true, true, false }, { swung (fc, { 100, 100 }, 1.0f, 0.4f), swung (fc, { 250, 200 }, 1.0f, 0.4f), { 340, 60 } },
          0.4f, 1 },
        { "a marquee touching two selects them", { pressAt (200, 20), dragTo (240, 120), dragTo (330, 210), releaseAt (330, 210) },
          { false, true, true }, { { 100, 100 }, { 250, 200 }, { 340, 60 } }, 0.0f, 0 },
        { "with Ctrl the marquee keeps what was selected", { pressAt (200, 20, ctrl), dragTo (360, 50, ctrl), releaseAt (360, 50, ctrl) },
          { true, false, true }, { { 100, 100 }, { 250, 200 }, { 340, 60 } }, 0.0f, 0 },
    };

    for (const Case& k : cases)
    {
        SCOPED_TRACE (k.what);
        PlacementOwner owner;
        owner.add (100, 100, 60, 40, true);
        owner.add (250, 200, 60, 40, false);
        owner.add (340, 60, 40, 40, false);
        Recording<SxPlacementTool> tool;
        tool.callback = &owner;
        tool.emptyClickClearsSelection = true;
        tool.marqueeSelect = juce::String (k.what).contains ("marquee");
        makeCurrent (tool);
        run (tool, k.steps);

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (owner.items[i]->isSelected, k.selected[i]) << "placement " << i;
            EXPECT_NEAR (owner.items[i]->center.x, k.centres[i].x, 0.8f) << "placement " << i;
            EXPECT_NEAR (owner.items[i]->center.y, k.centres[i].y, 0.8f) << "placement " << i;
            EXPECT_NEAR (owner.items[i]->orientation, k.selected[i] ? k.turnOfSelected : 0.0f, 0.01) << "placement " << i;
            EXPECT_NEAR (owner.items[i]->scale.x, i == 2 ? 40.0f : 60.0f, 0.05f) << "placement " << i;
        }
        EXPECT_EQ (owner.finals(), k.finals);
        if (k.finals > 0)
        {
            // The owner hears of a group once, at the release, with the frame and its state at the press.
            expectPlacement (owner.reports.back().before, fc.x, fc.y, 210, 140, 0.0);
        }
        view.setTool (nullptr);
    }
}

TEST_F (PlacementToolTest, SelectAllFitsTheFrameHalfAPixelUpAndLeftAndArrowsMoveEveryMember)
{
    PlacementOwner owner;
    owner.add (100, 100, 60, 40, true);
    owner.add (250, 200, 60, 40, false);
    Recording<SxPlacementTool> tool;
    tool.callback = &owner;
    makeCurrent (tool);

    run (tool, { pressAt (250, 200, ctrl), releaseAt (250, 200, ctrl) });
    const StrokePoint afterClick = tool.selectionFrame.center;
    EXPECT_FALSE (static_cast<CanvasViewTool&> (tool).keyPressed (juce::KeyPress ('a', ctrl, 0)));
    EXPECT_FLOAT_EQ (tool.selectionFrame.center.x, afterClick.x - 0.5f);
    EXPECT_FLOAT_EQ (tool.selectionFrame.center.y, afterClick.y - 0.5f);
    EXPECT_EQ (owner.selections.back(), nullptr);

    run (tool, { arrow (juce::KeyPress::upKey, 2), keyUp(), fireTimer() });
    EXPECT_FLOAT_EQ (owner.items[0]->center.y, 98.0f);
    EXPECT_FLOAT_EQ (owner.items[1]->center.y, 198.0f);
    ASSERT_EQ (owner.finals(), 1);
    EXPECT_FLOAT_EQ (owner.reports.back().before.center.y, 100.0f);   // the first target before the burst
}

//==============================================================================
// The centre-resize form of the signature.

TEST_F (PlacementToolTest, CentreResizeToolScalesAboutTheCentreKeepsTheCentreOnTheImageAndNudgesLater)
{
    const juce::Point<float> c (200.0f, 150.0f), c3 (260.0f, 190.0f);
    const GestureCase cases[] = {
        { "a corner scales uniformly and turns",
          { pressAt (c3.x, c3.y), dragTo (swung (c, c3, 1.5f, 0.3f).x, swung (c, c3, 1.5f, 0.3f).y), releaseAt (0, 0) },
          200, 150, 180, 120, 0.3, 1, 1 },
        { "with Shift the corner only scales",
          { pressAt (c3.x, c3.y, shift), dragTo (swung (c, c3, 1.5f, 0.3f).x, swung (c, c3, 1.5f, 0.3f).y, shift), releaseAt (0, 0, shift) },
          200, 150, 180, 120, 0.0, 1, 1 },
        { "a move stops where the centre would leave the image",
          { pressAt (220, 150), dragTo (320, 150), dragTo (430, 150), dragTo (500, 160), releaseAt (500, 160) },
          300, 150, 120, 80, 0.0, 3, 1 },
        { "a press and release without moving still reports once", { pressAt (220, 150), releaseAt (220, 150) },
          200, 150, 120, 80, 0.0, 0, 1 },
        { "25 repeats of Left: 20 single pixels, then steps of 5; final after the timer",
          { arrow (juce::KeyPress::leftKey, 25), keyUp(), fireTimer() }, 155, 150, 120, 80, 0.0, 25, 1 },
    };

    for (const GestureCase& k : cases)
    {
        SCOPED_TRACE (k.what);
        PlacementOwner owner;
        owner.renders = false;
        const SxPlacement& p = owner.add (200, 150, 120, 80, false);
        Recording<SxCenterResizePlacementTool> tool;
        tool.callback = &owner;
        tool.liveReports = true;
        tool.emptyClickClearsSelection = true;
        makeCurrent (tool);
        EXPECT_TRUE (p.isSelected) << "selecting the tool selects the first placement";
        run (tool, k.steps);

        expectPlacement (p, k.cx, k.cy, k.w, k.h, k.orientation);
        EXPECT_EQ ((int) owner.reports.size() - owner.finals(), k.liveReports);
        EXPECT_EQ (owner.finals(), k.finalReports);
        if (k.steps.front().kind == Step::press)
        {
            // The gesture's final report carries the state at the press, and the whole image is rendered.
            expectPlacement (owner.reports.back().before, 200, 150, 120, 80, 0.0);
            ASSERT_EQ (tool.renders.size(), 1u);
            EXPECT_EQ (tool.renders.back().region, PixelRect (0, 0, 399, 299));
        }
        else
            EXPECT_TRUE (tool.renders.empty()) << "the owner answers false: steps only repaint";
        view.setTool (nullptr);
    }

    // Without live reports a nudge burst is reported once, 1500 ms after the release,
    // from the state before the burst.
    PlacementOwner owner;
    const SxPlacement& p = owner.add (200, 150, 120, 80, true);
    Recording<SxCenterResizePlacementTool> tool;
    tool.callback = &owner;
    makeCurrent (tool);
    run (tool, { arrow (juce::KeyPress::downKey, 4), keyUp() });
    EXPECT_TRUE (owner.reports.empty());
    EXPECT_EQ (tool.getTimerInterval (SxPlacementTool::nudgeTimerId), 1500);
    run (tool, { fireTimer() });
    ASSERT_EQ (owner.reports.size(), 1u);
    EXPECT_TRUE (owner.reports[0].isFinal);
    EXPECT_FLOAT_EQ (owner.reports[0].before.center.y, 150.0f);
    EXPECT_FLOAT_EQ (p.center.y, 154.0f);

    // On a tiny placement a press on its centre is a corner press at distance 0 from
    // the centre: the first step keeps the size instead of dividing by zero.
    PlacementOwner tiny;
    const SxPlacement& t = tiny.add (100, 100, 10, 10, true);
    Recording<SxCenterResizePlacementTool> small;
    small.callback = &tiny;
    makeCurrent (small);
    run (small, { pressAt (100, 100), dragTo (120, 100), dragTo (140, 100), releaseAt (140, 100) });
    EXPECT_FLOAT_EQ (t.scale.x, 20.0f);
    EXPECT_FLOAT_EQ (t.scale.y, 20.0f);
    EXPECT_FLOAT_EQ (t.center.x, 100.0f);
}

//==============================================================================
// The overlay, read back from a rendered canvas view.

TEST_F (PlacementToolTest, OverlayIsDrawnWhereThePlacementIs)
{
    PlacementOwner owner;
    SxPlacement& p = owner.add (150, 120, 160, 100, true);
    Recording<SxPlacementTool> tool;
    tool.callback = &owner;

    const auto shot = [this] { return view.createComponentSnapshot (view.getLocalBounds()); };
    const auto at = [this] (const juce::Image& image, float x, float y) {
        const juce::Point<float> q = v ({ x, y });
        return image.getPixelAt ((int) std::floor (q.x), (int) std::floor (q.y));
    };
    const juce::Image plain = shot();   // the picture without any tool drawing
    const auto isWhite = [] (juce::Colour c) { return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240; };
    const auto isPicture = [&] (const juce::Image& image, float x, float y) { return at (image, x, y) == at (plain, x, y); };
    ASSERT_FALSE (isWhite (at (plain, 150, 120)));
    makeCurrent (tool);

    // Outline along the edges, discs on corners, centre and side midpoints; the picture elsewhere.
    juce::Image image = shot();
    EXPECT_TRUE (isWhite (at (image, 110, 70))) << "top edge";
    EXPECT_TRUE (isWhite (at (image, 230, 140))) << "right edge";
    EXPECT_TRUE (isWhite (at (image, 72, 72))) << "corner 0 disc";
    EXPECT_TRUE (isWhite (at (image, 152, 121))) << "centre disc";
    EXPECT_TRUE (isWhite (at (image, 150, 172))) << "bottom midpoint disc";
    EXPECT_TRUE (isPicture (image, 110, 100)) << "inside, away from the handles";
    EXPECT_TRUE (isPicture (image, 320, 250)) << "away from the placement";
    EXPECT_GE (owner.ownerOverlays, 1);

    // After a move the overlay follows.
    run (tool, { pressAt (150, 120), dragTo (250, 200), releaseAt (250, 200) });
    expectPlacement (p, 250, 200, 160, 100, 0.0);
    image = shot();
    EXPECT_TRUE (isPicture (image, 110, 70)) << "the old top edge is gone";
    EXPECT_TRUE (isWhite (at (image, 210, 150))) << "new top edge";
    EXPECT_TRUE (isWhite (at (image, 252, 201))) << "new centre disc";

    // A marquee press without movement: a 1 x 1 fill with its three outlines, gone at the release.
    tool.marqueeSelect = true;
    run (tool, { pressAt (360, 280) });
    ASSERT_EQ (tool.getDragMode(), placementMarquee);
    image = shot();
    EXPECT_TRUE (isWhite (at (image, 359, 279))) << "white ring one pixel out";
    EXPECT_FALSE (isPicture (image, 358, 278)) << "dark ring two pixels out";
    EXPECT_FALSE (isPicture (image, 360, 280)) << "the fill";
    EXPECT_TRUE (isPicture (image, 356, 276)) << "nothing beyond";
    run (tool, { releaseAt (360, 280) });
    image = shot();
    EXPECT_TRUE (isPicture (image, 359, 279));
    tool.marqueeSelect = false;

    // Nothing selected, or an empty list: nothing drawn, not even the owner's part.
    p.isSelected = false;
    image = shot();
    EXPECT_TRUE (isPicture (image, 210, 150));
    owner.items.clear();
    owner.ownerOverlays = 0;
    image = shot();
    EXPECT_EQ (owner.ownerOverlays, 0);
}

TEST_F (PlacementToolTest, CommandHandlesSitAroundTheTopEdgeAndReportAtTheRelease)
{
    // Placement (200, 150), 120 x 80: the top edge's middle is (200, 110).
    struct Case
    {
        const char* what;
        bool close, edit, duplicate;
        juce::Point<float> press;
        int expected;   // 0 close, 1 edit, 2 duplicate
    };
    const Case cases[] = {
        { "close alone sits 24 px above the edge", true, false, false, { 200, 86 }, 0 },
        { "with the others, close sits 24 px to the right", true, true, true, { 224, 110 }, 0 },
        { "edit 24 px to the left", true, true, true, { 176, 110 }, 1 },
        { "duplicate 24 px inside", true, true, true, { 200, 134 }, 2 },
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE (k.what);
        PlacementOwner owner;
        SxPlacement& p = owner.add (200, 150, 120, 80, true);
        Recording<SxPlacementTool> tool;
        tool.callback = &owner;
        tool.showCloseHandle = k.close;
        tool.showEditHandle = k.edit;
        tool.showDuplicateHandle = k.duplicate;
        makeCurrent (tool);
        const juce::Image plain = [&] { view.setTool (nullptr); auto i = view.createComponentSnapshot (view.getLocalBounds()); makeCurrent (tool); return i; }();
        const juce::Image drawn = view.createComponentSnapshot (view.getLocalBounds());
        const juce::Point<float> icon = v (k.press);
        EXPECT_NE (drawn.getPixelAt ((int) icon.x, (int) icon.y), plain.getPixelAt ((int) icon.x, (int) icon.y)) << "the icon is drawn";

        // The release reports wherever it happens, and nothing moves.
        run (tool, { pressAt (k.press.x, k.press.y), dragTo (k.press.x + 30, k.press.y + 30), releaseAt (k.press.x + 30, k.press.y + 30) });
        ASSERT_EQ (owner.clicked.size(), 1u);
        EXPECT_EQ (owner.clicked[0].first, k.expected);
        EXPECT_EQ (owner.clicked[0].second, &p);
        EXPECT_TRUE (owner.reports.empty());
        expectPlacement (p, 200, 150, 120, 80, 0.0);
        view.setTool (nullptr);
    }
}

TEST_F (PlacementToolTest, FactoryMakesBothFormsAndRefusesWithoutAnOwner)
{
    CanvasToolFactory factory;
    PlacementOwner owner;
    LayerToolSpec spec;
    spec.kind = LayerToolKind::placement;
    spec.name = "placementTool";
    EXPECT_EQ (factory.createTool (spec), nullptr);
    spec.placementCallback = &owner;
    auto plain = factory.createTool (spec);
    auto* placement = dynamic_cast<SxPlacementTool*> (plain.get());
    ASSERT_NE (placement, nullptr);
    EXPECT_EQ (dynamic_cast<SxCenterResizePlacementTool*> (plain.get()), nullptr);
    EXPECT_TRUE (placement->emptyClickClearsSelection);
    EXPECT_EQ (placement->callback, &owner);

    spec.kind = LayerToolKind::centreResizePlacement;
    spec.liveReports = true;
    auto centred = factory.createTool (spec);
    auto* centre = dynamic_cast<SxCenterResizePlacementTool*> (centred.get());
    ASSERT_NE (centre, nullptr);
    EXPECT_TRUE (centre->liveReports);
    EXPECT_EQ (centre->getToolName(), "placementTool");
}
