/*
 * Pushes small images through the filter base classes and checks the pixels, frame counts,
 * uniforms and failure reports that come out. The helper filters use shaders simple enough to
 * predict the result by hand. A typical test initialises its filters, links them, sends an image
 * in at the head of the chain and compares what is read back from the last node. Pixel checks on
 * shader arithmetic allow a difference of 1, because results are rounded to bytes. Filters that
 * drew or were initialised are released explicitly before the test ends.
 */
#include "FilterTestSupport.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/GPUImage3x3ConvolutionFilter.h"
#include "gpu/filters/GPUImageFilterGroup.h"
#include "gpu/filters/GPUImageMultiPassTextureSamplingFilter.h"
#include "gpu/filters/GPUImageTwoInputFilter.h"
#include "gpu/filters/GPUImageTwoPassTextureSamplingFilter.h"

#include <GLES2/gl2.h>

namespace
{
    struct FilterBasesTest : GlTest {};

    const char* copyFragment = "precision highp float; varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
                               " void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate); }";

    struct CopyFilter : GPUImageFilter
    {
        // Lets a test tell a skipped node from one that ran, which the output pixels of a copying
        // filter cannot show.
        int frames = 0;
        void init() override { initWithFragmentShader (copyFragment); }
        void processFrame() override { ++frames; GPUImageFilter::processFrame(); }
    };

    /** Adds 10 / 255 to every byte per pass. */
    struct AddingMultiPass : GPUImageMultiPassTextureSamplingFilter
    {
        void init() override
        {
            // The final 1 is only the starting pass count; the test replaces it through
            // setPassCount after init. The vec4 is added to alpha as well, so an image with four
            // equal bytes stays that way after any pass.
            initWithShadersAndPassCount (gpuImageVertexShaderText(),
                "precision highp float; varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
                " uniform int filterPass;"
                " void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate) + vec4(10.0 / 255.0); }", 1);
        }
    };

    /** The two-stage sampling base with stages that report their texel offsets as colour. */
    struct OffsetProbe : GPUImageTwoPassTextureSamplingFilter
    {
        void init() override
        {
            // Both offsets feed the colour on purpose: a GLSL compiler may drop a uniform that
            // does not affect the output, and it would then have no location to query.
            const char* fragment = "precision highp float; varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
                                   " uniform highp float texelWidthOffset; uniform highp float texelHeightOffset;"
                                   " void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate) * (1.0 + texelWidthOffset + texelHeightOffset); }";
            // Using one source for both stages gives each program the same uniform names, so
            // uniformOf works on either.
            initWithFragmentShaders (fragment, fragment);
        }
        float uniformOf (GLProgram* p, const char* name)
        {
            // Offsets in these tests are zero or positive. If the name has no location,
            // glGetUniformfv writes nothing, and the remaining -1 makes the comparison fail.
            float value = -1.0f;
            glGetUniformfv (p->programName(), p->uniformIndex (name), &value);
            return value;
        }
    };
}

TEST_F (FilterBasesTest, GroupForwardsFramesToInitialFiltersExceptTheIgnoredOne)
{
    GPUImageFilterGroup empty;
    EXPECT_EQ (empty.nextFreeInputIndex(), 0);

    auto* a = new CopyFilter();
    auto* b = new CopyFilter();
    a->init();
    b->init();
    GPUImageFilterGroup group;
    group.addFilter (a);
    group.addFilter (b);
    // Both filters are initial ones and are not linked to each other, so b gets the group's input
    // directly. That is why ignoring a still leaves a complete image at the terminal filter.
    group.addInitialFilter (a);
    group.addInitialFilter (b);
    group.setTerminalFilter (b);
    group.setInputFilterToIgnore (a);

    const auto image = makeUniformImage (8, 4, PackedArgb::fromArgb (255, 10, 20, 30));
    const auto out = runFilterChain (group, group, *image);
    // The filters are inspected before group.releaseResources, which empties the group. The
    // pointers are not used after that call.
    EXPECT_EQ (a->frames, 0);
    EXPECT_EQ (b->frames, 1);
    EXPECT_EQ (a->getInputSize(), (GPUSize { 8.0f, 4.0f })) << "sizes still reach the ignored filter";
    EXPECT_TRUE (out->equals (*image));

    group.releaseResources();
    EXPECT_EQ (group.filterCount(), 0);
    EXPECT_EQ (group.getTerminalFilter(), nullptr);
}

