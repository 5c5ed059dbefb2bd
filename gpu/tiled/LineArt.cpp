#include "gpu/tiled/LineArt.h"

#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "imaging/BoxBlur.h"

#include <cmath>

namespace
{
    /** Writes the grey values as opaque grey pixels of the image (same size). */
    void writeGrey (const SxImageAlphaByte& grey, SxImageRgbaBytes& image)
    {
        const auto* in = grey.pixels;
        auto* out = image.pixels;
        runRowBands (grey.height, grey.width, [=, w = (size_t) grey.width] (int y0, int y1)
        {
            for (size_t i = (size_t) y0 * w, n = (size_t) y1 * w; i < n; ++i)
                out[i] = PackedArgb::allBytes (in[i]) | 0xffu;
        });
    }

    /** Reads the integer mean of red, green and blue of every pixel into the grey image. */
    void readGrey (const SxImageRgbaBytes& image, SxImageAlphaByte& grey)
    {
        const auto* in = image.pixels;
        auto* out = grey.pixels;
        runRowBands (grey.height, grey.width, [=, w = (size_t) grey.width] (int y0, int y1)
        {
            for (size_t i = (size_t) y0 * w, n = (size_t) y1 * w; i < n; ++i)
            {
                const auto p = in[i];
                out[i] = (std::uint8_t) (((unsigned) PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3u);
            }
        });
    }
}

void makeLineArt (SxImageAlphaByte& image, float smoothing, float blurScale, float tensorSize, bool fullSize)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || w < 1 || h < 1)
        return;
    const float m = (float) juce::jmax (w, h) / 1024.0f;

    // The one full-size colour image every GPU pass below works in.
    SxRef<SxImageRgbaBytes> work (SxImageRgbaBytes::tryCreateBlank (w, h));
    if (work == nullptr)
        return;

    // 1-3: the flow guide, at full size or with the long side at 1000.
    SxRef<SxImageRgbaBytes> guide;
    if (fullSize)
    {
        guide = sxAdopt (SxImageRgbaBytes::tryCreateBlank (w, h));
        if (guide == nullptr)
            return;
        writeGrey (image, *guide);
    }
    else
    {
        PixelRect fitted (0.0f, 0.0f, (float) w, (float) h);
        fitted.fitCenteredInside (PixelRect (0.0f, 0.0f, 999.0f, 999.0f));
        const int gw = (int) (fitted.right - fitted.left) + 1, gh = (int) (fitted.bottom - fitted.top) + 1;
        SxRef<SxImageAlphaByte> scaled (SxImageAlphaByte::createBlank (gw, gh));
        scaled->drawScaled (image, PixelRect::ofSize (w, h), PixelRect::ofSize (gw, gh), 1);
        guide = sxAdopt (SxImageRgbaBytes::createBlank (gw, gh));
        writeGrey (*scaled, *guide);
    }
    gpuStructureTensorAngles (*guide, 0.0f, tensorSize, fullSize);

    // 4: smoothing along the flow.
    const float passes = std::isfinite (smoothing) ? juce::jlimit (0.0f, 100.0f, smoothing * 5.0f + 1.0f) : 1.0f;
    writeGrey (image, *work);
    gpuAnisotropicSmooth (*work, *guide, 7.5f, m, juce::jmax (1, (int) passes));
    readGrey (*work, image);

    // 5-6: adaptive threshold with a fixed margin, inverted: lines 255 on 0, written
    // straight into the work image for the last pass.
    SxRef<SxImageAlphaByte> blurred (SxImageAlphaByte::tryCreateBlank (w, h));
    if (blurred == nullptr)
        return;
    blurAlphaImage (image, *blurred, m * blurScale);
    {
        const auto* smooth = image.pixels;
        const auto* mean = blurred->pixels;
        auto* out = work->pixels;
        runRowBands (h, w, [=, w = (size_t) w] (int y0, int y1)
        {
            const double margin = (double) 10.2f;
            for (size_t i = (size_t) y0 * w, n = (size_t) y1 * w; i < n; ++i)
                out[i] = ((double) mean[i] - margin > (double) smooth[i]) ? 0xffffffffu : 0x000000ffu;
        });
    }
    blurred.reset();

    // 7: the lines smoothed along the flow once more.
    gpuAnisotropicSmooth (*work, *guide, 3.5f, m * 0.5f, 1);
    readGrey (*work, image);
}
