// The tools' gesture rules on a bare canvas view at zoom 1 (view = image
// coordinates): stroke spacing and refusal of the line brush, dab stamping of the
// mask brush, ellipse list limits, bulb positions of the light tool, selection.

#include "BareCanvas.h"

#include "tools/CanvasToolFactory.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "tools/brush/SxBrushLineTool.h"

#include "core/raster/SxImageAlphaByte.h"
#include "layers/SxToolCallback.h"
#include "layers/effect/SxBrushToolCallback.h"
#include "layers/effect/SxEllipseToolCallback.h"
#include "layers/effect/SxLightToolCallback.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Keeps copies of both points, since paintSegment receives them by reference and the test
    // reads them after the call has returned.
    struct Segment { StrokePoint point, previous; bool erase; };

    // Stands in for a painting layer: it draws nothing and stores what the tool reports. The
    // fields spacing and allowed are the test's inputs; the others are the record it checks.
    class RecordingLine : public SxBrushLineToolCallback
    {
    public:
        // Ignores the brush width, so the expected points are round numbers whatever size the tool
        // has: a stroke from x 20 gets points at 30 and 40.
        float dabSpacing (float width) override                 { return spacing; }
        void paintSegment (LayerTool*, const StrokePoint& p, const StrokePoint& prev, const SxBrush*, bool erase) override
        {
            segments.push_back ({ p, prev, erase });
        }
        void strokeStep() override                             { ++steps; }
        // Adds one list per completed stroke, so the outer size counts strokes and each inner size
        // counts the points of one stroke.
        void strokeFinished (LayerTool*, const std::vector<StrokePoint>& points) override { finished.push_back (points); }
        bool canPaint() override                               { return allowed; }

        float spacing = 10.0f;
        bool allowed = true;
        int steps = 0;
        std::vector<Segment> segments;
        std::vector<std::vector<StrokePoint>> finished;
    };

    // Owns a mask of the same 200 x 100 size as the picture in the view. At zoom 1 a canvas
    // position is therefore also a mask pixel, which lets the brush test compare the two directly.
    class MaskOwner : public SxBrushToolCallback
    {
    public:
        MaskOwner() : mask (sxAdopt (SxImageAlphaByte::createBlank (200, 100))) {}
        SxImageAlphaByte* getMaskImage() override               { return mask.get(); }
        void strokeEnded (LayerTool*) override                  { ++ended; }
        SxRef<SxImageAlphaByte> mask;
        int ended = 0;
    };

    // Hands the tool its list by reference, so the test can change the ellipses behind the tool's
    // back and count in changes only what the tool itself reports.
    class EllipseOwner : public SxEllipseToolCallback
    {
    public:
        void ellipsesChanged() override                        { ++changes; }
        std::vector<SxEllipse>& getEllipses() override         { return list; }
        std::vector<SxEllipse> list;
        int changes = 0;
    };

    // Remembers the light last reported as selected. The pointer is borrowed from the shading's
    // list and is good only while that light exists.
    class LightOwner : public SxLightToolCallback
    {
    public:
        void lightChanged (SxLight*) override                  { ++changed; }
        void lightSelected (SxLight* l) override               { selected = l; }
        void refreshLightControls() override {}
        int changed = 0;
        SxLight* selected = nullptr;
    };

    /** A canvas view of a 200 x 100 picture at zoom 1, offset 0. */
    class BareCanvasTest : public BareCanvasFixture
    {
    protected:
        BareCanvasTest() : BareCanvasFixture (200, 100, 400, 300) {}

        // Also stores the press position, which move and release pass on as the start of the
        // gesture. A gesture therefore has to begin with press; otherwise the later events carry
        // the start of the previous one.
        void press (juce::Point<float> at)                    { view.mouseDown (canvasEvent (view, at, at, false)); down = at; }
        void move (juce::Point<float> at)                     { view.mouseDrag (canvasEvent (view, at, down, true)); }
        // With dragged false the release ends a click, with true it ends a drag; the caller must
        // say which, as nothing here works it out from the positions.
        void release (juce::Point<float> at, bool dragged)    { view.mouseUp (canvasEvent (view, at, down, dragged)); }
        juce::Point<float> down;
    };
}

