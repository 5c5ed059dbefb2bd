/*
 * Runs the orientation and smoothing filters over small made-up images on the GL and compares the
 * pixels read back with values worked out by hand. The first test sends sine stripes through the
 * three-filter chain in flowOf and decodes the direction at sample points. The image-guided
 * smoothing tests skip that chain and encode a known flow directly, so a fault in finding the flow
 * cannot upset them. Filters get their settings before runFilterChain and release their resources
 * after it. Columns alternating between red 0 and 200 serve as the probe: mixing along x brings
 * them near 100, while an untouched pixel keeps its extreme.
 */
#include "FilterTestSupport.h"
#include "FlowDecoding.h"

#include "gpu/ProgramCache.h"
#include "gpu/filters/FilterSources.h"
#include "gpu/filters/GPUImageAnisotropic.h"
#include "gpu/filters/GPUImageAnisotropicSmooth.h"
#include "gpu/filters/GPUImageBlurTensors.h"
#include "gpu/filters/GPUImageEdgeFlowEdgeAware.h"
#include "gpu/filters/GPUImageGetTensors.h"
#include "gpu/filters/GPUImageGetTensorsAngle.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaFloat.h"

#include <cmath>

namespace
{
    struct TensorFiltersTest : GlTest {};

    /** Stripes of period 8 whose grey follows a sine of (ax * x + ay * y). */
    SxRef<SxImageRgbaBytes> makeStripes (int w, int h, float ax, float ay)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The period is 8 pixels along (ax, ay) only if that vector has unit length, hence
                // 0.7071 for both parts of a diagonal. With (1, 0), x = 2 gives a quarter turn and
                // the brightest grey.
                const float phase = (ax * (float) x + ay * (float) y) * 2.0f * 3.14159265f / 8.0f;
                // The swing of 100 around 128 keeps grey within 28 to 228, so the cast to a byte
                // cannot wrap and put a false edge into the stripes.
                const auto grey = (uint8_t) (128 + 100 * std::sin (phase));
                image->setPixel (PackedArgb::fromArgb (255, grey, grey, grey), x, y);
            }
        return image;
    }

    // Gives the flow image of a picture: tensors first, then their blur, then the angle step whose
    // output is read back. The filters are locals linked by pointer, so the whole run has to
    // finish inside this function.
    SxRef<SxImageRgbaBytes> flowOf (const SxImageRgbaBytes& image)
    {
        GPUImageGetTensors tensors;
        GPUImageBlurTensors blur;
        GPUImageGetTensorsAngle angle;
        tensors.setUseProgramCache (true);
        blur.setUseProgramCache (true);
        tensors.init();
        blur.init();
        blur.setBlurSpread (1.5f);
        blur.setPasses (1);
        angle.init();
        // The links must stand before the run, because runFilterChain is handed just the two ends;
        // the blur between them is reached through these targets.
        tensors.addTarget (&blur);
        blur.addTarget (&angle);
        auto out = runFilterChain (tensors, angle, image);
        tensors.releaseResources();
        blur.releaseResources();
        angle.releaseResources();
        return out;
    }

    // Runs one smoothing filter as both the head and the tail of its chain. A null flow is a valid
    // input and stands for no orientation image. The two switches are set before setTensorImage,
    // since the length given there becomes part of the shader text.
    SxRef<SxImageRgbaBytes> smooth (const SxImageRgbaBytes& image, const SxImageRgbaBytes* flow, float length, int passes)
    {
        GPUImageAnisotropicSmooth filter;
        filter.setUseProgramCache (true);
        filter.setCheckFragmentSource (true);
        filter.setTensorImage (flow, length, 1.0f);
        filter.setPassCount (passes);
        auto out = runFilterChain (filter, filter, image);
        filter.releaseResources();
        return out;
    }
}

TEST_F (TensorFiltersTest, StripeImagesGiveTheFlowAlongTheStripes)
{
    const int w = 48, h = 48;
    // (ax, ay) is the gradient direction; the flow runs across it, along the stripes.
    const struct { float ax, ay, flowX, flowY; const char* name; } cases[] = {
        { 0.0f, 1.0f, 1.0f, 0.0f, "stripes along the rows" },
        { 1.0f, 0.0f, 0.0f, 1.0f, "stripes down the columns" },
        { 0.7071f, 0.7071f, 1.0f, -1.0f, "stripes rising to the right" },
        { 0.7071f, -0.7071f, 1.0f, 1.0f, "stripes falling to the right" },
    };
    for (const auto& c : cases)
    {
        const auto flow = flowOf (*makeStripes (w, h, c.ax, c.ay));
        // Samples 12, 17, 22, 27 and 32 on both axes, 25 points for each case. The border of 12
        // pixels is left out because gradient and blur read neighbours that do not exist at the
        // image's edge.
        for (int y = 12; y < h - 12; y += 5)
            for (int x = 12; x < w - 12; x += 5)
            {
                const FlowDirection f = decodeFlow (flow->getPixel (x, y));
                // Checked before length and alignment: a pixel without a flow has no direction to
                // compare.
                ASSERT_TRUE (f.present) << c.name << " at " << x << "," << y;
                ASSERT_GT (f.length(), 0.5f) << c.name;
                ASSERT_GT (f.alignmentWith (c.flowX, c.flowY), 0.97f) << c.name << " at " << x << "," << y
                                                                      << ": " << f.dx << ", " << f.dy;
            }
    }

    // Equal neighbours have no gradient, so every pixel must decode as absent, the border
    // included.
    const auto flat = flowOf (*makeUniformImage (16, 16, PackedArgb::fromArgb (255, 90, 140, 30)));
    for (std::size_t i = 0; i < flat->getPixelCount(); ++i)
        ASSERT_FALSE (decodeFlow (flat->pixels[i]).present) << "a flat image has no direction";
}

