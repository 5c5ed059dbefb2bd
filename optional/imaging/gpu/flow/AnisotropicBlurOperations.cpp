/*
 * Blurs an image on the GPU along the directions of a tensor field, tile by tile. The two
 * whole-image entry points pack their values into one Settings and go through runWhole, which
 * prepares float tensors, picks the tile edge and calls runTiles. The single-tile entry point
 * brings its own tensor image and tile edge and calls runTiles directly. There each tile gets its
 * mask, its matching piece of the tensors and one blur node, chosen by Settings::node. The tensors
 * may have another resolution than the image, so two tile grids run side by side.
 */
#include "optional/imaging/gpu/flow/AnisotropicBlurOperations.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/filters/GPUImageAnisotropic.h"

#include "imaging/tensor/AnisotropicSmoothing.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/raster/SxImageRgbaFloat.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>
#include <memory>

int anisotropicBlurMargin (int width, int height, float amplitude, float precision)
{
    // 25 pixels per 1024 of the longer side, and never less than the walk reaches: at
    // most sqrt(2 amplitude) x precision steps of about 1.1 texels.
    const int byScale = (int) (25.0f * (float) std::max (width, height) / 1024.0f);
    const float steps = std::sqrt (2.0f * amplitude) * precision;
    // A negative amplitude makes the root NaN, and converting a non-finite float to int is
    // undefined, so such values fall back to 2. Finite step counts are held to 1..1000, which
    // gives at least ceil(1.1) + 1 = 3 and keeps a huge amplitude from asking for an enormous
    // margin.
    const int walk = std::isfinite (steps) ? (int) std::ceil (1.1f * std::clamp (steps, 1.0f, 1000.0f)) + 1 : 2;
    return std::max (byScale, walk);
}

namespace anisotropicbluroperations
{
    // Selects the node class in runTiles, and also which Settings slot carries the precision.
    enum class Node { multiAngle, singlePass };

    struct Settings
    {
        // The slots c and p change meaning with the node. For multiAngle c is the angle step and p
        // the precision; for singlePass c is the precision and p the start angle. Both entry
        // points fill them by position, so reordering the fields would swap values without a
        // compile error.
        Node node = Node::multiAngle;
        float a = 0.0f, b = 0.0f, c = 0.0f, p = 0.0f;
    };

