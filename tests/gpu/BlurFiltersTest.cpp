/*
 * Checks the blur filters in two ways: by the structure a sigma or length produces (filter
 * classes, kernels, shader text) and by the pixels they draw. The Gaussian group picks its inner
 * filters from the sigma, so its chain is inspected for several sigmas and the same ranges are
 * then drawn. Flat images test that weights add up to one, a line and a dot test the spread, and a
 * half-transparent picture tests the alpha weighting. Filters are set up before runFilterChain and
 * released after it.
 */
#include "FilterTestSupport.h"

#include "gpu/filters/GPUImageBox4BlurFilter.h"
#include "gpu/filters/GPUImageBoxBlur.h"
#include "gpu/filters/GPUImageDirectionalBlur.h"
#include "gpu/filters/GPUImageFiveTapBlurFilter.h"
#include "gpu/filters/GPUImageFractionalBoxBlurFilter.h"
#include "gpu/filters/GPUImageGaussianBlur.h"
#include "gpu/filters/GPUImageMotionBlur.h"

#include <cmath>

namespace
{
    struct BlurFiltersTest : GlTest {};

    // Builds a fresh group for each call, so no chain from an earlier sigma carries over. The
    // group is both ends of the chain, and the picture is returned after the GL resources are
    // given back.
    SxRef<SxImageRgbaBytes> blurWithSigma (const SxImageRgbaBytes& image, float sigma, int passes, bool alphaWeighted)
    {
        GPUImageGaussianBlur blur;
        blur.setupWithSigma (sigma, passes, alphaWeighted);
        auto out = runFilterChain (blur, blur, image);
        blur.releaseResources();
        return out;
    }
}

TEST_F (BlurFiltersTest, GaussianGroupBuildsTheChainForTheSigma)
{
    GPUImageGaussianBlur blur;

    // The size handed to the fractional box is half the sigma: 3.0 gives 1.5.
    blur.setupWithSigma (3.0f, 2, false);
    ASSERT_EQ (blur.filterCount(), 1);
    auto* fractional = dynamic_cast<GPUImageFractionalBoxBlurFilter*> (blur.getTerminalFilter());
    ASSERT_NE (fractional, nullptr);
    EXPECT_FLOAT_EQ (fractional->getBlurSize(), 1.5f);
    EXPECT_EQ (fractional->getPasses(), 2);

    // Changing the sigma on the same group swaps the filter class inside it, which is why the
    // terminal filter is fetched and cast again after each change.
    blur.setSigma (3.2f, 2);
    ASSERT_EQ (blur.filterCount(), 1);
    auto* generated = dynamic_cast<GPUImageBoxBlur*> (blur.getTerminalFilter());
    ASSERT_NE (generated, nullptr);
    // The centre counts 0.5 and each pair counts twice its weight, so one pair of 0.8 totals 0.5 +
    // 2 * 0.8 = 2.1. The shader text checked below must divide by that same total, or flat areas
    // would change brightness.
    const auto small = GPUImageBoxBlur::kernelForRadius (generated->getRadius());
    EXPECT_EQ (small.pairCount, 1);
    EXPECT_NEAR (small.outerWeight, 0.8f, 1e-6f);
    EXPECT_NEAR (small.totalWeight, 2.1f, 1e-6f);
    EXPECT_TRUE (generated->fragmentSource().contains ("fragmentColor/2.100000;"));
    EXPECT_TRUE (generated->fragmentSource().contains ("* 0.800000"));
    EXPECT_TRUE (generated->isUsable());

    blur.setSigma (24.0f, 2);
    generated = dynamic_cast<GPUImageBoxBlur*> (blur.getTerminalFilter());
    ASSERT_NE (generated, nullptr);
    // Six pairs of full weight give 0.5 + 2 * 6 = 12.5.
    const auto large = GPUImageBoxBlur::kernelForRadius (generated->getRadius());
    EXPECT_EQ (large.pairCount, 6);
    EXPECT_FLOAT_EQ (large.outerWeight, 1.0f);
    EXPECT_FLOAT_EQ (large.totalWeight, 12.5f);

    // Each row gives the sigma and requested passes, then the spread and passes of the first box
    // and the taps and passes of the last. The pass counts need not equal the request: 176 with 2
    // passes becomes 4 and 3.
    const struct { float sigma; int passes; float firstSpread; int firstPasses; int lastTaps; int lastPasses; } chains[] = {
        { 30.0f, 2, 1.5f, 2, 9, 2 },
        { 176.0f, 2, 6.16f, 4, 13, 3 },
    };
    for (const auto& c : chains)
    {
        blur.setSigma (c.sigma, c.passes);
        ASSERT_EQ (blur.filterCount(), 2);
        auto* a = dynamic_cast<GPUImageBox4BlurFilter*> (blur.filterAtIndex (0));
        auto* b = dynamic_cast<GPUImageBox4BlurFilter*> (blur.getTerminalFilter());
        // Stops the test before the lines below use a null pointer when a sigma selects another
        // filter class.
        ASSERT_TRUE (a != nullptr && b != nullptr);
        EXPECT_EQ (a->tapCount(), 9);
        EXPECT_NEAR (a->getBlurSpread(), c.firstSpread, 1e-5f) << c.sigma;
        EXPECT_EQ (a->getPasses(), c.firstPasses);
        EXPECT_EQ (b->tapCount(), c.lastTaps);
        EXPECT_FLOAT_EQ (b->getBlurSpread(), 1.0f);
        EXPECT_EQ (b->getPasses(), c.lastPasses);
        EXPECT_EQ (a->getTarget (0), b) << "the first box feeds the second";
        // The picture must enter at the first box; were the second the entry, the first would be
        // skipped despite being linked to it.
        EXPECT_EQ (blur.getInitialFilters().front(), a);
    }
    blur.releaseResources();
}

