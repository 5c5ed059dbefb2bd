// The eye-dropper and click tools on a real canvas view: the pixel picked under a
// synthetic click at several zooms, the swatch's place and when it is drawn, Shift,
// and the click tool's silence through a two-finger pinch.

#include "OptionalUiHost.h"

#include "app/shell/document/GenericAppDocument.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "optional/ui/tools/SxClickTool.h"
#include "optional/ui/tools/SxEyeDropperTool.h"

#include <cmath>
#include <set>

namespace
{
    constexpr int kPictureWidth = 64, kPictureHeight = 48;

    /** Every pixel its own colour: red 4x, green 5y, blue (x + y) & 255. */
    std::uint32_t pixelWord (int x, int y)
    {
        return PackedArgb::fromArgb (255, (std::uint8_t) (x * 4), (std::uint8_t) (y * 5), (std::uint8_t) ((x + y) & 255));
    }

    /** The host with a main component that hands out the working image, as the
        application's main component does. */
    class PickingHost : public OptionalUiHost
    {
    public:
        struct WorkingArea : public juce::Component, public LayerCallback
        {
            SxImageRgbaBytes* getWorkingImage() override { return image; }
            void repaintCanvas() override {}
            void pushUndoState() override {}
            void selectTool (LayerTool*) override {}
            SxImageRgbaBytes* image = nullptr;
        };

        juce::Component* getMainComponent() override { return &area; }
        WorkingArea area;
    };

    struct Picks : public SxEyeDropperToolCallback, public SxClickToolCallback
    {
        void colourPicked (SxEyeDropperTool* tool, const StrokePoint& p, bool shift) override
        {
            StrokePoint q = p;
            colours.push_back (colourAtPoint (tool, q));
            points.push_back (p);
            shifts.push_back (shift);
        }
        void paintToolOverlay (SxEyeDropperTool*, juce::Graphics&, GenericAppDocument*, const PixelRect&) override { ++overlays; }
        void toolClicked (SxClickTool*, const StrokePoint& p, bool shift) override
        {
            points.push_back (p);
            shifts.push_back (shift);
        }
        std::vector<std::uint32_t> colours;
        std::vector<StrokePoint> points;
        std::vector<bool> shifts;
        int overlays = 0;
    };

    juce::MouseEvent viewEvent (GenericAppDocument& view, juce::Point<int> at, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &view, &view, now, at.toFloat(), now, 1, false);
    }

    class PointTools : public ::testing::Test
    {
    protected:
        PointTools() : picture (sxAdopt (SxImageRgbaBytes::createBlank (kPictureWidth, kPictureHeight)))
        {
            for (int y = 0; y < kPictureHeight; ++y)
                for (int x = 0; x < kPictureWidth; ++x)
                    picture->setPixel (pixelWord (x, y), x, y);
            host.area.image = picture.get();
            host.area.setSize (600, 400);
            host.area.addAndMakeVisible (view);
            view.setBounds (0, 0, 400, 300);
            view.setDisplayImage (picture.get());
            view.actualSize();
        }

        ~PointTools() override { view.setTool (nullptr); }

        template <class Tool>
        void makeCurrent (Tool& tool)
        {
            view.setTool (&tool);
            tool.setSelected (true);
        }

        void click (juce::Point<int> at, juce::ModifierKeys mods = {})
        {
            view.mouseDown (viewEvent (view, at, mods));
            view.mouseUp (viewEvent (view, at, mods));
        }

        PickingHost host;
        SxRef<SxImageRgbaBytes> picture;
        GenericAppDocument view;
        Picks picks;
    };
}

