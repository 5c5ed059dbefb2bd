/*
 * Makes grey grain by summing octaves of smoothed lattice noise, and adds it to images or single
 * colours as an offset from the neutral value 127. The octave tables are set up once, each row is
 * summed into integers, and the sums are then scaled to grain values. A row is computed from its
 * absolute index and shares nothing with its neighbours, which lets the caller and a worker thread
 * fill separate bands of one image. The image functions take a ready grain image or build one on
 * the spot, while colour grain skips the image and works from the row sums.
 */
#include "imaging/grain/FilmGrain.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BoxBlur.h"
#include "imaging/FractalNoise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    using namespace PackedArgb;

    inline std::uint8_t clampByte (int v) noexcept { return (std::uint8_t) std::clamp (v, 0, 255); }

    /** trunc toward zero for lattice coordinates, kept inside the int range. */
    inline int latticeIndex (float v) noexcept
    {
        // The negated test catches NaN as well as very low values. The limits of 2e9 leave room
        // for the callers to add 1 without overflowing an int.
        if (! (v > -2.0e9f))
            return v != v ? 0 : -2000000000;
        if (v > 2.0e9f)
            return 2000000000;
        return (int) v;
    }

    // Only the octave count, scales and weights of the result are read by the row code, which gets
    // its seed separately. That is why colour grain can share one table among three seeds.
    FractalNoise makeTables (int seed, float cellSize, float extent, int octaves, float persistence)
    {
        FractalNoise noise (seed);
        noise.setCellSize (cellSize);
        noise.setExtent (extent);
        noise.setOctaveCount (octaves);
        noise.setPersistence (persistence);
        return noise;
    }

    /** The lattice step of the grain, or 0 when the settings give none. */
    float grainStep (float grainSize, float scale) noexcept
    {
        // Size and scale act only through their product: size 30 at scale 0.5 gives the same step,
        // 1, as size 15 at scale 1. NaN fails the comparison with 0 and infinity fails isfinite,
        // so both end as 0.
        const float d = grainSize / 15.0f * scale;
        return (d > 0.0f && std::isfinite (d)) ? d : 0.0f;
    }

    /** Adds the octaves of one grain row (absolute row Y) into acc. The left lattice
        values advance at most one cell per column, as the grain is defined. */
    void accumulateGrainRow (int* acc, int width, int Y, const FractalNoise& noise, int seed, float D) noexcept
    {
        const int S = seed;
        const float seedF = (float) seed;

        for (int o = 0; o < noise.octaveCount && o < FractalNoise::maxOctaves; ++o)
        {
            const float f = noise.scales[o], w = noise.weights[o];
            const float v = (float) Y * f / D;
            const int yi = latticeIndex (v);
            const float fy = v - (float) yi;
            // Smoothstep weight between the two lattice rows: fy = 0.25 gives 0.0625 * 2.5 =
            // 0.15625. Its slope is zero at both ends, which hides the cell borders.
            const float sy = fy * fy * (3.0f - 2.0f * fy);

            // Each of the two lattice rows gets its own key, later combined with the column index
            // by exclusive or. The sum is made in float, so large values round; integer arithmetic
            // could give other keys and thus another pattern.
            const int key0 = (int) ((float) latticeHash ((std::uint32_t) (S ^ yi)) + seedF);
            const int key1 = (int) ((float) latticeHash ((std::uint32_t) (S ^ (yi + 1))) + seedF);
            // These are the values of lattice column 0, since key ^ 0 is the key itself. A row
            // must therefore start at x = 0 and can't be split into column ranges.
            int left0 = latticeHash ((std::uint32_t) key0), left1 = latticeHash ((std::uint32_t) key1);

            // u of the next column is computed once and carried over.
            float u = 0.0f;
            for (int x = 0; x < width; ++x)
            {
                const int xi = latticeIndex (u);
                const float fx = u - (float) xi;
                const int right0 = latticeHash ((std::uint32_t) (key0 ^ (xi + 1)));
                const int right1 = latticeHash ((std::uint32_t) (key1 ^ (xi + 1)));
                const float s = fx * fx;
                // The same smoothstep, applied along x: left 0, right 1000 and fx = 0.5 give 0.25
                // * 1000 * 2 = 500. The casts to int here and in the sum below are part of the
                // pattern, so keeping floats would shift some values.
                const int top = (int) (s * (float) (right0 - left0) * (3.0f - 2.0f * fx) + (float) left0);
                const int bottom = (int) (s * (float) (right1 - left1) * (3.0f - 2.0f * fx) + (float) left1);
                acc[x] = (int) (((float) (bottom - top) * sy + (float) top) * w + (float) acc[x]);

                const float next = (float) (x + 1) * f / D;
                // On entering a new cell the old right values become the left ones, which saves
                // two hashes. With f / D = 2, column 1 is already in cell 2 while its left values
                // are those of cell 1; hashing them afresh would change fine grain.
                if (xi < latticeIndex (next))
                {
                    left0 = right0;
                    left1 = right1;
                }
                u = next;
            }
        }
    }

    void noiseRows (std::uint8_t* rows, int width, int rowCount, int rowOffset, const FractalNoise& noise, int seed, float D)
    {
        if (rows == nullptr || width <= 0 || rowCount <= 0)
            return;
        // A step of 0 must not reach the row code, which divides by it.
        if (D <= 0.0f)
        {
            std::fill (rows, rows + (std::size_t) width * (std::size_t) rowCount, (std::uint8_t) 127);
            return;
        }

        std::vector<int> acc ((std::size_t) width);
        for (int y = 0; y < rowCount; ++y)
        {
            // The row code adds to what it finds, so the sums must be cleared before each row.
            std::fill (acc.begin(), acc.end(), 0);
            accumulateGrainRow (acc.data(), width, y + rowOffset, noise, seed, D);
            std::uint8_t* row = rows + (std::size_t) y * (std::size_t) width;
            // Dividing by 257 takes a sum of 65535 to 255 and one of 32767 to 127; sums beyond the
            // byte range are clamped.
            for (int x = 0; x < width; ++x)
                row[x] = clampByte ((int) ((double) acc[(std::size_t) x] / 257.0));
        }
    }

    void grainRows (std::uint8_t* rows, int width, int rowCount, float grainSize, float scale, int seed, int rowOffset)
    {
        const FractalNoise noise = makeTables (seed, 5.0f, 20.0f, 7, 0.75f);
        noiseRows (rows, width, rowCount, rowOffset, noise, seed, grainStep (grainSize, scale));
    }

    /** The given grain when it fits the size, else a new grain image made here. */
    SxRef<SxImageAlphaByte> grainFor (const SxImageAlphaByte* given, int width, int height, float grainSize, float scale,
                                      int seed, bool& made)
    {
        // Tells the caller whether the image is its own to change. The cast removes const only so
        // that the reference can be held; a given grain image must not be written to.
        made = false;
        if (given != nullptr && given->pixels != nullptr && given->width == width && given->height == height)
            return sxRetain (const_cast<SxImageAlphaByte*> (given));
        made = true;
        auto grain = sxAdopt (SxImageAlphaByte::createBlank (width, height));
        generateGrain (*grain, grainSize, scale, seed);
        return grain;
    }
}

