/*
 * Checks the arithmetic that cuts a picture into tiles and the copies that put finished tiles
 * back, all in main memory. Rectangles include their right and bottom edges, so a 32-pixel tile at
 * 0 ends at 31. The tests follow a tile's path: how many there are, where each lies with and
 * without its margin, and which pixels a copy may touch.
 */
#include "gpu/TileRects.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    void expectRect (const PixelRect& r, float l, float t, float rt, float b, const char* what)
    {
        EXPECT_EQ (r, PixelRect (l, t, rt, b)) << what << ": got " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST (TileRects, Counts)
{
    // A started tile counts as a whole one: 100 / 32 gives 4 columns, while 64 / 32 gives exactly
    // 2 rows. An empty width clears both counts, even with a height of 10.
    const struct { float w, h; int edge, columns, rows; } cases[] = {
        { 1946, 1, 1945, 2, 1 },
        { 1945, 1945, 1945, 1, 1 },
        { 100, 64, 32, 4, 2 },
        { 1, 1, 2048, 1, 1 },
        { 0, 10, 32, 0, 0 },
        { 10, 10, 0, 0, 0 },   // no edge: no tiles instead of a division by zero
        { 10, 10, -4, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // No case expects -1, so a call that leaves a count unwritten fails.
        int columns = -1, rows = -1;
        computeTileCounts ({ c.w, c.h }, c.edge, columns, rows);
        EXPECT_EQ (columns, c.columns) << c.w << "x" << c.h << " edge " << c.edge;
        EXPECT_EQ (rows, c.rows) << c.w << "x" << c.h << " edge " << c.edge;
    }
}

TEST (TileRects, RectanglesWithAndWithoutMargin)
{
    const StrokePoint size { 100, 100 };
    const struct { int column, row; PixelRect plain, withMargin, margins; } cases[] = {
        { 0, 0, { 0, 0, 31, 31 },   { 0, 0, 39, 39 },    { 0, 0, 8, 8 } },   // clamped on the left and top
        { 1, 1, { 32, 32, 63, 63 }, { 24, 24, 71, 71 },  { 8, 8, 8, 8 } },   // inner tile
        { 3, 3, { 96, 96, 99, 99 }, { 88, 88, 99, 99 },  { 8, 8, 0, 0 } },   // last column and row end at the image
    };
    for (const auto& c : cases)
    {
        PixelRect plain, grown, margins;
        computeTileRect (plain, size, 32, c.column, c.row);
        // The margin of 8 is cut at the image, and margins records what was really added on each
        // side. Tile 3 would reach 99 + 8 = 107 but stays at 99, so its right margin is 0.
        computeTileRectWithMargin (grown, size, 32, c.column, c.row, 8, margins);
        expectRect (plain, c.plain.left, c.plain.top, c.plain.right, c.plain.bottom, "plain");
        expectRect (grown, c.withMargin.left, c.withMargin.top, c.withMargin.right, c.withMargin.bottom, "margin");
        expectRect (margins, c.margins.left, c.margins.top, c.margins.right, c.margins.bottom, "record");
    }
}

TEST (TileRects, CopiesLandInTheRectangleAndStayInsideTheImage)
{
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (10, 8));

    // A 6 x 5 tile buffer with padded rows (8 pixels per row), value = 1000 + row * 100 + column.
    const int rowBytes = 8 * 4;
    // The two padding columns hold values too (1006 and 1007 in the first row). A copy that
    // ignored rowBytes would start its second row with 1006 instead of 1100.
    std::vector<uint32_t> buffer (8 * 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x)
            buffer[(size_t) (y * 8 + x)] = (uint32_t) (1000 + y * 100 + x);
    const auto* bytes = reinterpret_cast<const uint8_t*> (buffer.data());

    copyBufferIntoImageRect (*image, bytes, rowBytes, PixelRect (2, 1, 7, 5));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const bool inside = x >= 2 && x <= 7 && y >= 1 && y <= 5;
            // Buffer positions count from the rectangle's corner: pixel (4, 3) takes row 2, column
            // 2, which is 1202. Zero outside shows that nothing spilled over.
            ASSERT_EQ (image->getPixel (x, y), inside ? (uint32_t) (1000 + (y - 1) * 100 + (x - 2)) : 0u) << x << "," << y;
        }

    // A rectangle reaching past the image writes only its part inside.
    clearImage (*image);
    copyBufferIntoImageRect (*image, bytes, rowBytes, PixelRect (7, 5, 12, 9));
    // Only x 7 to 9 and y 5 to 7 lie inside. The cut on the right and bottom must not shift the
    // source, so (9, 7) still reads row 2, column 2.
    EXPECT_EQ (image->getPixel (7, 5), 1000u);
    EXPECT_EQ (image->getPixel (9, 7), (uint32_t) (1000 + 2 * 100 + 2));
    EXPECT_EQ (image->getPixel (6, 5), 0u);

    // Only the interior of a tile with margins is copied.
    clearImage (*image);
    copyTileInteriorIntoImage (*image, bytes, rowBytes, PixelRect (2, 1, 7, 5), PixelRect (1, 2, 0, 1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // Margins of left 1, top 2, right 0 and bottom 1 shrink the rectangle to x 3 to 7 and
            // y 3 to 4. The source skips the margin as well: pixel (3, 3) gets 1201, not 1000.
            const bool inside = x >= 3 && x <= 7 && y >= 3 && y <= 4;
            ASSERT_EQ (image->getPixel (x, y), inside ? (uint32_t) (1000 + (y - 1) * 100 + (x - 2)) : 0u) << x << "," << y;
        }
}
