/*
 * Carries pixels between the program's images and CImg, which stores each channel as a separate
 * plane, and runs CImg filters on them. A filter typically copies the image into a CImg, works on
 * that copy and writes the bytes back. The anisotropic functions first derive a tensor field from
 * the picture, at the fitted working size or at full size, and then blur along it. They return
 * early, leaving the pixels alone, for unusable images or non-finite settings.
 */
#include "imaging/cimg/CImgBridge.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/MedianFilter.h"
#include "imaging/PixelHelpers.h"
#include "imaging/SketchTone.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgInstances.h"
#include "imaging/equalisation/AdaptiveEqualisation.h"

#include <algorithm>
#include <cmath>

using cimg_library::CImg;

namespace
{
    // Comparing before the cast keeps out-of-range values away from the integer conversion, and
    // NaN fails v > 0 and becomes 0. Fractions are cut off: 0.5 gives 127.
    std::uint8_t byteOfUnit (float f)
    {
        const float v = f * 255.0f;
        return (std::uint8_t) (v > 0.0f ? (v < 255.0f ? (int) v : 255) : 0);
    }

    /** Median of the image from a clone into the image. */
    void medianInPlace (SxImageAlphaByte& image, int radius)
    {
        // A median reads neighbouring pixels that writing in place would already have changed,
        // hence the separate source.
        SxRef<SxImageAlphaByte> clone = sxAdopt (image.clone());
        medianFilterAlpha (*clone, image, radius);
    }

    /** Diffusion tensors of the byte plane at the fitted working size, scaled by m and
        brought back to the plane's size. */
    CImg<float> scaledWorkingTensors (const CImg<unsigned char>& q, int fw, int fh, float smoothing, float m)
    {
        // CImg takes negative sizes as percentages, so -100 keeps depth and channels; the final 1
        // selects nearest neighbour.
        CImg<float> field (q.get_resize (fw, fh, -100, -100, 1));
        diffusionTensorsInBands (field, 0.0f, 1.0f, 0.0f, smoothing + 1.0f);
        field *= m;
        // blur_anisotropic throws unless the field has the same width and height as the image it
        // guides.
        field.resize (q.width(), q.height(), -100, -100, 1);
        return field;
    }

    // Unlike scaledWorkingTensors, this neither resizes nor multiplies by the image scale, so the
    // tensors keep their own magnitude.
    CImg<float> fullSizeTensors (const CImg<unsigned char>& q, float smoothing)
    {
        CImg<float> field (q);
        diffusionTensorsInBands (field, 0.0f, 1.0f, 0.0f, smoothing + 1.0f);
        return field;
    }

    void blurAndSharpen (CImg<unsigned char>& q, float sigma)
    {
        // Blurring first keeps the sharpening from amplifying fine grain. The false below selects
        // CImg's inverse diffusion instead of its shock filters.
        q.blur (sigma, sigma, sigma, true);
        q.sharpen (4000.0f, false, 1.0f, 0.0f, 0.0f);
    }
}

//==============================================================================
void alphaToCImgBytes (CImg<unsigned char>& result, const SxImageAlphaByte& alpha)
{
    if (! isUsable (alpha))
    {
        result.assign();
        return;
    }
    result.assign ((unsigned) alpha.width, (unsigned) alpha.height, 1, 1);
    std::copy (alpha.pixels, alpha.pixels + alpha.getPixelCount(), result.data());
}

void alphaFromCImgBytes (const CImg<unsigned char>& cimg, SxImageAlphaByte& alpha)
{
    if (! isUsable (alpha) || cimg.is_empty())
        return;
    const int w = std::min (alpha.width, cimg.width()), h = std::min (alpha.height, cimg.height());
    for (int y = 0; y < h; ++y)
        std::copy (cimg.data() + (std::size_t) y * (std::size_t) cimg.width(),
                   cimg.data() + (std::size_t) y * (std::size_t) cimg.width() + (std::size_t) w,
                   alpha.pixels + (std::size_t) y * (std::size_t) alpha.width);
}

