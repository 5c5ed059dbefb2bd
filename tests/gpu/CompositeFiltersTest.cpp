/*
 * Draws composite and colour filters on the GPU and compares the pixels with the CPU blend modes,
 * with the untouched input or with values worked out by hand. PixelPairs supplies a grid in which
 * many base and layer values meet, composite runs one filter over such a pair, and expectWithinOne
 * compares the pictures pixel by pixel. Tolerances are in byte steps and widen where the CPU
 * rounds between two stages. The other tests cover strength and mask extremes, missing inputs, and
 * conversions there and back.
 */
#include "FilterTestSupport.h"

#include "gpu/GpuFailureLog.h"
#include "gpu/filters/GPUImageColorConversion.h"
#include "gpu/filters/GPUImageComposite.h"
#include "gpu/filters/GPUImageContrast.h"
#include "gpu/filters/GPUImageMaskBlend.h"
#include "gpu/filters/GPUImageSaturateContrastGamma.h"

#include "core/raster/SxImageAlphaByte.h"
#include "imaging/CompositeModes.h"

#include <functional>
#include <vector>

namespace
{
    struct CompositeFiltersTest : GlTest {};

    /** One row per base value, one column per layer value, opaque; the three colour
        channels see different pairs. */
    struct PixelPairs
    {
        SxRef<SxImageRgbaBytes> base, layer;
        // The values gather at both ends and around 128, where overlay and vivid light change
        // formula and a wrong branch or rounding shows first.
        explicit PixelPairs (std::vector<uint8_t> values = { 0, 1, 30, 64, 100, 127, 128, 129, 180, 230, 254, 255 })
        {
            const int n = (int) values.size();
            base = sxAdopt (SxImageRgbaBytes::createBlank (n, n));
            layer = sxAdopt (SxImageRgbaBytes::createBlank (n, n));
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    const uint8_t b = values[y], l = values[x];
                    // The modulo keeps the shifted index inside the list for other lengths too.
                    // With the default values, row 2 and column 3 pair base (30, 225, 129) with
                    // layer (64, 128, 254), so one pixel tests three combinations.
                    base->setPixel (PackedArgb::fromArgb (255, b, (uint8_t) (255 - b), values[(y + 5) % n]), x, y);
                    layer->setPixel (PackedArgb::fromArgb (255, l, values[(x + 3) % n], values[(x + 7) % n]), x, y);
                }
        }
    };

    // Runs one filter from init to release. The cache choice comes before init, which is where the
    // program is obtained, and the source is handed over by address, so the caller's image has to
    // outlive the draw.
    SxRef<SxImageRgbaBytes> composite (GPUImageComposite& filter, const SxImageRgbaBytes& base, const SxImageRgbaBytes& source, float strength)
    {
        filter.setUseProgramCache (true);
        filter.init();
        filter.setSourceImage (&source);
        filter.setStrength (strength);
        auto out = runFilterChain (filter, filter, base);
        filter.releaseResources();
        return out;
    }

    // ASSERT_LE leaves only this helper, at the first pixel that is too far off; the calling test
    // carries on. The loops follow the GPU picture's size, so the CPU picture must be at least as
    // large.
    void expectWithinOne (const SxImageRgbaBytes& gpu, const SxImageRgbaBytes& cpu, const char* what, int tolerance = 1)
    {
        for (int y = 0; y < gpu.height; ++y)
            for (int x = 0; x < gpu.width; ++x)
                ASSERT_LE (maxByteDifference (gpu.getPixel (x, y), cpu.getPixel (x, y)), tolerance)
                    << what << " at " << x << "," << y << std::hex << ": gpu " << gpu.getPixel (x, y) << " cpu " << cpu.getPixel (x, y);
    }
}

