/*
 * Reduces images to a palette or a few tones and gathers and draws the palettes themselves.
 * Nearest-colour replacement rests on one luma-weighted distance and can run over two halves of an
 * image in parallel, while the ramp functions blend between neighbouring palette entries instead.
 * Hue quantising goes through integer HSV and changes only the hue before converting back. Pixels
 * are changed in place throughout, and where a palette is sorted, it is the caller's own list that
 * changes.
 */
#include "imaging/palette/ColourPalette.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/ColorModels.h"
#include "imaging/GaussianUnsharp.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace
{
    using namespace PackedArgb;

    // Start value of the nearest searches. It exceeds every possible distance, at most 29274
    // weighted and 195075 unweighted, so the first candidate is always accepted.
    constexpr int kFarthest = 16581375;

    inline std::uint8_t clampByte (int v) noexcept { return (std::uint8_t) std::clamp (v, 0, 255); }

    // rgbToHsvInt overwrites its arguments: red goes in through the first one and the hue comes
    // out.
    inline int hueOf (std::uint32_t colour) noexcept
    {
        int h = getRed (colour), s = getGreen (colour), v = getBlue (colour);
        rgbToHsvInt (h, s, v);
        return h;
    }

    /** The posterise table of a level count (held to 255 where the bucket count
        does not divide 256 and the top bucket would overshoot). */
    bool makePosterizeTable (int levels, std::uint8_t (&table)[256]) noexcept
    {
        // On false the table stays unwritten, so callers must return without using it.
        if (levels < 2 || levels > 256)
            return false;
        // Four levels give buckets of 64 and steps of 85, thus the outputs 0, 85, 170 and 255.
        // Three levels give buckets of 85 and steps of 127, where input 255 falls into a fourth
        // bucket at 381 and is held to 255.
        const int bucket = 256 / levels, step = 255 / (levels - 1);
        for (int v = 0; v < 256; ++v)
            table[v] = (std::uint8_t) std::min (255, step * (v / bucket));
        return true;
    }
}

//==============================================================================
double paletteLuma (std::uint32_t colour) noexcept
{
    // The weights add up to 1, so the result stays within 0 to 255. Alpha plays no part.
    return 0.3 * getRed (colour) + 0.59 * getGreen (colour) + 0.11 * getBlue (colour);
}

// Squared distance with each channel difference weighted before squaring; alpha is ignored.
// Truncation to int makes very close colours equal: a blue difference of 9 gives 0.98 and counts
// as 0.
int paletteDistance (std::uint32_t a, std::uint32_t b) noexcept
{
    const double dr = 0.3 * (getRed (a) - getRed (b));
    const double dg = 0.59 * (getGreen (a) - getGreen (b));
    const double db = 0.11 * (getBlue (a) - getBlue (b));
    return (int) (dr * dr + dg * dg + db * db);
}

void sortPaletteByLuma (ColourList& palette)
{
    // After each outer step, entry i holds the lowest luma of those left. The work grows with the
    // square of the size, and entries of equal luma may change their order.
    for (std::size_t i = 0; i < palette.size(); ++i)
        for (std::size_t j = i + 1; j < palette.size(); ++j)
            if (paletteLuma (palette[j]) < paletteLuma (palette[i]))
                std::swap (palette[i], palette[j]);
}

// Ties go to the earliest entry, so the palette order can affect the result. An empty palette also
// returns 0, which is no valid index, so callers must test for that first.
int nearestPaletteIndex (const ColourList& palette, std::uint32_t colour) noexcept
{
    int best = kFarthest, index = 0;
    for (std::size_t i = 0; i < palette.size(); ++i)
    {
        const int d = paletteDistance (palette[i], colour);
        if (d < best)
        {
            best = d;
            index = (int) i;
        }
    }
    return index;
}

