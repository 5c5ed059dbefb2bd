#pragma once

#include "GpuOperationSupport.h"

#include "core/raster/SxImageAlphaByte.h"

#include <functional>
#include <vector>

/** The second family of one-call GPU operations as rows of one table (noise,
    composites, multi-pass, guided, noise-map and tone operations), each run on an
    RGBA picture; alpha operations run on its red bytes and are written back as grey. */
namespace dormantops
{
    using gpuoptest::makePicture;

    /** A soft diagonal edge map of the size. */
    inline SxRef<SxImageAlphaByte> makeEdgeMap (int w, int h)
    {
        SxRef<SxImageAlphaByte> map (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map->pixels[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) std::max (0, 255 - 30 * std::abs (x - y - w / 8));
        return map;
    }

    /** A blotchy alpha image of the size (discs of full coverage on empty ground). */
    inline SxRef<SxImageAlphaByte> makeBlotches (int w, int h)
    {
        SxRef<SxImageAlphaByte> map (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool inside = std::hypot ((float) (x % 40) - 20.0f, (float) (y % 36) - 18.0f) < 13.0f;
                map->pixels[(size_t) y * (size_t) w + (size_t) x] = inside ? 255 : 0;
            }
        return map;
    }

    /** The red bytes of an image as an alpha image. */
    inline SxRef<SxImageAlphaByte> redOf (const SxImageRgbaBytes& image)
    {
        SxRef<SxImageAlphaByte> alpha (SxImageAlphaByte::createBlank (image.width, image.height));
        for (std::size_t i = 0, n = alpha->getPixelCount(); i < n; ++i)
            alpha->pixels[i] = PackedArgb::getRed (image.pixels[i]);
        return alpha;
    }

    /** Runs an alpha operation on the picture's red bytes and shows the result as grey. */
    inline void throughAlpha (SxImageRgbaBytes& image, const std::function<void (SxImageAlphaByte&)>& operation)
    {
        auto alpha = redOf (image);
        operation (*alpha);
        image.setFromAlpha (*alpha);
    }

    struct Operation
    {
        const char* name;
        std::function<void (SxImageRgbaBytes&)> run;
        int tolerance = 0;   ///< largest byte difference between one tile and many
    };
}
