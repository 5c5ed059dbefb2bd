/*
 * Checks grain generation and its application to pixels, mostly by exact comparison of bytes. A
 * reference function rebuilds single grain values from the noise tables and the lattice hash, and
 * the generator has to match it bit for bit; further tests compare a band with the same rows of a
 * whole image and two runs with equal seeds. The adding tests rest on 127 being the neutral grain
 * value: a grain byte g moves a colour channel by (g - 127) times the amount, and the result is
 * clamped to 0..255.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/FractalNoise.h"
#include "imaging/grain/FilmGrain.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;
using PackedArgb::fromArgb;

namespace
{
    /** One grain value straight from the definition, hashing every lattice corner
        afresh (valid while no octave steps more than one cell per column). */
    int referenceGrain (int x, int y, float grainSize, float scale, int seed)
    {
        // These are the same settings as in the octave table test below, so the scales and weights
        // read here are the ones verified there.
        FractalNoise noise (seed);
        noise.setCellSize (5.0f);
        noise.setExtent (20.0f);
        noise.setOctaveCount (7);
        noise.setPersistence (0.75f);
        // D divides the coordinates, so a larger grain size stretches the lattice. Size 150 at
        // scale 1 gives D = 10, and column 20 then lies at 20 * 0.2 / 10 = 0.4 cells in the first
        // octave.
        const float D = grainSize / 15.0f * scale;
        auto H = [] (int v) { return latticeHash ((std::uint32_t) v); };
        auto smooth = [] (float a, float b, float t) { return (int) (t * t * (b - a) * (3.0f - 2.0f * t) + a); };

        int acc = 0;
        for (int o = 0; o < 7; ++o)
        {
            const float v = (float) y * noise.scales[o] / D, u = (float) x * noise.scales[o] / D;
            // The casts truncate towards zero, which equals floor only while x, y and D are not
            // negative.
            const int yi = (int) v, xi = (int) u;
            const float fy = v - (float) yi, sy = fy * fy * (3.0f - 2.0f * fy), fx = u - (float) xi;
            // Each lattice row gets a key from the seed and the row number; the column is mixed
            // into that key by XOR in the next two lines.
            const int k0 = (int) ((float) H (seed ^ yi) + (float) seed), k1 = (int) ((float) H (seed ^ (yi + 1)) + (float) seed);
            const int top = smooth ((float) H (k0 ^ xi), (float) H (k0 ^ (xi + 1)), fx);
            const int bottom = smooth ((float) H (k1 ^ xi), (float) H (k1 ^ (xi + 1)), fx);
            // The sum is cut to an int after every octave, as top and bottom already are. Adding
            // up in float and rounding once at the end could change the final byte.
            acc = (int) (((float) (bottom - top) * sy + (float) top) * noise.weights[o] + (float) acc);
        }
        // The weights add up to 1, so acc ends in the 16-bit hash range, and 65535 / 257 = 255
        // maps it to a byte.
        return std::clamp ((int) (acc / 257.0), 0, 255);
    }

    struct Stats { double mean, deviation; int lowest, highest; };

    // Takes the deviation as the root of the mean square minus the squared mean, over the whole
    // population. The image must not be empty, since both means divide by the pixel count.
    Stats statsOf (const SxImageAlphaByte& image)
    {
        double sum = 0, squares = 0;
        int lowest = 255, highest = 0;
        const auto n = (double) image.getPixelCount();
        for (std::size_t i = 0; i < image.getPixelCount(); ++i)
        {
            sum += image.pixels[i];
            squares += (double) image.pixels[i] * image.pixels[i];
            lowest = std::min (lowest, (int) image.pixels[i]);
            highest = std::max (highest, (int) image.pixels[i]);
        }
        const double mean = sum / n;
        return { mean, std::sqrt (squares / n - mean * mean), lowest, highest };
    }
}