TEST_F (BareCanvasTest, LineBrushSpacesItsPointsAndWaitsForTheFirstStep)
{
    RecordingLine owner;
    SxBrushLineTool tool ("brushOnTool", {}, {}, {}, false);
    // Set before the tool receives any event. The owner is declared ahead of the tool, so it is
    // destroyed after it and the pointer stays good for the tool's whole life.
    tool.lineCallback = &owner;
    makeCurrent (tool);

    // A click: one segment of two equal points at the release, one point.
    press ({ 50.0f, 50.0f });
    release ({ 52.0f, 50.0f }, false);
    ASSERT_EQ (owner.segments.size(), 1u);
    // The press was at 50 and the release at 52: a click paints where the button comes up, and
    // both ends of the segment are that one point.
    EXPECT_EQ (owner.segments[0].point.x, 52.0f);
    EXPECT_EQ (owner.segments[0].previous.x, 52.0f);
    ASSERT_EQ (owner.finished.size(), 1u);
    EXPECT_EQ (owner.finished[0].size(), 1u);

    // 2.5 steps away: the first event paints only the start, the next at the same
    // place the points at 1 and 2 steps; the release adds nothing.
    owner.segments.clear();
    press ({ 20.0f, 40.0f });
    move ({ 45.0f, 40.0f });
    ASSERT_EQ (owner.segments.size(), 1u);
    EXPECT_EQ (owner.segments[0].point.x, 20.0f);
    // The pointer is 25 pixels from the start and the spacing is 10, so points fall at x 30 and
    // 40. The last 5 pixels are less than a step, which is why the release paints nothing more.
    move ({ 45.0f, 40.0f });
    ASSERT_EQ (owner.segments.size(), 3u);
    EXPECT_FLOAT_EQ (owner.segments[1].point.x, 30.0f);
    EXPECT_FLOAT_EQ (owner.segments[1].previous.x, 20.0f);
    EXPECT_FLOAT_EQ (owner.segments[2].point.x, 40.0f);
    release ({ 45.0f, 40.0f }, true);
    EXPECT_EQ (owner.segments.size(), 3u);
    ASSERT_EQ (owner.finished.size(), 2u);
    // The stroke's own list holds 20, 30 and 40, the start included; the release position 45 is
    // not among them.
    EXPECT_EQ (owner.finished[1].size(), 3u);
    for (const Segment& s : owner.segments)
        EXPECT_FALSE (s.erase);

    // Refused by the owner: nothing painted or finished, the cursor still follows.
    owner.allowed = false;
    owner.segments.clear();
    // Steps and finished strokes still count the earlier gestures, so the refused one is checked
    // by their not growing, while the segments were cleared and must stay empty.
    const int stepsBefore = owner.steps;
    press ({ 100.0f, 20.0f });
    move ({ 150.0f, 60.0f });
    release ({ 150.0f, 60.0f }, true);
    EXPECT_TRUE (owner.segments.empty());
    EXPECT_EQ (owner.finished.size(), 2u);
    EXPECT_EQ (owner.steps, stepsBefore);
    EXPECT_EQ (tool.getCursorPoint().x, 150.0f);
}

TEST_F (BareCanvasTest, MaskBrushStampsAlongTheDragAndErasesWithTheOtherTool)
{
    MaskOwner owner;
    // Both passes share one owner, so its stroke count runs on: 1 after painting, 2 after erasing.
    for (const bool erase : { false, true })
    {
        SCOPED_TRACE (erase ? "erase" : "paint");
        // Starts from the value the brush moves away from, empty for painting and full for
        // erasing, so a pixel that differs from it was touched by the stroke.
        owner.mask->fill (erase ? 255 : 0);
        SxBrushTool tool (erase ? "brushOffTool" : "brushOnTool", {}, {}, {}, erase);
        tool.callback = &owner;
        tool.setBrushSize (10.0f);
        tool.setBrushOpacity (1.0f);
        makeCurrent (tool);
        press ({ 30.0f, 50.0f });
        // Eighteen moves 5 pixels apart; multiples of 5 are exact in a float, so the last one
        // lands on x 120.
        for (float x = 35.0f; x <= 120.0f; x += 5.0f)
            move ({ x, 50.0f });
        release ({ 120.0f, 50.0f }, true);
        EXPECT_EQ (owner.ended, erase ? 2 : 1);

        int changed = 0, outside = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
            {
                // Rows follow each other without padding, 200 bytes each, so pixel (75, 50) is at
                // index 10075.
                const uint8_t v = owner.mask->pixels[(size_t) (y) * 200 + (size_t) (x)];
                if (v == (erase ? 255 : 0))
                    continue;
                ++changed;
                // Distance to the dragged line from (30, 50) to (120, 50): the sideways part is
                // zero between the ends and grows beyond them. Pixel (25, 50) is 5 away and
                // allowed, (22, 50) is 8 away and counts as outside.
                const float dx = x < 30 ? 30.0f - (float) x : (x > 120 ? (float) x - 120.0f : 0.0f);
                if (std::hypot (dx, (float) y - 50.0f) > 7.0f)
                    ++outside;
            }
        // The path is 90 pixels long, so more than 500 changed pixels means a band over five rows
        // high on average; a few separate dots would not reach that.
        EXPECT_GT (changed, 500);
        EXPECT_EQ (outside, 0);
        // Pixel (75, 50) lies on the line halfway along the drag. It only has to differ from the
        // start value, not reach the full opposite one.
        EXPECT_NE (owner.mask->pixels[(size_t) (50) * 200 + (size_t) (75)], erase ? 255 : 0);
        // The tool is local to this turn of the loop, so the view has to let go of it before it is
        // destroyed.
        view.setTool (nullptr);
    }
}

