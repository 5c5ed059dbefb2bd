#include "gpu/tiled/GpuTiledOperations.h"

#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/FilterTextures.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/TileRects.h"
#include "gpu/filters/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/GPUImageBlurTensors.h"
#include "gpu/filters/GPUImageColorConversion.h"
#include "gpu/filters/GPUImageComposite.h"
#include "gpu/filters/GPUImageGaussianBlur.h"
#include "gpu/filters/GPUImageGetTensors.h"
#include "gpu/filters/GPUImageGetTensorsAngle.h"
#include "gpu/filters/GPUImageMaskBlend.h"
#include "gpu/filters/GPUImageMultiPassTextureSamplingFilter.h"
#include "gpu/filters/GPUImageSaturateContrastGamma.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SystemHelpers.h"
#include "shading/SxLight.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <functional>
#include <memory>

namespace
{
    int tileEdgeLimitForTesting = 0;

    /** trunc(min(2000, factor x max(M, 2048))) with M the GL limit, lowered by the test limit. */
    int tileEdge (float factor)
    {
        const int device = [] { const ScopedGLContext gl; return queryGlMaxTextureSize(); }();
        const int edge = (int) juce::jmin (2000.0f, factor * (float) juce::jmax (device, 2048));
        return tileEdgeLimitForTesting > 0 ? juce::jmin (edge, tileEdgeLimitForTesting) : edge;
    }

    StrokePoint sizeOf (int width, int height)
    {
        StrokePoint p;
        p.x = (float) width;
        p.y = (float) height;
        return p;
    }

    int rectWidth (const PixelRect& r)  { return (int) r.right - (int) r.left + 1; }
    int rectHeight (const PixelRect& r) { return (int) r.bottom - (int) r.top + 1; }

    /** A new image holding the rectangle of the source. */
    SxRef<SxImageRgbaBytes> cutTile (const SxImageRgbaBytes& source, const PixelRect& rect)
    {
        SxRef<SxImageRgbaBytes> tile (SxImageRgbaBytes::createBlank (rectWidth (rect), rectHeight (rect)));
        copyRectUnclipped (*tile, source, rect, { 0.0f, 0.0f });
        return tile;
    }

    /** Uploads the tile into a new raw-data input that drives the chain from first. */
    void pushTile (const SxImageRgbaBytes& tile, GPUImageOutput& first)
    {
        GPUImageRawDataInput input;
        input.uploadBytes (reinterpret_cast<const uint8_t*> (tile.pixels), { (float) tile.width, (float) tile.height });
        input.addTarget (&first);
        input.processData();
        input.releaseResources();
    }

    /** Runs one fresh filter per tile without margins (cut from the image itself, which
        the tile does not overlap). makeFilter builds the filter for a tile rectangle. */
    void runPerTile (SxImageRgbaBytes& image, int edge,
                     const std::function<std::unique_ptr<GPUImageOutput> (const PixelRect&)>& makeFilter)
    {
        int columns = 0, rows = 0;
        computeTileCounts (sizeOf (image.width, image.height), edge, columns, rows);
        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row)
            {
                PixelRect rect;
                computeTileRect (rect, sizeOf (image.width, image.height), edge, column, row);
                auto filter = makeFilter (rect);
                if (columns * rows == 1)
                {
                    pushTile (image, *filter);
                    filter->readPixelsIntoImage (&image);
                }
                else
                {
                    auto tile = cutTile (image, rect);
                    pushTile (*tile, *filter);
                    filter->readPixelsIntoImage (tile.get());
                    copyBufferIntoImageRect (image, reinterpret_cast<const uint8_t*> (tile->pixels), tile->getRowBytes(), rect);
                }
                filter->releaseResources();
            }
    }

    /** The source region under a target tile, the target stretched over the source. */
    PixelRect sourceRegionFor (const PixelRect& rect, int sw, int sh, int tw, int th)
    {
        auto mapX = [&] (float v) { return juce::jlimit (0.0f, (float) sw - 1.0f, v); };
        auto mapY = [&] (float v) { return juce::jlimit (0.0f, (float) sh - 1.0f, v); };
        return { (float) (int) mapX (rect.left * (float) sw / (float) tw),
                 (float) (int) mapY (rect.top * (float) sh / (float) th),
                 (float) (int) mapX ((rect.right + 1.0f) * (float) sw / (float) tw - 1.0f),
                 (float) (int) mapY ((rect.bottom + 1.0f) * (float) sh / (float) th - 1.0f) };
    }

    bool isUsableImage (const SxImageRgbaBytes& image)
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    /** A new alpha image holding the rectangle of the source (0 where it reaches outside). */
    SxRef<SxImageAlphaByte> cutAlphaTile (const SxImageAlphaByte& source, const PixelRect& rect)
    {
        const int w = rectWidth (rect), h = rectHeight (rect), left = (int) rect.left, top = (int) rect.top;
        SxRef<SxImageAlphaByte> tile (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int sx = x + left, sy = y + top;
                if (sx >= 0 && sy >= 0 && sx < source.width && sy < source.height)
                    tile->pixels[(size_t) y * (size_t) w + (size_t) x] = source.pixels[(size_t) sy * (size_t) source.width + (size_t) sx];
            }
        return tile;
    }
}

void setTiledOperationTileEdgeForTesting (int edge)
{
    tileEdgeLimitForTesting = juce::jmax (0, edge);
}

int tiledOperationTileEdgeLimit()
{
    return tileEdgeLimitForTesting;
}