TEST_F (BlurFiltersTest, EveryBlurKeepsAUniformImageUniform)
{
    // Green 160 and blue 250 exceed the alpha of 128, which a premultiplied pixel cannot hold. A
    // blur that weights by alpha and fails to divide it out again would therefore show up: 250
    // would come back as about 125.
    const std::uint32_t colours[] = { PackedArgb::fromArgb (128, 90, 160, 250) };
    for (std::uint32_t colour : colours)
    {
        const auto image = makeUniformImage (48, 36, colour);
        // Without alpha weighting, 3.2 and 24 use the generated kernel and 30 and 176 the chain of
        // two boxes, as the test above establishes.
        for (float sigma : { 0.0f, 1.0f, 3.2f, 24.0f, 30.0f, 176.0f })
            for (bool alphaWeighted : { false, true })
                EXPECT_LE (maxDifferenceFrom (*blurWithSigma (*image, sigma, 2, alphaWeighted), colour), 1)
                    << "sigma " << sigma << (alphaWeighted ? " alpha-weighted" : "");

        GPUImageFiveTapBlurFilter five;
        five.init();
        EXPECT_LE (maxDifferenceFrom (*runFilterChain (five, five, *image), colour), 1);
        five.releaseResources();

        for (int mode : { 0, 1, 2, 3 })
        {
            GPUImageMotionBlur motion;
            // Takes the place of init, because the length and mode are part of the shader text and
            // must be known before it is compiled.
            motion.initWithLength (9.0f, mode);
            motion.setAngle (0.6f);
            motion.setPasses (2);
            EXPECT_LE (maxDifferenceFrom (*runFilterChain (motion, motion, *image), colour), 1) << "motion mode " << mode;
            motion.releaseResources();
        }

        GPUImageDirectionalBlur directional;
        directional.init();
        directional.setAngle (1.1f);
        directional.setBlurSpread (2.0f);
        EXPECT_LE (maxDifferenceFrom (*runFilterChain (directional, directional, *image), colour), 1);
        directional.releaseResources();
    }
}

