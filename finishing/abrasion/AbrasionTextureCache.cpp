/*
 * Builds wear masks from the bundled abrasion textures. A seed picks a few textures and their
 * mirroring, composeAbrasionTexture multiplies them into one image of the wanted size, and
 * buildWearMask maps that image through a table of 256 values set by the amount. The composed
 * texture and its level distribution sit in a process-wide cache with a single entry, so changing
 * only the amount is cheap, while another size, seed or layer recipe replaces the entry. The
 * cache's lock must be held while its texture is in use.
 */
#include "finishing/abrasion/AbrasionTextureCache.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/RowBands.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BoxBlur.h"
#include "imaging/FractalNoise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    const char* const abrasionGroup = "Abrasion";

    // The range includes 1, which is why the callers clamp or wrap what they derive from it.
    float hash (int index, int seed) noexcept
    {
        return (float) hashNoise16 ((std::uint32_t) index, (std::uint32_t) seed) / 65535.0f;
    }
}

// One to three textures multiplied once, shaped by percentile, so the amount controls the share of
// worn pixels.
WearMaskParams wearMaskParamsForWear() noexcept       { return { 1, 3, 1, true, 0.0f }; }
// Two to five textures, each multiplied three times for stronger contrast, shaped by a fixed curve
// over the levels.
WearMaskParams wearMaskParamsForVariation() noexcept  { return { 2, 5, 3, false, 0.0f }; }

AbrasionTextureCache& AbrasionTextureCache::get()
{
    static AbrasionTextureCache cache;
    return cache;
}

int countAbrasionTextures()
{
    return ContentBundle::listBundleImageNames (abrasionGroup, false).size();
}

// Gives for each level the share of samples strictly darker than it. Large images are sampled on a
// grid: 2048 pixels across means every fourth column. An image without samples yields 1
// everywhere, which the percentile shaping turns into no wear.
void computeLevelDistribution (const SxImageAlphaByte& image, std::array<float, 256>& distribution)
{
    std::array<long long, 256> histogram {};
    long long samples = 0;
    if (image.pixels != nullptr && image.width > 0 && image.height > 0)
    {
        const int stepX = std::max (1, image.width / 512), stepY = std::max (1, image.height / 512);
        for (int y = 0; y < image.height; y += stepY)
            for (int x = 0; x < image.width; x += stepX)
            {
                ++histogram[image.pixels[(size_t) y * (size_t) image.width + (size_t) x]];
                ++samples;
            }
    }
    long long below = 0;
    for (int k = 0; k < 256; ++k)
    {
        distribution[(size_t) k] = samples == 0 ? 1.0f : (float) ((double) below / (double) samples);
        below += histogram[(size_t) k];
    }
}

