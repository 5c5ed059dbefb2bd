/*
 * Builds and edits alpha masks from colours, and blends or draws on colour images. The mask makers
 * compare each pixel of the area shared by image and mask with one or more keys; some first fill
 * the whole mask with the opposite value, while others leave unmatched pixels alone so that
 * several calls add up. The soft-light functions run one byte curve three times per channel. The
 * rest writes noise into an alpha image, trims the starts of solid runs by noise-driven widths and
 * draws a grid of colour cells.
 */
#include "imaging/colourkeys/ColourKeyMasks.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/ColorSpaceConversions.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/raster/SxImageRgbaFloat.h"
#include "imaging/ColorModels.h"
#include "imaging/FractalNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
    /** x * y / 255 rounded, for x, y in 0..255. */
    inline int mulRounded (int x, int y) noexcept
    {
        // Rounds without a division: 255 * 255 + 128 = 65153, whose high part 254 added back gives
        // 65407, and 65407 >> 8 is 255.
        const int t = x * y + 128;
        return ((t >> 8) + t) >> 8;
    }

    struct Lab { float L = 0, a = 0, b = 0; };

    // Scales the bytes to 0..1 and goes through XYZ to reach Lab; alpha plays no part.
    Lab labOf (std::uint32_t w) noexcept
    {
        float X = 0, Y = 0, Z = 0;
        srgbToXyz (X, Y, Z, (float) PackedArgb::getRed (w) / 255.0f, (float) PackedArgb::getGreen (w) / 255.0f,
                   (float) PackedArgb::getBlue (w) / 255.0f);
        Lab lab;
        xyzToLab (lab.L, lab.a, lab.b, X, Y, Z);
        return lab;
    }

    // One key within reach is enough. The comparison is strict, so distance 0 matches nothing, not
    // even the key colour itself, and an empty key list matches no pixel.
    bool withinLab (const Lab& p, const std::vector<Lab>& keys, float distance) noexcept
    {
        for (const Lab& k : keys)
        {
            const float dL = p.L - k.L, da = p.a - k.a, db = p.b - k.b;
            if (std::sqrt (dL * dL + da * da + db * db) < distance)
                return true;
        }
        return false;
    }

    // Converts the keys once, ahead of the pixel loops, so that each pixel costs only its own
    // conversion and the distance tests.
    std::vector<Lab> labKeys (const std::vector<std::uint32_t>& colours)
    {
        std::vector<Lab> keys;
        keys.reserve (colours.size());
        for (std::uint32_t c : colours)
            keys.push_back (labOf (c));
        return keys;
    }

    /** Hue and saturation of a colour word by rgbToHsvInt. */
    void hueOf (std::uint32_t w, int& hue, int& saturation) noexcept
    {
        // Local copies are needed because rgbToHsvInt overwrites its arguments: afterwards r holds
        // the hue and g the saturation.
        int r = PackedArgb::getRed (w), g = PackedArgb::getGreen (w), b = PackedArgb::getBlue (w);
        rgbToHsvInt (r, g, b);
        hue = r;
        saturation = g;
    }

    template <typename A, typename B>
    void commonSize (const A& a, const B& b, int& w, int& h)
    {
        w = std::min (a.width, b.width);
        h = std::min (a.height, b.height);
        // A missing buffer becomes an empty area, so callers' loops run zero times and need no
        // null test of their own for these two images.
        if (a.pixels == nullptr || b.pixels == nullptr)
            w = h = 0;
    }

    std::uint32_t softLightWord (std::uint32_t base, int r, int g, int b, std::uint8_t alpha) noexcept
    {
        // Each round feeds its result back in as the base while the blend value stays fixed, which
        // deepens the effect. The alpha is set by the caller and does not weight the colours.
        int c[3] = { PackedArgb::getRed (base), PackedArgb::getGreen (base), PackedArgb::getBlue (base) };
        const int blend[3] = { r, g, b };
        for (int i = 0; i < 3; ++i)
            for (int n = 0; n < 3; ++n)
                c[i] = softLightByte (c[i], blend[i]);
        return PackedArgb::fromArgb (alpha, (std::uint8_t) c[0], (std::uint8_t) c[1], (std::uint8_t) c[2]);
    }
}