TEST (FilmGrain, OctaveTablesAndDefinition)
{
    FractalNoise noise (3);
    noise.setCellSize (5.0f);
    noise.setExtent (20.0f);
    noise.setOctaveCount (7);
    noise.setPersistence (0.75f);
    const float scales[] = { 0.2f, 0.35f, 0.65f, 1.25f, 2.45f, 4.8f, 9.45f };
    for (int o = 0; o < 7; ++o)
    {
        EXPECT_NEAR (noise.scales[o], scales[o], 1e-5f);
        // The divisor is 1 + 0.75 + ... + 0.75^6, so the seven weights sum to 1.
        EXPECT_NEAR (noise.weights[o], std::pow (0.75, o) / 3.466064453125, 1e-6);
    }

    // Coarse grain (no octave steps a whole cell per column) matches the definition.
    auto grain = blankAlpha (37, 23);
    // D is 10 here, so the finest octave advances 9.45 / 10 = 0.945 cells per column, just within
    // the limit stated at the reference function.
    generateGrain (*grain, 150.0f, 1.0f, 41);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ (grain->pixels[y * 37 + x], referenceGrain (x, y, 150.0f, 1.0f, 41)) << x << "," << y;
}

TEST (FilmGrain, BandsGiveTheSameImage)
{
    for (int height : { 1, 2, 7, 30 })
    {
        auto whole = blankAlpha (45, height);
        generateGrain (*whole, 15.0f, 1.0f, 9);
        auto oneBand = blankAlpha (45, height);
        generateGrainRows (*oneBand, 15.0f, 1.0f, 9, 0);
        EXPECT_EQ (bytesOf (*whole), bytesOf (*oneBand)) << height;

        // Rows from 3 on, made as a band with offset 3.
        if (height > 3)
        {
            auto tail = blankAlpha (45, height - 3);
            // The last argument shifts the row number used for the noise, so row 0 of the tail has
            // to equal row 3 of the whole image, which starts 3 * 45 bytes in.
            generateGrainRows (*tail, 15.0f, 1.0f, 9, 3);
            EXPECT_TRUE (std::equal (tail->pixels, tail->pixels + tail->getPixelCount(), whole->pixels + 3 * 45));
        }
    }
}

TEST (FilmGrain, StatisticsWithAFixedSeed)
{
    // 128 x 96 grain: centred near mid-grey with a spread of about 24 levels.
    struct Case { float size, scale; int seed; double meanLow, meanHigh, devLow, devHigh; };
    // The last two cases share one lattice step, 60 / 15 * 1 = 15 / 15 * 4 = 4, but use different
    // seeds.
    const Case cases[] = {
        { 15.0f, 1.0f, 1, 126.4, 126.6, 23.8, 23.9 },
        { 60.0f, 1.0f, 1, 129.7, 129.9, 25.7, 25.8 },
        { 15.0f, 4.0f, 77, 133.4, 133.5, 24.7, 24.8 },
    };
    for (const auto& c : cases)
    {
        auto grain = blankAlpha (128, 96);
        generateGrain (*grain, c.size, c.scale, c.seed);
        const auto s = statsOf (*grain);
        EXPECT_GT (s.mean, c.meanLow) << c.size;
        EXPECT_LT (s.mean, c.meanHigh) << c.size;
        EXPECT_GT (s.deviation, c.devLow) << c.size;
        EXPECT_LT (s.deviation, c.devHigh) << c.size;
        EXPECT_LT (s.lowest, s.highest);

        auto again = blankAlpha (128, 96);
        generateGrain (*again, c.size, c.scale, c.seed);
        EXPECT_EQ (bytesOf (*grain), bytesOf (*again));
    }

    auto other = blankAlpha (128, 96), first = blankAlpha (128, 96);
    generateGrain (*first, 15.0f, 1.0f, 1);
    generateGrain (*other, 15.0f, 1.0f, 2);
    EXPECT_NE (bytesOf (*first), bytesOf (*other));

    // Settings without a lattice step give the neutral grain.
    for (float bad : { 0.0f, -3.0f, std::nanf ("") })
    {
        auto flat = blankAlpha (5, 4);
        generateGrain (*flat, bad, 1.0f, 1);
        EXPECT_EQ (bytesOf (*flat), std::vector<std::uint8_t> (20, 127));
    }
}

