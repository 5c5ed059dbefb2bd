/*
 * Collects filters that work on packed pixels or byte rows: mask-driven layering and tinting, a
 * median, light values for an emboss, a luminance lookup, tone and hue changes, and a soft glow.
 * They share no state and can be called independently. The image filters that take several inputs
 * work on the common top-left area, except the median, which requires equal sizes. Most of the
 * arithmetic truncates to integers, so small changes in the order of operations can shift results
 * by one level.
 */
#include "imaging/filters/PerPixelFilters.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/NumericConversions.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BlendOperations.h"
#include "imaging/BoxBlur.h"
#include "imaging/ToneAdjustments.h"
#include "imaging/color/ColourGlow.h"
#include "imaging/color/LuminanceTint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace PackedArgb;

// The mask picks two neighbouring layers and t fades the upper one in, from bottom at 0 through
// lowerMiddle and upperMiddle to top at 255. Mask byte 191 is about 0.749, so top is laid over
// upperMiddle with about half its alpha. The bottom image is both the lowest layer and the output.
void blendLayersByMask (SxImageRgbaBytes& bottom, const SxImageRgbaBytes& top, const SxImageRgbaBytes& upperMiddle,
                        const SxImageRgbaBytes& lowerMiddle, const SxImageAlphaByte& mask)
{
    if (bottom.pixels == nullptr || top.pixels == nullptr || upperMiddle.pixels == nullptr || lowerMiddle.pixels == nullptr
        || mask.pixels == nullptr)
        return;
    const int w = std::min ({ bottom.width, top.width, upperMiddle.width, lowerMiddle.width, mask.width });
    const int h = std::min ({ bottom.height, top.height, upperMiddle.height, lowerMiddle.height, mask.height });
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float a = (float) mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] / 255.0f;
            std::uint32_t lower, upper;
            float t;
            if (a >= 0.5f)
            {
                lower = getImageRow (upperMiddle, y)[x];
                upper = getImageRow (top, y)[x];
                t = (a - 0.5f) * 2.0f;
            }
            else if (a >= 0.25f)
            {
                lower = getImageRow (lowerMiddle, y)[x];
                upper = getImageRow (upperMiddle, y)[x];
                t = (a - 0.25f) * 4.0f;
            }
            else
            {
                lower = getImageRow (bottom, y)[x];
                upper = getImageRow (lowerMiddle, y)[x];
                t = 4.0f * a;
            }
            // t scales the upper layer's own alpha, so transparent parts of that layer stay
            // transparent even at t = 1.
            blendPixelOver (lower, withAlpha (upper, (std::uint8_t) (int) ((float) getAlpha (upper) * t)));
            getImageRow (bottom, y)[x] = lower;
        }
}

void multiplyTintByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, std::uint32_t colour) noexcept
{
    if (image.pixels == nullptr || mask.pixels == nullptr)
        return;
    const int w = std::min (image.width, mask.width), h = std::min (image.height, mask.height);
    const int tint[4] = { 0, getRed (colour), getGreen (colour), getBlue (colour) };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int m = mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x];
            // The shift by 8 divides by 256, so the weight peaks at 254 / 255 and a trace of the
            // original colour remains even under a full mask with an opaque colour.
            const float wgt = (float) (((m * getAlpha (colour)) >> 8) & 0xff) / 255.0f, d = 1.0f - wgt;
            std::uint32_t& p = getImageRow (image, y)[x];
            std::uint32_t out = (std::uint32_t) std::clamp ((int) ((float) getAlpha (p) * wgt + (float) getAlpha (p) * d), 0, 255);
            for (int c = 1; c < 4; ++c)
            {
                const int v = (int) ((p >> (8 * c)) & 0xffu);
                // Mixes the multiplied channel with the original one. For channel 200, tint 128,
                // mask 128 and an opaque colour, the product is 100 and the weight 127 / 255,
                // which gives 150.
                out |= (std::uint32_t) std::clamp ((int) ((float) ((v * tint[c]) >> 8) * wgt + (float) v * d), 0, 255) << (8 * c);
            }
            p = out;
        }
}

