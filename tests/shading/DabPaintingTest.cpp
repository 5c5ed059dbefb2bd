/*
 * Checks how brush dabs change alpha, colour and float height images, pixel by pixel, against
 * numbers worked out by hand. Most cases use a dab of one constant value, so the coverage at a
 * pixel depends only on dab value, strength, pressure, mask and clip. Later tests move to real
 * brushes and compare two routes to the same image: strokes against dabs laid directly, and row
 * bands against whole images. Those comparisons also check that something was drawn, since two
 * untouched images would match as well. The last test covers textures that scale or cut alpha.
 */
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/DabPainting.h"
#include "shading/SxCrackBrush.h"
#include "shading/SxStroke.h"

#include "tests/shading/ShadingTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    /** A brush whose dab is a fixed w x h block of one value. */
    class FixedDab : public SxBrush
    {
    public:
        // The base brush gets its own size of 1, unrelated to w and h; the footprint in these
        // tests comes from the block returned by getScaledImage.
        FixedDab (int w, int h, std::uint8_t value) : SxBrush (1.0f, 0.0f, 1.0f), dab (SxImageAlphaByte::createBlank (w, h))
        {
            dab->fill (value);
        }
        // The block belongs to this object, so a pointer obtained from getScaledImage must not be
        // used after the brush is gone.
        ~FixedDab() override { dab->release(); }
        // Scale and sub-pixel arguments are ignored, so the same block comes back wherever the dab
        // lands.
        SxImageAlphaByte* getScaledImage (float, float) override { return dab; }
        std::uint8_t sampleDab (std::uint8_t& out, float x, float y) const override
        {
            // Coordinates are truncated to a pixel and not range-checked; the caller has to keep
            // them inside the block.
            return out = dab->pixels[(int) y * dab->width + (int) x];
        }
        SxImageAlphaByte* dab;
    };

    using shadingtest::Alpha;
    using shadingtest::Rgba;

    StrokePoint at (float x, float y, float pressure = 1.0f) { StrokePoint p; p.x = x; p.y = y; p.pressure = pressure; return p; }
}

