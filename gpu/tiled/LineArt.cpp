#include "gpu/tiled/LineArt.h"

#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/RowBands.h"
#include "imaging/BoxBlur.h"

#include <cmath>
#include <memory>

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
}

void makeLineArt (SxImageAlphaByte& image, float smoothing, float blurScale, float tensorSize, bool fullSize)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || w < 1 || h < 1)
        return;
    const float m = (float) juce::jmax (w, h) / 1024.0f;

    // 1-3: the flow guide, at full size or with the long side at 1000.
    auto phase = std::make_unique<ScopedPhase> ("line art: flow guide");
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

    // 4: smoothing along the flow, into a second grey image; both smoothings make
    // their colour tiles straight from grey values, so no whole colour copy exists.
    const float passes = std::isfinite (smoothing) ? juce::jlimit (0.0f, 100.0f, smoothing * 5.0f + 1.0f) : 1.0f;
    SxRef<SxImageAlphaByte> smooth (SxImageAlphaByte::tryCreateBlank (w, h));
    if (smooth == nullptr)
        return;
    phase.reset();
    phase = std::make_unique<ScopedPhase> ("line art: smoothing");
    gpuAnisotropicSmoothGrey (image, *smooth, *guide, 7.5f, m, juce::jmax (1, (int) passes));

    // 5-6: adaptive threshold with a fixed margin, inverted: lines 255 on 0. The local
    // mean goes into the photo's own buffer (no longer needed), the lines replace the
    // smoothed values in place.
    phase.reset();
    phase = std::make_unique<ScopedPhase> ("line art: threshold");
    blurAlphaImage (*smooth, image, m * blurScale);
    {
        const auto* mean = image.pixels;
        auto* lines = smooth->pixels;
        runRowBands (h, w, [=, w = (size_t) w] (int y0, int y1)
        {
            const double margin = (double) 10.2f;
            for (size_t i = (size_t) y0 * w, n = (size_t) y1 * w; i < n; ++i)
                lines[i] = ((double) mean[i] - margin > (double) lines[i]) ? 255 : 0;
        });
    }

    // 7: the lines smoothed along the flow once more, back into the image.
    phase.reset();
    phase = std::make_unique<ScopedPhase> ("line art: line smoothing");
    gpuAnisotropicSmoothGrey (*smooth, image, *guide, 3.5f, m * 0.5f, 1);
}
