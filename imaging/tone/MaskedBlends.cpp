/*
 * Blends two source images pixel by pixel into a destination, with a mask weighting all but the
 * soft light. A shared walker finds the area the images have in common and calls each blend's
 * per-pixel code with coordinates. The dodge and burn blends pull the destination's colours toward
 * the blended colour by the layer's alpha, then lay the outcome over the base with an opacity made
 * from mask and destination alpha. They, the overlay and the multiplies read the destination as an
 * input, so it must hold meaningful pixels beforehand; the soft light only writes it.
 */
#include "imaging/tone/MaskedBlends.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BlendOperations.h"
#include "imaging/CompositeModes.h"

#include <algorithm>
#include <initializer_list>

namespace
{
    using namespace PackedArgb;

    // NaN becomes 0, and the inner clamp brings infinities and huge values into int range, because
    // converting a float that int cannot hold is undefined. Fractions are cut off, not rounded:
    // 254.9 gives 254, 300 gives 255 and -3 gives 0.
    inline std::uint8_t clampByte (float v) noexcept
    {
        return v != v ? 0 : (std::uint8_t) std::clamp ((int) std::clamp (v, -1.0e6f, 1.0e6f), 0, 255);
    }

    // Byte 0 is alpha and bytes 1 to 3 are the colours, so the loops that start at c = 1 leave
    // alpha alone.
    inline int channel (std::uint32_t p, int c) noexcept { return (int) ((p >> (8 * c)) & 0xffu); }

    inline std::uint32_t withChannel (std::uint32_t p, int c, std::uint8_t v) noexcept
    {
        return (p & ~(0xffu << (8 * c))) | ((std::uint32_t) v << (8 * c));
    }

    inline std::uint32_t greyOf (std::uint32_t p) noexcept
    {
        const auto g = (std::uint8_t) (int) ((float) (getRed (p) + getGreen (p) + getBlue (p)) / 3.0f);
        return fromArgb (getAlpha (p), g, g, g);
    }

    /** Calls visit(index) for every pixel of the area: the rectangle (or the first
        image's extent) clipped to every image taking part. */
    template <typename Visit>
    void forEachPixel (std::optional<PixelRect> rect, int width, int height,
                       std::initializer_list<const SxImageRgbaBytes*> images, const SxImageAlphaByte* mask, Visit&& visit)
    {
        // The area shrinks to the smallest width and height taking part, so no image is read past
        // its edge. One image or mask without pixels ends the walk before the first visit, which
        // leaves the destination as it was.
        int w = width, h = height;
        for (const auto* image : images)
        {
            if (image->pixels == nullptr)
                return;
            w = std::min (w, image->width);
            h = std::min (h, image->height);
        }
        if (mask != nullptr)
        {
            if (mask->pixels == nullptr)
                return;
            w = std::min (w, mask->width);
            h = std::min (h, mask->height);
        }
        int left = 0, top = 0, right = w - 1, bottom = h - 1;
        if (rect)
        {
            // Clamping as float before the cast keeps far-off rectangle edges within int. The
            // range reaches one past the image on both sides, so that a rectangle wholly outside
            // gives an empty loop: a right edge clipped to -1 lies before column 0, and a left
            // edge clipped to w lies after the last column, w - 1.
            auto clip = [] (float v, int lo, int hi) { return (int) std::clamp (v, (float) lo, (float) hi); };
            left = std::max (left, clip (rect->left, -1, w));
            top = std::max (top, clip (rect->top, -1, h));
            right = std::min (right, clip (rect->right, -1, w));
            bottom = std::min (bottom, clip (rect->bottom, -1, h));
        }
        // Every image is addressed with its own width.
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                visit (x, y);
    }

