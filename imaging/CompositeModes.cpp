/*
 * Blends a layer image into a base on the CPU, one packed ARGB word at a time. Ten modes hand
 * compositeWithMode a span, a layer reader and a mode function; it weights the mode value by the
 * base's alpha and lays the result over the base. Lighten is the exception and runs its own loop
 * over the destination. perChannel lifts a two-argument channel formula to a whole pixel, while
 * Linear Light works on whole words because it mixes the two faded helpers at the end. No state
 * survives a call.
 */
#include "imaging/CompositeModes.h"

#include "imaging/BlendMath.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

using namespace blendmath;

namespace
{
    /** The shared blend-and-composite step over a span of the base. modeValues
        (layer word, base word, out f[3]) gives the mode value of red, green and
        blue; readLayer (x, y) gives the layer word for a base position. */
    template <typename ReadLayer, typename ModeValues>
    void compositeWithMode (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, PixelSpan span,
                            ReadLayer readLayer, ModeValues modeValues) noexcept
    {
        // This limits the span to the destination only, so the span passed in must already lie
        // within the base; callers ensure that by building it with spanOf or wholeOf from the
        // base's dimensions.
        span = limitSpan (span, destination.width, destination.height);
        if (span.isEmpty() || base.pixels == nullptr || destination.pixels == nullptr)
            return;

        for (int y = span.y0; y <= span.y1; ++y)
        {
            const std::uint32_t* baseRow = getImageRow (base, y);
            std::uint32_t* destRow = getImageRow (destination, y);

            for (int x = span.x0; x <= span.x1; ++x)
            {
                const std::uint32_t L = readLayer (x, y);
                const std::uint32_t B = baseRow[x];

                // f holds red, green and blue from index 0, while byteOf counts alpha as 0 and the
                // colours from 1, hence the shift by one between the two.
                int f[3];
                modeValues (L, B, f);

                // t is the base's transparency. On an opaque base it is 0 and the mode value
                // counts in full; on a clear base it is 1 and the layer's own colour passes
                // through, as there is nothing to blend with. For base alpha 51, l = 101 and f =
                // 200 the mix is 101 * 0.8 + 200 * 0.2 = 120.8, cut to 120.
                const float t = 1.0f - (float) byteOf (B, 0) / 255.0f;
                const float u = 1.0f - t;
                const int mR = clampByte ((float) byteOf (L, 1) * t + (float) f[0] * u);
                const int mG = clampByte ((float) byteOf (L, 2) * t + (float) f[1] * u);
                const int mB = clampByte ((float) byteOf (L, 3) * t + (float) f[2] * u);

                destRow[x] = composeOver (B, byteOf (L, 0), mR, mG, mB);
            }
        }
    }

    /** Applies a per-channel mode function F(l, b) to red, green and blue. */
    template <typename F>
    auto perChannel (F fn) noexcept
    {
        // fn is captured by value because the returned lambda outlives this call's parameter. Mode
        // functions receive the layer value first and the base value second.
        return [fn] (std::uint32_t L, std::uint32_t B, int* f) noexcept
        {
            for (int c = 0; c < 3; ++c)
                f[c] = fn (byteOf (L, c + 1), byteOf (B, c + 1));
        };
    }

    /** Reads the layer at the base position; outside the layer it is transparent. */
    auto samePositionReader (const SxImageRgbaBytes& layer) noexcept
    {
        // The reader holds a reference, so the layer must outlive it; the kernels below use it up
        // within one call.
        return [&layer] (int x, int y) noexcept { return layer.getPixel (x, y); };
    }

    PixelSpan wholeOf (const SxImageRgbaBytes& image) noexcept
    {
        return spanOf (std::nullopt, image.width, image.height);
    }

    // Both divisors reach zero at a pole, one at l = 0 and the other at l = 255, so those layer
    // values are answered before dividing. Layer values up to 127 burn and those from 128 dodge: l
    // = 64, b = 200 gives 1 - 55/128 = 0.570, so 145; l = 192, b = 50 gives 50/126 = 0.397, so
    // 101. Results outside 0..1 are left to clampByte.
    int vividLight (int l, int b) noexcept
    {
        const float lf = (float) l / 255.0f;
        const float bf = (float) b / 255.0f;
        float r;
        if (lf < 0.5f)
            r = l == 0 ? (b == 255 ? 1.0f : 0.0f) : 1.0f - (1.0f - bf) / (2.0f * lf);
        else
            r = l == 255 ? (b == 0 ? 0.0f : 1.0f) : bf / (1.0f - 2.0f * (lf - 0.5f));
        return clampByte (r * 255.0f);
    }
}

void blendDarken (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return l < b ? l : b; }));
}

void blendMultiply (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    std::optional<PixelRect> rect) noexcept
{
    // The shift divides by 256 rather than 255, so white on white gives 65025 >> 8 = 254 and a
    // white layer takes a base value of 100 to 99.
    compositeWithMode (destination, base, spanOf (rect, base.width, base.height), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return (l * b) >> 8; }));
}

void blendColorBurn (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return colourBurn (l, b); }));
}