int findColourIndex (const ColourList& list, std::uint32_t colour) noexcept
{
    // Compares the whole packed value, so the same colour with another alpha is not found.
    const auto it = std::find (list.begin(), list.end(), colour);
    return it == list.end() ? -1 : (int) (it - list.begin());
}

ColourList collectDistinctColours (const SxImageRgbaBytes& image)
{
    ColourList colours;
    std::unordered_set<std::uint32_t> seen;
    const std::size_t count = image.getPixelCount();
    // The set only answers whether a colour is new; the list keeps the order of first appearance.
    // Colours differing in alpha alone count as distinct.
    for (std::size_t i = 0; i < count; ++i)
        if (seen.insert (image.pixels[i]).second)
            colours.push_back (image.pixels[i]);
    return colours;
}

//==============================================================================
void drawColourSwatchGrid (SxImageRgbaBytes& image, ColourList colours)
{
    image.fill (fromArgb (255, 0, 0, 0));
    const int n = (int) colours.size();
    if (n == 0)
        return;

    // Seven colours give 2 rows of 3 columns, which hold 6, so a third row is added and its last
    // two cells stay black. One extra row is enough, since the remainder is smaller than rows0 and
    // columns is never below rows0.
    const int rows0 = (int) std::sqrt ((float) n);
    const int columns = n / rows0;
    const int rows = rows0 * columns < n ? rows0 + 1 : rows0;
    // Integer division leaves a black strip at the right or bottom when the size does not divide
    // evenly: a width of 100 in 3 columns uses 99.
    const int cellWidth = image.width / columns, cellHeight = image.height / rows;

    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
        {
            const int k = j * columns + i;
            if (k < n)
                image.fillRect (PixelRect ((float) (i * cellWidth), (float) (j * cellHeight),
                                           (float) ((i + 1) * cellWidth - 1), (float) ((j + 1) * cellHeight - 1)),
                                colours[(std::size_t) k]);
        }
}

void replaceColorsWithPalette (SxImageRgbaBytes& image, ColourList& palette, bool shouldSort)
{
    // Sorting comes before the early returns, so the caller's palette is in order even when no
    // pixel is changed.
    if (shouldSort)
        sortPaletteByLuma (palette);
    if (palette.empty())
        return;

    // Photos repeat colours along runs; remembering the last answer skips most searches.
    const std::size_t count = image.getPixelCount();
    if (count == 0)
        return;
    std::uint32_t lastIn = image.pixels[0];
    std::uint32_t lastOut = palette[(std::size_t) nearestPaletteIndex (palette, lastIn)];
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        if (p != lastIn)
        {
            lastIn = p;
            lastOut = palette[(std::size_t) nearestPaletteIndex (palette, p)];
        }
        // The palette entry is stored whole, so its alpha replaces that of the pixel.
        image.pixels[i] = lastOut;
    }
}

ReplaceColorsInImageThread::ReplaceColorsInImageThread (SxImageRgbaBytes& b, const ColourList& p)
    : juce::Thread ("ReplaceColorsInImageThread"), band (b), palette (p)
{
}

ReplaceColorsInImageThread::~ReplaceColorsInImageThread()
{
    // A negative timeout waits without limit. run() does not look at the exit request, so the
    // destructor returns once the band is finished, and the members stay valid until then.
    stopThread (-1);
}

void ReplaceColorsInImageThread::run()
{
    // Each thread works on its own copy because the function takes a list it may sort. Sorting is
    // off here; the caller has done it once for both bands.
    ColourList copy (palette);
    replaceColorsWithPalette (band, copy, false);
}

