/*
 * Blends images pixel by pixel on the CPU with 8-bit channels. The image functions choose a span,
 * usually the area of one operand cut down to the masks, and hand a small function to forEachPixel
 * or forEachValue, which clips the span to the destination and stores the returned value. Formulas
 * come from blendmath, and the fade toward the old destination or the base is then done in single
 * precision or by composeOver. Hue work converts words in place to hue, lightness, saturation and
 * back. Which operand supplies the alpha, and which one the fade weight, differs from function to
 * function, so operands are not interchangeable.
 */
#include "imaging/BlendOperations.h"

#include "imaging/BlendMath.h"
#include "imaging/BoxBlur.h"
#include "imaging/CompositeModes.h"
#include "imaging/HueSaturation.h"
#include "imaging/PixelHelpers.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace blendmath;

namespace
{
    /** Value of an alpha image at (x, y), 0 outside it. */
    inline int alphaAt (const SxImageAlphaByte& image, int x, int y) noexcept
    {
        // The index is widened before the multiplication, so a large image does not overflow int.
        return image.isInside (x, y) ? image.pixels[(std::size_t) y * (std::size_t) image.width + (std::size_t) x] : 0;
    }

    /** The whole of an image as a span. */
    inline PixelSpan wholeSpan (int width, int height) noexcept
    {
        return spanOf (std::nullopt, width, height);
    }

    /** Calls fn (x, y, destination word) for every pixel of the span that the
        destination covers; fn returns the new destination word. */
    template <typename Fn>
    void forEachPixel (SxImageRgbaBytes& destination, PixelSpan span, Fn fn) noexcept
    {
        // Clipping lowers just the far edges: columns 0..99 over an 80-pixel-wide destination
        // become 0..79. The near edges are used as given, so a span must not start below zero.
        span = limitSpan (span, destination.width, destination.height);
        if (span.isEmpty() || destination.pixels == nullptr)
            return;
        // A pixel is stored after fn has returned, so an operand read at the same position may be
        // the destination itself. An fn that read neighbours would meet pixels already changed.
        for (int y = span.y0; y <= span.y1; ++y)
        {
            std::uint32_t* row = getImageRow (destination, y);
            for (int x = span.x0; x <= span.x1; ++x)
                row[x] = fn (x, y, row[x]);
        }
    }

    /** Same for an alpha destination. */
    template <typename Fn>
    void forEachValue (SxImageAlphaByte& destination, PixelSpan span, Fn fn) noexcept
    {
        span = limitSpan (span, destination.width, destination.height);
        if (span.isEmpty() || destination.pixels == nullptr)
            return;
        for (int y = span.y0; y <= span.y1; ++y)
        {
            std::uint8_t* row = destination.pixels + (std::size_t) y * (std::size_t) destination.width;
            // The cast keeps the low eight bits, so fn has to return 0..255; a result of 256 would
            // be stored as 0.
            for (int x = span.x0; x <= span.x1; ++x)
                row[x] = (std::uint8_t) fn (x, y, (int) row[x]);
        }
    }

    /** Sets every pixel of second's area that the destination covers: the alpha of
        second, each colour channel channel (first's byte, second's byte). */
    template <typename Fn>
    void blendColourChannels (SxImageRgbaBytes& destination, const SxImageRgbaBytes& first,
                              const SxImageRgbaBytes& second, Fn channel) noexcept
    {
        // The old destination word is dropped, and the alpha of first plays no part. Formulas
        // passed here therefore replace pixels outright instead of fading over them.
        forEachPixel (destination, wholeSpan (second.width, second.height),
                      [&] (int x, int y, std::uint32_t) noexcept
                      {
                          const std::uint32_t A = first.getPixel (x, y);
                          const std::uint32_t B = second.getPixel (x, y);
                          int c[3];
                          for (int i = 0; i < 3; ++i)
                              c[i] = channel (byteOf (A, i + 1), byteOf (B, i + 1));
                          return makeWord (byteOf (B, 0), c[0], c[1], c[2]);
                      });
    }

    /** Each of the four bytes: clamp(trunc(from * (1 - w) + to * w)). */
    inline std::uint32_t mixWords (std::uint32_t from, std::uint32_t to, float w) noexcept
    {
        // The weight is expected in 0..1, where 0 gives from and 1 gives to. From 200 to 100 with
        // w = 0.25 gives 150 + 25 = 175. Alpha is faded like a colour.
        const float s = 1.0f - w;
        return makeWord (clampByte ((float) byteOf (from, 0) * s + (float) byteOf (to, 0) * w),
                         clampByte ((float) byteOf (from, 1) * s + (float) byteOf (to, 1) * w),
                         clampByte ((float) byteOf (from, 2) * s + (float) byteOf (to, 2) * w),
                         clampByte ((float) byteOf (from, 3) * s + (float) byteOf (to, 3) * w));
    }

    /** Reads the layer stretched over a base of another size (nearest neighbour),
        or at the same position when the sizes are equal. */
    struct StretchedReader
    {
        // Held by reference, so the layer has to outlive the reader.
        const SxImageRgbaBytes& layer;
        bool same;
        float rx, ry;

