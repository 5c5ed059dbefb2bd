/*
 * Builds each row by adding octaves of lattice noise into an integer accumulator, then reduces the
 * sums to bytes. For each octave, pixel positions become lattice coordinates, hashed values at the
 * four surrounding lattice points are blended with a smooth curve, and the result is weighted. The
 * thread class runs the same function on its own band.
 */
#include "gpu/RoughenNoise.h"

#include "core/raster/SxImageAlphaByte.h"
#include "imaging/FractalNoise.h"

#include <cmath>
#include <vector>

void generateRoughenRows (SxImageAlphaByte& image, float noiseSize, float scale, int32_t seed, float offsetX, float offsetY)
{
    const int width = image.width, height = image.height;
    if (image.pixels == nullptr || width < 1 || height < 1)
        return;

    const float spacing = noiseSize / 15.0f * scale;
    // The negated comparison also catches NaN, which a plain "spacing <= 0" would let through to
    // the divisions below.
    if (! (spacing > 0.0f) || ! std::isfinite (spacing))
    {
        std::fill (image.pixels, image.pixels + (size_t) width * (size_t) height, (uint8_t) 0);
        return;
    }

    FractalNoise noise (seed);
    noise.setCellSize (5.0f);
    noise.setExtent (20.0f);
    noise.setOctaveCount (4);
    noise.setPersistence (0.75f);
    const float s = noise.seed;
    const int octaves = noise.octaveCount;

    auto smooth = [] (float t) noexcept { return t * t * (3.0f - 2.0f * t); };
    std::vector<int> accumulator ((size_t) width);

    for (int y = 0; y < height; ++y)
    {
        std::fill (accumulator.begin(), accumulator.end(), 0);
        for (int i = 0; i < octaves; ++i)
        {
            const float frequency = noise.scales[i];
            const float weight = noise.weights[i];

            // Lattice row of this pixel row. With frequency 1 and spacing 2, row 3 gives v = 1.5,
            // so yi = 1 and sy = 0.5. Row 0 of a band with offsetY 100 gets the same v as row 100
            // of the whole.
            const float v = ((float) y + offsetY) * frequency / spacing;
            const int yi = (int) v;
            const float sy = smooth (v - (float) yi);
            // Each lattice row gets its own 16-bit hash key, so the column hashes below need only
            // the column number and this key.
            const auto row0 = (uint16_t) (int) ((float) hashNoise16 ((uint32_t) yi, (uint32_t) (int) s) + s);
            const auto row1 = (uint16_t) (int) ((float) hashNoise16 ((uint32_t) (yi + 1), (uint32_t) (int) s) + s);
            int c0 = hashNoise16 (0, row0);
            int d0 = hashNoise16 (0, row1);

            for (int x = 0; x < width; ++x)
            {
                const float u = ((float) x + offsetX) * frequency / spacing;
                const int xi = (int) u;
                const float tx = u - (float) xi;
                // The column number is cut to 16 bits before hashing, so column 65536 hashes like
                // column 0.
                const auto next = (uint32_t) (uint16_t) (xi + 1);
                const int c1 = hashNoise16 (next, row0);
                const int d1 = hashNoise16 (next, row1);
                const int top = (int) (tx * tx * (float) (c1 - c0) * (3.0f - 2.0f * tx) + (float) c0);
                const int bottom = (int) (tx * tx * (float) (d1 - d0) * (3.0f - 2.0f * tx) + (float) d0);
                accumulator[(size_t) x] = (int) (((float) (bottom - top) * sy + (float) top) * weight + (float) accumulator[(size_t) x]);

                // The left lattice values move on when the next column enters a new cell.
                if (xi < (int) ((float) (x + 1) * frequency / spacing))
                {
                    c0 = c1;
                    d0 = d1;
                }
            }
        }

        // Division by 257 maps the 16-bit range to bytes: 65535 becomes 255 and 32896 becomes 128.
        // The limit catches sums outside that range.
        uint8_t* row = image.pixels + (size_t) y * (size_t) width;
        for (int x = 0; x < width; ++x)
            row[x] = (uint8_t) juce::jlimit (0, 255, accumulator[(size_t) x] / 257);
    }
}

// The fields are read without a lock, so they must stay unchanged, and the image alive, until the
// thread has finished.
void GenerateRoughenImageThread::run()
{
    if (image != nullptr)
        generateRoughenRows (*image, noiseSize, scale, seed, offsetX, offsetY);
}
