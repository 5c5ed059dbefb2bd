#pragma once

#include "core/system/SxSmartPtr.h"

#include <array>
#include <mutex>

class SxImageAlphaByte;

/** How the wear textures of the bundle group "Abrasion" are combined and shaped. */
struct WearMaskParams
{
    int minimumLayers = 1;        ///< fewest textures multiplied
    int maximumLayers = 3;        ///< most textures multiplied
    int power = 1;                ///< times each further texture multiplies the product
    bool percentileShaping = true; ///< the darkest fraction wears (else a soft threshold)
    float blurRadius = 0.0f;      ///< blur of the composed texture (0: none)
};

/** {1, 3, 1, percentile, no blur}: the wear-through mask. */
WearMaskParams wearMaskParamsForWear() noexcept;
/** {2, 5, 3, threshold, no blur}: the relief variation mask. */
WearMaskParams wearMaskParamsForVariation() noexcept;

/** The composed abrasion texture every abrasion layer shares: one entry, replaced by
    every request of another size, seed or parameters. Guarded by its own lock,
    which composeAbrasionTexture's callers hold. */
struct AbrasionTextureCache
{
    std::mutex lock;
    SxRef<SxImageAlphaByte> texture;        ///< the composed texture
    int width = 0, height = 0, seed = 0;
    WearMaskParams params;
    std::array<float, 256> distribution {}; ///< entry k: fraction of sampled pixels below level k
    int compositions = 0;                   ///< how many textures were composed (a hit counts nothing)

    /** The process-wide cache. */
    static AbrasionTextureCache& get();
};

/** Number of entries of the bundle group "Abrasion". */
int countAbrasionTextures();

/** The composed texture for the size, seed and parameters (owned by the cache; the
    caller holds the cache lock), null when no texture could be composed. */
SxImageAlphaByte* composeAbrasionTexture (int width, int height, int seed, const WearMaskParams& params);

/** Fills the 256-entry level distribution of the image, sampling at most about
    512 x 512 pixels; 1.0 everywhere without samples. */
void computeLevelDistribution (const SxImageAlphaByte& image, std::array<float, 256>& distribution);

/** A new width x height wear mask (owned by the caller), all zero when no texture
    could be composed. Takes the cache lock. */
SxImageAlphaByte* buildWearMask (int width, int height, float amount, int seed, const WearMaskParams& params);

/** buildWearMask with the wear-through parameters. */
SxImageAlphaByte* buildWearMaskWear (int width, int height, float amount, int seed);

/** The worn-patch mask composed at most 512 pixels on the longer side (blur 1.5) and
    scaled to width x height; null for an empty size or without textures. */
SxImageAlphaByte* buildReducedWearMask (int width, int height, float amount, int seed);

/** Frees the composed texture under the cache lock (its size recorded as 0). */
void dropAbrasionTextureCache();