//==============================================================================
void gpuRunTiled (SxImageRgbaBytes& image, GPUImageOutput& first, GPUImageOutput& last, float margin, int requestedTileEdge)
{
    if (! isUsableImage (image))
        return;
    const int edge = juce::jmin (requestedTileEdge, tileEdge (0.95f));
    int columns = 0, rows = 0;
    computeTileCounts (sizeOf (image.width, image.height), edge, columns, rows);
    const bool tiled = columns * rows > 1;
    const int wholeMargin = std::isfinite (margin) ? (int) juce::jlimit (0.0f, 1.0e6f, margin) : 0;

    // Tiles come from an unprocessed copy, so their margins never hold processed pixels.
    SxRef<SxImageRgbaBytes> copy;
    if (tiled)
        copy = sxAdopt (image.clone());

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            PixelRect rect, marginRecord (0.0f, 0.0f, 0.0f, 0.0f);
            if (wholeMargin > 0)
                computeTileRectWithMargin (rect, sizeOf (image.width, image.height), edge, column, row, wholeMargin, marginRecord);
            else
                computeTileRect (rect, sizeOf (image.width, image.height), edge, column, row);

            if (tiled)
                pushTile (*cutTile (*copy, rect), first);
            else
                pushTile (image, first);

            int rowBytes = 0;
            if (const uint8_t* pixels = last.readPixels (rowBytes))
            {
                if (wholeMargin > 0)
                    copyTileInteriorIntoImage (image, pixels, rowBytes, rect, marginRecord);
                else
                    copyBufferIntoImageRect (image, pixels, rowBytes, rect);
            }
            last.releasePixels();
        }
    GPUImageOpenGLESContext::release();
}

void gpuStructureTensorAngles (SxImageRgbaBytes& image, float preBlurSigma, float tensorBlur, bool keepSize)
{
    if (! isUsableImage (image))
        return;
    if (! keepSize)
    {
        const int w = image.width, h = image.height;
        const int q = h * 999 / w;
        if (q <= 999)
            image.resize (1000, q + 1, 1);
        else
            image.resize (w * 999 / h + 1, 1000, 1);
    }
    const float unit = (float) juce::jmax (image.width, image.height) / 1024.0f;
    const float b = std::isfinite (tensorBlur) ? juce::jmax (0.0f, tensorBlur) : 0.0f;

    std::unique_ptr<GPUImageGaussianBlur> preBlur;
    if (preBlurSigma > 0.0f)
    {
        preBlur = std::make_unique<GPUImageGaussianBlur>();
        preBlur->setupWithSigma (preBlurSigma, 2, false);
    }
    GPUImageGetTensors tensors;
    GPUImageBlurTensors blur;
    GPUImageGetTensorsAngle angle;
    tensors.setUseProgramCache (true);
    blur.setUseProgramCache (true);
    tensors.init();
    blur.init();
    if (b <= 12.0f)
    {
        blur.setBlurSpread (b * 0.125f);
        blur.setPasses (1);
    }
    else
    {
        blur.setBlurSpread (b / 20.0f);
        blur.setPasses ((int) (b / 10.0f + 1.0f));
    }
    angle.init();

    if (preBlur != nullptr)
        preBlur->addTarget (&tensors);
    tensors.addTarget (&blur);
    blur.addTarget (&angle);

    // The margin grows with the image (the tensor blur's reach in a 1024-pixel frame);
    // it never falls below that reach in pixels, and it covers the pre-blur too, so
    // smaller images and pre-blurred ones show no seams between tiles either.
    const float preBlurReach = preBlur != nullptr ? 2.0f * preBlurSigma : 0.0f;
    const float margin = (2.0f * b + 5.0f) * juce::jmax (unit, 1.0f) + preBlurReach;
    GPUImageOutput& first = preBlur != nullptr ? static_cast<GPUImageOutput&> (*preBlur) : tensors;
    gpuRunTiled (image, first, angle, margin, 2000);

    if (preBlur != nullptr)
    {
        preBlur->removeAllTargets();
        preBlur->releaseResources();
    }
    tensors.releaseResources();
    blur.releaseResources();
    angle.releaseResources();
    GPUImageOpenGLESContext::release();
}

namespace
{
    using PassRect = GPUImageMultiPassTextureSamplingFilter::PassRect;

    /** Where each pass of a tile draws (see GPUImageMultiPassTextureSamplingFilter::
        setPassRegions; none: everywhere), or that the tile changes nothing at all. */
    struct TilePlan
    {
        bool unchanged = false;
        std::vector<std::vector<PassRect>> regions;
    };

    /** The farthest a pass of the flow smoothing reads from its pixel, in pixels: the
        streamline's steps of the scale the shader text holds, the filtering's neighbour
        and a spare pixel. */
    int anisotropicReach (float length, float scale)
    {
        const int steps = filtersources::wholeLengthText (length).getIntValue();
        const double step = std::abs (filtersources::twoDecimalsText (scale).getDoubleValue());
        const double reach = std::ceil ((double) steps * step * 1.0001) + 3.0;
        return reach < 1.0e6 ? (int) reach : 1000000;
    }

