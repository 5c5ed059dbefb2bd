/*
 * Shifts colours in hue, lightness and saturation, and remaps alpha images value by value. The
 * colour jitters share one body that converts the word in place, edits its bytes and converts it
 * back; the image form runs the hue jitter on each pixel and mirrors the result into a second
 * image. The alpha operations work in place and treat each pixel without regard to its neighbours.
 */
#include "imaging/color/ColourJitter.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "imaging/BlendMath.h"
#include "imaging/BlendOperations.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Infinities are dropped along with NaN: fmod of an infinity is NaN, and converting that to
    // int in wrappedHue would be undefined.
    float finiteOrZero (float v) noexcept { return std::isfinite (v) ? v : 0.0f; }

    /** Byte i of the word replaced by v (0..255). */
    std::uint32_t withByte (std::uint32_t w, int i, int v) noexcept
    {
        const int shift = 8 * i;
        return (w & ~(0xffu << shift)) | ((std::uint32_t) v << shift);
    }

    /** trunc(h + amount * 100) in single precision, keeping its low 8 bits. */
    int wrappedHue (int hue, float amount) noexcept
    {
        const float moved = std::trunc ((float) hue + amount * 100.0f);
        // fmod brings the value into int range before the cast but keeps its sign, so a negative
        // rest needs 256 added. Hue 5 with amount -0.25 gives -20 and then 236; hue 240 with 0.25
        // gives 265 and then 9.
        double low = std::fmod ((double) moved, 256.0);
        if (low < 0.0)
            low += 256.0;
        return (int) low;
    }

    /** trunc(clamp(v + amount * 255, 0, 255)). */
    int clampedShift (int v, float amount) noexcept
    {
        return blendmath::clampByte ((float) v + amount * 255.0f);
    }

    /** The shared body of the jitters: byteIndex 2 (lightness) or 3 (saturation)
        moves by the second amount; byteIndex 0 moves nothing but the hue. */
    void jitter (std::uint32_t& colour, float hueAmount, int byteIndex, float amount) noexcept
    {
        PackedArgb::toHueLightnessSaturation (colour);
        colour = withByte (colour, 1, wrappedHue (blendmath::byteOf (colour, 1), finiteOrZero (hueAmount)));
        // Byte 0 is alpha, which no jitter moves, so index 0 is free to mean that there is no
        // second shift.
        if (byteIndex != 0)
            colour = withByte (colour, byteIndex, clampedShift (blendmath::byteOf (colour, byteIndex), finiteOrZero (amount)));
        PackedArgb::fromHueLightnessSaturation (colour);
    }
}

void PackedArgb::jitterHue (std::uint32_t& colour, float amount) noexcept
{
    jitter (colour, amount, 0, 0.0f);
}

void PackedArgb::jitterHueAndSaturation (std::uint32_t& colour, float hueAmount, float saturationAmount) noexcept
{
    jitter (colour, hueAmount, 3, saturationAmount);
}

void PackedArgb::jitterHueAndLightness (std::uint32_t& colour, float hueAmount, float lightnessAmount) noexcept
{
    jitter (colour, hueAmount, 2, lightnessAmount);
}

void jitterHueInto (SxImageRgbaBytes& image, SxImageRgbaBytes& target, float amount) noexcept
{
    for (int y = 0; y < image.height; ++y)
    {
        std::uint32_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
        // The image changes even where the target has no such position; a null target simply
        // receives nothing.
        const bool rowInTarget = y < target.height && target.pixels != nullptr;
        for (int x = 0; x < image.width; ++x)
        {
            PackedArgb::jitterHue (row[x], amount);
            if (rowInTarget && x < target.width)
                target.pixels[(std::size_t) y * (std::size_t) target.width + (std::size_t) x] = row[x];
        }
    }
}

void setBandMask (SxImageAlphaByte& image, int low, int high, int value) noexcept
{
    const auto inside = (std::uint8_t) value;
    // Only the low 8 bits of value count, and the complement is 255 minus them: 200 gives 55. With
    // low >= high the band is empty and every pixel gets the complement.
    const auto outside = (std::uint8_t) ~value;
    const std::size_t n = image.getPixelCount();
    for (std::size_t i = 0; i < n; ++i)
    {
        const int v = image.pixels[i];
        image.pixels[i] = (low <= v && v < high) ? inside : outside;
    }
}

void fadeBy (SxImageAlphaByte& image, float x) noexcept
{
    if (! std::isfinite (x))
        return;
    const float keep = 1.0f - x;
    std::uint8_t table[256];
    // One entry per possible byte keeps the float work at 256 steps whatever the image size. x =
    // 0.25 turns 200 into 150, and a negative x brightens, up to 255.
    for (int v = 0; v < 256; ++v)
        table[v] = (std::uint8_t) blendmath::clampByte ((float) v * keep);
    const std::size_t n = image.getPixelCount();
    for (std::size_t i = 0; i < n; ++i)
        image.pixels[i] = table[image.pixels[i]];
}

void invertSquareRampWithNoise (SxImageAlphaByte& image, int low, int high) noexcept
{
    // Subtracted as floats so that bounds far apart cannot overflow int. Just the width counts: 0
    // and 200 give the same ramp as 50 and 250.
    const float range = (float) high - (float) low;
    const std::size_t n = image.getPixelCount();
    for (std::size_t i = 0; i < n; ++i)
    {
        float x = 0.0f;
        if (range != 0.0f)
            x = std::min (1.0f, std::max (0.0f, 1.0f - (float) image.pixels[i] / range));
        // Drawn even when the range is zero, so the number of draws depends on the pixel count
        // alone. With width 200, v = 100 gives x = 0.5 and, at r = 0.5, trunc(0.75 * 255) = 191.
        const float r = systemRandomFloat();
        const float inv = 1.0f - x;
        image.pixels[i] = (std::uint8_t) blendmath::clampByte ((r - 0.5f) * 3.0f + (1.0f - inv * inv) * 255.0f);
    }
}