void replaceColorsThreaded (SxImageRgbaBytes& image, ColourList& palette, bool shouldSort)
{
    if (shouldSort)
        sortPaletteByLuma (palette);
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || palette.empty())
        return;

    // A height of 5 gives bands of 2 and 3 rows. The bands wrap the image's own pixels and share
    // no row, so the threads need no lock.
    const int half = image.height / 2;
    auto top = sxAdopt (SxImageRgbaBytes::createWrapping (image.width, half, image.pixels));
    auto bottom = sxAdopt (SxImageRgbaBytes::createWrapping (image.width, image.height - half,
                                                             image.pixels + (std::size_t) half * (std::size_t) image.width));
    // Declared after the bands and so destroyed before them, which keeps the pixels reachable for
    // as long as a thread may run.
    ReplaceColorsInImageThread first (*top, palette), second (*bottom, palette);

    // A thread that can't start does its band on the caller instead.
    const bool firstStarted = first.startThread();
    const bool secondStarted = second.startThread();
    if (firstStarted) first.waitForThreadToExit (-1); else first.run();
    if (secondStarted) second.waitForThreadToExit (-1); else second.run();
}

//==============================================================================
void posterize (SxImageRgbaBytes& image, int levels) noexcept
{
    std::uint8_t table[256];
    // A level count outside 2 to 256 leaves the image as it was.
    if (! makePosterizeTable (levels, table))
        return;
    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        image.pixels[i] = fromArgb (getAlpha (p), table[getRed (p)], table[getGreen (p)], table[getBlue (p)]);
    }
}

void posterize (SxImageAlphaByte& image, int levels) noexcept
{
    std::uint8_t table[256];
    if (! makePosterizeTable (levels, table))
        return;
    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = table[image.pixels[i]];
}

//==============================================================================
void mapToPaletteRamp (SxImageRgbaBytes& image, const ColourList& palette)
{
    const std::size_t n = palette.size();
    const std::size_t count = image.getPixelCount();

    // Moves each pixel to the closest point on the line through the palette entries in their
    // order, then adds a little noise against banding. With fewer than two entries there is no
    // line, and only the noise is applied.
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        const float pr = getRed (p), pg = getGreen (p), pb = getBlue (p);
        float r = pr, g = pg, b = pb;

        if (n >= 2)
        {
            int best = kFarthest;
            for (std::size_t s = 1; s < n; ++s)
            {
                const std::uint32_t e0 = palette[s - 1], e1 = palette[s];
                const float r0 = getRed (e0), g0 = getGreen (e0), b0 = getBlue (e0);
                const float dr = getRed (e1) - r0, dg = getGreen (e1) - g0, db = getBlue (e1) - b0;
                float cr = r0, cg = g0, cb = b0;
                // Two equal neighbours would divide by zero; the segment is then the single point
                // e0.
                if (dr != 0.0f || dg != 0.0f || db != 0.0f)
                {
                    // Projects the pixel onto the segment. From black to (200, 0, 0), pixel (50,
                    // 80, 0) gives t = 10000 / 40000 = 0.25, the point (50, 0, 0) and a squared
                    // distance of 6400. Clamping t keeps the point between the two entries.
                    float t = ((pr - r0) * dr + (pg - g0) * dg + (pb - b0) * db) / (dr * dr + dg * dg + db * db);
                    t = std::clamp (t, 0.0f, 1.0f);
                    cr = r0 + t * dr; cg = g0 + t * dg; cb = b0 + t * db;
                }
                const int d = (int) ((pr - cr) * (pr - cr) + (pg - cg) * (pg - cg) + (pb - cb) * (pb - cb));
                if (d < best)
                {
                    best = d;
                    r = cr; g = cg; b = cb;
                }
            }
        }

        const int ri = (int) r, gi = (int) g, bi = (int) b;
        // Every channel has its own draw, so the noise also shifts the hue slightly. It can push a
        // value past either end, hence the clamping below.
        const int rd = (int) ((systemRandomFloat() - 0.5f) * 3.0f + (float) ri);
        const int gd = (int) ((systemRandomFloat() - 0.5f) * 3.0f + (float) gi);
        const int bd = (int) ((systemRandomFloat() - 0.5f) * 3.0f + (float) bi);
        image.pixels[i] = fromArgb (getAlpha (p), clampByte (rd), clampByte (gd), clampByte (bd));
    }
}

