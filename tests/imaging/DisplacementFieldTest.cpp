#include "imaging/masks/DisplacementField.h"

#include "core/raster/SxBrush.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;

namespace
{
    DisplacementField uniformField (int w, int h, float dx, float dy)
    {
        DisplacementField field (w, h);
        for (std::size_t i = 0; i < field.data.size(); i += 2)
        {
            field.data[i] = dx;
            field.data[i + 1] = dy;
        }
        return field;
    }

    StrokePoint at (float x, float y)
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }
}

TEST (DisplacementField, DabModes)
{
    // Restore halves the stored displacement under a full-coverage dab and leaves the rest.
    auto field = uniformField (40, 40, 4.0f, -2.0f);
    SxBrush brush (12.0f, 1.0f, 1.0f);
    brush.buildImage();
    field.applyDab (at (20.0f, 20.0f), at (20.0f, 20.0f), 1.0f, brush, 0);
    float dx = 0, dy = 0;
    field.getDisplacement (20, 20, dx, dy);
    EXPECT_LT (dx, 4.0f);
    EXPECT_GE (dx, 2.0f);
    EXPECT_FLOAT_EQ (dy, -dx / 2.0f);
    field.getDisplacement (2, 2, dx, dy);
    EXPECT_EQ (dx, 4.0f);

    // Push against the motion; pinch and bloat pull toward and away from the centre;
    // a twirl moves sideways; an unknown mode changes nothing.
    const struct { int mode; float minDx, maxDx; } cases[] = {
        { 1, -100.0f, -0.01f },   // moving right pushes the sample point left
        { 2, 0.01f, 100.0f },     // pinch: (k - 1)(x - c.x) > 0 left of the centre
        { 3, -100.0f, -0.01f },   // bloat: the other way
        { 7, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        DisplacementField f (40, 40);
        f.applyDab (at (20.0f, 20.0f), at (16.0f, 20.0f), 1.0f, brush, c.mode);
        f.getDisplacement (17, 20, dx, dy);   // left of the centre
        EXPECT_GE (dx, c.minDx) << c.mode;
        EXPECT_LE (dx, c.maxDx) << c.mode;
    }

    DisplacementField twirl (40, 40);
    twirl.applyDab (at (20.0f, 20.0f), at (20.0f, 20.0f), 1.0f, brush, 4);
    twirl.getDisplacement (20, 23, dx, dy);
    EXPECT_NE (dx, 0.0f);
}

TEST (DisplacementField, StrokesAndWarp)
{
    DisplacementField field (30, 20);
    field.applyStroke ({ {}, 10.0f, 1, 1.0f });   // no points: nothing
    for (float v : field.data)
        ASSERT_EQ (v, 0.0f);
    field.applyStrokes ({ { { at (5.0f, 10.0f), at (25.0f, 10.0f) }, 8.0f, 1, 1.0f } });
    float dx = 0, dy = 0;
    field.getDisplacement (15, 10, dx, dy);
    EXPECT_LT (dx, 0.0f);

    // A uniform field of (1, 0) at strength 2 reads two columns to the right, or the
    // pixel itself where that leaves the image; only the rectangle changes.
    auto source = randomRgba (10, 6, 3);
    auto image = sxAdopt (source->clone());
    const auto uniform = uniformField (10, 6, 1.0f, 0.0f);
    warpByField (*image, *image, uniform, 2.0f, PixelRect (0.0f, 1.0f, 9.0f, 4.0f));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const bool inRect = y >= 1 && y <= 4;
            const int from = inRect && x + 2 < 10 ? x + 2 : x;
            ASSERT_EQ (image->pixels[y * 10 + x], source->pixels[y * 10 + from]) << x << "," << y;
        }

    // A rectangle wholly outside the image changes nothing; the unset one means everything.
    auto outside = sxAdopt (source->clone());
    warpByField (*outside, *source, uniform, 2.0f, PixelRect (20.0f, 20.0f, 30.0f, 30.0f));
    EXPECT_TRUE (outside->equals (*source));
    warpByField (*outside, *source, uniform, 2.0f, PixelRect::unset());
    EXPECT_EQ (outside->pixels[0], source->pixels[2]);
}