        StretchedReader (const SxImageRgbaBytes& l, const SxImageRgbaBytes& base) noexcept
            : layer (l), same (l.width == base.width && l.height == base.height),
              rx ((float) l.width / (float) base.width), ry ((float) l.height / (float) base.height) {}

        std::uint32_t operator() (int x, int y) const noexcept
        {
            if (same)
                return layer.getPixel (x, y);
            // Coordinates are truncated, not rounded: a layer 50 wide over a base 100 wide has rx
            // 0.5, so base column 99 reads layer column 49, the last one.
            return layer.getPixel ((int) ((float) x * rx), (int) ((float) y * ry));
        }
    };

    /** Hard light of every colour of the deciding word with the other word. */
    inline void hardLightColours (std::uint32_t deciding, std::uint32_t other, int* c) noexcept
    {
        // The order of the words matters. Deciding 64 with other 200 multiplies to 2 * 200 * 64 /
        // 255 = 100, while deciding 200 with other 100 screens to 255 - 66 = 189.
        for (int i = 0; i < 3; ++i)
            c[i] = hardLight (byteOf (deciding, i + 1), byteOf (other, i + 1));
    }

    /** Coverage kept to 0..255. */
    inline int coverage (float v) noexcept { return clampByte (v); }
}

//==============================================================================
void pixelRgbToHsl (std::uint32_t& pixel) noexcept
{
    // The word is rewritten in place: byte 1 becomes hue, byte 2 lightness and byte 3 saturation,
    // with alpha kept. Red 200, green 100, blue 50 becomes hue 14, lightness 125, saturation 153.
    // Code that reads the word afterwards must use this order, not hue, saturation, lightness.
    const int r = byteOf (pixel, 1), g = byteOf (pixel, 2), b = byteOf (pixel, 3);
    const int mx = std::max (r, std::max (g, b));
    const int mn = std::min (r, std::min (g, b));
    // Kept as a float so that a sum of 255 gives 127.5 and still takes the dark formula below.
    const float l = (float) (mx + mn) * 0.5f;
    double h = 0.0, s = 0.0;

    // Greys skip this block and keep hue 0 and saturation 0, which also avoids dividing by a zero
    // difference.
    if (mx != mn)
    {
        const double d = (double) (mx - mn);
        // The bright divisor cannot reach zero: with unequal extremes the sum is at most 509,
        // which leaves 2. In the dark branch the sum is at least 1.
        s = l < 128.0f ? d * 255.0 / (double) (mx + mn) : d * 255.0 / (double) (511 - mx - mn);

        if (r == mx)
            h = (double) (g - b) / d;
        else if (g == mx)
            h = (double) (b - r) / d + 2.0;
        else
            h = (double) (r - g) / d + 4.0;

        // A sixth of the wheel is 42.5 units, so a full turn is 255. When red is largest and blue
        // exceeds green the hue is negative and wraps: -42.5 becomes 212.5, stored as 212.
        h *= 42.5;
        if (h < 0.0)
            h += 255.0;
        else if (h > 255.0)
            h -= 255.0;
    }

    pixel = makeWord (byteOf (pixel, 0), clampByte ((int) h), clampByte ((int) l), clampByte ((int) s));
}

// Gives one colour channel as an integer from the wheel value scaled by 255. The range test comes
// before the cast because converting a double that does not fit an int is undefined; NaN fails the
// test as well and gives 0.
int hslChannel255 (double p, double q, double h) noexcept
{
    const double v = hslUnitOnWheel255 (p, q, h) * 255.0;
    return v > -2.0e9 && v < 2.0e9 ? (int) v : 0;
}

// Reverses pixelRgbToHsl on a word in hue, lightness, saturation order, keeping alpha. Both
// directions truncate to bytes, so a round trip may differ slightly from the start colour.
void pixelHslToRgb (std::uint32_t& pixel) noexcept
{
    const int h = byteOf (pixel, 1), l = byteOf (pixel, 2), s = byteOf (pixel, 3);
    // Without saturation the hue has no meaning, so the three colours take the lightness directly.
    if (s == 0)
    {
        pixel = makeWord (byteOf (pixel, 0), l, l, l);
        return;
    }

    const double H = h, L = l, S = s;
    // Here q and p are the largest and smallest channel in units of 1. Lightness 125 and
    // saturation 153 give q = 408 * 125 / 65025 = 0.784 and p = 0.980 - 0.784 = 0.196, which are
    // 200 and 50 in bytes.
    const double q = l >= 128 ? (S + L - S * L / 255.0) / 255.0 : (S + 255.0) * L / 65025.0;
    const double p = L / 127.5 - q;
    // Red and blue sit a third of the 255-unit wheel either side of green, so the hue passed on
    // ranges from -85 to 340. The mask holds each result to one byte, since makeWord shifts its
    // arguments without trimming them.
    const int r = hslChannel255 (p, q, H + 85.0) & 0xff;
    const int g = hslChannel255 (p, q, H) & 0xff;
    const int b = hslChannel255 (p, q, H - 85.0) & 0xff;
    pixel = makeWord (byteOf (pixel, 0), r, g, b);
}

