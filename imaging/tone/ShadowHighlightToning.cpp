/*
 * Tones the shadows and highlights of an image pixel by pixel, steered by blurred maps of its own
 * lightness. The image functions fill the target from the source, build one-channel maps of the
 * same size, then hand each pixel and its map values to a pixel function. There m drives the tone
 * change, and t, where taken, tells from the surroundings how much of it stays. The pixel
 * functions keep the original pixel and fade their result back toward it. The band masks confine
 * further blends to a brightness range.
 */
#include "imaging/tone/ShadowHighlightToning.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BlendOperations.h"
#include "imaging/BoxBlur.h"
#include "imaging/GaussianUnsharp.h"
#include "imaging/ToneAdjustments.h"
#include "imaging/tone/AutoLevels.h"
#include "imaging/tone/MaskedBlends.h"

#include <algorithm>
#include <cmath>

namespace
{
    using namespace PackedArgb;
    using AlphaRef = SxRef<SxImageAlphaByte>;

    inline std::uint8_t clampByte (float v) noexcept
    {
        // NaN becomes 0, and the inner clamp keeps huge values within int range, since converting
        // them unclamped would be undefined. Fractions are cut off, not rounded.
        return v != v ? 0 : (std::uint8_t) std::clamp ((int) std::clamp (v, -1.0e6f, 1.0e6f), 0, 255);
    }

    inline std::uint32_t withChannel (std::uint32_t p, int c, std::uint8_t v) noexcept
    {
        return (p & ~(0xffu << (8 * c))) | ((std::uint32_t) v << (8 * c));
    }

    /** The darkness ramp: 1 up to 0.45, falling to 0 at 0.6. */
    float darknessRamp (std::uint8_t t) noexcept
    {
        // Between the limits the fall is linear: t = 128 gives v = 0.502 and a result of about
        // 0.65.
        const float v = (float) t / 255.0f;
        if (v >= 0.6f)
            return 0.0f;
        if (v >= 0.45f)
            return 1.0f - (v - 0.45f) / 0.15f;
        return 1.0f;
    }

    std::uint8_t lightnessOverlay (int lightness, int m) noexcept
    {
        // Both halves leave the lightness nearly unchanged at m = 128; a larger m raises it and a
        // smaller one lowers it. With m = 200, lightness 64 becomes 64 * 200 / 128 = 100, and 192
        // becomes 255 - 55 * 63 / 128, cut to 227.
        const float L = (float) lightness;
        if (lightness >= 128)
            return clampByte (255.0f - (float) (255 - m) * (255.0f - L) / 128.0f);
        return clampByte ((float) m * L / 128.0f);
    }

    /** Overlays the HSL lightness (byte 2) with m and scales the saturation (byte 3). */
    void overlayHsl (std::uint32_t& hsl, int m, float factor) noexcept
    {
        // The pixel must already be in HSL form here, so the colour getters serve only to read its
        // bytes.
        hsl = withChannel (hsl, 2, lightnessOverlay (getGreen (hsl), m));
        hsl = withChannel (hsl, 3, clampByte ((float) getBlue (hsl) * factor));
    }

    // Callers pass f as the share of the original to bring back, hence 1 - amount or 1 - r.
    void fadeBy (std::uint32_t& result, std::uint32_t original, float f) noexcept
    {
        blendColorToward (result, original, f);
    }

    /** The pixel lightness of every pixel as a one-channel image. */
    AlphaRef lightnessOf (const SxImageRgbaBytes& image)
    {
        auto lightness = sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
            lightness->pixels[i] = (std::uint8_t) pixelLightness (image.pixels[i]);
        return lightness;
    }

    // Ties blur radii to the longer side, so a look holds across sizes: 2048 x 1536 gives 2,
    // turning a radius of 142 into 284.
    float toningScale (const SxImageRgbaBytes& image) noexcept
    {
        return (float) std::max (image.width, image.height) / 1024.0f;
    }

    /** Target becomes a copy of the source; false (nothing done) when their sizes differ. */
    bool startFrom (SxImageRgbaBytes& target, const SxImageRgbaBytes& source)
    {
        if (target.pixels == nullptr || source.pixels == nullptr || target.width != source.width
            || target.height != source.height)
            return false;
        target.copyPixelsFrom (source);
        return true;
    }
}

