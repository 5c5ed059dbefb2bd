/*
 * Turns tone settings into 256-entry byte tables and replaces colour bytes by lookup, so pow runs
 * per table entry and not per pixel. For brightness and contrast, ContrastTables::build fills the
 * tables, composeTable chains the brightness step with the S-curve, and mapColours applies the
 * result where both images have pixels. The cached functions keep their tables per thread and
 * rebuild them when a setting changes. Hue shift instead converts each pixel through HSL, and the
 * unit function evaluates the curve directly in floats.
 */
#include "imaging/ToneAdjustments.h"

#include "imaging/BlendMath.h"
#include "imaging/BlendOperations.h"
#include "imaging/PixelHelpers.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

using namespace blendmath;

namespace
{
    /** Low byte of trunc(v), for table values that are meant to wrap. */
    inline std::uint8_t wrapToByte (float v) noexcept
    {
        // NaN is the one value unequal to itself; it is caught here because converting it to an
        // integer is undefined.
        if (! (v == v))
            return 0;
        const double t = std::trunc ((double) v);
        // fmod keeps the sign of its first argument, hence the 256 added below: 300.7 becomes 44
        // and -20 becomes 236.
        double m = std::fmod (t, 256.0);
        if (m < 0.0)
            m += 256.0;
        return (std::uint8_t) (int) m;
    }

    /** Contrast kept inside -0.99 .. 0.99 by the image operations. */
    inline float limitContrast (float b) noexcept
    {
        // At b = 1 the exponent 1 / (1 - b) would divide by zero, and at b = -1 the exponent b + 1
        // would be 0 and flatten the curve. Values strictly between pass unchanged.
        if (b <= -1.0f)
            return -0.99f;
        if (b >= 1.0f)
            return 0.99f;
        return b;
    }

    // Fills both tables over all 256 indices, although lookups take lower up to 127 and upper from
    // 128. Outside its own half the base exceeds 1 and the result can leave the byte range, hence
    // the clamp. With exponent 2, lower[64] is 0.502^2 * 0.5 * 255 = 32.
    void buildCurves (std::uint8_t* upper, std::uint8_t* lower, float exponent) noexcept
    {
        const double e = (double) exponent;
        for (int i = 0; i < 256; ++i)
        {
            upper[i] = (std::uint8_t) clampByte ((1.0 - std::pow ((1.0 - i / 255.0) * 2.0, e) * 0.5) * 255.0);
            lower[i] = (std::uint8_t) clampByte (std::pow ((double) ((float) i / 255.0f) * 2.0, e) * 0.5 * 255.0);
        }
    }

    /** table[i] = 255 * (i / 255)^exponent, kept inside 0 .. 255. */
    void buildGammaTable (std::uint8_t* table, float exponent) noexcept
    {
        // A positive exponent leaves 0 and 255 where they are; exponent 2 sends 128 to 64.
        for (int i = 0; i < 256; ++i)
            table[i] = (std::uint8_t) clampByte (std::pow ((float) i / 255.0f, exponent) * 255.0f);
    }

    /** The pixels of the rectangle (a copy clipped to the source; the whole source
        when absent) that both images cover. */
    PixelSpan clippedSpan (const SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                           const std::optional<PixelRect>& rect) noexcept
    {
        return limitSpan (clippedRectSpan (rect, source.width, source.height), destination.width, destination.height);
    }

    /** Maps red, green and blue of every pixel of the span through the table. */
    void mapColours (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, PixelSpan span,
                     const std::uint8_t* table) noexcept
    {
        if (span.isEmpty() || source.pixels == nullptr || destination.pixels == nullptr)
            return;
        for (int y = span.y0; y <= span.y1; ++y)
        {
            const std::uint32_t* in = getImageRow (source, y);
            std::uint32_t* out = getImageRow (destination, y);
            for (int x = span.x0; x <= span.x1; ++x)
            {
                // The whole word is read before its slot is written, so destination and source may
                // be the same image.
                const std::uint32_t p = in[x];
                out[x] = makeWord (byteOf (p, 0), table[byteOf (p, 1)], table[byteOf (p, 2)], table[byteOf (p, 3)]);
            }
        }
    }