TEST_F (TensorFiltersTest, PlaceholdersAreReplacedInTheAssembledText)
{
    // Lengths are cut, not rounded: 7.9 gives 7. A length below one still gives 1, so the walk
    // keeps a step. The float text keeps its ".0" because GLSL ES does not convert an integer
    // literal to a float by itself.
    EXPECT_EQ (filtersources::wholeLengthText (0.3f), "1");
    EXPECT_EQ (filtersources::wholeLengthText (7.9f), "7");
    EXPECT_EQ (filtersources::twoDecimalsText (0.5f), "0.50");
    EXPECT_EQ (filtersources::glslFloatText (12.0f), "12.0");

    const juce::String text = GPUImageAnisotropicSmooth::fragmentTextFor ("AnisotropicSmooth.frag", 7.9f, 0.5f);
    EXPECT_TRUE (text.contains ("float(7)"));
    EXPECT_TRUE (text.contains ("* 0.50"));
    EXPECT_FALSE (text.contains ("HARD_CODED_LENGTH") || text.contains ("DOC_SCALE"));

    // Two smoothing filters of different lengths, one after the other, each run their own text.
    GPUImageAnisotropicSmooth a, b;
    for (auto* f : { &a, &b })
    {
        f->setUseProgramCache (true);
        f->setCheckFragmentSource (true);
    }
    a.setTensorImage (nullptr, 3.0f, 1.0f);
    EXPECT_TRUE (a.isUsable());
    // By now the text for length 3 has been built. If b were handed that text, it would hold
    // float(3) and the search for float(9) below would fail.
    b.setTensorImage (nullptr, 9.0f, 1.0f);
    EXPECT_TRUE (ProgramCache::shared().fragmentSourceFor (b.getFilterName()).contains ("float(9)"));
    EXPECT_TRUE (b.isUsable());
    b.releaseResources();
    a.releaseResources();
}

TEST_F (TensorFiltersTest, SmoothingRunsAlongTheFlowOnly)
{
    const int w = 32, h = 24;
    SxRef<SxImageRgbaBytes> rows (SxImageRgbaBytes::createBlank (w, h)), columns (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Red is 0 on even rows and 200 on odd ones, the sharpest change across the flow; any
            // leak between rows would show at once.
            rows->setPixel (PackedArgb::fromArgb (255, (uint8_t) ((y % 2) * 200), 50, 50), x, y);
            columns->setPixel (PackedArgb::fromArgb (255, (uint8_t) ((x % 2) * 200), 50, 50), x, y);
        }
    const auto along = makeUniformImage (w, h, encodeFlow (1.0f, 0.0f));

    // Flow along the rows: rows of one colour stay; alternating columns average out.
    const auto keptRows = smooth (*rows, along.get(), 4.0f, 2);
    // Along a row all samples have the same colour, so their mean is that colour; the one step
    // allowed is for byte rounding.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_LE (maxByteDifference (keptRows->getPixel (x, y), rows->getPixel (x, y)), 1) << x << "," << y;

    const auto mixed = smooth (*columns, along.get(), 4.0f, 2);
    // Eight columns are left out on each side, the length 4 times the two passes. The mean of 0
    // and 200 is 100; the tolerance of 20 covers a walk that takes in more columns of one kind
    // than of the other.
    for (int x = 8; x < w - 8; ++x)
        ASSERT_NEAR (PackedArgb::getRed (mixed->getPixel (x, 10)), 100, 20) << x;

    // Without flow (flat areas, or no orientation image) the pixels stay.
    const auto none = makeUniformImage (w, h, encodeFlow (0.0f, 0.0f));
    // Compared exactly, unlike the smoothed results: with no direction the pixel has to pass
    // through without even a rounding step.
    EXPECT_TRUE (smooth (*columns, none.get(), 4.0f, 1)->equals (*columns));
    EXPECT_TRUE (smooth (*columns, nullptr, 4.0f, 1)->equals (*columns));

    // A uniform image stays uniform whatever the flow.
    const std::uint32_t colour = PackedArgb::fromArgb (200, 10, 220, 100);
    const auto diagonal = makeUniformImage (w, h, encodeFlow (0.7f, 0.7f));
    // The colour has alpha 200, so a change of opacity would be caught as well.
    EXPECT_LE (maxDifferenceFrom (*smooth (*makeUniformImage (w, h, colour), diagonal.get(), 6.0f, 3), colour), 1);
}

