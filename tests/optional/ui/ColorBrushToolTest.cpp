// The colour brush on a canvas: the dabs each gesture stamps into the owner's image
// (compared with the same dabs laid directly, byte for byte), the render requests,
// the spacing rules, the eraser, what a setting change rebuilds, the option
// controls, and a picture of the image shown while the button is held.

#include "CanvasToolBench.h"

#include "core/raster/PackedArgb.h"
#include "optional/ui/drawtools/SxColorBrushTool.h"
#include "shading/DabPainting.h"
#include "widgets/sliders/SxLabelSlider.h"

#include <cstring>

namespace
{
    using P = juce::Point<float>;

    struct PaintOwner : public SxColorBrushToolCallback
    {
        PaintOwner() : image (sxAdopt (SxImageRgbaBytes::createBlank (600, 400))) {}
        SxImageRgbaBytes* getColourImage() override             { return image.get(); }
        float dabSpacing (float width) override                 { return spacing < 0.0f ? width * 0.125f : spacing; }
        StrokePoint mapCanvasPoint (const StrokePoint& p) override { return { p.x + shift, p.y, p.pressure, 0, 0, 0 }; }

        SxRef<SxImageRgbaBytes> image;
        float spacing = -1.0f;      // below 0: the interface's default (an eighth of the width)
        float shift = 0.0f;
    };

    bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        return a.width == b.width && a.height == b.height
            && std::memcmp (a.pixels, b.pixels, (size_t) a.width * (size_t) a.height * 4) == 0;
    }
}

class ColorBrushTool : public ::testing::Test
{
protected:
    CanvasToolBench bench;
    PaintOwner owner;
    SxColorBrushTool tool { "colourBrush", {}, {}, {}, false };

    void SetUp() override
    {
        tool.callback = &owner;
        bench.makeCurrent (tool);
    }

    /** The owner's image as the listed dabs of the tool's brush make it. */
    SxRef<SxImageRgbaBytes> expected (const std::vector<P>& dabs, bool erasing, std::uint32_t start = 0)
    {
        SxRef<SxImageRgbaBytes> out = sxAdopt (SxImageRgbaBytes::createBlank (600, 400));
        out->fill (start);
        SxBrush brush (tool.getBrushSize(), 1.0f, 0.5f);
        brush.buildImage();
        for (const auto d : dabs)
            if (erasing)
                eraseBrushDabRgba (*out, nullptr, { d.x, d.y, 1, 0, 0, 0 }, brush);
            else
                paintBrushDabRgba (*out, nullptr, { d.x, d.y, 1, 0, 0, 0 }, tool.getColour(), brush, 1.0f);
        return out;
    }
};

