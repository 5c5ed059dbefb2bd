/*
 * Builds sharpening chains of GPU filter nodes and runs them tile by tile. Each operation first
 * works out how far its filters read, uses that as the tile margin, derives the tile edge from it,
 * and then fills the chain in a callback that runs with the tile. The flow-smooth form also cuts a
 * matching piece of its tensor guide, whose size may differ from the image's.
 */
#include "optional/imaging/gpu/sharpen/SharpenOperations.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/filters/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/GPUImageColorConversion.h"
#include "gpu/filters/GPUImageMotionBlur.h"
#include "gpu/filters/GPUImageUnsharpMaskFilter.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace sharpenoperations
{
    // Drops the fraction, so 9.2 gives 9; a caller that needs rounding up applies ceil first.
    // Negative and non-finite reaches become 0.
    int wholeReach (float value)
    {
        return std::isfinite (value) ? (int) std::clamp (value, 0.0f, 1.0e5f) : 0;
    }

    float longestReach (const FlowSmoothSharpenSettings& s)
    {
        // The motion length is taken with its sign, so a negative one does not count here; the
        // summed reach in flowSmoothSharpenMargin uses its absolute value.
        return std::max ({ s.motionLength, s.rgbRadius, s.lightnessRadius, s.smoothingLength * s.docScale });
    }

    // Initialises the node before ownership passes to the chain. The returned reference is to the
    // node the chain now holds.
    template <typename Node>
    Node& appendInitialised (GpuTileChain& chain)
    {
        auto node = std::make_unique<Node>();
        node->init();
        return chain.append (std::move (node));
    }
}

void gpuUnsharpMask (SxImageRgbaBytes& image, float radius, float intensity)
{
    GpuTiledPassOptions options;
    options.margin = sharpenoperations::wholeReach (2.0f * radius);
    options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t1, options.margin);
    runGpuTiledPass (image, options, [&] (GpuTile&, GpuTileChain& chain)
    {
        auto node = std::make_unique<GPUImageUnsharpMaskFilter>();
        node->setup (radius, intensity);
        chain.append (std::move (node));
    });
}

void gpuUnsharpMaskLab (SxImageRgbaBytes& image, float radius, float lightness, float a, float b)
{
    // The Gaussian inside reaches 2 r, as in the RGB form: a margin of r alone would
    // let tiles show seams.
    GpuTiledPassOptions options;
    options.margin = sharpenoperations::wholeReach (2.0f * radius);
    options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t1, options.margin);
    runGpuTiledPass (image, options, [&] (GpuTile&, GpuTileChain& chain)
    {
        // The channel filter must sit between the two conversions, since its intensities apply to
        // lightness, a and b rather than to red, green and blue.
        sharpenoperations::appendInitialised<GPUImageRGBToLabColorConversion> (chain);
        auto node = std::make_unique<GPUImageUnsharpMaskChannelFilter>();
        node->setup (radius, lightness, a, b);
        chain.append (std::move (node));
        sharpenoperations::appendInitialised<GPUImageLabToRGBColorConversion> (chain);
    });
}

int flowSmoothSharpenMargin (const FlowSmoothSharpenSettings& settings)
{
    // 2.1 x the longest reach, and never less than the stages' reaches added up (each
    // stage reads what the one before it wrote): smoothing 2 x g, motion blur 2 a, the
    // two Gaussians 2 c and 2 e.
    const auto& s = settings;
    // With smoothing 5 at scale 2, motion 8 and radii 3 and 4, the longest reach is 10 and gives
    // about 21, while the sum gives 2 x 25 = 50, which wins. The 2.1 rule decides when a single
    // stage does nearly all the reaching.
    const float stated = 2.1f * sharpenoperations::longestReach (s);
    const float chained = 2.0f * (s.smoothingLength * s.docScale + std::abs (s.motionLength) + s.rgbRadius + s.lightnessRadius);
    return std::max (sharpenoperations::wholeReach (stated), sharpenoperations::wholeReach (std::ceil (chained)));
}

void gpuFlowSmoothSharpen (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageRgbaBytes& tensor,
                           const FlowSmoothSharpenSettings& settings)
{
    // The destination's width is the divisor below, and a tensor without pixels could not guide
    // the smoothing; in both cases the destination stays unchanged.
    if (destination.width < 1 || tensor.pixels == nullptr || tensor.width < 1 || tensor.height < 1)
        return;
    const float ratio = (float) tensor.width / (float) destination.width;

    GpuTiledPassOptions options;
    options.source = GpuTileSource::otherImage;
    options.otherSource = &source;
    options.margin = flowSmoothSharpenMargin (settings);
    options.tileEdge = gpuOperationTileEdge (GpuTileEdgeRule::t1, options.margin);
    // Margin and edge are scaled to the tensor's pixels: at ratio 0.5 a margin of 50 becomes 25
    // and an edge of 1900 becomes 950. The edge stays at least 1 for very small tensors.
    const int tensorMargin = sharpenoperations::wholeReach ((float) options.margin * ratio);
    const int tensorEdge = std::max ((int) ((float) options.tileEdge * ratio), 1);

    // Declared outside the callback so that the cut piece outlives it and stays valid until the
    // next tile's cut replaces it.
    SxRef<SxImageRgbaBytes> tensorTile;
    runGpuTiledPass (destination, options, [&] (GpuTile& tile, GpuTileChain& chain)
    {
        const SxImageRgbaBytes* tileTensor = &tensor;
        if (! tile.isWholeImage)
        {
            tensorTile = cutImageRect (tensor, companionTileRect (tensor.width, tensor.height, tensorEdge, tile.column, tile.row, tensorMargin));
            tileTensor = tensorTile.get();
        }

        auto smooth = std::make_unique<GPUImageAnisotropicSmooth>();
        smooth->setUseProgramCache (true);
        smooth->setCheckFragmentSource (true);
        smooth->setTensorImage (tileTensor, settings.smoothingLength, settings.docScale);
        chain.append (std::move (smooth));

        auto motion = std::make_unique<GPUImageMotionBlur>();
        motion->setUseProgramCache (true);
        motion->setCheckFragmentSource (true);
        motion->initWithLength (settings.motionLength, 0);
        motion->setAngle (settings.motionAngle);
        motion->setPasses (1);
        chain.append (std::move (motion));

        auto rgb = std::make_unique<GPUImageUnsharpMaskFilter>();
        rgb->setName ("unSharpMaskFilter1");
        rgb->setup (settings.rgbRadius, settings.rgbIntensity);
        chain.append (std::move (rgb));

        sharpenoperations::appendInitialised<GPUImageRGBToLabColorConversion> (chain);
        auto lightness = std::make_unique<GPUImageUnsharpMaskChannelFilter>();
        lightness->setName ("unSharpMaskFilter2");
        // Intensities of 0 for a and b leave the colour channels as they are, so only lightness is
        // sharpened.
        lightness->setup (settings.lightnessRadius, settings.lightnessIntensity, 0.0f, 0.0f);
        chain.append (std::move (lightness));
        sharpenoperations::appendInitialised<GPUImageLabToRGBColorConversion> (chain);
    });
}