// The cache keeps ownership of the returned image, and the next composition or drop frees it, so
// callers must hold the cache's lock and must not delete it. A failure returns null and leaves the
// earlier entry intact.
SxImageAlphaByte* composeAbrasionTexture (int W, int H, int seed, const WearMaskParams& P)
{
    auto& cache = AbrasionTextureCache::get();
    // The shaping flag is not compared, because it affects buildWearMask alone and not the
    // composed texture.
    if (cache.texture != nullptr && cache.width == W && cache.height == H && cache.seed == seed
         && cache.params.minimumLayers == P.minimumLayers && cache.params.maximumLayers == P.maximumLayers
         && cache.params.power == P.power && cache.params.blurRadius == P.blurRadius)
        return cache.texture.get();
    if (W < 1 || H < 1)
        return nullptr;

    // Passing through float makes very large neighbouring seeds pick the same textures: 16777217
    // becomes 16777216. The cache still compares the exact seed.
    const int s = (int) (float) seed;
    const int T = countAbrasionTextures();
    if (T < 1)
        return nullptr;

    // With one to three layers a hash of 0.5 gives 1 + (int) 1.5 = 2. The next line limits this to
    // the number of textures available.
    int n = std::min (P.maximumLayers, P.minimumLayers + (int) (hash (100, s) * (float) (P.maximumLayers - P.minimumLayers + 1)));
    n = std::max (1, std::min (n, T));

    std::vector<int> indices ((size_t) n);
    indices[0] = std::clamp ((int) (hash (101, s) * (float) T), 0, T - 1);
    // Steps at least one texture forward, so neighbouring layers differ unless the hash is exactly
    // 1. With 5 textures, previous index 3 and hash 0.5: (2 + 3 + 1) % 5 = 1.
    for (int i = 1; i < n; ++i)
        indices[(size_t) i] = ((int) (hash (102 + i, s) * (float) (T - 1)) + indices[(size_t) i - 1] + 1) % T;

    // Bit 1 of mirror flips the columns, bit 2 the rows.
    struct LayerImage { SxRef<SxImageAlphaByte> image; int mirror = 0; };
    std::vector<LayerImage> layers;
    for (int i = 0; i < n; ++i)
    {
        const auto names = ContentBundle::listBundleImageNames (abrasionGroup, false);
        if (names.isEmpty())
            return nullptr;
        const int count = names.size();
        const int k = (count + (indices[(size_t) i] % count)) % count;
        SxRef<SxImageAlphaByte> image (ContentBundle::loadBundleAlphaImage (abrasionGroup, names[k]));
        if (image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1)
            return nullptr;
        layers.push_back ({ std::move (image), std::min (3, (int) (hash (200 + 2 * i, s) * 4.0f)) });
    }

    SxRef<SxImageAlphaByte> result (SxImageAlphaByte::tryCreateBlank (W, H));
    if (result == nullptr)
        return nullptr;

    // Column and row lookups per layer: every texture is stretched over the image.
    std::vector<std::vector<int>> columns (layers.size()), rows (layers.size());
    for (size_t j = 0; j < layers.size(); ++j)
    {
        const auto& t = *layers[j].image;
        columns[j].resize ((size_t) W);
        rows[j].resize ((size_t) H);
        for (int x = 0; x < W; ++x)
        {
            // The product is formed in 64 bits, since texture width times x can exceed an int.
            int c = (int) std::min ((long long) t.width * x / W, (long long) t.width - 1);
            columns[j][(size_t) x] = (layers[j].mirror & 1) != 0 ? t.width - 1 - c : c;
        }
        for (int y = 0; y < H; ++y)
        {
            int r = (int) std::min ((long long) t.height * y / H, (long long) t.height - 1);
            rows[j][(size_t) y] = (layers[j].mirror & 2) != 0 ? t.height - 1 - r : r;
        }
    }
    // Multiplying can only darken, and more so with a higher power: 200 under a sample of 128
    // becomes 100 with power 1 and 25 with power 3.
    const int power = std::max (P.power, 0);
    runRowBands (H, W, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            auto* out = result->pixels + (size_t) y * (size_t) W;
            for (int x = 0; x < W; ++x)
            {
                int v = 0;
                for (size_t j = 0; j < layers.size(); ++j)
                {
                    const auto& t = *layers[j].image;
                    const int sample = t.pixels[(size_t) rows[j][(size_t) y] * (size_t) t.width + (size_t) columns[j][(size_t) x]];
                    if (j == 0)
                        v = sample;
                    else
                        for (int p = 0; p < power; ++p)
                            v = v * sample / 255;
                }
                out[x] = (std::uint8_t) v;
            }
        }
    });
    // The sources are freed before the blur, as they are no longer needed.
    layers.clear();
    if (P.blurRadius > 0.0f)
        blurAlphaImage (*result, *result, P.blurRadius);

    cache.texture = std::move (result);
    cache.width = W;
    cache.height = H;
    cache.seed = seed;
    cache.params = P;
    computeLevelDistribution (*cache.texture, cache.distribution);
    ++cache.compositions;
    return cache.texture.get();
}

