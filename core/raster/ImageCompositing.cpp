/*
 * Blends, fades and masks images in place, on 32-bit pixels that hold alpha in the lowest byte and
 * colour in the upper three. The image operations check for null pixels, work out the area the
 * images share, then go row by row and hand each pixel to a small kernel. Straight colours,
 * premultiplied colours and mask blends have separate kernels that round differently, so they are
 * not interchangeable. Several operations pass bands of rows to runRowBands, which works because a
 * pixel's result depends on nothing written for another pixel.
 */
#include "core/raster/ImageCompositing.h"

#include "core/system/NumericConversions.h"
#include "core/system/RowBands.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
    /** Single-precision 1 / n for n in 1 .. 255, each rounded from the double quotient. */
    const std::array<float, 256> reciprocals = []
    {
        // Indexed by the result's alpha in the kernels, this replaces a division per pixel with a
        // multiplication.
        std::array<float, 256> table {};
        // Entry 0 has no reciprocal; the 0 keeps the table indexable by any byte.
        table[0] = 0.0f;
        for (int n = 1; n < 256; ++n)
            table[(std::size_t) n] = (float) (1.0 / (double) n);
        return table;
    }();

    using NumericConversions::truncToInt;

    /** clamp(trunc(v), 0, 255) as a word to shift into place (NaN gives 0). */
    template <typename Real>
    inline std::uint32_t clampToByte (Real v) noexcept { return (std::uint32_t) NumericConversions::clampByte (v); }

    /** t / 255 rounded to nearest, for t up to 255 * 255. */
    inline std::uint32_t divideBy255Rounded (std::uint32_t t) noexcept
    {
        return (std::uint32_t) NumericConversions::div255Round ((int) t);
    }

    /** The coverage kernel for 0 < a < 255: lays the colours of `source` (alpha byte
        ignored) with coverage a over the destination word. */
    inline std::uint32_t coverageKernel (std::uint32_t destination, std::uint32_t source, std::uint32_t a) noexcept
    {
        const std::uint32_t A = destination & 0xffu;
        // k is the destination alpha still showing under the new layer. It is at most 255 - a, so
        // a + k stays within a byte and within the reciprocal table.
        const std::uint32_t k = divideBy255Rounded ((255u - a) * A);
        // Happens for a transparent destination, or when the product rounds away: a = 254 over A =
        // 100 gives 100 / 255, which rounds to 0. Going through the reciprocal and truncating
        // could return a colour one step too low.
        if (k == 0)
            return (source & 0xffffff00u) | a;   // nothing of the destination remains: the colour exactly

        // With a = 128 over A = 128, k is 16256 / 255 rounded to 64 and alpha is 192. Colours 200
        // over 100 then give (100 * 64 + 200 * 128) / 192 = 166.67, stored as 166.
        const std::uint32_t alpha = a + k;
        const float inv = reciprocals[alpha];

        const auto mix = [&] (int shift)
        {
            const std::uint32_t C = (destination >> shift) & 0xffu;
            const std::uint32_t c = (source >> shift) & 0xffu;
            // The weights k and a sum to alpha, so the average stays within a byte and needs no
            // clamp. The integer sum is at most 65025, which a float holds exactly.
            return (std::uint32_t) ((float) (C * k + c * a) * inv) << shift;
        };
        return alpha | mix (8) | mix (16) | mix (24);
    }

    /** The kernel for a premultiplied source: colours (C * k + c * 255) * inv, clamped. */
    inline std::uint32_t premultipliedKernel (std::uint32_t destination, std::uint32_t source, std::uint32_t a) noexcept
    {
        // Expects a between 1 and 254, which layPixelsOver ensures; alpha is then at least 1.
        const std::uint32_t A = destination & 0xffu;
        const std::uint32_t k = divideBy255Rounded ((255u - a) * A);
        const std::uint32_t alpha = a + k;
        const float inv = reciprocals[alpha];

        const auto mix = [&] (int shift)
        {
            const std::uint32_t C = (destination >> shift) & 0xffu;
            const std::uint32_t c = (source >> shift) & 0xffu;
            // The source colour already contains its alpha, so it is weighted by 255 instead of a.
            // Over a transparent pixel, c = 100 with a = 128 gives 25500 / 128, stored as 199. The
            // clamp matters when c exceeds a: 200 with a = 128 would give 398.
            return clampToByte ((float) (C * k + c * 255u) * inv) << shift;
        };
        return alpha | mix (8) | mix (16) | mix (24);
    }

    /** A colour laid with coverage a: unchanged at 0, the opaque colour at 255. */
    inline std::uint32_t layColour (std::uint32_t destination, std::uint32_t colour, std::uint32_t a) noexcept
    {
        if (a == 0)
            return destination;
        // The low byte of the colour is ignored here and in the kernel, so a must already include
        // the colour's own alpha. Both mask fills multiply it in beforehand.
        if (a >= 255)
            return (colour & 0xffffff00u) | 0xffu;
        return coverageKernel (destination, colour, a);
    }

    /** The mask blend in double precision: coverage d, alpha truncated, colours rounded. */
    inline std::uint32_t maskBlend (std::uint32_t destination, std::uint32_t source, std::uint32_t d) noexcept
    {
        // Requires d above 0: with d = 0 over a transparent pixel f would be 0 and have no
        // reciprocal. The callers skip zero coverage for this reason.
        const std::uint32_t A = destination & 0xffu;
        // The combined alpha is kept as a fraction. A = 128 and d = 128 give 127 * 128 / 255 + 128
        // = 191.75, stored as 191 where coverageKernel gives 192.
        const double f = (double) ((255u - A) * d) / 255.0 + (double) A;
        const double inv = 1.0 / f;

        const auto mix = [&] (int shift)
        {
            const double C = (double) ((destination >> shift) & 0xffu);
            const double c = (double) ((source >> shift) & 0xffu);
            // The weights d and f - d sum to f, and the second is never negative. In the case
            // above, colours 200 over 100 average 166.75, and the added half makes that 167.
            return clampToByte ((c * (double) d + C * (f - (double) d)) * inv + 0.5) << shift;
        };
        return clampToByte (f) | mix (8) | mix (16) | mix (24);
    }

    /** The pixels a rectangle (or the whole first size when absent) covers inside
        every image taking part. */
    PixelSpan spanFor (const std::optional<PixelRect>& rect, int wholeWidth, int wholeHeight, int width, int height) noexcept
    {
        // The span's upper bounds are inclusive, so callers loop up to and including x1 and count
        // rows as y1 - y0 + 1.
        const PixelRect r = rect.has_value() ? *rect : PixelRect::ofSize (wholeWidth, wholeHeight);
        return PixelSpan::covered (r, width, height);
    }

    inline std::uint32_t* rowOf (SxImageRgbaBytes& image, int y) noexcept { return getImageRow (image, y); }
    inline const std::uint32_t* rowOf (const SxImageRgbaBytes& image, int y) noexcept { return getImageRow (image, y); }
}