TEST_F (BareCanvasTest, EllipseListStaysWithinItsLimitsAndHandlesWin)
{
    EllipseOwner owner;
    SxEllipseTool tool ("ellipseTool", {}, {}, {});
    tool.callback = &owner;
    SxEllipse e;
    e.center = { 100.0f, 50.0f };
    e.radii = { 40.0f, 20.0f };
    // The fifth call meets the limit of four: it adds nothing and reports nothing, hence four
    // changes as well as four ellipses.
    for (int i = 0; i < 5; ++i)
        tool.addEllipse (e);
    EXPECT_EQ (owner.list.size(), 4u);
    EXPECT_EQ (owner.changes, 4);
    EXPECT_TRUE (owner.list.back().selected);

    owner.list.resize (1);
    owner.list[0].selected = true;
    // The argument decides whether the last ellipse may go: false keeps a list of one as it is,
    // true lets it become empty.
    tool.deleteSelectedEllipse (false);
    EXPECT_EQ (owner.list.size(), 1u);
    tool.deleteSelectedEllipse (true);
    EXPECT_TRUE (owner.list.empty());

    // A press as near the right handle as the centre picks the handle; dragging it
    // closer than 20 pixels to the centre keeps the radius; with Shift the other
    // radius still scales.
    owner.list = { e };
    owner.list[0].selected = true;
    makeCurrent (tool);
    // With a radius of 30 the right handle is at x 130 and the centre at x 100. The press at 115
    // is 15 pixels from each, an exact tie that the handle must win.
    e.radii = { 30.0f, 20.0f };
    owner.list[0] = e;
    owner.list[0].selected = true;
    press ({ 115.0f, 50.0f });
    EXPECT_EQ (tool.getDragMode(), SxEllipseTool::rightHandle);
    // At x 110 the pointer is 10 pixels from the centre, below the limit of 20, so radii.x stays
    // 30. The factor 10 / 30 still applies to the other radius through Shift: 20 becomes about
    // 6.67.
    view.mouseDrag (canvasEvent (view, { 110.0f, 50.0f }, down, true, 1, juce::ModifierKeys::shiftModifier));
    EXPECT_FLOAT_EQ (owner.list[0].radii.x, 30.0f);
    EXPECT_NEAR (owner.list[0].radii.y, 20.0f * 10.0f / 30.0f, 1e-4f);
    release ({ 110.0f, 50.0f }, true);

    // A drag that ends where it began reports nothing.
    const int changes = owner.changes;
    // A copy, not a reference: the drag moves the ellipse's centre, and the way back must aim at
    // where it started.
    const juce::Point<float> c (owner.list[0].center.x, owner.list[0].center.y);
    press (c);
    move (c + juce::Point<float> (10.0f, 0.0f));
    move (c);
    release (c, true);
    EXPECT_EQ (owner.changes, changes);
}

