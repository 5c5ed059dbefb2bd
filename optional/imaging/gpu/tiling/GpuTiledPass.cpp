/*
 * Runs an image through GPU filters one tile at a time. runGpuTiledPass works out the tile grid,
 * then for each tile takes the source pixels, lets the caller's builder fill a chain, uploads into
 * the chain's first node, reads the last node back and writes the tile's interior into the image.
 * The image is always the destination and may also be the source, so the chosen source decides
 * whether a margin sees processed neighbours. companionTileRect gives builders the matching part
 * of a second image with its own resolution.
 */
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/TileRects.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>

GpuTileChain::~GpuTileChain()
{
    // Every node still exists during this loop, so each one lets go of its successor before the
    // vector deletes any of them.
    for (auto& node : nodes)
    {
        node->removeAllTargets();
        node->releaseResources();
    }
}

void GpuTileChain::appendNode (std::unique_ptr<GPUImageOutput> node)
{
    // The link has to be made before the push: here back() is still the predecessor, afterwards it
    // would be the new node itself.
    if (! nodes.empty())
        nodes.back()->addTarget (node.get());
    nodes.push_back (std::move (node));
}

namespace gputiledpass
{
    StrokePoint sizeOf (int width, int height)
    {
        StrokePoint p;
        p.x = (float) width;
        p.y = (float) height;
        return p;
    }
}

SxRef<SxImageRgbaBytes> cutImageRect (const SxImageRgbaBytes& source, const PixelRect& rect)
{
    // Rectangle edges are inclusive, so left 0 and right 255 give 256 pixels. An inverted
    // rectangle still gives one pixel.
    const int w = std::max ((int) rect.right - (int) rect.left + 1, 1);
    const int h = std::max ((int) rect.bottom - (int) rect.top + 1, 1);
    SxRef<SxImageRgbaBytes> tile (SxImageRgbaBytes::createBlank (w, h));
    copyRectUnclipped (*tile, source, rect, { 0.0f, 0.0f });
    return tile;
}

PixelRect companionTileRect (int width, int height, int edge, int column, int row, int margin)
{
    PixelRect rect, margins;
    computeTileRectWithMargin (rect, gputiledpass::sizeOf (width, height), std::max (edge, 1), column, row,
                               std::max (margin, 0), margins);
    // A companion whose edge rounds down can run out before the image's last tile.
    const float lastX = (float) std::max (width - 1, 0), lastY = (float) std::max (height - 1, 0);
    // Left and top are settled first because right and bottom are then held at or beyond them. For
    // a companion 100 pixels wide and a computed left of 128, left and right both become 99: one
    // column remains.
    rect.left = std::min (rect.left, lastX);
    rect.top = std::min (rect.top, lastY);
    rect.right = std::max (std::min (rect.right, lastX), rect.left);
    rect.bottom = std::max (std::min (rect.bottom, lastY), rect.top);
    return rect;
}

void runGpuTiledPass (SxImageRgbaBytes& image, const GpuTiledPassOptions& options, const GpuTileChainBuilder& buildChain)
{
    const SxImageRgbaBytes* other = options.otherSource;
    // The other image must match in size because it is cut with rectangles computed from this
    // image.
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || options.tileEdge < 1
         || (options.source == GpuTileSource::otherImage
             && (other == nullptr || other->pixels == nullptr || other->width != image.width || other->height != image.height)))
        return;

    const StrokePoint size = gputiledpass::sizeOf (image.width, image.height);
    int columns = 0, rows = 0;
    computeTileCounts (size, options.tileEdge, columns, rows);
    const bool single = columns * rows == 1;

    const SxImageRgbaBytes* source = &image;
    SxRef<SxImageRgbaBytes> clone;
    if (options.source == GpuTileSource::otherImage)
        source = other;
    else if (options.source == GpuTileSource::cloneOfImage && ! single && options.onlyColumn < 0)
    {
        // Taken before the first tile is written. source points into it, so the reference has to
        // live until the loop ends.
        clone = sxAdopt (image.clone());
        source = clone.get();
    }

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            if (options.onlyColumn >= 0 && options.onlyRow >= 0 && (column != options.onlyColumn || row != options.onlyRow))
                continue;
            GpuTile tile;
            tile.column = column;
            tile.row = row;
            computeTileRectWithMargin (tile.outer, size, options.tileEdge, column, row, std::max (options.margin, 0), tile.margins);
            tile.isWholeImage = single;

            SxRef<SxImageRgbaBytes> cut;
            if (single)
                tile.pixels = source;
            else
            {
                cut = cutImageRect (*source, tile.outer);
                // cut owns these pixels for this iteration only, so a builder must not keep
                // tile.pixels for later tiles.
                tile.pixels = cut.get();
            }
            tile.upload = tile.pixels;

            GpuTileChain chain;
            buildChain (tile, chain);
            if (chain.first() == nullptr || tile.upload == nullptr)
                continue;

            GPUImageRawDataInput input;
            input.uploadBytes (reinterpret_cast<const uint8_t*> (tile.upload->pixels),
                               { (float) tile.upload->width, (float) tile.upload->height });
            input.addTarget (chain.first());
            input.processData();

            int rowBytes = 0;
            // When nothing can be read back, this tile's area keeps its old pixels and the pass
            // goes on. The copy has to happen before releasePixels gives the buffer up.
            if (const uint8_t* pixels = chain.last()->readPixels (rowBytes))
                copyTileInteriorIntoImage (image, pixels, rowBytes, tile.outer, tile.margins);
            chain.last()->releasePixels();
            input.removeAllTargets();
            input.releaseResources();
        }
    GPUImageOpenGLESContext::release();
}
