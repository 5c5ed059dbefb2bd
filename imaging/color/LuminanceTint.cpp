/*
 * Recolours pixels by their brightness: duotones toward a tint in float and table form, a fade to
 * white, a two-colour gradient and a map through a colour list. Each takes the brightness from the
 * old word before writing the new one. The duotones turn it into a black or white base and a
 * weight, build the target colour from those and then mix it into the pixel. The weight functions
 * at the end change nothing and only report where a colour lies within a brightness range.
 */
#include "imaging/color/LuminanceTint.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/BlendMath.h"
#include "imaging/BlendTables.h"

#include <cmath>

using blendmath::byteOf;
using blendmath::clampByte;
using blendmath::makeWord;

namespace
{
    // Replaces NaN alone; an infinity passes through unchanged.
    float finiteOrZero (float v) noexcept { return std::isnan (v) ? 0.0f : v; }

    int channelSum (std::uint32_t w) noexcept { return byteOf (w, 1) + byteOf (w, 2) + byteOf (w, 3); }

    /** The duotone's t and base (0 for black, 255 for white) of a pixel. */
    void duotoneOf (std::uint32_t pixel, float& t, int& base) noexcept
    {
        // t reaches 1 at mid brightness from either side, so a mid-grey pixel becomes the tint
        // itself while black and white stay as they are. A sum of 153 gives 0.2 and t = 0.4 over
        // black; 612 gives 0.8 and t = 0.4 over white.
        const float lum = (float) channelSum (pixel) / 765.0f;
        if (lum <= 0.5f)
        {
            t = 2.0f * lum;
            base = 0;
        }
        else
        {
            t = 1.0f - 2.0f * (lum - 0.5f);
            base = 255;
        }
    }

    /** The table duotone of a pixel toward tint: (base + trunc(tint * f / 255)) mod 256. */
    std::uint32_t tableDuotone (std::uint32_t pixel, std::uint32_t tint) noexcept
    {
        // Has to come before any table lookup; mixByTables relies on this call too, since its
        // callers run tableDuotone first.
        ensureBlendTables();
        // The split at 382 matches the float form, because half of 765 is 382.5.
        const int s = channelSum (pixel);
        int f, base;
        if (s <= 382)
        {
            f = (int) rampUpTable[s];
            base = 0;
        }
        else
        {
            f = (int) rampDownTable[s];
            base = (int) ((1.0f - (float) f / 255.0f) * 255.0f);
        }
        // f picks one of 256 table rows, so it must stay in 0..255 for the index tint byte + 256 *
        // f to stay in range.
        f = blendmath::clampByte (f);
        // Byte 0 is left at 0 because mixByTables takes the alpha as its own argument and does not
        // read it from the duotone.
        int d[4] = {};
        for (int i = 1; i < 4; ++i)
            d[i] = (base + mulTable[byteOf (tint, i) + 256 * f]) & 0xff;
        return makeWord (0, d[1], d[2], d[3]);
    }

    /** Colours of the pixel mixed with the duotone by weight w (0..255) through the tables. */
    std::uint32_t mixByTables (std::uint32_t pixel, std::uint32_t duotone, int w, int alpha) noexcept
    {
        // w selects a table row and must be in 0..255. The two halves are looked up separately, so
        // their sum is clamped when the word is built.
        int c[4] = {};
        for (int i = 1; i < 4; ++i)
            c[i] = invMulTable[byteOf (pixel, i) + 256 * w] + mulTable[byteOf (duotone, i) + 256 * w];
        return makeWord (alpha, blendmath::clampByte (c[1]), blendmath::clampByte (c[2]), blendmath::clampByte (c[3]));
    }
}