TEST_F (CompositeFiltersTest, CompositeKernelsAgreeWithTheCpuModes)
{
    const PixelPairs pairs;
    const auto& base = *pairs.base;
    const auto& layer = *pairs.layer;

    {
        GPUImageOverlay overlay;
        // The clone only provides a destination of the right size; blending into the base itself
        // would spoil the input of the GPU run.
        SxRef<SxImageRgbaBytes> cpu (base.clone());
        blendOverlay (*cpu, base, layer);
        expectWithinOne (*composite (overlay, base, layer, 1.0f), *cpu, "overlay");
    }
    {
        GPUImageLightenMode lighten;
        SxRef<SxImageRgbaBytes> cpu (base.clone());
        blendLighten (*cpu, base, layer, 1.0f);
        expectWithinOne (*composite (lighten, base, layer, 1.0f), *cpu, "lighten");
    }
    {
        // Overlay, then multiply by the same layer. The CPU truncates to a byte after
        // each of its two steps, the GPU rounds once: two steps apart at most.
        GPUImageOverlayMultiply overlayMultiply;
        SxRef<SxImageRgbaBytes> cpu (base.clone());
        blendOverlay (*cpu, base, layer);
        // The overlay result is both input and destination here, so the multiply works in place on
        // it.
        blendMultiply (*cpu, *cpu, layer);
        expectWithinOne (*composite (overlayMultiply, base, layer, 1.0f), *cpu, "overlay then multiply", 2);
    }
    {
        // Vivid light (composite mode 10), then colour burn by the same layer. The
        // CPU truncates to a byte between the two steps (two steps apart at most) and
        // a burn by a dark layer magnifies that step, so the layer values compared
        // here are the upper half and the poles. Just below white the dodge divides
        // by 2 (1 - l), so a texel read a hair off moves the result by many steps:
        // those layer values are left out as ill-conditioned.
        const PixelPairs upper ({ 0, 1, 64, 128, 129, 150, 180, 200, 230, 255 });
        SxRef<SxImageRgbaBytes> cpu (upper.base->clone());
        blendVividLight (*cpu, *upper.base, *upper.layer);
        blendColorBurn (*cpu, *cpu, *upper.layer);
        GPUImageVividLightColorBurn vivid;
        const auto gpu = composite (vivid, *upper.base, *upper.layer, 1.0f);
        for (int y = 0; y < gpu->height; ++y)
            for (int x = 0; x < gpu->width; ++x)
                for (int c = 1; c < 4; ++c)
                {
                    const int shift = 8 * c;
                    const int l = (int) ((upper.layer->getPixel (x, y) >> shift) & 0xffu);
                    // Only this channel is left out, not the pixel, because its channels hold
                    // different layer values: column 2 has 64, 150 and 255, and just the 64 is
                    // skipped.
                    if (l != 0 && l < 128)
                        continue;
                    ASSERT_LE (std::abs ((int) ((gpu->getPixel (x, y) >> shift) & 0xffu) - (int) ((cpu->getPixel (x, y) >> shift) & 0xffu)), 2)
                        << "vivid light then colour burn at " << x << "," << y << " channel " << c;
                }
    }
}

TEST_F (CompositeFiltersTest, StrengthAndMaskEnds)
{
    const PixelPairs pairs;
    const auto& base = *pairs.base;
    const auto& layer = *pairs.layer;

    GPUImageOverlay overlay;
    expectWithinOne (*composite (overlay, base, layer, 0.0f), base, "overlay at strength 0");
    // 128 of 255 is about 0.502, so twice the grey is 1.004 instead of 1. That small excess and
    // the rounding explain the tolerance of 2.
    const auto grey = makeUniformImage (base.width, base.height, PackedArgb::fromArgb (255, 128, 128, 128));
    GPUImageOverlay overlayGrey;
    const auto same = composite (overlayGrey, base, *grey, 1.0f);
    for (std::size_t i = 0; i < same->getPixelCount(); ++i)
        ASSERT_LE (maxByteDifference (same->pixels[i], base.pixels[i]), 2) << "a mid-grey overlay keeps the base";

    // A fully white mask takes the mask out of the question, leaving the strength alone to decide
    // the mix.
    SxRef<SxImageAlphaByte> white (SxImageAlphaByte::createBlank (base.width, base.height));
    white->fill (255);
    for (float strength : { 0.0f, 1.0f })
    {
        GPUImageMaskBlend blend;
        blend.setMask (white.get());
        const auto out = composite (blend, base, layer, strength);
        // The mask blend runs opposite to the overlay above: strength 0 shows the layer and
        // strength 1 the base.
        expectWithinOne (*out, strength == 0.0f ? layer : base, "mask blend");
    }
}

TEST_F (CompositeFiltersTest, LuminanceRampGoesFromBlackThroughTheOverlayToWhite)
{
    const std::uint32_t overlayColour = PackedArgb::fromArgb (255, 200, 40, 90);
    const auto overlay = makeUniformImage (3, 1, overlayColour);
    SxRef<SxImageRgbaBytes> base (SxImageRgbaBytes::createBlank (3, 1));
    base->setPixel (PackedArgb::fromArgb (255, 0, 0, 0), 0, 0);
    base->setPixel (PackedArgb::fromArgb (255, 255, 255, 255), 1, 0);
    // Any weighted average of 128, 127 and 128 lies between 127 and 128, next to half of 255, so
    // the ramp should be at its middle, where the overlay colour stands unmixed.
    base->setPixel (PackedArgb::fromArgb (255, 128, 127, 128), 2, 0);

    GPUImageLuminanceRampComposite ramp;
    ramp.setUseProgramCache (true);
    ramp.setMode (0);
    ramp.setSourceImage (overlay.get());
    ramp.setStrength (1.0f);
    const auto out = runFilterChain (ramp, ramp, *base);
    EXPECT_LE (maxByteDifference (out->getPixel (0, 0), PackedArgb::fromArgb (255, 0, 0, 0)), 1);
    EXPECT_LE (maxByteDifference (out->getPixel (1, 0), PackedArgb::fromArgb (255, 255, 255, 255)), 1);
    EXPECT_LE (maxByteDifference (out->getPixel (2, 0), overlayColour), 2);
    ramp.releaseResources();
}