    /** The tile loop of the flow smoothing over an image of width x height: cut gives
        each tile (its rectangle with margins) as colour pixels, keep takes the
        smoothed tile's pixels and writes back its interior. A plan, when given, tells
        for each tile where its passes need to draw, or that it changes nothing (then
        it is neither cut nor kept). */
    void runAnisotropicTiles (int width, int height, const SxImageRgbaBytes& flowImage, float length, float scale, int passes,
                              const std::function<SxRef<SxImageRgbaBytes> (const PixelRect&)>& cut,
                              const std::function<void (const uint8_t*, int, const PixelRect&, const PixelRect&)>& keep,
                              const std::function<TilePlan (const PixelRect&, const PixelRect&)>& plan = {})
    {
        const int edge = tileEdge (0.95f);
        int columns = 0, rows = 0;
        computeTileCounts (sizeOf (width, height), edge, columns, rows);
        const float k = (float) flowImage.width / (float) width;
        const float kY = (float) flowImage.height / (float) height;
        const float reach = std::isfinite (length * scale) ? juce::jlimit (0.0f, 1.0e5f, 2.0f * length * scale) : 0.0f;
        const int imageMargin = (int) reach;

        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row)
            {
                PixelRect rect, marginRecord;
                computeTileRectWithMargin (rect, sizeOf (width, height), edge, column, row, imageMargin, marginRecord);
                TilePlan tilePlan;
                if (plan)
                    tilePlan = plan (rect, marginRecord);
                if (tilePlan.unchanged)
                    continue;

                // The flow region under the tile (margins included), so the tile's texture
                // coordinates meet the same flow as over the whole image.
                PixelRect flowRect (rect.left * k, rect.top * kY, (rect.right + 1.0f) * k - 1.0f, (rect.bottom + 1.0f) * kY - 1.0f);
                flowRect = { (float) (int) juce::jlimit (0.0f, (float) flowImage.width - 1.0f, flowRect.left),
                             (float) (int) juce::jlimit (0.0f, (float) flowImage.height - 1.0f, flowRect.top),
                             (float) (int) juce::jlimit (0.0f, (float) flowImage.width - 1.0f, flowRect.right),
                             (float) (int) juce::jlimit (0.0f, (float) flowImage.height - 1.0f, flowRect.bottom) };

                auto tile = cut (rect);
                auto flowTile = cutTile (flowImage, flowRect);

                GPUImageAnisotropicSmooth filter;
                filter.setUseProgramCache (true);
                filter.setCheckFragmentSource (true);
                filter.setTensorImage (flowTile.get(), length, scale);
                filter.setPassCount (passes);
                filter.setPassRegions (std::move (tilePlan.regions));
                pushTile (*tile, filter);

                int rowBytes = 0;
                if (const uint8_t* pixels = filter.readPixels (rowBytes))
                    keep (pixels, rowBytes, rect, marginRecord);
                filter.releasePixels();
                filter.releaseResources();
            }
        GPUImageOpenGLESContext::release();
    }
}

void gpuAnisotropicSmooth (SxImageRgbaBytes& image, const SxImageRgbaBytes& flowImage, float length, float scale, int passes)
{
    if (! isUsableImage (image) || ! isUsableImage (flowImage))
        return;
    // Tiles come from an unprocessed copy, so their margins never hold smoothed pixels.
    SxRef<SxImageRgbaBytes> copy (image.clone());
    runAnisotropicTiles (image.width, image.height, flowImage, length, scale, passes,
                         [&copy] (const PixelRect& rect) { return cutTile (*copy, rect); },
                         [&image] (const uint8_t* pixels, int rowBytes, const PixelRect& rect, const PixelRect& marginRecord)
                         { copyTileInteriorIntoImage (image, pixels, rowBytes, rect, marginRecord); });
}

namespace
{
    /** Where the grey flow smoothing can change a pixel. Every sample a pass averages
        for a pixel lies within the pass's reach of it, so a pixel whose neighbourhood
        within passes x reach holds one value keeps that value through every pass (each
        sample is that value, and their weighted mean comes back as it). The image is
        looked at in blocks: a block changes unless every block that near holds one and
        the same value. A tile's last pass draws the changing blocks of its inner part;
        each pass before draws the blocks that the passes after it read, within the
        tile; the others keep the source's values. */
    class GreySmoothingBlocks
    {
    public:
        static constexpr int kBlock = 32;

        GreySmoothingBlocks (const SxImageAlphaByte& source, int passCount, int passReach)
            : passes (juce::jmax (1, passCount)), reach (juce::jmax (1, passReach)),
              columns ((source.width + kBlock - 1) / kBlock), rows ((source.height + kBlock - 1) / kBlock),
              width (source.width), height (source.height)
        {
            // Far-reaching smoothings look at too many blocks to be worth it: every pixel is drawn.
            const long long whole = (long long) passes * (long long) reach;
            if (whole > 8LL * kBlock)
                return;
            const int near = (int) ((whole + kBlock - 1) / kBlock);

            // The one value of each block, or -1 where it holds several.
            std::vector<std::int16_t> values ((size_t) columns * (size_t) rows, -1);
            runRowBands (rows, width, [&] (int r0, int r1)
            {
                for (int by = r0; by < r1; ++by)
                    for (int bx = 0; bx < columns; ++bx)
                    {
                        const int x0 = bx * kBlock, x1 = juce::jmin (width, x0 + kBlock);
                        const int y0 = by * kBlock, y1 = juce::jmin (height, y0 + kBlock);
                        const std::uint8_t first = source.pixels[(size_t) y0 * (size_t) width + (size_t) x0];
                        bool one = true;
                        for (int y = y0; y < y1 && one; ++y)
                        {
                            const auto* row = source.pixels + (size_t) y * (size_t) width;
                            for (int x = x0; x < x1; ++x)
                                one = one && row[x] == first;
                        }
                        values[(size_t) by * (size_t) columns + (size_t) bx] = one ? (std::int16_t) first : (std::int16_t) -1;
                    }
            });
            changing.assign ((size_t) columns * (size_t) rows, 1);
            runRowBands (rows, columns, [&] (int r0, int r1)
            {
                for (int by = r0; by < r1; ++by)
                    for (int bx = 0; bx < columns; ++bx)
                    {
                        const std::int16_t v = values[(size_t) by * (size_t) columns + (size_t) bx];
                        bool settled = v >= 0;
                        for (int ny = juce::jmax (0, by - near); ny <= juce::jmin (rows - 1, by + near) && settled; ++ny)
                            for (int nx = juce::jmax (0, bx - near); nx <= juce::jmin (columns - 1, bx + near) && settled; ++nx)
                                settled = values[(size_t) ny * (size_t) columns + (size_t) nx] == v;
                        changing[(size_t) by * (size_t) columns + (size_t) bx] = settled ? 0 : 1;
                    }
            });
            planned = true;
        }