int softLightByte (int a, int b) noexcept
{
    // Base a weighs between multiply (near 0) and screen (near 255), so 0 and 255 stay fixed for
    // any b. For a = 100, b = 0 gives 39, b = 128 gives 100 and b = 255 gives 161.
    const int screen = 255 - mulRounded (255 - a, 255 - b);
    return mulRounded (mulRounded (a, b), 255 - a) + mulRounded (screen, a);
}

void softLightTripleBlend (SxImageRgbaBytes& target, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend)
{
    int w = 0, h = 0;
    // Covers just base and blend; the target is folded in and checked for null separately below.
    // Pixels outside the area common to all three images keep their old value.
    commonSize (base, blend, w, h);
    w = std::min (w, target.width);
    h = std::min (h, target.height);
    if (target.pixels == nullptr)
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The result combines the base's colours with the alpha of the blend image.
            const std::uint32_t over = getImageRow (blend, y)[x];
            getImageRow (target, y)[x] = softLightWord (getImageRow (base, y)[x], PackedArgb::getRed (over),
                                                        PackedArgb::getGreen (over), PackedArgb::getBlue (over),
                                                        PackedArgb::getAlpha (over));
        }
}

void softLightColourThroughMask (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                 std::uint32_t colour)
{
    const int colourAlpha = PackedArgb::getAlpha (colour);
    const int cr = PackedArgb::getRed (colour), cg = PackedArgb::getGreen (colour), cb = PackedArgb::getBlue (colour);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
        {
            // The loop follows the source size, so positions the target lacks are skipped, while
            // positions the mask lacks count as mask 0.
            if (! target.isInside (x, y))
                continue;
            std::uint32_t pixel = 0;
            source.getPixelIfInside (pixel, x, y);
            const int m = mask.isInside (x, y) ? mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] : 0;
            // Shifting by 8 instead of dividing by 255 makes the largest value 254, so the colour
            // never fully replaces the grey.
            const int e = (m * colourAlpha) >> 8;
            int tint[3] = { 128, 128, 128 };
            if (e != 0)
            {
                // This is 255 - e, worked out as a rounded division by 255, so e + l is 255 and
                // the tint runs from grey 128 toward the colour. e = 127 gives l = 128, and a
                // channel of 255 becomes trunc(48769 / 255) = 191.
                const int l = (((65153 - 255 * e) >> 8) - 255 * e + 65153) >> 8;
                const int channel[3] = { cr, cg, cb };
                for (int i = 0; i < 3; ++i)
                    tint[i] = (int) ((float) (128 * l + channel[i] * e) / (float) (e + l));
            }
            target.setPixel (softLightWord (pixel, tint[0], tint[1], tint[2], PackedArgb::getAlpha (pixel)), x, y);
        }
}

void maskByColourDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, std::uint32_t colour, int tolerance,
                           std::uint8_t value)
{
    if (mask.pixels == nullptr)
        return;
    // Covers the whole mask, including any part beyond the image, so old contents are lost and
    // pixels without a counterpart count as not matching.
    mask.fill ((std::uint8_t) (255 - value));
    int w = 0, h = 0;
    commonSize (image, mask, w, h);
    const int cr = PackedArgb::getRed (colour), cg = PackedArgb::getGreen (colour), cb = PackedArgb::getBlue (colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t p = getImageRow (image, y)[x];
            // The largest of the three channel differences decides. Key (100, 100, 100) and pixel
            // (110, 95, 100) differ by 10, which tolerance 11 accepts and 10 does not; tolerance 0
            // matches nothing.
            const int d = std::max ({ std::abs (PackedArgb::getRed (p) - cr), std::abs (PackedArgb::getGreen (p) - cg),
                                      std::abs (PackedArgb::getBlue (p) - cb) });
            if (d < tolerance)
                mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] = value;
        }
}

