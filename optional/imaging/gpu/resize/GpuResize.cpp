/*
 * Resizes an image in place by rendering matching pairs of source and result tiles. resizeOnGpu
 * derives both tile edges and margins from one scale, cuts each source tile from the untouched
 * image, and lets renderTilePair draw it at the result tile's size. Only the interior of each
 * read-back is copied into a separate result, whose buffer is swapped into the image at the end.
 */
#include "optional/imaging/gpu/resize/GpuResize.h"

#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/TileRects.h"
#include "gpu/filters/GPUImageResize.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gpuresize
{
    StrokePoint sizeOf (const SxImageRgbaBytes& image)
    {
        StrokePoint p;
        p.x = (float) image.width;
        p.y = (float) image.height;
        return p;
    }

    /** Renders one tile pair: a blank frame of the result tile's size fixes the output,
        the node draws the source tile over it; the read-back goes to keep. */
    template <typename Keep>
    void renderTilePair (const SxImageRgbaBytes& sourceTile, int resultWidth, int resultHeight, int resizeType, Keep&& keep)
    {
        SxRef<SxImageRgbaBytes> frame (SxImageRgbaBytes::createBlank (resultWidth, resultHeight));
        GPUImageRawDataInput input;
        input.uploadBytes (reinterpret_cast<const uint8_t*> (frame->pixels), { (float) resultWidth, (float) resultHeight });

        GPUImageResize node;
        node.init();
        node.setSource (reinterpret_cast<const uint8_t*> (sourceTile.pixels), sourceTile.width, sourceTile.height, resizeType);
        input.addTarget (&node);
        input.processData();

        int rowBytes = 0;
        // Without a read-back, keep is not called and this part of the result stays blank. The row
        // length is handed on because the copy must step by it, not by the tile's width.
        if (const uint8_t* pixels = node.readPixels (rowBytes))
            keep (pixels, rowBytes);
        // The pixels are given back only after keep has copied them, so keep must not hold on to
        // the pointer.
        node.releasePixels();
        input.removeAllTargets();
        input.releaseResources();
        node.releaseResources();
    }
}

void resizeOnGpu (SxImageRgbaBytes& image, GPUSize targetSize, int resizeType)
{
    // The finiteness tests protect the casts to int below, which are undefined for NaN and
    // infinity.
    if (image.pixels == nullptr || image.width < 1 || image.height < 1
         || ! std::isfinite (targetSize.width) || ! std::isfinite (targetSize.height)
         || targetSize.width < 1.0f || targetSize.height < 1.0f)
        return;

    const float scale = targetSize.width / (float) image.width;
    const int newWidth = (int) targetSize.width, newHeight = (int) targetSize.height;

    const bool shrinking = scale <= 1.0f;
    // Shrinking keeps 2000 source pixels a tile; at scale 0.5 they become 1000. Enlarging leaves
    // room for a margin: scale 4 gives (2000 - 80) / 4 = 480 source pixels and 1920 result pixels.
    int sourceEdge = shrinking ? (int) std::min (2000.0f, 2000.0f / scale)
                               : (int) ((2000.0f - 20.0f * scale) / scale);
    // Tests cut small images into many tiles by lowering the source tile's edge.
    if (const int limit = tiledOperationTileEdgeLimit(); limit > 0)
        sourceEdge = std::min (sourceEdge, limit);
    const int resultEdge = (int) ((float) sourceEdge * scale);
    // At scale 100 the enlarging formula gives 0, so there is no tile to draw and the image stays
    // as it is.
    if (sourceEdge < 1 || resultEdge < 1)
        return;
    // The same 20 source pixels measured in the result: 80 pixels at scale 4.
    const int resultMargin = shrinking ? 0 : (int) (20.0f * scale);
    const int sourceMargin = shrinking ? 0 : 20;

    SxRef<SxImageRgbaBytes> result (SxImageRgbaBytes::createBlank (newWidth, newHeight));
    const StrokePoint resultSize = gpuresize::sizeOf (*result), sourceSize = gpuresize::sizeOf (image);
    int columns = 0, rows = 0;
    // The tiles are counted on the result. The same column and row then pick the source tile,
    // which ties each pair together.
    computeTileCounts (resultSize, resultEdge, columns, rows);

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            PixelRect resultRect, resultMargins, sourceRect, sourceMargins;
            computeTileRectWithMargin (resultRect, resultSize, resultEdge, column, row, resultMargin, resultMargins);
            computeTileRectWithMargin (sourceRect, sourceSize, sourceEdge, column, row, sourceMargin, sourceMargins);
            // Keep the source rectangle inside the image (a tall target can reach past
            // the source's rows when the vertical scale differs).
            sourceRect = companionTileRect (image.width, image.height, sourceEdge, column, row, sourceMargin);

            const auto sourceTile = cutImageRect (image, sourceRect);
            // The right and bottom edges are inclusive, hence the + 1: left 0 and right 1919 make
            // 1920 pixels.
            const int w = (int) resultRect.right - (int) resultRect.left + 1;
            const int h = (int) resultRect.bottom - (int) resultRect.top + 1;
            gpuresize::renderTilePair (*sourceTile, w, h, resizeType, [&] (const uint8_t* pixels, int rowBytes)
            {
                copyTileInteriorIntoImage (*result, pixels, rowBytes, resultRect, resultMargins);
            });
        }

    // The image takes over the result's buffer; the result leaves with the old one.
    std::swap (image.pixels, result->pixels);
    std::swap (image.width, result->width);
    std::swap (image.height, result->height);
    // The ownership flag has to travel with its pointer, so that each buffer is freed according to
    // its own flag.
    std::swap (image.ownsPixels, result->ownsPixels);
    // The early returns leave before any tile is rendered and skip this release.
    GPUImageOpenGLESContext::release();
}