//==============================================================================
void blendPixelOver (std::uint32_t& destination, std::uint32_t source) noexcept
{
    // Alphas 0 and 255 are dealt with here because the kernel is meant for the values between. A
    // transparent destination needs no case of its own, as the kernel then returns the source
    // unchanged.
    const std::uint32_t a = source & 0xffu;
    if (a == 0)
        return;
    if (a == 255)
    {
        destination = source;
        return;
    }
    destination = coverageKernel (destination, source, a);
}

void blendPixelOverWithOpacity (std::uint32_t& destination, std::uint32_t source, float opacity) noexcept
{
    // The scaled alpha is truncated, not rounded: 255 at opacity 0.5 gives 127.
    const int a = truncToInt ((double) ((float) (source & 0xffu) * opacity));
    // Also covers a negative opacity, which leaves the destination as it was.
    if (a <= 0)
        return;
    if (a >= 255)   // an opacity above 1 is taken as 1
    {
        destination = source;
        return;
    }
    destination = coverageKernel (destination, source, (std::uint32_t) a);
}

//==============================================================================
namespace
{
    /** Lays every source pixel of the span over the destination with the coverage
        coverageOf(pixel): none leaves the destination, full coverage copies the
        pixel, anything between goes through the kernel. */
    template <typename CoverageOf, typename Kernel>
    void layPixelsOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const std::optional<PixelRect>& rect,
                        CoverageOf&& coverageOf, Kernel&& kernel) noexcept
    {
        if (destination.pixels == nullptr || source.pixels == nullptr)
            return;
        // Taking the smaller width and height lets one x and y index both images; destination
        // pixels beyond the source stay untouched.
        const auto span = spanFor (rect, destination.width, destination.height,
                                   std::min (destination.width, source.width), std::min (destination.height, source.height));
        if (span.isEmpty())
            return;

        // Each pixel on its own: bands of rows on worker threads give the same result.
        runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
        {
            // Band limits count from the top of the span, with end exclusive, so span.y0 is added
            // to both.
            for (int y = span.y0 + first; y < span.y0 + end; ++y)
            {
                auto* d = rowOf (destination, y);
                const auto* s = rowOf (source, y);
                for (int x = span.x0; x <= span.x1; ++x)
                {
                    const std::uint32_t p = s[x];
                    // The coverage decides which branch runs, so the kernel is never called with 0
                    // or 255.
                    const std::uint32_t a = coverageOf (p);
                    if (a == 0)
                        continue;
                    // Full coverage stores the source word whole, alpha byte included. This fits
                    // the callers here, whose coverage reaches 255 only for an opaque source
                    // pixel.
                    d[x] = a == 255 ? p : kernel (d[x], p, a);
                }
            }
        });
    }

    // The coverage rule for plain compositing, where a pixel's own alpha is its coverage.
    inline std::uint32_t alphaOf (std::uint32_t p) noexcept { return p & 0xffu; }
}

void compositeOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, std::optional<PixelRect> rect) noexcept
{
    layPixelsOver (destination, source, rect, alphaOf, coverageKernel);
}

void compositePremultipliedOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, std::optional<PixelRect> rect) noexcept
{
    // Only the kernel differs from compositeOver. At full coverage premultiplied and straight
    // colours are the same, so the shared copy branch still holds.
    layPixelsOver (destination, source, rect, alphaOf, premultipliedKernel);
}

void compositeOverWithOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float opacity,
                               std::optional<PixelRect> rect) noexcept
{
    // Expects an opacity within 0 to 1, as the mask wraps instead of clamping. An opacity of 0.5
    // gives 127.
    const std::uint32_t o = (std::uint32_t) truncToInt ((double) (opacity * 255.0f)) & 0xffu;   // taken as a byte
    if (o == 0)
        return;

    // Coverage is the product of the two bytes, rounded: alpha 200 with o = 127 gives 25400 / 255
    // = 99.6, so 100.
    layPixelsOver (destination, source, rect,
                   [o] (std::uint32_t p) { return divideBy255Rounded ((p & 0xffu) * o); }, coverageKernel);
}

void SxImageRgbaBytes::compositeUnder (const SxImageRgbaBytes& other, float opacity, std::optional<PixelRect> rect) noexcept
{
    if (pixels == nullptr || other.pixels == nullptr)
        return;
    // Without a rectangle this image's full size is asked for, limited to what the other image
    // also covers.
    const auto span = spanFor (rect, width, height, std::min (width, other.width), std::min (height, other.height));
    if (span.isEmpty())
        return;

    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
        {
            auto* d = rowOf (*this, y);
            const auto* e = rowOf (other, y);
            for (int x = span.x0; x <= span.x1; ++x)
            {
                // The roles are swapped compared with compositeOver: this image's pixel is the
                // upper layer and the other image's lies beneath, yet the result is stored here.
                const std::uint32_t p = d[x];
                // The opacity applies to the upper layer, this image. Where it leaves no coverage,
                // the lower pixel is copied as it is.
                const std::uint32_t a = (std::uint32_t) truncToInt ((double) ((float) (p & 0xffu) * opacity)) & 0xffu;
                if (a == 0)
                    d[x] = e[x];
                else if (a == 255)
                    d[x] = (p & 0xffffff00u) | 0xffu;
                else
                    d[x] = coverageKernel (e[x], p, a);
            }
        }
    });
}

