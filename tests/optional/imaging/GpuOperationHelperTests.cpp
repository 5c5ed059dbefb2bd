/*
 * Checks the arithmetic and small GL helpers beneath the tiled GPU operations by comparing them
 * with values worked out by hand. The rule, margin and copy tests pass in their inputs directly
 * and need no GL. The tests on the GpuOperationTest fixture work with GL or with the limits set
 * for testing, which are process-wide state and are set back to 0 within the test. The context
 * test stands outside the fixture because it needs a thread on which no context is current. The
 * last test takes each shader through two compilers.
 */
#include "GpuOperationSupport.h"

#include "optional/imaging/gpu/GpuOperationHelpers.h"
#include "optional/imaging/gpu/OptionalShaderFiles.h"
#include "optional/imaging/gpu/blur/BlurOperations.h"
#include "optional/imaging/gpu/flow/AnisotropicBlurOperations.h"
#include "optional/imaging/gpu/sharpen/SharpenOperations.h"

#include "gpu/GPUImageFilter.h"
#include "gpu/ShaderFiles.h"
#include "gpu/ShaderText.h"
#include "gpu/filters/FilterSources.h"

#include "core/raster/SxImageAlphaByte.h"

#include <GLES2/gl2.h>

#include <vector>

/* The helpers of the GPU operations: tile-edge rules and margins, row and red-byte
   copies, the framebuffer helper, the texture-size test, the context's creation and
   the library's own shader files. */

TEST (GpuOperationRules, TileEdgesFollowTheirRuleForProcessorCountAndTextureLimit)
{
    using R = GpuTileEdgeRule;
    // The rows change one input at a time, so each rule shows what it depends on: t1 follows the
    // limit alone (1945 up to 2048, 2000 from 4096), t3 to t5 the processor count alone, t2 both,
    // and t6 neither. A limit of 0 gives the same edge as a small one.
    struct Row { R rule; int processors, limit, edge; };
    const Row rows[] = {
        { R::t1, 4, 0, 1945 },     { R::t1, 4, 2048, 1945 }, { R::t1, 1, 4096, 2000 },  { R::t1, 4, 16384, 2000 },
        { R::t2, 1, 16384, 1000 }, { R::t2, 4, 1024, 1945 }, { R::t2, 2, 16384, 2000 },
        { R::t3, 1, 16384, 1000 }, { R::t3, 4, 1024, 2000 }, { R::t3, 4, 16384, 2000 },
        { R::t4, 1, 16384, 768 },  { R::t4, 4, 0, 4096 },    { R::t4, 4, 1024, 4096 },
        { R::t5, 1, 16384, 768 },  { R::t5, 4, 0, 1000 },    { R::t5, 8, 16384, 1000 },
        { R::t6, 1, 0, 1000 },     { R::t6, 4, 16384, 1000 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (gpuTileEdgeForRule (r.rule, r.processors, r.limit), r.edge)
            << "rule t" << (int) r.rule + 1 << ", " << r.processors << " processors, limit " << r.limit;
}

// A margin is the border a tile needs so that its interior comes out as it would in the whole
// image. A margin that is too small shows as seams between tiles.
TEST (GpuOperationRules, MarginsCoverWhatTheirNodesReach)
{
    // 25 pixels per 1024 of the longer side: 3000 x 2000 gives 73.
    EXPECT_EQ (anisotropicBlurMargin (3000, 2000, 0.5f, 1.0f), 73);
    // ... but never less than the walk: sqrt(2 x 50) x 2 = 20 steps of 1.1 texels.
    EXPECT_EQ (anisotropicBlurMargin (100, 80, 50.0f, 2.0f), 23);

    // The settings are filled in two steps, so the lengths not yet set must add nothing: 2.1 x 10
    // = 21. With all four set the chain reaches 2 x 22 = 44, which is more than 21 and takes over.
    FlowSmoothSharpenSettings flow;
    flow.smoothingLength = 10.0f;
    flow.docScale = 1.0f;
    EXPECT_EQ (flowSmoothSharpenMargin (flow), 21) << "2.1 x the smoothing reach";
    flow.motionLength = 4.0f;
    flow.rgbRadius = 3.0f;
    flow.lightnessRadius = 5.0f;
    EXPECT_EQ (flowSmoothSharpenMargin (flow), 44) << "the chained stages reach 2 x (10 + 4 + 3 + 5)";

    // The outermost tap decides. Radius 4 has its outer tap at 3.5, and linear sampling there
    // touches pixel 4. With spacing 2 that tap lies at 7, and two passes make 14. Radius 0.5
    // becomes 0.5 x 2 = 1, whose one pair lies at 1.5 x 2 = 3.
    EXPECT_EQ (boxBlurMargin (4.0f, 1.0f, 1), 4) << "taps at 1.5 and 3.5, sampled linearly";
    EXPECT_EQ (boxBlurMargin (4.0f, 2.0f, 2), 14) << "spaced taps, twice";
    EXPECT_EQ (boxBlurMargin (0.5f, 2.0f, 1), 3) << "a radius below 1 is a fraction of the spacing: radius 1";

    EXPECT_EQ (bilateralMargin (8.0f, 0.5f), 8) << "the stated margin covers the halved radius";
    EXPECT_EQ (bilateralMargin (6.0f, 2.0f), 13) << "a blur multiplier spreads the taps";
    EXPECT_EQ (singlePassBilateralMargin (3.0f, 0.0f, 1, true), 0) << "blur factor 0: every tap on the pixel";
    EXPECT_EQ (singlePassBilateralMargin (3.0f, 1.0f, 2, false), 28) << "two passes of 12.5 steps";
}

TEST_F (GpuOperationTest, TheOperationTileEdgeHonoursTheTestLimitsAndFitsMarginsIntoATexture)
{
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t1, 10), 2000);
    // The testing edge overrides every limit and rule tried here, even t4. This is what lets other
    // tests cut a small picture into many tiles. Setting 0 withdraws it.
    setTiledOperationTileEdgeForTesting (24);
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t1, 10), 24);
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t4, 10), 24);
    setTiledOperationTileEdgeForTesting (0);

    // The margin lies on both sides of a tile: 100 - 2 x 10 = 80. With a margin of 60 the result
    // would be -20, so the edge falls back to the rule's 1000 instead of a size without pixels.
    setGlMaxTextureSizeForTesting (100);
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t1, 10), 80) << "a tile and two margins of 10 fit 100";
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t6, 60), 1000) << "no room for a tile at all: the rule's edge";
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t4, 10), 4096) << "the box blur asks no texture limit";

    setGpuOperationProcessorCountForTesting (1);
    setGlMaxTextureSizeForTesting (0);
    EXPECT_EQ (gpuOperationTileEdge (GpuTileEdgeRule::t5, 10), 768);
    EXPECT_EQ (gpuOperationProcessorCount(), 1);
}

