/*
 * Derives edge, outline and threshold masks from grey and colour images. The Sobel operations read
 * from a copy, because a pixel's result needs neighbours that an in-place pass would already have
 * overwritten. edgeStrengthMask and sketchOutlineMaskFit draw their input into a working image of
 * fitted size, build the mask there and draw it back scaled, with radii tied to that working size.
 * The division and the adaptive thresholds compare each pixel with a blurred image that is
 * finished before the first target pixel is written, so source and target may be the same image
 * there.
 */
#include "imaging/masks/EdgeMasks.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BoxBlur.h"
#include "imaging/GaussianBlurs.h"
#include "imaging/Levels.h"
#include "imaging/MedianFilter.h"
#include "imaging/SketchTone.h"
#include "imaging/ToneAdjustments.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
    using AlphaRef = SxRef<SxImageAlphaByte>;

    template <typename A, typename B>
    bool sameSize (const A& a, const B& b)
    {
        return a.width == b.width && a.height == b.height;
    }

    template <typename Image>
    bool isUsable (const Image& image)
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    /** Sobel magnitude of width x height values read with a stride of step bytes
        (offset into each element), written into out (one byte per pixel). */
    void sobelPlane (const std::uint8_t* in, int step, int width, int height, std::uint8_t* out, int outStep)
    {
        // Reads the channel byte at (x, y). The in pointer already carries the channel offset, so
        // only whole elements are stepped over here. The plane behind it must not be the one being
        // written.
        auto at = [=] (int x, int y)
        {
            return (int) in[((std::size_t) y * (std::size_t) width + (std::size_t) x) * (std::size_t) step];
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                int value = 0;
                // The 3 x 3 window needs a neighbour on every side, so border pixels keep 0; an
                // image under 3 pixels wide or high gives an all-zero plane.
                if (x > 0 && y > 0 && x < width - 1 && y < height - 1)
                {
                    const int tl = at (x - 1, y - 1), t = at (x, y - 1), tr = at (x + 1, y - 1);
                    const int l = at (x - 1, y), r = at (x + 1, y);
                    const int bl = at (x - 1, y + 1), b = at (x, y + 1), br = at (x + 1, y + 1);
                    const int gy = (bl + 2 * b + br) - (tl + 2 * t + tr);
                    const int gx = (tl + 2 * l + bl) - (tr + 2 * r + br);
                    // The sum of absolute values stands in for the square root, and a hard edge
                    // saturates: a vertical step from 0 to 100 gives gx = -400 and gy = 0, stored
                    // as 255. The clamp must come before the byte cast, which would otherwise
                    // wrap.
                    value = std::min (std::abs (gx) + std::abs (gy), 255);
                }
                out[((std::size_t) y * (std::size_t) width + (std::size_t) x) * (std::size_t) outStep] = (std::uint8_t) value;
            }
    }

    /** Every non-zero value e becomes clamp(trunc(e * factor)). */
    void amplifyEdges (SxImageAlphaByte& image, float factor)
    {
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
            if (image.pixels[i] != 0)
            {
                const float v = (float) image.pixels[i] * factor;
                // The range is tested before the cast because converting an out-of-range float to
                // int is undefined. A negative or not-a-number product fails the first test and
                // gives 0.
                image.pixels[i] = (std::uint8_t) (v > 0.0f ? (v < 255.0f ? (int) v : 255) : 0);
            }
    }

    /** The whole source drawn into a new image of the given size. */
    AlphaRef drawnAtSize (const SxImageAlphaByte& source, int width, int height, int mode)
    {
        AlphaRef result = sxAdopt (SxImageAlphaByte::createBlank (width, height));
        result->drawScaled (source, source.getPixelRect(), result->getPixelRect(), mode);
        return result;
    }

    // Grey levels a pixel may lie below its blurred surroundings and still come out white: 12.75
    // (5 % of 255) at sensitivity 0, 6.375 at 0.5 and none at 1. Higher sensitivity therefore
    // marks fainter detail.
    double marginOf (float sensitivity)
    {
        const double s = sensitivity > 0.0f ? (sensitivity < 1.0f ? (double) sensitivity : 1.0) : 0.0;
        return (1.0 - s) * 12.75;
    }
}

// Width must be above 0, since it divides; the callers here check that first. Fitting 4000 x 3000
// to 1000 gives f = 0.25 and 1000 x 750. A very thin image can truncate to nothing (4000 x 2 gives
// a height of 0), so callers must test both results before creating an image.
void fittedWorkingSize (int width, int height, int side, int& workingWidth, int& workingHeight)
{
    PixelRect fitted = PixelRect::ofSize (width, height);
    fitted.fitCenteredInside (PixelRect::ofSize (side, side));
    // Rectangle edges are inclusive, hence the + 1 to get a width.
    const float f = (fitted.right - fitted.left + 1.0f) / (float) width;
    workingWidth = (int) ((float) width * f);
    workingHeight = (int) ((float) height * f);
}