//==============================================================================
void fadeAlpha (SxImageRgbaBytes& image, float amount, std::optional<PixelRect> rect) noexcept
{
    if (image.pixels == nullptr)
        return;
    const auto span = spanFor (rect, image.width, image.height, image.width, image.height);
    if (span.isEmpty())
        return;

    // An amount of 0 changes nothing and 1 makes the area transparent; 0.25 turns alpha 200 into
    // 150. Colour bytes survive even at alpha 0, and the clamp holds results to a byte when the
    // amount lies outside 0 to 1.
    const float keep = 1.0f - amount;
    for (int y = span.y0; y <= span.y1; ++y)
    {
        auto* d = rowOf (image, y);
        for (int x = span.x0; x <= span.x1; ++x)
            d[x] = (d[x] & 0xffffff00u) | clampToByte (keep * (float) (d[x] & 0xffu));
    }
}

void limitAlphaTo (SxImageRgbaBytes& image, const SxImageRgbaBytes& limit) noexcept
{
    if (image.pixels == nullptr || limit.pixels == nullptr)
        return;
    // Pixels outside the shared area keep their alpha, as there is nothing to compare them with.
    const auto span = spanFor (std::nullopt, image.width, image.height,
                               std::min (image.width, limit.width), std::min (image.height, limit.height));
    if (span.isEmpty())
        return;
    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
        {
            // Alpha becomes the smaller of the two values and is never raised; colours are not
            // adjusted.
            auto* d = rowOf (image, y);
            const auto* l = rowOf (limit, y);
            for (int x = span.x0; x <= span.x1; ++x)
                if ((d[x] & 0xffu) > (l[x] & 0xffu))
                    d[x] = (d[x] & 0xffffff00u) | (l[x] & 0xffu);
        }
    });
}

bool hasPartialAlpha (const SxImageRgbaBytes& image) noexcept
{
    if (image.pixels == nullptr)
        return false;
    // Scans the pixels as one flat run and stops at the first alpha strictly between 0 and 255. An
    // image without pixels counts as having none.
    const std::size_t n = image.getPixelCount();
    for (std::size_t i = 0; i < n; ++i)
    {
        const std::uint32_t a = image.pixels[i] & 0xffu;
        if (a != 0 && a != 255)
            return true;
    }
    return false;
}

void makePartialAlphaOpaque (SxImageRgbaBytes& image) noexcept
{
    // No span is built here, so empty sizes have to be refused before the rows are split into
    // bands.
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    runRowBands (image.height, image.width, [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
        {
            // Fully transparent pixels are left alone, so afterwards alphas are 0 or 255, the
            // state for which hasPartialAlpha answers false.
            auto* d = rowOf (image, y);
            for (int x = 0; x < image.width; ++x)
                if ((d[x] & 0xffu) != 0)
                    d[x] |= 0xffu;
        }
    });
}

void SxImageRgbaBytes::flattenOntoColour (std::uint32_t colour) noexcept
{
    const std::size_t n = getPixelCount();
    if (pixels == nullptr)
        return;
    for (std::size_t i = 0; i < n; ++i)
    {
        // The colour acts as the lower layer. A transparent pixel takes its whole word, alpha
        // included, so the result is opaque only if the colour is: with A = 255 the kernel gets k
        // = 255 - a and alpha 255.
        const std::uint32_t p = pixels[i];
        const std::uint32_t a = p & 0xffu;
        if (a == 0)
            pixels[i] = colour;
        else if (a != 255)
            pixels[i] = coverageKernel (colour, p, a);
    }
}