//==============================================================================
GenerateGrainThread::GenerateGrainThread (std::uint8_t* r, int w, int count, float size, float s, int sd, int offset)
    : juce::Thread ("GenerateGrainThread"), rows (r), width (w), rowCount (count), grainSize (size), scale (s),
      seed (sd), rowOffset (offset)
{
}

GenerateGrainThread::~GenerateGrainThread()
{
    // A negative timeout waits without limit. The thread writes to borrowed rows and run() does
    // not look for an exit request, so destruction lasts until the band is finished.
    stopThread (-1);
}

void GenerateGrainThread::run()
{
    grainRows (rows, width, rowCount, grainSize, scale, seed, rowOffset);
}

void generateGrainRows (SxImageAlphaByte& image, float grainSize, float scale, int seed, int rowOffset)
{
    grainRows (image.pixels, image.width, image.height, grainSize, scale, seed, rowOffset);
}

void generateGrain (SxImageAlphaByte& image, float grainSize, float scale, int seed)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;

    // The worker takes the rows above the middle and this thread the rest: of 5 rows it gets 0 and
    // 1, leaving 2 to 4. With a single row half is 0, no thread starts, and the run() call below
    // returns without writing.
    const int half = image.height / 2;
    GenerateGrainThread worker (image.pixels, image.width, half, grainSize, scale, seed, 0);
    const bool started = half > 0 && worker.startThread();

    // Passing half as the row offset too makes this band continue the pattern; with 0 it would
    // repeat the top half.
    grainRows (image.pixels + (std::size_t) half * (std::size_t) image.width, image.width, image.height - half,
               grainSize, scale, seed, half);

    // The worker writes into this image: it is always joined, never abandoned.
    if (started)
        worker.waitForThreadToExit (-1);
    else
        worker.run();
}

void generateNoiseRows (SxImageAlphaByte& image, float size, float scale, int octaveCount, float persistence, int seed)
{
    const FractalNoise noise = makeTables (seed, 20.0f, 10.0f, std::clamp (octaveCount, 1, FractalNoise::maxOctaves),
                                           persistence);
    noiseRows (image.pixels, image.width, image.height, 0, noise, seed, grainStep (size, scale));
}

