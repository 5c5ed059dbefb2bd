/*
 * Runs one of three shader programs repeatedly over an image in tiles. Each public function picks
 * a constant Program record and hands it to run, which turns the record, the pass count and the
 * image size into a margin and a tile edge, then builds one filter per tile. The alpha forms wrap
 * the colour forms in a grey copy.
 */
#include "optional/imaging/gpu/multipass/MultiPassOperations.h"

#include "optional/imaging/gpu/GpuOperationHelpers.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/guide/GuideTexturePassFilter.h"
#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/ShaderText.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace multipassoperations
{
    struct Program
    {
        const char* vertexFile;      ///< empty for the plain pass-through stage
        const char* fragmentFile;
        float marginPerK;            ///< the margin for k = 1 (x diffuse for the diffuse program)
        int reachPerPass;            ///< pixels a pass reads away from its own (0: from the diffuse)
        // An upper bound only: run takes the smaller of this and the edge that the tile rule
        // allows for the margin.
        int requestedEdge;
    };

    // Its reach depends on the amount, so it is left at 0 here and worked out in run.
    const Program diffuse { "TexelPassThrough.vert", "Diffuse.frag", 2.0f, 0, 2000 };
    const Program neighbourhood { "Neighbourhood.vert", "Neighbourhood.frag", 10.0f, 1, 1024 };
    // The empty vertex name makes run use the shared pass-through vertex text.
    const Program repeated { "", "RepeatedPass.frag", 20.0f, 2, 2000 };

    int clampedWhole (double value)
    {
        return std::isfinite (value) ? (int) std::clamp (value, 0.0, 1.0e5) : 0;
    }

    // The amount and the seed matter to the diffuse program alone; the other callers pass zeros.
    void run (SxImageRgbaBytes& image, const Program& program, int passes, float diffuseAmount, float seed)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;
        const float k = (float) std::max (image.width, image.height) * 0.0009765625f;
        // The record is recognised by its address, so a copy of it would be treated as an ordinary
        // program.
        const bool isDiffuse = &program == &diffuse;
        // The margin has to count the one pass that is drawn even for a count of 0 or less.
        const int drawnPasses = std::max (passes, 1);

        // The table's margin, raised to what every pass together reaches.
        const double tableMargin = (double) program.marginPerK * (isDiffuse ? (double) diffuseAmount : 1.0) * (double) k;
        // The shift is in whole pixels, so the reach is cut down: an amount of 5.5 at k = 1
        // reaches 5 pixels a pass.
        const int reachPerPass = isDiffuse ? clampedWhole ((double) diffuseAmount * (double) k) : program.reachPerPass;
        // For the repeated program at k = 1, 12 passes reach 24 pixels against the table's 20, so
        // 24 is used; with 5 passes the table's 20 stays.
        const int margin = std::max (clampedWhole (tableMargin), clampedWhole ((double) reachPerPass * (double) drawnPasses));

        const juce::String vertex = juce::String (program.vertexFile).isEmpty() ? juce::String (gpuImageVertexShaderText())
                                                                               : optionalShaderFile (program.vertexFile);
        const juce::String fragment = optionalFragmentSource (program.fragmentFile);

        GpuTiledPassOptions options;
        options.margin = margin;
        options.tileEdge = std::min (program.requestedEdge, gpuOperationTileEdge (GpuTileEdgeRule::t1, margin));
        runGpuTiledPass (image, options, [&] (GpuTile& tile, GpuTileChain& chain)
        {
            auto filter = std::make_unique<GuideTexturePassFilter>();
            // Each tile gets a filter of its own because the chain takes ownership of it below.
            // The shader texts are loaded once, outside the loop.
            filter->build (vertex, fragment, passes);
            if (isDiffuse)
            {
                filter->setFloat (diffuseAmount, "diffuse");
                filter->setFloat (seed, "seed");
                filter->setFloat (k, "docScale");
            }
            // Gives the program the tile's place in the whole image, margin included, so that a
            // choice drawn from a pixel's place agrees between overlapping tiles.
            filter->setTileOffset (tile.outer.left, tile.outer.top);
            chain.append (std::move (filter));
        });
    }
}

void gpuDiffuse (SxImageRgbaBytes& image, float diffuse, int passes, float seed)
{
    multipassoperations::run (image, multipassoperations::diffuse, passes, diffuse, seed);
}

void gpuDiffuseAlpha (SxImageAlphaByte& image, float diffuse, int passes, float seed)
{
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey) { gpuDiffuse (grey, diffuse, passes, seed); });
}

void gpuNeighbourhoodPasses (SxImageRgbaBytes& image, int passes)
{
    multipassoperations::run (image, multipassoperations::neighbourhood, passes, 0.0f, 0.0f);
}

void gpuNeighbourhoodPassesAlpha (SxImageAlphaByte& image, int passes)
{
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey) { gpuNeighbourhoodPasses (grey, passes); });
}

void gpuRepeatedPasses (SxImageRgbaBytes& image, int passes)
{
    multipassoperations::run (image, multipassoperations::repeated, passes, 0.0f, 0.0f);
}

void gpuRepeatedPassesAlpha (SxImageAlphaByte& image, int passes)
{
    runOnGreyCopy (image, [&] (SxImageRgbaBytes& grey) { gpuRepeatedPasses (grey, passes); });
}
