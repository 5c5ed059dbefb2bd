/*
 * Softens an alpha image and then cuts it against noise maps, one tile at a time. The caller's
 * alpha goes through a grey RGBA copy, and guideTileLoop takes two callbacks: one makes the guide
 * for a tile's outer rectangle, the other appends the filters to that tile's chain. Filters act in
 * the order they are appended, so a blur has to come before the program that reads its result. The
 * margin worked out up front must cover the blurs, or tile borders would show.
 */
#include "optional/imaging/gpu/guide/NoiseMapOperations.h"

#include "optional/imaging/gpu/GpuOperationHelpers.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/guide/GuideTexturePassFilter.h"
#include "optional/imaging/gpu/guide/GuideTileOperations.h"

#include "gpu/ShaderText.h"
#include "gpu/filters/GPUImageGaussianBlur.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace noisemapoperations
{
    int clampedWhole (double value)
    {
        // NaN and infinities are caught first, because std::clamp passes NaN on and casting it to
        // int is undefined. The cast drops the fraction: 12.9 gives 12, -3 gives 0.
        return std::isfinite (value) ? (int) std::clamp (value, 0.0, 1.0e5) : 0;
    }

    /** What a blur of the radius reaches, in pixels (its boxes stay within 2 x radius). */
    int blurReach (float radius)
    {
        // Radius 3.2 gives 6.4, rounded up to 7, plus 2 spare pixels makes 9. A zero or negative
        // radius still yields 2.
        return clampedWhole (std::ceil (2.0 * std::max ((double) radius, 0.0))) + 2;
    }

    std::unique_ptr<GPUImageGaussianBlur> makeBlur (float radius, int passes)
    {
        auto blur = std::make_unique<GPUImageGaussianBlur>();
        blur->setupWithSigma (std::max (radius, 0.0f), passes, false);
        return blur;
    }

    // The callers differ in mapSize: gpuNoiseMapFilter passes the size of the whole map,
    // gpuTwoStageNoiseMapFilter the size of the tile's guide.
    std::unique_ptr<GuideTexturePassFilter> makeProgram (const char* file, const SxImageRgbaBytes& guide, float seed, GPUSize mapSize)
    {
        auto program = std::make_unique<GuideTexturePassFilter>();
        program->build (gpuImageVertexShaderText(), optionalFragmentSource (file), 1);
        program->addGuideImage (4, "noiseMapSource", guide);
        program->setFloat (seed + 1.0f, "seed");
        program->setFloat (1.0f, "scale");
        program->setVec2 (mapSize, "noiseMapSize");
        return program;
    }

    float docScaleOf (const SxImageAlphaByte& image)
    {
        // The factor is 1 / 1024, so a 512 x 2048 image has a scale of 2.
        return (float) std::max (image.width, image.height) * 0.0009765625f;
    }
}

void gpuNoiseMapFilter (SxImageAlphaByte& image, const SxImageAlphaByte& noiseMap, float seed, float blurRadius, bool variant)
{
    // Either term can win. Radius 10 on a 2048 pixel image gives 40 against a reach of 22, so 40;
    // on a 512 pixel image it gives 10 against 22, so 22.
    const int margin = std::max (noisemapoperations::clampedWhole (2.0 * (double) blurRadius * (double) noisemapoperations::docScaleOf (image)),
                                 noisemapoperations::blurReach (blurRadius));
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey)
    {
        guideTileLoop (grey, margin,
                       [&] (const GpuTile& tile) { return greyGuideTile (noiseMap, tile.outer); },
                       [&] (GpuTile&, const SxImageRgbaBytes& guide, GpuTileChain& chain)
        {
            chain.append (noisemapoperations::makeBlur (blurRadius, 2));
            chain.append (noisemapoperations::makeProgram (variant ? "NoiseMapB.frag" : "NoiseMapA.frag", guide, seed,
                                                           { (float) noiseMap.width, (float) noiseMap.height }));
        });
    });
}

// The reaches of the two blurs are added: radii 3 and 5 need at least 8 + 12 = 20 pixels of
// margin.
void gpuTwoStageNoiseMapFilter (SxImageAlphaByte& image, const SxImageAlphaByte& firstMap, const SxImageAlphaByte& secondMap,
                                float seed, float blurRadius1, float blurRadius2)
{
    // The second stage reads what the first wrote, so both blurs count.
    const int margin = std::max (noisemapoperations::clampedWhole (2.0 * (double) blurRadius1 * (double) noisemapoperations::docScaleOf (image)),
                                 noisemapoperations::blurReach (blurRadius1) + noisemapoperations::blurReach (blurRadius2));
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey)
    {
        guideTileLoop (grey, margin,
                       [&] (const GpuTile& tile)
                       {
                           // The first map in the red byte, the second in the green, 0 where a map does not reach.
                           const auto first = greyGuideTile (firstMap, tile.outer);
                           const auto second = greyGuideTile (secondMap, tile.outer);
                           // The blank takes its size from the first guide, and the loop reads
                           // both guides with one index. That works because both are cut for the
                           // same outer rectangle.
                           SxRef<SxImageRgbaBytes> packed (SxImageRgbaBytes::createBlank (first->width, first->height));
                           for (std::size_t i = 0, n = packed->getPixelCount(); i < n; ++i)
                               packed->pixels[i] = PackedArgb::fromArgb (0, PackedArgb::getRed (first->pixels[i]),
                                                                         PackedArgb::getRed (second->pixels[i]), 0);
                           return packed;
                       },
                       [&] (GpuTile&, const SxImageRgbaBytes& guide, GpuTileChain& chain)
        {
            const GPUSize tileSize { (float) guide.width, (float) guide.height };
            chain.append (noisemapoperations::makeBlur (blurRadius1, 1));
            chain.append (noisemapoperations::makeProgram ("NoiseMapA.frag", guide, seed, tileSize));
            // This blur works on the first program's output, not on the image, so the four appends
            // cannot be reordered.
            chain.append (noisemapoperations::makeBlur (blurRadius2, 1));
            chain.append (noisemapoperations::makeProgram ("NoiseMapC.frag", guide, seed, tileSize));
        });
    });
}