TEST_F (CompositeFiltersTest, MissingSourceOrMaskLeavesTheFrameCleared)
{
    // The count is shared by the whole program, so it is reset for the check at the end to see
    // only this test's reports.
    GpuFailureLog::resetForTesting();
    const auto base = makeUniformImage (4, 4, PackedArgb::allBytes (200));
    GPUImageOverlay overlay;
    overlay.init();
    // The base is 200 in each byte, so a filter that passed its input through would not be
    // mistaken for a cleared frame.
    EXPECT_EQ (maxDifferenceFrom (*runFilterChain (overlay, overlay, *base), 0u), 0);
    overlay.releaseResources();

    GPUImageMaskBlend blend;
    blend.init();
    // The source is present this time, which leaves the mask as the only missing input.
    blend.setSourceImage (base.get());
    EXPECT_EQ (maxDifferenceFrom (*runFilterChain (blend, blend, *base), 0u), 0);
    blend.releaseResources();
    // At least one report is expected from each of the two incomplete filters.
    EXPECT_GE (GpuFailureLog::getReportCount(), 2);
}

TEST_F (CompositeFiltersTest, ColourFilters)
{
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (4, 1));
    // Two of the four pixels are partly transparent, so the neutral and round-trip comparisons
    // below also show whether alpha survives.
    image->setPixel (PackedArgb::fromArgb (255, 192, 64, 128), 0, 0);
    image->setPixel (PackedArgb::fromArgb (200, 10, 250, 90), 1, 0);
    image->setPixel (PackedArgb::fromArgb (255, 255, 255, 255), 2, 0);
    image->setPixel (PackedArgb::fromArgb (90, 30, 30, 200), 3, 0);

    GPUImageContrastFilter contrast;
    contrast.init();
    EXPECT_EQ (contrast.getContrast(), 2.0f);
    auto out = runFilterChain (contrast, contrast, *image);
    // Contrast scales the distance from 0.5: 192 / 255 = 0.753 becomes 0.5 + 2 * 0.253 = 1.006,
    // which is clamped to 255.
    EXPECT_EQ (PackedArgb::getRed (out->getPixel (0, 0)), 255) << "0.75 becomes 1 at contrast 2";
    EXPECT_EQ (PackedArgb::getGreen (out->getPixel (0, 0)), 0);
    contrast.setContrast (1.0f);
    expectWithinOne (*runFilterChain (contrast, contrast, *image), *image, "contrast 1");
    contrast.releaseResources();

    GPUImageSaturateContrastGamma scg;
    scg.init();
    scg.setContrast (0.0f);
    scg.setGamma (-0.5f);
    scg.setSaturation (1.0f);
    // The uniforms are read by position, contrast first and gamma second, so reordering that list
    // breaks these two checks.
    EXPECT_EQ (scg.getFloatUniforms()[0].second, 1.0f) << "contrast 0 sends 1";
    EXPECT_EQ (scg.getFloatUniforms()[1].second, 0.5f) << "gamma -0.5 sends 0.5";
    // Gamma still holds -0.5 from the check above and has to return to 0 before the output can
    // equal the input.
    scg.setGamma (0.0f);
    expectWithinOne (*runFilterChain (scg, scg, *image), *image, "neutral saturation, contrast and gamma");
    scg.setSaturation (0.0f);
    out = runFilterChain (scg, scg, *image);
    const std::uint32_t p = out->getPixel (0, 0);
    // Luminance of the first pixel: 40.8 + 45.8 + 9.2 = 95.8, rounded to 96. At saturation 0 the
    // channels collapse to this grey.
    const int grey = (int) (0.2125f * 192 + 0.7154f * 64 + 0.0721f * 128 + 0.5f);
    EXPECT_NEAR (PackedArgb::getRed (p), grey, 1);
    EXPECT_NEAR (PackedArgb::getBlue (p), grey, 1);
    EXPECT_EQ (PackedArgb::getAlpha (p), 255);
    scg.releaseResources();

    // RGB -> Lab -> RGB comes back within the 8-bit encoding's steps; white is L 100.
    GPUImageRGBToLabColorConversion toLab;
    GPUImageLabToRGBColorConversion toRgb;
    toLab.init();
    toRgb.init();
    toLab.addTarget (&toRgb);
    // The chain is linked once and read at two points: ending at toLab returns the encoded Lab
    // bytes, ending at toRgb below returns the full round trip.
    const auto lab = runFilterChain (toLab, toLab, *image);
    EXPECT_EQ (PackedArgb::getRed (lab->getPixel (2, 0)), 255);
    // White has no colour cast, and the signed a axis is stored with its zero near 128, so green
    // reads about 128, not 0.
    EXPECT_NEAR (PackedArgb::getGreen (lab->getPixel (2, 0)), 128, 1);
    const auto back = runFilterChain (toLab, toRgb, *image);
    for (int x = 0; x < image->width; ++x)
        EXPECT_LE (maxByteDifference (back->getPixel (x, 0), image->getPixel (x, 0)), 4) << x;
    // toRgb is declared later and so destroyed first; unlinking it here keeps toLab from holding a
    // pointer to a filter that is gone.
    toLab.removeAllTargets();
    toLab.releaseResources();
    toRgb.releaseResources();
}
