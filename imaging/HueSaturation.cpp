/*
 * Changes hue, lightness and saturation of RGBA pixels through lookup tables. A pixel is converted
 * to integer HSL, its hue picks one band or two neighbouring ones, their table entries are read
 * and blended, and the result is converted back with alpha kept. calculateTransfers must run after
 * a change of the hue, lightness or saturation settings and before applyToPixel, which reads only
 * the tables and the overlap; applyToImage runs it itself. The two free functions at the end use
 * the class with just the master saturation set.
 */
#include "imaging/HueSaturation.h"

#include "imaging/BlendMath.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <vector>

namespace
{
    /** trunc((float) v * 255 + 0.5): the channel value rounded to single precision first. */
    inline int channelFromUnit (double v) noexcept
    {
        const float f = (float) v * 255.0f + 0.5f;
        // The range test keeps the cast defined; values outside it and NaN give 0.
        return f > -2.0e9f && f < 2.0e9f ? (int) f : 0;
    }

    /** HSL (each 0..255 on the 255-unit circle) to red, green, blue, in double precision. */
    void hslToRgbInt (int h, int s, int l, int& r, int& g, int& b) noexcept
    {
        if (s == 0)
        {
            r = g = b = l;
            return;
        }

        const double L = l, S = s;
        // m2 is the upper and m1 the lower channel level, and their sum is twice the lightness.
        // Pure red becomes h 0, s 255, l 128 (127.5 rounded), which gives m2 = 1 and m1 = 0.0039
        // and returns as 255, 1, 1, so the round trip can be off by one.
        const double m2 = l < 128 ? L * (255.0 + S) / 65025.0 : (L + S - L * S / 255.0) / 255.0;
        const double m1 = L / 127.5 - m2;
        // Red and blue lie a third of the circle, 85 units, to either side of green's position.
        r = hslValue255 (m1, m2, (double) h + 85.0);
        g = hslValue255 (m1, m2, (double) h);
        b = hslValue255 (m1, m2, (double) h - 85.0);
    }

    // Upper hue limits. The seventh stretch, above 234, belongs to band 0 again, because that band
    // straddles hue 0.
    constexpr int kBandThresholds[7] = { 21, 64, 106, 149, 192, 234, 255 };

    using NumericConversions::truncToInt;
}

void HueSaturation::rgbToHslInt (int& red, int& green, int& blue) noexcept
{
    const int r = red, g = green, b = blue;
    const int mx = std::max (r, std::max (g, b));
    const int mn = std::min (r, std::min (g, b));
    const float l = (float) (mx + mn) / 2.0f;
    float h = 0.0f, s = 0.0f;

    if (mx != mn)
    {
        const float delta = (float) (mx - mn);
        // Both divisors are 255 where the branches meet, at sums 255 and 256. Neither can be 0, as
        // two unequal bytes add up to between 1 and 509.
        s = l < 128.0f ? 255.0f * delta / (float) (mx + mn)
                       : 255.0f * delta / (float) (511 - mx - mn);

        if (r == mx)
            h = (float) (g - b) / delta;
        else if (g == mx)
            h = 2.0f + (float) (b - r) / delta;
        else
            h = 4.0f + (float) (r - g) / delta;

        // Each sixth of the circle is 42.5 units, so pure green has h = 2 * 42.5 = 85. Hues just
        // below red come out negative and move up one turn.
        h *= 42.5f;
        if (h < 0.0f)
            h += 255.0f;
        else if (h > 255.0f)
            h -= 255.0f;
    }

    red = (int) (h + 0.5f);
    green = (int) (s + 0.5f);
    blue = (int) (l + 0.5f);
}

double hslUnitOnWheel255 (double m1, double m2, double h) noexcept
{
    // hslToRgbInt passes a hue shifted by up to 85 units, so a hue in 0..255 needs at most one
    // turn: -85 becomes 170.
    if (h > 255.0)
        h -= 255.0;
    else if (h < 0.0)
        h += 255.0;

    if (h < 42.5)
        return m1 + (m2 - m1) * h / 42.5;
    if (h < 127.5)
        return m2;
    if (h < 170.0)
        return m1 + (m2 - m1) * (170.0 - h) / 42.5;
    return m1;
}

int hslValue255 (double m1, double m2, double h) noexcept
{
    return channelFromUnit (hslUnitOnWheel255 (m1, m2, h));
}

//==============================================================================
void HueSaturation::reset() noexcept
{
    // The tables keep their old contents until calculateTransfers runs.
    for (int i = 0; i < 7; ++i)
        hue[i] = lightness[i] = saturation[i] = 0.0;
    overlap = 0.0;
}

void HueSaturation::calculateTransfers() noexcept
{
    for (int band = 0; band < 6; ++band)
    {
        // Degrees become circle units: a shift of 120 gives 85.
        const int hv = truncToInt ((hue[0] + hue[band + 1]) * 255.0 / 360.0);
        const int lv = std::clamp (truncToInt ((lightness[0] + lightness[band + 1]) * 127.0 / 100.0), -255, 255);
        const int sv = std::clamp (truncToInt ((saturation[0] + saturation[band + 1]) * 255.0 / 100.0), -255, 255);

        for (int i = 0; i < 256; ++i)
        {
            // The sum is formed in 64 bits so that a large shift cannot overflow. Hue 200 shifted
            // by 85 gives 285, which wraps to 30.
            long long n = (long long) i + hv;
            if (n < 0)
                n += 255;
            else if (n > 255)
                n -= 255;
            hueTransfer[band][i] = (int) std::clamp (n, (long long) -2000000000, (long long) 2000000000);

            // A negative lv scales toward 0, a positive one moves toward 255: lightness 100
            // becomes 50 at -127 and 177 at 127. With lv held in -255..255 the result needs no
            // clamp.
            lightnessTransfer[band][i] = lv < 0 ? i * (255 + lv) / 255 : i + (255 - i) * lv / 255;
            // sv = -255 gives 0 throughout, while sv = 255 doubles: 200 becomes 400 and is clamped
            // to 255.
            saturationTransfer[band][i] = std::clamp (i * (255 + sv) / 255, 0, 255);
        }
    }
}

