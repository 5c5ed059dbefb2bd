#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <cstdint>

class SxImageRgbaBytes;

/** Cutting an image into square tiles of a given edge, numbered by column and row
    from the top-left, and writing processed tiles back. Rectangles are inclusive.
    An edge below 1 gives no tiles. */

/** columns = ceil(width / edge), rows = ceil(height / edge); 0 and 0 for an edge
    below 1 or an empty size. */
void computeTileCounts (const StrokePoint& size, int edge, int& columns, int& rows);

/** The rectangle of tile (column, row): edge x column .. edge x (column + 1) - 1 (rows
    likewise), the right and bottom lowered to the image's last column and row. */
void computeTileRect (PixelRect& rect, const StrokePoint& imageSize, int edge, int column, int row);

/** The tile rectangle grown by the margin on every side and clamped to the image;
    the margin record receives how far each side reaches beyond the plain tile
    (left, top, right, bottom). */
void computeTileRectWithMargin (PixelRect& rect, const StrokePoint& imageSize, int edge, int column, int row,
                                int margin, PixelRect& marginRecord);

/** Copies a tile buffer (rows of rowBytes, four bytes per pixel) that covers the
    rectangle into the image at the rectangle; rows and columns outside the image
    are skipped. */
void copyBufferIntoImageRect (SxImageRgbaBytes& image, const uint8_t* buffer, int rowBytes, const PixelRect& rect);

/** Copies the inner part of a tile buffer that covers the tile rectangle (the
    rectangle less the margin record on each side) into the image; rows and columns
    outside the image are skipped. */
void copyTileInteriorIntoImage (SxImageRgbaBytes& image, const uint8_t* buffer, int rowBytes,
                                const PixelRect& tileRect, const PixelRect& marginRecord);
