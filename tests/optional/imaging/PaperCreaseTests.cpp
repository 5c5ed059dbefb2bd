#include "optional/imaging/creases/PaperCreases.h"
#include "optional/ui/creases/SxCreaseData.h"

#include "core/geometry/SxSegment.h"
#include "core/raster/SxImageAlphaByte.h"
#include "imaging/SxImageAlphaFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

/* Paper creases: each type's profile against values worked out from its formula, the
   sides and edges it may touch, and the same bytes whatever the row split. */
namespace creasetest
{
    SxSegment segment (float x1, float y1, float x2, float y2)
    {
        return SxSegment (StrokePoint { x1, y1 }, StrokePoint { x2, y2 });
    }

    /** A crease of the type without noise terms (unevenness and bumps 0). */
    SxCreaseData plainCrease (int type, int wayUp, float depth, float width)
    {
        SxCreaseData crease;
        crease.mCreaseType = type;
        crease.mWayup = wayUp;
        crease.mDepth = depth;
        crease.mWidth = width;
        crease.mUneven = 0.0f;
        crease.mBumps = 0.0f;
        return crease;
    }

    /** Renders the creases over a fresh zero map of the size. */
    SxImageAlphaFloat rendered (int w, int h, const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                                const SxImageAlphaByte* mask = nullptr, SxImageAlphaFloat* second = nullptr)
    {
        SxImageAlphaFloat map (w, h);
        renderPaperCreases (map, second, segments, creases, mask);
        return map;
    }

    float at (const SxImageAlphaFloat& map, int x, int y)    { return map.getRow (y)[x]; }

    bool sameValues (const SxImageAlphaFloat& a, const SxImageAlphaFloat& b)
    {
        return a.width == b.width && a.height == b.height
               && std::memcmp (a.data, b.data, a.getValueCount() * sizeof (float)) == 0;
    }

    /** A horizontal ramp mask, dark on the left, light on the right. */
    SxRef<SxImageAlphaByte> rampMask (int w, int h)
    {
        auto mask = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask->pixels[y * w + x] = (std::uint8_t) (x * 255 / (w - 1));
        return mask;
    }

    /** Every type with all noise terms, way up and down, crossing the map. */
    void busyScene (std::vector<SxSegment>& segments, std::vector<SxCreaseData>& creases)
    {
        const int types[] = { 0, 1, 2, 9, 0, 1 };
        const float ends[][4] = { { 10, 20, 290, 180 }, { 280, 10, 40, 190 }, { 150, 0, 160, 199 },
                                  { 0, 100, 299, 90 }, { 60, 60, 60, 60 }, { 200, 150, 250, 40 } };
        for (int i = 0; i < 6; ++i)
        {
            segments.push_back (segment (ends[i][0], ends[i][1], ends[i][2], ends[i][3]));
            SxCreaseData crease;
            crease.mCreaseType = types[i];
            crease.mWayup = i % 2;
            crease.mSeed = 3 + i;
            crease.mWidth = types[i] == 2 || types[i] == 9 ? 12.0f : 0.3f;
            creases.push_back (crease);
        }
    }
}

using namespace creasetest;

TEST (PaperCreases, SameBytesTwiceAndWhateverTheRowSplit)
{
    std::vector<SxSegment> segments;
    std::vector<SxCreaseData> creases;
    busyScene (segments, creases);
    const auto mask = rampMask (37, 23);   // another size than the map: read stretched

    SxImageAlphaFloat second1 (300, 200), second2 (300, 200);
    const auto first = rendered (300, 200, segments, creases, mask.get(), &second1);
    const auto again = rendered (300, 200, segments, creases, mask.get(), &second2);
    EXPECT_TRUE (sameValues (first, again));
    EXPECT_TRUE (sameValues (second1, second2));

    // One band on this thread gives the same bytes as the split over the workers.
    SxImageAlphaFloat whole (300, 200);
    renderPaperCreaseBand (whole, nullptr, segments, creases, mask.get(), PixelSpan { 0, 0, 299, 199 });
    EXPECT_TRUE (sameValues (first, whole));

    float largest = 0.0f;
    for (std::size_t i = 0; i < first.getValueCount(); ++i)
    {
        ASSERT_TRUE (std::isfinite (first.data[i]));
        largest = std::max (largest, std::abs (first.data[i]));
    }
    EXPECT_GT (largest, 0.5f);

    // The caller's records keep their settings, noise and working values.
    for (const auto& crease : creases)
    {
        EXPECT_EQ (crease.noise.seed, 200.0f);
        EXPECT_EQ (crease.working.length, 0.0f);
    }
}

