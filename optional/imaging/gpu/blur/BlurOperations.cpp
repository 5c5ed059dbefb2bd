/*
 * Runs each blur as one filter node over the tiles of an image. An entry point works out a margin
 * from the node's parameters, then runBlur turns the margin and edge rule into pass options and
 * has a configured node appended for each tile. Margin and node must be derived from the same
 * values: if a node samples further than the margin, pixels beside a tile border miss their true
 * neighbours and a seam shows.
 */
#include "optional/imaging/gpu/blur/BlurOperations.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/filters/GPUImageBilateralFilter.h"
#include "gpu/filters/GPUImageBoxBlur.h"
#include "gpu/filters/GPUImageMotionBlur.h"
#include "gpu/filters/GPUImageSinglePassBilateralFilter.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace bluroperations
{
    // Turns a reach into whole pixels by dropping the fraction: 7.9 gives 7, -3 gives 0. NaN and
    // infinity give 0, and the clamp comes before the cast because converting a float that an int
    // cannot hold is undefined.
    int wholeReach (float value)
    {
        return std::isfinite (value) ? (int) std::clamp (value, 0.0f, 1.0e5f) : 0;
    }

    /** The family's pass: a clone as source, the rule's edge, one node per tile. */
    void runBlur (SxImageRgbaBytes& image, GpuTileEdgeRule rule, int margin,
                  const std::function<void (GpuTileChain&)>& appendNode)
    {
        if (image.pixels == nullptr || image.width < 1 || image.height < 1)
            return;
        GpuTiledPassOptions options;
        options.margin = margin;
        options.tileEdge = gpuOperationTileEdge (rule, margin);
        // The callers' lambdas hold their parameters by reference, so appendNode has to run before
        // the entry point returns.
        runGpuTiledPass (image, options, [&] (GpuTile&, GpuTileChain& chain) { appendNode (chain); });
    }

    // Builds and configures one node of either single-pass type. radiusCalls is how often
    // setRadius is given the same radius: 1 from gpuBilateralSinglePass, 2 from gpuBilateralEdge.
    template <typename Node>
    void appendSinglePassBilateral (GpuTileChain& chain, float radius, float rangeAmount, float blurFactor, int passes, int radiusCalls)
    {
        auto node = std::make_unique<Node>();
        node->init();
        for (int i = 0; i < radiusCalls; ++i)
            node->setRadius (radius);
        node->setRangeSigma (rangeAmount);
        node->setBlurMultiply (blurFactor);
        node->setPassCount (passes);
        chain.append (std::move (node));
    }
}

int bilateralMargin (float radius, float blurFactor)
{
    // Each of the two passes takes taps out to the whole radius (at most 32) in steps of
    // the blur multiplier, sampled linearly.
    const float used = blurFactor < 1.0f ? radius * blurFactor : radius;
    const float taps = std::isfinite (used) ? (float) std::clamp ((int) used, 0, 32) : 0.0f;
    // Radius 10 with factor 2 gives 10 taps and ceil(20) + 1 = 21, the extra texel being for
    // linear sampling. Radius 10 with factor 0.5 gives 5 taps and a reach of 6, so the plain
    // radius of 10 decides.
    const float reach = std::ceil (taps * std::max (blurFactor, 1.0f)) + (taps > 0.0f ? 1.0f : 0.0f);
    return std::max (bluroperations::wholeReach (radius), bluroperations::wholeReach (reach));
}

int singlePassBilateralMargin (float radius, float blurFactor, int passes, bool edgeFilter)
{
    // The two-dimensional kernels take 26 x 26 taps out to 12.5 steps of the blur
    // multiplier, sampled linearly, whatever the radius; every pass reaches as far again.
    const float perPass = std::isfinite (blurFactor) && blurFactor != 0.0f ? std::ceil (12.5f * std::abs (blurFactor)) + 1.0f : 0.0f;
    // Factor 2 gives ceil(25) + 1 = 26 per pass and 78 for three passes; with radius 10 the edge
    // filter's stated 40 is smaller, so the margin is 78. A pass count below 1 counts as one.
    const float reach = perPass * (float) std::max (passes, 1);
    const float stated = edgeFilter ? 2.0f * radius * blurFactor : 2.0f * radius;
    return std::max (bluroperations::wholeReach (stated), bluroperations::wholeReach (reach));
}