//==============================================================================
void blurAlphaFractional (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    // Written as a negation so that a NaN radius also ends in a plain copy.
    if (! (radius > 0.0f))
    {
        destination.copyPixelsFrom (source);
        return;
    }
    const float whole = std::floor (radius);
    const float fraction = radius - whole;
    // The ceiling blur has to be finished before the destination is written, because the two
    // images may be the same and the source would be gone. A radius of 2.4 mixes the blur at 2
    // toward the blur at 3 by 0.4; a radius of 0.4 mixes the unblurred copy toward the blur at 1.
    auto ceiling = fraction > 0.0f ? sxAdopt (source.clone()) : AlphaRef();
    if (ceiling != nullptr)
        blurAlphaImage (source, *ceiling, std::ceil (radius));
    if (whole > 0.0f)
        blurAlphaImage (source, destination, whole);
    else
        destination.copyPixelsFrom (source);
    if (ceiling != nullptr)
        mixToward (destination, *ceiling, fraction);
}

void shadowTonePixel (std::uint32_t& pixel, std::uint8_t m, std::uint8_t t, float amount, float factor) noexcept
{
    const std::uint32_t original = pixel;
    const float r = darknessRamp (t);
    std::uint32_t result = pixel;
    pixelRgbToHsl (result);
    overlayHsl (result, m, factor);
    // The fade works on RGB, so the pixel leaves HSL and returns for the second overlay. At r = 1
    // nothing would be faded and the round trip is skipped.
    if (r < 1.0f)
    {
        pixelHslToRgb (result);
        fadeBy (result, original, 1.0f - r);
        pixelRgbToHsl (result);
    }
    overlayHsl (result, m, factor);
    pixelHslToRgb (result);
    // Even in full darkness half of the original comes back. At r = 0 the whole original does, so
    // bright surroundings cancel both overlays.
    fadeBy (result, original, 1.0f - r * 0.5f);
    if (amount < 1.0f)
        fadeBy (result, original, 1.0f - amount);
    pixel = result;
}

void shadowGreyTonePixel (std::uint32_t& pixel, std::uint8_t m, std::uint8_t t, float amount) noexcept
{
    const std::uint32_t original = pixel;
    std::uint32_t result = pixel;
    const float v = (float) t / 255.0f;
    float r = 0.0f;
    // The same ramp as darknessRamp, written out because the first hard light is needed only where
    // r is above 0.
    if (v >= 0.45f && v < 0.6f)
    {
        r = 1.0f - (v - 0.45f) / 0.15f;
        if (r > 0.0f)
        {
            hardLightValueOver (result, result, m);
            fadeBy (result, original, 1.0f - r);
        }
    }
    else if (v < 0.45f)
    {
        hardLightValueOver (result, result, m);
        r = 1.0f;
    }
    // Runs for every t, as the second pass in dark surroundings and the only one in bright ones,
    // where r = 0 makes the next fade undo it.
    hardLightValueOver (result, result, m);
    fadeBy (result, original, 1.0f - r * 0.5f);
    if (amount < 1.0f)
        fadeBy (result, original, 1.0f - amount);
    pixel = result;
}

void highlightTonePixel (std::uint32_t& pixel, std::uint8_t m, std::uint8_t t, float amount, float factor) noexcept
{
    const std::uint32_t original = pixel;
    const float tv = (float) t / 255.0f;
    // Taken from the untouched pixel and used for both passes. A channel sum of 612 gives 0.8 and
    // t = 204 gives 0.6, so x = 0.48 and each pass fades by 0.52. Any t up to 127 gives x = 0,
    // which restores the original.
    const float x = (float) (getRed (pixel) + getGreen (pixel) + getBlue (pixel)) / 765.0f
                    * (tv < 0.5f ? 0.0f : (tv - 0.5f) * 2.0f);
    std::uint32_t result = pixel;
    for (int pass = 0; pass < 2; ++pass)
    {
        pixelRgbToHsl (result);
        // The inverted m darkens bright places: m = 200 overlays with 55, below the neutral 128.
        overlayHsl (result, 255 - m, factor);
        pixelHslToRgb (result);
        fadeBy (result, original, 1.0f - x);
    }
    if (amount < 1.0f)
        fadeBy (result, original, 1.0f - amount);
    pixel = result;
}

