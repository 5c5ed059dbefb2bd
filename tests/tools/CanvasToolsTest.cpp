// The canvas tools on a real main component: brush strokes change a layer's mask or
// strokes only under the stroke, the ellipse handles move and resize the focus
// ellipse, panning and zooming keep the picture point under the pointer, the light
// tool turns the light the render uses, and undo takes each edit back.

#include "CanvasDocument.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "tools/SxPanTool.h"
#include "tools/brush/SxBrushLineTool.h"

#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/contours/Tratto.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"
#include "gpu/SpriteList.h"
#include "tests/support/SuiteGui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    /** One value per pixel of a mask or a picture, to compare before and after. */
    struct Snapshot
    {
        int width = 0, height = 0;
        std::vector<uint32_t> values;

        static Snapshot of (const SxImageAlphaByte* mask)
        {
            Snapshot s;
            if (mask == nullptr)
                return s;
            s.width = mask->width;
            s.height = mask->height;
            for (int y = 0; y < mask->height; ++y)
                for (int x = 0; x < mask->width; ++x)
                    s.values.push_back (mask->pixels[(size_t) y * (size_t) mask->width + (size_t) x]);
            return s;
        }

        static Snapshot of (const SxImageRgbaBytes* picture)
        {
            Snapshot s;
            if (picture == nullptr)
                return s;
            s.width = picture->width;
            s.height = picture->height;
            for (int y = 0; y < picture->height; ++y)
                for (int x = 0; x < picture->width; ++x)
                    s.values.push_back (picture->getPixel (x, y));
            return s;
        }
    };

    /** Where two snapshots differ: how many pixels, how many lie farther than reach
        from the segment a-b (image pixels), and whether the segment's middle changed. */
    struct Difference
    {
        int changed = 0, outside = 0, raised = 0, lowered = 0;
    };

    float distanceToSegment (float x, float y, juce::Point<float> a, juce::Point<float> b)
    {
        const juce::Point<float> p (x, y);
        const juce::Point<float> ab = b - a;
        const float t = juce::jlimit (0.0f, 1.0f, (p - a).getDotProduct (ab) / ab.getDotProduct (ab));
        return p.getDistanceFrom (a + ab * t);
    }

    Difference compare (const Snapshot& before, const Snapshot& after, juce::Point<float> a, juce::Point<float> b, float reach)
    {
        Difference d;
        if (before.width != after.width || before.height != after.height)
            return { -1, -1, 0, 0 };
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x)
            {
                const uint32_t u = before.values[(size_t) (y * before.width + x)];
                const uint32_t v = after.values[(size_t) (y * before.width + x)];
                if (u == v)
                    continue;
                ++d.changed;
                (v > u ? d.raised : d.lowered)++;
                if (distanceToSegment ((float) x, (float) y, a, b) > reach)
                    ++d.outside;
            }
        return d;
    }

    juce::Point<float> toView (GenericAppDocument& view, juce::Point<float> imagePoint)
    {
        return view.imageToViewPoint (imagePoint);
    }

    /** Leaves the layer (its tools out of the window) and deletes it, for the next case. */
    void leaveAndDelete (CanvasDocument& doc, Layer& layer)
    {
        doc.stack().selectLayer (nullptr, true);
        doc.component->rebuildLayerPages (nullptr);
        doc.stack().deleteLayer (&layer);
        doc.settle();
    }

    class CanvasToolsTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { SuiteGui::hold(); }
        static void TearDownTestSuite() { SuiteGui::release(); }

        juce::ScopedJuceInitialiser_GUI gui;
    };
}

//==============================================================================
// Brush strokes, one row per masked layer: which tool, what it edits, how far the
// edit may reach from the stroke.