TEST_F (FilterBasesTest, GroupWithoutTerminalFilterIsRefused)
{
    // Clears earlier reports, so the count checked at the end can only come from this test.
    GpuFailureLog::resetForTesting();
    auto* a = new CopyFilter();
    a->init();
    GPUImageFilterGroup group;
    group.addFilter (a);
    group.addInitialFilter (a);

    CopyFilter target;
    target.init();
    // With no terminal filter there is no node to attach the target to. The group must not fall
    // back to its initial filter, so a keeps zero targets.
    group.addTarget (&target);
    EXPECT_EQ (a->getNumTargets(), 0);

    const auto image = makeUniformImage (4, 4, PackedArgb::fromArgb (255, 1, 2, 3));
    const auto out = runFilterChain (group, group, *image);
    EXPECT_EQ (a->frames, 0) << "a group without output does not run";
    int rowBytes = -1;
    EXPECT_EQ (group.readPixels (rowBytes), nullptr);
    // A lower bound is enough here, since attaching, running and reading are separate calls and
    // more than one of them may report.
    EXPECT_GE (GpuFailureLog::getReportCount(), 1);

    group.releaseResources();
    target.releaseResources();
}

TEST_F (FilterBasesTest, MultiPassRunsEveryPassAndReadsTheLastOne)
{
    const auto image = makeUniformImage (5, 3, PackedArgb::allBytes (100));
    for (int passes : { 1, 2, 3, 4 })
    {
        AddingMultiPass filter;
        filter.init();
        filter.setPassCount (passes);
        const auto out = runFilterChain (filter, filter, *image);
        // The pass counter is left at the number of passes once the frame is done, and it is not
        // reset to zero.
        EXPECT_EQ (filter.getCurrentPass(), passes);
        // Passes alternate between two textures, starting with the output texture. Passes 1 and 3
        // therefore end in the output texture, 2 and 4 in the second one.
        EXPECT_EQ (filter.resultTexture(), passes % 2 == 1 ? filter.getOutputTexture() : filter.getSecondTexture());
        // Each pass reads the previous result, so the steps add up: three passes turn 100 into
        // 130.
        EXPECT_LE (maxDifferenceFrom (*out, PackedArgb::allBytes ((uint8_t) (100 + 10 * passes))), 1) << passes << " passes";

        // A target downstream receives the last pass's result too.
        CopyFilter next;
        next.init();
        filter.addTarget (&next);
        // The filter runs a second time here. Equality with the first result also shows that its
        // passes start from the input again: with three passes the value is 130, not 160.
        const auto chained = runFilterChain (filter, next, *image);
        EXPECT_TRUE (chained->equals (*out)) << passes << " passes";
        // next is declared after filter and is destroyed first, so it is detached before that
        // happens.
        filter.removeAllTargets();
        next.releaseResources();
        filter.releaseResources();
    }
}

TEST_F (FilterBasesTest, TwoInputFilterCountsItsInputs)
{
    GPUImageTwoInputFilter filter;
    filter.initWithFragmentShader (
        "precision highp float; varying highp vec2 textureCoordinate; varying highp vec2 textureCoordinate2;"
        " uniform sampler2D inputImageTexture; uniform sampler2D inputImageTexture2;"
        " void main() { gl_FragColor = 0.5 * (texture2D(inputImageTexture, textureCoordinate) + texture2D(inputImageTexture2, textureCoordinate2)); }");
    EXPECT_EQ (filter.nextFreeInputIndex(), 0);

    const auto first = makeUniformImage (6, 6, PackedArgb::allBytes (200));
    const auto second = makeUniformImage (6, 6, PackedArgb::allBytes (100));
    GPUImageRawDataInput inputA, inputB;
    // The order of the uploads does not matter. The input index follows the order of the addTarget
    // calls below, so A takes index 0 and B index 1.
    inputB.uploadBytes (reinterpret_cast<const uint8_t*> (second->pixels), { 6.0f, 6.0f });
    inputA.uploadBytes (reinterpret_cast<const uint8_t*> (first->pixels), { 6.0f, 6.0f });
    inputA.addTarget (&filter);
    EXPECT_EQ (filter.nextFreeInputIndex(), 1);
    inputB.addTarget (&filter);
    // The second texture is known as soon as B is attached, before any frame has been processed.
    EXPECT_EQ (filter.getSecondTexture(), inputB.getOutputTexture());
    inputB.processData();   // index 1 does not drive the frame
    inputA.processData();

    auto out = makeUniformImage (6, 6, 0);
    ASSERT_TRUE (filter.readPixelsIntoImage (out.get()));
    // Half of 200 + 100 is 150, a value neither input has, so both textures must have been
    // sampled.
    EXPECT_LE (maxDifferenceFrom (*out, PackedArgb::allBytes (150)), 1);

    // An empty size on index 0 makes the filter forget its first input, and index 0 is free again.
    filter.setInputSize ({}, 0);
    EXPECT_EQ (filter.nextFreeInputIndex(), 0);
    inputA.releaseResources();
    inputB.releaseResources();
    filter.releaseResources();
}

