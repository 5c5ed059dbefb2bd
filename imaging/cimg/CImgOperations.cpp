/*
 * Each operation on a pixel image unpacks the packed words into planar CImg data, runs CImg's
 * filter on the planes and packs the result back. The gradient functions and both watersheds share
 * one gradient routine, and the watersheds then pick seeds from that gradient and flood outwards
 * from them. No state is kept between calls. Pixels are written back only after CImg has finished,
 * so an exception from a filter leaves the image as it was.
 */
#include "imaging/cimg/CImgOperations.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/cimg/CImgBridge.h"
#include "imaging/cimg/CImgInstances.h"

#include <algorithm>
#include <cmath>

using cimg_library::CImg;

namespace
{
    /** Low 8 bits of trunc(v); values beyond an int are taken as 0. */
    std::uint8_t lowByte (float v)
    {
        // Written as a negated comparison so that NaN also ends here; converting NaN or an
        // out-of-range float to int would be undefined.
        if (! (std::abs (v) < 2.0e9f))
            return 0;
        // Wraps instead of clamping: 257.5 gives 1 and -2.5 gives 254.
        return (std::uint8_t) ((int) v & 0xff);
    }

    // Works on all channels of planes at once and overwrites them. The scheme is CImg's gradient
    // kernel number: the callers pass 3 for the rotation-invariant kernel and 2 for Sobel, and the
    // two give different magnitudes. A blur of zero or below skips the smoothing.
    void gradientMagnitude (CImg<float>& planes, float blur, float power, bool normalise, int scheme)
    {
        if (blur > 0.0f)
            planes.blur (blur, blur, 0.0f, true);
        // Both derivatives must be taken before planes is overwritten below, as they read the same
        // data. Gradients of 0.3 and 0.4 give a magnitude of 0.5.
        CImg<float> gx = planes.get_gradient ("x", scheme)[0];
        CImg<float> gy = planes.get_gradient ("y", scheme)[0];
        gx.sqr();
        gy.sqr();
        cimg_foroff (planes, i)
            planes[i] = (float) std::sqrt ((double) (gx[i] + gy[i]));
        if (power != 1.0f)
            planes.pow (power);
        // One minimum and maximum is used for all channels together, so their relative strengths
        // survive the stretch.
        if (normalise)
            planes.normalize (0.0f, 1.0f);
    }

    /** The seeds of the watershed: 1 at strict local minima of F below t. */
    CImg<float> watershedSeeds (const CImg<float>& F, float t)
    {
        const int W = F.width(), H = F.height();
        CImg<float> seeds (W, H, 1, 1, 0.0f);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // Moves the centre inwards so that its four neighbours exist, which needs W and H
                // of at least 3; the watershed callers check this. A border pixel other than a
                // corner is then compared with itself, fails the strict test and is never a seed:
                // for (0, 5) the centre is (1, 5), whose left neighbour is (0, 5).
                const int cx = std::min (std::max (x, 1), W - 2), cy = std::min (std::max (y, 1), H - 2);
                const float f = F (x, y);
                // Strictly below all four, so a plateau of equal gradients yields no seeds in its
                // interior.
                if (f < t && f < F (cx + 1, cy) && f < F (cx - 1, cy) && f < F (cx, cy + 1) && f < F (cx, cy - 1))
                    seeds (x, y) = 1.0f;
            }
        return seeds;
    }
}

void gradientMagnitudeInPlace (CImg<float>& planes, float blur, float power, bool normalise)
{
    // Planes made from an unusable image arrive empty and are left alone here.
    if (! planes.is_empty() && std::isfinite (blur))
        gradientMagnitude (planes, blur, power, normalise, 3);
}

void gradientMagnitudeCImg (SxImageRgbaBytes& image, float blur, float power, bool normalise)
{
    if (! isUsable (image) || ! std::isfinite (blur))
        return;
    CImg<float> planes;
    rgbPlanesToFloatCImg (planes, image);
    gradientMagnitude (planes, blur, power, normalise, 3);
    const std::size_t plane = image.getPixelCount();
    for (std::size_t i = 0; i < plane; ++i)
    {
        // The factor 85 is 255 / 3, averaging and scaling in one step. Three magnitudes of 0.5
        // give 127.5, stored as 127; a sum of 3.2 gives 272, which wraps to 16.
        const std::uint8_t v = lowByte ((planes[i] + planes[i + plane] + planes[i + 2 * plane]) * 85.0f);
        image.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (image.pixels[i]), v, v, v);
    }
}