// Half the sum of the largest and smallest colour, rounded down. This equals the lightness byte
// pixelRgbToHsl stores, without the cost of finding hue and saturation.
int pixelLightness (std::uint32_t pixel) noexcept
{
    const int r = byteOf (pixel, 1), g = byteOf (pixel, 2), b = byteOf (pixel, 3);
    return (std::max (r, std::max (g, b)) + std::min (r, std::min (g, b))) / 2;
}

//==============================================================================
namespace
{
    /** The colour with hue (and, when takeSaturation, saturation) of `from` and the
        rest of `onto`, as red, green, blue; alpha of the result is `alpha`. */
    std::uint32_t mixHsl (std::uint32_t from, std::uint32_t onto, bool takeSaturation, int alpha) noexcept
    {
        // The conversions overwrite their argument, hence the two local copies.
        std::uint32_t a = from, b = onto;
        pixelRgbToHsl (a);
        pixelRgbToHsl (b);
        const int h = byteOf (a, 1);
        const int l = byteOf (b, 2);
        // A grey `from` has hue 0 and saturation 0. With takeSaturation it turns the result grey;
        // without it, a coloured `onto` keeps its saturation and moves to hue 0, which is red.
        const int s = takeSaturation ? byteOf (a, 3) : byteOf (b, 3);
        std::uint32_t result = makeWord (alpha, h, l, s);
        pixelHslToRgb (result);
        return result;
    }

    /** destination mixed toward mixHsl (p2, p3) by p3's alpha, pixel by pixel. */
    void blendHslOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3,
                       bool takeSaturation) noexcept
    {
        forEachPixel (destination, wholeSpan (p2.width, p2.height),
                      [&] (int x, int y, std::uint32_t D) noexcept
                      {
                          const std::uint32_t P2 = p2.getPixel (x, y);
                          const std::uint32_t P3 = p3.getPixel (x, y);
                          // The new colour carries p2's alpha while p3's alpha is the weight. With
                          // p3 opaque the destination ends with p2's alpha; with p3 transparent it
                          // stays as it was.
                          const std::uint32_t n = mixHsl (P2, P3, takeSaturation, byteOf (P2, 0));
                          return mixWords (D, n, (float) byteOf (P3, 0) / 255.0f);
                      });
    }
}

// Lays the hue and saturation of p2 over p3, with p2's alpha as the weight. The old destination is
// not read, in contrast to blendHslOver, so where p2 is transparent the result is p3.
void blendHslColor (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3) noexcept
{
    forEachPixel (destination, wholeSpan (p2.width, p2.height),
                  [&] (int x, int y, std::uint32_t) noexcept
                  {
                      const std::uint32_t P2 = p2.getPixel (x, y);
                      const std::uint32_t P3 = p3.getPixel (x, y);
                      // Alpha 0 is a filler, as just the colour bytes of the mixed word are used
                      // below.
                      const std::uint32_t n = mixHsl (P2, P3, true, 0);
                      const float w = (float) byteOf (P2, 0) / 255.0f;
                      const float s = 1.0f - w;
                      const float a3 = (float) byteOf (P3, 0);
                      // Both terms hold p3's alpha, so the sum is that alpha up to
                      // single-precision rounding.
                      return makeWord (clampByte (a3 * s + a3 * w),
                                       clampByte ((float) byteOf (P3, 1) * s + (float) byteOf (n, 1) * w),
                                       clampByte ((float) byteOf (P3, 2) * s + (float) byteOf (n, 2) * w),
                                       clampByte ((float) byteOf (P3, 3) * s + (float) byteOf (n, 3) * w));
                  });
}

// Takes hue and saturation from p2 as blendHslColor does, but fades the result over the old
// destination by p3's alpha.
void blendHslColorOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3) noexcept
{
    blendHslOver (destination, p2, p3, true);
}

// Takes the hue alone from p2, so p3 keeps its own saturation and lightness, and a grey p3 pixel
// stays grey whatever the hue.
void blendHslHue (SxImageRgbaBytes& destination, const SxImageRgbaBytes& p2, const SxImageRgbaBytes& p3) noexcept
{
    blendHslOver (destination, p2, p3, false);
}

//==============================================================================
void screenWithColour (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, std::uint32_t colour) noexcept
{
    // The colour's own alpha is the strength: at 0 the destination stays as it is, at 255 it is
    // replaced by the screened source. The source's alpha is not used.
    const float w = (float) byteOf (colour, 0) / 255.0f;
    const float s = 1.0f - w;
    forEachPixel (destination, wholeSpan (source.width, source.height),
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t S = source.getPixel (x, y);
                      int c[3];
                      // Screening colour 100 with source 200 gives 255 - 155 * 55 / 255, cut to
                      // 221, before the fade.
                      for (int i = 0; i < 3; ++i)
                          c[i] = clampByte ((float) screen (byteOf (colour, i + 1), byteOf (S, i + 1)) * w
                                            + (float) byteOf (D, i + 1) * s);
                      // Alpha moves toward the colour's alpha: an opaque pixel with colour alpha
                      // 128 ends at 127 + 64.25, cut to 191.
                      return makeWord (clampByte ((float) byteOf (D, 0) * s + (float) byteOf (colour, 0) * w),
                                       c[0], c[1], c[2]);
                  });
}