void alphaToCImgFloat (CImg<float>& result, const SxImageAlphaByte& alpha)
{
    if (! isUsable (alpha))
    {
        result.assign();
        return;
    }
    result.assign ((unsigned) alpha.width, (unsigned) alpha.height, 1, 1);
    for (std::size_t i = 0; i < alpha.getPixelCount(); ++i)
        result[i] = (float) alpha.pixels[i] / 255.0f;
}

void alphaFromCImgFloat (const CImg<float>& cimg, SxImageAlphaByte& alpha)
{
    if (! isUsable (alpha) || cimg.is_empty())
        return;
    const int w = std::min (alpha.width, cimg.width()), h = std::min (alpha.height, cimg.height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha.pixels[(std::size_t) y * (std::size_t) alpha.width + (std::size_t) x] = byteOfUnit (cimg (x, y));
}

void rgbToCImgBytes (CImg<unsigned char>& result, const SxImageRgbaBytes& rgba)
{
    if (! isUsable (rgba))
    {
        result.assign();
        return;
    }
    // With 2 x 2 pixels plane is 4, and pixel 1 goes to the indices 1, 5 and 9. Alpha is not
    // carried over.
    result.assign ((unsigned) rgba.width, (unsigned) rgba.height, 1, 3);
    const std::size_t plane = rgba.getPixelCount();
    unsigned char* r = result.data();
    for (std::size_t i = 0; i < plane; ++i)
    {
        const std::uint32_t w = rgba.pixels[i];
        r[i] = PackedArgb::getRed (w);
        r[i + plane] = PackedArgb::getGreen (w);
        r[i + 2 * plane] = PackedArgb::getBlue (w);
    }
}

void rgbFromCImgBytes (const CImg<unsigned char>& cimg, SxImageRgbaBytes& rgba)
{
    // The plane offsets below come from the image's own pixel count, so a CImg of another size
    // would be read at wrong positions; such a call changes nothing.
    if (! isUsable (rgba) || cimg.width() != rgba.width || cimg.height() != rgba.height || cimg.spectrum() < 3)
        return;
    const std::size_t plane = rgba.getPixelCount();
    const unsigned char* r = cimg.data();
    for (std::size_t i = 0; i < plane; ++i)
        rgba.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (rgba.pixels[i]), r[i], r[i + plane], r[i + 2 * plane]);
}

void rgbFromCImgFloat (const CImg<float>& cimg, SxImageRgbaBytes& rgba)
{
    if (! isUsable (rgba) || cimg.width() != rgba.width || cimg.height() != rgba.height || cimg.spectrum() < 3)
        return;
    const std::size_t plane = rgba.getPixelCount();
    const float* r = cimg.data();
    // Makes the pixels opaque, whereas rgbFromCImgBytes keeps the alpha already in the target.
    for (std::size_t i = 0; i < plane; ++i)
        rgba.pixels[i] = PackedArgb::fromArgb (255, byteOfUnit (r[i]), byteOfUnit (r[i + plane]),
                                               byteOfUnit (r[i + 2 * plane]));
}

void resizeBytesToFloat (CImg<float>& result, const CImg<unsigned char>& planes, int width, int height)
{
    // Nearest neighbour only picks existing values, so resizing as bytes loses no precision; the
    // floats stay in 0 .. 255.
    CImg<float> (planes.get_resize (width, height, -100, -100, 1)).move_to (result);
}

void blurAnisotropicBytes (CImg<unsigned char>& planes, const CImg<float>& tensors, float amplitude, float dl, float da,
                           float gaussPrecision)
{
    planes.blur_anisotropic (tensors, amplitude, dl, da, gaussPrecision, 0, true);
}

void blurRgbThroughCImg (SxImageRgbaBytes& rgba, float sigma)
{
    if (! isUsable (rgba) || ! std::isfinite (sigma))
        return;
    CImg<unsigned char> planes;
    rgbToCImgBytes (planes, rgba);
    // A negative sigma is a percentage of the longer side: -2 on 500 x 300 gives 10.
    const float s = sigma >= 0.0f ? sigma : -sigma * (float) std::max (rgba.width, rgba.height) / 100.0f;
    planes.blur (s, s, s, true);
    rgbFromCImgBytes (planes, rgba);
}

