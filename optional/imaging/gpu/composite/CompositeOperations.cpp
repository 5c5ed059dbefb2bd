/*
 * Blends a source image into a target in place, tile by tile. The public functions differ in tile
 * edge, filter and how a lone tile gets its source; runComposite does the rest, pairing each tile
 * with its piece of the source and appending one filter for it. The tiles come from the image
 * itself and have no margin, so this suits only filters that read nothing but the pixel under each
 * result.
 */
#include "optional/imaging/gpu/composite/CompositeOperations.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/filters/GPUImageComposite.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace compositeoperations
{
    bool hasPixels (const SxImageRgbaBytes& image)
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    /** The edge lowered to the tile edge limit tests set. */
    int withTestLimit (int edge)
    {
        const int limit = tiledOperationTileEdgeLimit();
        // A limit of 0 or less means none is set; a limit of 256 lowers 4000 to 256, while 8000
        // leaves it at 4000.
        return limit > 0 ? std::min (edge, limit) : edge;
    }

    // Matters only when one tile covers the whole target: wholeSource hands over the source uncut
    // at its own size, clippedTile cuts it to the tile's rectangle. With several tiles the source
    // is cut either way.
    enum class SingleTileSource { wholeSource, clippedTile };

    void runComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength, int edge,
                       SingleTileSource singleTileSource, const std::function<std::unique_ptr<GPUImageComposite>()>& makeFilter)
    {
        if (! hasPixels (target) || ! hasPixels (source) || edge < 1)
            return;

        // Several tiles line up only with a source of the target's size.
        const bool severalTiles = target.width > edge || target.height > edge;
        const SxImageRgbaBytes* overlay = &source;
        SxRef<SxImageRgbaBytes> resampled;
        if (severalTiles && (source.width != target.width || source.height != target.height))
        {
            resampled = sxAdopt (SxImageRgbaBytes::createBlank (target.width, target.height));
            // These rectangles run to the full width and height, unlike the tile rectangles below,
            // whose right and bottom name the last pixel.
            resampled->drawScaled (source, PixelRect (0.0f, 0.0f, (float) source.width, (float) source.height),
                                   PixelRect (0.0f, 0.0f, (float) target.width, (float) target.height), 1);
            overlay = resampled.get();
        }

        GpuTiledPassOptions options;
        options.source = GpuTileSource::imageItself;
        options.tileEdge = edge;
        // Kept outside the callback so that the raw pointer given to the filter still refers to a
        // live image once the callback returns, until the next cut tile replaces it.
        SxRef<SxImageRgbaBytes> overlayTile;
        runGpuTiledPass (target, options, [&] (GpuTile& tile, GpuTileChain& chain)
        {
            const SxImageRgbaBytes* tileSource = overlay;
            if (! (tile.isWholeImage && singleTileSource == SingleTileSource::wholeSource))
            {
                PixelRect rect = tile.outer;
                // A lone 1000 x 800 tile over a 600 x 500 source has its right and bottom drawn in
                // from 999 and 799 to 599 and 499, so the cut stays inside the source.
                rect.right = std::min (rect.right, (float) (overlay->width - 1));
                rect.bottom = std::min (rect.bottom, (float) (overlay->height - 1));
                if (rect.right < rect.left || rect.bottom < rect.top)
                    return;
                overlayTile = cutImageRect (*overlay, rect);
                tileSource = overlayTile.get();
            }
            auto filter = makeFilter();
            if (filter == nullptr)
                return;
            filter->setSourceImage (tileSource);
            filter->setStrength (strength);
            chain.append (std::move (filter));
        });
    }

    // The cache switch is set first so that it is in place when init runs. Filter must derive from
    // GPUImageComposite for the returned pointer to convert.
    template <typename Filter>
    std::unique_ptr<GPUImageComposite> makeInitialised()
    {
        auto filter = std::make_unique<Filter>();
        filter->setUseProgramCache (true);
        filter->init();
        return filter;
    }
}

void gpuOverlayMultiplyComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength)
{
    // The test limit is applied after the raise to 2048, so tests can still force smaller tiles.
    const int edge = compositeoperations::withTestLimit (std::max (gpuOperationMaxTextureSize(), 2048));
    compositeoperations::runComposite (target, source, strength, edge, compositeoperations::SingleTileSource::clippedTile,
                                       compositeoperations::makeInitialised<GPUImageOverlayMultiply>);
}

void gpuLightenComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength)
{
    compositeoperations::runComposite (target, source, strength, gpuOperationTileEdge (GpuTileEdgeRule::t1, 0),
                                       compositeoperations::SingleTileSource::wholeSource,
                                       compositeoperations::makeInitialised<GPUImageLightenMode>);
}

void gpuVividLightColorBurnComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float strength)
{
    const int edge = compositeoperations::withTestLimit (gpuOperationProcessorCount() < 2 ? 2000 : 4000);
    compositeoperations::runComposite (target, source, strength, edge, compositeoperations::SingleTileSource::clippedTile,
                                       compositeoperations::makeInitialised<GPUImageVividLightColorBurn>);
}

void gpuColorizeComposite (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, int variant, float strength)
{
    if (variant != 0)
        return;
    compositeoperations::runComposite (target, source, strength, gpuOperationTileEdge (GpuTileEdgeRule::t1, 0),
                                       compositeoperations::SingleTileSource::wholeSource, []
    {
        // This filter is set up through setMode with no call to init here, which is why
        // makeInitialised is not used.
        auto filter = std::make_unique<GPUImageLuminanceRampComposite>();
        filter->setUseProgramCache (true);
        filter->setMode (0);
        return std::unique_ptr<GPUImageComposite> (std::move (filter));
    });
}