void PackedArgb::tintByLuminance (std::uint32_t& colour, std::uint32_t tint, float amount) noexcept
{
    float t;
    int base;
    duotoneOf (colour, t, base);
    std::uint32_t duotone = makeWord (255, base, base, base);
    blendColorToward (duotone, tint, t);
    // The blend toward the tint moved the alpha byte as well. Giving the duotone the colour's own
    // alpha keeps the last blend from changing the transparency.
    duotone = PackedArgb::withAlpha (duotone, PackedArgb::getAlpha (colour));
    blendColorToward (colour, duotone, finiteOrZero (amount));
}

void PackedArgb::tintByLuminanceLut (std::uint32_t& colour, std::uint32_t tint) noexcept
{
    const std::uint32_t duotone = tableDuotone (colour, tint);
    // The alpha is forced to 255 even when the tint's alpha is 0, unlike tintPixelByLuminanceLut,
    // which then leaves the pixel alone.
    colour = mixByTables (colour, duotone, byteOf (tint, 0), 255);
}

void tintPixelByLuminanceLut (std::uint32_t& pixel, std::uint32_t tint, float amount) noexcept
{
    if (byteOf (tint, 0) == 0)
        return;
    // Clamping keeps the table row valid for amounts above 1 or below 0. A tint alpha of 128 with
    // amount 0.5 gives weight 64.
    const int w = clampByte ((float) byteOf (tint, 0) * finiteOrZero (amount));
    const std::uint32_t duotone = tableDuotone (pixel, tint);
    pixel = mixByTables (pixel, duotone, w, byteOf (pixel, 0));
}

void tintRectByLuminance (SxImageRgbaBytes& image, std::uint32_t tint, float amount, std::optional<PixelRect> rect) noexcept
{
    const float a = finiteOrZero (amount);
    // Limited to the image; a rectangle wholly outside touches nothing (clipping
    // would collapse it onto the nearest edge pixel).
    const PixelSpan span = blendmath::spanOf (rect, image.width, image.height);
    // Both ends of the span are inclusive, so an empty one must have an end before its start.
    for (int y = span.y0; y <= span.y1; ++y)
    {
        std::uint32_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
        for (int x = span.x0; x <= span.x1; ++x)
        {
            const std::uint32_t p = row[x];
            float t;
            int base;
            duotoneOf (p, t, base);
            int c[4] = {};
            for (int i = 1; i < 4; ++i)
            {
                // Truncates once for the duotone and again for the mix. A grey pixel of 51 has t =
                // 0.4, so a tint byte of 200 gives 80, and amount 0.5 then gives trunc(40 + 25.5)
                // = 65.
                const int d = clampByte ((float) byteOf (tint, i) * t + (float) base * (1.0f - t));
                c[i] = clampByte ((float) d * a + (float) byteOf (p, i) * (1.0f - a));
            }
            row[x] = makeWord (byteOf (p, 0), c[1], c[2], c[3]);
        }
    }
}

void tintTowardWhite (SxImageRgbaBytes& image, std::uint32_t tint, float amount) noexcept
{
    const float a = finiteOrZero (amount);
    const std::size_t n = image.getPixelCount();
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint32_t p = image.pixels[k];
        // Dark pixels take the tint and bright ones go to white: black has e = 1 and gives the
        // tint itself, white has e = 0 and gives 255.
        const float e = 1.0f - colourMeanBrightness (p);
        int c[4] = {};
        for (int i = 1; i < 4; ++i)
        {
            const int tinted = clampByte ((float) byteOf (tint, i) * e + 255.0f * (1.0f - e));
            c[i] = clampByte ((float) byteOf (p, i) * (1.0f - a) + (float) tinted * a);
        }
        image.pixels[k] = makeWord (byteOf (p, 0), c[1], c[2], c[3]);
    }
}

void mapLuminanceToGradient (SxImageRgbaBytes& image, std::uint32_t colour1, std::uint32_t colour2) noexcept
{
    const std::size_t n = image.getPixelCount();
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint32_t p = image.pixels[k];
        // Black takes colour1 and white takes colour2; the alpha bytes of both colours are
        // ignored.
        const float x = colourMeanBrightness (p);
        int c[4] = {};
        for (int i = 1; i < 4; ++i)
            c[i] = clampByte ((1.0f - x) * (float) byteOf (colour1, i) + x * (float) byteOf (colour2, i));
        image.pixels[k] = makeWord (byteOf (p, 0), c[1], c[2], c[3]);
    }
}