void SxImageRgbaBytes::multiplyAlphaBy (const SxImageRgbaBytes& other, std::optional<PixelRect> rect) noexcept
{
    if (pixels == nullptr || other.pixels == nullptr)
        return;
    // The requested area is cut to this image first, then limited to the size both images share;
    // pixels outside keep their alpha.
    PixelRect r = rect.has_value() ? *rect : getPixelRect();
    r.clipTo (getPixelRect());
    const auto span = PixelSpan::covered (r, std::min (width, other.width), std::min (height, other.height));
    if (span.isEmpty())
        return;

    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
        {
            auto* d = rowOf (*this, y);
            const auto* o = rowOf (other, y);
            // The other image's alpha acts as a factor and the product is truncated: 128 / 255 *
            // 200 = 100.39 gives 100. Its colours are not used.
            for (int x = span.x0; x <= span.x1; ++x)
                d[x] = (d[x] & 0xffffff00u) | clampToByte ((float) (o[x] & 0xffu) / 255.0f * (float) (d[x] & 0xffu));
        }
    });
}

void SxImageRgbaBytes::mixWith (const SxImageRgbaBytes& other, float amount, std::optional<PixelRect> rect) noexcept
{
    if (pixels == nullptr || other.pixels == nullptr)
        return;
    // Without a rectangle the area is the other image's, and the span below still limits it to
    // pixels that exist in both.
    PixelRect r = rect.has_value() ? *rect : other.getPixelRect();
    if (rect.has_value())
        r.clipTo (other.getPixelRect());
    const auto span = PixelSpan::covered (r, std::min (width, other.width), std::min (height, other.height));
    if (span.isEmpty())
        return;

    for (int y = span.y0; y <= span.y1; ++y)
    {
        auto* d = rowOf (*this, y);
        const auto* o = rowOf (other, y);
        for (int x = span.x0; x <= span.x1; ++x)
            blendColorToward (d[x], o[x], amount);
    }
}

void SxImageRgbaBytes::mixWithColour (std::uint32_t colour, float amount) noexcept
{
    const std::size_t n = getPixelCount();
    if (pixels == nullptr)
        return;
    for (std::size_t i = 0; i < n; ++i)
        blendColorToward (pixels[i], colour, amount);
}

void SxImageRgbaBytes::raiseAlpha (float amount) noexcept
{
    const std::size_t n = getPixelCount();
    if (pixels == nullptr)
        return;
    // Moves alpha toward 255 by the given share: with 0.5, alpha 100 becomes 50 + 127.5, stored as
    // 177, and 1 makes the image opaque. Transparent pixels gain alpha too, so the colour bytes
    // they hold become visible.
    const float keep = 1.0f - amount;
    const float lift = amount * 255.0f;
    for (std::size_t i = 0; i < n; ++i)
        pixels[i] = (pixels[i] & 0xffffff00u) | clampToByte (keep * (float) (pixels[i] & 0xffu) + lift);
}

//==============================================================================
// Blends through one-channel masks


namespace
{
    inline const std::uint8_t* maskRow (const SxImageAlphaByte& mask, int y) noexcept
    {
        // Mask rows are packed with no padding, one byte per pixel. Widening before the
        // multiplication keeps the offset from overflowing an int on large masks.
        return mask.pixels + (std::size_t) y * (std::size_t) mask.width;
    }

    inline int minOf3 (int a, int b, int c) noexcept { return std::min (a, std::min (b, c)); }