void gradientMapFiveColours (SxImageRgbaBytes& image, const ColourList& colours)
{
    const int n = (int) colours.size();
    if (n < 5 || image.pixels == nullptr)
        return;

    // Five colours give 63 steps per run and a ramp of 252 entries. Only the first five colours
    // are used, yet a longer list shortens the runs: six give 51 steps. Above 256 colours steps
    // would be 0 and the ramp empty.
    const int steps = 255 / (n - 1);
    ColourList ramp;
    if (steps <= 0)
        return;
    for (int run = 0; run < 4; ++run)
    {
        const std::uint32_t c0 = colours[(std::size_t) run], c1 = colours[(std::size_t) run + 1];
        for (int k = 0; k < steps; ++k)
        {
            // f stops short of 1, so a run ends just before its second colour, which then opens
            // the next run without appearing twice.
            const float f = (float) k / (float) steps;
            auto mix = [f] (int a, int b) { return clampByte ((int) ((float) a * (1.0f - f) + (float) b * f)); };
            ramp.push_back (fromArgb (mix (getAlpha (c0), getAlpha (c1)), mix (getRed (c0), getRed (c1)),
                                      mix (getGreen (c0), getGreen (c1)), mix (getBlue (c0), getBlue (c1))));
        }
    }

    auto grey = sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        grey->pixels[i] = (std::uint8_t) ((getRed (p) + getGreen (p) + getBlue (p)) / 3);
    }
    // The third argument follows the longer side: 1024 pixels give 80 and 512 give 40, so the
    // effect looks alike at different sizes.
    sharpenAlpha (*grey, *grey, (double) std::max (image.width, image.height) * 80.0 / 1024.0, 1.0);

    const int length = (int) ramp.size();
    const float q = (float) length / 255.0f;
    // The index needs the limit: with 252 entries, grey 255 leads to 258 and is held to 251. The
    // ramp entry also supplies the alpha.
    for (std::size_t i = 0; i < count; ++i)
        image.pixels[i] = ramp[(std::size_t) std::min (length - 1, (int) ((float) grey->pixels[i] / q))];
}

//==============================================================================
int nearestHue (const std::vector<int>& hues, int hue) noexcept
{
    int best = 720, result = hue;
    for (int listed : hues)
    {
        const int c = hue - listed;
        // Hues lie on a circle, so the way across 0 is measured too. Hue 350 against 10 gives c =
        // 340 and a distance of 20; hue 10 against 350 gives c = -340 and again 20. An empty list
        // returns the hue itself.
        const int d = std::min ({ std::abs (c), std::abs (360 - c), std::abs (c + 360) });
        if (d < best)
        {
            best = d;
            result = listed;
        }
    }
    return result;
}

void quantiseHues (const std::vector<int>& hues, SxImageRgbaBytes& image)
{
    if (hues.empty())
        return;
    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t p = image.pixels[i];
        // The three variables change meaning twice, from RGB to HSV and back, so after the second
        // conversion h, s and v hold red, green and blue.
        int h = getRed (p), s = getGreen (p), v = getBlue (p);
        rgbToHsvInt (h, s, v);
        h = nearestHue (hues, h);
        hsvToRgbInt (h, s, v);
        image.pixels[i] = fromArgb (getAlpha (p), clampByte (h), clampByte (s), clampByte (v));
    }
}

void quantiseToPaletteHues (const ColourList& palette, SxImageRgbaBytes& image)
{
    std::vector<int> hues;
    hues.reserve (palette.size());
    // No entry is skipped: a grey adds whatever hue rgbToHsvInt gives it. Duplicates do no harm,
    // as the nearest search keeps the first.
    for (auto c : palette)
        hues.push_back (hueOf (c));
    quantiseHues (hues, image);
}
