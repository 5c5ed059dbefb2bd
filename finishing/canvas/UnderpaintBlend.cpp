/*
 * Lays an underpainting pigment and a source image into a destination, with a mask saying how
 * strongly the pigment acts at each pixel. The entry point validates its input, clips the
 * rectangle to the images and splits the rows into bands; a per-pixel function then picks the
 * formula by style. Styles 0 to 4 build their result completely inside their own case. Styles 5 to
 * 9 share a base of pigment with the source over it, and differ in the colour laid on top. Channel
 * values are worked out as integers 0..255 and clamped when they are packed.
 */
#include "finishing/canvas/UnderpaintBlend.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <cmath>

namespace
{
    using std::uint32_t;

    inline int clampByte (int v) noexcept          { return std::min (255, std::max (0, v)); }
    // Divides a product of two bytes by 255 with rounding, without a division: 255 * 255 gives 255
    // and 128 * 255 gives 128.
    inline int rnd255 (int x) noexcept             { return (x + 128 + ((x + 128) >> 8)) >> 8; }

    inline int channel (uint32_t w, int c) noexcept
    {
        return c == 0 ? PackedArgb::getRed (w) : c == 1 ? PackedArgb::getGreen (w) : PackedArgb::getBlue (w);
    }

    inline uint32_t word (int a, int r, int g, int b) noexcept
    {
        return PackedArgb::fromArgb ((std::uint8_t) clampByte (a), (std::uint8_t) clampByte (r),
                                     (std::uint8_t) clampByte (g), (std::uint8_t) clampByte (b));
    }

    // Calls f with 0, 1 and 2 for red, green and blue. The results may lie outside 0..255, because
    // packing clamps them.
    template <typename PerChannel>
    inline uint32_t mapColour (int alpha, PerChannel f) noexcept
    {
        return word (alpha, f (0), f (1), f (2));
    }

    /** The pigment moved toward `towards` by 1 - lambda: the mask-weighted colour of
        the soft-light, overlay and screen styles. */
    inline int weightedPigment (int g, float lambda, float towards) noexcept
    {
        // Mask 255 gives the pigment itself and mask 0 gives `towards`, which the callers choose
        // as the value that leaves the source nearly unchanged in their formula.
        return clampByte ((int) ((float) g * lambda + (1.0f - lambda) * towards));
    }

    // Darkens below 128 and lightens from 128 up when c is away from the middle. With c = 127 the
    // value is nearly kept: 200 stays 200 and 100 becomes 99 through integer division.
    inline int overlayOnce (int x, int c) noexcept
    {
        return x < 128 ? std::min (255, 2 * x * c / 255) : std::max (0, 255 - 2 * (255 - x) * (255 - c) / 255);
    }