TEST_F (CanvasToolsTest, BrushStrokeChangesOnlyUnderTheStrokeAndUndoTakesItBack)
{
    struct Case
    {
        const char* layer;
        std::function<Layer* (CanvasDocument&)> add;
        std::function<Snapshot (Layer&, CanvasDocument&)> edited;   // the mask, or the picture for dab strokes
        std::function<size_t (Layer&)> storedStrokes;                // strokes the layer keeps (0 when not exposed)
        float reach;                                                 // image pixels from the stroke
    };
    auto effectStrokes = [] (Layer& l) {
        auto& e = dynamic_cast<VelmoriaEffect&> (l);
        return e.manualEdits.maskStrokes().size() + e.manualEdits.dabLists().size();
    };
    const Case cases[] = {
        { "Glaze (mask strokes)",
          [] (CanvasDocument& d) { CanvasDocument::registerClass<GlazeEffect>(); auto* e = d.add (std::make_unique<GlazeEffect>()); e->look.seed = 7.0f; return e; },
          [] (Layer& l, CanvasDocument&) { return Snapshot::of (dynamic_cast<VelmoriaEffect&> (l).manualEdits.mask()); },
          effectStrokes, 70.0f },
        { "Soft Paint",
          [] (CanvasDocument& d) { CanvasDocument::registerClass<OriginalLayer>(); return d.add (std::make_unique<OriginalLayer>()); },
          [] (Layer& l, CanvasDocument&) { return Snapshot::of (dynamic_cast<OriginalLayer&> (l).getSoftPaintMask()); },
          [] (Layer&) { return (size_t) 0; }, 70.0f },
        { "Aged Paint",
          [] (CanvasDocument& d) { CanvasDocument::registerClass<AgedPaint>(); return d.add (std::make_unique<AgedPaint>()); },
          [] (Layer& l, CanvasDocument&) { return Snapshot::of (dynamic_cast<AgedPaint&> (l).getEffectMask()); },
          [] (Layer&) { return (size_t) 0; }, 70.0f },
        { "Abrasion",
          [] (CanvasDocument& d) { CanvasDocument::registerClass<AbrasionEffect>(); return d.add (std::make_unique<AbrasionEffect>()); },
          [] (Layer& l, CanvasDocument&) { return Snapshot::of (dynamic_cast<AbrasionEffect&> (l).getAbrasionMask()); },
          [] (Layer&) { return (size_t) 0; }, 70.0f },
        { "Tratto (pen mask)",
          [] (CanvasDocument& d) { CanvasDocument::registerClass<Tratto>(); return d.add (std::make_unique<Tratto>()); },
          [] (Layer& l, CanvasDocument&) { return Snapshot::of (dynamic_cast<Tratto&> (l).getPenMask()); },
          [] (Layer&) { return (size_t) 0; }, 70.0f },
    };

    // One window: each layer is added, stroked, undone and deleted in turn.
    CanvasDocument doc;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.layer);
        ASSERT_EQ (doc.stack().getNumLayers(), 1);
        Layer* layer = c.add (doc);
        doc.renderAndFit();
        doc.component->pushUndoState();
        doc.showTools (*layer);
        doc.settle();   // no background render may drop the stroke's region renders
        SxImageRgbaBytes* shown = doc.view().getDisplayedImage();
        ASSERT_NE (shown, nullptr);

        const float W = (float) shown->width, H = (float) shown->height;
        const juce::Point<float> a (W * 0.2f, H * 0.5f), b (W * 0.45f, H * 0.55f);
        const Snapshot before = c.edited (*layer, doc);
        ASSERT_GT (before.width, 0) << "nothing to compare before the stroke";

        // Paint where the mask is empty, erase where it is full (a stroke of the
        // other kind would change nothing).
        const uint32_t middle = before.values[(size_t) ((int) (H * 0.52f) * before.width + (int) (W * 0.32f))];
        const bool erase = middle > 127;
        auto* tool = dynamic_cast<SxBrushLineTool*> (CanvasDocument::findTool (*layer, erase ? "brushOffTool" : "brushOnTool"));
        ASSERT_NE (tool, nullptr);
        doc.component->selectTool (tool);
        ASSERT_TRUE (tool->isSelected());
        ASSERT_EQ (doc.view().getTool(), tool);
        const size_t strokesBefore = c.storedStrokes (*layer);

        dragOnCanvas (doc.view(), straightPath (toView (doc.view(), a), toView (doc.view(), b), 4.0f));
        EXPECT_GT (tool->getStrokePoints().size(), 3u);

        doc.settle();

        const Snapshot after = c.edited (*layer, doc);
        const Difference d = compare (before, after, a, b, c.reach);
        EXPECT_GT (d.changed, 200) << "the stroke changed too little";
        EXPECT_EQ (d.outside, 0) << "pixels changed away from the stroke";
        EXPECT_EQ (erase ? d.raised : d.lowered, 0) << (erase ? "an erase raised the mask" : "a paint lowered the mask");
        if (c.storedStrokes (*layer) != 0 || strokesBefore != 0)
        {
            EXPECT_EQ (c.storedStrokes (*layer), strokesBefore + 1);
        }

        // Undo re-creates the stack as it was before the stroke.
        doc.component->getHistory().undo();
        doc.settle();
        Layer* restored = doc.layerAt (1);
        ASSERT_NE (restored, nullptr);
        const Difference undone = compare (before, c.edited (*restored, doc), a, b, c.reach);
        EXPECT_EQ (undone.changed, 0) << "undo left the stroke";
        leaveAndDelete (doc, *restored);
    }
}