void midtoneKeptTonePixel (std::uint32_t& pixel, std::uint8_t m, float amount) noexcept
{
    const std::uint32_t original = pixel;
    std::uint32_t result = pixel;
    brightnessContrastPixelCached (result, -0.05f, 0.55f);
    // w is the share of the original, a smooth hump over m: 0 at both ends, 0.5 at b = 0.25 and 1
    // at b = 0.5, where the two branches meet.
    const float b = (float) m / 255.0f;
    float w;
    if (b <= 0.5f)
        w = (3.0f - 4.0f * b) * (2.0f * b) * (2.0f * b);
    else
    {
        const float d = 1.0f - (b - 0.5f) * 2.0f;
        w = (3.0f - 2.0f * d) * d * d;
    }
    fadeBy (result, original, w);
    if (amount < 1.0f)
        fadeBy (result, original, 1.0f - amount);
    pixel = result;
}

//==============================================================================
void shadowHighlight (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                      float highlightAmount, float factor)
{
    if (! startFrom (target, source))
        return;
    const float s = toningScale (source);
    auto lightness = lightnessOf (source);
    auto blurred = sxAdopt (lightness->clone());
    blurAlphaFractional (*lightness, *blurred, 142.0f * s);
    // Must be cloned before the inversion below, which works in place: the highlight step needs
    // the plain lightness, the shadow step the inverted one.
    auto original = sxAdopt (lightness->clone());

    lightness->invert();
    auto shadow = sxAdopt (lightness->clone());
    blurAlphaFractional (*lightness, *shadow, 12.0f * s);
    auto shadowWide = sxAdopt (shadow->clone());
    blurAlphaFractional (*shadow, *shadowWide, 2.0f * s);
    // Inverted back so that dark surroundings give a small t, as darknessRamp expects. An even
    // lightness of 50 becomes 205 in shadow and 50 again here.
    shadowWide->invert();

    for (std::size_t i = 0; i < target.getPixelCount(); ++i)
    {
        // Highlights go first and the shadow step works on their result, but all maps come from
        // the source, so neither step shifts the other's steering.
        highlightTonePixel (target.pixels[i], original->pixels[i], blurred->pixels[i], highlightAmount, factor);
        shadowTonePixel (target.pixels[i], shadow->pixels[i], shadowWide->pixels[i], shadowAmount, factor);
    }
}

void highlightTone (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float factor)
{
    if (! startFrom (target, source))
        return;
    auto lightness = lightnessOf (source);
    auto blurred = sxAdopt (lightness->clone());
    blurAlphaFractional (*lightness, *blurred, 142.0f * toningScale (source));
    for (std::size_t i = 0; i < target.getPixelCount(); ++i)
        highlightTonePixel (target.pixels[i], lightness->pixels[i], blurred->pixels[i], 1.0f, factor);
}

void shadowGreyTone (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float amount)
{
    if (! startFrom (target, source))
        return;
    auto lightness = lightnessOf (source);
    lightness->invert();
    auto blurred = sxAdopt (lightness->clone());
    // Unlike shadowHighlight, only the t map is blurred; m stays the sharp inverted lightness.
    blurAlphaImage (*lightness, *blurred, 17.0f * toningScale (source));
    blurred->invert();
    for (std::size_t i = 0; i < target.getPixelCount(); ++i)
        shadowGreyTonePixel (target.pixels[i], lightness->pixels[i], blurred->pixels[i], amount);
}

void shadowHighlightAfterLevels (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                                 float highlightAmount, float factor)
{
    auto levelled = sxAdopt (source.clone());
    levelsRgba (*levelled, 0, 255, 0.4f, 1.0f);
    shadowHighlight (target, *levelled, shadowAmount, highlightAmount, factor);
}

