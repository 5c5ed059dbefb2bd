/*
 * Checks the shared lookup tables behind the table-driven pixel blends, then the seeded grid of
 * jittered points. The tables are reached through global pointers, which the tests read only after
 * a call that builds them or a blend that uses them. Blend results are compared either with
 * literal colours or with sums of table entries, so the table contents are pinned first.
 */
#include "imaging/BlendTables.h"
#include "imaging/JitteredGrid.h"

#include "core/raster/PackedArgb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

TEST (BlendTables, TableContents)
{
    ensureBlendTables();
    ASSERT_NE (mulTable, nullptr);
    ASSERT_NE (invMulTable, nullptr);
    ASSERT_NE (rampUpTable, nullptr);
    ASSERT_NE (rampDownTable, nullptr);

    // (v, w) -> trunc(v * (w / 255)), trunc((1 - w / 255) * v)
    const struct { int v, w, mul, inv; } cases[] = {
        { 0, 0, 0, 0 }, { 255, 255, 255, 0 }, { 255, 0, 0, 255 }, { 200, 128, 100, 99 },
        { 100, 51, 20, 80 }, { 17, 254, 16, 0 },
    };
    for (const auto& c : cases)
    {
        // The weight selects a row of 256 entries and the value a column. For 200 at weight 128
        // the parts are 100.4 and 99.6, both cut, so they add up to 199 and not 200.
        EXPECT_EQ (mulTable[c.v + 256 * c.w], c.mul) << c.v << " " << c.w;
        EXPECT_EQ (invMulTable[c.v + 256 * c.w], c.inv) << c.v << " " << c.w;
    }
    // The blend adds one entry of each table, and this bound keeps that sum inside a byte.
    for (int i = 0; i < 65536; ++i)
        ASSERT_LE (mulTable[i] + invMulTable[i], 255);

    EXPECT_FLOAT_EQ (rampUpTable[0], 0.0f);
    EXPECT_FLOAT_EQ (rampUpTable[765], 510.0f);
    EXPECT_FLOAT_EQ (rampUpTable[382], 382.0f / 765.0f * 510.0f);
    EXPECT_FLOAT_EQ (rampDownTable[0], 510.0f);
    EXPECT_NEAR (rampDownTable[765], 0.0f, 1e-4);
}

TEST (BlendTables, FirstUseFromManyThreads)
{
    const std::int32_t* seen[4] = {};
    std::thread threads[4];
    for (int t = 0; t < 4; ++t)
        threads[t] = std::thread ([&seen, t] { buildMultiplyTables(); seen[t] = mulTable; });
    // Each thread writes only its own slot, and joining makes those writes visible before the
    // comparison below.
    for (auto& t : threads)
        t.join();
    for (auto* s : seen)
        EXPECT_EQ (s, mulTable);
}

TEST (BlendTables, PixelBlends)
{
    const std::uint32_t target = PackedArgb::fromArgb (77, 10, 20, 30);

    // Alpha 0 leaves the colour, alpha 255 copies it; the target's alpha stays.
    std::uint32_t t = target;
    blendPixelByTables (t, PackedArgb::fromArgb (0, 200, 100, 50));
    EXPECT_EQ (t, target);
    t = target;
    blendPixelByTables (t, PackedArgb::fromArgb (255, 200, 100, 50));
    EXPECT_EQ (t, PackedArgb::fromArgb (77, 200, 100, 50));

    // Half alpha: row 128.
    t = target;
    blendPixelByTables (t, PackedArgb::fromArgb (128, 200, 100, 50));
    // Red comes to 100 + 4 = 104: 200 * 128 / 255 and 10 * 127 / 255, each cut before the sum.
    EXPECT_EQ (t, PackedArgb::fromArgb (77, (std::uint8_t) (mulTable[200 + 256 * 128] + invMulTable[10 + 256 * 128]),
                                        (std::uint8_t) (mulTable[100 + 256 * 128] + invMulTable[20 + 256 * 128]),
                                        (std::uint8_t) (mulTable[50 + 256 * 128] + invMulTable[30 + 256 * 128])));

    // Opacity 128 with alpha 255 uses row 127; opacity 256 is the plain blend.
    const std::uint32_t source = PackedArgb::fromArgb (255, 200, 100, 50);
    t = target;
    // The row is alpha times opacity over 256: 255 * 128 / 256 = 127.5, cut to 127. With 256 the
    // alpha is unchanged.
    blendPixelByTablesWithOpacity (t, source, 128);
    EXPECT_EQ (PackedArgb::getRed (t), mulTable[200 + 256 * 127] + invMulTable[10 + 256 * 127]);
    EXPECT_EQ (PackedArgb::getAlpha (t), 77);

    for (int alpha : { 0, 1, 90, 255 })
    {
        std::uint32_t a = target, b = target;
        const std::uint32_t s = PackedArgb::withAlpha (source, (std::uint8_t) alpha);
        blendPixelByTables (a, s);
        blendPixelByTablesWithOpacity (b, s, 256);
        EXPECT_EQ (a, b) << alpha;
    }

    // Opacities beyond 0 .. 256 stay inside the table.
    t = target;
    blendPixelByTablesWithOpacity (t, source, 100000);
    EXPECT_EQ (t, PackedArgb::fromArgb (77, 200, 100, 50));
    t = target;
    blendPixelByTablesWithOpacity (t, source, -5);
    EXPECT_EQ (t, target);
}

TEST (JitteredGrid, PointsCoverTheAreaRepeatably)
{
    const auto points = jitteredGridPoints (100, 50, 10, 1234);
    // Each direction has two more points than whole steps: 100 / 10 + 2 = 12 columns and 50 / 10 +
    // 2 = 7 rows.
    ASSERT_EQ (points.size(), 12u * 7u);

    const auto again = jitteredGridPoints (100, 50, 10, 1234);
    const auto other = jitteredGridPoints (100, 50, 10, 99);
    bool differs = false;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ (points[i].x, again[i].x);
        EXPECT_EQ (points[i].y, again[i].y);
        differs = differs || points[i].x != other[i].x || points[i].y != other[i].y;

        // Point i lies in its cell (column j, row i), shifted back by half a cell.
        const int row = (int) i / 12, column = (int) i % 12;
        // Points are stored row by row, 12 to a row. Column 0 may fall from -5 to 5 and column 11
        // from 105 to 115, so the area is covered past both edges.
        EXPECT_GE (points[i].x, column * 10 - 5);
        EXPECT_LE (points[i].x, column * 10 + 5);
        EXPECT_GE (points[i].y, row * 10 - 5);
        EXPECT_LE (points[i].y, row * 10 + 5);
        EXPECT_EQ (points[i].x, std::trunc (points[i].x));
        EXPECT_EQ (points[i].pressure, 1.0f);
        EXPECT_EQ (points[i].orientation, 0.0f);
    }
    EXPECT_TRUE (differs);

    EXPECT_EQ (jitteredGridPoints (95, 55, 10, 1).size(), 11u * 7u);   // trunc(9.5 + 2), trunc(5.5 + 2)
    EXPECT_TRUE (jitteredGridPoints (100, 50, 0, 1).empty());
}