void gradientMagnitudeCImg (SxImageAlphaByte& image, float blur, float power, bool normalise)
{
    if (! isUsable (image) || ! std::isfinite (blur))
        return;
    CImg<float> plane;
    alphaToCImgFloat (plane, image);
    gradientMagnitude (plane, blur, power, normalise, 2);
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        image.pixels[i] = lowByte (plane[i] * 255.0f);
}

void watershedSegment (SxImageAlphaByte& image, int threshold, float blur)
{
    if (! isUsable (image) || image.width < 3 || image.height < 3 || ! std::isfinite (blur))
        return;

    CImg<float> F;
    alphaToCImgFloat (F, image);
    gradientMagnitudeInPlace (F, blur, 1.0f, false);
    // The planes hold byte / 255, so the threshold is brought to the same unit: 51 becomes 0.2.
    const CImg<float> seeds = watershedSeeds (F, (float) threshold / 255.0f);

    // F now holds gradients, so the values that the regions will take are loaded from the image a
    // second time.
    CImg<float> labels;
    alphaToCImgFloat (labels, image);
    if (blur != 0.0f)
        labels.blur (blur, blur, 0.0f, true);
    // Keeps values at the seeds only. The zeros everywhere else mark pixels as unlabelled, and the
    // watershed fills them.
    labels.mul (seeds);
    // CImg floods the highest priority first, so the gradient is negated to let flat areas fill
    // before edges.
    labels.watershed (-F, true);

    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        image.pixels[i] = lowByte (labels[i] * 255.0f);
}

void watershedSegment (SxImageRgbaBytes& image, float threshold, float blur)
{
    if (! isUsable (image) || image.width < 3 || image.height < 3 || ! std::isfinite (blur))
        return;

    CImg<float> F ((unsigned) image.width, (unsigned) image.height, 1, 1);
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
    {
        const std::uint32_t w = image.pixels[i];
        F[i] = (float) ((PackedArgb::getRed (w) + PackedArgb::getGreen (w) + PackedArgb::getBlue (w)) / 3) / 255.0f;
    }
    gradientMagnitudeInPlace (F, blur, 1.0f, false);
    const CImg<float> seeds = watershedSeeds (F, threshold);

    CImg<unsigned char> labels;
    rgbToCImgBytes (labels, image);
    if (blur != 0.0f)
        labels.blur (blur, blur, 0.0f, true);
    // The mask has one channel and labels has three; CImg repeats the shorter operand, so each
    // colour plane is masked by the same seeds.
    labels.mul (seeds);
    labels.watershed (-F, true);
    rgbFromCImgBytes (labels, image);
}

void bilateralSmoothRgb (SxImageRgbaBytes& image, float sigma, float sigmaRange, float gridPercent, int passes)
{
    if (! isUsable (image) || ! std::isfinite (sigma) || ! std::isfinite (sigmaRange))
        return;
    CImg<unsigned char> planes;
    rgbToCImgBytes (planes, image);
    // The limit on the grid size keeps the int conversion below in range and rejects NaN. When
    // this test fails, the planes are written back unfiltered.
    if (passes > 0 && std::abs (gridPercent) < 1.0e6f)
    {
        // A negative grid size is a percentage of the dimension. This CImg takes any
        // negative sampling as a size and would size its grid from a negative count,
        // so the percentages are turned into sizes here.
        const float g = (float) (int) (-gridPercent);
        // With gridPercent 5.7, g is -5 and a width of 400 gives a cell size of 20. A negative
        // gridPercent turns g positive, which is then used as a fixed size for every dimension: -8
        // gives 8.
        auto sampling = [g] (int dimension) { return g < 0.0f ? -g * (float) dimension / 100.0f : g; };
        for (int pass = 0; pass < passes; ++pass)
        {
            // A sigma of -2 on an 800 x 600 image becomes 16.
            const float s = sigma >= 0.0f ? sigma
                                          : (float) std::max ({ planes.width(), planes.height(), planes.depth() })
                                                * -sigma / 100.0f;
            // Copied afresh in each pass, so the range weights follow the result of the previous
            // pass while planes is being overwritten.
            const CImg<unsigned char> guide (planes);
            planes.blur_bilateral (guide, s, s, s, sigmaRange, sampling (planes.width()), sampling (planes.height()),
                                   sampling (planes.depth()), 32.0f);
        }
    }
    rgbFromCImgBytes (planes, image);
}