//==============================================================================
void sobelMagnitudeInto (const SxImageAlphaByte& image, SxImageAlphaByte& target)
{
    if (! isUsable (image) || ! isUsable (target) || ! sameSize (image, target))
        return;
    // The copy lets image and target be the same object.
    const std::vector<std::uint8_t> copy (image.pixels, image.pixels + image.getPixelCount());
    sobelPlane (copy.data(), 1, image.width, image.height, target.pixels, 1);
}

void sobelMagnitudeRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target)
{
    if (! isUsable (source) || ! isUsable (target) || ! sameSize (source, target))
        return;
    const std::vector<std::uint32_t> copy (source.pixels, source.pixels + source.getPixelCount());
    const auto* in = reinterpret_cast<const std::uint8_t*> (copy.data());
    auto* out = reinterpret_cast<std::uint8_t*> (target.pixels);
    // Byte 0 of each pixel in memory is alpha, so the loop covers bytes 1 to 3, and the stride of
    // 4 keeps each channel apart from the others.
    for (int channel = 1; channel <= 3; ++channel)
        sobelPlane (in + channel, 4, source.width, source.height, out + channel, 4);
}

void edgeStrengthMask (const SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float size)
{
    // Written as a negated comparison so that a size that is not a number is refused too. The
    // upper bound keeps the int conversion in range and limits the working image. Source and
    // target may differ in size, because the result is drawn scaled into the target.
    if (! isUsable (source) || ! isUsable (target) || ! (size >= 1.0f) || size > 1.0e5f)
        return;

    int ww = 0, wh = 0;
    fittedWorkingSize (source.width, source.height, (int) size, ww, wh);
    if (ww < 1 || wh < 1)
        return;

    AlphaRef working = drawnAtSize (source, ww, wh, 4);
    AlphaRef edges = sxAdopt (SxImageAlphaByte::createBlank (ww, wh));
    sobelMagnitudeInto (*working, *edges);
    amplifyEdges (*edges, gain * 5.0f);

    AlphaRef blurred = sxAdopt (SxImageAlphaByte::createBlank (ww, wh));
    // Dividing by size makes the radius nearly independent of it: when the longer working side
    // equals size, it is 1 / 0.93 * 1.5, about 1.6 pixels.
    blurAlphaImage (*edges, *blurred, (float) std::max (ww, wh) / (size * 0.93f) * 1.5f);
    target.drawScaled (*blurred, blurred->getPixelRect(), target.getPixelRect(), 1);
}

// The source doubles as scratch space and the target holds intermediate results, so the steps
// depend on their order: the dark band must be taken before the source is overwritten, and the
// median result must be back in the source before the Sobel pass fills the target.
void sketchOutlineMask (SxImageAlphaByte& source, SxImageAlphaByte& target, float gain, float detail, float shading,
                        bool keepPolarity, float scale)
{
    if (&source == &target || ! isUsable (source) || ! isUsable (target) || ! sameSize (source, target))
        return;

    const std::size_t count = source.getPixelCount();
    AlphaRef band;
    if (shading > 0.0f)
    {
        band = sxAdopt (source.clone());
        const float high = shading * 27.0f;
        // Pixels darker than this limit form the band, 27 for shading 1. The cap only keeps the
        // int conversion in range; any limit above 255 already selects every pixel.
        const int limit = high < 1000.0f ? (int) high : 1000;
        for (std::size_t i = 0; i < count; ++i)
            band->pixels[i] = band->pixels[i] < limit ? 255 : 0;
        gaussianBlur (*band, scale * 1.75);
    }

    const double radius = (double) ((detail * 9.0f + 3.0f) * scale);
    // With scale 1, detail 0 gives radius 3 and detail 1 gives 12, before the cap. A larger detail
    // value therefore smooths more away, and a radius that is not positive becomes 0.
    medianFilterAlpha (source, target, radius > 0.0 ? (int) std::min (radius, (double) kMaxMedianRadius) : 0);

    source.copyPixelsFrom (target);
    // The Sobel magnitude ignores the sign of a gradient, so inverting does not alter the outline
    // in the target; it only decides which polarity the caller finds in the source afterwards.
    if (! keepPolarity)
        source.invert();

    sobelMagnitudeInto (source, target);
    amplifyEdges (target, gain * 5.0f);
    // The last argument grows with gain, 0.95 at gain 1, and stops growing at about gain 1.5,
    // where it reaches 1.
    brightnessContrastAlpha (target, target, 0.0f, std::min (gain * 0.1f + 0.85f, 1.0f));

    AlphaRef copy = sxAdopt (target.clone());
    blurAlphaImageBlended (*copy, target, scale * 1.75f);

    if (band != nullptr)
        for (std::size_t i = 0; i < count; ++i)
        {
            const int t = target.pixels[i];
            // A screen blend, which can lighten the outline but never darken it: t = 100 with a
            // band value of 128 gives 100 + 155 * 128 / 255 = 177, and a band value of 255 gives
            // 255.
            target.pixels[i] = (std::uint8_t) (t + (255 - t) * band->pixels[i] / 255);
        }
}