TEST_F (BareCanvasTest, LightBulbsSitWhereTheirDirectionSaysAndHandlesFollowTheOptions)
{
    LightOwner owner;
    SxShading shading;
    // Empties the list first, so the light added next is the only one whatever the constructor
    // puts in.
    shading.lights.clear();
    shading.lights.push_back (std::make_unique<SxLight> (0.0f, 1.0f, 0xffffffffu));
    SxLightTool tool ("lightTool", {}, {}, {}, &owner, &shading);
    makeCurrent (tool);
    const PixelRect r = view.getImageViewBounds();
    // The rectangle's right and bottom edges are inclusive, hence the + 1 in the width: edges 0
    // and 199 give a width of 200 and a centre of 99.5.
    const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f, W = r.right - r.left + 1.0f;

    // The list holds unique_ptrs, so this reference stays good when the clone is added and the
    // vector moves its storage.
    SxLight& light = *shading.lights.front();
    StrokePoint p = tool.lightHandlePosition (light);
    EXPECT_NEAR (p.x, cx, 1e-3f);
    EXPECT_NEAR (p.y, cy, 1e-3f);
    light.elevation = 0.0f;
    p = tool.lightHandlePosition (light);
    // At elevation 0 the bulb lies half the width times the square root of 2 from the centre. For
    // a width of 200 that is about 141 pixels, so it sits outside the picture.
    EXPECT_NEAR (p.x, cx + W * 0.5f * 1.4142133f, 1e-3f);

    // Position to direction and back.
    for (const juce::Point<float> at : { juce::Point<float> (120.0f, 30.0f), juce::Point<float> (60.0f, 80.0f) })
    {
        tool.setLightFromPosition (light, { at.x, at.y });
        p = tool.lightHandlePosition (light);
        // The way through azimuth and elevation may lose a fraction of a pixel, so each coordinate
        // is allowed 0.6.
        EXPECT_NEAR (p.x, at.x, 0.6f);
        EXPECT_NEAR (p.y, at.y, 0.6f);
    }

    // One light: no remove handle; a clone lands near the source and is selected.
    light.selected = true;
    p = tool.lightHandlePosition (light);
    const PixelRect clone = tool.handleRect (p, SxLightTool::cloneHandle);
    const juce::Point<float> onClone ((clone.left + clone.right) / 2.0f, (clone.top + clone.bottom) / 2.0f);
    // The press only sets the drag mode; the new light is looked for after the release, so both
    // events are needed.
    press (onClone);
    EXPECT_EQ (tool.getDragMode(), SxLightTool::clonePressed);
    release (onClone, false);
    ASSERT_EQ (shading.lights.size(), 2u);
    EXPECT_TRUE (shading.lights[1]->selected);
    EXPECT_FALSE (shading.lights[0]->selected);
    EXPECT_EQ (owner.selected, shading.lights[1].get());
    // The clone may be turned from its source by up to 0.0475; the 1e-6 only absorbs float
    // rounding.
    EXPECT_LE (std::abs (shading.lights[1]->azimuth - light.azimuth), 0.0475f + 1e-6f);

    // With the handles hidden nothing but the bulbs answers.
    tool.hideHandles = true;
    p = tool.lightHandlePosition (*shading.lights[1]);
    // handleRect still gives the place of a hidden handle, so the test can press exactly where the
    // clone handle would be and see that no third light appears.
    const PixelRect hiddenClone = tool.handleRect (p, SxLightTool::cloneHandle);
    const juce::Point<float> onHidden ((hiddenClone.left + hiddenClone.right) / 2.0f, (hiddenClone.top + hiddenClone.bottom) / 2.0f);
    press (onHidden);
    EXPECT_NE (tool.getDragMode(), SxLightTool::clonePressed);
    release (onHidden, false);
    EXPECT_EQ (shading.lights.size(), 2u);
}

TEST_F (BareCanvasTest, DeselectingTheCurrentToolClearsTheViewsToolOnly)
{
    CanvasToolFactory factory;
    LayerToolSpec spec;
    spec.kind = LayerToolKind::pan;
    spec.name = "panTool";
    auto pan = factory.createTool (spec);
    spec.kind = LayerToolKind::brushLine;   // no callback: refused
    EXPECT_EQ (factory.createTool (spec), nullptr);
    ASSERT_NE (pan, nullptr);
    EXPECT_EQ (pan->getToolName(), "panTool");
    auto* tool = dynamic_cast<SxTool*> (pan.get());
    ASSERT_NE (tool, nullptr);

    // Records each report in order with the tool that sent it, so the test can check the sequence
    // as well as the number.
    struct Strip : SxToolCallback
    {
        void toolSelectionChanged (LayerTool* t, bool on) override { heard.push_back ({ t, on }); }
        std::vector<std::pair<LayerTool*, bool>> heard;
    } strip;
    pan->setSelectionListeners (&strip, nullptr);

    SxTool other ("other", {}, {}, {});
    makeCurrent (*tool);
    // This tool was never the view's current one, so deselecting it must leave the current tool in
    // place.
    other.setSelected (false);
    EXPECT_EQ (view.getTool(), tool);
    tool->setSelected (false);
    EXPECT_EQ (view.getTool(), nullptr);
    EXPECT_FALSE (tool->isSelected());
    // One report from becoming current and one from the deselection. The other tool was given no
    // listeners, so its own deselection is not in the list.
    ASSERT_EQ (strip.heard.size(), 2u);
    EXPECT_EQ (strip.heard[0], std::make_pair (pan.get(), true));
    EXPECT_EQ (strip.heard[1], std::make_pair (pan.get(), false));
}