    // d, s and g are the destination, source and pigment words and l is the mask value. The new
    // destination word is returned, so the caller has to store it.
    uint32_t blendPixel (uint32_t d, uint32_t s, int l, uint32_t g, int style) noexcept
    {
        const int sA = PackedArgb::getAlpha (s);
        const float lambda = (float) l / 255.0f;

        switch ((UnderpaintStyle) style)
        {
            case UnderpaintStyle::softLight:
            {
                // The old destination is discarded here. The blended word carries the source's
                // alpha, so this pigment layer shows through where the source is not opaque.
                d = PackedArgb::withAlpha (g, (std::uint8_t) l);
                const auto w = mapColour (sA, [&] (int c) {
                    const int k = weightedPigment (channel (g, c), lambda, 255.0f);
                    // A burn: the darker k is, the harder the source is pushed to 0. The + 1 keeps
                    // the divisor from being zero for black pigment, and k = 255 returns almost
                    // the source, for example 101 for 100.
                    return clampByte (255 + (255 * channel (s, c) - 65025) / (k + 1));
                });
                blendPixelOver (d, w);
                return d;
            }
            case UnderpaintStyle::overlay:
            {
                d = PackedArgb::withAlpha (g, (std::uint8_t) l);
                const auto w = mapColour (sA, [&] (int c) {
                    const int k = weightedPigment (channel (g, c), lambda, 255.0f);
                    const float x = (float) channel (s, c);
                    // Takes the source's distance from white, scaled by the darkness of k, away
                    // from the source. For x = 200 and k = 127 that is 200 - 55 * 0.502, stored as
                    // 172; k = 255 leaves x as it is.
                    return clampByte ((int) (x - (1.0f - x / 255.0f) * 255.0f * (1.0f - (float) k / 255.0f)));
                });
                blendPixelOver (d, w);
                return d;
            }
            case UnderpaintStyle::screen:
            {
                // Unlike the two styles above, this one multiplies the mask by the pigment's own
                // alpha instead of replacing it.
                d = PackedArgb::withAlpha (g, (std::uint8_t) rnd255 (l * PackedArgb::getAlpha (g)));
                const auto w = mapColour (sA, [&] (int c) {
                    const int k = weightedPigment (channel (g, c), lambda, 127.0f);
                    // Three rounds strengthen the contrast. Mask 0 gives k = 127, which is close
                    // to neutral but not exact: a source value of 100 ends at 97.
                    return overlayOnce (overlayOnce (overlayOnce (channel (s, c), k), k), k);
                });
                blendPixelOver (d, w);
                return d;
            }
            case UnderpaintStyle::multiply:
                // The previous destination stays as the lower layer here, so its content matters.
                // The product of source and pigment goes over it with the mask value as alpha.
                blendPixelOver (d, mapColour (l, [&] (int c) { return rnd255 (channel (s, c) * channel (g, c)); }));
                return d;
            case UnderpaintStyle::colour:
                // Keeps the destination's colour and takes over the source's alpha before the
                // pigment is laid on at the mask value. The source's colour is not used.
                d = PackedArgb::withAlpha (d, (std::uint8_t) sA);
                blendPixelOver (d, PackedArgb::withAlpha (g, (std::uint8_t) l));
                return d;
            default:
                break;
        }

        // Styles 5 to 9: the pigment at the mask value with the source laid over it,
        // then the blended word at rnd(l * sA).
        d = PackedArgb::withAlpha (g, (std::uint8_t) l);
        blendPixelOver (d, s);
        // The top layer is weighted by mask and source alpha together, so it fades out where
        // either is 0 and leaves the base of source over pigment.
        const int a = rnd255 (l * sA);
        uint32_t w = 0;
        switch ((UnderpaintStyle) style)
        {
            case UnderpaintStyle::negative:
                w = mapColour (a, [&] (int c) { return 255 - channel (s, c); });
                break;
            case UnderpaintStyle::difference:
            {
                // The source's mean brightness, 0..1. Dark pixels are inverted and bright ones
                // kept, with a mix between: a grey of 51 has t = 0.2 and becomes 204 * 0.8 + 51 *
                // 0.2, stored as 173.
                const float t = (float) (PackedArgb::getRed (s) + PackedArgb::getGreen (s) + PackedArgb::getBlue (s)) / 765.0f;
                w = mapColour (a, [&] (int c) {
                    const int x = channel (s, c);
                    return clampByte ((int) ((float) (255 - x) * (1.0f - t) + (float) x * t));
                });
                break;
            }
            case UnderpaintStyle::exclusive:
                // Pigment minus source; channels where the source is brighter than the pigment
                // clamp to 0.
                w = mapColour (a, [&] (int c) { return clampByte (channel (g, c) - channel (s, c)); });
                break;
            case UnderpaintStyle::subtract:
                // Inverts the part of the sum above 255: source 200 and pigment 100 give 255 - 45
                // = 210, while sums up to 255 give white.
                w = mapColour (a, [&] (int c) { return 255 - std::max (0, channel (s, c) + channel (g, c) - 255); });
                break;
            case UnderpaintStyle::divide:
                // Inverts the source's excess over the pigment: source 200 and pigment 50 give
                // 105, and a source no brighter than the pigment gives white.
                w = mapColour (a, [&] (int c) { return 255 - std::max (0, channel (s, c) - channel (g, c)); });
                break;
            default:
                return d;
        }
        blendPixelOver (d, w);
        return d;
    }
}

void underpaintBlend (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                      std::uint32_t colour, int style, const PixelRect& rect)
{
    if (style < 0 || style > 9 || source.pixels == nullptr || destination.pixels == nullptr || mask.pixels == nullptr)
        return;
    // Has to come before the casts below, since converting a NaN or an infinity to int is
    // undefined.
    if (! (std::isfinite (rect.left) && std::isfinite (rect.top) && std::isfinite (rect.right) && std::isfinite (rect.bottom)))
        return;

    const int x0 = std::max (0, (int) rect.left), y0 = std::max (0, (int) rect.top);
    // The right and bottom edges are inclusive: a right edge of 9.8 still covers column 9. That is
    // why the limits are width - 1 and the counts below add 1.
    const int x1 = std::min ({ (int) rect.right, source.width - 1, destination.width - 1, mask.width - 1 });
    const int y1 = std::min ({ (int) rect.bottom, source.height - 1, destination.height - 1, mask.height - 1 });

    if (x1 < x0 || y1 < y0)
        return;

    // Each pixel depends on itself alone: bands of rows run on worker threads.
    runRowBands (y1 - y0 + 1, x1 - x0 + 1, [&] (int firstRow, int endRow)
    {
        for (int y = y0 + firstRow; y < y0 + endRow; ++y)
        {
            // Every image is addressed with its own width as row stride, so the three may differ
            // in size as long as the clipped rectangle lies in all of them.
            const auto* s = source.pixels + (size_t) y * (size_t) source.width;
            auto* d = destination.pixels + (size_t) y * (size_t) destination.width;
            const auto* m = mask.pixels + (size_t) y * (size_t) mask.width;
            for (int x = x0; x <= x1; ++x)
                d[x] = blendPixel (d[x], s[x], m[x], colour, style);
        }
    });
}