TEST (PaperCreases, RowBandsCoverTheMapInOrder)
{
    struct Case { int height, processors; std::vector<std::pair<int, int>> bands; };
    const Case cases[] = {
        { 10, 4, { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 4, 9 } } },
        { 10, 2, { { 0, 4 }, { 5, 9 } } },
        { 10, 1, { { 0, 9 } } },
        { 3, 8, { { 0, 2 } } },                           // too few rows to split
        { 4, 3, { { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 3 } } },
        { 400, 16, { { 0, 99 }, { 100, 198 }, { 199, 297 }, { 298, 399 } } },
    };
    for (const auto& c : cases)
    {
        const auto bands = paperCreaseRowBands (c.height, c.processors);
        ASSERT_EQ (bands.size(), c.bands.size()) << c.height << " rows, " << c.processors << " processors";
        for (std::size_t i = 0; i < bands.size(); ++i)
        {
            EXPECT_EQ (bands[i].firstRow, c.bands[i].first);
            EXPECT_EQ (bands[i].lastRow, c.bands[i].second);
        }
    }

    for (int height = 1; height < 40; ++height)
        for (int processors : { 1, 2, 3, 8 })
        {
            int next = 0;
            for (const auto& band : paperCreaseRowBands (height, processors))
            {
                EXPECT_EQ (band.firstRow, next);
                next = std::max (next, band.lastRow + 1);
            }
            EXPECT_EQ (next, height);
        }
}

TEST (PaperCreases, RoundedCreaseProfileAcrossTheLine)
{
    // 256 x 256, type 0, depth 0.5, width 0.25: b = 0.0625, radius A = 20, the line's
    // core c = 3 x 0.25 / 20; change = sign x 7b x (1 - s)^3 with s = d / 15 beyond the
    // core and s = c / 2 on the line.
    const float b = 0.0625f, c = 0.0375f;
    const std::vector<SxSegment> line { segment (50.0f, 128.0f, 200.0f, 128.0f) };

    struct Case { int distance; float expected; };
    const Case cases[] = {
        { 0, 7.0f * b * std::pow (1.0f - 0.5f * c, 3.0f) },
        { 5, 7.0f * b * std::pow (1.0f - 5.0f / 15.0f, 3.0f) },
        { 10, 7.0f * b * std::pow (1.0f - 10.0f / 15.0f, 3.0f) },
        { 15, 0.0f },
        { 40, 0.0f },
    };
    for (int wayUp : { 0, 1 })
    {
        const auto map = rendered (256, 256, line, { plainCrease (0, wayUp, 0.5f, 0.25f) });
        const float sign = wayUp != 0 ? 1.0f : -1.0f;
        for (const auto& k : cases)
        {
            EXPECT_NEAR (at (map, 120, 128 - k.distance), sign * k.expected, 2.0e-3f) << "distance " << k.distance << ", way up " << wayUp;
            EXPECT_NEAR (at (map, 120, 128 + k.distance), sign * k.expected, 2.0e-3f) << "distance " << k.distance << ", way up " << wayUp;
        }
        EXPECT_EQ (at (map, 10, 128), 0.0f);   // beyond the end by more than the radius
    }

    // Type 1 is deeper for the same settings.
    const auto wide = rendered (256, 256, line, { plainCrease (1, 0, 0.5f, 0.25f) });
    EXPECT_LT (at (wide, 120, 128), -1.0f);
}