void sketchOutlineMaskFit (SxImageAlphaByte& image, float gain, float detail, float size)
{
    if (! isUsable (image) || ! (size >= 1.0f) || size > 1.0e5f)
        return;

    const int side = (int) size;
    int ww = 0, wh = 0;
    fittedWorkingSize (image.width, image.height, side, ww, wh);
    if (ww < 1 || wh < 1)
        return;

    AlphaRef working = drawnAtSize (image, ww, wh, 4);
    // A second image is needed because sketchOutlineMask refuses to use one image as both source
    // and target.
    AlphaRef output = sxAdopt (working->clone());
    const float scale = (float) std::max (ww, wh) / ((float) side * 0.93f);
    // The detail scale is turned round here: detail 0 passes 1 (a wide median) and detail 1 passes
    // 0.15 (a narrow one), so more detail keeps finer lines. Shading 0 skips the dark band.
    sketchOutlineMask (*working, *output, gain, 1.0f - detail * 0.85f, 0.0f, true, scale);
    image.drawScaled (*output, output->getPixelRect(), image.getPixelRect(), 4);
}

void sketchToneMask (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius)
{
    sketchToneFromAlpha (source, target, radius, 1.0f, 0.25f);
}

void divideByBlurredAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float curve)
{
    if (! isUsable (source) || ! isUsable (target) || ! sameSize (source, target))
        return;

    AlphaRef blurred = sxAdopt (SxImageAlphaByte::createBlank (source.width, source.height));
    blurAlphaImage (source, *blurred, radius);

    for (std::size_t i = 0; i < source.getPixelCount(); ++i)
    {
        const float s = (float) source.pixels[i], b = (float) blurred->pixels[i];
        int value = 0;
        // A pixel at least as bright as its surroundings becomes 255; s = 100 over b = 200 gives
        // 127. The test on b avoids dividing by zero.
        if (b > 0.0f)
            value = (int) (std::min (1.0f, s / b) * 255.0f);
        else if (s > 0.0f)
            value = 255;
        target.pixels[i] = (std::uint8_t) value;
    }

    // With 120 as the lower level, pixels below roughly 47 % of their blurred surroundings end at
    // the dark end.
    applyLevelsToAlpha (target, 120, 255, curve * 0.5f - 0.1f, 1.0f);
}

void divideByBlurredAlphaForwarder (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float,
                                    float, float curve)
{
    divideByBlurredAlpha (source, target, radius, curve);
}

void adaptiveThresholdInto (const SxImageAlphaByte& image, SxImageAlphaByte& target, float radius, float sensitivity)
{
    if (! isUsable (image) || ! isUsable (target) || ! sameSize (image, target))
        return;

    AlphaRef blurred = sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
    blurAlphaImage (image, *blurred, radius);
    const double margin = marginOf (sensitivity);

    // The comparison is strict, so a flat area, where blur and pixel are equal, turns white even
    // with no margin. With margin 6.375 and a blurred value of 100, a pixel of 93 becomes 0 and
    // one of 94 becomes 255.
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        target.pixels[i] = (double) blurred->pixels[i] - margin > (double) image.pixels[i] ? 0 : 255;
}

void adaptiveThresholdRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius, float sensitivity)
{
    if (! isUsable (source) || ! isUsable (target) || ! sameSize (source, target))
        return;

    SxRef<SxImageRgbaBytes> blurred = sxAdopt (SxImageRgbaBytes::createBlank (source.width, source.height));
    blurRgbaImage (source, *blurred, radius);
    const double margin = marginOf (sensitivity);
    auto luminance = [] (std::uint32_t w)
    {
        // The weights add up to 1, so luminance stays on the 0 to 255 scale that the margin is
        // measured in.
        return 0.218 * PackedArgb::getRed (w) + 0.718 * PackedArgb::getGreen (w) + 0.064 * PackedArgb::getBlue (w);
    };

    for (std::size_t i = 0; i < source.getPixelCount(); ++i)
    {
        const std::uint32_t s = source.pixels[i];
        const std::uint8_t v = luminance (blurred->pixels[i]) - margin > luminance (s) ? 0 : 255;
        target.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (s), v, v, v);
    }
}