TEST_F (PointTools, EyeDropperPicksThePixelUnderTheClickAtEveryZoom)
{
    SxEyeDropperTool tool ("eyeDropperTool", {}, {}, {}, &picks);
    makeCurrent (tool);

    // The view takes the zoom step at or above each: 0.5, 0.75, 1, 2 and 4.
    const float zooms[] = { 0.25f, 0.5f, 0.75f, 1.0f, 2.0f };
    std::set<float> scales;
    const juce::Point<int> pixels[] = { { 0, 0 }, { 63, 47 }, { 17, 29 }, { 40, 3 }, { 5, 46 } };
    for (float request : zooms)
    {
        view.setZoomStep (request, false);
        const float zoom = view.getScale();
        scales.insert (zoom);
        for (auto pixel : pixels)
        {
            SCOPED_TRACE ("zoom " + juce::String (zoom) + ", pixel " + pixel.toString());
            // The view point over the pixel's middle (or, zoomed out, over the pixel itself).
            const auto centre = view.imageToViewPoint (pixel.toFloat() + juce::Point<float> (0.5f, 0.5f));
            const juce::Point<int> at ((int) std::floor (centre.x), (int) std::floor (centre.y));
            picks = {};
            click (at);
            ASSERT_EQ (picks.points.size(), 1u);
            const auto& p = picks.points[0];
            const juce::Point<int> picked ((int) p.x, (int) p.y);
            // The picked pixel's square on the screen holds the click (to float rounding) ...
            const auto topLeft = view.imageToViewPoint (picked.toFloat());
            const auto bottomRight = view.imageToViewPoint (picked.toFloat() + juce::Point<float> (1.0f, 1.0f));
            EXPECT_LE (topLeft.x, (float) at.x + 1.0e-3f);
            EXPECT_LE (topLeft.y, (float) at.y + 1.0e-3f);
            EXPECT_GT (bottomRight.x + 1.0e-3f, (float) at.x);
            EXPECT_GT (bottomRight.y + 1.0e-3f, (float) at.y);
            // ... it is the pixel aimed at whenever a screen pixel is no larger than an image pixel ...
            if (zoom >= 1.0f)
                EXPECT_EQ (picked, pixel);
            else
                EXPECT_LE (picked.getDistanceFrom (pixel), 1.5f);
            // ... and its colour is the working image's pixel there.
            EXPECT_EQ (picks.colours[0], pixelWord (picked.x, picked.y));
            EXPECT_FALSE (picks.shifts[0]);
        }
    }
    EXPECT_EQ (scales, (std::set<float> { 0.5f, 0.75f, 1.0f, 2.0f, 4.0f }));
}