TEST (FilmGrain, AddingGrain)
{
    auto image = randomRgba (12, 10, 5);
    const auto before = wordsOf (*image);
    auto neutral = constantAlpha (12, 10, 127);
    addGrainToRgba (*image, neutral.get(), 15.0f, 1.0f, 3, 1.0f);
    EXPECT_EQ (wordsOf (*image), before);
    // With amount 0 the grain image may be null and the picture still stays as it was.
    addGrainToRgba (*image, nullptr, 15.0f, 1.0f, 3, 0.0f);
    EXPECT_EQ (wordsOf (*image), before);

    // A rectangle limits the change; grain 200 with amount 0.5 adds 36.
    auto bright = constantAlpha (12, 10, 200);
    image->fill (fromArgb (9, 100, 250, 0));
    // The exact change is (200 - 127) * 0.5 = 36.5, cut to 36. Size, scale and seed are 0 here, so
    // the change can only come from the grain image passed in.
    addGrainToRgba (*image, bright.get(), 0, 0, 0, 0.5f, PixelRect (2, 3, 4, 5));
    EXPECT_EQ (image->getPixel (3, 4), fromArgb (9, 136, 255, 36));
    // The rectangle holds left, top, right and bottom. Column 5 is past the right edge 4, whereas
    // a width of 4 from column 2 would have included it.
    EXPECT_EQ (image->getPixel (5, 4), fromArgb (9, 100, 250, 0));

    // Alpha: amount 1 gives l, amount 0 keeps the value.
    auto alpha = randomAlpha (12, 10, 6);
    const auto values = bytesOf (*alpha);
    auto grain = randomAlpha (12, 10, 7);
    addGrainToAlpha (*alpha, grain.get(), 0, 0, 0, 0.0f);
    EXPECT_EQ (bytesOf (*alpha), values);
    addGrainToAlpha (*alpha, grain.get(), 0, 0, 0, 1.0f);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (alpha->pixels[i], std::clamp (grain->pixels[i] - 127 + values[i], 0, 255));

    // Colour grain changes each channel differently and keeps alpha.
    auto colour = blankRgba (40, 30);
    colour->fill (fromArgb (33, 128, 128, 128));
    addColourGrainToRgba (*colour, 15.0f, 1.0f, 4, 1.0f);
    int differing = 0;
    for (std::size_t i = 0; i < colour->getPixelCount(); ++i)
    {
        EXPECT_EQ (PackedArgb::getAlpha (colour->pixels[i]), 33);
        differing += PackedArgb::getRed (colour->pixels[i]) != PackedArgb::getGreen (colour->pixels[i]);
    }
    // All channels start at 128, so red and green can differ only if they received different
    // grain. More than 100 of the 1200 pixels must show that.
    EXPECT_GT (differing, 100);

    struct PixelCase { std::uint32_t in; int grain; float strength; std::uint32_t out; };
    // Grain 147 adds 20 at full strength and 10 at half; 250 + 20 stops at 255. Grain 27 subtracts
    // 100, which stops at 0.
    const PixelCase pixels[] = {
        { fromArgb (200, 10, 20, 30), 127, 1.0f, fromArgb (200, 10, 20, 30) },
        { fromArgb (200, 10, 20, 250), 147, 1.0f, fromArgb (200, 30, 40, 255) },
        { fromArgb (200, 10, 20, 30), 27, 1.0f, fromArgb (200, 0, 0, 0) },
        { fromArgb (200, 10, 20, 30), 147, 0.5f, fromArgb (200, 20, 30, 40) },
        { fromArgb (200, 10, 20, 30), 147, 0.0f, fromArgb (200, 10, 20, 30) },
    };
    for (const auto& p : pixels)
    {
        std::uint32_t c = p.in;
        applyGrainToPixel (c, (std::uint8_t) p.grain, p.strength);
        EXPECT_EQ (c, p.out) << p.grain << " " << p.strength;
    }
    std::uint32_t c = fromArgb (1, 100, 100, 100);
    // One grain byte per channel: red gets +10, green -10 and blue 0.
    applyChannelGrainToPixel (c, 137, 117, 127, 1.0f);
    EXPECT_EQ (c, fromArgb (1, 110, 90, 100));
}