void HueSaturation::applyToPixel (std::uint32_t& pixel) const noexcept
{
    int h = blendmath::byteOf (pixel, 1);
    int s = blendmath::byteOf (pixel, 2);
    int l = blendmath::byteOf (pixel, 3);
    rgbToHslInt (h, s, l);

    // Half the width of the blend zone around a band limit, 21 units at an overlap of 100.
    const float w = (float) (overlap / 100.0) * 21.0f;
    int primary = 0, secondary = -1;
    float w1 = 1.0f, w2 = 0.0f;

    for (int k = 0; k < 7; ++k)
    {
        if ((float) h < (float) kBandThresholds[k] + w)
        {
            primary = k;
            // Inside the zone the next band fades in linearly. With w = 21, hue 75 near the limit
            // 64 gives w2 = (75 - 64 + 21) / 42 = 0.76. Requiring w above 1 also keeps the divisor
            // away from 0.
            if (w > 1.0f && (float) h > (float) kBandThresholds[k] - w)
            {
                secondary = k + 1;
                w2 = ((float) h - (float) kBandThresholds[k] + w) / (2.0f * w);
                w1 = 1.0f - w2;
            }
            break;
        }
    }

    // There are only six tables, so the seventh stretch uses band 0 unblended. This also discards
    // a secondary of 7, which would lie outside the tables.
    if (primary == 6)
    {
        primary = 0;
        secondary = -1;
    }
    // The neighbour of the last band is band 0, across the end of the circle.
    if (secondary == 6)
        secondary = 0;

    int hh, ss, ll;
    if (secondary < 0)
    {
        hh = hueTransfer[primary][h];
        ss = saturationTransfer[primary][s];
        ll = lightnessTransfer[primary][l];
    }
    else
    {
        const int h1 = hueTransfer[primary][h];
        const int h2 = hueTransfer[secondary][h];
        if (h1 - h2 < -127 || h1 - h2 > 127)
            hh = truncToInt ((double) ((float) (h2 + 255) * w2 + (float) h1 * w1)) % 255;
        else
            hh = truncToInt ((double) ((float) h1 * w1 + (float) h2 * w2));
        ss = truncToInt ((double) ((float) saturationTransfer[primary][s] * w1 + (float) saturationTransfer[secondary][s] * w2));
        ll = truncToInt ((double) ((float) lightnessTransfer[primary][l] * w1 + (float) lightnessTransfer[secondary][l] * w2));
    }

    int r, g, b;
    hslToRgbInt (hh, ss, ll, r, g, b);
    pixel = blendmath::makeWord (blendmath::byteOf (pixel, 0), blendmath::clampByte (r),
                                 blendmath::clampByte (g), blendmath::clampByte (b));
}

void HueSaturation::applyToImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination) noexcept
{
    // The tables are rebuilt even when the images are then rejected, so a later applyToPixel sees
    // the current settings.
    calculateTransfers();
    if (source.pixels == nullptr || destination.pixels == nullptr
        || source.width != destination.width || source.height != destination.height)
        return;

    // The colour bytes map alone (alpha passes through), and photos repeat their
    // colours: a small direct-mapped table of colours already mapped saves most of
    // the conversions and gives the same words.
    constexpr int kCacheBits = 14;
    // Keys are 24-bit colours, so 0xffffffff can match none of them and marks an empty slot.
    std::vector<std::uint32_t> keys ((std::size_t) 1 << kCacheBits, 0xffffffffu);
    std::vector<std::uint32_t> values ((std::size_t) 1 << kCacheBits);
    const std::size_t count = source.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = source.pixels[i];
        const std::uint32_t colour = p >> 8;
        // The top 14 bits of the product choose the slot. Colours sharing a slot replace each
        // other, which costs a new conversion but never a wrong result, as the full colour is
        // compared.
        const std::size_t slot = (std::size_t) ((colour * 2654435761u) >> (32 - kCacheBits));
        if (keys[slot] != colour)
        {
            std::uint32_t mapped = p;
            applyToPixel (mapped);
            keys[slot] = colour;
            // Alpha is the low byte and is left out of the stored word, because pixels of one
            // colour may differ in alpha.
            values[slot] = mapped & 0xffffff00u;
        }
        destination.pixels[i] = values[slot] | (p & 0xffu);
    }
}

void adjustSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount) noexcept
{
    HueSaturation adjustment;
    // Amount -1 becomes -100 percent, which fills the saturation tables with 0 and so yields grey.
    adjustment.saturation[0] = (double) (amount * 100.0f);
    adjustment.applyToImage (source, destination);
}

void adjustPixelSaturation (std::uint32_t& pixel, float amount) noexcept
{
    static HueSaturation shared;
    // Needed for a first call with amount 0: it equals the initial lastAmount, and without the
    // flag the tables would stay all zero and turn the pixel black.
    static bool ready = false;
    static float lastAmount = 0.0f;

    if (! ready || amount != lastAmount)
    {
        shared.reset();
        shared.saturation[0] = (double) (amount * 100.0f);
        shared.calculateTransfers();
        lastAmount = amount;
        ready = true;
    }
    shared.applyToPixel (pixel);
}
