/*
 * Pins down the byte arithmetic of paint mixing, from a single product up to a whole dab. The
 * first test compares mul255 with exact rounding and blends single pixels, the second probes the
 * lookup tables at their neutral and extreme indices, and the third lets smudgeBrushDab trade
 * paint between a canvas and a small reservoir. Each smudge case starts from fresh images, because
 * a dab can write into both of them.
 */
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "shading/PaintMixing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (PaintMixing, ByteProductAndOver)
{
    // Steps of 17 and 5 both divide 255, so the loops reach the ends 0 and 255 exactly. A product
    // such as 17 x 10 = 170 gives 0.67 and must come out as 1.
    for (int a = 0; a < 256; a += 17)
        for (int b = 0; b < 256; b += 5)
            EXPECT_EQ (mul255 (a, b), (int) std::lround (a * b / 255.0)) << a << " x " << b;

    const std::uint32_t src = PackedArgb::fromArgb (255, 9, 99, 199);
    std::uint32_t d = PackedArgb::fromArgb (40, 1, 2, 3);
    blendPixelOverWithStrength (d, src, 255);
    EXPECT_EQ (d, src);
    d = PackedArgb::fromArgb (40, 1, 2, 3);
    blendPixelOverWithStrength (d, src, 0);
    EXPECT_EQ (d, PackedArgb::fromArgb (40, 1, 2, 3));
    blendPixelOverWithStrength (d, PackedArgb::fromArgb (0, 255, 255, 255), 255);
    EXPECT_EQ (d, PackedArgb::fromArgb (40, 1, 2, 3)) << "a transparent source covers nothing";
}

TEST (PaintMixing, Tables)
{
    const auto& t = buildPaintMixTables();
    EXPECT_EQ (&t, &buildPaintMixTables());
    for (int j = 0; j < 256; ++j)
    {
        EXPECT_EQ (t.multiply[255][j], j);
        EXPECT_EQ (t.multiply[j][255], j);
        EXPECT_EQ (t.multiply[0][j], 0);
        EXPECT_EQ (t.unite[0][j], j);
        EXPECT_EQ (t.unite[j][0], j);
        // A divisor of 0 gives 0, even for 0 / 0, which is why the diagonal check below starts at
        // j = 1.
        EXPECT_EQ (t.ratio[j][0], 0);
        if (j > 0)
            EXPECT_EQ (t.ratio[j][j], 255);
    }
    EXPECT_EQ (t.multiply[128][128], 64);    // 128 x 128 / 255 = 64.25
    EXPECT_EQ (t.unite[128][128], 191);      // 127 x 128 / 255 + 128 = 191.75, truncated
    EXPECT_EQ (t.ratio[1][2], 128);          // 127.5 rounds away from zero
    // The quotient 2 would be 510 on the byte scale and is held at 255.
    EXPECT_EQ (t.ratio[200][100], 255);
}

TEST (PaintMixing, SmudgeExchangesPaint)
{
    // Holds one reference to each image and gives it back at the end of the case, so an instance
    // must not be copied.
    struct Images
    {
        SxImageRgbaBytes* canvas = SxImageRgbaBytes::createBlank (8, 8);
        SxImageRgbaBytes* reservoir = SxImageRgbaBytes::createBlank (4, 4);
        ~Images() { canvas->release(); reservoir->release(); }
    };
    const std::uint32_t red = PackedArgb::fromArgb (255, 255, 0, 0);
    const std::uint32_t blue = PackedArgb::fromArgb (255, 0, 0, 255);
    SxBrush brush (4.0f, 0.0f, 1.0f);
    StrokePoint centre;
    centre.x = 4.0f;
    centre.y = 4.0f;

    {
        Images im;
        im.canvas->fill (red);
        im.reservoir->fill (blue);
        smudgeBrushDab (*im.canvas, *im.reservoir, centre, brush, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ (im.canvas->getPixel (3, 3), red);
        EXPECT_EQ (im.reservoir->getPixel (1, 1), blue) << "both strengths 0 change nothing";
    }
    {
        Images im;
        im.canvas->fill (red);
        smudgeBrushDab (*im.canvas, *im.reservoir, centre, brush, 0.0f, 0.0f, 1.0f);
        const auto r = im.reservoir->getPixel (2, 2);   // under the dab's centre
        EXPECT_EQ (PackedArgb::getAlpha (r), 254);
        EXPECT_EQ (PackedArgb::getRed (r), 255);
        EXPECT_EQ (PackedArgb::getBlue (r), 0);
        EXPECT_EQ (im.reservoir->getPixel (0, 0), 0u) << "outside the round dab nothing moves";
    }
    {
        Images im;
        im.canvas->fill (red);
        im.reservoir->fill (blue);
        smudgeBrushDab (*im.canvas, *im.reservoir, centre, brush, 1.0f, 0.0f, 0.0f);
        const auto c = im.canvas->getPixel (4, 4);
        EXPECT_GT (PackedArgb::getBlue (c), 200) << "deposit lays reservoir paint down";
        EXPECT_EQ (im.canvas->getPixel (0, 0), red);
    }
    {
        // the rotated-dab table is indexed by whole degrees, wrapped into 0..359
        std::vector<SxImageAlphaByte*> table (360);
        // Entry 90 is the one opaque dab and the rest are blank, so canvas pixel (2, 2), the
        // corner of the 4 x 4 dab, changes only when entry 90 is picked.
        for (int i = 0; i < 360; ++i)
        {
            table[(size_t) i] = SxImageAlphaByte::createBlank (4, 4);
            if (i == 90)
                table[(size_t) i]->fill (255);
        }
        // The first two angles are about 90.06 and -270.06 degrees and must both reach entry 90.
        // Rounding the second down to -271 would wrap to the blank entry 89.
        for (float angle : { (float) M_PI / 2 + 0.001f, (float) (-1.5 * M_PI - 0.001), 0.0f })
        {
            Images im;
            im.canvas->fill (red);
            im.reservoir->fill (blue);
            smudgeBrushDab (*im.canvas, *im.reservoir, centre, brush, 1.0f, angle, 0.0f, table.data());
            EXPECT_EQ (im.canvas->getPixel (2, 2) != red, angle != 0.0f) << "angle " << angle;
        }
        for (auto* t : table)
            t->release();
    }
}