void shadowHighlightWithBandBlends (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                                    float highlightAmount, float factor)
{
    // Checked here too, because the toning call returns silently on a mismatch and the blends
    // below would still run on the target.
    if (target.width != source.width || target.height != source.height)
        return;
    shadowHighlightAfterLevels (target, source, shadowAmount, highlightAmount, factor);
    // A frozen copy of the toned result. Both masks and both blends use it as layer, so the second
    // band is not moved by the first blend.
    auto reference = sxAdopt (target.clone());
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (target.width, target.height));
    brightnessBandMask (*reference, *mask, 125, 175, 55);
    auto base = sxAdopt (target.clone());
    blendGreyDodgeBurnThroughMask (target, *base, *reference, *mask, 0.45f);
    brightnessBandMask (*reference, *mask, 0, 75, 25);
    // Cloned again so that the second blend builds on the first one's result.
    base = sxAdopt (target.clone());
    blendSquaredMultiplyThroughMask (target, *base, *reference, *mask, 1.0f);
}

void shadowHighlightDetail (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                            float highlightAmount, float detailAmount, float saturation)
{
    if (target.pixels == nullptr || target.width != source.width || target.height != source.height)
        return;
    desaturateFrom (target, source, 0.33f, 0.34f, 0.33f, 1.0f - saturation);
    auto levelled = sxAdopt (target.clone());
    levelsRgba (*levelled, 0, 255, 0.4f, 1.0f);
    // Overwrites the desaturated target with the toned levelled copy, which itself stays untouched
    // for the mask below.
    shadowHighlight (target, *levelled, shadowAmount, highlightAmount, 1.25f);

    auto sharpened = sxAdopt (target.clone());
    sharpenFrom (*sharpened, target, 50.0 * (double) toningScale (target), (double) detailAmount);
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (target.width, target.height));
    // Measured before toning: brightness 25 and up takes the sharpened pixels fully, and the share
    // falls to none at 0.
    brightnessBandMask (*levelled, *mask, 25, 255, 25);
    blendThroughMask (target, *sharpened, *mask);
}

//==============================================================================
void brightnessBandMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int lo, int hi, int feather)
{
    // Equal widths keep index i on the same pixel in both images; differing heights are covered by
    // the smaller count.
    const std::size_t count = std::min (image.getPixelCount(), mask.getPixelCount());
    if (image.pixels == nullptr || mask.pixels == nullptr || mask.width != image.width)
        return;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        const int e = (int) ((float) (getRed (p) + getGreen (p) + getBlue (p)) / 3.0f);
        float v = 0.0f;
        // Both ends belong to the band. With 125, 175 and feather 55, brightness 100 gives 255 *
        // (1 - 25 / 55), cut to 139, and 70 or 230 gives 0.
        if (e >= lo && e <= hi)
            v = 255.0f;
        else if (feather > 0 && e > lo - feather && e < lo)
            v = 255.0f * std::clamp (1.0f - (float) (lo - e) / (float) feather, 0.0f, 1.0f);
        else if (feather > 0 && e > hi && e < hi + feather)
            v = 255.0f * std::clamp (1.0f - (float) (e - hi) / (float) feather, 0.0f, 1.0f);
        mask.pixels[i] = (std::uint8_t) (int) v;
    }
}

void upperSoftBandMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int lo, int hi, int feather)
{
    const std::size_t count = std::min (image.getPixelCount(), mask.getPixelCount());
    if (image.pixels == nullptr || mask.pixels == nullptr || mask.width != image.width)
        return;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        const int e = (int) ((float) (getRed (p) + getGreen (p) + getBlue (p)) / 3.0f);
        float v = 0.0f;
        // Here hi itself falls to the soft branch, which still yields 255 there, so the edge has
        // no step. With hi = 200 and feather 50, brightness 225 gives 127 and 250 gives 0.
        if (e >= lo && e < hi)
            v = 255.0f;
        else if (feather > 0 && e < hi + feather)
            v = 255.0f * std::clamp (1.0f - (float) std::abs (hi - e) / (float) feather, 0.0f, 1.0f);
        mask.pixels[i] = (std::uint8_t) (int) v;
    }
}