// The caller owns the result. Null means the mask could not be allocated; a texture that could not
// be composed gives a blank mask instead, so callers that must tell the difference check the
// texture count first.
SxImageAlphaByte* buildWearMask (int w, int h, float amount, int seed, const WearMaskParams& P)
{
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::tryCreateBlank (std::max (w, 1), std::max (h, 1)));
    if (mask == nullptr)
        return nullptr;
    auto& cache = AbrasionTextureCache::get();
    // Held until the return, because t points into the cache and the distribution is read there
    // too.
    const std::lock_guard<std::mutex> guard (cache.lock);
    const auto* t = composeAbrasionTexture (w, h, seed, P);
    if (t == nullptr || t->width != mask->width || t->height != mask->height)
        return mask.release();

    // Each mask pixel is its texture pixel through a table of 256 values.
    const auto shapeThrough = [&] (const std::array<std::uint8_t, 256>& shaped)
    {
        const size_t width = (size_t) mask->width;
        runRowBands (mask->height, mask->width, [&] (int firstRow, int endRow)
        {
            for (size_t i = (size_t) firstRow * width, end = (size_t) endRow * width; i < end; ++i)
                mask->pixels[i] = shaped[t->pixels[i]];
        });
    };
    if (P.percentileShaping)
    {
        const float c = std::isfinite (amount) ? std::clamp (amount, 0.0f, 1.0f) : 0.0f;
        // Amount 0 keeps the mask blank and avoids dividing by zero below.
        if (c > 0.0f)
        {
            std::array<std::uint8_t, 256> shaped {};
            for (int k = 0; k < 256; ++k)
            {
                // Wear is full at the darkest levels and fades to 0 where the share of darker
                // pixels reaches c. With c = 0.2 and a share of 0.05, f is 0.75 and the smooth
                // curve gives 215.
                const float f = std::clamp (1.0f - cache.distribution[(size_t) k] / c, 0.0f, 1.0f);
                shaped[(size_t) k] = (std::uint8_t) (int) ((3.0f - 2.0f * f) * f * f * 255.0f + 0.5f);
            }
            shapeThrough (shaped);
        }
    }
    else
    {
        const float a = std::isfinite (amount) ? amount : 0.0f;
        // Amount 1 puts the cut at half brightness: level 0 gives 255, level 51 gives u = 0.6 and
        // 92, and levels from 128 up give 0. Amount 0 leaves only nearly black levels.
        const float b = (1.0f - a) * 0.49f + 0.5f;
        const float d = std::max (0.001f, 1.0f - b);
        std::array<std::uint8_t, 256> shaped {};
        for (int k = 0; k < 256; ++k)
        {
            const float u = (1.0f - (float) k / 255.0f - b) / d;
            shaped[(size_t) k] = u < 0.0f ? 0 : (std::uint8_t) std::min (255, (int) (std::min (u, 1.0f) * std::min (u, 1.0f) * 255.0f + 0.5f));
        }
        shapeThrough (shaped);
    }
    return mask.release();
}

SxImageAlphaByte* buildWearMaskWear (int w, int h, float amount, int seed)
{
    return buildWearMask (w, h, amount, seed, wearMaskParamsForWear());
}

// Composes at no more than 512 pixels on the long side and enlarges the result, which is cheaper
// and suits soft patches: 4096 x 3072 is built as 512 x 384. Unlike buildWearMask it returns null
// when there are no textures, which the relief reads as no worn patches.
SxImageAlphaByte* buildReducedWearMask (int w, int h, float amount, int seed)
{
    if (w <= 0 || h <= 0 || countAbrasionTextures() < 1)
        return nullptr;
    const float s = std::min (1.0f, 512.0f / (float) std::max (w, h));
    const int rw = std::max (8, (int) ((float) w * s)), rh = std::max (8, (int) ((float) h * s));
    SxRef<SxImageAlphaByte> reduced (buildWearMask (rw, rh, amount, seed, { 1, 3, 1, true, 1.5f }));
    if (reduced == nullptr || (rw == w && rh == h))
        return reduced.release();
    SxRef<SxImageAlphaByte> full (SxImageAlphaByte::tryCreateBlank (w, h));
    if (full == nullptr)
        return nullptr;
    full->drawScaled (*reduced, PixelRect::ofSize (rw, rh), PixelRect::ofSize (w, h), 1);
    return full.release();
}

// Takes the lock itself, so it must not be called by code that already holds it: the mutex is not
// recursive.
void dropAbrasionTextureCache()
{
    auto& cache = AbrasionTextureCache::get();
    const std::lock_guard<std::mutex> guard (cache.lock);
    cache.texture.reset();
    cache.width = 0;
    cache.height = 0;
}
