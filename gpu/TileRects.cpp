/*
 * Cuts an image into tiles that can be processed one at a time and puts the results back. A tile
 * may be read with a margin of its neighbours' pixels; the margin record made with that rectangle
 * is what copyTileInteriorIntoImage needs to leave the margin out when writing, so adjoining tiles
 * don't overwrite each other. Both copy functions share copyRows, which does the clipping.
 */
#include "gpu/TileRects.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void computeTileCounts (const StrokePoint& size, int edge, int& columns, int& rows)
{
    columns = 0;
    rows = 0;
    // Written as a negated comparison so that a NaN size also gives no tiles.
    if (edge < 1 || ! (size.x > 0.0f) || ! (size.y > 0.0f))
        return;
    // Rounds up so that a partial last tile counts: width 1000 with edge 256 gives 4 columns.
    columns = (int) std::ceil ((double) size.x / (double) edge);
    rows = (int) std::ceil ((double) size.y / (double) edge);
}

void computeTileRect (PixelRect& rect, const StrokePoint& imageSize, int edge, int column, int row)
{
    rect.left = (float) edge * (float) column;
    rect.right = (float) edge * (float) (column + 1) - 1.0f;
    rect.top = (float) edge * (float) row;
    rect.bottom = (float) edge * (float) (row + 1) - 1.0f;
    // With width 1000 and edge 256, column 3 runs from 768 to 999 instead of 1023. A column past
    // the last one comes out with right below left.
    rect.right = std::min (rect.right, imageSize.x - 1.0f);
    rect.bottom = std::min (rect.bottom, imageSize.y - 1.0f);
}

void computeTileRectWithMargin (PixelRect& rect, const StrokePoint& imageSize, int edge, int column, int row,
                                int margin, PixelRect& marginRecord)
{
    rect.left = (float) edge * (float) column - (float) margin;
    rect.right = (float) edge * (float) (column + 1) + (float) margin - 1.0f;
    rect.top = (float) edge * (float) row - (float) margin;
    rect.bottom = (float) edge * (float) (row + 1) + (float) margin - 1.0f;

    rect.left = std::max (rect.left, 0.0f);
    rect.top = std::max (rect.top, 0.0f);
    rect.right = std::min (rect.right, imageSize.x - 1.0f);
    rect.bottom = std::min (rect.bottom, imageSize.y - 1.0f);

    PixelRect inner;
    computeTileRect (inner, imageSize, edge, column, row);
    // Taken after clamping, so it holds the margin really present. With width 1000, edge 256 and
    // margin 16, column 1 spans 240 to 527 and records 16 on both sides; column 0 starts at 0 and
    // records 0 on the left.
    marginRecord = PixelRect (inner.left - rect.left, inner.top - rect.top,
                              rect.right - inner.right, rect.bottom - inner.bottom);
}

namespace
{
    /** Copies buffer rows into image rows y0..y1, columns x0..x1 (inclusive, image
        coordinates), where buffer pixel (bx, by) corresponds to image pixel
        (bx + originX, by + originY). Everything is clipped to the image. */
    void copyRows (SxImageRgbaBytes& image, const uint8_t* buffer, int rowBytes,
                   int x0, int y0, int x1, int y1, int originX, int originY)
    {
        if (buffer == nullptr || image.pixels == nullptr || rowBytes < 4)
            return;
        x0 = std::max (x0, 0);
        y0 = std::max (y0, 0);
        x1 = std::min (x1, image.width - 1);
        y1 = std::min (y1, image.height - 1);
        // The buffer covers columns from originX on, as many as one row holds.
        x0 = std::max (x0, originX);
        // Columns are limited by what one buffer row holds, but the buffer's height isn't known
        // here: the caller must supply rows down to the clipped y1.
        x1 = std::min (x1, originX + rowBytes / 4 - 1);
        y0 = std::max (y0, originY);
        if (x1 < x0 || y1 < y0)
            return;

        const size_t count = (size_t) (x1 - x0 + 1) * 4;
        for (int y = y0; y <= y1; ++y)
            std::memcpy (getImageRow (image, y) + x0,
                         buffer + (size_t) (y - originY) * (size_t) rowBytes + (size_t) (x0 - originX) * 4,
                         count);
    }
}

void copyBufferIntoImageRect (SxImageRgbaBytes& image, const uint8_t* buffer, int rowBytes, const PixelRect& rect)
{
    const int left = (int) rect.left, top = (int) rect.top;
    copyRows (image, buffer, rowBytes, left, top, (int) rect.right, (int) rect.bottom, left, top);
}

void copyTileInteriorIntoImage (SxImageRgbaBytes& image, const uint8_t* buffer, int rowBytes,
                                const PixelRect& tileRect, const PixelRect& marginRecord)
{
    const int left = (int) tileRect.left, top = (int) tileRect.top;
    // The origin stays at the grown rectangle's corner, since the buffer starts there. For a tile
    // at 240 with a left margin of 16, image column 256 is filled from buffer column 16.
    copyRows (image, buffer, rowBytes,
              (int) (tileRect.left + marginRecord.left), (int) (tileRect.top + marginRecord.top),
              (int) (tileRect.right - marginRecord.right), (int) (tileRect.bottom - marginRecord.bottom),
              left, top);
}
