/*
 * Runs edge-flow nodes over an image in tiles, handing each tile the part of a guide image that
 * lies under it. Both entry points share runGuidedTiles, which checks the images, works out edges
 * and margins for the image and the guide, and calls back once per tile to have the node built.
 * The edge-aware variant also cuts an edge map, which follows the image's pixels and not the
 * guide's resolution.
 */
#include "optional/imaging/gpu/flow/EdgeFlowOperations.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/filters/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/GPUImageEdgeFlowEdgeAware.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace edgeflowoperations
{
    // Truncates to whole pixels, so 12.8 gives 12. Negative and non-finite values give 0 and the
    // top is 100000, which keeps the conversion to int defined for any input.
    int wholeReach (float value)
    {
        return std::isfinite (value) ? (int) std::clamp (value, 0.0f, 1.0e5f) : 0;
    }

    /** The pass with a guide tile per image tile; makeNode builds the tile's node from
        its guide tile (kept alive until the tile is read back). */
    void runGuidedTiles (SxImageRgbaBytes& image, const SxImageRgbaBytes& guide, float length, float docScale,
                         const std::function<void (GpuTile&, GpuTileChain&, const SxImageRgbaBytes&)>& makeNode)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1
             || guide.pixels == nullptr || guide.width < 1 || guide.height < 1)
            return;
        // Guide pixels per image pixel, from the widths alone and used for both directions. For a
        // 2000 pixel image with a 500 pixel guide it is 0.25; length 10 and docScale 2 then give
        // an image margin of 40 and a guide margin of 10, and an edge of 1024 would pair with 256.
        const float ratio = (float) guide.width / (float) image.width;
        const int margin = wholeReach (2.0f * length * docScale);
        const int edge = gpuOperationTileEdge (GpuTileEdgeRule::t1, margin);
        // A very small guide could scale the edge down to 0, so it is kept at 1 or more.
        const int guideEdge = std::max ((int) ((float) edge * ratio), 1);
        const int guideMargin = wholeReach (2.0f * length * ratio * docScale);

        // Declared outside the callback so that the cut guide outlives it; the next tile's cut
        // replaces it.
        SxRef<SxImageRgbaBytes> guideTile;
        GpuTiledPassOptions options;
        options.tileEdge = edge;
        options.margin = margin;
        runGpuTiledPass (image, options, [&] (GpuTile& tile, GpuTileChain& chain)
        {
            // One tile covers the whole guide; tiles take the guide's part under them.
            const SxImageRgbaBytes* tileGuide = &guide;
            if (! tile.isWholeImage)
            {
                // The guide is cut by the same column and row as the image tile but with the
                // scaled edge and margin, so both pieces show the same part of the picture.
                guideTile = cutImageRect (guide, companionTileRect (guide.width, guide.height, guideEdge, tile.column, tile.row, guideMargin));
                tileGuide = guideTile.get();
            }
            makeNode (tile, chain, *tileGuide);
        });
    }
}

void gpuEdgeFlow (SxImageRgbaBytes& image, const SxImageRgbaBytes& guide, float length, int passes, float docScale)
{
    edgeflowoperations::runGuidedTiles (image, guide, length, docScale,
                                        [&] (GpuTile&, GpuTileChain& chain, const SxImageRgbaBytes& guideTile)
    {
        auto node = std::make_unique<GPUImageEdgeFlow>();
        node->setUseProgramCache (true);
        node->setCheckFragmentSource (true);
        // The node receives length and docScale unchanged; only the margin is clamped. A pass
        // count of 0 or less runs as 1.
        node->setTensorImage (&guideTile, length, std::max (passes, 1), docScale);
        chain.append (std::move (node));
    });
}

void gpuEdgeFlowEdgeAware (SxImageRgbaBytes& image, const SxImageRgbaBytes& guide, const SxImageAlphaByte& edgeMap,
                           float length, float sigma, float docScale, int passes)
{
    edgeflowoperations::runGuidedTiles (image, guide, length, docScale,
                                        [&] (GpuTile& tile, GpuTileChain& chain, const SxImageRgbaBytes& guideTile)
    {
        // The edge map under the tile's outer rectangle, 0 where the map does not reach.
        const int w = (int) tile.outer.right - (int) tile.outer.left + 1;
        // Right and bottom are inclusive, so top 0 and bottom 511 give a height of 512.
        const int h = (int) tile.outer.bottom - (int) tile.outer.top + 1;
        SxRef<SxImageAlphaByte> edgeTile (SxImageAlphaByte::createBlank (w, h));
        if (edgeMap.pixels != nullptr)
        {
            // Equal size alone is not enough for the plain copy: a map as large as one tile would
            // otherwise be repeated under tiles that start elsewhere. Those take the region under
            // their own rectangle.
            if (edgeMap.width == w && edgeMap.height == h && tile.outer.left == 0.0f && tile.outer.top == 0.0f)
                edgeTile->copyPixelsFrom (edgeMap);
            else
                edgeTile->copyRegion (edgeMap, tile.outer, { 0.0f, 0.0f });
        }
        auto node = std::make_unique<GPUImageEdgeFlowEdgeAware>();
        node->setTensorImage (guideTile, *edgeTile, length, sigma, docScale);
        node->setPassCount (std::max (passes, 1));
        chain.append (std::move (node));
    });
}