void blendLinearBurn (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    forEachPixel (destination, wholeSpan (base.width, base.height),
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t B = base.getPixel (x, y);
                      const std::uint32_t L = layer.getPixel (x, y);
                      // The layer's alpha sets how far the burn replaces the old destination,
                      // while the resulting alpha moves toward the base's.
                      const float w = (float) byteOf (L, 0) / 255.0f;
                      const float s = 1.0f - w;
                      int c[3];
                      for (int i = 0; i < 3; ++i)
                      {
                          // Linear burn adds the two and subtracts white: 200 and 100 give 45,
                          // while 100 and 100 would be negative and are held at 0.
                          const int f = std::max (0, byteOf (L, i + 1) + byteOf (B, i + 1) - 255);
                          c[i] = clampByte ((float) byteOf (D, i + 1) * s + (float) f * w);
                      }
                      return makeWord (clampByte ((float) byteOf (D, 0) * s + (float) byteOf (B, 0) * w), c[0], c[1], c[2]);
                  });
}

void compositePairInto (SxImageRgbaBytes& destination, const SxImageRgbaBytes& top, const SxImageRgbaBytes& under) noexcept
{
    forEachPixel (destination, wholeSpan (top.width, top.height),
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t P2 = top.getPixel (x, y);
                      const std::uint32_t P3 = under.getPixel (x, y);
                      const float a2 = (float) byteOf (P2, 0);
                      const float a3 = (float) byteOf (P3, 0);
                      // Joint coverage of top over under: alphas 128 and 128 give 127 * 128 / 255
                      // + 128 = 191.75. The early return below also keeps the divisions by A away
                      // from zero.
                      const float A = (255.0f - a2) * a3 / 255.0f + a2;

                      // Both transparent: nothing to lay over the destination.
                      if (! (A > 0.0f))
                          return D;

                      // Each colour is weighted by its share of the composite's coverage:
                      // the under pixel shows through only where the top lets it.
                      const float k3 = ((255.0f - a2) * a3 / 255.0f) / A, k2 = a2 / A;
                      // The pair is first flattened to one colour n. In the example the under
                      // pixel weighs 63.75 / 191.75, about 0.33, and the top about 0.67; the two
                      // shares sum to 1.
                      int n[4];
                      n[0] = (int) A;
                      for (int i = 1; i < 4; ++i)
                          n[i] = clampByte ((float) byteOf (P3, i) * k3 + (float) byteOf (P2, i) * k2);

                      // The weight comes from the truncated alpha in n. Alpha is then mixed like a
                      // colour, not added as in composeOver: 191 over an opaque destination gives
                      // 143.06 + 64, cut to 207.
                      const float w = (float) n[0] / 255.0f;
                      const float s = 1.0f - w;
                      return makeWord (clampByte ((float) n[0] * w + (float) byteOf (D, 0) * s),
                                       clampByte ((float) n[1] * w + (float) byteOf (D, 1) * s),
                                       clampByte ((float) n[2] * w + (float) byteOf (D, 2) * s),
                                       clampByte ((float) n[3] * w + (float) byteOf (D, 3) * s));
                  });
}

// Divides the squared base by the inverted layer: base 100 with layer 155 gives 10000 / 100 = 100,
// and base 200 overshoots to 400 and is held at 255. Layer 255 is answered first because its
// divisor would be zero. Alpha comes from the base.
void blendReflect (SxImageRgbaBytes& destination, const SxImageRgbaBytes& layer, const SxImageRgbaBytes& base) noexcept
{
    blendColourChannels (destination, layer, base,
                         [] (int l, int b) noexcept -> int { return l == 255 ? 255 : std::min (255, (b * b) / (255 - l)); });
}

void blendSoftDodge (SxImageRgbaBytes& destination, const SxImageRgbaBytes& first, const SxImageRgbaBytes& second) noexcept
{
    blendColourChannels (destination, first, second,
                         [] (int a, int v) noexcept -> int
                         {
                             // In this half a can be 255 only when v is 0, which would divide zero
                             // by zero, so it is answered with 255. Values 100 and 100 give 12800
                             // / 155, cut to 82.
                             if (a + v < 256)
                                 return a == 255 ? 255 : clampByte (((float) v * 128.0f) / (float) (255 - a));
                             // Here v is at least 1, because a is at most 255 and the sum at least
                             // 256. 32640 is 255 * 128, so a = 255 gives 255; a = 200 with v = 100
                             // gives -70 + 255 = 185.
                             return clampByte ((a * 128 - 32640) / v + 255);
                         });
}