//==============================================================================
TEST_F (CanvasToolsTest, EllipseHandlesResizeTurnAndMoveTheFocusEllipseAndUndoRevertsThem)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<AllaPrimaEffect>();
    auto* effect = doc.add (std::make_unique<AllaPrimaEffect>());
    doc.renderAndFit();
    const SxImageRgbaBytes* shown = doc.view().getDisplayedImage();
    ASSERT_NE (shown, nullptr);
    SxEllipse start;
    start.center = { shown->width * 0.5f, shown->height * 0.5f };
    start.radii = { shown->width * 0.2f, shown->height * 0.2f };
    start.inner = 0.4;
    start.selected = true;
    effect->focusEllipses = { start };
    doc.component->pushUndoState();
    doc.showTools (*effect);
    auto* tool = dynamic_cast<SxEllipseTool*> (CanvasDocument::findTool (*effect, "ellipseTool"));
    ASSERT_NE (tool, nullptr);

    // The effect's keys pick its tools: E the brush-off tool, D the ellipse tool.
    ASSERT_TRUE (CanvasDocument::findTool (*effect, "brushOnTool")->isSelected());
    EXPECT_FALSE (doc.component->keyPressed (juce::KeyPress ('e')));
    EXPECT_TRUE (CanvasDocument::findTool (*effect, "brushOffTool")->isSelected());
    doc.component->keyPressed (juce::KeyPress ('d'));
    ASSERT_TRUE (tool->isSelected());
    EXPECT_EQ (doc.view().getTool(), tool);
    GenericAppDocument& view = doc.view();
    const float zoom = view.getScale();

    // Right handle dragged 60 view pixels outwards: radius x grows by 60 / zoom, no turn.
    SxEllipse e = effect->focusEllipses[0];
    e.updateTrig();
    const juce::Point<float> right = toView (view, { e.sideHandlePoint (1).x, e.sideHandlePoint (1).y });
    dragOnCanvas (view, straightPath (right, right + juce::Point<float> (60.0f, 0.0f), 6.0f));
    EXPECT_NEAR (effect->focusEllipses[0].radii.x, start.radii.x + 60.0f / zoom, 1.5f / zoom + 0.5f);
    EXPECT_NEAR (effect->focusEllipses[0].radii.y, start.radii.y, 1e-4f);
    EXPECT_NEAR (effect->focusEllipses[0].rotation, 0.0, 0.02);
    const int undoAfterResize = doc.component->getHistory().getSteps().getCurrentIndex();

    // Bottom handle swung to the right with Shift: the ellipse turns and keeps its proportions.
    e = effect->focusEllipses[0];
    e.updateTrig();
    const float ratio = e.radii.x / e.radii.y;
    const juce::Point<float> bottom = toView (view, { e.sideHandlePoint (2).x, e.sideHandlePoint (2).y });
    const juce::Point<float> centre = toView (view, { e.center.x, e.center.y });
    const juce::Point<float> swung = centre + juce::Point<float> (bottom.y - centre.y, 0.0f).rotatedAboutOrigin (-0.3f);
    dragOnCanvas (view, { bottom, (bottom + swung) * 0.5f, swung }, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (effect->focusEllipses[0].radii.x / effect->focusEllipses[0].radii.y, ratio, 0.02f);
    EXPECT_GT (std::abs (effect->focusEllipses[0].rotation), 0.5);

    // The centre dragged by (40, 30) view pixels moves the ellipse by that over the zoom.
    e = effect->focusEllipses[0];
    const juce::Point<float> c0 = toView (view, { e.center.x, e.center.y });
    dragOnCanvas (view, straightPath (c0, c0 + juce::Point<float> (40.0f, 30.0f), 5.0f));
    EXPECT_NEAR (effect->focusEllipses[0].center.x, e.center.x + 40.0f / zoom, 1.0f / zoom + 0.01f);
    EXPECT_NEAR (effect->focusEllipses[0].center.y, e.center.y + 30.0f / zoom, 1.0f / zoom + 0.01f);
    EXPECT_GT (doc.component->getHistory().getSteps().getCurrentIndex(), undoAfterResize);

    // A click on empty canvas hides the ellipses, a second shows them; neither edits.
    const juce::Point<float> empty = toView (view, { 4.0f, 4.0f });
    dragOnCanvas (view, { empty });
    EXPECT_TRUE (tool->isOverlayHidden());
    dragOnCanvas (view, { empty });
    EXPECT_FALSE (tool->isOverlayHidden());

    // Undo three times: the move, the turn, the resize.
    for (int i = 0; i < 3; ++i)
    {
        doc.component->getHistory().undo();
        doc.settle();
    }
    auto* restored = dynamic_cast<VelmoriaEffect*> (doc.layerAt (1));
    ASSERT_NE (restored, nullptr);
    ASSERT_EQ (restored->focusEllipses.size(), 1u);
    EXPECT_NEAR (restored->focusEllipses[0].radii.x, start.radii.x, 0.01f);
    EXPECT_NEAR (restored->focusEllipses[0].center.x, start.center.x, 0.01f);
    EXPECT_NEAR (restored->focusEllipses[0].rotation, 0.0, 1e-4);
}

