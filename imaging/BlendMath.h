#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/NumericConversions.h"

#include <cstdint>
#include <optional>

/* Small 8-bit arithmetic shared by the blend, composite-mode and tone kernels.
   Colour words are PackedArgb: byte 0 alpha, then red, green, blue. */
namespace blendmath
{
    using NumericConversions::clampByte;

    using NumericConversions::div255Round;

    /** Byte i (0 alpha, 1 red, 2 green, 3 blue) of a colour word. */
    inline int byteOf (std::uint32_t w, int i) noexcept { return (int) ((w >> (8 * i)) & 0xffu); }

    /** The word of four bytes given as ints already in 0..255. */
    inline std::uint32_t makeWord (int a, int r, int g, int b) noexcept
    {
        return (std::uint32_t) a | ((std::uint32_t) r << 8) | ((std::uint32_t) g << 16) | ((std::uint32_t) b << 24);
    }

    /** Straight-alpha source-over of colour (r, g, b) with coverage a (0..255) onto
        the pixel under: a = 0 gives the pixel under unchanged, a = 255 gives
        (255, r, g, b); otherwise k = round((255 - a) * under alpha / 255), alpha
        a + k, each colour trunc((c * a + u * k) * inv) with inv = 1 / (a + k)
        taken in double and rounded to single. */
    inline std::uint32_t composeOver (std::uint32_t under, int a, int r, int g, int b) noexcept
    {
        if (a <= 0)
            return under;
        if (a >= 255)
            return makeWord (255, r, g, b);

        const int k = div255Round ((255 - a) * byteOf (under, 0));
        const int outA = a + k;
        const float inv = (float) (1.0 / (double) outA);
        const int outR = (int) ((float) (r * a + byteOf (under, 1) * k) * inv);
        const int outG = (int) ((float) (g * a + byteOf (under, 2) * k) * inv);
        const int outB = (int) ((float) (b * a + byteOf (under, 3) * k) * inv);
        return makeWord (outA > 255 ? 255 : outA, clampByte (outR), clampByte (outG), clampByte (outB));
    }

    /** Hard-light core HL(c, o): the deciding value c picks the formula. */
    inline int hardLight (int c, int o) noexcept
    {
        if (c < 128)
        {
            const int v = (2 * o * c) / 255;
            return v > 255 ? 255 : v;
        }
        return 255 - (2 * (255 - c) * (255 - o)) / 255;
    }

    /** Overlay core with the divisor 128, OV(c, o). */
    inline int overlay128 (int c, int o) noexcept
    {
        if ((float) c / 255.0f >= 0.5f)
            return clampByte (255 - (((255 - c) * (255 - o)) >> 7));
        const int v = (c * o) >> 7;
        return v > 255 ? 255 : v;
    }

    /** Screen of two values, trunc(255 - ((255 - l) * (255 - b)) / 255), the
        product taken to single precision before the division. */
    inline int screen (int l, int b) noexcept
    {
        return (int) (255.0f - (float) ((255 - l) * (255 - b)) / 255.0f);
    }

    /** Colour burn of base b by layer l: 0 for l = 0, otherwise
        trunc(max(1 - (1 - b/255) / (l/255), 0) * 255), the quotients b/255 and
        l/255 in single precision and the rest in double. */
    inline int colourBurn (int l, int b) noexcept
    {
        if (l == 0)
            return 0;
        const double bf = (double) ((float) b / 255.0f);
        const double lf = (double) ((float) l / 255.0f);
        double v = 1.0 - (1.0 - bf) / lf;
        if (v < 0.0)
            v = 0.0;
        return clampByte (v * 255.0);
    }

    /** Colour dodge min(255, (b * 256) / (256 - l)) for l in 0..255. */
    inline int colourDodge (int l, int b) noexcept
    {
        const int v = (b * 256) / (256 - l);
        return v > 255 ? 255 : v;
    }

    /** The inclusive pixel area a loop over an optional rectangle visits inside a
        width x height image: the whole image when there is no rectangle. */
    inline PixelSpan spanOf (const std::optional<PixelRect>& rect, int width, int height) noexcept
    {
        if (! rect.has_value())
            return PixelSpan::covered (PixelRect::ofSize (width, height), width, height);
        return PixelSpan::covered (*rect, width, height);
    }

    /** The span limited to columns below width and rows below height. */
    inline PixelSpan limitSpan (PixelSpan s, int width, int height) noexcept
    {
        if (s.x1 > width - 1) s.x1 = width - 1;
        if (s.y1 > height - 1) s.y1 = height - 1;
        if (s.x1 < s.x0 || s.y1 < s.y0)
            return PixelSpan{};
        return s;
    }
}