void blendLighten (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   float amount) noexcept
{
    if (destination.pixels == nullptr)
        return;

    for (int y = 0; y < destination.height; ++y)
    {
        std::uint32_t* destRow = getImageRow (destination, y);
        for (int x = 0; x < destination.width; ++x)
        {
            const std::uint32_t L = layer.getPixel (x, y);
            // The loop follows the destination's size, so the base is read by position through
            // getPixel instead of by row pointer; it may be smaller than the destination.
            const std::uint32_t B = base.getPixel (x, y);
            const std::uint32_t D = destRow[x];

            const float w = (float) byteOf (L, 0) / 255.0f;
            const float s = 1.0f - w;

            int out[4];
            // Both halves of the mix take the destination's own alpha, so the layer's opacity
            // steers the colours and, float rounding aside, not the alpha.
            out[0] = clampByte ((float) byteOf (D, 0) * s + (float) byteOf (D, 0) * w);
            for (int c = 1; c < 4; ++c)
            {
                const int b = byteOf (B, c);
                const float lv = (float) byteOf (L, c) * amount;
                // Converting a float outside the int range is undefined in C++, so a product that
                // large, or a NaN, counts as 0. Otherwise the cast drops the fraction: a layer
                // value of 101 with amount 0.5 gives 50.
                const float lighter = lv > -2.0e9f && lv < 2.0e9f ? (float) (int) lv : 0.0f;
                const float t = (float) b > lighter ? (float) b : lighter;
                out[c] = clampByte ((float) byteOf (D, c) * s + t * w);
            }
            destRow[x] = makeWord (out[0], out[1], out[2], out[3]);
        }
    }
}

void blendScreen (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return screen (l, b); }));
}

void blendColorDodge (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return colourDodge (l, b); }));
}

void blendOverlay (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   std::optional<PixelRect> rect) noexcept
{
    // The arguments are swapped compared with blendHardLight, which makes the base value choose
    // between the two branches of the formula.
    const auto values = perChannel ([] (int l, int b) noexcept { return hardLight (b, l); });
    const PixelSpan span = spanOf (rect, base.width, base.height);

    if (layer.width == base.width && layer.height == base.height)
    {
        compositeWithMode (destination, base, span, samePositionReader (layer), values);
        return;
    }

    // A layer of another size is stretched over the base (nearest neighbour).
    const float rx = (float) layer.width / (float) base.width;
    const float ry = (float) layer.height / (float) base.height;
    compositeWithMode (destination, base, span,
                       [&layer, rx, ry] (int x, int y) noexcept
                       {
                           // The casts round down, which keeps the sample inside the layer: with a
                           // layer 50 wide on a base 100 wide, x = 99 maps to 49.5 and reads
                           // column 49.
                           return layer.getPixel ((int) ((float) x * rx), (int) ((float) y * ry));
                       },
                       values);
}

void blendSoftLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                     std::optional<PixelRect> rect) noexcept
{
    compositeWithMode (destination, base, spanOf (rect, base.width, base.height), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept
                       {
                           // The lower part is at most 255 - b and the upper at most b, so the sum
                           // fits a byte without clamping. For b = l = 128 the parts are 32 and
                           // 96, which leaves the base at 128.
                           const int lowerPart = div255Round (div255Round (b * l) * (255 - b));
                           const int upperPart = div255Round ((255 - div255Round ((255 - b) * (255 - l))) * b);
                           return lowerPart + upperPart;
                       }));
}

void blendHardLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return hardLight (l, b); }));
}

void blendVividLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       perChannel ([] (int l, int b) noexcept { return vividLight (l, b); }));
}

void blendLinearLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    compositeWithMode (destination, base, wholeOf (base), samePositionReader (layer),
                       [] (std::uint32_t L, std::uint32_t B, int* f) noexcept
                       {
                           // Both words start at zero and are moved toward their targets by the
                           // layer's alpha, so that alpha already scales them here, before
                           // composeOver applies it again.
                           std::uint32_t dodge = 0, burn = 0;
                           colourDodgePixelFaded (dodge, B, L);
                           burnPixelFaded (burn, B, L);
                           for (int c = 0; c < 3; ++c)
                           {
                               const float v = (float) byteOf (L, c + 1) / 255.0f;
                               // The layer value is the weight: 0 takes the burn alone, 255 the
                               // dodge alone. With l = 51, burn 40 and dodge 101 the result is 32
                               // + 20.2, cut to 52. A weighted mean of two bytes needs no clamp.
                               f[c] = (int) ((1.0f - v) * (float) byteOf (burn, c + 1) + (float) byteOf (dodge, c + 1) * v);
                           }
                       });
}

void colourDodgePixelFaded (std::uint32_t& pixel, std::uint32_t base, std::uint32_t layer) noexcept
{
    const std::uint32_t target = makeWord (byteOf (base, 0),
                                           colourDodge (byteOf (layer, 1), byteOf (base, 1)),
                                           colourDodge (byteOf (layer, 2), byteOf (base, 2)),
                                           colourDodge (byteOf (layer, 3), byteOf (base, 3)));
    blendColorToward (pixel, target, (float) byteOf (layer, 0) / 255.0f);
}

void burnPixelFaded (std::uint32_t& pixel, std::uint32_t base, std::uint32_t layer) noexcept
{
    int t[3];
    for (int c = 0; c < 3; ++c)
    {
        const float b = (float) byteOf (base, c + 1);
        const float l = (float) byteOf (layer, c + 1);
        // Unlike the Color Burn formula this one never divides by the layer value, so l = 0 needs
        // no special case. For b = 200, l = 128 it gives 200 - 55 * 0.498 = 172.6, so 172; for b =
        // 100, l = 0 it falls to -55 and is clamped to 0.
        t[c] = clampByte (b - ((1.0f - b / 255.0f) * 255.0f) * (1.0f - l / 255.0f));
    }
    blendColorToward (pixel, makeWord (byteOf (base, 0), t[0], t[1], t[2]), (float) byteOf (layer, 0) / 255.0f);
}