//==============================================================================
TEST_F (CanvasToolsTest, PanAndDoubleClickZoomKeepThePicturePointUnderThePointer)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<OriginalLayer>();
    doc.add (std::make_unique<OriginalLayer>());
    doc.renderAndFit();
    GenericAppDocument& view = doc.view();
    auto* pan = dynamic_cast<SxPanTool*> (doc.component->getPanTool());
    ASSERT_NE (pan, nullptr) << "the main component makes its pan tool through the factory";
    doc.component->setUpTooltipsAndLayout();   // as the main window does
    EXPECT_EQ (pan->getTooltip(), "Move your image within the app (spacebar)");
    doc.component->selectTool (pan);
    ASSERT_TRUE (pan->isSelected());

    // Up to 8 pixels the view stays; beyond, the picture point under the press follows the pointer.
    const juce::Point<float> press ((float) view.getWidth() * 0.5f, (float) view.getHeight() * 0.5f);
    const juce::Point<float> under = view.viewToImagePoint (press);
    const juce::Point<float> offset0 = view.getOffset();
    view.mouseDown (canvasEvent (view, press, press, false));
    view.mouseDrag (canvasEvent (view, press + juce::Point<float> (5.0f, 3.0f), press, true));
    EXPECT_EQ (view.getOffset(), offset0);
    for (const juce::Point<float> to : { juce::Point<float> (60.0f, 25.0f), juce::Point<float> (110.0f, 40.0f) })
    {
        view.mouseDrag (canvasEvent (view, press + to, press, true));
        const juce::Point<float> now = view.viewToImagePoint (press + to);
        EXPECT_NEAR (now.x, under.x, 0.01f);
        EXPECT_NEAR (now.y, under.y, 0.01f);
    }
    view.mouseUp (canvasEvent (view, press + juce::Point<float> (110.0f, 40.0f), press, true));

    // At the fit scale a double click zooms to twice it around the click (the
    // window's panels settle first: the view's size decides the fit).
    pumpFor (800);
    const juce::Point<float> size = view.getImageSize();
    const float fit = juce::jmin ((float) view.getWidth() * 0.85f / size.x, (float) view.getHeight() * 0.85f / size.y);
    view.zoomTo (fit, { (float) (view.getWidth() / 2), (float) (view.getHeight() / 2) }, true);
    pumpFor (700);
    ASSERT_NEAR (view.getScale(), fit, 1e-4f);
    const juce::Point<float> click ((float) view.getWidth() * 0.4f, (float) view.getHeight() * 0.6f);
    const juce::Point<float> target = view.viewToImagePoint (click);
    view.mouseDown (canvasEvent (view, click, click, false, 2));
    view.mouseUp (canvasEvent (view, click, click, false, 2));
    pumpFor (700);
    EXPECT_NEAR (view.getScale(), 2.0f * fit, 1e-3f);
    const juce::Point<float> after = view.viewToImagePoint (click);
    EXPECT_NEAR (after.x, target.x, 1.5f / view.getScale());
    EXPECT_NEAR (after.y, target.y, 1.5f / view.getScale());

    // Away from the fit scale a double click fits the picture again.
    view.mouseDown (canvasEvent (view, click, click, false, 2));
    view.mouseUp (canvasEvent (view, click, click, false, 2));
    pumpFor (700);
    EXPECT_NEAR (view.getScale(), juce::jmin ((float) view.getWidth() * 0.95f / size.x, (float) view.getHeight() * 0.95f / size.y), 1e-3f);
}