    inline std::uint32_t& at (SxImageRgbaBytes& image, int x, int y) noexcept
    {
        // Widening to size_t before the multiplication keeps the offset in a large image from
        // overflowing int.
        return image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x];
    }
    inline std::uint32_t at (const SxImageRgbaBytes& image, int x, int y) noexcept
    {
        return image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x];
    }
    inline int at (const SxImageAlphaByte& mask, int x, int y) noexcept
    {
        return mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x];
    }

    /** Per channel trunc((1 - l/255) * burn + dodge * l/255), the dodge/burn mix of a layer pixel. */
    std::uint32_t dodgeBurnMix (std::uint32_t base, std::uint32_t layer) noexcept
    {
        // The layer's own channel value chooses between the two results: 255 takes the dodge
        // alone, 0 the burn alone. Starting from base keeps its alpha. The weights add up to 1 and
        // both inputs are bytes, so the sum needs no clamp.
        std::uint32_t dodge = 0, burn = 0;
        colourDodgePixelFaded (dodge, base, layer);
        burnPixelFaded (burn, base, layer);
        std::uint32_t mixed = base;
        for (int c = 1; c < 4; ++c)
        {
            const float l = (float) channel (layer, c) / 255.0f;
            mixed = withChannel (mixed, c, (std::uint8_t) (int) ((1.0f - l) * (float) channel (burn, c) + (float) channel (dodge, c) * l));
        }
        return mixed;
    }

    /** Colours of `from` moved toward `to` by a, alpha kept from `from`. */
    std::uint32_t mixColours (std::uint32_t from, std::uint32_t to, float a) noexcept
    {
        // The amount is meant to lie in 0 to 1: 100 moved toward 200 by 0.5 gives 150. Beyond that
        // range the clamp stops the byte from wrapping.
        std::uint32_t result = from;
        for (int c = 1; c < 4; ++c)
            result = withChannel (result, c, clampByte ((float) channel (from, c) * (1.0f - a) + (float) channel (to, c) * a));
        return result;
    }

    void greyFadedBlend (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         const SxImageAlphaByte& mask, bool dodge)
    {
        forEachPixel (std::nullopt, base.width, base.height, { &destination, &base, &layer }, &mask, [&] (int x, int y)
        {
            // Both source pixels are copied out before d is written, so the destination may be the
            // same image as base or layer.
            const std::uint32_t b = at (base, x, y), g = greyOf (at (layer, x, y));
            std::uint32_t& d = at (destination, x, y);
            std::uint32_t faded = 0;
            if (dodge)
                colourDodgePixelFaded (faded, b, g);
            else
                burnPixelFaded (faded, b, g);
            const std::uint32_t f = mixColours (d, faded, (float) getAlpha (g) / 255.0f);
            // The opacity uses the destination's alpha from before this write: mask 128 and alpha
            // 200 give trunc(100.4) = 100. Where the mask is 0 the destination becomes the base
            // pixel; it does not keep its old value.
            d = maskOverPixel (f, b, (int) ((float) at (mask, x, y) / 255.0f * (float) getAlpha (d)));
        });
    }

    void multiplyThrough (SxImageRgbaBytes& destination, const SxImageRgbaBytes& first, const SxImageRgbaBytes& second,
                          const SxImageAlphaByte& mask, float amount, std::optional<PixelRect> rect, bool squared)
    {
        forEachPixel (rect, first.width, first.height, { &destination, &first, &second }, &mask, [&] (int x, int y)
        {
            const std::uint32_t p = at (first, x, y), q = at (second, x, y);
            std::uint32_t& d = at (destination, x, y);
            // The divisor is 65535 while 255 * 255 is 65025, so a full mask and full alpha at
            // amount 1 give t of about 0.992, and a trace of the destination remains.
            const float t = (float) at (mask, x, y) * (float) getAlpha (q) * amount / 65535.0f;
            std::uint32_t result = d;
            for (int c = 1; c < 4; ++c)
            {
                // The shift divides by 256, so 200 and 128 give 100, and white times white gives
                // 254. Squaring darkens further: 100 becomes 10000 >> 8 = 39.
                int f = (channel (q, c) * channel (p, c)) >> 8;
                if (squared)
                    f = (f * f) >> 8;
                result = withChannel (result, c, clampByte ((float) f * t + (float) channel (d, c) * (1.0f - t)));
            }
            // Alpha moves toward that of the first image by the same t. It still reads the old d,
            // which is why the colours were gathered in result.
            d = withChannel (result, 0, clampByte ((float) getAlpha (d) * (1.0f - t) + (float) getAlpha (p) * t));
        });
    }
}