void maskByHue (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int hue, int tolerance, std::uint8_t value)
{
    // The mask is not cleared first: pixels that do not match keep their value, so calls with
    // different hues can build up one mask.
    int w = 0, h = 0;
    commonSize (image, mask, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int ph = 0, saturation = 0;
            hueOf (getImageRow (image, y)[x], ph, saturation);
            const int d = ph - hue;
            // The extra terms handle the wrap at 360: hue 355 against 5 gives d = 350 and 360 - d
            // = 10, and 5 against 355 gives d = -350 and d + 360 = 10. The saturation test drops
            // near-grey pixels, whose hue means little.
            if ((std::abs (d) < tolerance || std::abs (360 - d) < tolerance || std::abs (d + 360) < tolerance)
                && saturation > 50)
                mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] = value;
        }
}

void maskByLabDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, const std::vector<std::uint32_t>& colours,
                        float distance)
{
    // Matches are only ever added as 255 and nothing is reset, so the caller decides what the mask
    // holds beforehand.
    const std::vector<Lab> keys = labKeys (colours);
    int w = 0, h = 0;
    commonSize (image, mask, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (withinLab (labOf (getImageRow (image, y)[x]), keys, distance))
                mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] = 255;
}

void maskByLabDistanceFloat (const SxImageRgbaFloat& lab, SxImageAlphaByte& mask, const std::vector<std::uint32_t>& colours,
                             float distance)
{
    const std::vector<Lab> keys = labKeys (colours);
    int w = 0, h = 0;
    commonSize (lab, mask, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The pixels must already hold Lab values in components 1 to 3, on the same scale
            // labOf produces, because only the keys are converted here. Component 0 is not read.
            const FloatPixel& p = lab.getRow (y)[x];
            if (withinLab ({ p.v[1], p.v[2], p.v[3] }, keys, distance))
                mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] = 255;
        }
}