//==============================================================================
TEST_F (CanvasToolsTest, LayersHandTheCanvasBackToTheWindowsPanTool)
{
    // A layer done with its own tool (the selective-mask wizard applied or
    // cancelled) selects the window's pan tool, which it reaches through its host.
    CanvasDocument doc (160);
    auto* stylized = dynamic_cast<StylizedColorEffect*> (doc.add (std::make_unique<StylizedColorEffect>()));
    ASSERT_NE (stylized, nullptr);
    doc.renderAndFit();
    LayerTool* pan = doc.component->getPanTool();
    ASSERT_NE (pan, nullptr);
    EXPECT_EQ (stylized->getPanTool(), pan);

    const std::vector<std::pair<const char*, std::function<void()>>> endings {
        { "wizard applied", [&] { stylized->applySelectMask (SelectMaskData()); } },
        { "wizard cancelled", [&] { stylized->selectMaskCancelled(); } },
    };
    for (const auto& [name, end] : endings)
    {
        SCOPED_TRACE (name);
        doc.component->selectTool (nullptr);
        ASSERT_FALSE (pan->isSelected());
        end();
        pumpFor (30);
        EXPECT_TRUE (pan->isSelected());
        EXPECT_EQ (doc.view().getTool(), pan);
    }
}

//==============================================================================
TEST_F (CanvasToolsTest, LightToolTurnsTheRenderedLightAndUndoTurnsItBack)
{
    CanvasDocument doc;
    CanvasDocument::registerClass<GlazeEffect>();
    auto* effect = doc.add (std::make_unique<GlazeEffect>());   // its relief is lit by the first light
    effect->look.seed = 7.0f;
    doc.renderAndFit();
    doc.component->pushUndoState();
    doc.showTools (*effect);
    auto* tool = dynamic_cast<SxLightTool*> (CanvasDocument::findTool (*effect, "lightTool"));
    ASSERT_NE (tool, nullptr);
    doc.component->selectTool (tool);
    ASSERT_FALSE (effect->getShading().lights.empty());
    SxLight& light = *effect->getShading().lights.front();
    light.selected = true;
    const float azimuth0 = light.azimuth, elevation0 = light.elevation;
    GenericAppDocument& view = doc.view();

    // A move of less than 5 pixels changes nothing.
    const StrokePoint bulb = tool->lightHandlePosition (light);
    const juce::Point<float> p (bulb.x, bulb.y);
    dragOnCanvas (view, { p, p + juce::Point<float> (3.0f, 2.0f) });
    EXPECT_EQ (light.azimuth, azimuth0);
    EXPECT_EQ (light.elevation, elevation0);

    // The bulb dragged to the upper right: the light comes from there (its direction
    // is the one the tool reads back from the new bulb position).
    const PixelRect shownRect = view.getImageViewBounds();
    const juce::Point<float> to (shownRect.right - 40.0f, shownRect.top + 30.0f);
    dragOnCanvas (view, straightPath (p, to, 10.0f));
    EXPECT_NE (light.azimuth, azimuth0);
    const StrokePoint placed = tool->lightHandlePosition (light);
    EXPECT_NEAR (placed.x, to.x, 1.5f);
    EXPECT_NEAR (placed.y, to.y, 1.5f);
    const auto direction = light.direction();
    EXPECT_GT (direction[0], 0.0f);    // towards the right of the picture
    EXPECT_LT (direction[1], 0.0f);    // and its top

    doc.settle();

    doc.component->getHistory().undo();
    doc.settle();
    auto* restored = dynamic_cast<VelmoriaEffect*> (doc.layerAt (1));
    ASSERT_NE (restored, nullptr);
    ASSERT_FALSE (restored->getShading().lights.empty());
    EXPECT_NEAR (restored->getShading().lights.front()->azimuth, azimuth0, 1e-5f);
    EXPECT_NEAR (restored->getShading().lights.front()->elevation, elevation0, 1e-5f);
}