void resizeLanczos (SxImageRgbaBytes& image, float newWidth, float newHeight)
{
    // The negated comparisons also reject NaN, and the upper limits keep the sizes within int.
    if (! isUsable (image) || ! (newWidth >= 1.0f) || ! (newHeight >= 1.0f) || newWidth > 1.0e5f || newHeight > 1.0e5f)
        return;
    const int W = (int) newWidth, H = (int) newHeight;

    CImg<unsigned char> planes ((unsigned) image.width, (unsigned) image.height, 1, 4);
    const std::size_t plane = image.getPixelCount();
    for (std::size_t i = 0; i < plane; ++i)
    {
        const std::uint32_t w = image.pixels[i];
        planes[i] = PackedArgb::getRed (w);
        planes[i + plane] = PackedArgb::getGreen (w);
        planes[i + 2 * plane] = PackedArgb::getBlue (w);
        planes[i + 3 * plane] = PackedArgb::getAlpha (w);
    }
    // Interpolation 6 is CImg's Lanczos. Alpha is resampled as a fourth plane, independently of
    // the colours.
    planes.resize (W, H, 1, 4, 6);

    // Allocated only after the resize has succeeded, so an exception from CImg cannot leak the
    // buffer. Until the buffer is handed over at the end, the image keeps its old pixels.
    std::uint32_t* buffer = SxImageRgbaBytes::allocatePixelBuffer (W, H);
    if (buffer == nullptr)
        throw std::bad_alloc();
    const std::size_t newPlane = (std::size_t) W * (std::size_t) H;
    for (std::size_t i = 0; i < newPlane; ++i)
        buffer[i] = PackedArgb::fromArgb (planes[i + 3 * newPlane], planes[i], planes[i + newPlane], planes[i + 2 * newPlane]);
    image.takeOwnership (buffer, W, H);
}

void rgbPlanesToFloatCImg (CImg<float>& result, const SxImageRgbaBytes& image)
{
    if (! isUsable (image))
    {
        // Clears what an earlier use left in result, so callers can recognise the failure by an
        // empty image.
        result.assign();
        return;
    }
    result.assign ((unsigned) image.width, (unsigned) image.height, 1, 3);
    const std::size_t plane = image.getPixelCount();
    for (std::size_t i = 0; i < plane; ++i)
    {
        const std::uint32_t w = image.pixels[i];
        result[i] = (float) PackedArgb::getRed (w) / 255.0f;
        result[i + plane] = (float) PackedArgb::getGreen (w) / 255.0f;
        result[i + 2 * plane] = (float) PackedArgb::getBlue (w) / 255.0f;
    }
}

void floatCImgToRgb (const CImg<float>& planes, SxImageRgbaBytes& image)
{
    // The sizes must match exactly, because the plane offsets below come from the image's pixel
    // count and would otherwise address the wrong channel or run past the data.
    if (! isUsable (image) || planes.width() != image.width || planes.height() != image.height || planes.spectrum() < 3)
        return;
    const std::size_t plane = image.getPixelCount();
    for (std::size_t i = 0; i < plane; ++i)
        image.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (image.pixels[i]), lowByte (planes[i] * 255.0f),
                                                lowByte (planes[i + plane] * 255.0f),
                                                lowByte (planes[i + 2 * plane] * 255.0f));
}

//==============================================================================
// The one compiled copy of the CImg filters that imaging/cimg/CImgInstances.h
// declares instantiated here.
VELMORIA_CIMG_INSTANCES ()