TEST_F (BlurFiltersTest, GeneratedKernelSpreadsALineAsItsWeightsSay)
{
    // A vertical white line on black: the vertical stage leaves it, the horizontal
    // stage spreads it by the kernel of radius 1.6 (taps at +-1.5 texels of weight
    // 0.8 cover the neighbours at 1 and 2 with 0.4 each).
    const int w = 15, h = 6, x0 = 7;
    auto image = makeUniformImage (w, h, PackedArgb::fromArgb (255, 0, 0, 0));
    for (int y = 0; y < h; ++y)
        image->setPixel (PackedArgb::allBytes (255), x0, y);

    // One pass only: a second would spread the already spread line again and the weights below
    // would no longer describe it.
    const auto out = blurWithSigma (*image, 3.2f, 1, false);
    // Distances 0 to 3 give bytes of about 60.7, 48.6, 48.6 and 0. Counting both sides, 0.5 + 4 *
    // 0.4 = 2.1, so the line's light is redistributed without loss.
    const double expected[] = { 0.5 / 2.1, 0.4 / 2.1, 0.4 / 2.1, 0.0 };
    for (int d = 0; d < 4; ++d)
        for (int side : { -1, 1 })
            EXPECT_NEAR (PackedArgb::getRed (out->getPixel (x0 + side * d, 3)), expected[d] * 255.0, 1.0) << "distance " << d;
}

TEST_F (BlurFiltersTest, AlphaWeightedBlurKeepsColourBesideTransparentPixels)
{
    // Left half opaque orange, right half transparent (colour bytes 0): the opaque
    // colour must not darken towards the transparent side, and nothing turns undefined.
    const int w = 24, h = 8;
    const std::uint32_t orange = PackedArgb::fromArgb (255, 240, 120, 10);
    auto image = makeUniformImage (w, h, 0u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image->setPixel (orange, x, y);

    // Small and large sigmas, so the alpha weighting is tried with narrow and wide reaches; 30
    // reaches well past the 12 columns of each half.
    for (float sigma : { 2.0f, 6.0f, 30.0f })
    {
        const auto out = blurWithSigma (*image, sigma, 2, true);
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w / 2; ++x)
                ASSERT_LE (maxByteDifference (out->getPixel (x, y), orange), 1) << "sigma " << sigma << " at " << x;
            // The transparent half must stay exactly zero: neither the orange nor its alpha may
            // leak across the border.
            for (int x = w / 2; x < w; ++x)
                ASSERT_EQ (out->getPixel (x, y), 0u) << "sigma " << sigma << " at " << x;
        }
    }

    // Everything transparent: defined (transparent black), not undefined.
    const auto clear = makeUniformImage (10, 10, 0u);
    EXPECT_EQ (maxDifferenceFrom (*blurWithSigma (*clear, 6.0f, 1, true), 0u), 0);
}

TEST_F (BlurFiltersTest, MotionBlurBakesTheLengthIntoItsText)
{
    const juce::String text = GPUImageMotionBlur::fragmentTextFor (5.0f, 7);
    EXPECT_TRUE (text.contains ("5.00 * 0.5")) << "mode 7 takes the even kernel with the length as 5.00";
    // A placeholder left in the text would reach the shader compiler as an unknown name.
    EXPECT_FALSE (text.contains ("HARD_CODED_LENGTH"));
    EXPECT_TRUE (GPUImageMotionBlur::fragmentTextFor (5.0f, 1).contains ("trails"));

    // A horizontal motion blur smears a dot sideways only.
    auto image = makeUniformImage (21, 11, PackedArgb::fromArgb (255, 0, 0, 0));
    image->setPixel (PackedArgb::allBytes (255), 10, 5);
    GPUImageMotionBlur motion;
    // No angle is set, so this also fixes the default direction as horizontal: the dot at (10, 5)
    // must reach column 8 in its row but not row 3 in its column.
    motion.initWithLength (6.0f, 0);
    const auto out = runFilterChain (motion, motion, *image);
    EXPECT_GT (PackedArgb::getRed (out->getPixel (8, 5)), 0);
    EXPECT_EQ (PackedArgb::getRed (out->getPixel (10, 3)), 0);
    motion.releaseResources();
}