        /** True when the blocks were worked out (otherwise every pixel may change). */
        bool isPlanned() const noexcept { return planned; }

        /** True when the pixel may change. */
        bool mayChange (int x, int y) const noexcept
        {
            return ! planned || changing[(size_t) (y / kBlock) * (size_t) columns + (size_t) (x / kBlock)] != 0;
        }

        /** The passes' regions for the tile (image rectangle with margins, inclusive). */
        TilePlan planTile (const PixelRect& rect, const PixelRect& marginRecord) const
        {
            TilePlan plan;
            if (! planned)
                return plan;
            const int tx0 = (int) rect.left, ty0 = (int) rect.top, tx1 = (int) rect.right, ty1 = (int) rect.bottom;
            const int ix0 = (int) (rect.left + marginRecord.left), iy0 = (int) (rect.top + marginRecord.top);
            const int ix1 = (int) (rect.right - marginRecord.right), iy1 = (int) (rect.bottom - marginRecord.bottom);

            // The tile's blocks, and which of them its last pass draws.
            const int bx0 = tx0 / kBlock, by0 = ty0 / kBlock, bx1 = tx1 / kBlock, by1 = ty1 / kBlock;
            const int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1;
            std::vector<std::uint8_t> last ((size_t) bw * (size_t) bh, 0);
            bool any = false;
            for (int by = iy0 / kBlock; by <= iy1 / kBlock; ++by)
                for (int bx = ix0 / kBlock; bx <= ix1 / kBlock; ++bx)
                    if (changing[(size_t) by * (size_t) columns + (size_t) bx] != 0)
                    {
                        last[(size_t) (by - by0) * (size_t) bw + (size_t) (bx - bx0)] = 1;
                        any = true;
                    }
            if (! any)
            {
                plan.unchanged = true;
                return plan;
            }

            plan.regions.resize ((size_t) passes);
            std::vector<std::uint8_t> drawn ((size_t) bw * (size_t) bh);
            for (int pass = 0; pass < passes; ++pass)
            {
                // What the passes after this one read lies within their reach of the last pass's blocks.
                const long long after = (long long) (passes - 1 - pass) * (long long) reach;
                const int near = (int) ((after + kBlock - 1) / kBlock);
                std::fill (drawn.begin(), drawn.end(), 0);
                for (int y = 0; y < bh; ++y)
                    for (int x = 0; x < bw; ++x)
                        if (last[(size_t) y * (size_t) bw + (size_t) x] != 0)
                            for (int ny = juce::jmax (0, y - near); ny <= juce::jmin (bh - 1, y + near); ++ny)
                                std::fill (drawn.begin() + (std::ptrdiff_t) ((size_t) ny * (size_t) bw + (size_t) juce::jmax (0, x - near)),
                                           drawn.begin() + (std::ptrdiff_t) ((size_t) ny * (size_t) bw + (size_t) juce::jmin (bw - 1, x + near) + 1),
                                           (std::uint8_t) 1);
                // The last pass draws the inner part only (its margins are not kept).
                const bool isLast = pass == passes - 1;
                const int cx0 = isLast ? ix0 : tx0, cy0 = isLast ? iy0 : ty0, cx1 = isLast ? ix1 : tx1, cy1 = isLast ? iy1 : ty1;
                auto& rects = plan.regions[(size_t) pass];
                for (int y = 0; y < bh; ++y)
                    for (int x = 0; x < bw;)
                    {
                        if (drawn[(size_t) y * (size_t) bw + (size_t) x] == 0)
                        {
                            ++x;
                            continue;
                        }
                        int end = x;
                        while (end + 1 < bw && drawn[(size_t) y * (size_t) bw + (size_t) end + 1] != 0)
                            ++end;
                        const int px0 = juce::jmax (cx0, (bx0 + x) * kBlock), px1 = juce::jmin (cx1, (bx0 + end + 1) * kBlock - 1);
                        const int py0 = juce::jmax (cy0, (by0 + y) * kBlock), py1 = juce::jmin (cy1, (by0 + y + 1) * kBlock - 1);
                        if (px1 >= px0 && py1 >= py0)
                            rects.push_back ({ px0 - tx0, py0 - ty0, px1 - px0 + 1, py1 - py0 + 1 });
                        x = end + 1;
                    }
            }
            return plan;
        }

    private:
        int passes, reach, columns, rows, width, height;
        std::vector<std::uint8_t> changing;
        bool planned = false;
    };
}