    /** The float tensor image of a planar three-channel field: pixel (0, t0, t1, t2). */
    SxRef<SxImageRgbaFloat> floatTensorsOf (const cimg_library::CImg<float>& field)
    {
        // Raising the size to at least 1 x 1 means that an empty field, or one with fewer than
        // three channels, still yields a blank image. The callers then need no null test, and the
        // width ratio in runTiles stays above zero.
        const int w = std::max ((int) field.width(), 1), h = std::max ((int) field.height(), 1);
        SxRef<SxImageRgbaFloat> tensors (SxImageRgbaFloat::createBlank (w, h));
        if (field.spectrum() < 3 || field.width() < 1 || field.height() < 1)
            return tensors;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                FloatPixel pixel;
                // CImg's fourth index is the channel, so the three planes are gathered into slots
                // 1 to 3 of one pixel. Channels past the third are ignored.
                pixel.v[1] = field (x, y, 0, 0);
                pixel.v[2] = field (x, y, 0, 1);
                pixel.v[3] = field (x, y, 0, 2);
                tensors->setPixel (pixel, x, y);
            }
        return tensors;
    }

    /** The given field, or the edge tensors of the image's grey values. */
    SxRef<SxImageRgbaFloat> prepareTensors (const SxImageRgbaBytes& image, const cimg_library::CImg<float>* field)
    {
        // A given field is converted at its own size. Only without one are edge tensors computed,
        // from a temporary grey copy that is released on return.
        if (field != nullptr)
            return floatTensorsOf (*field);
        SxRef<SxImageAlphaByte> grey (SxImageAlphaByte::createFromRgbaImage (image));
        cimg_library::CImg<float> edges;
        makeEdgeTensorsFromAlpha (edges, *grey);
        return floatTensorsOf (edges);
    }

    /** The tiles of the pass (all, or the one options name) with the tensors and mask. */
    void runTiles (SxImageRgbaBytes& image, const Settings& settings, const SxImageRgbaFloat& tensors,
                   const SxImageAlphaByte* mask, GpuTiledPassOptions options)
    {
        // One factor, taken from the widths, scales the tile edge and the margin in both
        // directions, so the tensors should have the image's proportions. With a 4000 pixel image
        // and tensors 1000 wide it is 0.25: an edge of 1024 becomes 256 and a margin of 97 becomes
        // 24.
        const float ratio = (float) tensors.width / (float) image.width;
        // The margin is set here for every caller, because the single-tile entry point supplies
        // only an edge. The precision comes from p or c depending on the node.
        options.margin = anisotropicBlurMargin (image.width, image.height, settings.a, settings.node == Node::multiAngle ? settings.p : settings.c);
        const int tensorMargin = (int) (ratio * (float) options.margin);
        const int tensorEdge = std::max ((int) ((float) options.tileEdge * ratio), 1);

        // These references live outside the callback because tile.upload is a raw pointer that is
        // used after the callback returns. Each is replaced when the next tile is prepared; as
        // locals of the callback they would be freed too early.
        SxRef<SxImageRgbaBytes> sourceTile, blank;
        SxRef<SxImageRgbaFloat> tensorTile;
        runGpuTiledPass (image, options, [&] (GpuTile& tile, GpuTileChain& chain)
        {
            // The tile's own pixels, with the mask's values in place of alpha.
            const SxImageRgbaBytes* source = tile.pixels;
            if (mask != nullptr)
            {
                // The mask is written into a clone, so the tile's own pixels keep their alpha.
                sourceTile = sxAdopt (source->clone());
                const int left = (int) tile.outer.left, top = (int) tile.outer.top;
                for (int y = 0; y < sourceTile->height; ++y)
                    for (int x = 0; x < sourceTile->width; ++x)
                    {
                        const int mx = x + left, my = y + top;
                        // The mask is looked up at the pixel's position in the whole image, tile
                        // position plus outer corner. With left = 400, tile column 10 reads mask
                        // column 410. Past the mask's right or bottom edge, or without mask
                        // pixels, the alpha becomes 0.
                        const std::uint8_t m = mx < mask->width && my < mask->height && mask->pixels != nullptr
                                                 ? mask->pixels[(std::size_t) my * (std::size_t) mask->width + (std::size_t) mx] : 0;
                        auto& word = sourceTile->pixels[(std::size_t) y * (std::size_t) sourceTile->width + (std::size_t) x];
                        word = PackedArgb::withAlpha (word, m);
                    }
                source = sourceTile.get();
            }

            const PixelRect tensorRect = companionTileRect (tensors.width, tensors.height, tensorEdge, tile.column, tile.row, tensorMargin);
            // The rectangle's right and bottom are inclusive, hence the + 1: columns 0 to 279 make
            // a tile 280 wide.
            tensorTile = sxAdopt (SxImageRgbaFloat::createBlank ((int) tensorRect.right - (int) tensorRect.left + 1,
                                                                  (int) tensorRect.bottom - (int) tensorRect.top + 1));
            tensorTile->copyRectFrom (tensors, tensorRect, { 0.0f, 0.0f });

            if (settings.node == Node::multiAngle)
            {
                // The walks read the source tile; the first pass starts from a cleared frame.
                blank = sxAdopt (SxImageRgbaBytes::createBlank (source->width, source->height));
                auto node = std::make_unique<GPUImageAnisotropic>();
                node->setTensorField (tensorTile.get(), settings.a, settings.b, settings.c, settings.p);
                node->setSourcePixels (reinterpret_cast<const uint8_t*> (source->pixels), source->width, source->height);
                chain.append (std::move (node));
                tile.upload = blank.get();
            }
            else
            {
                auto node = std::make_unique<GPUImageAnisotropicSinglePass>();
                node->setTensorField (tensorTile.get(), settings.a, settings.b, settings.c, settings.p);
                chain.append (std::move (node));
                // This node has no separate source, so the tile itself, masked or not, is uploaded
                // as its input.
                tile.upload = source;
            }
        });
    }

    void runWhole (SxImageRgbaBytes& image, const Settings& settings, const cimg_library::CImg<float>* field,
                   const SxImageAlphaByte* mask)
    {
        // This test comes before the tensors are prepared, since grey conversion needs pixels and
        // runTiles divides by the image width.
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;
        const auto tensors = prepareTensors (image, field);
        const int margin = anisotropicBlurMargin (image.width, image.height, settings.a,
                                                  settings.node == Node::multiAngle ? settings.p : settings.c);
        GpuTiledPassOptions options;
        options.source = GpuTileSource::cloneOfImage;
        // The margin is needed here only to choose the tile edge; runTiles computes the same value
        // again from the same settings for the pass itself.
        options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t3, margin);
        runTiles (image, settings, *tensors, mask, options);
    }
}

void gpuBlurAnisotropic (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep, float precision,
                         const cimg_library::CImg<float>* tensors, const SxImageAlphaByte* mask)
{
    if (amplitude == 0.0f)
        return;
    anisotropicbluroperations::runWhole (image, { anisotropicbluroperations::Node::multiAngle, amplitude, stepLength, angleStep, precision },
                                         tensors, mask);
}

void gpuBlurAnisotropicSinglePass (SxImageRgbaBytes& image, float amplitude, float stepLength, float precision,
                                   const cimg_library::CImg<float>* tensors, const SxImageAlphaByte* mask, float startAngle)
{
    // Precision goes into slot c and the start angle into slot p, unlike the multi-angle call.
    // There is no early return at amplitude 0: the step count is then raised to 1, and the margin
    // is at least 3.
    anisotropicbluroperations::runWhole (image, { anisotropicbluroperations::Node::singlePass, amplitude, stepLength, precision, startAngle },
                                         tensors, mask);
}

void gpuBlurAnisotropicTile (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep, float precision,
                             float, const SxImageRgbaFloat& tensorImage, const SxImageAlphaByte& mask,
                             const int& column, const int& row, int tileEdge)
{
    // A negative column or row, or tensors without pixels, leaves the image unchanged.
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || tensorImage.pixels == nullptr
         || tensorImage.width < 1 || column < 0 || row < 0)
        return;
    GpuTiledPassOptions options;
    // Working on the image itself lets this tile's margins contain the results of tiles done by
    // earlier calls, so the order of calls affects the outcome.
    options.source = GpuTileSource::imageItself;
    options.tileEdge = tileEdge;
    options.onlyColumn = column;
    options.onlyRow = row;
    anisotropicbluroperations::runTiles (image, { anisotropicbluroperations::Node::multiAngle, amplitude, stepLength, angleStep, precision },
                                         tensorImage, &mask, options);
}
