/*
 * Runs shader programs that read a guide image next to the image being filtered. Everything passes
 * through guideTileLoop, which asks one callback for a tile's guide and another for its filter
 * chain. Jitter and diffuse share runEdgeMapProgram and differ in shader file and uniforms, while
 * the tensor-guided filter computes its own margin and cuts its guide at the tensors' resolution.
 * Margins grow with the pass count, since each pass reads what the one before it wrote.
 */
#include "optional/imaging/gpu/guide/GuideTileOperations.h"

#include "optional/imaging/gpu/GpuOperationHelpers.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/guide/GuideTexturePassFilter.h"
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"

#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace guidetileoperations
{
    // Truncates, and maps negative or non-finite values to 0 and large ones to 100000, so the
    // conversion to int is defined.
    int clampedWhole (double value)
    {
        return std::isfinite (value) ? (int) std::clamp (value, 0.0, 1.0e5) : 0;
    }

    float docScaleOf (const SxImageRgbaBytes& image)
    {
        // The factor is 1/1024, so an image 2048 pixels on its longer side gives 2.
        return (float) std::max (image.width, image.height) * 0.0009765625f;
    }

    /** The margin of a per-pass reach over every pass, at least the table's value. */
    int marginFor (double tableMargin, int reachPerPass, int passes)
    {
        // With radius 8 and k = 2 the table value is 32 and the reach per pass 16. One pass keeps
        // 32, while three passes need 3 x 16 = 48; with less, the tile's outer pixels would be
        // filtered from neighbours that the tile lacks.
        return std::max (clampedWhole (tableMargin), reachPerPass * std::max (passes, 1));
    }

    juce::String fragmentWithHash (const char* file)
    {
        return optionalFragmentSource (file);
    }

    /** An edge-map program over the edge map's grey tiles. */
    void runEdgeMapProgram (SxImageRgbaBytes& image, const SxImageAlphaByte& edgeMap, const char* file, float radius, int passes,
                            const std::function<void (GuideTexturePassFilter&)>& setUniforms)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;
        const float k = docScaleOf (image);
        const int margin = marginFor (2.0 * (double) radius * (double) k, clampedWhole ((double) radius * (double) k), passes);
        // Loaded once before the loop and shared by every tile's filter.
        const juce::String fragment = fragmentWithHash (file);
        guideTileLoop (image, margin,
                       [&] (const GpuTile& tile) { return greyGuideTile (edgeMap, tile.outer); },
                       [&] (GpuTile& tile, const SxImageRgbaBytes& guide, GpuTileChain& chain)
        {
            auto filter = std::make_unique<GuideTexturePassFilter>();
            // The program has to exist before any uniform is set, so build comes first.
            filter->build (gpuImageVertexShaderText(), fragment, passes);
            filter->addGuideImage (3, "edgeMap", guide);
            filter->setFloat (k, "docScale");
            // The outer corner is used, margin included, because that is where the tile's first
            // pixel lies in the whole image. Random patterns computed from the position then
            // continue across tiles.
            filter->setTileOffset (tile.outer.left, tile.outer.top);
            setUniforms (*filter);
            chain.append (std::move (filter));
        });
    }
}

void guideTileLoop (SxImageRgbaBytes& image, int margin,
                    const std::function<SxRef<SxImageRgbaBytes> (const GpuTile& tile)>& buildGuide,
                    const std::function<void (GpuTile& tile, const SxImageRgbaBytes& guide, GpuTileChain& chain)>& buildChain)
{
    GpuTiledPassOptions options;
    // A negative margin is treated as 0, and the tile edge is chosen from the corrected value.
    options.margin = std::max (margin, 0);
    options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t1, options.margin);
    // Holds the current tile's guide after the callback ends, until the next tile's guide replaces
    // it.
    SxRef<SxImageRgbaBytes> guide;
    runGpuTiledPass (image, options, [&] (GpuTile& tile, GpuTileChain& chain)
    {
        guide = buildGuide (tile);
        // A builder may return null; no filter is then added for that tile.
        if (guide != nullptr)
            buildChain (tile, *guide, chain);
    });
}

SxRef<SxImageRgbaBytes> greyGuideTile (const SxImageAlphaByte& map, const PixelRect& rect)
{
    // The rectangle is inclusive, so left 10 and right 19 give a width of 10. Degenerate
    // rectangles still give one pixel.
    const int w = std::max ((int) rect.right - (int) rect.left + 1, 1);
    const int h = std::max ((int) rect.bottom - (int) rect.top + 1, 1);
    SxRef<SxImageAlphaByte> part (SxImageAlphaByte::createBlank (w, h));
    // Without map pixels the blank part stays 0 and the tile comes out black.
    if (map.pixels != nullptr)
        part->copyRegion (map, rect, { 0.0f, 0.0f });
    SxRef<SxImageRgbaBytes> tile (SxImageRgbaBytes::createBlank (w, h));
    tile->setFromAlpha (*part);
    return tile;
}