void gpuAnisotropicSmoothGrey (const SxImageAlphaByte& source, SxImageAlphaByte& destination,
                               const SxImageRgbaBytes& flowImage, float length, float scale, int passes)
{
    const int w = source.width, h = source.height;
    if (source.pixels == nullptr || destination.pixels == nullptr || w < 1 || h < 1
         || destination.width != w || destination.height != h || ! isUsableImage (flowImage))
        return;

    // A tile the GPU gives nothing back for keeps its unsmoothed values.
    destination.copyPixelsFrom (source);

    // Each tile is made straight from the grey values (opaque grey pixels), and only
    // the tile's interior comes back, as the integer mean of red, green and blue.
    const auto cutGrey = [&source] (const PixelRect& rect)
    {
        const int left = (int) rect.left, top = (int) rect.top;
        SxRef<SxImageRgbaBytes> tile (SxImageRgbaBytes::createBlank (rectWidth (rect), rectHeight (rect)));
        const auto* in = source.pixels;
        auto* out = tile->pixels;
        runRowBands (tile->height, tile->width, [=, tw = (size_t) tile->width, sw = (size_t) source.width] (int y0, int y1)
        {
            for (int y = y0; y < y1; ++y)
            {
                const auto* row = in + (size_t) (top + y) * sw + (size_t) left;
                auto* to = out + (size_t) y * tw;
                for (size_t x = 0; x < tw; ++x)
                    to[x] = PackedArgb::allBytes (row[x]) | 0xffu;
            }
        });
        return tile;
    };
    // Only the pixels that may change are drawn and kept: the others hold the source's
    // values already, as the smoothing would give them back.
    const GreySmoothingBlocks blocks (source, passes, anisotropicReach (length, scale));
    const auto keepGrey = [&destination, &blocks] (const uint8_t* pixels, int rowBytes, const PixelRect& rect, const PixelRect& marginRecord)
    {
        const int x0 = (int) (rect.left + marginRecord.left), y0 = (int) (rect.top + marginRecord.top);
        const int x1 = juce::jmin ((int) (rect.right - marginRecord.right), destination.width - 1,
                                   (int) rect.left + rowBytes / 4 - 1);
        const int y1 = juce::jmin ((int) (rect.bottom - marginRecord.bottom), destination.height - 1);
        if (x1 < x0 || y1 < y0 || x0 < 0 || y0 < 0)
            return;
        auto* out = destination.pixels;
        const int left = (int) rect.left, top = (int) rect.top;
        runRowBands (y1 - y0 + 1, x1 - x0 + 1, [=, dw = (size_t) destination.width] (int r0, int r1)
        {
            for (int y = y0 + r0; y < y0 + r1; ++y)
            {
                const auto* row = pixels + (size_t) (y - top) * (size_t) rowBytes + (size_t) (x0 - left) * 4;
                auto* to = out + (size_t) y * dw;
                for (int x = x0; x <= x1; ++x, row += 4)
                {
                    if (! blocks.mayChange (x, y))
                        continue;
                    std::uint32_t p;
                    std::memcpy (&p, row, 4);
                    to[x] = (std::uint8_t) (((unsigned) PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3u);
                }
            }
        });
    };
    runAnisotropicTiles (w, h, flowImage, length, scale, passes, cutGrey, keepGrey,
                         [&blocks] (const PixelRect& rect, const PixelRect& marginRecord) { return blocks.planTile (rect, marginRecord); });
}

void gpuGaussianBlurRgba (SxImageRgbaBytes& image, float sigma, bool alphaWeighted)
{
    if (! isUsableImage (image))
        return;
    const int edge = getCachedCpuCount() < 2 ? juce::jmin (768, tileEdge (1.0f)) : tileEdge (1.0f);
    int columns = 0, rows = 0;
    computeTileCounts (sizeOf (image.width, image.height), edge, columns, rows);

    // A named group lets its generated box kernel live in the program cache (rebuilt
    // only when the kernel text changes) instead of being compiled for every call.
    if (columns * rows == 1)
    {
        GPUImageGaussianBlur blur;
        blur.setName ("gpuGaussianBlurRgba");
        blur.setupWithSigma (sigma, 2, alphaWeighted);
        pushTile (image, blur);
        blur.readPixelsIntoImage (&image);
        blur.releaseResources();
        GPUImageOpenGLESContext::release();
        return;
    }

    const int margin = std::isfinite (sigma) ? (int) juce::jlimit (0.0f, 1.0e5f, 2.0f * sigma) : 0;
    SxRef<SxImageRgbaBytes> copy (image.clone());
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            PixelRect rect, marginRecord;
            computeTileRectWithMargin (rect, sizeOf (image.width, image.height), edge, column, row, margin, marginRecord);
            GPUImageGaussianBlur blur;
            blur.setName ("gpuGaussianBlurRgba");
            blur.setupWithSigma (sigma, 2, alphaWeighted);
            pushTile (*cutTile (*copy, rect), blur);
            int rowBytes = 0;
            if (const uint8_t* pixels = blur.readPixels (rowBytes))
                copyTileInteriorIntoImage (image, pixels, rowBytes, rect, marginRecord);
            blur.releasePixels();
            blur.releaseResources();
        }
    GPUImageOpenGLESContext::release();
}

void gpuBlurAlphaImage (SxImageAlphaByte& image, float sigma, bool alphaWeighted)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    SxRef<SxImageRgbaBytes> colour (SxImageRgbaBytes::createBlank (image.width, image.height));
    auto* bytes = reinterpret_cast<uint8_t*> (colour->pixels);
    const size_t count = (size_t) image.width * (size_t) image.height;
    for (size_t i = 0; i < count; ++i)
        bytes[i * 4 + 1] = image.pixels[i];
    gpuGaussianBlurRgba (*colour, sigma, alphaWeighted);
    for (size_t i = 0; i < count; ++i)
        image.pixels[i] = bytes[i * 4 + 1];
}