std::vector<std::uint32_t> buildLuminanceColourTable (const std::vector<std::uint32_t>& colours)
{
    std::vector<std::uint32_t> table;
    if (colours.size() < 5)
        return table;
    // Only the first five colours are used, but a longer list still shortens the table: 5 colours
    // give k = 51 and 205 entries, 6 give k = 42 and 169. Above 255 colours k is 0 and just colour
    // 4 remains.
    const int k = 255 / (int) colours.size();
    table.reserve ((std::size_t) (4 * k + 1));
    for (int segment = 0; segment < 4; ++segment)
    {
        const std::uint32_t from = colours[(std::size_t) segment];
        const std::uint32_t to = colours[(std::size_t) segment + 1];
        for (int j = 0; j < k; ++j)
        {
            // f stays below 1, so a segment stops short of its end colour, which the next segment
            // supplies as its first entry. The last end colour therefore has to be added after the
            // loop.
            const float f = (float) j / (float) k;
            int c[4];
            for (int i = 0; i < 4; ++i)
                c[i] = clampByte ((float) byteOf (to, i) * f + (float) byteOf (from, i) * (1.0f - f));
            table.push_back (makeWord (c[0], c[1], c[2], c[3]));
        }
    }
    table.push_back (colours[4]);
    return table;
}

void mapLuminanceToColourList (const std::vector<std::uint32_t>& colours, SxImageRgbaBytes& image)
{
    const std::vector<std::uint32_t> table = buildLuminanceColourTable (colours);
    if (table.empty())
        return;
    const int size = (int) table.size();
    const std::size_t n = image.getPixelCount();
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint32_t p = image.pixels[k];
        const float lum = 0.32f * (float) byteOf (p, 1) + 0.39f * (float) byteOf (p, 2) + 0.29f * (float) byteOf (p, 3);
        int index = (int) (lum * (float) size / 255.0f);
        // The weights add up to 1, so white lands at about size, one past the end, and is pulled
        // back to the last entry.
        index = index < 0 ? 0 : (index > size - 1 ? size - 1 : index);
        image.pixels[k] = table[(std::size_t) index];
    }
}

float colourMeanBrightness (std::uint32_t colour) noexcept
{
    // The integer division drops the remainder, so only pure white reaches 1: a sum of 764 gives
    // 254 / 255.
    return (float) (channelSum (colour) / 3) / 255.0f;
}

float colourBrightnessBandWeight (std::uint32_t colour, float low, float high) noexcept
{
    const float d = colourMeanBrightness (colour);
    // Written as a negation so that NaN bounds also give 0. Past this test high is greater than
    // low, which keeps half above zero for the divisions.
    if (! (low < d && d < high))
        return 0.0f;
    const float half = (high - low) / 2.0f;
    if (d - low <= half)
    {
        const float t = (d - low) / half;
        return (3.0f - 2.0f * t) * t * t;
    }
    // Mirrors the rise on the upper half. With low 0.2 and high 0.6, brightness 0.3 and 0.5 both
    // give t = 0.5 and weight 0.5.
    const float t = (d - low - half) / half;
    return 1.0f - (3.0f - 2.0f * t) * t * t;
}

float colourBrightnessEdgeWeight (std::uint32_t colour, float edge, float width) noexcept
{
    const float d = colourMeanBrightness (colour);
    if (d >= edge)
        return 1.0f;
    if (d <= edge - width)
        return 0.0f;
    // With width 0 one of the tests above has already returned, so it never divides here. Edge
    // 0.8, width 0.4 and d = 0.7 give t = 0.25 and weight 0.84375.
    const float t = (edge - d) / width;
    return 1.0f - (3.0f - 2.0f * t) * t * t;
}