    /** The composed table of a first (brightness or levels, when used) and the
        contrast curve (when b != 0). */
    void composeTable (std::uint8_t* out, const std::uint8_t* first, const ContrastTables& tables, float b) noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            // The curve sees the brightened value, which may have changed halves: with a = 0.5 a
            // value of 51 rises to about 153 and takes the upper curve.
            const int v = first != nullptr ? first[i] : i;
            out[i] = (std::uint8_t) tables.contrastOf (v, b);
        }
    }

    /** One process-wide table cache of the cached operations. */
    struct TableCache
    {
        float lastBrightness = -5.0f;
        float lastContrast = -5.0f;
        ContrastTables tables;
        // Forces the first build even when the requested settings happen to equal the initial -5.
        bool built = false;

        const ContrastTables& get (float a, float b) noexcept
        {
            // The comparison is exact, so a caller alternating between two settings rebuilds all
            // five tables on each call.
            if (! built || a != lastBrightness || b != lastContrast)
            {
                tables.build (a, b);
                lastBrightness = a;
                lastContrast = b;
                built = true;
            }
            return tables;
        }

        /** Brightness then the curve, both always applied (b = 0 uses exponent 1). */
        int apply (int v, float b) const noexcept
        {
            // Relies on a preceding get with the same settings, since b only chooses the pair of
            // tables here.
            v = tables.bright[v];
            if (b < 0.0f)
                return v > 127 ? tables.upperNegative[v] : tables.lowerNegative[v];
            return v > 127 ? tables.upperPositive[v] : tables.lowerPositive[v];
        }
    };
}

//==============================================================================
void ContrastTables::build (float a, float b) noexcept
{
    // Both pairs are filled whatever the sign of b: 0.5 gives the exponents 1.5 and 2. b is used
    // as passed, so limiting it is up to the caller.
    buildCurves (upperNegative, lowerNegative, b + 1.0f);
    buildCurves (upperPositive, lowerPositive, 1.0f / (1.0f - b));

    // For a within -1 .. 1 the results stay in the byte range: a = 0.5 lifts 0 to 127 and leaves
    // 255 alone. Beyond that they wrap: a = 2 turns 0 into 510, stored as 254.
    for (int i = 0; i < 256; ++i)
    {
        if (a < 0.0f)
            bright[i] = wrapToByte ((float) i * (a + 1.0f));
        else
            bright[i] = wrapToByte ((1.0f - (float) i / 255.0f) * a * 255.0f + (float) i);
    }
}

int ContrastTables::contrastOf (int v, float b) const noexcept
{
    if (b < 0.0f)
        return v > 127 ? upperNegative[v] : lowerNegative[v];
    if (b > 0.0f)
        return v > 127 ? upperPositive[v] : lowerPositive[v];
    return v;
}

//==============================================================================
void brightnessContrastAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float brightness,
                              float contrast) noexcept
{
    if (source.pixels == nullptr || destination.pixels == nullptr)
        return;

    const float b = limitContrast (contrast);
    ContrastTables tables;
    tables.build (brightness, b);
    std::uint8_t table[256];
    // Null means no brightness step; if the contrast is 0 as well, the table is the identity and
    // the call becomes a plain copy.
    composeTable (table, brightness != 0.0f ? tables.bright : nullptr, tables, b);

    const int w = std::min (source.width, destination.width);
    const int h = std::min (source.height, destination.height);
    for (int y = 0; y < h; ++y)
    {
        // Each image's rows are found by its own width, because the two may differ in size.
        const std::uint8_t* in = source.pixels + (std::size_t) y * (std::size_t) source.width;
        std::uint8_t* out = destination.pixels + (std::size_t) y * (std::size_t) destination.width;
        for (int x = 0; x < w; ++x)
            out[x] = table[in[x]];
    }
}

void brightnessContrastRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness,
                             float contrast, std::optional<PixelRect> rect) noexcept
{
    const float b = limitContrast (contrast);
    ContrastTables tables;
    tables.build (brightness, b);
    std::uint8_t table[256];
    composeTable (table, brightness != 0.0f ? tables.bright : nullptr, tables, b);
    mapColours (destination, source, clippedSpan (destination, source, rect), table);
}