TEST_F (FilterBasesTest, TwoPassSamplingStepsDownThenAcross)
{
    for (int mode : { 0, 1 })
    {
        OffsetProbe filter;
        filter.init();
        filter.setInputRotation (mode, 0);
        filter.setInputSize ({ 40.0f, 20.0f }, 0);
        // For a 40 x 20 input the first pass steps by one row, 1/20. Mode 1 swaps the axes, so the
        // same 1/20 moves from the height to the width offset, while the second pass keeps 1/40
        // across in both modes. No frame is drawn: setting the size must already update the
        // programs.
        EXPECT_FLOAT_EQ (filter.uniformOf (filter.getProgram(), "texelWidthOffset"), mode == 1 ? 1.0f / 20.0f : 0.0f);
        EXPECT_FLOAT_EQ (filter.uniformOf (filter.getProgram(), "texelHeightOffset"), mode == 1 ? 0.0f : 1.0f / 20.0f);
        EXPECT_FLOAT_EQ (filter.uniformOf (filter.getSecondProgram(), "texelWidthOffset"), 1.0f / 40.0f);
        EXPECT_FLOAT_EQ (filter.uniformOf (filter.getSecondProgram(), "texelHeightOffset"), 0.0f);
        filter.releaseResources();
    }
}

TEST_F (FilterBasesTest, ConvolutionKernelRowsAndTexelOverride)
{
    const int w = 7, h = 5;
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    // The largest value is 6 * 30 + 4 * 5 = 200, so no byte wraps. Neighbours differ by 30 across
    // and 5 down, well above the tolerance of 1, so reading the wrong neighbour is noticed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel (PackedArgb::allBytes ((uint8_t) (x * 30 + y * 5)), x, y);

    GPUImage3x3ConvolutionFilter filter;
    filter.init();
    // The nine weights are stored row by row, so index 4 is the centre.
    EXPECT_EQ (filter.getConvolutionKernel()[4], 1.0f);
    // Weight 1 on the right neighbour of the middle row: every pixel takes the value of its right neighbour.
    filter.setConvolutionKernel ({ 0, 0, 0, 0, 0, 1, 0, 0, 0 });
    auto out = runFilterChain (filter, filter, *image);
    // The last column is left out because it has no right neighbour inside the image.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w - 1; ++x)
            ASSERT_LE (maxByteDifference (out->getPixel (x, y), image->getPixel (x + 1, y)), 1) << x << "," << y;
    // The bottom row weight reads the row below.
    filter.setConvolutionKernel ({ 0, 0, 0, 0, 0, 0, 0, 1, 0 });
    out = runFilterChain (filter, filter, *image);
    // Pixel (3, 1) starts as 95 and must become 100, the value of (3, 2). A kernel applied upside
    // down would give 90.
    EXPECT_LE (maxByteDifference (out->getPixel (3, 1), image->getPixel (3, 2)), 1);

    filter.setTexelWidth (0.5f);
    // A texel width derived from this size would be 0.01; the one set by hand must win.
    filter.setupFilterForSize ({ 100.0f, 100.0f });
    EXPECT_EQ (filter.getTexelWidth(), 0.5f);
    filter.releaseResources();
}

TEST_F (FilterBasesTest, ProgramThatDoesNotCompileLeavesTheFilterUnusableAndTheFrameCleared)
{
    GpuFailureLog::resetForTesting();
    struct Broken : GPUImageFilter
    {
        void init() override { initWithFragmentShader ("void main() { gl_FragColor = undefinedThing; }"); }
    };
    CopyFilter good;
    good.init();
    Broken broken;
    broken.init();
    EXPECT_FALSE (broken.isUsable());
    EXPECT_GE (GpuFailureLog::getReportCount(), 1);

    const auto image = makeUniformImage (4, 4, PackedArgb::allBytes (200));
    // GL keeps the last program in use. If the broken filter drew anyway, that program would copy
    // the image and the result would be 200 instead of 0.
    runFilterChain (good, good, *image);   // leaves a working program current
    const auto out = runFilterChain (broken, broken, *image);
    EXPECT_EQ (maxDifferenceFrom (*out, 0u), 0) << "no draw with another program";
    good.releaseResources();
    broken.releaseResources();
}
