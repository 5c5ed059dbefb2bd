// Two-finger pinches on a canvas view. The framework reports one mouse source on
// this desktop, so the tests hand the tools two pointers through their two-pointer
// entry points, as a touch source would; the single-source pointer operations are
// checked to leave the view alone outside the touch modes.

#include "BareCanvas.h"

#include "tools/SxPanTool.h"
#include "tools/brush/SxBrushLineTool.h"

#include "layers/LayerHost.h"
#include "layers/effect/SxBrushToolCallback.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** An 800 x 400 picture in a 1000 x 700 view, fitted and centred. */
    class PinchTest : public BareCanvasFixture
    {
    protected:
        PinchTest() : BareCanvasFixture (800, 400, 1000, 700) {}

        void SetUp() override
        {
            BareCanvasFixture::SetUp();
            view.fitInWindow (false);
        }

        juce::Point<int> centre() const { return { view.getWidth() / 2, view.getHeight() / 2 }; }

        /** Two fingers about a midpoint, half a span apart on the x axis, pressed where
            the pinch began. */
        static std::vector<ToolPointer> fingers (juce::Point<int> mid, int halfSpan, const std::vector<ToolPointer>& pressedAt = {})
        {
            std::vector<ToolPointer> f { { 0, mid - juce::Point<int> (halfSpan, 0), {} }, { 1, mid + juce::Point<int> (halfSpan, 0), {} } };
            for (size_t i = 0; i < f.size(); ++i)
                f[i].downPosition = pressedAt.empty() ? f[i].position : pressedAt[i].downPosition;
            return f;
        }

        juce::Point<float> pictureAt (juce::Point<int> viewPoint) const { return view.viewToImagePoint (viewPoint.toFloat()); }

        void expectUnder (juce::Point<int> viewPoint, juce::Point<float> picturePoint) const
        {
            const juce::Point<float> now = pictureAt (viewPoint);
            const float tolerance = 1.0f / view.getScale() + 0.01f;   // the pan moves whole view pixels
            EXPECT_NEAR (now.x, picturePoint.x, tolerance);
            EXPECT_NEAR (now.y, picturePoint.y, tolerance);
        }
    };

    class NoMask : public SxBrushLineToolCallback
    {
    public:
        void paintSegment (LayerTool*, const StrokePoint&, const StrokePoint&, const SxBrush*, bool) override { ++segments; }
        void strokeStep() override {}
        void strokeFinished (LayerTool*, const std::vector<StrokePoint>&) override { ++segments; }
        bool canPaint() override { return true; }
        int segments = 0;
    };
}

//==============================================================================
TEST_F (PinchTest, PanToolPinchKeepsThePicturePointBetweenTheFingers)
{
    SxPanTool pan ("panTool", {}, {}, {});
    makeCurrent (pan);
    const float s0 = view.getScale();
    const juce::Point<int> c = centre();
    const juce::Point<float> under = pictureAt (c);

    // Spreading the fingers twice as far apart about the view centre zooms to the
    // step at or above twice the scale; the picture point between them stays.
    const auto down = fingers (c, 40);
    pan.pinchDown (down);
    pan.pinchDrag (0, fingers (c, 80, down));
    EXPECT_FLOAT_EQ (view.getScale(), GenericAppDocument::zoomInStep (2.0f * s0));
    expectUnder (c, under);

    // A move reported by the second finger alone does nothing (the first finger drives the pinch).
    const float s1 = view.getScale();
    const juce::Point<float> offset1 = view.getOffset();
    pan.pinchDrag (1, fingers (c + juce::Point<int> (30, 20), 80, down));
    EXPECT_EQ (view.getScale(), s1);
    EXPECT_EQ (view.getOffset(), offset1);

    // Both fingers moved together: the picture point follows their midpoint.
    const juce::Point<int> moved = c + juce::Point<int> (30, 20);
    pan.pinchDrag (0, fingers (moved, 80, down));
    expectUnder (moved, under);

    // Lifting the fingers ends the pinch: a further drag finds no centre.
    pan.pinchUp ({});
    const juce::Point<float> offset2 = view.getOffset();
    const float s2 = view.getScale();
    pan.pinchDrag (0, fingers (moved + juce::Point<int> (50, 0), 200, down));
    EXPECT_EQ (view.getOffset(), offset2);
    EXPECT_EQ (view.getScale(), s2);
}

TEST_F (PinchTest, PanToolPinchRequestsNoMoreThanThreeAndNoLessThanAnEighth)
{
    SxPanTool pan ("panTool", {}, {}, {});
    makeCurrent (pan);
    const juce::Point<int> c = centre();

    auto down = fingers (c, 10);
    pan.pinchDown (down);
    pan.pinchDrag (0, fingers (c, 400, down));   // forty times the spread
    EXPECT_FLOAT_EQ (view.getScale(), GenericAppDocument::zoomInStep (3.0f));
    pan.pinchUp ({});

    view.fitInWindow (false);
    down = fingers (c, 400);
    pan.pinchDown (down);
    pan.pinchDrag (0, fingers (c, 2, down));     // two hundredth of the spread
    EXPECT_FLOAT_EQ (view.getScale(), GenericAppDocument::zoomInStep (0.125f));

    // Ending the pinch with one finger still down, zoomed out below the fit, fits the picture.
    pan.pinchUp ({ fingers (c, 2, down)[0] });
    pumpFor (700);
    const float fit = juce::jmin (1000.0f * 0.95f / 800.0f, 700.0f * 0.95f / 400.0f);
    EXPECT_NEAR (view.getScale(), fit, 1e-3f);
}