void gpuSaturateContrastGamma (SxImageRgbaBytes& image, float saturation, float contrast, float gamma,
                               const std::array<float, 4>& weightColour)
{
    if (! isUsableImage (image))
        return;
    runPerTile (image, tileEdge (1.0f), [&] (const PixelRect&)
    {
        auto filter = std::make_unique<GPUImageSaturateContrastGamma>();
        filter->setUseProgramCache (true);
        filter->init();
        filter->setConversionWeights (weightColour);
        filter->setSaturation (saturation);
        filter->setContrast (contrast);
        filter->setGamma (gamma);
        return std::unique_ptr<GPUImageOutput> (std::move (filter));
    });
    GPUImageOpenGLESContext::release();
}

void gpuMaskBlend (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, float strength)
{
    if (! isUsableImage (target) || ! isUsableImage (source) || mask.pixels == nullptr || mask.width < 1 || mask.height < 1)
        return;
    const int edge = tileEdge (1.0f);
    int columns = 0, rows = 0;
    computeTileCounts (sizeOf (target.width, target.height), edge, columns, rows);
    const bool tiled = columns * rows > 1;

    // Source and mask are both stretched over the target: a tile takes the part of
    // each that lies under it, so one tile and many give the same mapping.
    SxRef<SxImageRgbaBytes> sourceTile;
    SxRef<SxImageAlphaByte> maskTile;
    runPerTile (target, edge, [&] (const PixelRect& rect)
    {
        const SxImageRgbaBytes* tileSource = &source;
        const SxImageAlphaByte* tileMask = &mask;
        if (tiled)
        {
            sourceTile = cutTile (source, sourceRegionFor (rect, source.width, source.height, target.width, target.height));
            maskTile = cutAlphaTile (mask, sourceRegionFor (rect, mask.width, mask.height, target.width, target.height));
            tileSource = sourceTile.get();
            tileMask = maskTile.get();
        }
        auto filter = std::make_unique<GPUImageMaskBlend>();
        filter->setUseProgramCache (true);
        filter->init();
        filter->setSourceImage (tileSource);
        filter->setStrength (strength);
        filter->setMask (tileMask);
        return std::unique_ptr<GPUImageOutput> (std::move (filter));
    });
    GPUImageOpenGLESContext::release();
}

void gpuOverlayComposite (SxImageRgbaBytes* target, const SxImageRgbaBytes* source, float strength)
{
    if (target == nullptr || source == nullptr || ! isUsableImage (*target) || ! isUsableImage (*source))
        return;
    const int edge = tileEdge (1.0f);
    int columns = 0, rows = 0;
    computeTileCounts (sizeOf (target->width, target->height), edge, columns, rows);
    const bool tiled = columns * rows > 1;

    SxRef<SxImageRgbaBytes> sourceTile;
    runPerTile (*target, edge, [&] (const PixelRect& rect)
    {
        const SxImageRgbaBytes* tileSource = source;
        if (tiled)
        {
            sourceTile = cutTile (*source, sourceRegionFor (rect, source->width, source->height, target->width, target->height));
            tileSource = sourceTile.get();
        }
        auto filter = std::make_unique<GPUImageOverlay>();
        filter->setUseProgramCache (true);
        filter->init();
        filter->setSourceImage (tileSource);
        filter->setStrength (strength);
        return std::unique_ptr<GPUImageOutput> (std::move (filter));
    });
    GPUImageOpenGLESContext::release();
}

void gpuRgbToLab (SxImageRgbaBytes& image)
{
    if (! isUsableImage (image))
        return;
    int edge = getCachedCpuCount() < 2 ? 2000 : 4000;
    if (tileEdgeLimitForTesting > 0)
        edge = juce::jmin (edge, tileEdgeLimitForTesting);
    runPerTile (image, edge, [] (const PixelRect&)
    {
        auto filter = std::make_unique<GPUImageRGBToLabColorConversion>();
        filter->init();
        return std::unique_ptr<GPUImageOutput> (std::move (filter));
    });
    GPUImageOpenGLESContext::release();
}

//==============================================================================
/* The bump light of the image; with onlyRegion, only the tiles whose inner part meets
   that region are lit (each exactly as lighting the whole image lights it). */