TEST (GpuOperationRowCopies, RowAndRedByteCopiesTakeExactlyTheirRectangle)
{
    // A buffer of 6 x 4 pixels whose bytes tell their position: A = row, R = 10 x column + row.
    const int bw = 6, bh = 4, stride = bw * 4 + 8;
    // The stride is 32 bytes for 24 bytes of pixels. The 8 spare bytes keep 0xee, so a copy that
    // takes rows as tightly packed brings in wrong values.
    std::vector<uint8_t> buffer ((size_t) stride * bh, 0xee);
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
        {
            uint8_t* p = buffer.data() + (size_t) y * stride + (size_t) x * 4;
            p[0] = (uint8_t) y; p[1] = (uint8_t) (10 * x + y); p[2] = 7; p[3] = 9;
        }

    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (bw, bh));
    // The first and last row are both inclusive, so 2 to 1 is an empty band, while 1 to 2 below
    // copies two rows.
    copyBufferRowsIntoImage (*image, buffer.data(), stride, 2, 1);
    EXPECT_EQ (gpuoptest::largestDifference (*image, *makeUniformImage (bw, bh, 0)), 0) << "first row after last: nothing";
    copyBufferRowsIntoImage (*image, buffer.data(), stride, 1, 2);
    for (int y = 0; y < bh; ++y)
        EXPECT_EQ (PackedArgb::getRed (image->getPixel (3, y)), y == 1 || y == 2 ? 30 + y : 0) << "only the band, row " << y;
    copyRowsFromBuffer (*image, buffer.data(), stride);
    EXPECT_EQ (image->getPixel (5, 3), PackedArgb::fromArgb (3, 53, 7, 9)) << "every row, the stride skipped";

    // Rectangles are left, top, right, bottom with inclusive ends. Margins of 1, 2, 2, 0 shrink
    // the tile (2, 1)-(7, 4) to (3, 3)-(5, 4). A right edge below the left one means no pixels.
    struct Case { const char* name; PixelRect tile, margins; int x0, y0, x1, y1; };
    const Case cases[] = {
        { "whole buffer at (2, 1)",         { 2, 1, 7, 4 }, { 0, 0, 0, 0 }, 2, 1, 7, 4 },
        { "interior of a tile with margins", { 2, 1, 7, 4 }, { 1, 2, 2, 0 }, 3, 3, 5, 4 },
        { "empty rectangle",                 { 5, 3, 4, 3 }, { 0, 0, 0, 0 }, 1, 1, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The 9 x 6 target is larger than the tile on all sides, so a write outside the rectangle
        // is noticed.
        SxRef<SxImageAlphaByte> alpha (SxImageAlphaByte::createBlank (9, 6));
        copyTileInteriorRedToAlpha (*alpha, buffer.data(), stride, c.tile, c.margins);
        SxRef<SxImageAlphaByte> plain (SxImageAlphaByte::createBlank (9, 6));
        copyTileRedToAlpha (*plain, buffer.data(), stride, c.tile);
        const bool noMargins = c.margins.left == 0 && c.margins.top == 0 && c.margins.right == 0 && c.margins.bottom == 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
            {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                // The source position counts from the tile's corner, not from the interior's: the
                // first interior pixel (3, 3) reads column 1, row 2 of the buffer, which is 12.
                const int expected = inside ? 10 * (x - (int) c.tile.left) + (y - (int) c.tile.top) : 0;
                ASSERT_EQ (alpha->pixels[y * 9 + x], expected) << x << "," << y;
                if (noMargins)
                    ASSERT_EQ (plain->pixels[y * 9 + x], expected) << "plain copy at " << x << "," << y;
            }
    }
}

