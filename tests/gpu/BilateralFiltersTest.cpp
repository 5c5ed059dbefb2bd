/*
 * Runs small synthetic images through the separable bilateral filter and the single-pass family on
 * a GL context, then compares the pixels or the uniforms with what the settings promise. Each
 * filter is initialised first, then given its settings, drawn through runFilterChain and released
 * while the fixture's context is still there. A filter that stands alone is passed as both the
 * first and the last of its chain. Flat images show whether the weights are normalised, and steps
 * in colour or alpha show where the blur has to stop.
 */
#include "FilterTestSupport.h"

#include "gpu/GLProgram.h"
#include "gpu/filters/GPUImageBilateralFilter.h"
#include "gpu/filters/GPUImageSinglePassBilateralFilter.h"

#include <GLES2/gl2.h>

#include <functional>
#include <memory>

namespace
{
    struct BilateralFiltersTest : GlTest {};

    // Reads the value back from the GL program itself, so a setting that was stored in the filter
    // but not sent is noticed. If GL rejects the location it leaves the variable untouched, and
    // the -1 matches none of the expected values.
    float uniformOf (GLProgram* p, const char* name)
    {
        float value = -1.0f;
        glGetUniformfv (p->programName(), p->uniformIndex (name), &value);
        return value;
    }

    /** A left half at one colour and a right half at another. */
    SxRef<SxImageRgbaBytes> makeStep (int w, int h, std::uint32_t left, std::uint32_t right)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (x < w / 2 ? left : right, x, y);
        return image;
    }
}

TEST_F (BilateralFiltersTest, SettingsMapToTheirUniforms)
{
    GPUImageBilateralFilter separable;
    separable.init();
    // The fraction is cut off, not rounded: 7.8 gives 7, not 8.
    separable.setRadius (7.8f);
    EXPECT_EQ (separable.getRadius(), 7);
    separable.setRangeSigma (1.0f);
    // Both stages have their own program and need the same values, or the blur would differ
    // between its two directions.
    for (GLProgram* p : { separable.getProgram(), separable.getSecondProgram() })
    {
        EXPECT_FLOAT_EQ (uniformOf (p, "radius"), 7.0f);
        EXPECT_FLOAT_EQ (uniformOf (p, "range_sigma"), 0.095f);
    }
    // A setting of 0 still sends a small positive sigma, which keeps a division by sigma in the
    // range weight defined.
    separable.setRangeSigma (0.0f);
    EXPECT_FLOAT_EQ (uniformOf (separable.getProgram(), "range_sigma"), 0.005f);
    separable.releaseResources();
}

TEST_F (BilateralFiltersTest, UniformImagesKeepTheirColour)
{
    // Half-transparent on purpose: an alpha of 128 tells the filters that keep alpha from those
    // that write 255.
    const std::uint32_t colour = PackedArgb::fromArgb (128, 40, 200, 90);
    const auto image = makeUniformImage (8, 6, colour);
    const std::uint32_t opaque = PackedArgb::withAlpha (colour, 255);

    using Maker = std::function<std::unique_ptr<GPUImageSinglePassBilateralFilter>()>;
    const std::pair<const char*, Maker> makers[] = {
        { "single pass", [] { return std::make_unique<GPUImageSinglePassBilateralFilter>(); } },
        { "edge", [] { return std::make_unique<GPUImageBilateralEdgeFilter>(); } },
        { "cartoon", [] { return std::make_unique<GPUImageCartoonBilateralFilter>(); } },
        { "vectoon", [] { return std::make_unique<GPUImageVectoonBilateralFilter>(); } },
    };
    for (const auto& m : makers)
    {
        auto filter = m.second();
        filter->init();
        if (std::string (m.first) != "single pass")
            filter->setRangeSigma (0.5f);   // the plain one runs without: a defined result all the same
        filter->setPassCount (3);
        const auto out = runFilterChain (*filter, *filter, *image);
        // Of the four, only the edge filter is expected to return the input alpha; the others must
        // give the same colour at alpha 255.
        EXPECT_LE (maxDifferenceFrom (*out, std::string (m.first) == "edge" ? colour : opaque), 1) << m.first;
        filter->releaseResources();
    }

    GPUImageBilateralFilter separable;
    separable.init();
    EXPECT_LE (maxDifferenceFrom (*runFilterChain (separable, separable, *image), opaque), 1) << "separable";
    separable.releaseResources();
}

TEST_F (BilateralFiltersTest, EdgesSurviveAndTheEdgeFilterOnlyDarkens)
{
    // The channels differ by 210, 190 and 170, at least two thirds of the full range, so pixels
    // across the step should get almost no weight.
    const std::uint32_t dark = PackedArgb::fromArgb (255, 20, 30, 40), light = PackedArgb::fromArgb (255, 230, 220, 210);
    const auto step = makeStep (16, 4, dark, light);
    GPUImageBilateralFilter separable;
    separable.init();
    separable.setRangeSigma (0.1f);
    const auto out = runFilterChain (separable, separable, *step);
    for (int x = 0; x < 16; ++x)
        ASSERT_LE (maxByteDifference (out->getPixel (x, 2), step->getPixel (x, 2)), 2) << x;
    separable.releaseResources();

    // Alpha steps stop the darkening blur; colour never rises.
    auto pattern = makeUniformImage (12, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            pattern->setPixel (PackedArgb::fromArgb ((uint8_t) (x < 6 ? 255 : 60), (uint8_t) (x * 20), (uint8_t) (y * 20), (uint8_t) ((x * y) % 250)), x, y);
    GPUImageBilateralEdgeFilter edge;
    edge.init();
    edge.setRangeSigma (0.3f);
    const auto darker = runFilterChain (edge, edge, *pattern);
    for (std::size_t i = 0; i < darker->getPixelCount(); ++i)
    {
        const std::uint32_t a = darker->pixels[i], b = pattern->pixels[i];
        // Alpha has to match exactly, while the colours below may rise by one step for rounding.
        ASSERT_EQ (PackedArgb::getAlpha (a), PackedArgb::getAlpha (b));
        ASSERT_LE (PackedArgb::getRed (a), PackedArgb::getRed (b) + 1);
        ASSERT_LE (PackedArgb::getGreen (a), PackedArgb::getGreen (b) + 1);
        ASSERT_LE (PackedArgb::getBlue (a), PackedArgb::getBlue (b) + 1);
    }
    edge.releaseResources();
}