// Keeps a histogram per channel for the square window and moves it one column at a time, so a step
// costs two columns instead of the full window. Images of different sizes leave the target
// untouched.
void medianFilterRgbSliding (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    if (source.pixels == nullptr || target.pixels == nullptr || source.width != target.width || source.height != target.height)
        return;
    const int w = target.width, h = target.height;
    // A radius of zero, a non-finite one, or one whose triple exceeds either side gives a plain
    // copy: in an image 100 wide, radius 34 already does so. Negative radii get past this test and
    // become d = 0, which reproduces each pixel.
    if (! (radius != 0.0f) || ! std::isfinite (radius) || 3.0f * radius > (float) w || 3.0f * radius > (float) h)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }
    const int d = std::max (0, (int) std::round (radius));

    SxRef<SxImageRgbaBytes> held;
    // When filtering in place the windows must read unfiltered pixels, so a copy is read instead;
    // held keeps it alive until the function returns.
    const SxImageRgbaBytes& from = &source == &target ? *(held = sxAdopt (source.clone())) : source;
    // The window has an odd number of samples, and threshold is the position of the middle one: d
    // = 1 gives 9 samples and the 5th in order.
    const int side = 2 * d + 1;
    const int threshold = (side * side + 1) / 2;

    auto median = [threshold] (const int* histogram)
    {
        int count = 0;
        for (int v = 0; v < 256; ++v)
            if ((count += histogram[v]) >= threshold)
                return v;
        return 0;
    };

    int hist[3][256];
    for (int y = 0; y < h; ++y)
    {
        std::memset (hist, 0, sizeof (hist));
        auto addColumn = [&] (int column, int sign)
        {
            // Positions outside the image repeat the border pixel, so each histogram holds side *
            // side samples at every x. Removal clamps in the same way as adding did and so takes
            // out the same pixels.
            const int cx = std::clamp (column, 0, w - 1);
            for (int r = y - d; r <= y + d; ++r)
            {
                const std::uint32_t p = getImageRow (from, std::clamp (r, 0, h - 1))[cx];
                hist[0][getRed (p)] += sign;
                hist[1][getGreen (p)] += sign;
                hist[2][getBlue (p)] += sign;
            }
        };
        for (int c = -d; c <= d; ++c)
            addColumn (c, 1);

        std::uint32_t* out = getImageRow (target, y);
        const std::uint32_t* in = getImageRow (from, y);
        for (int x = 0; x < w; ++x)
        {
            if (x > 0)
            {
                // Column x - d - 1 is the left edge of the previous window: for d = 2 and x = 5,
                // column 2 goes and column 7 comes in.
                addColumn (x - d - 1, -1);
                addColumn (x + d, 1);
            }
            out[x] = fromArgb (getAlpha (in[x]), (std::uint8_t) median (hist[0]), (std::uint8_t) median (hist[1]),
                               (std::uint8_t) median (hist[2]));
        }
    }
}

// Stores the light direction as integers scaled by 255: azimuth 135 and elevation 30 give (-156,
// 156, 127). The return value repeats normalZSquared.
std::int32_t embossLightSetup (EmbossLight& light, float azimuthDegrees, float elevationDegrees, float depth) noexcept
{
    const double az = (double) azimuthDegrees * 3.14159265358979323846 / 180.0;
    const double el = (double) elevationDegrees * 3.14159265358979323846 / 180.0;
    light.lightX = (std::int32_t) (std::cos (az) * std::cos (el) * 255.0);
    light.lightY = (std::int32_t) (std::sin (az) * std::cos (el) * 255.0);
    light.lightZ = (std::int32_t) (std::sin (el) * 255.0);
    // A depth of at least 1 keeps nz at 1530 or below, so its square fits 32 bits. Greater depth
    // makes nz smaller: depth 3 gives 510.
    const float safeDepth = std::isfinite (depth) ? std::max (1.0f, depth) : 1.0f;
    const std::int32_t nz = (std::int32_t) (1530.0f / safeDepth);
    light.normalZSquared = nz * nz;
    light.normalZTimesLightZ = nz * light.lightZ;
    light.sineOfElevation = std::sin (el);
    // The table starts as the identity, mapping each byte to itself.
    for (int i = 0; i < 256; ++i)
        light.table[i] = (std::uint8_t) i;
    return light.normalZSquared;
}

// Packs one result byte per pixel into the start of the same row. The write position i never
// passes the pixel being read, so no unread input is overwritten; bytes after the first pixelCount
// keep their old contents.
void lumaLutRow (std::uint8_t* row, int pixelCount, int channelCount, bool hasAlpha, const std::uint8_t* table) noexcept
{
    if (row == nullptr || table == nullptr || pixelCount <= 0 || channelCount <= 0)
        return;
    for (int i = 0; i < pixelCount; ++i)
    {
        const std::uint8_t* p = row + (std::size_t) i * (std::size_t) channelCount;
        int index;
        // One or two channels are taken as grey, the second being alpha when hasAlpha is set: grey
        // 200 with alpha 128 gives index 100.
        if (channelCount < 3)
            index = hasAlpha && channelCount >= 2 ? p[1] * p[0] / 255 : p[0];
        else
        {
            const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] + 0.5;
            // The 0.5 for rounding is already in luma and is scaled along with it: white with
            // alpha 128 gives 255.5 * 128 / 255, truncated to 128.
            index = hasAlpha && channelCount >= 4 ? (int) (luma * p[3] / 255.0) : (int) luma;
        }
        row[i] = table[std::clamp (index, 0, 255)];
    }
}