TEST_F (TensorFiltersTest, EdgeAwareSmoothingStopsAtEdges)
{
    const int w = 32, h = 8;
    SxRef<SxImageRgbaBytes> columns (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            columns->setPixel (PackedArgb::fromArgb (255, (uint8_t) ((x % 2) * 200), 50, 50), x, y);
    const auto along = makeUniformImage (w, h, encodeFlow (1.0f, 0.0f));

    SxRef<SxImageAlphaByte> noEdges (SxImageAlphaByte::createBlank (w, h)), allEdges (SxImageAlphaByte::createBlank (w, h));
    allEdges->fill (255);
    // Flow, length and picture are the same in both rounds; only the edge mask differs, so the
    // mask alone must explain the two results. The pointer tells which expectation applies.
    for (auto* edges : { noEdges.get(), allEdges.get() })
    {
        GPUImageEdgeFlowEdgeAware filter;
        filter.setTensorImage (*along, *edges, 4.0f, 0.2f, 1.0f);
        const auto out = runFilterChain (filter, filter, *columns);
        // Column 12 is even, so its red starts at 0: near 100 means the neighbours were mixed in,
        // at most 2 means the edges held them off.
        const int red = PackedArgb::getRed (out->getPixel (12, 4));
        if (edges == noEdges.get())
            EXPECT_NEAR (red, 100, 20);
        else
            EXPECT_LE (std::abs (red - PackedArgb::getRed (columns->getPixel (12, 4))), 2) << "edges keep the pixel";
        filter.releaseResources();
    }
}

TEST_F (TensorFiltersTest, MultiAngleSmoothingFollowsTheTensorField)
{
    const int w = 24, h = 12;
    SxRef<SxImageRgbaFloat> zero (SxImageRgbaFloat::createBlank (w, h));
    // A zero step is not stored as zero bytes: alpha and red sit at 128, green and blue at 0.
    const auto still = GPUImageAnisotropic::directionImageOf (*zero, 30.0f);
    for (std::size_t i = 0; i < still->getPixelCount(); ++i)
        ASSERT_EQ (still->pixels[i], PackedArgb::fromArgb (128, 128, 0, 0)) << "a zero tensor steps nowhere";
    EXPECT_EQ (GPUImageAnisotropic::walkBoundText (-1.0f, 1.0f), "1.0") << "no number: one step";

    // A field that points along the rows (a = 1): at angle 0 the walk runs along x.
    SxRef<SxImageRgbaFloat> rowsField (SxImageRgbaFloat::createBlank (w, h));
    for (int i = 0; i < w * h; ++i)
        rowsField->pixels[i].v[1] = 1.0f;
    SxRef<SxImageRgbaBytes> columns (SxImageRgbaBytes::createBlank (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            columns->setPixel (PackedArgb::fromArgb (255, (uint8_t) ((x % 2) * 200), 60, 60), x, y);

    GPUImageAnisotropic filter;
    // The fourth value is the angle between passes: 360 degrees leaves one pass, and the 45 used
    // further down gives 360 / 45 = 8.
    filter.setTensorField (rowsField.get(), 32.0f, 1.0f, 360.0f, 1.0f);
    EXPECT_EQ (filter.getPassCount(), 1);
    // The filter is given a bare pointer to the pixels, so the image has to outlive the run.
    filter.setSourcePixels (reinterpret_cast<const uint8_t*> (columns->pixels), w, h);
    auto out = runFilterChain (filter, filter, *columns);
    for (int x = 2; x < w - 12; ++x)   // the walk runs forward; the right edge clamps it
        EXPECT_NEAR (PackedArgb::getRed (out->getPixel (x, 6)), 100, 25) << x;
    filter.releaseResources();

    // Eight angles of a uniform image: the mean of equal colours, opaque (each pass
    // adds an eighth rounded to a byte step, so up to four steps off).
    const std::uint32_t colour = PackedArgb::fromArgb (255, 30, 140, 220);
    const auto uniform = makeUniformImage (w, h, colour);
    GPUImageAnisotropic eight;
    eight.setTensorField (rowsField.get(), 8.0f, 1.0f, 45.0f, 1.0f);
    EXPECT_EQ (eight.getPassCount(), 8);
    eight.setSourcePixels (reinterpret_cast<const uint8_t*> (uniform->pixels), w, h);
    EXPECT_LE (maxDifferenceFrom (*runFilterChain (eight, eight, *uniform), colour), 4);
    eight.releaseResources();

    GPUImageAnisotropicSinglePass single;
    single.setTensorField (rowsField.get(), 32.0f, 1.0f, 1.0f, 0.0f);
    // This variant gets no setSourcePixels call; the chain's input is its only picture. Column 6
    // starts at red 0, so a value near 100 shows that it was mixed.
    out = runFilterChain (single, single, *columns);
    EXPECT_NEAR (PackedArgb::getRed (out->getPixel (6, 6)), 100, 25);
    single.releaseResources();
}