void quantizeRgbThroughCImg (SxImageRgbaBytes& rgba, int levels)
{
    if (! isUsable (rgba) || levels < 1)
        return;
    CImg<unsigned char> planes;
    rgbToCImgBytes (planes, rgba);
    planes.quantize ((unsigned) levels, true);
    rgbFromCImgBytes (planes, rgba);
}

void equalizeHistogramAdaptiveWithDefaults (SxImageRgbaBytes& rgba)
{
    equalizeHistogramAdaptive (rgba, rgba, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f);
}

//==============================================================================
void smoothAnisotropicPasses (SxImageAlphaByte& image, float smoothing, float detailScale, bool prepare, int style,
                              int passes)
{
    if (! isUsable (image) || ! std::isfinite (smoothing) || ! std::isfinite (detailScale))
        return;

    const float m = (float) std::max (image.width, image.height) / 1024.0f;
    if (prepare)
    {
        // The radius is truncated: a longer side of 2048 gives 2, and one below 1024 gives 0.
        medianInPlace (image, (int) m);
        sketchToneFromAlpha (image, image, m * detailScale, 1.0f, 0.2f);
    }

    CImg<unsigned char> q;
    alphaToCImgBytes (q, image);
    int fw = 0, fh = 0;
    tensorWorkingSize (image.width, image.height, fw, fh);

    // 2000 x 1000 gives fw = 1001 and takes the scaled route; 800 x 600 also gives 1001, which is
    // not smaller than 800, and works at full size without the factor m.
    const CImg<float> first = fw < image.width ? scaledWorkingTensors (q, fw, fh, smoothing, m)
                                               : fullSizeTensors (q, smoothing);

    // da is CImg's angular step in degrees: a smaller step averages more directions, so style 2
    // takes more work per pixel than the others.
    const float da = style == 2 ? 70.0f : (style == 1 ? 95.0f : 130.0f);
    const float precision = (style == 2 || style == 1) ? 1.1f : 0.65f;
    q.blur_anisotropic (first, 30.0f, 2.0f, da, precision, 0, true);

    // The first blur stands outside the loop, so passes below 2 still give one. Each later pass
    // measures new full-size tensors on the already smoothed q, without the factor m.
    for (int pass = 2; pass <= passes; ++pass)
        q.blur_anisotropic (fullSizeTensors (q, smoothing), 30.0f, 2.0f, da, precision, 0, true);

    alphaFromCImgBytes (q, image);
}

void smoothAnisotropicSharpened (SxImageAlphaByte& image, float smoothing, bool equalize)
{
    if (! isUsable (image) || ! std::isfinite (smoothing))
        return;

    const float d = (float) std::max (image.width, image.height) / 1024.0f;
    // A longer side of 2048 gives radius 1 and 3072 gives 2.
    medianInPlace (image, (int) ((d + 1.0f) * 0.5f));

    CImg<unsigned char> q;
    alphaToCImgBytes (q, image);
    const float sigma = 0.3f * d;
    blurAndSharpen (q, sigma);

    int fw = 0, fh = 0;
    tensorWorkingSize (image.width, image.height, fw, fh);
    // There is no size test here: a smaller image is enlarged for the tensors and the field is
    // shrunk back afterwards.
    const CImg<float> field = scaledWorkingTensors (q, fw, fh, smoothing, d);

    alphaToCImgBytes (q, image);
    blurAndSharpen (q, sigma);
    q.blur_anisotropic (field, 30.0f, 0.8f, 30.0f, 1.1f, 0, true);

    if (equalize)
    {
        // The whole byte range: equalize (256, 0, 0) would divide by an empty range.
        q.equalize (256, 0, 255);
        // Equalising maps a value by its cumulative share, so if a quarter of the pixels hold the
        // darkest value, it lands near 64. Stretching moves the darkest value back to 0.
        q.normalize (0, 255);
    }

    alphaFromCImgBytes (q, image);
}