//==============================================================================
void addGrainToRgba (SxImageRgbaBytes& image, const SxImageAlphaByte* grainImage, float grainSize, float scale, int seed,
                     float amount, std::optional<PixelRect> rect)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;

    bool made = false;
    auto grain = grainFor (grainImage, image.width, image.height, grainSize, scale, seed, made);

    PixelRect area = rect ? *rect : image.getPixelRect();
    area.clipTo (image.getPixelRect());
    const int left = std::max (0, (int) area.left), top = std::max (0, (int) area.top);
    // Right and bottom are inclusive here, hence the size minus 1 and the <= in the loops.
    const int right = std::min (image.width - 1, (int) area.right), bottom = std::min (image.height - 1, (int) area.bottom);

    for (int y = top; y <= bottom; ++y)
    {
        std::uint32_t* row = getImageRow (image, y);
        const std::uint8_t* g = grain->pixels + (std::size_t) y * (std::size_t) image.width;
        for (int x = left; x <= right; ++x)
        {
            // Grain 147 at amount 0.5 adds 10, so a red of 250 is clamped to 255. Grain 127 adds
            // nothing.
            const float v = (float) (g[x] - 127) * amount;
            const std::uint32_t p = row[x];
            row[x] = fromArgb (getAlpha (p), clampByte ((int) ((float) getRed (p) + v)),
                               clampByte ((int) ((float) getGreen (p) + v)), clampByte ((int) ((float) getBlue (p) + v)));
        }
    }
}

void addGrainToAlpha (SxImageAlphaByte& image, const SxImageAlphaByte* grainImage, float grainSize, float scale, int seed,
                      float amount)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;

    bool made = false;
    auto grain = grainFor (grainImage, image.width, image.height, grainSize, scale, seed, made);
    // Blurring only grain made here leaves the caller's image untouched.
    if (made)
        blurAlphaImageBlended (*grain, *grain, scale * 1.5f);

    const float a = std::isfinite (amount) ? std::clamp (amount, 0.0f, 1.0f) : 0.0f;
    // m is the weight of the old value in 256ths. Amount 0.25 gives m = 192, so value 100 and l =
    // 200 yield (200 * 64 + 100 * 192 + 127) >> 8 = 125. An amount that is not finite counts as 0
    // and keeps the image.
    const int m = (int) ((1.0f - a) * 256.0f);
    const std::size_t count = image.getPixelCount();
    for (std::size_t i = 0; i < count; ++i)
    {
        const int value = image.pixels[i];
        const int l = std::clamp (grain->pixels[i] - 127 + value, 0, 255);
        image.pixels[i] = (std::uint8_t) ((l * (256 - m) + value * m + 127) >> 8);
    }
}

void addColourGrainToRgba (SxImageRgbaBytes& image, float grainSize, float scale, int seed, float amount)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;

    const FractalNoise noise = makeTables (seed, 5.0f, 20.0f, 4, 0.75f);
    const float D = grainStep (grainSize, scale);
    if (D <= 0.0f)
        return;   // neutral grain everywhere

    const std::size_t w = (std::size_t) image.width;
    // Three rows of sums lie end to end, one per channel: red at 0, green at w, blue at 2 * w.
    std::vector<int> acc (w * 3);
    for (int y = 0; y < image.height; ++y)
    {
        std::fill (acc.begin(), acc.end(), 0);
        for (int c = 0; c < 3; ++c)
            accumulateGrainRow (acc.data() + w * (std::size_t) c, image.width, y, noise, seed + c, D);

        std::uint32_t* row = getImageRow (image, y);
        for (std::size_t x = 0; x < w; ++x)
        {
            auto grained = [&] (int channel, int c)
            {
                // Unlike in the grey image, the noise is not clamped to a byte before 127 is
                // subtracted; only the final channel is. A sum of 38550 gives 150, which at amount
                // 0.5 takes a channel of 100 to 111.
                const int g = (int) ((double) acc[w * (std::size_t) c + x] / 257.0);
                return clampByte ((int) ((float) channel + (float) (g - 127) * amount));
            };
            const std::uint32_t p = row[x];
            row[x] = fromArgb (getAlpha (p), grained (getRed (p), 0), grained (getGreen (p), 1), grained (getBlue (p), 2));
        }
    }
}

void applyChannelGrainToPixel (std::uint32_t& colour, std::uint8_t grainR, std::uint8_t grainG, std::uint8_t grainB,
                               float strength) noexcept
{
    const std::uint32_t before = colour;
    colour = fromArgb (getAlpha (before), clampByte (getRed (before) + grainR - 127),
                       clampByte (getGreen (before) + grainG - 127), clampByte (getBlue (before) + grainB - 127));
    // The blend runs from the grained colour back toward the old one, hence the weight 1 -
    // strength.
    blendColorToward (colour, before, 1.0f - strength);
}

void applyGrainToPixel (std::uint32_t& colour, std::uint8_t grain, float strength) noexcept
{
    applyChannelGrainToPixel (colour, grain, grain, grain, strength);
}