//==============================================================================
// The brush of Alla Prima and its family lays manual dabs: the picture changes under
// the stroke only, also after the layer paints itself anew, and undo takes the dabs
// back. One row per effect of the family.

TEST_F (CanvasToolsTest, ManualDabStrokeChangesTheRenderOnlyUnderTheStroke)
{
    struct Case
    {
        const char* effect;
        std::function<VelmoriaEffect* (CanvasDocument&)> add;
    };
    const Case cases[] = {
        { "Alla Prima", [] (CanvasDocument& d) { CanvasDocument::registerClass<AllaPrimaEffect>(); return d.add (std::make_unique<AllaPrimaEffect>()); } },
        { "En Plein Air", [] (CanvasDocument& d) { CanvasDocument::registerClass<GardenVelmoriaEffect>(); return d.add (std::make_unique<GardenVelmoriaEffect>()); } },
        { "Tache", [] (CanvasDocument& d) { CanvasDocument::registerClass<ImpressionEffect>(); return d.add (std::make_unique<ImpressionEffect>()); } },
    };

    // One window: each effect is added, stroked, undone and deleted in turn.
    CanvasDocument doc;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.effect);
        ASSERT_EQ (doc.stack().getNumLayers(), 1);
        VelmoriaEffect* effect = c.add (doc);
        effect->look.seed = 7.0f;
        doc.renderAndFit();
        doc.component->pushUndoState();
        doc.showTools (*effect);
        doc.settle();
        auto* tool = dynamic_cast<SxBrushLineTool*> (CanvasDocument::findTool (*effect, "brushOnTool"));
        ASSERT_NE (tool, nullptr);
        doc.component->selectTool (tool);
        ASSERT_TRUE (tool->isSelected());

        const Snapshot before = Snapshot::of (doc.view().getDisplayedImage());
        ASSERT_GT (before.width, 0);
        SxPropertySet savedBefore;
        effect->saveSettings (savedBefore, nullptr);
        const float W = (float) before.width, H = (float) before.height;
        const juce::Point<float> a (W * 0.2f, H * 0.5f), b (W * 0.45f, H * 0.55f);
        // Dabs scatter about half the brush around each stroke point and reach half their own size further.
        const float reach = sharedManualBrush().brushSize + 2.0f * effect->getDefaultBrushScale() + 8.0f;

        dragOnCanvas (doc.view(), straightPath (toView (doc.view(), a), toView (doc.view(), b), 4.0f));
        doc.settle();
        ASSERT_EQ (effect->manualEdits.dabLists().size(), 1u);
        EXPECT_GT (effect->manualEdits.dabLists().front()->sprites.size(), 3u);

        const Difference live = compare (before, Snapshot::of (doc.view().getDisplayedImage()), a, b, reach);
        EXPECT_GT (live.changed, 200) << "the stroke did not show";
        EXPECT_EQ (live.outside, 0) << "the stroke changed the picture away from it";

        // The layer paints itself anew: the stored dabs are drawn again, in the same place.
        effect->setNeedsRender (true);
        doc.stack().invalidateAll();
        doc.settle();
        const Snapshot rendered = Snapshot::of (doc.view().getDisplayedImage());
        const Difference full = compare (before, rendered, a, b, reach);
        EXPECT_GT (full.changed, 200) << "a full render lost the stroke";
        EXPECT_EQ (full.outside, 0) << "a full render changed the picture away from the stroke";

        doc.component->getHistory().undo();
        doc.settle();
        auto* restored = dynamic_cast<VelmoriaEffect*> (doc.layerAt (1));
        ASSERT_NE (restored, nullptr);
        EXPECT_TRUE (restored->manualEdits.dabLists().empty());
        SxPropertySet savedAfter;
        restored->saveSettings (savedAfter, nullptr);
        EXPECT_TRUE (savedAfter.getAllProperties() == savedBefore.getAllProperties()) << "undo did not bring the settings back";
        const Difference undone = compare (before, Snapshot::of (doc.view().getDisplayedImage()), a, b, reach);
        EXPECT_EQ (undone.changed, 0) << "undo left the stroke in the picture";
        leaveAndDelete (doc, *restored);
    }
}
