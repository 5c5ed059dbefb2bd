// The placement tools of the painted edge (canvas layer) and of the signature on a
// real main component: the layers get their tool from the installed factory, a
// drag and a burst of arrow nudges move the placement the layer renders with (the
// layer's reduced preview shown on the canvas while the drag runs), and undo takes
// each edit back.

#include "CanvasDocument.h"

#include "tools/placement/SxCenterResizePlacementTool.h"

#include "core/raster/PackedArgb.h"

#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    class PlacementLayerToolsTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };

    struct Placed
    {
        float x, y, w, h;
        double orientation;
    };

    Placed placedOf (const SxTransform& t) { return { t.center.x, t.center.y, t.scale.x, t.scale.y, t.orientation }; }

    void expectNear (const Placed& a, const Placed& b, float slack)
    {
        EXPECT_NEAR (a.x, b.x, slack);
        EXPECT_NEAR (a.y, b.y, slack);
        EXPECT_NEAR (a.w, b.w, slack);
        EXPECT_NEAR (a.h, b.h, slack);
        EXPECT_NEAR (a.orientation, b.orientation, 1e-3);
    }

    /** Arrow presses through the main component (as the window hands them on), the key
        release, then the final report's timer as if its delay had passed. */
    void nudge (CanvasDocument& doc, SxPlacementTool& tool, int keyCode, int repeats)
    {
        for (int i = 0; i < repeats; ++i)
            EXPECT_TRUE (doc.component->keyPressed (juce::KeyPress (keyCode)));
        doc.component->keyStateChanged (false);
        EXPECT_TRUE (tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
        tool.timerCallback (SxPlacementTool::nudgeTimerId);
    }

    /** The first column from the left whose pixel on the row is not transparent; -1 for none. */
    int firstShadedColumn (const SxImageRgbaBytes& image, int y)
    {
        for (int x = 0; x < image.width; ++x)
            if (PackedArgb::getAlpha (image.getPixel (x, y)) != 0)
                return x;
        return -1;
    }

    /** Whether any pixel of the image is not transparent. */
    bool anyShaded (const SxImageRgbaBytes& image)
    {
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            if (PackedArgb::getAlpha (image.pixels[i]) != 0)
                return true;
        return false;
    }

    /** A press at the first point and drags through the others; the caller releases. */
    void pressAndDrag (GenericAppDocument& view, const std::vector<juce::Point<float>>& path)
    {
        view.mouseDown (canvasEvent (view, path.front(), path.front(), false));
        for (size_t i = 1; i < path.size(); ++i)
            view.mouseDrag (canvasEvent (view, path[i], path.front(), true));
    }
}