TEST (DabPainting, FootprintTable)
{
    struct Case { float x, y; std::array<int, 4> bounds; };
    // The left edge is the centre minus half the dab, truncated toward zero: 10 - 2.5 = 7.5 gives
    // columns 7 to 11, and 10.9 - 2.5 = 8.4 gives 8 to 12. At -1 the edge is -3.5, which becomes
    // -3, so columns -3 to 1 are covered and 0 to 1 remain; rounding down would leave only column
    // 0. The last case misses the target, and its reversed bounds stand for "no pixel set".
    const Case cases[] = { { 10, 10, { 7, 7, 11, 11 } }, { 10.9f, 10.9f, { 8, 8, 12, 12 } },
                           { -1, -1, { 0, 0, 1, 1 } }, { 0.5f, 0.5f, { 0, 0, 2, 2 } },
                           { 22, 10, { 19, 7, 19, 11 } }, { 40, 40, { 1 << 20, 1 << 20, -1, -1 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "at " << c.x << ", " << c.y);
        FixedDab dab (5, 5, 255);
        Alpha target (20, 20);
        addBrushDab (*target.image, nullptr, at (c.x, c.y), 255, dab, 1.0f);
        EXPECT_EQ (target.bounds(), c.bounds);
    }

    // a mask blocks where it is 0, also where it is smaller than the target
    FixedDab dab (5, 5, 255);
    // The mask is 9 columns wide, so its last column is 8, while the dab covers columns 7 to 11.
    // Column 9 therefore tests a position inside the dab but past the mask.
    Alpha target (20, 20), mask (9, 20, 255);
    mask.at (8, 8) = 0;
    addBrushDab (*target.image, mask.image, at (10, 10), 255, dab, 1.0f);
    EXPECT_EQ (target.at (8, 8), 0);
    EXPECT_EQ (target.at (7, 8), 255);
    EXPECT_EQ (target.at (9, 8), 0) << "outside the mask reads 0";
}

TEST (DabPainting, AlphaValueTables)
{
    struct Add { int start, dab, strength; float pressure; int expected; };
    // Adding moves the value toward 255 by the coverage fraction: 128 + 127 x 128 / 255 = 191.75,
    // stored as 191. Strength and pressure scale the coverage, so dab 128 at pressure 0.5 adds 64
    // to 0.
    const Add adds[] = { { 0, 255, 255, 1, 255 }, { 128, 128, 255, 1, 191 }, { 100, 255, 255, 0, 100 },
                         { 0, 255, 128, 1, 128 }, { 0, 128, 255, 0.5f, 64 }, { 255, 255, 255, 1, 255 } };
    for (const auto& c : adds)
    {
        SCOPED_TRACE (testing::Message() << "add " << c.start << " dab " << c.dab << " strength " << c.strength);
        FixedDab dab (1, 1, (std::uint8_t) c.dab);
        Alpha t (3, 3, (std::uint8_t) c.start);
        // A 1 x 1 dab centred on 1.5 starts at 1.5 - 0.5 = 1 and hits exactly pixel (1, 1); its
        // neighbour (0, 0) must keep the start value.
        addBrushDab (*t.image, nullptr, at (1.5f, 1.5f, c.pressure), (std::uint8_t) c.strength, dab, 1.0f);
        EXPECT_EQ (t.at (1, 1), c.expected);
        EXPECT_EQ (t.at (0, 0), c.start);
    }

    struct Sub { int start, dab; float strength, pressure; int expected; };
    // Subtracting takes off a fixed amount, not a share of what is there: 200 - 255 x 0.5 = 72.5
    // gives 72, where a proportional cut would leave 100. 10 - 255 stops at 0 instead of wrapping
    // round.
    const Sub subs[] = { { 200, 255, 0.5f, 1, 72 }, { 10, 255, 1, 1, 0 }, { 200, 255, 1, 0, 200 }, { 200, 128, 1, 1, 72 } };
    for (const auto& c : subs)
    {
        SCOPED_TRACE (testing::Message() << "subtract " << c.start << " strength " << c.strength);
        FixedDab dab (1, 1, (std::uint8_t) c.dab);
        Alpha t (3, 3, (std::uint8_t) c.start);
        subtractBrushDab (*t.image, nullptr, at (1.5f, 1.5f, c.pressure), dab, c.strength);
        EXPECT_EQ (t.at (1, 1), c.expected);
    }

    FixedDab half (1, 1, 128);
    Alpha t (1, 1);
    int previous = 0;
    // Each half dab closes about half of the remaining gap to 255 (0, 128, 191, ...). The value
    // must never fall, and the limit of 240 leaves room for fractions lost on the last small
    // steps.
    for (int i = 0; i < 40; ++i)
    {
        addBrushDab (*t.image, nullptr, at (0.5f, 0.5f), 255, half, 1.0f);
        EXPECT_GE (t.at (0, 0), previous);
        previous = t.at (0, 0);
    }
    EXPECT_GT (previous, 240);

    SxImageAlphaFloat height (3, 1);
    // Passes for a crack brush but hands out a constant full dab, so the heights below depend on
    // strength alone and not on the crack profile.
    struct CrackDab : SxCrackBrush
    {
        FixedDab inner { 1, 1, 255 };
        CrackDab() : SxCrackBrush (1, 1, 1) {}
        SxImageAlphaByte* getScaledImage (float s, float u) override { return inner.getScaledImage (s, u); }
    } crackDab;
    addCrackBrushDab (height, nullptr, at (1.5f, 0.5f), 0.5f, crackDab);
    EXPECT_FLOAT_EQ (height.data[1], 0.5f);
    // The second dab covers half of what is left up to 1: 0.5 + 0.5 x 0.5 = 0.75, although its
    // pressure is 0.
    addCrackBrushDab (height, nullptr, at (1.5f, 0.5f, 0.0f), 0.5f, crackDab);
    EXPECT_FLOAT_EQ (height.data[1], 0.75f) << "pressure is not used";
    EXPECT_EQ (height.data[0], 0.0f);
}

TEST (DabPainting, ColouredDabs)
{
    const std::uint32_t white = PackedArgb::fromArgb (255, 255, 255, 255);
    const std::uint32_t black = PackedArgb::fromArgb (255, 0, 0, 0);
    const std::uint32_t red = PackedArgb::fromArgb (255, 200, 10, 20);
    {
        FixedDab dab (1, 1, 255);
        Rgba t (2, 1, black);
        paintBrushDabRgba (*t.image, nullptr, at (0.5f, 0.5f), red, dab, 1.0f);
        EXPECT_EQ (t.at (0, 0), red) << "full coverage replaces the pixel exactly";
        paintBrushDabRgba (*t.image, nullptr, at (1.5f, 0.5f, 0.0f), red, dab, 1.0f);
        EXPECT_EQ (t.at (1, 0), black) << "coverage 0 changes nothing";
    }
    {
        FixedDab dab (1, 1, 128);
        Rgba t (1, 1, black);
        paintBrushDabRgba (*t.image, nullptr, at (0.5f, 0.5f), white, dab, 1.0f);
        EXPECT_EQ (t.at (0, 0), PackedArgb::fromArgb (255, 128, 128, 128));
        // Over a fully transparent pixel only alpha takes the coverage of 128. The colour stays
        // 200, 10, 20, not multiplied by alpha.
        Rgba clear (1, 1, 0u);
        paintBrushDabRgba (*clear.image, nullptr, at (0.5f, 0.5f), red, dab, 1.0f);
        EXPECT_EQ (clear.at (0, 0), PackedArgb::fromArgb (128, 200, 10, 20)) << "straight colour over transparent";
    }
    {
        // a half-size mask is sampled at half the coordinates
        FixedDab dab (8, 1, 255);
        Rgba t (8, 1, black);
        Alpha mask (4, 1);
        mask.at (2, 0) = mask.at (3, 0) = 255;
        // The dab starts at 4 - 4 = 0 and covers the whole row. Target column x reads the mask at
        // x / 2: column 3 reads 1.5, halfway between 0 and 255, and column 7 reads 3.5, past the
        // last mask column, yet still gets full coverage.
        paintBrushDabRgba (*t.image, mask.image, at (4.0f, 0.5f), white, dab, 1.0f);
        for (int x = 0; x < 8; ++x)
            if (x != 3)
                EXPECT_EQ (t.at (x, 0), x >= 4 ? white : black) << "column " << x;
        EXPECT_EQ (t.at (3, 0), PackedArgb::fromArgb (255, 127, 127, 127)) << "mask sampled between its columns 1 and 2";
    }
    {
        FixedDab dab (3, 3, 100);
        Rgba t (3, 3, PackedArgb::fromArgb (150, 1, 2, 3));
        // Erasing subtracts the dab value from alpha and ignores pressure: 150 - 100 = 50 even at
        // pressure 0.1. The second pass stops at 0, and the colour channels survive under zero
        // alpha.
        eraseBrushDabRgba (*t.image, nullptr, at (1.5f, 1.5f, 0.1f), dab);
        EXPECT_EQ (t.at (1, 1), PackedArgb::fromArgb (50, 1, 2, 3));
        eraseBrushDabRgba (*t.image, nullptr, at (1.5f, 1.5f), dab);
        EXPECT_EQ (t.at (2, 2), PackedArgb::fromArgb (0, 1, 2, 3));
    }
    {
        FixedDab dab (5, 5, 255);
        Rgba t (5, 5, black), source (5, 5, red);
        // The edges are left, top, right, bottom, with right and bottom included. The bottom of 9
        // lies beyond the 5 rows and must be cut to the image.
        const PixelRect clip (1, 1, 2, 9);
        paintBrushDabFromImage (*t.image, *source.image, nullptr, at (2.5f, 2.5f), dab, &clip, 1.0f);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ (t.at (x, y), x >= 1 && x <= 2 && y >= 1 ? red : black) << x << ", " << y;
    }
}

TEST (DabPainting, RenderStrokesMatchesDirectDabs)
{
    struct Case { float opacity; int style; int strength; };
    // An opacity up to 1 is a fraction of 255 (0.5 gives 127.5, truncated to 127), while 40 is
    // taken as the byte strength itself. Style 1 subtracts and uses the opacity directly, so its
    // strength entry is unused.
    const Case cases[] = { { 0.5f, 0, 127 }, { 40.0f, 0, 40 }, { 0.5f, 1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "opacity " << c.opacity << " style " << c.style);
        SxStroke stroke ({ at (10, 10), at (14, 12, 0.5f) }, 0xFFFFFFFFu, c.opacity);
        stroke.setDiameter (9.0f);
        stroke.strokeStyle = c.style;
        // The start leaves room in the direction of the change: high for subtracting, low for
        // adding.
        const std::uint8_t start = c.style == 1 ? 220 : 30;

        Alpha viaStrokes (24, 24, start), direct (24, 24, start);
        renderStrokes (*viaStrokes.image, { stroke });

        // Equality holds only if renderStrokes draws with these same brush settings and lays one
        // dab per stroke point, with none added between points.
        SxBrush brush (9.0f, 0.5f, 1.0f);
        brush.buildImage();
        for (const auto& p : stroke.points)
        {
            if (c.style == 1)
                subtractBrushDab (*direct.image, nullptr, p, brush, c.opacity);
            else
                addBrushDab (*direct.image, nullptr, p, (std::uint8_t) c.strength, brush, 1.0f);
        }
        EXPECT_TRUE (viaStrokes == direct);
        EXPECT_NE (viaStrokes.at (10, 10), start);
    }

    // a fractional diameter draws with the truncated size
    SxStroke odd ({ at (10, 10) }, 0xFFFFFFFFu, 1.0f);
    odd.setDiameter (6.7f);
    Alpha a (20, 20), b (20, 20);
    // Passing the stroke twice shows that strokes build up one after the other, which the two
    // direct dabs below repeat.
    renderStrokes (*a.image, { odd, odd });
    SxBrush six (6.0f, 0.5f, 1.0f);
    addBrushDab (*b.image, nullptr, at (10, 10), 255, six, 1.0f);
    addBrushDab (*b.image, nullptr, at (10, 10), 255, six, 1.0f);
    EXPECT_TRUE (a == b);
}

TEST (DabPainting, CrackBrushProfile)
{
    struct Case { float size, softness; int x, y, expected; };
    // R = 5: centre 255; u = 2 gives (3/5)^2 = 0.36; u = 4 gives 0.04; corners 0;
    // softness 0.5 at u = 3 gives (2/2.5)^2 = 0.64
    const Case cases[] = { { 10, 1, 5, 5, 255 }, { 10, 1, 7, 5, 91 }, { 10, 1, 5, 1, 10 }, { 10, 1, 0, 0, 0 },
                           { 10, 0, 7, 5, 255 }, { 10, 0.5f, 8, 5, 163 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.size << " softness " << c.softness << " at " << c.x << ", " << c.y);
        SxCrackBrush brush (c.size, c.softness, 1.0f);
        brush.buildImage();
        auto* dab = brush.getScaledImage (1.0f);
        ASSERT_NE (dab, nullptr);
        EXPECT_EQ (dab->width, 10);
        EXPECT_EQ ((int) dab->pixels[c.y * dab->width + c.x], c.expected);
    }

    // With an odd size the centre, 1.5, falls between integer coordinates, so even the middle
    // pixel is 0.707 away and never reaches the full value.
    SxCrackBrush small (3.0f, 1.0f, 0.5f);
    auto* dab = small.getScaledImage (1.0f);   // built on first use through the override
    ASSERT_NE (dab, nullptr);
    EXPECT_EQ (dab->width, 3);
    EXPECT_EQ (dab->pixels[1 * 3 + 1], 35);       // ((1.5 - 0.707) / 1.5)^2 x 0.5 x 255
    SxBrush base (10.0f, 1.0f, 1.0f);
    base.buildImage();
    // Same pixel as the 91 above: with t = 3/5 the smooth step 3t² - 2t³ gives 0.648, and 0.648 x
    // 255 is stored as 165.
    EXPECT_EQ (base.getImage()->pixels[5 * 10 + 7], 165) << "the base brush keeps its smooth step";
}

TEST (DabPainting, DabsLaidOnRowBandsEqualDabsLaidWhole)
{
    // Overlapping crack dabs, some reaching over the edges, laid in order once on the
    // whole images and once on row bands (every dab on every band, clipped to it):
    // each pixel meets the same dabs in the same order, so the bytes and the heights
    // must be the same.
    constexpr int w = 61, h = 47;
    SxCrackBrush brush (9.0f, 0.6f, 1.0f);
    brush.buildImage();
    struct Dab { StrokePoint at; float strength; std::uint32_t colour; };
    std::vector<Dab> dabs;
    // The multipliers scatter the centres from about -4 to just past the far edges. With k at most
    // 59 the byte casts cannot wrap: 40 + 3 x 59 = 217 and 4 x 59 = 236.
    for (int k = 0; k < 60; ++k)
        dabs.push_back ({ at ((float) ((k * 37) % (w + 8)) - 4.0f + 0.3f, (float) ((k * 23) % (h + 8)) - 4.0f + 0.6f,
                              0.4f + 0.01f * (float) k),
                          0.05f + 0.015f * (float) k,
                          PackedArgb::fromArgb ((std::uint8_t) (40 + 3 * k), (std::uint8_t) (k * 4), 90, (std::uint8_t) (250 - k)) });

    const std::uint32_t ground = PackedArgb::fromArgb (200, 120, 130, 140);
    Rgba wholeColour (w, h, ground);
    SxImageAlphaFloat wholeHeight (w, h);
    for (const auto& d : dabs)
    {
        addCrackBrushDab (wholeHeight, nullptr, d.at, d.strength, brush);
        paintBrushDabRgba (*wholeColour.image, nullptr, d.at, d.colour, brush, 1.0f);
    }
    // 47 rows do not divide by 5 or 16, so the last band is shorter, for example rows 45 to 46;
    // the min below keeps it inside the image.
    for (const int rows : { 1, 5, 16 })
    {
        SCOPED_TRACE (testing::Message() << rows << " rows a band");
        Rgba bandColour (w, h, ground);
        SxImageAlphaFloat bandHeight (w, h);
        for (int top = 0; top < h; top += rows)
        {
            const PixelRect band (0.0f, (float) top, (float) (w - 1), (float) std::min (top + rows - 1, h - 1));
            // The dab order inside a band must match the whole-image pass, because blending
            // overlapping dabs in another order gives other values.
            for (const auto& d : dabs)
            {
                addCrackBrushDab (bandHeight, nullptr, d.at, d.strength, brush, &band);
                paintBrushDabRgba (*bandColour.image, nullptr, d.at, d.colour, brush, 1.0f, &band);
            }
        }
        EXPECT_EQ (std::memcmp (wholeColour.image->pixels, bandColour.image->pixels, sizeof (std::uint32_t) * (size_t) (w * h)), 0);
        EXPECT_EQ (std::memcmp (wholeHeight.data, bandHeight.data, sizeof (float) * (size_t) (w * h)), 0);
    }
    // Guards the comparisons above, which would also hold if no dab had reached the images.
    int painted = 0;
    for (int i = 0; i < w * h; ++i)
        painted += wholeColour.image->pixels[i] != ground ? 1 : 0;
    EXPECT_GT (painted, w * h / 4) << "the dabs cover much of the image";
}

TEST (DabPainting, TexturesOnAlpha)
{
    Alpha texture (2, 1);
    texture.at (0, 0) = 0;
    texture.at (1, 0) = 255;

    Alpha target (4, 2, 200);
    // The target stays at 200 after this call, so the next one, at full amount, starts from known
    // values.
    modulateAlphaByTexture (*target.image, *texture.image, 1.0f, 0.75f, true, 0.0f);
    EXPECT_EQ (target.at (0, 0), 200) << "amount 0 leaves the target";
    modulateAlphaByTexture (*target.image, *texture.image, 1.0f, 0.75f, true, 1.0f);
    EXPECT_EQ (target.at (0, 1), 0);
    EXPECT_EQ (target.at (1, 1), 200);
    EXPECT_EQ (target.at (2, 0), 0) << "the texture repeats";
    EXPECT_EQ (target.at (3, 0), 200);

    Alpha grey (1, 1, 191);
    // The output is one column wider than the source and starts as all ones, so the 0 expected in
    // column 2 proves that pixels outside the source are written, not skipped.
    Rgba source (2, 2, PackedArgb::fromArgb (200, 1, 2, 3)), out (3, 2, 0xFFFFFFFFu);
    // At 0.5 in soft mode grey 191 becomes 2 x 191 - 255 = 127, and alpha 200 x 127 / 255 = 99.6
    // is stored as 99.
    applyTextureToAlpha (*source.image, *out.image, *grey.image, 1.0f, 0.5f, true);
    EXPECT_EQ (out.at (0, 0), PackedArgb::fromArgb (99, 1, 2, 3));   // b = 127 of 255
    EXPECT_EQ (out.at (2, 0), 0u) << "outside the source reads 0";
    // Without the soft mode alpha is either kept whole or set to 0. Lowering the value cuts more:
    // grey 191 passes at 1.0 and is cut at 0.2, with the colour kept.
    applyTextureToAlpha (*source.image, *out.image, *grey.image, 1.0f, 1.0f, false);
    EXPECT_EQ (out.at (1, 1), source.at (1, 1));
    applyTextureToAlpha (*source.image, *out.image, *grey.image, 1.0f, 0.2f, false);
    EXPECT_EQ (out.at (1, 1), PackedArgb::fromArgb (0, 1, 2, 3)) << "below the threshold alpha is cut";
}