//==============================================================================
namespace
{
    std::uint8_t byteOf (double v) noexcept
    {
        // Clamping after truncation makes results beyond the byte range saturate instead of
        // wrapping round.
        return (std::uint8_t) std::clamp (NumericConversions::truncToInt (v), 0, 255);
    }

    std::uint32_t withChannels (std::uint32_t w, const std::uint8_t* table) noexcept
    {
        return PackedArgb::fromArgb (PackedArgb::getAlpha (w), table[PackedArgb::getRed (w)],
                                     table[PackedArgb::getGreen (w)], table[PackedArgb::getBlue (w)]);
    }
}

void adjustToneHueTint (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float brightness, float contrast,
                        std::uint32_t tintColour, float tintAmount, float hueShift) noexcept
{
    if (target.pixels == nullptr || source.pixels == nullptr)
        return;
    const double b = std::isfinite (brightness) ? brightness : 0.0;
    // The limit of 0.99 keeps 1 / (1 - c) finite and the exponent above 0.
    const double c = std::isfinite (contrast) ? std::clamp ((double) contrast, -0.99, 0.99) : 0.0;
    const double s = std::isfinite (hueShift) ? hueShift : 0.0;

    // Brightness, then contrast as one table: an S curve for c > 0, its inverse for c < 0.
    std::uint8_t bright[256], curve[256];
    // Opposite contrasts get reciprocal exponents: 0.5 gives 2 and -0.5 gives 0.5.
    const double p = c < 0.0 ? c + 1.0 : 1.0 / (1.0 - c);
    for (int i = 0; i < 256; ++i)
    {
        // Negative brightness scales towards black, positive brightness closes part of the gap to
        // white: -0.25 turns 200 into 150, and 0.5 turns 100 into 177.
        bright[i] = b < 0.0 ? byteOf (i * (b + 1.0)) : byteOf ((1.0 - i / 255.0) * b * 255.0 + i);
        // Each half of the range is bent towards its own end, so the middle stays in place. At
        // contrast 0.5, 64 falls to 32 and 192 rises to 223.
        curve[i] = i >= 128 ? byteOf ((1.0 - std::pow ((1.0 - i / 255.0) * 2.0, p) * 0.5) * 255.0)
                            : byteOf (std::pow ((i / 255.0) * 2.0, p) * 0.5 * 255.0);
    }

    // The tint's alpha times the amount becomes its strength; a result of 0 skips the tint step
    // for every pixel.
    const int m = std::clamp (NumericConversions::truncToInt (PackedArgb::getAlpha (tintColour) * (double) tintAmount), 0, 255);
    const std::uint32_t tint = PackedArgb::withAlpha (tintColour, (std::uint8_t) m);
    const int width = std::min (target.width, source.width), height = std::min (target.height, source.height);
    for (int y = 0; y < height; ++y)
    {
        const std::uint32_t* in = source.pixels + (size_t) y * (size_t) source.width;
        std::uint32_t* out = target.pixels + (size_t) y * (size_t) target.width;
        for (int x = 0; x < width; ++x)
        {
            std::uint32_t w = in[x];
            if (b != 0.0)
                w = withChannels (w, bright);
            if (c != 0.0)
                w = withChannels (w, curve);
            if (s != 0.0)
            {
                PackedArgb::toHueLightnessSaturation (w);
                const int hue = (int) ((w >> 8) & 0xffu);
                // Hue is a circle of 256 steps, so the sum wraps: hue 230 with shift 0.5 becomes
                // 280 and then 24. The mask also brings negative sums back into range, -40
                // becoming 216.
                const std::uint8_t shifted = (std::uint8_t) (NumericConversions::truncToInt (hue + s * 100.0) & 0xff);
                w = (w & 0xffff00ffu) | ((std::uint32_t) shifted << 8);
                PackedArgb::fromHueLightnessSaturation (w);
            }
            if (m != 0)
                PackedArgb::tintByLuminanceLut (w, tint);
            out[x] = w;
        }
    }
}

void softGlowRgba (SxImageRgbaBytes& image, std::uint32_t tintColour, float tintAmount, float blurRadius,
                   float amount, float brightness)
{
    if (image.pixels == nullptr)
        return;
    adjustBrightnessContrastInto (image, image, brightness * 0.25f, brightness * 0.45f);
    // The copy is taken after the tone change, so it carries that change too, and before the blur
    // step, because the final blend needs a sharp version next to the blurred one.
    SxRef<SxImageRgbaBytes> sharp = sxAdopt (image.clone());
    boxBlurRgba (*sharp, image, blurRadius);
    // The blend receives the complement of amount: 0.3 is passed on as 0.7.
    softLightTintFrom (image, *sharp, 1.0f - amount, tintColour, tintAmount);
}
