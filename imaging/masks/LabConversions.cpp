/*
 * Converts pixels between sRGB words and two Lab encodings, one in floats and one packed into
 * bytes, and builds a colour-distance map on the packed form. Forward conversions go through labOf
 * and backward ones through rgbOfLab, so both encodings share the same colour arithmetic and
 * differ only in scaling. The byte writers go through byteOf, which truncates, so a round trip can
 * lose a level. The per-pixel loops read a pixel before writing it, which lets the packed
 * conversions run in place.
 */
#include "imaging/masks/LabConversions.h"

#include "core/raster/ColorSpaceConversions.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/raster/SxImageRgbaFloat.h"
#include "imaging/BoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
    // Also guarantees a pixel count above 0, which the division by the count in
    // labDistanceFromMeanMap relies on.
    template <typename A, typename B>
    bool sameUsableSize (const A& a, const B& b)
    {
        return a.pixels != nullptr && b.pixels != nullptr && a.width > 0 && a.height > 0 && a.width == b.width
            && a.height == b.height;
    }

    std::uint8_t byteOf (float v) noexcept
    {
        // Limits are tested before the cast, since an out-of-range float to int conversion is
        // undefined; a value that is not a number gives 0.
        return (std::uint8_t) (v > 0.0f ? (v < 255.0f ? (int) v : 255) : 0);
    }

    void labOf (std::uint32_t w, float& L, float& a, float& b) noexcept
    {
        float X = 0, Y = 0, Z = 0;
        srgbToXyz (X, Y, Z, (float) PackedArgb::getRed (w) / 255.0f, (float) PackedArgb::getGreen (w) / 255.0f,
                   (float) PackedArgb::getBlue (w) / 255.0f);
        xyzToLab (L, a, b, X, Y, Z);
    }

    // Undoes the Lab curve: a cube above 6/29 and a straight line below it. Both pieces give about
    // 0.008856 at the switch point, so dark tones have no jump; the three constants must change
    // together.
    float inverseLabCurve (float t) noexcept
    {
        return t >= 0.20689655172413793f ? t * t * t : (t - 0.13793103448275862f) * 0.12841854934601665f;
    }

    /** sRGB bytes of a Lab colour, with the given alpha byte. */
    std::uint32_t rgbOfLab (float L, float a, float b, std::uint8_t alpha) noexcept
    {
        // Lightness alone sets fy, and a and b shift fx and fz away from it. L = 100 with a = b =
        // 0 gives 1 for all three, which is the white point after scaling, while L = 0 gives 4/29,
        // which the curve maps to 0.
        const float fy = (L + 16.0f) / 116.0f;
        const float fx = a / 500.0f + fy;
        const float fz = fy - b / 200.0f;
        const float X = inverseLabCurve (fx) * 0.950456f, Y = inverseLabCurve (fy), Z = inverseLabCurve (fz) * 1.088754f;
        float R = 0, G = 0, B = 0;
        xyzToSrgb (R, G, B, X, Y, Z);
        // Lab can describe colours outside sRGB; byteOf cuts their channels to the range.
        return PackedArgb::fromArgb (alpha, byteOf (R * 255.0f), byteOf (G * 255.0f), byteOf (B * 255.0f));
    }
}

void colourToLab (std::uint32_t colour, FloatPixel& record) noexcept
{
    labOf (colour, record.v[1], record.v[2], record.v[3]);
}

std::uint32_t colourToLabBytes (std::uint32_t colour) noexcept
{
    float L = 0, a = 0, b = 0;
    labOf (colour, L, a, b);
    // L, a and b take the red, green and blue places of the word. L = 50 is stored as 127, and the
    // offset 128 lets a byte hold negative a and b: a = -20.5 becomes 107.
    return PackedArgb::fromArgb (PackedArgb::getAlpha (colour), byteOf (L * 2.55f), byteOf (a + 128.0f),
                                 byteOf (b + 128.0f));
}

void toLabFloat (const SxImageRgbaBytes& image, SxImageRgbaFloat& lab) noexcept
{
    if (! sameUsableSize (image, lab))
        return;
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
    {
        FloatPixel& p = lab.pixels[i];
        // Alpha keeps its 0 to 255 scale here, unlike a 0 to 1 float channel, and
        // labFloatToRgbaBytes reads it back unscaled.
        p.v[0] = (float) PackedArgb::getAlpha (image.pixels[i]);
        colourToLab (image.pixels[i], p);
    }
}