static void bumpLightTiles (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const PixelRect* onlyRegion,
                            float bumpScale, float azimuth, float elevation, float depth, float lightAdjuster,
                            float shadowAdjuster)
{
    const float f = ((float) juce::jmax (image.width, image.height) / 1024.0f + 1.0f) * 0.5f * depth;
    const float normalizedHeight = 2550.0f / juce::jmax (0.4f * f, 0.001f) / 255.0f;
    const bool sizesDiffer = heightMap.width != image.width || heightMap.height != image.height;

    // The light's direction by the rule of the lighting model (fractions of a turn,
    // elevation modifiers 0 and 1).
    const std::array<float, 3> lightNormal = SxLight ((azimuth - 90.0f) / 360.0f, elevation / 360.0f, 0xffffffffu).direction();

    const int edge = tileEdge (1.0f);
    int columns = 0, rows = 0;
    computeTileCounts (sizeOf (image.width, image.height), edge, columns, rows);
    const bool tiled = columns * rows > 1;

    const ScopedGLContext gl;
    // One program serves every tile of the call.
    GLProgram program (gpuImageVertexShaderText(),
                       filtersources::withSwizzle (filtersources::file (sizesDiffer ? "BumpLightRepeated.frag" : "BumpLight.frag")));
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    if (! program.link())
    {
        return;   // reported by the program; the image stays unlit
    }

    // Later tiles must not see lit pixels in their margins. A tile's margin lies in its
    // neighbours' inner parts, so the margins of every tile the call lights are saved
    // before the first is lit; a tile's inner part is lit by that tile alone, so it is
    // still unlit when its tile is cut. (Saving the margins, not whole tiles, spares a
    // copy of the whole image.)
    struct TileCut
    {
        PixelRect rect, marginRecord;
        int left = 0, top = 0, width = 0, height = 0;          // the rectangle with its margins
        int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
        std::vector<std::uint32_t> topRows, bottomRows, leftColumns, rightColumns;
    };
    const auto isLit = [&] (int column, int row)
    {
        if (! tiled || onlyRegion == nullptr)
            return true;
        PixelRect inner;
        computeTileRect (inner, sizeOf (image.width, image.height), edge, column, row);
        return ! (inner.right < onlyRegion->left || onlyRegion->right < inner.left
                  || inner.bottom < onlyRegion->top || onlyRegion->bottom < inner.top);
    };
    std::vector<TileCut> cuts (tiled ? (size_t) columns * (size_t) rows : 0);
    std::size_t largestTile = 0;
    if (tiled)
        for (int column = 0; column < columns; ++column)
            for (int row = 0; row < rows; ++row)
                if (isLit (column, row))
                {
                    auto& cut = cuts[(size_t) column * (size_t) rows + (size_t) row];
                    cut.marginRecord = PixelRect (0.0f, 0.0f, 0.0f, 0.0f);
                    computeTileRectWithMargin (cut.rect, sizeOf (image.width, image.height), edge, column, row, 20, cut.marginRecord);
                    cut.left = (int) cut.rect.left;
                    cut.top = (int) cut.rect.top;
                    cut.width = (int) cut.rect.right - cut.left + 1;
                    cut.height = (int) cut.rect.bottom - cut.top + 1;
                    cut.marginLeft = (int) cut.marginRecord.left;
                    cut.marginTop = (int) cut.marginRecord.top;
                    cut.marginRight = (int) cut.marginRecord.right;
                    cut.marginBottom = (int) cut.marginRecord.bottom;
                    largestTile = std::max (largestTile, (size_t) cut.width * (size_t) cut.height);

                    const auto saveRows = [&] (std::vector<std::uint32_t>& into, int firstRow, int count)
                    {
                        into.resize ((size_t) count * (size_t) cut.width);
                        for (int y = 0; y < count; ++y)
                            std::memcpy (into.data() + (size_t) y * (size_t) cut.width,
                                         getImageRow (image, firstRow + y) + cut.left, (size_t) cut.width * 4);
                    };
                    const auto saveColumns = [&] (std::vector<std::uint32_t>& into, int firstColumn, int count)
                    {
                        const int innerRows = cut.height - cut.marginTop - cut.marginBottom;
                        into.resize ((size_t) count * (size_t) std::max (innerRows, 0));
                        for (int y = 0; y < innerRows && count > 0; ++y)
                            std::memcpy (into.data() + (size_t) y * (size_t) count,
                                         getImageRow (image, cut.top + cut.marginTop + y) + firstColumn, (size_t) count * 4);
                    };
                    saveRows (cut.topRows, cut.top, cut.marginTop);
                    saveRows (cut.bottomRows, cut.top + cut.height - cut.marginBottom, cut.marginBottom);
                    saveColumns (cut.leftColumns, cut.left, cut.marginLeft);
                    saveColumns (cut.rightColumns, cut.left + cut.width - cut.marginRight, cut.marginRight);
                }

    // One buffer serves every tile: it is filled with the tile to upload, and the lit
    // tile is read back into it (the upload has been copied by then). Nothing in it
    // needs clearing: every byte is written before it is read.
    std::unique_ptr<std::uint32_t[]> tileBuffer (tiled ? new std::uint32_t[largestTile] : nullptr);

    // The height map as opaque grey: a map of another size is laid over every tile
    // whole, so it is made once; one of the image's size is cut with each tile.
    std::unique_ptr<std::uint32_t[]> greyBuffer;
    const auto fillGrey = [&] (std::uint32_t* into, int left, int top, int width, int height)
    {
        runRowBands (height, width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const std::uint8_t* values = heightMap.pixels + (size_t) (top + y) * (size_t) heightMap.width + (size_t) left;
                std::uint32_t* out = into + (size_t) y * (size_t) width;
                for (int x = 0; x < width; ++x)
                    out[x] = PackedArgb::allBytes (values[x]) | 0xffu;
            }
        });
    };
    if (sizesDiffer || ! tiled)
    {
        greyBuffer.reset (new std::uint32_t[(size_t) heightMap.width * (size_t) heightMap.height]);
        fillGrey (greyBuffer.get(), 0, 0, heightMap.width, heightMap.height);
    }
    else
    {
        greyBuffer.reset (new std::uint32_t[largestTile]);
    }

    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            if (! isLit (column, row))
                continue;
            const TileCut* cut = tiled ? &cuts[(size_t) column * (size_t) rows + (size_t) row] : nullptr;
            const int tileWidth = tiled ? cut->width : image.width, tileHeight = tiled ? cut->height : image.height;
            const std::uint32_t* tilePixels = image.pixels;
            int heightsWidth = heightMap.width, heightsHeight = heightMap.height;
            if (tiled)
            {
                // The inner part from the image, the margins as they were before any tile was lit.
                std::uint32_t* buffer = tileBuffer.get();
                runRowBands (cut->height, cut->width, [&] (int first, int end)
                {
                    const int innerEnd = cut->height - cut->marginBottom;
                    const int innerWidth = cut->width - cut->marginLeft - cut->marginRight;
                    for (int y = first; y < end; ++y)
                    {
                        std::uint32_t* out = buffer + (size_t) y * (size_t) cut->width;
                        if (y < cut->marginTop)
                        {
                            std::memcpy (out, cut->topRows.data() + (size_t) y * (size_t) cut->width, (size_t) cut->width * 4);
                            continue;
                        }
                        if (y >= innerEnd)
                        {
                            std::memcpy (out, cut->bottomRows.data() + (size_t) (y - innerEnd) * (size_t) cut->width,
                                         (size_t) cut->width * 4);
                            continue;
                        }
                        const size_t innerRow = (size_t) (y - cut->marginTop);
                        if (cut->marginLeft > 0)
                            std::memcpy (out, cut->leftColumns.data() + innerRow * (size_t) cut->marginLeft, (size_t) cut->marginLeft * 4);
                        std::memcpy (out + cut->marginLeft, getImageRow (image, cut->top + y) + cut->left + cut->marginLeft,
                                     (size_t) innerWidth * 4);
                        if (cut->marginRight > 0)
                            std::memcpy (out + cut->marginLeft + innerWidth,
                                         cut->rightColumns.data() + innerRow * (size_t) cut->marginRight, (size_t) cut->marginRight * 4);
                    }
                });
                tilePixels = buffer;
                if (! sizesDiffer)
                {
                    fillGrey (greyBuffer.get(), cut->left, cut->top, cut->width, cut->height);
                    heightsWidth = cut->width;
                    heightsHeight = cut->height;
                }
            }

            unsigned int framebuffer = 0, target = 0;
            if (! createFramebufferTexture (framebuffer, target, tileWidth, tileHeight))
            {
                filtertextures::deleteFramebuffer (framebuffer);
                filtertextures::deleteTexture (target);
                continue;   // reported; this tile stays unlit
            }
            program.use();
            unsigned int imageTexture = filtertextures::createTexture (1);
            filtertextures::uploadRgba (tilePixels, tileWidth, tileHeight);
            glUniform1i (program.uniformIndex ("inputImageTexture"), 1);
            unsigned int heightTexture = filtertextures::createTexture (2);
            filtertextures::uploadRgba (greyBuffer.get(), heightsWidth, heightsHeight);
            glUniform1i (program.uniformIndex ("bumpMapTexture"), 2);

            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            glViewport (0, 0, tileWidth, tileHeight);
            glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
            glClear (GL_COLOR_BUFFER_BIT);
            glUniform4f (program.uniformIndex ("lightColor"), 1.0f, 1.0f, 1.0f, 1.0f);
            glUniform3f (program.uniformIndex ("lightNormal"), lightNormal[0], lightNormal[1], lightNormal[2]);
            glUniform1f (program.uniformIndex ("normalizedHeight"), normalizedHeight);
            glUniform2f (program.uniformIndex ("bumpMapTextureResolution"), (float) heightsWidth, (float) heightsHeight);
            glUniform1f (program.uniformIndex ("bumpMapTextureScale"), bumpScale);
            glUniform2f (program.uniformIndex ("bumpMapOffset"), sizesDiffer && tiled ? cut->rect.left : 0.0f,
                         sizesDiffer && tiled ? cut->rect.top : 0.0f);
            glUniform1f (program.uniformIndex ("lightAdjuster"), lightAdjuster);
            glUniform1f (program.uniformIndex ("shadowAdjuster"), shadowAdjuster);
            setClientQuadArrays (program.attributeIndex ("position"), GPUImageFilter::standardQuadVertices(),
                                 program.attributeIndex ("inputTextureCoordinate"), GPUImageFilter::textureCoordinatesForRotation (0));
            glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);

            glPixelStorei (GL_PACK_ALIGNMENT, 4);
            if (tiled)
            {
                glReadPixels (0, 0, tileWidth, tileHeight, GL_RGBA, GL_UNSIGNED_BYTE, tileBuffer.get());
                const std::uint32_t* lit = tileBuffer.get();
                const int innerWidth = cut->width - cut->marginLeft - cut->marginRight;
                const int innerHeight = cut->height - cut->marginTop - cut->marginBottom;
                runRowBands (innerHeight, innerWidth, [&] (int first, int end)
                {
                    for (int y = first; y < end; ++y)
                        std::memcpy (getImageRow (image, cut->top + cut->marginTop + y) + cut->left + cut->marginLeft,
                                     lit + (size_t) (cut->marginTop + y) * (size_t) cut->width + (size_t) cut->marginLeft,
                                     (size_t) innerWidth * 4);
                });
            }
            else
            {
                glReadPixels (0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels);
            }

            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            filtertextures::deleteTexture (imageTexture);
            filtertextures::deleteTexture (heightTexture);
            filtertextures::deleteTexture (target);
            filtertextures::deleteFramebuffer (framebuffer);
        }
}

void gpuBumpLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float bumpScale, float azimuth, float elevation,
                   float depth, float lightAdjuster, float shadowAdjuster)
{
    if (! isUsableImage (image) || heightMap.pixels == nullptr || heightMap.width < 1 || heightMap.height < 1)
        return;
    bumpLightTiles (image, heightMap, nullptr, bumpScale, azimuth, elevation, depth, lightAdjuster, shadowAdjuster);
}

void gpuBumpLightRegionDefault (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const PixelRect& region,
                                float bumpScale, float depth, float lightAdjuster, float shadowAdjuster)
{
    if (! isUsableImage (image) || heightMap.pixels == nullptr || heightMap.width < 1 || heightMap.height < 1)
        return;
    bumpLightTiles (image, heightMap, &region, bumpScale, -45.0f, 55.0f, depth, lightAdjuster, shadowAdjuster);
}

void gpuBumpLightDefault (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float bumpScale, float depth,
                          float lightAdjuster, float shadowAdjuster)
{
    gpuBumpLight (image, heightMap, bumpScale, -45.0f, 55.0f, depth, lightAdjuster, shadowAdjuster);
}