void blendDarkenAmount (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                        float amount) noexcept
{
    // The fade runs between the base and the darker of base and layer, so the old destination is
    // replaced and the layer's alpha is ignored. Base 200 and layer 100 at amount 0.5 give 150.
    const float s = 1.0f - amount;
    forEachPixel (destination, wholeSpan (destination.width, destination.height),
                  [&] (int x, int y, std::uint32_t) noexcept
                  {
                      const std::uint32_t S = base.getPixel (x, y);
                      const std::uint32_t L = layer.getPixel (x, y);
                      int c[3];
                      for (int i = 0; i < 3; ++i)
                      {
                          const int sc = byteOf (S, i + 1);
                          const int t = std::min (sc, byteOf (L, i + 1));
                          c[i] = clampByte ((float) t * amount + (float) sc * s);
                      }
                      const float a = (float) byteOf (S, 0);
                      return makeWord (clampByte (a * amount + a * s), c[0], c[1], c[2]);
                  });
}

void blendGreyGlow (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    float amount) noexcept
{
    const float keep = 1.0f - amount;
    forEachPixel (destination, wholeSpan (base.width, base.height),
                  [&] (int x, int y, std::uint32_t) noexcept
                  {
                      const std::uint32_t B = base.getPixel (x, y);
                      const std::uint32_t G = layer.getPixel (x, y);
                      // The layer acts through the mean of its three colours, cut to an integer;
                      // its alpha survives in the grey word handed to the dodge and burn.
                      const int g = (int) ((float) (byteOf (G, 3) + byteOf (G, 2) + byteOf (G, 1)) / 3.0f);
                      const std::uint32_t grey = makeWord (byteOf (G, 0), g, g, g);

                      std::uint32_t dodge = 0, burn = 0;
                      colourDodgePixelFaded (dodge, B, grey);
                      burnPixelFaded (burn, B, grey);
                      const float v = (float) g / 255.0f;

                      int c[3];
                      for (int i = 0; i < 3; ++i)
                      {
                          const int b = byteOf (B, i + 1);
                          // The grey slides the result between burn (dark grey) and dodge (bright
                          // grey). The average with the base on the next line halves that effect.
                          const int slid = (int) ((1.0f - v) * (float) byteOf (burn, i + 1) + (float) byteOf (dodge, i + 1) * v) & 0xff;
                          const int m = clampByte ((float) slid * 0.5f + (float) b * 0.5f);
                          // Overlay and screen use the same grey again: m = 100 and g = 100 give
                          // 10000 >> 7 = 78, then screen gives 147. With base 100 and amount 0.5
                          // the stored value is 123.
                          const int o = overlay128 (m, g);
                          const int s = screen (o, g);
                          c[i] = clampByte ((float) s * amount + (float) b * keep);
                      }
                      const float a = (float) byteOf (B, 0);
                      return makeWord (clampByte (a * amount + a * keep), c[0], c[1], c[2]);
                  });
}

void softLightGlow (SxImageRgbaBytes& target, const SxImageRgbaBytes& source)
{
    // The target serves as working space: it becomes a grey copy of the source, then its inverted
    // and blurred version, and finally the layer of the soft light. Its earlier contents are lost,
    // and the source must be another image, since the last step needs it unaltered.
    const int m = std::max (target.width, target.height);
    desaturateFrom (target, source, 0.33f, 0.34f, 0.33f, 1.0f);
    target.invertColours();
    // The radius is 10 for a longest side of 1024 and grows with it, so 2048 gives 20. This keeps
    // the glow in proportion to the picture.
    boxBlurRgba (target, target, (float) m * 0.0009765625f * 10.0f);
    blendSoftLight (target, source, target);
}

//==============================================================================
void colourBurnThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                            float amount, PixelRect* rect) noexcept
{
    PixelSpan span;
    if (rect != nullptr)
    {
        // The caller's rectangle is itself clipped to the source, and the caller sees that change
        // even if the mask turns out to have no pixels.
        rect->clipTo (source.getPixelRect());
        span = PixelSpan::covered (*rect, source.width, source.height);
    }
    else
    {
        span = wholeSpan (source.width, source.height);
    }
    // Pixels past the mask's edge are left alone. Without this limit alphaAt would give 0 there
    // and they would burn to black.
    span = limitSpan (span, mask.width, mask.height);
    if (mask.pixels == nullptr)
        return;

    const float keep = 1.0f - amount;
    forEachPixel (destination, span,
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t S = source.getPixel (x, y);
                      const int mv = alphaAt (mask, x, y);
                      int c[3];
                      for (int i = 0; i < 3; ++i)
                          c[i] = clampByte ((float) colourBurn (mv, byteOf (S, i + 1)) * amount + (float) byteOf (D, i + 1) * keep);
                      return makeWord (clampByte ((float) byteOf (D, 0) * keep + (float) byteOf (S, 0) * amount), c[0], c[1], c[2]);
                  });
}

void multiplyColourThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                const SxImageAlphaByte& mask, std::uint32_t colour) noexcept
{
    if (mask.pixels == nullptr)
        return;
    const PixelSpan span = limitSpan (wholeSpan (source.width, source.height), mask.width, mask.height);
    forEachPixel (destination, span,
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t S = source.getPixel (x, y);
                      const int mv = alphaAt (mask, x, y);
                      // The strength is the colour's alpha times the mask, rounded back to 0..255,
                      // so a zero in either leaves the destination as it is.
                      const float w = (float) div255Round (byteOf (colour, 0) * mv) / 255.0f;
                      const float keep = 1.0f - w;
                      int c[3];
                      for (int i = 0; i < 3; ++i)
                      {
                          // Colour 128 times source 200 gives 25600 / 255, rounded to 100; this is
                          // then faded over the old destination.
                          const int t = std::min (255, div255Round (byteOf (colour, i + 1) * byteOf (S, i + 1)));
                          c[i] = clampByte ((float) t * w + (float) byteOf (D, i + 1) * keep);
                      }
                      return makeWord (clampByte ((float) byteOf (D, 0) * keep + (float) byteOf (S, 0) * w), c[0], c[1], c[2]);
                  });
}

void multiplyByMasks (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                      const SxImageAlphaByte* secondMask, float amount) noexcept
{
    if (mask.pixels == nullptr || (secondMask != nullptr && secondMask->pixels == nullptr))
        return;
    // The area shrinks to what the source and the given masks share, and destination pixels beyond
    // it keep their value.
    PixelSpan span = limitSpan (wholeSpan (source.width, source.height), mask.width, mask.height);
    if (secondMask != nullptr)
        span = limitSpan (span, secondMask->width, secondMask->height);

    forEachPixel (destination, span,
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      // Without a second mask the value is 255, meaning full effect. A second mask
                      // of 0 keeps the old destination, whereas even a small value writes a pixel
                      // built from the source.
                      const int v = secondMask != nullptr ? alphaAt (*secondMask, x, y) : 255;
                      if (v == 0)
                          return D;

                      const std::uint32_t S = source.getPixel (x, y);
                      const int mv = alphaAt (mask, x, y);
                      int t[3];
                      for (int i = 0; i < 3; ++i)
                          t[i] = std::min (255, div255Round (byteOf (S, i + 1) * mv));

                      // At full strength the product is stored directly, skipping the float mix.
                      if (amount == 1.0f && v == 255)
                          return makeWord (byteOf (S, 0), t[0], t[1], t[2]);

                      const float w = secondMask != nullptr ? ((float) v / 255.0f) * amount : amount;
                      const float keep = 1.0f - w;
                      int c[3];
                      // The fade runs from the plain source to its masked product, not from the
                      // old destination. Source 200 under mask 128 gives 100, and amount 0.5 then
                      // stores 150.
                      for (int i = 0; i < 3; ++i)
                          c[i] = clampByte ((float) byteOf (S, i + 1) * keep + (float) t[i] * w);
                      return makeWord (byteOf (S, 0), c[0], c[1], c[2]);
                  });
}

// The single-mask form: the null second mask makes multiplyByMasks treat the amount as the whole
// weight.
void multiplyByMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                     float amount) noexcept
{
    multiplyByMasks (destination, source, mask, nullptr, amount);
}

void multiplyThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                          float amount) noexcept
{
    if (mask.pixels == nullptr)
        return;
    // The destination sets the area here, not the source, because it is the image being
    // multiplied.
    const PixelSpan span = limitSpan (wholeSpan (destination.width, destination.height), mask.width, mask.height);
    forEachPixel (destination, span,
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const int mv = alphaAt (mask, x, y);
                      if (mv <= 0)
                          return D;

                      const std::uint32_t S = source.getPixel (x, y);
                      // Mask and source alpha together give the coverage, so a transparent source
                      // pixel has no effect.
                      const int k = div255Round (mv * byteOf (S, 0));
                      int t[3];
                      for (int i = 0; i < 3; ++i)
                          t[i] = std::min (255, div255Round (byteOf (D, i + 1) * byteOf (S, i + 1)));

                      if (amount == 1.0f && k == 255)
                          return makeWord (byteOf (D, 0), t[0], t[1], t[2]);

                      // Destination 200 times source 128 gives 100. With k = 128 and amount 1 the
                      // weight is 0.502, and the result 149.8 is cut to 149. The destination's
                      // alpha is kept.
                      const float w = ((float) k / 255.0f) * amount;
                      const float keep = 1.0f - w;
                      int c[3];
                      for (int i = 0; i < 3; ++i)
                          c[i] = clampByte ((float) t[i] * w + (float) byteOf (D, i + 1) * keep);
                      return makeWord (byteOf (D, 0), c[0], c[1], c[2]);
                  });
}

//==============================================================================
void hardLightPixelOver (std::uint32_t& pixel, std::uint32_t t, std::uint32_t u) noexcept
{
    int c[3];
    hardLightColours (t, u, c);
    // Coverage is the product of both alphas, truncated: 128 and 128 give 64. composeOver then
    // lays the hard-light colour over the pixel with it.
    const int a = (int) ((float) (byteOf (t, 0) * byteOf (u, 0)) / 255.0f);
    pixel = composeOver (pixel, a, c[0], c[1], c[2]);
}