//==============================================================================
std::uint32_t maskOverPixel (std::uint32_t f, std::uint32_t b, int o) noexcept
{
    // At the two ends a pixel is returned whole, with its own alpha. In between, the alpha of f is
    // ignored and o alone stands for its coverage. Handling o <= 0 here also keeps o + u above 0
    // for the division below.
    if (o <= 0)
        return b;
    if (o >= 255)
        return f;
    // These two lines compute (255 - o) * alpha / 255, rounded, without a division. With o = 100
    // and a base alpha of 255, u is 155 and the resulting alpha 255; colours 50 in b and 200 in f
    // then give (155 * 50 + 100 * 200) / 255, cut to 108. A transparent b has u = 0, so its
    // colours drop out.
    int u = (255 - o) * getAlpha (b) + 128;
    u = (u + (u >> 8)) >> 8;
    const float k = 1.0f / (float) (o + u);
    std::uint32_t result = (std::uint32_t) std::min (o + u, 255);
    for (int c = 1; c < 4; ++c)
        result = withChannel (result, c, clampByte ((float) (u * channel (b, c) + o * channel (f, c)) * k));
    return result;
}

void customSoftLightBlend (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                           float amount)
{
    forEachPixel (std::nullopt, base.width, base.height, { &destination, &base, &layer }, nullptr, [&] (int x, int y)
    {
        const std::uint32_t b = at (base, x, y), l = at (layer, x, y);
        const float sum = (float) (getRed (b) + getGreen (b) + getBlue (b));
        // The result takes the layer's alpha; the base's alpha plays no part.
        std::uint32_t result = getAlpha (l);
        for (int c = 1; c < 4; ++c)
        {
            const float lf = (float) channel (l, c) / 255.0f, bf = (float) channel (b, c);
            float g;
            if (lf > 0.5f)
            {
                // For a layer value of 255, k is 0.875 and its square about 0.77. The last factor
                // runs from 2 for a black base pixel to 1 for a white one, so dark pixels are
                // lifted more in proportion.
                const float k = (lf - 0.5f) * 1.75f;
                g = bf + bf * k * k * (2.0f - sum / 765.0f);
            }
            else
                g = bf - (1.0f - 2.0f * lf) * (255.0f - bf);
            g = (float) clampByte (g);
            // A second, stronger step is applied to the clamped first result, and amount fades
            // between the two. With layer 0 and base 200, g is 200 - 55 = 145 and a is 145 - 110 =
            // 35; an amount of 0.5 gives 90.
            const float a = lf > 0.5f ? g * (lf + 0.5f) : g - (1.0f - 2.0f * lf) * (255.0f - g);
            result = withChannel (result, c, clampByte ((float) clampByte (a) * amount + g * (1.0f - amount)));
        }
        at (destination, x, y) = result;
    });
}

void blendDodgeBurnThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                const SxImageRgbaBytes& layer, const SxImageAlphaByte& mask)
{
    forEachPixel (std::nullopt, base.width, base.height, { &destination, &base, &layer }, &mask, [&] (int x, int y)
    {
        const std::uint32_t b = at (base, x, y), l = at (layer, x, y);
        std::uint32_t& d = at (destination, x, y);
        const std::uint32_t f = mixColours (d, dodgeBurnMix (b, l), (float) getAlpha (l) / 255.0f);
        d = maskOverPixel (f, b, (int) ((float) at (mask, x, y) / 255.0f * (float) getAlpha (d)));
    });
}

void blendGreyDodgeBurnThroughMask (SxImageRgbaBytes& target, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                                    const SxImageAlphaByte& mask, float amount)
{
    forEachPixel (std::nullopt, base.width, base.height, { &target, &base, &layer }, &mask, [&] (int x, int y)
    {
        const std::uint32_t b = at (base, x, y), g = greyOf (at (layer, x, y));
        std::uint32_t& t = at (target, x, y);
        const std::uint32_t f = mixColours (t, dodgeBurnMix (b, g), (float) getAlpha (g) / 255.0f);
        // The amount scales only the opacity over the base. At 0 the target therefore becomes the
        // base pixel, and a product of 255 or more takes f whole.
        t = maskOverPixel (f, b, (int) ((float) at (mask, x, y) / 255.0f * amount * (float) getAlpha (t)));
    });
}

void blendGreyLightnessThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                    const SxImageRgbaBytes& layer, const SxImageAlphaByte& mask)
{
    forEachPixel (std::nullopt, base.width, base.height, { &destination, &base, &layer }, &mask, [&] (int x, int y)
    {
        const std::uint32_t b = at (base, x, y), g = greyOf (at (layer, x, y));
        std::uint32_t& d = at (destination, x, y);
        // Dodge and burn are worked out again here because dodgeBurnMix returns only their mix,
        // while the lightness step needs each one.
        std::uint32_t dodge = 0, burn = 0;
        colourDodgePixelFaded (dodge, b, g);
        burnPixelFaded (burn, b, g);

        std::uint32_t w = dodgeBurnMix (b, g);
        pixelRgbToHsl (w);
        const float q = (float) pixelLightness (g) / 255.0f;
        // This write has to stay between the two conversions, where byte 2 of w no longer holds
        // green. The grey layer's lightness weighs the two greens: 255 takes the dodge's, 0 the
        // burn's.
        w = withChannel (w, 2, (std::uint8_t) (int) ((1.0f - q) * (float) getGreen (burn) + (float) getGreen (dodge) * q));
        pixelHslToRgb (w);

        const std::uint32_t f = mixColours (d, w, (float) getAlpha (g) / 255.0f);
        d = maskOverPixel (f, b, (int) ((float) at (mask, x, y) / 255.0f * (float) getAlpha (d)));
    });
}

void blendGreyBurnThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                               const SxImageAlphaByte& mask)
{
    greyFadedBlend (destination, base, layer, mask, false);
}

void blendGreyDodgeThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                                const SxImageAlphaByte& mask)
{
    greyFadedBlend (destination, base, layer, mask, true);
}

void blendGreyOverlayThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                  const SxImageRgbaBytes& layer, const SxImageAlphaByte& mask, std::optional<PixelRect> rect)
{
    forEachPixel (rect, base.width, base.height, { &destination, &base, &layer }, &mask, [&] (int x, int y)
    {
        const std::uint32_t b = at (base, x, y), l = at (layer, x, y);
        std::uint32_t& dest = at (destination, x, y);
        const int d = (int) (0.15f * (float) getRed (l) + 0.7f * (float) getGreen (l) + 0.15f * (float) getBlue (l)) & 0xff;

        std::uint32_t f = 255;
        for (int c = 1; c < 4; ++c)
        {
            const int bc = channel (b, c);
            // The base channel picks the formula and the layer's grey d drives it. With d = 100, a
            // base of 100 gives 10000 >> 7 = 78, and a base of 200 gives 255 - 55 * 155 / 128 =
            // 189.
            const int v = bc >= 128 ? std::max (0, 255 - (255 - bc) * (255 - d) / 128) : std::min (255, (bc * d) >> 7);
            f = withChannel (f, c, (std::uint8_t) v);
        }
        // The overlay colour covers the old destination only as far as both layer and base are
        // opaque; if either alpha is 0, the destination pixel goes on unchanged to the mask step.
        const int o = getAlpha (l) * getAlpha (b) / 255;
        f = o == 0 ? dest : maskOverPixel (f, dest, o);

        const float w = (float) at (mask, x, y) / 255.0f;
        std::uint32_t result = 0;
        // Starting at c = 0 fades alpha along with the colours. The fade runs from the base, not
        // from the old destination, so a mask of 0 writes the base pixel.
        for (int c = 0; c < 4; ++c)
            result = withChannel (result, c, clampByte ((float) channel (b, c) * (1.0f - w) + (float) channel (f, c) * w));
        dest = result;
    });
}

void blendSquaredMultiplyThroughMask (SxImageRgbaBytes& target, const SxImageRgbaBytes& first,
                                      const SxImageRgbaBytes& second, const SxImageAlphaByte& mask, float amount,
                                      std::optional<PixelRect> rect)
{
    multiplyThrough (target, first, second, mask, amount, rect, true);
}

void blendMultiplyThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& first,
                               const SxImageRgbaBytes& second, const SxImageAlphaByte& mask, float amount,
                               std::optional<PixelRect> rect)
{
    multiplyThrough (destination, first, second, mask, amount, rect, false);
}