void toLabBytes (const SxImageRgbaBytes& image, SxImageRgbaBytes& target) noexcept
{
    if (! sameUsableSize (image, target))
        return;
    for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        target.pixels[i] = colourToLabBytes (image.pixels[i]);
}

void labFloatToRgbaBytes (SxImageRgbaBytes& target, const SxImageRgbaFloat& lab) noexcept
{
    if (! sameUsableSize (target, lab))
        return;
    for (std::size_t i = 0; i < target.getPixelCount(); ++i)
    {
        const FloatPixel& p = lab.pixels[i];
        target.pixels[i] = rgbOfLab (p.v[1], p.v[2], p.v[3], byteOf (p.v[0]));
    }
}

void labBytesToRgbaBytes (SxImageRgbaBytes& target, const SxImageRgbaBytes& source) noexcept
{
    if (! sameUsableSize (target, source))
        return;
    for (std::size_t i = 0; i < target.getPixelCount(); ++i)
    {
        const std::uint32_t w = source.pixels[i];
        target.pixels[i] = rgbOfLab ((float) PackedArgb::getRed (w) / 2.55f, (float) PackedArgb::getGreen (w) - 128.0f,
                                     (float) PackedArgb::getBlue (w) - 128.0f, PackedArgb::getAlpha (w));
    }
}

void lightnessToAlpha (const SxImageRgbaFloat& lab, SxImageAlphaByte& alpha) noexcept
{
    if (! sameUsableSize (lab, alpha))
        return;
    // Truncation makes the trip through a mask lossy: L = 50 becomes 127, which lightnessFromAlpha
    // turns into about 49.8.
    for (std::size_t i = 0; i < alpha.getPixelCount(); ++i)
        alpha.pixels[i] = byteOf (lab.pixels[i].v[1] / 100.0f * 255.0f);
}

void lightnessFromAlpha (SxImageRgbaFloat& lab, const SxImageAlphaByte& alpha) noexcept
{
    if (! sameUsableSize (lab, alpha))
        return;
    for (std::size_t i = 0; i < alpha.getPixelCount(); ++i)
        lab.pixels[i].v[1] = (float) alpha.pixels[i] / 255.0f * 100.0f;
}

void labDistanceFromMeanMap (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius)
{
    if (! sameUsableSize (source, target))
        return;

    const std::size_t count = source.getPixelCount();
    // The packed Lab bytes replace the target's pixels; alpha stays the source's throughout.
    toLabBytes (source, target);

    // 64-bit sums, because 255 per pixel would overflow 32 signed bits at about 8.4 million
    // pixels.
    std::int64_t sums[3] = { 0, 0, 0 };
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            sums[c] += (target.pixels[i] >> (8 * (c + 1))) & 0xffu;
    int mean[3];
    for (int c = 0; c < 3; ++c)
        mean[c] = (int) std::min<std::int64_t> (255, std::max<std::int64_t> (0, sums[c] / (std::int64_t) count));

    // Alpha is set aside before the blur and written back after it, so the result carries the
    // source's alpha whatever the blur leaves there. The mean is also taken before the blur.
    std::vector<std::uint8_t> alphas (count);
    for (std::size_t i = 0; i < count; ++i)
        alphas[i] = PackedArgb::getAlpha (target.pixels[i]);
    blurRgbaImage (target, target, radius);

    int largest = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t w = target.pixels[i];
        const int dL = PackedArgb::getRed (w) - mean[0];
        const int da = PackedArgb::getGreen (w) - mean[1];
        const int db = PackedArgb::getBlue (w) - mean[2];
        // This is the squared distance, not its root. Dividing by 765 (3 * 255) brings the largest
        // possible sum, 3 * 255 * 255, to exactly 255, so d fits a byte. Differences whose squares
        // sum to less than 765 become 0: 20, 10 and 10 give 600 and vanish.
        const int d = (dL * dL + da * da + db * db) / 765;
        largest = std::max (largest, d);
        target.pixels[i] = PackedArgb::fromArgb (alphas[i], (std::uint8_t) d,
                                                 (std::uint8_t) d, (std::uint8_t) d);
    }

    // A map without any difference stays black, and the division below never sees 0.
    if (largest == 0)
        return;
    // With a largest value of 51, k is 5 and a distance of 10 becomes 50.
    const float k = 255.0f / (float) largest;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t w = target.pixels[i];
        const std::uint8_t v = byteOf ((float) PackedArgb::getRed (w) * k);
        target.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (w), v, v, v);
    }
}