void hardLightValueOver (std::uint32_t& pixel, std::uint32_t t, int value) noexcept
{
    // The value is clamped first because hardLight expects 0..255, and composeOver passes colours
    // unclamped to makeWord when the coverage is 255.
    const int v = clampByte (value);
    int c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = hardLight (byteOf (t, i + 1), v);
    pixel = composeOver (pixel, byteOf (t, 0), c[0], c[1], c[2]);
}

void overlayOnto (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                  float amount, std::optional<PixelRect> rect) noexcept
{
    // The layer is stretched over the whole base, so a rectangle limits which pixels are drawn
    // without shifting or rescaling the layer.
    const StretchedReader readLayer (layer, base);
    forEachPixel (destination, spanOf (rect, base.width, base.height),
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t A = base.getPixel (x, y);
                      const std::uint32_t Y = readLayer (x, y);
                      int c[3];
                      // Overlay is hard light with the base as the deciding word, hence A comes
                      // first.
                      hardLightColours (A, Y, c);
                      const int ya = (int) ((float) (byteOf (Y, 0) * byteOf (A, 0)) / 255.0f) & 0xff;
                      // An amount above 1 strengthens the effect until coverage is held at 255:
                      // 100 at amount 2 becomes 200. Zero or less leaves the pixel unchanged.
                      return composeOver (D, coverage ((float) ya * amount), c[0], c[1], c[2]);
                  });
}

void overlayThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                         const SxImageAlphaByte& mask, std::optional<PixelRect> rect) noexcept
{
    if (mask.pixels == nullptr)
        return;
    const PixelSpan span = limitSpan (spanOf (rect, base.width, base.height), mask.width, mask.height);
    forEachPixel (destination, span,
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t A = base.getPixel (x, y);
                      // The layer is read at the same position, without the stretching overlayOnto
                      // does, so it should match the base in size.
                      const std::uint32_t Y = layer.getPixel (x, y);
                      int c[3];
                      hardLightColours (A, Y, c);
                      // Each product is rounded back to 0..255 before the next: alphas 200 and 255
                      // give 200, and mask 128 brings that to 100.
                      const int a = div255Round (div255Round (byteOf (Y, 0) * byteOf (A, 0)) * alphaAt (mask, x, y));
                      return composeOver (D, a, c[0], c[1], c[2]);
                  });
}

void overlayColourThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageAlphaByte& mask,
                               std::uint32_t colour, std::optional<PixelRect> rect) noexcept
{
    if (mask.pixels == nullptr)
        return;
    const PixelSpan span = limitSpan (spanOf (rect, base.width, base.height), mask.width, mask.height);
    forEachPixel (destination, span,
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t A = base.getPixel (x, y);
                      int c[3];
                      hardLightColours (A, colour, c);
                      // The mask scales the colour's alpha with rounding, then the base's alpha
                      // scales that with truncation. Colour alpha 200, mask 128 and base alpha 128
                      // give 100 and then 50.
                      const int k = div255Round (byteOf (colour, 0) * alphaAt (mask, x, y));
                      const int a = (int) ((float) (byteOf (A, 0) * k) / 255.0f);
                      return composeOver (D, a, c[0], c[1], c[2]);
                  });
}

void overlayByGreyDistance (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                            float amount, int referenceGrey) noexcept
{
    forEachPixel (destination, wholeSpan (destination.width, destination.height),
                  [&] (int x, int y, std::uint32_t D) noexcept
                  {
                      const std::uint32_t A = base.getPixel (x, y);
                      const std::uint32_t Y = layer.getPixel (x, y);
                      int c[3];
                      // The base decides between the dark and bright formula, as in the other
                      // overlays, but with the divisor 128 instead of 255.
                      for (int i = 0; i < 3; ++i)
                          c[i] = overlay128 (byteOf (A, i + 1), byteOf (Y, i + 1));

                      const int grey = (byteOf (Y, 3) + byteOf (Y, 2) + byteOf (Y, 1)) / 3;
                      // The further the layer's grey lies from the reference, the stronger the
                      // overlay; a layer pixel equal to it changes nothing. Grey 178 against 127
                      // gives 0.2, about 51 of 255 for opaque pixels at amount 1. The wide
                      // subtraction keeps an extreme reference from overflowing int.
                      const float distance = (float) std::abs ((long long) grey - (long long) referenceGrey) / 255.0f;
                      const float a = (distance * (float) (byteOf (Y, 0) * byteOf (A, 0)) * amount) / 255.0f;
                      return composeOver (D, coverage (a), c[0], c[1], c[2]);
                  });
}

//==============================================================================
void colourDodgePixel (std::uint32_t& out, std::uint32_t input, std::uint32_t layer) noexcept
{
    // The layer brightens the input, whose alpha is kept: layer 128 and input 100 give 25600 / 128
    // = 200. Inputs arrive by value, so out may be the same variable as input.
    out = makeWord (byteOf (input, 0),
                    colourDodge (byteOf (layer, 1), byteOf (input, 1)),
                    colourDodge (byteOf (layer, 2), byteOf (input, 2)),
                    colourDodge (byteOf (layer, 3), byteOf (input, 3)));
}