void maskByHueList (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, const std::vector<std::uint32_t>& colours,
                    int hueTolerance, int bound, std::uint8_t value)
{
    if (mask.pixels == nullptr)
        return;
    mask.fill ((std::uint8_t) (255 - value));

    std::vector<int> keyHues;
    for (std::uint32_t c : colours)
    {
        int hue = 0, saturation = 0;
        // The key's saturation is dropped, so a grey key still takes part with whatever hue the
        // conversion gives it.
        hueOf (c, hue, saturation);
        keyHues.push_back (hue);
    }

    int w = 0, h = 0;
    commonSize (image, mask, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const std::uint32_t p = getImageRow (image, y)[x];
            const int mean = (PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3;
            // The mean is compared as a 0..1 fraction while bound is an integer: 0 or less admits
            // no pixel, 1 admits all but pure white, and 2 or more admits all.
            if (! ((float) bound > (float) mean / 255.0f))
                continue;
            int hue = 0, saturation = 0;
            hueOf (p, hue, saturation);
            for (int keyHue : keyHues)
            {
                const int d = hue - keyHue;
                // Takes the shortest way round the 360 circle. The limit is inclusive, unlike in
                // maskByHue, so tolerance 0 still accepts an equal hue, and there is no saturation
                // test.
                if (std::min (std::abs (d + 360), std::min (std::abs (d), std::abs (360 - d))) <= hueTolerance)
                {
                    mask.pixels[(std::size_t) y * (std::size_t) mask.width + (std::size_t) x] = value;
                    break;
                }
            }
        }
}

void fillAlphaWithFractalNoise (SxImageAlphaByte& alpha, int seed, float cellSize, float extent, float octaves,
                                float cellScale)
{
    if (alpha.pixels == nullptr)
        return;
    FractalNoise noise (seed);
    noise.setCellSize (cellSize * cellScale);
    noise.setExtent (extent);
    // The count is capped at 8 before the cast. Zero, negative and NaN settings all give 0, and so
    // does a fraction below 1.
    noise.setOctaveCount (octaves > 0.0f ? (int) std::min (octaves, 8.0f) : 0);
    for (int y = 0; y < alpha.height; ++y)
        for (int x = 0; x < alpha.width; ++x)
        {
            // Limited by comparisons before the store, so values outside the byte range cannot
            // wrap and NaN ends up as 0. A sample of 0.5 gives 127.
            const float v = noise.sample ((float) x, (float) y) * 255.0f;
            alpha.pixels[(std::size_t) y * (std::size_t) alpha.width + (std::size_t) x]
                = (std::uint8_t) (v > 0.0f ? (v < 255.0f ? (int) v : 255) : 0);
        }
}

void cutRunStartsWithNoise (const SxImageAlphaByte& source, SxImageAlphaByte& target, float scale, int seed,
                            float widthFactor)
{
    // The negated test also turns away a NaN scale. Equal sizes are required because one index,
    // computed from the source width, addresses both images.
    if (! (scale > 0.0f) || source.pixels == nullptr || target.pixels == nullptr || source.width != target.width
        || source.height != target.height)
        return;

    SxRef<SxImageAlphaByte> copy;
    const SxImageAlphaByte* src = &source;
    // When both are the same image, the scans must read a copy; otherwise zeros written by one cut
    // would create or hide run starts for the steps that follow.
    if (&source == &target)
    {
        copy = sxAdopt (source.clone());
        src = copy.get();
    }

    const FractalNoise noise (seed);
    const int W = source.width, H = source.height;
    // Shared by all lines and all four scans, not reset between them, so the order of the scans
    // affects the result.
    float lastWidth = 0.0f;

    // One line: n positions from (x0, y0) in steps of (dx, dy); firstStart is the first index that may start a run.
    auto scanLine = [&] (int x0, int y0, int dx, int dy, int n, int firstStart)
    {
        auto at = [&] (int i) { return (std::size_t) (y0 + i * dy) * (std::size_t) W + (std::size_t) (x0 + i * dx); };
        // Starts at 1 at the earliest because the test below reads the position before i. A run
        // that touches the first position of a line therefore has no start in that direction.
        for (int i = std::max (firstStart, 1); i < n; ++i)
        {
            if (src->pixels[at (i)] != 255 || src->pixels[at (i - 1)] == 255)
                continue;
            // Uses the width of the previous cut, possibly from another line, because the new one
            // is not drawn yet. Starts with fewer positions left than that are passed over; the
            // initial 0 skips none.
            if ((float) (n - 1 - i) < lastWidth)
                continue;
            const int x = x0 + i * dx, y = y0 + i * dy;
            lastWidth = noise.sample ((float) ((double) x / scale), (float) ((double) y / scale)) * widthFactor;
            // Clears about half the width: 5 clears three positions and 4 clears two. The i + 2 *
            // k limit shortens cuts near the line end, and a width of 0 or less clears nothing.
            // The cut does not stop where the run ends.
            for (int k = 0; (float) k < lastWidth / 2.0f && i + 2 * k < n; ++k)
                target.pixels[at (i + k)] = 0;
        }
    };

    // Left to right, with starts allowed only from index 2, so a run beginning at x = 1 is not cut
    // in this scan; the other three allow index 1.
    for (int y = 0; y < H; ++y)
        scanLine (0, y, 1, 0, W, 2);
    // Scanning backwards makes the right end of a run its start, so together with the first scan
    // runs are trimmed from both sides.
    for (int y = 0; y < H; ++y)
        scanLine (W - 1, y, -1, 0, W, 1);
    // The same pair for the columns, downward here and upward in the last loop.
    for (int x = 0; x < W; ++x)
        scanLine (x, 0, 0, 1, H, 1);
    for (int x = 0; x < W; ++x)
        scanLine (x, H - 1, 0, -1, H, 1);
}

void drawSwatchGrid (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& colours)
{
    // Cells are square and a twentieth of the width; an image narrower than 20 pixels gives cell 0
    // and nothing is drawn.
    const int cell = (int) ((float) image.width / 20.0f);
    if (cell < 1)
        return;
    for (std::size_t k = 0; k < colours.size(); ++k)
    {
        // Fills columns from top to bottom, 11 cells each, then moves right. At width 400 the cell
        // is 20, so colour 13 falls in column 1, row 2 and covers x 20 to 40, y 40 to 60.
        const int column = (int) (k / 11), row = (int) (k % 11);
        if (cell * column >= image.width || cell * row >= image.height)
            continue;   // wholly outside: clipping would collapse it onto the edge
        image.fillRect (PixelRect ((float) (cell * column), (float) (cell * row), (float) (cell * (column + 1)),
                                   (float) (cell * (row + 1))),
                        colours[k]);
    }
}