TEST (PaperCreases, RoundedCreasesSpareTheLastColumnAndRowStepsAndTroughsDoNot)
{
    // A line running down at column 60 and one running left at row 60: the left of
    // each (F < 0) lies towards the last column and the last row.
    const std::vector<SxSegment> edges { segment (60.0f, 0.0f, 60.0f, 63.0f), segment (63.0f, 60.0f, 0.0f, 60.0f) };
    for (int type : { 0, 1, 2, 9 })
    {
        const float width = type == 2 || type == 9 ? 10.0f : 0.4f;
        const auto map = rendered (64, 64, edges, { plainCrease (type, 1, 0.5f, width), plainCrease (type, 1, 0.5f, width) });
        const bool rounded = type < 2;
        EXPECT_EQ (at (map, 63, 30) != 0.0f, ! rounded) << "type " << type;
        EXPECT_EQ (at (map, 30, 63) != 0.0f, ! rounded) << "type " << type;
        EXPECT_NE (at (map, 62, 30), 0.0f) << "type " << type;
        EXPECT_NE (at (map, 30, 62), 0.0f) << "type " << type;
    }
}

TEST (PaperCreases, StepsRiseOnOneSideAndTroughsOnBoth)
{
    // A line running right: the left of its direction is above it (F < 0).
    const std::vector<SxSegment> line { segment (10.0f, 32.0f, 54.0f, 32.0f) };
    SxImageAlphaFloat stepSecond (64, 64), troughSecond (64, 64);
    const auto step = rendered (64, 64, line, { plainCrease (2, 0, 0.5f, 8.0f) }, nullptr, &stepSecond);
    const auto trough = rendered (64, 64, line, { plainCrease (9, 1, 0.5f, 8.0f) }, nullptr, &troughSecond);

    // Read next to the start, where the 0.01 nudge of the level end tilts the line least.
    // step: (|F| / 8)^3 x (0.5 x 0.5 + 0.5) x 7 x -1; trough: (|F| / 8)^3 x 1.45 x 3.5 x +1
    struct Case { int row; float step, trough; };
    const Case cases[] = {
        { 28, -0.125f * 5.25f, 0.125f * 5.075f },
        { 24, -5.25f, 5.075f },
        { 26, -0.421875f * 5.25f, 0.421875f * 5.075f },
        { 36, 0.0f, 0.125f * 5.075f },
        { 40, 0.0f, 5.075f },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (at (step, 11, c.row), c.step, 1.0e-3f) << "row " << c.row;
        EXPECT_NEAR (at (stepSecond, 11, c.row), -0.25f * c.step, 5.0e-4f) << "row " << c.row;
        EXPECT_NEAR (at (trough, 11, c.row), c.trough, 1.0e-3f) << "row " << c.row;
        EXPECT_NEAR (at (troughSecond, 11, c.row), -0.25f * c.trough, 5.0e-4f) << "row " << c.row;
    }
    EXPECT_NEAR (at (trough, 30, 32), 0.0f, 1.0e-3f);
    EXPECT_EQ (at (trough, 30, 20), 0.0f);   // outside the box of margin 8
}