void colourDodgeByValue (std::uint32_t& out, std::uint32_t input, std::uint8_t value) noexcept
{
    // One value drives all three colours. At 255 the divisor is 1, so an input colour of 0 stays 0
    // and anything higher becomes 255.
    out = makeWord (byteOf (input, 0),
                    colourDodge (value, byteOf (input, 1)),
                    colourDodge (value, byteOf (input, 2)),
                    colourDodge (value, byteOf (input, 3)));
}

//==============================================================================
void screenAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b) noexcept
{
    // The area is that of a. Where b does not reach, it counts as 0, and screening with 0 gives a
    // back.
    forEachValue (destination, wholeSpan (a.width, a.height),
                  [&] (int x, int y, int) noexcept { return screen (alphaAt (a, x, y), alphaAt (b, x, y)); });
}

void hardLightAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& b, const SxImageAlphaByte& l) noexcept
{
    // The last argument decides the formula although b sets the area. Where l does not reach, it
    // counts as 0 and the result is 0.
    forEachValue (destination, wholeSpan (b.width, b.height),
                  [&] (int x, int y, int) noexcept { return hardLight (alphaAt (l, x, y), alphaAt (b, x, y)); });
}

void lightenAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& base, const SxImageAlphaByte& layer,
                   float amount) noexcept
{
    forEachValue (destination, wholeSpan (destination.width, destination.height),
                  [&] (int x, int y, int d) noexcept
                  {
                      const int l = alphaAt (layer, x, y);
                      // The weight is stretched to 0..256 so that the shift by 8 can stand for the
                      // division: layer 255 gives 256, a full replacement, and layer 0 keeps the
                      // old value exactly.
                      const int q = (int) (((float) l / 255.0f) * 256.0f);
                      // The layer serves both as candidate and as weight. With base 50, layer 128,
                      // amount 1 and an old value of 0, v is 128 and the result is (128 * 128 +
                      // 127) >> 8 = 64.
                      const int v = std::max (alphaAt (base, x, y), clampByte ((float) l * amount));
                      return (v * q + (256 - q) * d + 127) >> 8;
                  });
}

void multiplyAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b) noexcept
{
    // The shift divides by 256, not 255, so the product lands slightly low: 255 with 255 gives
    // 254. Positions outside b become 0.
    forEachValue (destination, wholeSpan (a.width, a.height),
                  [&] (int x, int y, int) noexcept { return (alphaAt (a, x, y) * alphaAt (b, x, y)) >> 8; });
}

void overlayAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& a, const SxImageAlphaByte& b,
                   std::optional<PixelRect> rect) noexcept
{
    // The first image decides: a = 64 with b = 200 gives 12800 >> 7 = 100, and a = 200 with b =
    // 200 gives 255 - 23 = 232.
    forEachValue (destination, spanOf (rect, a.width, a.height),
                  [&] (int x, int y, int) noexcept { return overlay128 (alphaAt (a, x, y), alphaAt (b, x, y)); });
}

//==============================================================================
void desaturateFrom (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float weightR, float weightG,
                     float weightB, float amount, std::optional<PixelRect> rect) noexcept
{
    // The colour's share is f and the grey's is g. Amount 0 copies the source colours, and amount
    // 1 leaves pure grey.
    const float f = 1.0f - amount;
    const float g = 1.0f - f;

    forEachPixel (destination, clippedRectSpan (rect, destination.width, destination.height),
                  [&] (int x, int y, std::uint32_t) noexcept
                  {
                      const std::uint32_t S = source.getPixel (x, y);
                      // The weights need not sum to 1, hence the clamp. Colours 200, 100, 50 with
                      // weights 0.33, 0.34, 0.33 give 116.5, cut to 116.
                      const int grey = clampByte ((float) byteOf (S, 1) * weightR + (float) byteOf (S, 2) * weightG
                                                  + (float) byteOf (S, 3) * weightB);
                      return makeWord (byteOf (S, 0),
                                       clampByte ((float) byteOf (S, 1) * f + (float) grey * g),
                                       clampByte ((float) byteOf (S, 2) * f + (float) grey * g),
                                       clampByte ((float) byteOf (S, 3) * f + (float) grey * g));
                  });
}

void greyToAlpha (SxImageAlphaByte& destination, const SxImageRgbaBytes& source, float weightR, float weightG,
                  float weightB, std::optional<PixelRect> rect) noexcept
{
    if (source.pixels == nullptr)
        return;
    // The span is limited to the source as well, because rows are read below by direct indexing
    // without a bounds test. Destination values beyond the source keep what they held.
    const PixelSpan span = limitSpan (clippedRectSpan (rect, destination.width, destination.height),
                                      source.width, source.height);

    forEachValue (destination, span,
                  [&] (int x, int y, int) noexcept
                  {
                      const std::uint32_t S = getImageRow (source, y)[x];
                      // The source's alpha does not enter the grey, so a transparent pixel still
                      // yields the value of its colour.
                      return clampByte ((float) byteOf (S, 1) * weightR + (float) byteOf (S, 2) * weightG
                                        + (float) byteOf (S, 3) * weightB);
                  });
}