TEST_F (PointTools, EyeDropperReportsEveryReleaseWithShiftAndNeverPans)
{
    SxEyeDropperTool tool ("eyeDropperTool", {}, {}, {}, &picks);
    makeCurrent (tool);
    const auto offset = view.getOffset();

    view.mouseDown (viewEvent (view, { 180, 140 }));
    view.mouseDrag (viewEvent (view, { 200, 150 }));
    view.mouseDrag (viewEvent (view, { 210, 160 }));
    view.mouseUp (viewEvent (view, { 210, 160 }, juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (picks.points.size(), 1u);
    EXPECT_TRUE (picks.shifts[0]);
    EXPECT_EQ (picks.colours[0], pixelWord (210 - 168, 160 - 126));
    EXPECT_EQ (view.getOffset(), offset);

    // A release off the photo reports too: the sample clamps to the image, which reads transparent at its far edge.
    click ({ 390, 290 });
    ASSERT_EQ (picks.points.size(), 2u);
    EXPECT_EQ (picks.colours[1], 0u);
    StrokePoint outside { 100.0f, -7.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_EQ (picks.colourAtPoint (&tool, outside), 0u);
    EXPECT_EQ (outside.x, (float) kPictureWidth);
    EXPECT_EQ (outside.y, 0.0f);
    StrokePoint inside { 12.9f, 7.2f, 1.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_EQ (picks.colourAtPoint (&tool, inside), pixelWord (12, 7));
}

TEST_F (PointTools, SwatchFollowsThePointerOnlyInsideThePhoto)
{
    // At zoom 1 the 64 x 48 photo lies at (168, 126) in the 400 x 300 view.
    SxEyeDropperTool tool ("eyeDropperTool", {}, {}, {}, &picks);
    makeCurrent (tool);
    ASSERT_EQ (view.getOffset(), juce::Point<float> (168.0f, 126.0f));

    struct Case { juce::Point<int> at; bool drawn; juce::Point<int> corner; };
    const Case cases[] = {
        { { 190, 150 }, true,  { 200, 120 } },
        { { 168, 150 }, false, {} },             // on the left edge (image x 0)
        { { 190, 126 }, false, {} },             // on the top edge (image y 0)
        { { 232, 150 }, false, {} },             // image x = width
        { { 100, 100 }, false, {} },             // off the photo
        { { 231, 127 }, true,  { 241, 97 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.at.toString());
        juce::Image canvas (juce::Image::ARGB, 400, 300, true);
        juce::Graphics g (canvas);
        tool.paintSwatchAt (g, c.at);
        const auto inside = canvas.getPixelAt (c.corner.x + 15, c.corner.y + 15);
        if (! c.drawn)
        {
            bool anything = false;
            for (int y = 0; y < 300 && ! anything; y += 3)
                for (int x = 0; x < 400 && ! anything; x += 3)
                    anything = canvas.getPixelAt (x, y).getAlpha() != 0;
            EXPECT_FALSE (anything);
            continue;
        }
        const auto p = view.viewToImagePoint (c.at.toFloat());
        const auto word = pixelWord ((int) p.x, (int) p.y);
        EXPECT_EQ (inside.getRed(), PackedArgb::getRed (word));
        EXPECT_EQ (inside.getGreen(), PackedArgb::getGreen (word));
        EXPECT_EQ (canvas.getPixelAt (c.corner.x, c.corner.y), juce::Colours::white);   // the white outline
        EXPECT_EQ (canvas.getPixelAt (c.corner.x + 29, c.corner.y + 29), juce::Colours::white);
        EXPECT_EQ (canvas.getPixelAt (c.corner.x + 30, c.corner.y + 30).getAlpha(), 0);
    }

    // Near the right edge the swatch stays 36 pixels inside; near the top at least 4 below.
    EXPECT_EQ (tool.swatchPosition ({ 395, 10 }), juce::Point<int> (364, 4));
    EXPECT_EQ (tool.swatchPosition ({ 100, 200 }), juce::Point<int> (110, 170));

    // The callback draws first, at every overlay.
    juce::Image canvas (juce::Image::ARGB, 400, 300, true);
    juce::Graphics g (canvas);
    tool.paintOverlay (g, view.getImageViewBounds());
    EXPECT_EQ (picks.overlays, 1);
}

TEST_F (PointTools, EyeDropperCursorAndSelection)
{
    SxEyeDropperTool tool ("eyeDropperTool", {}, {}, {}, &picks);
    const auto cursor = getWidgetImage ("eyedropper_cursor");
    ASSERT_TRUE (cursor.isValid());
    EXPECT_EQ (SxEyeDropperTool::cursorHotSpot (cursor), juce::Point<int> (1, cursor.getHeight() / 2 - 1));
    makeCurrent (tool);
    EXPECT_NE (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    tool.setSelected (false);
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (PointTools, ClickToolReportsClicksButNotThePinchReleases)
{
    SxClickTool tool ("clickTool", {}, {}, {}, &picks);
    makeCurrent (tool);
    view.setZoomStep (2.0f, false);

    click ({ 200, 150 }, juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (picks.points.size(), 1u);
    const auto expected = view.viewToImagePoint ({ 200.0f, 150.0f });
    EXPECT_FLOAT_EQ (picks.points[0].x, expected.x);
    EXPECT_FLOAT_EQ (picks.points[0].y, expected.y);
    EXPECT_TRUE (picks.shifts[0]);

    // Two fingers down, a pinch under way; lifting one ends it, lifting the other reports nothing.
    ToolPointer a, b;
    a.source = 0; a.position = a.downPosition = { 150, 150 };
    b.source = 1; b.position = b.downPosition = { 250, 150 };
    tool.pointerDown (viewEvent (view, a.position));
    tool.pinchDown ({ a, b });
    tool.pointerUpWith (viewEvent (view, b.position), { a });
    EXPECT_TRUE (tool.pinched);
    tool.pointerUpWith (viewEvent (view, a.position), {});
    EXPECT_EQ (picks.points.size(), 1u);

    // The next single click reports again.
    click ({ 210, 160 });
    EXPECT_EQ (picks.points.size(), 2u);
    EXPECT_FALSE (picks.shifts[1]);
}

TEST_F (PointTools, Screenshot)
{
    SxEyeDropperTool tool ("eyeDropperTool", getWidgetImage ("eyedropper_cursor"), getWidgetImage ("eyedropper_cursor"),
                           getWidgetImage ("eyedropper_cursor"), &picks);
    makeCurrent (tool);
    view.setZoomStep (4.0f, false);
    juce::Image shot (juce::Image::ARGB, 400, 300, true);
    {
        juce::Graphics g (shot);
        view.paintEntireComponent (g, true);
        tool.paintSwatchAt (g, { 220, 170 });
        g.drawImageWithin (getWidgetImage ("eyedropper_cursor"), 220, 170 - 8, 32, 16, juce::RectanglePlacement::stretchToFit);
    }
   #if defined (VELMORIA_OPTIONAL_UI_SHOTS)
    const juce::File dir (VELMORIA_OPTIONAL_UI_SHOTS);
    dir.createDirectory();
    EXPECT_TRUE (savePngFile (shot, dir.getChildFile ("eye_dropper_swatch.png")));
   #endif
}