void gpuEdgeJitter (SxImageRgbaBytes& image, const SxImageAlphaByte& edgeMap, float jitterRadius, float edgeDifference,
                    float seed, int passes)
{
    // The radius is passed twice: here it sizes the margin, scaled by k, and as a uniform it goes
    // to the program unscaled beside docScale.
    guidetileoperations::runEdgeMapProgram (image, edgeMap, "EdgeJitter.frag", jitterRadius, passes, [&] (GuideTexturePassFilter& f)
    {
        f.setFloat (seed + 1.0f, "seed");
        f.setFloat (jitterRadius, "jitterRadius");
        f.setFloat (edgeDifference, "edgeDifference");
    });
}

void gpuEdgeJitterAlpha (SxImageAlphaByte& image, const SxImageAlphaByte& edgeMap, float jitterRadius, float edgeDifference,
                         float seed, int passes)
{
    // The alpha image takes the same route as a colour image, through a grey RGBA copy, so both
    // kinds share one margin and one program.
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey) { gpuEdgeJitter (grey, edgeMap, jitterRadius, edgeDifference, seed, passes); });
}

void gpuEdgeDiffuse (SxImageRgbaBytes& image, const SxImageAlphaByte& edgeMap, float diffuseRadius, float seed, int passes)
{
    guidetileoperations::runEdgeMapProgram (image, edgeMap, "EdgeDiffuse.frag", diffuseRadius, passes, [&] (GuideTexturePassFilter& f)
    {
        f.setFloat (seed + 1.0f, "seed");
        f.setFloat (diffuseRadius, "diffuseRadius");
    });
}

void gpuEdgeDiffuseAlpha (SxImageAlphaByte& image, const SxImageAlphaByte& edgeMap, float diffuseRadius, float seed, int passes)
{
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey) { gpuEdgeDiffuse (grey, edgeMap, diffuseRadius, seed, passes); });
}

void gpuTensorGuidedFilter (SxImageRgbaBytes& image, const SxImageRgbaBytes& tensors, float length, float sigma, float scale,
                            float seed, int passes)
{
    // Both sizes are checked first because the ratio below divides by the image's width and
    // height.
    if (image.pixels == nullptr || image.width < 1 || image.height < 1
         || tensors.pixels == nullptr || tensors.width < 1 || tensors.height < 1)
        return;
    // Lengths below 1 still walk one step: 0.4 truncates to 0 and is raised to 1.
    const int steps = std::max (guidetileoperations::clampedWhole (length), 1);
    const double reach = std::ceil ((double) steps * std::abs ((double) scale));
    // For length 10, scale 1.5 and two passes, the reach is 15, plus 1 makes 16, and the margin is
    // 32 against a table value of 15. The reach uses the absolute scale, so a negative scale still
    // gets a margin although its table value clamps to 0.
    const int margin = guidetileoperations::marginFor ((double) length * (double) scale, guidetileoperations::clampedWhole (reach) + 1, passes);
    // The smaller of the two ratios serves both directions. Tensors of 500 x 400 for an image of
    // 2000 x 1000 give min(0.25, 0.4) = 0.25, so a margin of 32 becomes 8 tensor pixels.
    const float ratio = std::min ((float) tensors.width / (float) image.width, (float) tensors.height / (float) image.height);

    const int edge = gpuOperationTileEdge (GpuTileEdgeRule::t1, margin);
    const int tensorEdge = std::max ((int) ((float) edge * ratio), 1);
    const int tensorMargin = guidetileoperations::clampedWhole ((double) margin * (double) ratio);
    // The step count is written into the program text as a literal and not set as a uniform, so
    // each different count yields a different program text.
    const juce::String fragment = guidetileoperations::fragmentWithHash ("TensorGuided.frag")
                                      .replace ("HARD_CODED_LENGTH", juce::String (steps));

    guideTileLoop (image, margin,
                   [&] (const GpuTile& tile)
                   {
                       // Both branches must return a reference the loop can own: a single tile
                       // shares the full tensor image by retaining it, and otherwise a new piece
                       // is cut.
                       return tile.isWholeImage ? sxRetain (const_cast<SxImageRgbaBytes*> (&tensors))
                                                : cutImageRect (tensors, companionTileRect (tensors.width, tensors.height, tensorEdge,
                                                                                            tile.column, tile.row, tensorMargin));
                   },
                   [&] (GpuTile& tile, const SxImageRgbaBytes& guide, GpuTileChain& chain)
    {
        auto filter = std::make_unique<GuideTexturePassFilter>();
        filter->build (gpuImageVertexShaderText(), fragment, passes);
        filter->addGuideImage (3, "tensors", guide);
        filter->setFloat (seed + 1.0f, "seed");
        filter->setFloat (sigma, "SIGMA");
        // These are the sizes of the guide tile and not of the full tensor image, because the
        // bound texture holds only that tile.
        filter->setFloat ((float) guide.width, "tensorWidth");
        filter->setFloat ((float) guide.height, "tensorHeight");
        filter->setFloat (scale, "Scale");
        filter->setTileOffset (tile.outer.left, tile.outer.top);
        chain.append (std::move (filter));
    });
}