TEST_F (GpuOperationTest, FramebufferWithTextureIsClearedCompleteAndOfTheTruncatedSize)
{
    unsigned int framebuffer = 0, texture = 0;
    makeFramebufferWithTexture (framebuffer, texture, 10.9f, 3.2f);
    ASSERT_NE (framebuffer, 0u);
    ASSERT_NE (texture, 0u);

    // Starting from -1 keeps a query that wrote nothing from passing as framebuffer 0.
    GLint bound = -1;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ (bound, 0) << "framebuffer 0 is bound afterwards";
    glGetIntegerv (GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ ((unsigned int) bound, texture) << "the new texture stays bound";

    // 10 x 3: a sub-image of that size fits, one a column or row larger does not.
    std::vector<uint8_t> pixels (11 * 4 * 4, 0);
    // Clears any earlier error, so that the next query speaks of the upload alone. Each query also
    // resets the flag for the upload after it.
    glGetError();
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 10, 3, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ (glGetError(), (GLenum) GL_NO_ERROR);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 11, 3, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ (glGetError(), (GLenum) GL_INVALID_VALUE);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, 10, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ (glGetError(), (GLenum) GL_INVALID_VALUE);

    // Fresh: complete and cleared to transparent black.
    unsigned int second = 0, secondTexture = 0;
    // A second texture is needed because the uploads above wrote zeros into the first, which would
    // hide a missing clear.
    makeFramebufferWithTexture (second, secondTexture, 4.0f, 2.0f);
    glBindFramebuffer (GL_FRAMEBUFFER, second);
    EXPECT_EQ (glCheckFramebufferStatus (GL_FRAMEBUFFER), (GLenum) GL_FRAMEBUFFER_COMPLETE);
    // Filled with 0x55 so that a read which delivers nothing fails the check for zeros.
    std::vector<uint8_t> read (4 * 2 * 4, 0x55);
    glReadPixels (0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    for (auto b : read)
        ASSERT_EQ (b, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);

    GLuint names[] = { framebuffer, second };
    glDeleteFramebuffers (2, names);
    GLuint textures[] = { texture, secondTexture };
    glDeleteTextures (2, textures);
}

TEST_F (GpuOperationTest, TextureSizeTestCountsAtLeast2048)
{
    // A reported limit below 2048 is taken as 2048: with 1024, an edge of 2048 fits and 2049 does
    // not.
    struct Row { int limit, edge; bool fits; };
    const Row rows[] = {
        { 1024, 2048, true }, { 1024, 1, true }, { 1024, 2049, false },
        { 8192, 8192, true }, { 8192, 8193, false },
    };
    for (const auto& r : rows)
    {
        setGlMaxTextureSizeForTesting (r.limit);
        EXPECT_EQ (gpuSupportsTextureSize (r.edge), r.fits) << "limit " << r.limit << ", edge " << r.edge;
    }
    setGlMaxTextureSizeForTesting (0);
    EXPECT_TRUE (gpuSupportsTextureSize (2048));
    EXPECT_TRUE (GPUImageOpenGLESContext::sharedContext()->isCurrentOnThisThread()) << "the caller's acquisition is kept";
}

TEST (GpuOperationContext, EnsuringTheContextLeavesItMadeAndNotCurrent)
{
    gpuEnsureContext();
    auto* context = GPUImageOpenGLESContext::sharedContext();
    ASSERT_NE (context, nullptr);
    EXPECT_FALSE (context->isCurrentOnThisThread());
    gpuEnsureContext();
    EXPECT_EQ (GPUImageOpenGLESContext::sharedContext(), context) << "made once";
}

TEST_F (GpuOperationTest, TheLibrarysShaderFilesAreItsOwnAndCompile)
{
    const auto names = optionalShaderFileNames();
    EXPECT_TRUE (names.contains ("ColorLookup.frag"));
    EXPECT_TRUE (names.contains ("PassThroughCopy.frag"));
    EXPECT_EQ (optionalShaderFileText ("Passthrough.frag"), nullptr) << "gpu's files are not in this table";
    EXPECT_EQ (shaderFileText ("ColorLookup.frag"), nullptr) << "nor these in gpu's";
    EXPECT_EQ (optionalShaderFileText ("NoSuchFile.frag"), nullptr);

    // Each stage with the colour-order prelude: linked by this machine's GL, and checked
    // by the reference GLSL ES compiler (as gpu/shaders are).
    juce::TemporaryFile folderName;
    // Only the unique name is taken from the temporary file; a folder is made under it. As it ends
    // up holding files, it has to be deleted recursively at the end.
    const juce::File folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    juce::StringArray validator { "glslangValidator" };
    // A fragment file is drawn with the vertex file of its name when there is one; the
    // placeholders that programs fill before compiling get a value here.
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        // Slashes are replaced so that every file lies directly in the folder. The extension must
        // survive, since the validator tells the stage by it.
        const juce::File file = folder.getChildFile (name.replaceCharacters ("/", "_"));
        if (name.endsWith (".vert"))
        {
            // The version line has to come first in the text and selects GLSL ES 1.00. A vertex
            // file is only validated here; linking happens when the fragment file of its name
            // comes up.
            ASSERT_TRUE (file.replaceWithText ("#version 100\n" + optionalShaderFile (name.toRawUTF8()), false, false, "\n"));
            validator.add (file.getFullPathName());
            continue;
        }
        if (! name.endsWith (".frag"))
            continue;
        // The placeholders are filled once, before both uses, so the driver and the validator
        // judge the same text apart from the version line.
        const juce::String text = optionalFragmentSource (name.toRawUTF8()).replace ("HARD_CODED_LENGTH", "7").replace ("WRITE_MODE", "2");
        const juce::String vertexName = name.upToLastOccurrenceOf (".", false, false) + ".vert";
        const juce::String vertex = names.contains (vertexName) ? optionalShaderFile (vertexName.toRawUTF8()) : juce::String (gpuImageVertexShaderText());
        GPUImageFilter filter;
        filter.initWithShaders (vertex, text);
        EXPECT_TRUE (filter.link() && filter.getProgram() != nullptr) << "links with the swizzle prelude";
        // Frees this program while the context is still current, before the next file makes its
        // own.
        filter.releaseResources();

        ASSERT_TRUE (file.replaceWithText ("#version 100\n" + text, false, false, "\n"));
        validator.add (file.getFullPathName());
    }
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (validator)) << "glslangValidator could not be started (install glslang-tools)";
    // The output is read to its end before waiting, because a full pipe would stall the validator.
    // The exit code is asked for only after the process has finished.
    const juce::String complaints = process.readAllProcessOutput();
    process.waitForProcessToFinish (20000);
    EXPECT_EQ (process.getExitCode(), 0u) << complaints;
    folder.deleteRecursively();
}