TEST_F (ColorBrushTool, GesturesStampTheDabsOfTheRules)
{
    struct Case
    {
        const char* what;
        float spacing, shift;
        std::vector<P> path;
        std::vector<P> dabs;
        int renders;
    };
    // Brush 40: a dab 40 wide, the default spacing 5, a stamp box of +-23.
    const Case cases[] = {
        { "a click stamps twice at the same place", -1, 0, { { 100, 100 } }, { { 100, 100 }, { 100, 100 } }, 2 },
        { "a drag shorter than a spacing stamps at the release", -1, 0, { { 100, 100 }, { 103, 100 }, { 104, 100 } },
          { { 100, 100 }, { 104, 100 } }, 2 },
        { "a drag of 12 stamps every 5 from the press, none at the release", -1, 0, { { 100, 100 }, { 112, 100 } },
          { { 100, 100 }, { 105, 100 }, { 110, 100 } }, 2 },
        { "short steps add up from the last stamp", -1, 0, { { 100, 100 }, { 103, 100 }, { 106, 100 }, { 109, 100 } },
          { { 100, 100 }, { 105, 100 } }, 2 },
        { "a spacing of 0 stamps once at each drag point", 0, 0, { { 100, 100 }, { 101, 100 }, { 103, 100 } },
          { { 100, 100 }, { 101, 100 }, { 103, 100 } }, 3 },
        { "points pass through the owner's mapping", -1, 30, { { 100, 100 } }, { { 130, 100 }, { 130, 100 } }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        owner.image->fill (0);
        owner.spacing = c.spacing;
        owner.shift = c.shift;
        bench.renders.clear();

        bench.gesture (c.path);

        EXPECT_TRUE (sameBytes (*owner.image, *expected (c.dabs, false)));
        EXPECT_EQ ((int) bench.renders.size(), c.renders);
        const P first = c.dabs.front();
        EXPECT_EQ (bench.renders.front(), PixelRect (first.x - 23, first.y - 23, first.x + 23, first.y + 23));
    }
}

TEST_F (ColorBrushTool, TheDragRendersItsStepAndTheDirtyAreaGrows)
{
    bench.press ({ 100, 100 });
    bench.dragTo ({ 112, 100 });
    ASSERT_EQ (bench.renders.size(), 2u);
    EXPECT_EQ (bench.renders[1], PixelRect (82, 77, 135, 123));     // the boxes of 105, 110 and 112
    EXPECT_EQ (tool.getDirtyRect(), PixelRect (77, 77, 135, 123));
    bench.release ({ 112, 100 });
    EXPECT_EQ (bench.renders.size(), 2u);
}

TEST_F (ColorBrushTool, EraserLowersAlphaOnly)
{
    SxColorBrushTool eraser { "eraser", {}, {}, {}, true };
    eraser.callback = &owner;
    bench.makeCurrent (eraser);
    const std::uint32_t blue = PackedArgb::fromArgb (255, 0, 0, 255);
    owner.image->fill (blue);
    eraser.setColour (PackedArgb::fromArgb (255, 0, 255, 0));

    bench.gesture ({ { 200, 200 }, { 212, 200 } });

    EXPECT_TRUE (sameBytes (*owner.image, *expected ({ { 200, 200 }, { 205, 200 }, { 210, 200 } }, true, blue)));
    const auto centre = owner.image->getPixel (205, 200);
    EXPECT_LT (PackedArgb::getAlpha (centre), 255);
    EXPECT_EQ (PackedArgb::getBlue (centre), 255);
    EXPECT_EQ (PackedArgb::getGreen (centre), 0);
    bench.view.setTool (nullptr);
}

TEST_F (ColorBrushTool, SettingsRebuildTheBrushAndCursorButColourDoesNot)
{
    const SxBrush* before = &tool.getBrush();
    tool.setColour (PackedArgb::fromArgb (255, 0, 128, 255));
    EXPECT_EQ (&tool.getBrush(), before);

    bench.setZoom (2.0f);
    tool.updateCursor();
    EXPECT_EQ (tool.getCursorImage().getWidth(), 80);
    tool.setBrushSize (25.7f);
    EXPECT_NE (&tool.getBrush(), before);
    EXPECT_EQ (tool.getBrush().getSize(), 25.0f);                 // the brush takes whole pixels
    EXPECT_EQ (tool.getCursorImage().getWidth(), 50);
    // The dab's centre is white in the cursor, its faint rim grey.
    EXPECT_EQ (tool.getCursorImage().getPixelAt (25, 25).withAlpha (1.0f), juce::Colours::white);

    tool.setBrushSoftness (0.0f);
    tool.setBrushOpacity (1.0f);
    EXPECT_EQ (tool.getBrush().getSoftness(), 0.0f);
    EXPECT_EQ (tool.getBrush().getOpacity(), 1.0f);
}

TEST_F (ColorBrushTool, OptionControlsFollowSelection)
{
    SxLabelSlider size ("sizeSlider", nullptr, "Size", false), strength ("opacitySlider", nullptr, "Opacity", false);
    tool.optionControls = { &size, &strength };
    tool.setSelected (false);
    EXPECT_FALSE (size.isEnabled());
    EXPECT_FALSE (strength.isEnabled());
    tool.setSelected (true);
    EXPECT_TRUE (size.isEnabled());
    EXPECT_TRUE (strength.isEnabled());
    tool.optionControls = {};
}

// While the button is held the owner's image is drawn over the picture; after the
// release the canvas shows the picture alone (the owner's layer renders it).
TEST_F (ColorBrushTool, OverlayWhileTheButtonIsHeld)
{
    tool.setBrushSize (30.0f);
    tool.setColour (PackedArgb::fromArgb (255, 230, 60, 40));
    bench.press ({ 80, 80 });
    for (int i = 1; i <= 30; ++i)
        bench.dragTo ({ 80.0f + 14.0f * (float) i, 80.0f + 240.0f * std::abs (std::sin ((float) i * 0.2f)) });
    const auto held = bench.screenshot ("color_brush_tool_held");
    const auto at = bench.toView ({ 80, 80 });
    EXPECT_GT (held.getPixelAt ((int) at.x, (int) at.y).getRed(), 180);

    bench.release ({ 500, 80 });
    const auto released = bench.screenshot ("color_brush_tool_released");
    EXPECT_EQ (released.getPixelAt ((int) at.x, (int) at.y), juce::Colour (0xff808080));
}