TEST_F (PinchTest, BasePinchClampsToHalfTheFitAndIgnoresACentreOnAnAxis)
{
    // The pinch every other tool runs in the touch modes.
    SxTool tool ("brushOnTool", {}, {}, {});
    makeCurrent (tool);
    const juce::Point<int> c = centre();
    const juce::Point<float> under = pictureAt (c);
    const float s0 = view.getScale();

    auto down = fingers (c, 50);
    tool.pinchDown (down);
    EXPECT_FLOAT_EQ (tool.pinchCentre.x, (float) c.x);
    EXPECT_FLOAT_EQ (tool.pinchDistance, 100.0f);
    tool.pinchDrag (0, fingers (c, 75, down));
    EXPECT_FLOAT_EQ (view.getScale(), GenericAppDocument::zoomInStep (1.5f * s0));
    expectUnder (c, under);

    // Pinching right in requests half the fit scale (the full view, no margin).
    tool.pinchDrag (0, fingers (c, 1, down));
    const float fit = juce::jmin (1000.0f / 800.0f, 700.0f / 400.0f);
    EXPECT_FLOAT_EQ (view.getScale(), GenericAppDocument::zoomInStep (fit * 0.5f));
    tool.pinchUp ({ down[0] });
    EXPECT_EQ (tool.pinchCentre.x, 0.0f);
    EXPECT_EQ (tool.pinchDistance, 0.0f);

    // A midpoint on view column 0 counts as no pinch: neither zoom nor pan.
    view.fitInWindow (false);
    const float s1 = view.getScale();
    const juce::Point<float> offset = view.getOffset();
    down = fingers ({ 0, c.y }, 40);
    tool.pinchDown (down);
    tool.pinchDrag (0, fingers ({ 20, c.y + 30 }, 120, down));
    EXPECT_EQ (view.getScale(), s1);
    EXPECT_EQ (view.getOffset(), offset);
}

TEST_F (PinchTest, TwoPressesOutsideTheTouchModesNeitherZoomNorPanNorPaint)
{
    // The canvas lists both presses; without the touch modes the base pinch stays
    // off, and the brush paints nothing while two pointers are down.
    NoMask owner;
    SxBrushLineTool brush ("brushOnTool", {}, {}, {}, false);
    brush.lineCallback = &owner;
    makeCurrent (brush);
    const float s0 = view.getScale();
    const juce::Point<float> offset = view.getOffset();
    const juce::Point<float> a (400.0f, 300.0f), b (600.0f, 300.0f);

    view.mouseDown (canvasEvent (view, a, a, false));
    view.mouseDown (canvasEvent (view, b, b, false));
    ASSERT_EQ (view.getActivePointerEvents().size(), 2u);
    view.mouseDrag (canvasEvent (view, b + juce::Point<float> (120.0f, 40.0f), b, true));
    view.mouseUp (canvasEvent (view, b + juce::Point<float> (120.0f, 40.0f), b, true));
    view.mouseUp (canvasEvent (view, a, a, false));

    EXPECT_EQ (view.getScale(), s0);
    EXPECT_EQ (view.getOffset(), offset);
    EXPECT_EQ (owner.segments, 0);
    EXPECT_TRUE (brush.getStrokePoints().empty());
}

namespace
{
    /** The window as the layers' host answers for it: in a touch mode or not, and the
        tools its canvas tools' buttons asked to make current. */
    struct TouchModeHost : LayerHost
    {
        void renderRegion (const PixelRect&, bool) override  {}
        void selectTool (LayerTool* tool) override            { selected.push_back (tool); }
        bool isInTouchMode() const override                   { return touch; }

        bool touch = false;
        std::vector<LayerTool*> selected;
    };
}

TEST_F (PinchTest, TheLayersHostSaysWhenTwoPressesPinchAndTakesTheToolAButtonSelects)
{
    // Two presses start the base pinch only while the window is in a touch mode; a
    // tool's own button makes it the current tool through the host, or none when it
    // already is.
    TouchModeHost host;
    setLayerHost (&host);
    SxTool tool ("brushOnTool", {}, {}, {});
    makeCurrent (tool);
    const juce::Point<float> a (400.0f, 300.0f), b (600.0f, 300.0f);
    for (const bool touch : { false, true })
    {
        host.touch = touch;
        view.mouseDown (canvasEvent (view, a, a, false));
        view.mouseDown (canvasEvent (view, b, b, false));
        EXPECT_FLOAT_EQ (tool.pinchDistance, touch ? 200.0f : 0.0f) << (touch ? "in a touch mode" : "outside the touch modes");
        view.mouseUp (canvasEvent (view, b, b, false));
        view.mouseUp (canvasEvent (view, a, a, false));
    }

    tool.setSelected (false);
    tool.buttonClicked (&tool);
    tool.setSelected (true);
    tool.buttonClicked (&tool);
    EXPECT_EQ (host.selected, (std::vector<LayerTool*> { &tool, nullptr }));
    setLayerHost (nullptr);
}