void gpuBilateral (SxImageRgbaBytes& image, float radius, float rangeAmount, float blurFactor)
{
    bluroperations::runBlur (image, GpuTileEdgeRule::t5, bilateralMargin (radius, blurFactor), [&] (GpuTileChain& chain)
    {
        auto node = std::make_unique<GPUImageBilateralFilter>();
        node->init();
        node->setRadius (radius);
        // The same split as in bilateralMargin: a factor below 1 goes into the radius while the
        // multiplier stays at 1, so the shrinking is not applied twice.
        if (blurFactor < 1.0f)
            node->setRadius (radius * blurFactor);
        node->setRangeSigma (rangeAmount);
        node->setBlurMultiply (std::max (blurFactor, 1.0f));
        chain.append (std::move (node));
    });
}

void gpuBilateralSinglePass (SxImageRgbaBytes& image, float radius, float rangeAmount, float blurFactor, int passes)
{
    bluroperations::runBlur (image, GpuTileEdgeRule::t6, singlePassBilateralMargin (radius, blurFactor, passes, false), [&] (GpuTileChain& chain)
    {
        bluroperations::appendSinglePassBilateral<GPUImageSinglePassBilateralFilter> (chain, radius, rangeAmount, blurFactor, passes, 1);
    });
}

void gpuBilateralEdge (SxImageRgbaBytes& image, float radius, float rangeAmount, float blurFactor, int passes)
{
    bluroperations::runBlur (image, GpuTileEdgeRule::t6, singlePassBilateralMargin (radius, blurFactor, passes, true), [&] (GpuTileChain& chain)
    {
        bluroperations::appendSinglePassBilateral<GPUImageBilateralEdgeFilter> (chain, radius, rangeAmount, blurFactor, passes, 2);
    });
}

int boxBlurMargin (float radius, float spacing, int passes)
{
    // The outermost tap of a stage sits (2 (n - 1) + 1.5) x spacing texels out and is
    // sampled linearly; every repeat of the two stages reaches that far again.
    const float kernelRadius = radius < 1.0f ? radius * spacing : radius;
    const auto kernel = GPUImageBoxBlur::kernelForRadius (kernelRadius);
    // Three pairs at spacing 2 reach (2 x 2 + 1.5) x 2 = 11 texels, and two passes make that 22.
    const float outermost = kernel.pairCount > 0 ? (2.0f * (float) (kernel.pairCount - 1) + 1.5f) * std::abs (spacing) : 0.0f;
    const float reach = (float) std::max (passes, 1) * std::ceil (outermost);
    return std::max (bluroperations::wholeReach (radius), bluroperations::wholeReach (reach));
}

void gpuBoxBlur (SxImageRgbaBytes& image, float radius, float spacing, int passes)
{
    bluroperations::runBlur (image, GpuTileEdgeRule::t4, boxBlurMargin (radius, spacing, passes), [&] (GpuTileChain& chain)
    {
        auto node = std::make_unique<GPUImageBoxBlur>();
        node->setUseProgramCache (false);
        node->setCheckFragmentSource (true);
        // The radius expression must match the one in boxBlurMargin, which sizes the margin from
        // the kernel of this value: 0.5 at spacing 4 becomes 2 in both.
        node->initWithRadius (radius < 1.0f ? radius * spacing : radius, spacing, passes, false);
        chain.append (std::move (node));
    });
}

void gpuMotionBlur (SxImageRgbaBytes& image, float length, float angle, int variant)
{
    // The margin does not depend on the angle, so it covers every direction: a length of 15.3
    // gives 30.
    bluroperations::runBlur (image, GpuTileEdgeRule::t2, bluroperations::wholeReach (2.0f * length), [&] (GpuTileChain& chain)
    {
        auto node = std::make_unique<GPUImageMotionBlur>();
        node->setUseProgramCache (true);
        node->setCheckFragmentSource (true);
        node->initWithLength (length, variant);
        node->setAngle (angle);
        node->setPasses (1);
        chain.append (std::move (node));
    });
}