TEST (PaperCreases, OddInputsDrawNothingOrWhatTheyCan)
{
    // Folds and unknown types draw nothing here.
    for (int type : { 3, 4, -1 })
    {
        const auto map = rendered (32, 32, { segment (2, 2, 30, 30) }, { plainCrease (type, 1, 0.5f, 0.3f) });
        for (std::size_t i = 0; i < map.getValueCount(); ++i)
            ASSERT_EQ (map.data[i], 0.0f) << "type " << type;
    }

    // A segment whose ends coincide still presses a dimple.
    const auto dot = rendered (64, 64, { segment (32, 32, 32, 32) }, { plainCrease (0, 0, 0.5f, 0.3f) });
    EXPECT_LT (at (dot, 32, 32), 0.0f);
    for (std::size_t i = 0; i < dot.getValueCount(); ++i)
        ASSERT_TRUE (std::isfinite (dot.data[i]));

    // Segments without a crease record are skipped; a second map of another size is
    // left alone; an empty map is no work.
    SxImageAlphaFloat smallSecond (5, 5);
    const auto one = rendered (64, 64, { segment (0, 10, 63, 10), segment (0, 50, 63, 50) }, { plainCrease (9, 1, 0.5f, 4.0f) },
                               nullptr, &smallSecond);
    EXPECT_NE (at (one, 20, 6), 0.0f);
    EXPECT_EQ (at (one, 20, 46), 0.0f);
    for (std::size_t i = 0; i < smallSecond.getValueCount(); ++i)
        ASSERT_EQ (smallSecond.data[i], 0.0f);
    SxImageAlphaFloat empty;
    renderPaperCreases (empty, nullptr, { segment (0, 0, 5, 5) }, { plainCrease (0, 1, 0.5f, 0.3f) }, nullptr);
}

TEST (PaperCreases, LightMaskDeepensUnevenCreases)
{
    const std::vector<SxSegment> line { segment (20.0f, 64.0f, 108.0f, 64.0f) };
    auto crease = plainCrease (0, 0, 0.5f, 0.4f);
    crease.mUneven = 0.8f;

    auto dark = sxAdopt (SxImageAlphaByte::createBlank (8, 8));
    auto light = sxAdopt (SxImageAlphaByte::createBlank (8, 8));
    std::memset (light->pixels, 255, 64);
    const auto underDark = rendered (128, 128, line, { crease }, dark.get());
    const auto underLight = rendered (128, 128, line, { crease }, light.get());

    int deeper = 0;
    for (std::size_t i = 0; i < underDark.getValueCount(); ++i)
    {
        ASSERT_LE (underLight.data[i], underDark.data[i] + 1.0e-6f);
        deeper += underLight.data[i] < underDark.data[i] - 1.0e-3f ? 1 : 0;
    }
    EXPECT_GT (deeper, 100);
}

TEST (PaperCreases, SingleProfileUsesTheRawSettings)
{
    // radius trunc(256 x 0.25) = 64, change -mDepth x (1 - c/2)^3 on the line with
    // c = 3 x 0.25 / 64; the record need not have been prepared.
    SxSegment line = segment (30.0f, 100.0f, 220.0f, 100.0f);
    auto crease = plainCrease (0, 0, 2.0f, 0.25f);
    SxImageAlphaFloat map (256, 256);
    renderCreaseProfile (line, map, crease, nullptr);
    const float c = 3.0f * 0.25f / 64.0f;
    EXPECT_NEAR (at (map, 100, 100), -2.0f * std::pow (1.0f - 0.5f * c, 3.0f), 1.0e-3f);
    EXPECT_NEAR (at (map, 100, 124), -2.0f * std::pow (1.0f - 24.0f / 48.0f, 3.0f), 1.0e-3f);
    EXPECT_EQ (at (map, 100, 150), 0.0f);
}

TEST (PaperCreases, PreparingSeedsTheRecordsNoise)
{
    SxCreaseData crease;
    crease.mSeed = 4;
    crease.mFrequency = 100.0f;
    crease.mWayup = 1;
    prepareCreaseForSegment (crease, segment (0.0f, 0.0f, 30.0f, 40.0f), 10);
    EXPECT_EQ (crease.noise.seed, 10.0f + 33.0f * 4.0f);
    EXPECT_EQ (crease.noise.cellSize, 2.0f);
    EXPECT_EQ (crease.noise.octaveCount, 7);
    EXPECT_FLOAT_EQ (crease.working.length, 50.0f);
    EXPECT_EQ (crease.working.direction, 1.0f);
}