TEST_F (PlacementLayerToolsTest, PaintedEdgeMovesWithTheDragAndTheNudgesAndUndoRevertsEach)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<CanvasEffectV2>();
    auto* canvas = doc.add (std::make_unique<CanvasEffectV2>());
    canvas->settings.edgeStyle = 1;
    canvas->markEdgeDirty();
    doc.renderAndFit();
    const SxImageRgbaBytes* shown = doc.view().getDisplayedImage();
    ASSERT_NE (shown, nullptr);
    const float W = (float) shown->width, H = (float) shown->height;
    canvas->settings.edgePlacement.createFromCentreScale ({ W * 0.5f, H * 0.5f }, { W * 0.8f, H * 0.8f }, 0.0);
    canvas->settings.edgePlacement.updateCorners();
    doc.component->pushUndoState();
    const Placed start = placedOf (canvas->settings.edgePlacement);

    doc.showTools (*canvas);
    auto* tool = dynamic_cast<SxPlacementTool*> (CanvasDocument::findTool (*canvas, "placementTool"));
    ASSERT_NE (tool, nullptr) << "the canvas layer asks the factory for its placement tool";
    EXPECT_EQ (dynamic_cast<SxCenterResizePlacementTool*> (tool), nullptr);
    EXPECT_TRUE (tool->emptyClickClearsSelection);
    EXPECT_EQ (tool->getTooltip(), "Use this to move around your painted edge.");
    doc.component->selectTool (tool);
    ASSERT_TRUE (tool->isSelected());
    ASSERT_TRUE (canvas->settings.edgePlacement.isSelected);

    // A drag from the centre moves the edge by the drag over the zoom; the layer hears
    // live steps and one final change. While the pointer moves, the canvas view shows
    // the layer's half-size preview of the edge over the picture, and the preview
    // follows the pointer.
    GenericAppDocument& view = doc.view();
    const float zoom = view.getScale();
    const juce::Point<float> centre = view.imageToViewPoint ({ start.x, start.y });
    const juce::Point<float> halfway = centre + juce::Point<float> (20.0f, 12.0f), end = centre + juce::Point<float> (40.0f, 24.0f);
    pressAndDrag (view, straightPath (centre, halfway, 8.0f));
    const SxImageRgbaBytes* preview = canvas->getPlacementPreview();
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (view.getTopImage(), preview) << "the preview is shown on the canvas during the drag";
    EXPECT_TRUE (tool->isShowingOverlayImage());
    EXPECT_EQ (preview->width, (int) (W * 0.5f));
    const int row = (int) (canvas->settings.edgePlacement.center.y * 0.5f);
    const int edgeHalfway = firstShadedColumn (*preview, row);
    ASSERT_GE (edgeHalfway, 0) << "the preview shades the edge's inside";
    EXPECT_EQ (PackedArgb::getAlpha (preview->getPixel (0, 0)), 0) << "outside the edge the preview is clear";
    for (const auto& p : straightPath (halfway, end, 8.0f))
        view.mouseDrag (canvasEvent (view, p, centre, true));
    EXPECT_EQ (view.getTopImage(), preview);
    EXPECT_NEAR ((float) firstShadedColumn (*preview, row) - (float) edgeHalfway, 20.0f / zoom * 0.5f, 1.5f);
    view.mouseUp (canvasEvent (view, end, centre, true));

    const Placed moved = placedOf (canvas->settings.edgePlacement);
    EXPECT_NEAR (moved.x, start.x + 40.0f / zoom, 0.05f);
    EXPECT_NEAR (moved.y, start.y + 24.0f / zoom, 0.05f);
    EXPECT_NEAR (moved.w, start.w, 1e-3f);
    EXPECT_EQ (canvas->getPlacementPreview(), nullptr) << "the final report drops the drag preview";
    EXPECT_EQ (view.getTopImage(), nullptr) << "and takes it off the canvas";
    EXPECT_FALSE (tool->isShowingOverlayImage());
    doc.settle();
    const int afterDrag = doc.component->getHistory().getSteps().getCurrentIndex();

    // Arrow nudges: 22 presses of Left move 20 + 2 x 5 image pixels; the edge's final
    // change (and its undo state) comes only with the timer.
    nudge (doc, *tool, juce::KeyPress::leftKey, 22);
    EXPECT_NEAR (canvas->settings.edgePlacement.center.x, moved.x - 30.0f, 1e-3f);
    EXPECT_GT (doc.component->getHistory().getSteps().getCurrentIndex(), afterDrag);
    doc.settle();

    // Undo: the nudges, then the drag.
    doc.component->getHistory().undo();
    doc.settle();
    auto* restored = dynamic_cast<CanvasEffectV2*> (doc.layerAt (1));
    ASSERT_NE (restored, nullptr);
    expectNear (placedOf (restored->settings.edgePlacement), moved, 1.0f);
    doc.component->getHistory().undo();
    doc.settle();
    restored = dynamic_cast<CanvasEffectV2*> (doc.layerAt (1));
    ASSERT_NE (restored, nullptr);
    expectNear (placedOf (restored->settings.edgePlacement), start, 1.0f);
}

