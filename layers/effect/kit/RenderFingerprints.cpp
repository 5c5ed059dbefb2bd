/*
 * Reduces what a render step reads to one 64-bit number, so that a kept result can be matched by
 * comparing two numbers. Dab lists and pictures both go through mixFingerprint, whose result is
 * passed in again with the next bytes, so the order of mixing counts. A picture's rows are hashed
 * separately on several threads and then joined in row order.
 */
#include "layers/effect/kit/RenderFingerprints.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteList.h"
#include "imaging/parallel/RowBands.h"

#include <vector>

// A count of 0 returns the fingerprint as it came in.
std::uint64_t mixFingerprint (std::uint64_t fingerprint, const void* bytes, size_t count) noexcept
{
    const auto* b = static_cast<const std::uint8_t*> (bytes);
    for (size_t i = 0; i < count; ++i)
    {
        fingerprint ^= b[i];
        fingerprint *= 1099511628211ull;
    }
    return fingerprint;
}

std::uint64_t dabListFingerprint (const SpriteList& dabs)
{
    std::uint64_t h = kFingerprintStart;
    const std::uint64_t count = (std::uint64_t) dabs.sprites.size();
    h = mixFingerprint (h, &count, sizeof (count));
    for (const auto& pointer : dabs.sprites)
    {
        const Sprite& d = *pointer;
        // Floats are mixed by their bit patterns, so 0.0 and -0.0 give different fingerprints
        // although they compare equal.
        const float values[] = { d.position.x, d.position.y, d.pivotOffset.x, d.pivotOffset.y, d.quadOrigin.x,
                                 d.quadOrigin.y, d.size.x, d.size.y, d.rotation, d.opacity, d.canvasStrength(),
                                 d.options[0], d.options[1], d.options[2] };
        h = mixFingerprint (h, values, sizeof (values));
        h = mixFingerprint (h, d.texCoords.data(), sizeof (float) * d.texCoords.size());
        const std::uint32_t words[] = { d.colour1, d.colour2, d.colour3, (std::uint32_t) d.sheetIndex,
                                        (std::uint32_t) d.frameIndex };
        h = mixFingerprint (h, words, sizeof (words));
    }
    return h;
}

std::uint64_t imageFingerprint (const SxImageRgbaBytes& image)
{
    const int sizes[] = { image.width, image.height };
    std::uint64_t h = mixFingerprint (kFingerprintStart, sizes, sizeof (sizes));
    // A picture without pixels is told apart by its size alone.
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return h;
    // One value per row: four running values, each taking every fourth pixel (their
    // multiplications overlap instead of waiting on each other), mixed at the row's
    // end; the rows' values are then mixed in order.
    std::vector<std::uint64_t> rows ((size_t) image.height);
    const size_t width = (size_t) image.width;
    // Each band writes just the entries of its own rows, so no lock is needed and the result does
    // not depend on how the rows are split.
    runRowBands (image.height, image.width, [&] (int y0, int y1)
    {
        constexpr std::uint64_t prime = 1099511628211ull;
        for (int y = y0; y < y1; ++y)
        {
            const std::uint32_t* row = image.pixels + (size_t) y * width;
            std::uint64_t lanes[4] = { kFingerprintStart, kFingerprintStart ^ 1u, kFingerprintStart ^ 2u,
                                       kFingerprintStart ^ 3u };
            size_t x = 0;
            for (; x + 4 <= width; x += 4)
                for (size_t k = 0; k < 4; ++k)
                {
                    lanes[k] ^= row[x + k];
                    lanes[k] *= prime;
                }
            // The pixels left over go into the first lane: at width 10, pixels 0 to 7 fill the
            // four lanes twice and pixels 8 and 9 land here.
            for (; x < width; ++x)
            {
                lanes[0] ^= row[x];
                lanes[0] *= prime;
            }
            rows[(size_t) y] = mixFingerprint (kFingerprintStart, lanes, sizeof (lanes));
        }
    });
    return mixFingerprint (h, rows.data(), rows.size() * sizeof (std::uint64_t));
}