    /** blendThroughMask and its inverse; the rectangle is already final. */
    void blendSourceThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 const SxImageAlphaByte& mask, const PixelRect& rect, bool inverse) noexcept
    {
        if (destination.pixels == nullptr || source.pixels == nullptr || mask.pixels == nullptr)
            return;
        // Three images are read at the same x and y, so the smallest of the three sizes bounds the
        // area.
        const auto span = PixelSpan::covered (rect, minOf3 (destination.width, source.width, mask.width),
                                              minOf3 (destination.height, source.height, mask.height));
        if (span.isEmpty())
            return;

        runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
        {
            for (int y = span.y0 + first; y < span.y0 + end; ++y)
            {
                auto* d = getImageRow (destination, y);
                const auto* s = getImageRow (source, y);
                const auto* m = maskRow (mask, y);
                for (int x = span.x0; x <= span.x1; ++x)
                {
                    // The inverse form swaps the ends of the mask: 0 then means full coverage and
                    // 255 none.
                    const std::uint32_t coverage = inverse ? 255u - m[x] : m[x];
                    // Mask and source alpha multiply as integers and the division truncates: 128
                    // with alpha 200 gives 25600 / 255 = 100. A faint product can fall to 0, and
                    // the pixel is then skipped, as maskBlend needs a coverage above 0.
                    const std::uint32_t amount = (coverage * (s[x] & 0xffu)) / 255u;
                    if (amount > 0)
                        d[x] = maskBlend (d[x], s[x], amount);
                }
            }
        });
    }

    /** fillColourThroughMask and its inverse over a final rectangle. */
    void fillThroughMask (SxImageRgbaBytes& destination, std::uint32_t colour, const SxImageAlphaByte& mask,
                          const PixelRect& rect, bool inverse) noexcept
    {
        if (destination.pixels == nullptr || mask.pixels == nullptr)
            return;
        const auto span = PixelSpan::covered (rect, std::min (destination.width, mask.width),
                                              std::min (destination.height, mask.height));
        if (span.isEmpty())
            return;

        // The colour's own alpha scales the mask, so a half-transparent colour never covers fully.
        const float colourAlpha = (float) (colour & 0xffu) / 255.0f;
        for (int y = span.y0; y <= span.y1; ++y)
        {
            auto* d = getImageRow (destination, y);
            const auto* m = maskRow (mask, y);
            for (int x = span.x0; x <= span.x1; ++x)
            {
                // A colour alpha of 128 with mask value 200 gives 0.502 * 200, truncated to a
                // coverage of 100. Only 255 for both reaches the opaque branch of layColour.
                const std::uint32_t value = inverse ? 255u - m[x] : m[x];
                d[x] = layColour (d[x], colour, clampToByte (colourAlpha * (float) value));
            }
        }
    }
}

void blendThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                       std::optional<PixelRect> rect) noexcept
{
    // Without a rectangle the whole destination is asked for; the shared helper then limits it to
    // all three images.
    blendSourceThroughMask (destination, source, mask, rect.value_or (destination.getPixelRect()), false);
}

void blendThroughInverseMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                              std::optional<PixelRect> rect) noexcept
{
    blendSourceThroughMask (destination, source, mask, rect.value_or (destination.getPixelRect()), true);
}

void fillColourThroughMask (SxImageRgbaBytes& destination, std::uint32_t colour, const SxImageAlphaByte& mask,
                            std::optional<PixelRect> rect) noexcept
{
    fillThroughMask (destination, colour, mask, rect.value_or (destination.getPixelRect()), false);
}

void SxImageRgbaBytes::fillColourThroughInverseMask (std::uint32_t colour, const SxImageAlphaByte& mask) noexcept
{
    // Covers the whole image, reduced to the mask's size; pixels beyond the mask are not filled,
    // even though the mask is inverted.
    fillThroughMask (*this, colour, mask, getPixelRect(), true);
}

void SxImageRgbaBytes::blendThroughMaskAmount (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, float amount,
                                               std::optional<PixelRect> rect) noexcept
{
    if (pixels == nullptr || source.pixels == nullptr || mask.pixels == nullptr)
        return;

    // The default area here is the source's, unlike blendThroughMask, which starts from the
    // destination's.
    PixelRect r = rect.value_or (source.getPixelRect());
    if (rect.has_value())
        r.clipTo (source.getPixelRect());
    const auto span = PixelSpan::covered (r, minOf3 (width, source.width, mask.width), minOf3 (height, source.height, mask.height));
    if (span.isEmpty())
        return;

    runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
    {
        for (int y = span.y0 + first; y < span.y0 + end; ++y)
        {
            auto* d = getImageRow (*this, y);
            const auto* s = getImageRow (source, y);
            const auto* m = maskRow (mask, y);
            for (int x = span.x0; x <= span.x1; ++x)
            {
                // The factors multiply in float and truncate once at the end: mask 200, amount 0.5
                // and an opaque source give 100. An amount above 1 strengthens a weak mask, and
                // the clamp stops it at 255.
                const std::uint32_t coverage = clampToByte ((float) m[x] * amount * (float) (s[x] & 0xffu) / 255.0f);
                if (coverage > 0)
                    d[x] = maskBlend (d[x], s[x], coverage);
            }
        }
    });
}