TEST_F (PlacementLayerToolsTest, SignatureScalesAboutItsCentreAndNudgesAndUndoRevertsEach)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<VelmoriaSignatureLayer>();
    auto* signature = doc.add (std::make_unique<VelmoriaSignatureLayer>());
    doc.renderAndFit();
    const SxImageRgbaBytes* shown = doc.view().getDisplayedImage();
    ASSERT_NE (shown, nullptr);
    const float W = (float) shown->width, H = (float) shown->height;
    signature->settings.edgePlacement.createFromCentreScale ({ W * 0.6f, H * 0.7f }, { W * 0.3f, H * 0.12f }, 0.0);
    signature->settings.edgePlacement.updateCorners();
    signature->markDirty();   // the render draws the signature's mask at this size
    doc.settle();
    doc.component->pushUndoState();
    const Placed start = placedOf (signature->settings.edgePlacement);

    doc.showTools (*signature);
    auto* tool = dynamic_cast<SxCenterResizePlacementTool*> (CanvasDocument::findTool (*signature, "placementTool"));
    ASSERT_NE (tool, nullptr) << "the signature asks the factory for the centre-resize placement tool";
    EXPECT_TRUE (tool->liveReports);
    doc.component->selectTool (tool);
    ASSERT_TRUE (tool->isSelected());
    ASSERT_EQ (tool->getActivePlacement(), &signature->settings.edgePlacement);

    // Corner 3 dragged outwards along its diagonal to 1.5 times its distance: the
    // signature grows uniformly about its centre and does not turn.
    GenericAppDocument& view = doc.view();
    SxPlacement& p = signature->settings.edgePlacement;
    p.updateCorners();
    const juce::Point<float> c = view.imageToViewPoint ({ p.center.x, p.center.y });
    const juce::Point<float> corner = view.imageToViewPoint ({ p.c3.x, p.c3.y });
    const juce::Point<float> press (std::round (corner.x), std::round (corner.y));
    const auto path = straightPath (press, c + (press - c) * 1.5f, 6.0f);
    pressAndDrag (view, path);
    // During the drag the canvas shows the signature's quarter-size preview.
    const SxImageRgbaBytes* preview = signature->getDragPreview();
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (view.getTopImage(), preview);
    EXPECT_EQ (preview->width, (int) W / 4);
    EXPECT_TRUE (anyShaded (*preview)) << "the signature's strokes shade the preview";
    view.mouseUp (canvasEvent (view, path.back(), path.front(), true));
    EXPECT_EQ (view.getTopImage(), nullptr);
    const Placed scaled = placedOf (p);
    EXPECT_NEAR (scaled.x, start.x, 1e-3f);
    EXPECT_NEAR (scaled.y, start.y, 1e-3f);
    EXPECT_NEAR (scaled.w / start.w, 1.5f, 0.03f);
    EXPECT_NEAR (scaled.w / scaled.h, start.w / start.h, 1e-3f);
    EXPECT_NEAR (scaled.orientation, 0.0, 0.02);
    EXPECT_EQ (signature->getDragPreview(), nullptr) << "the final report drops the drag preview";
    doc.settle();

    // Three Down presses: 3 image pixels, final after the 1.5 s timer.
    EXPECT_EQ (tool->getTimerInterval (SxPlacementTool::nudgeTimerId), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (doc.component->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    doc.component->keyStateChanged (false);
    EXPECT_EQ (tool->getTimerInterval (SxPlacementTool::nudgeTimerId), 1500);
    tool->timerCallback (SxPlacementTool::nudgeTimerId);
    EXPECT_NEAR (p.center.y, scaled.y + 3.0f, 1e-3f);
    doc.settle();

    doc.component->getHistory().undo();
    doc.settle();
    auto* restored = dynamic_cast<VelmoriaSignatureLayer*> (doc.layerAt (1));
    ASSERT_NE (restored, nullptr);
    expectNear (placedOf (restored->settings.edgePlacement), scaled, 1.0f);
    doc.component->getHistory().undo();
    doc.settle();
    restored = dynamic_cast<VelmoriaSignatureLayer*> (doc.layerAt (1));
    ASSERT_NE (restored, nullptr);
    expectNear (placedOf (restored->settings.edgePlacement), start, 1.0f);
}