void brightnessContrastRgbaLevels (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness,
                                   float contrast, std::optional<PixelRect> rect) noexcept
{
    const float b = limitContrast (contrast);
    ContrastTables tables;
    tables.build (0.0f, b);

    std::uint8_t levels[256];
    // Brightness 0.5 gives a shift of 50 levels; 230 then stops at 255 by clamping, where the
    // bright table would wrap.
    const float shift = (brightness / 2.55f) * 255.0f;
    for (int i = 0; i < 256; ++i)
        levels[i] = (std::uint8_t) clampByte ((float) i + shift);

    std::uint8_t table[256];
    composeTable (table, brightness != 0.0f ? levels : nullptr, tables, b);
    mapColours (destination, source, clippedSpan (destination, source, rect), table);
}

void brightnessContrastPixelCached (std::uint32_t& pixel, float brightness, float contrast) noexcept
{
    // Each thread has its own tables, so no lock is needed. The contrast reaches build without
    // passing limitContrast.
    thread_local TableCache cache;
    cache.get (brightness, contrast);
    pixel = makeWord (byteOf (pixel, 0), cache.apply (byteOf (pixel, 1), contrast),
                      cache.apply (byteOf (pixel, 2), contrast), cache.apply (byteOf (pixel, 3), contrast));
}

void brightnessContrastValueCached (std::uint8_t& value, float brightness, float contrast) noexcept
{
    thread_local TableCache cache;
    cache.get (brightness, contrast);
    value = (std::uint8_t) cache.apply (value, contrast);
}

float brightnessContrastUnit (float v, float a, float c) noexcept
{
    if (a < 0.0f)
        v = v * (a + 1.0f);
    else
        v = v + (1.0f - v) * a;

    if (c == 0.0f)
        return v;

    // The half is chosen after brightness. v = 0.25 with a = 0.5 and c = 0.5 rises to 0.625, so
    // base is 0.75, e is 2 and the result is 1 - 0.28125 = 0.71875.
    const bool upper = v > 0.5f;
    float base, e;
    if (c < 0.0f)
    {
        e = c + 1.0f;
        base = upper ? (1.0f - v) * 2.0f : v * 2.0f;
    }
    else
    {
        const float side = upper ? 1.0f - v : v;
        // v can lie outside 0 .. 1 here, and pow of a negative base with a fractional exponent is
        // NaN, so the base is raised to 0.
        base = (side > 0.0f ? side : 0.0f) * 2.0f;
        e = c == 1.0f ? 127.0f : 1.0f / (1.0f - c);
    }

    const float r = std::pow (base, e) * 0.5f;
    return upper ? 1.0f - r : r;
}

//==============================================================================
void shiftHue (SxImageRgbaBytes& image, float amount) noexcept
{
    const std::size_t count = image.getPixelCount();
    if (image.pixels == nullptr)
        return;
    const float shift = amount * 100.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t p = image.pixels[i];
        pixelRgbToHsl (p);
        // Hue occupies bits 8 to 15 and is circular, so it wraps: an amount of 0.5 adds 50 and
        // takes 230 to 24.
        const std::uint8_t hue = wrapToByte ((float) byteOf (p, 1) + shift);
        p = (p & 0xffff00ffu) | ((std::uint32_t) hue << 8);
        pixelHslToRgb (p);
        image.pixels[i] = p;
    }
}

void applyGamma (SxImageRgbaBytes& image, float exponent) noexcept
{
    if (image.pixels == nullptr)
        return;
    std::uint8_t table[256];
    buildGammaTable (table, exponent);

    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        image.pixels[i] = makeWord (byteOf (p, 0), table[byteOf (p, 1)], table[byteOf (p, 2)], table[byteOf (p, 3)]);
    }
}

void applyGamma (SxImageAlphaByte& image, float exponent) noexcept
{
    if (image.pixels == nullptr)
        return;
    std::uint8_t table[256];
    buildGammaTable (table, exponent);

    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = table[image.pixels[i]];
}

void solarize (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source) noexcept
{
    std::uint8_t table[256];
    // The table climbs to 127 and then falls: 128 maps to 127 and 255 to 0.
    for (int i = 0; i < 256; ++i)
        table[i] = (std::uint8_t) (i > 127 ? 255 - i : i);
    mapColours (destination, source,
                limitSpan (spanOf (std::nullopt, source.width, source.height), destination.width, destination.height),
                table);
}
