#include "gpu/tiled/LineArt.h"

#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BoxBlur.h"

#include <cmath>

namespace
{
    /** The image as opaque grey. */
    SxRef<SxImageRgbaBytes> greyImageOf (const SxImageAlphaByte& image)
    {
        SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::createBlank (image.width, image.height));
        grey->setFromAlpha (image);
        return grey;
    }
}

void makeLineArt (SxImageAlphaByte& image, float smoothing, float blurScale, float tensorSize, bool fullSize)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || w < 1 || h < 1)
        return;
    const float m = (float) juce::jmax (w, h) / 1024.0f;

    // 1-3: the flow guide, at full size or with the long side at 1000.
    SxRef<SxImageRgbaBytes> guide;
    if (fullSize)
    {
        guide = greyImageOf (image);
    }
    else
    {
        PixelRect fitted (0.0f, 0.0f, (float) w, (float) h);
        fitted.fitCenteredInside (PixelRect (0.0f, 0.0f, 999.0f, 999.0f));
        const int gw = (int) (fitted.right - fitted.left) + 1, gh = (int) (fitted.bottom - fitted.top) + 1;
        SxRef<SxImageAlphaByte> scaled (SxImageAlphaByte::createBlank (gw, gh));
        scaled->drawScaled (image, PixelRect::ofSize (w, h), PixelRect::ofSize (gw, gh), 1);
        guide = greyImageOf (*scaled);
    }
    gpuStructureTensorAngles (*guide, 0.0f, tensorSize, fullSize);

    // 4: smoothing along the flow.
    const float passes = std::isfinite (smoothing) ? juce::jlimit (0.0f, 100.0f, smoothing * 5.0f + 1.0f) : 1.0f;
    auto work = greyImageOf (image);
    gpuAnisotropicSmooth (*work, *guide, 7.5f, m, juce::jmax (1, (int) passes));
    image.assignFromRgbaImage (*work);

    // 5-6: adaptive threshold with a fixed margin, inverted: lines 255 on 0.
    SxRef<SxImageAlphaByte> blurred (SxImageAlphaByte::createBlank (w, h));
    blurAlphaImage (image, *blurred, m * blurScale);
    const double margin = (double) 10.2f;
    for (size_t i = 0, n = (size_t) w * (size_t) h; i < n; ++i)
        image.pixels[i] = ((double) blurred->pixels[i] - margin > (double) image.pixels[i]) ? 255 : 0;

    // 7: the lines smoothed along the flow once more.
    work = greyImageOf (image);
    gpuAnisotropicSmooth (*work, *guide, 3.5f, m * 0.5f, 1);
    image.assignFromRgbaImage (*work);
}