void SxImageRgbaBytes::fillColourThroughMaskAt (std::uint32_t colour, const SxImageAlphaByte& mask, int offsetX, int offsetY,
                                                std::optional<PixelRect> rect) noexcept
{
    if (pixels == nullptr || mask.pixels == nullptr)
        return;

    // The rectangle selects mask pixels, not pixels of this image; the offsets below move them to
    // their target.
    const auto span = PixelSpan::covered (rect.value_or (getPixelRect()), mask.width, mask.height);
    if (span.isEmpty())
        return;

    // Mask columns and rows whose target lies inside this image.
    const long long colFirst = std::max ((long long) span.x0, -(long long) offsetX);
    // Wide integers keep the subtraction from overflowing for extreme offsets. In an image 100
    // wide, offsetX = 90 leaves mask columns 0 to 9, and offsetX = -5 starts at column 5.
    const long long colLast = std::min ((long long) span.x1, (long long) width - 1 - offsetX);
    const long long rowFirst = std::max ((long long) span.y0, -(long long) offsetY);
    const long long rowLast = std::min ((long long) span.y1, (long long) height - 1 - offsetY);
    // The shifted mask lies wholly outside the image.
    if (colLast < colFirst || rowLast < rowFirst)
        return;

    const float colourAlpha = (float) (colour & 0xffu) / 255.0f;
    for (long long row = rowFirst; row <= rowLast; ++row)
    {
        const auto* m = maskRow (mask, (int) row);
        // Moving the row pointer by offsetX lets one column number index both mask and image. The
        // limits above keep col + offsetX within 0 to width - 1.
        auto* d = getImageRow (*this, (int) (row + offsetY)) + offsetX;
        for (long long col = colFirst; col <= colLast; ++col)
            d[col] = layColour (d[col], colour, clampToByte (colourAlpha * (float) m[col]));
    }
}

void SxImageRgbaBytes::multiplyAlphaByMask (const SxImageAlphaByte& mask) noexcept
{
    if (pixels == nullptr || mask.pixels == nullptr)
        return;

    // Both are aligned at the top left, and pixels beyond the mask keep their alpha. A size of
    // zero simply runs no loop.
    const int w = std::min (width, mask.width);
    const int h = std::min (height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        // A mask value of 255 keeps the alpha, 0 clears it, and values between truncate the
        // product. Colour bytes stay in each case.
        auto* d = getImageRow (*this, y);
        const auto* m = maskRow (mask, y);
        for (int x = 0; x < w; ++x)
            d[x] = (d[x] & 0xffffff00u) | clampToByte ((float) m[x] / 255.0f * (float) (d[x] & 0xffu));
    }
}

void SxImageRgbaBytes::mixWithThroughMask (const SxImageRgbaBytes& other, const SxImageAlphaByte& mask, float amount) noexcept
{
    if (pixels == nullptr || other.pixels == nullptr || mask.pixels == nullptr)
        return;

    // Limits the loops to the area that all three images have, so no further bounds check is
    // needed inside.
    const int w = minOf3 (width, other.width, mask.width);
    const int h = minOf3 (height, other.height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        auto* d = getImageRow (*this, y);
        const auto* o = getImageRow (other, y);
        const auto* m = maskRow (mask, y);
        // The mask scales the amount for each pixel: mask 128 with amount 0.5 gives about 0.251,
        // while mask 0 passes an amount of 0.
        for (int x = 0; x < w; ++x)
            blendColorToward (d[x], o[x], (float) m[x] / 255.0f * amount);
    }
}
