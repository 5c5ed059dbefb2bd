/*
 * Remaps the three colour bytes of packed pixels through curves and carries byte 0 over unchanged.
 * For the random curves, a seed and three strengths give one offset per channel, and each offset
 * bends the identity curve around mid grey. The curves can be exported as tables, applied to one
 * pixel or applied to an image; all three routes share the same offset and curve functions, so
 * equal arguments give equal colours. Brightness and contrast use a single table for all three
 * channels.
 */
#include "imaging/color/ChannelCurves.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "imaging/BlendMath.h"

#include <algorithm>
#include <cmath>

using blendmath::byteOf;
using blendmath::clampByte;
using blendmath::makeWord;

namespace
{
    constexpr float kPi = 3.14159265358979f;

    // Adds the offset under a raised-cosine weight that is 0 at 0 and 255 and close to 1 around
    // 127 and 128, so black and white stay fixed. With offset 40, 64 has weight 0.5 and becomes
    // 84, and 191 becomes 211.
    int curveValue (int v, float offset) noexcept
    {
        if (v > 127)
        {
            const float w = (1.0f - std::cos ((float) (v - 127) * kPi / 128.0f)) / 2.0f;
            return clampByte ((float) v + (1.0f - w) * offset);
        }
        const float w = (1.0f - std::cos ((float) v * kPi / 128.0f)) / 2.0f;
        return clampByte ((float) v + w * offset);
    }

    void fillCurves (const float offsets[3], std::uint8_t tables[3][256]) noexcept
    {
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                tables[c][v] = (std::uint8_t) curveValue (v, offsets[c]);
    }

    /** The brightness-then-contrast value of one byte. */
    int brightnessContrastValue (int v, float b, float c) noexcept
    {
        float value = (float) v;
        // Negative b scales towards black, positive b adds a share of the distance to white. For v
        // = 100, b = -0.5 gives 50 and b = 0.5 gives 177.
        if (b < 0.0f)
            value = std::trunc (value * (b + 1.0f));
        else if (b > 0.0f)
            value = std::trunc (value + (1.0f - value / 255.0f) * b * 255.0f);
        // Brightness is not limited beforehand, so the value is clamped here; the contrast step
        // needs x within 0..1.
        value = (float) clampByte (value);
        if (c == 0.0f)
            return (int) value;
        const float x = value / 255.0f;
        // Folds the range at mid grey so that one power curve serves both halves; the upper half
        // is mirrored back at the end. With c = 0.5 the exponent is 2: 51 gives y = 0.4 and bent =
        // 0.08, about 20, while 204 gives about 235. A negative c has an exponent below 1 and
        // pulls values towards mid grey.
        const float y = 2.0f * std::min (x, 1.0f - x);
        const float bent = c < 0.0f ? std::pow (y, c + 1.0f) * 0.5f
                                    : std::pow (std::max (0.0f, y), 1.0f / (1.0f - c)) * 0.5f;
        return clampByte ((x > 0.5f ? 1.0f - bent : bent) * 255.0f);
    }
}

void randomChannelOffsets (int seed, float strengthR, float strengthG, float strengthB, float offsets[3])
{
    const float strengths[3] = { strengthR, strengthG, strengthB };
    for (int c = 0; c < 3; ++c)
    {
        const float s = std::isnan (strengths[c]) ? 0.0f : strengths[c];
        // A hash value h gives (h * 0.7 - 0.35) * 128 at strength 1: 0.5 means no shift and 1.0
        // means +44.8. The channel index goes into the hash, so each channel draws its own value.
        offsets[c] = (hashedRandomFloat (c, seed) * 0.7f - 0.35f) * (s * 128.0f);
    }
}

void buildRandomChannelCurves (int seed, float strengthR, float strengthG, float strengthB, std::vector<std::uint8_t>& red,
                               std::vector<std::uint8_t>& green, std::vector<std::uint8_t>& blue)
{
    float offsets[3];
    randomChannelOffsets (seed, strengthR, strengthG, strengthB, offsets);
    std::vector<std::uint8_t>* out[3] = { &red, &green, &blue };
    for (int c = 0; c < 3; ++c)
    {
        out[c]->clear();
        // Leaves exactly 256 entries, whatever size the caller's vector had.
        out[c]->resize (256, 0);
        for (int v = 0; v < 256; ++v)
            (*out[c])[(std::size_t) v] = (std::uint8_t) curveValue (v, offsets[c]);
    }
}

// Works out the offsets again on every call; for whole images the table version below does this
// once.
void applyRandomChannelCurvesToPixel (std::uint32_t& pixel, int seed, float strengthR, float strengthG, float strengthB)
{
    float o[3];
    randomChannelOffsets (seed, strengthR, strengthG, strengthB, o);
    pixel = makeWord (byteOf (pixel, 0), curveValue (byteOf (pixel, 1), o[0]), curveValue (byteOf (pixel, 2), o[1]),
                      curveValue (byteOf (pixel, 3), o[2]));
}

void applyRandomChannelCurves (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, int seed, float strengthR,
                               float strengthG, float strengthB)
{
    float o[3];
    randomChannelOffsets (seed, strengthR, strengthG, strengthB, o);
    std::uint8_t t[3][256];
    fillCurves (o, t);
    // Only the area common to both images is written. Rows are addressed with each image's own
    // width, so the sizes may differ.
    const int w = std::min (target.width, source.width);
    const int h = std::min (target.height, source.height);
    for (int y = 0; y < h; ++y)
    {
        const std::uint32_t* in = source.pixels + (std::size_t) y * (std::size_t) source.width;
        std::uint32_t* out = target.pixels + (std::size_t) y * (std::size_t) target.width;
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t p = in[x];
            out[x] = makeWord (byteOf (p, 0), t[0][byteOf (p, 1)], t[1][byteOf (p, 2)], t[2][byteOf (p, 3)]);
        }
    }
}

void adjustBrightnessContrast (SxImageRgbaBytes& image, float mix, float brightness, float contrast) noexcept
{
    const float b = std::isnan (brightness) ? 0.0f : brightness;
    // NaN is handled first, since this max and min would turn it into -0.99. The limits keep 1 /
    // (1 - c) finite and the exponent c + 1 above zero.
    const float c = std::isnan (contrast) ? 0.0f : std::min (0.99f, std::max (-0.99f, contrast));
    std::uint8_t table[256];
    // The power function runs for 256 table entries instead of three times per pixel.
    for (int v = 0; v < 256; ++v)
        table[v] = (std::uint8_t) brightnessContrastValue (v, b, c);
    const std::size_t n = image.getPixelCount();
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint32_t p = image.pixels[k];
        image.pixels[k] = makeWord (byteOf (p, 0), table[byteOf (p, 1)], table[byteOf (p, 2)], table[byteOf (p, 3)]);
    }
}
