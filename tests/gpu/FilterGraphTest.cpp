/*
 * Checks one filter node at a time, from raw bytes going in to pixels read back on the CPU, along
 * with the target links, framebuffer and program it depends on. Frames enter through a temporary
 * raw input, are drawn into the filter's framebuffer and are compared exactly, because a
 * pass-through shader must not change a byte. Reading with readPixels puts the filter in a state
 * that blocks draws and size changes until releasePixels is called. The cache tests share one
 * process-wide program cache keyed by filter class name, and one of them replaces the GL context
 * midway.
 */
#include "GpuTestSupport.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/GpuFailureLog.h"
#include "gpu/ProgramCache.h"
#include "gpu/ShaderText.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace
{
    struct FilterGraphTest : GlTest {};

    /** A pass-through filter that counts what happens to it. */
    struct ProbeFilter : GPUImageFilter
    {
        // Points to a counter owned by the test, since the count has to outlive the filter. It
        // stays null where destruction is not watched.
        int* destroyed = nullptr;
        int released = 0;
        int setups = 0;
        ~ProbeFilter() override { if (destroyed != nullptr) ++*destroyed; }
        void init() override { initWithFragmentShader (gpuImagePassthroughFragmentShaderText()); }
        void releaseResources() override { ++released; GPUImageFilter::releaseResources(); }
        // Does not call the base version; it only counts how often the filter is set up for a new
        // size.
        void setupFilterForSize (GPUSize) override { ++setups; }
    };

    /** Another filter class with its own cache key. */
    struct OtherProbeFilter : ProbeFilter {};

    /** Runs bytes through raw input -> filter and reads the filter back into out. */
    void runPassThrough (GPUImageFilter& filter, const std::vector<uint8_t>& in, int width, int height)
    {
        // The input lives only for this call. The filter holds the drawn frame in its own
        // framebuffer, so callers can still read it after the input has been released. The filter
        // must be initialised first.
        GPUImageRawDataInput input;
        input.uploadBytes (in.data(), { (float) width, (float) height });
        input.addTarget (&filter);
        input.processData();
        input.releaseResources();
    }
}

TEST_F (FilterGraphTest, PassThroughReadsBackByteIdentical)
{
    const int w = 37, h = 23;
    const auto in = makePatternPixels (w, h);

    ProbeFilter filter;
    filter.init();
    runPassThrough (filter, in, w, h);
    EXPECT_TRUE (filter.isUsable());

    // The same frame is read back in three ways, into a caller's buffer, through the filter's own
    // buffer and into an image, and each must return the input bytes.
    std::vector<uint8_t> out ((size_t) w * h * 4, 0);
    ASSERT_TRUE (filter.readPixelsIntoBuffer (out.data(), w, h));
    EXPECT_EQ (out, in);

    int rowBytes = 0;
    const uint8_t* buffer = filter.readPixels (rowBytes);
    // Rows are packed without padding, 37 * 4 = 148 bytes, which is what allows the single memcmp
    // over the whole buffer below.
    EXPECT_EQ (rowBytes, w * 4);
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (std::memcmp (buffer, in.data(), in.size()), 0);
    // The comparison has to come first: this call ends the read-back and with it the use of
    // buffer.
    filter.releasePixels();

    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    ASSERT_TRUE (filter.readPixelsIntoImage (image.get()));
    EXPECT_EQ (std::memcmp (image->pixels, in.data(), in.size()), 0);

    filter.releaseResources();
}

TEST_F (FilterGraphTest, ImageRowYIsFramebufferRowY)
{
    // Only image row 0 is red: it must be framebuffer row 0 (GL's first row) and
    // come back as image row 0, not the last row.
    const int w = 4, h = 6;
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
    image->fill (PackedArgb::fromArgb (255, 0, 0, 255));
    for (int x = 0; x < w; ++x)
        image->setPixel (PackedArgb::fromArgb (255, 255, 0, 0), x, 0);

    ProbeFilter filter;
    filter.init();
    // The end pointer is advanced in pixels before the cast to bytes, so the vector covers w * h
    // whole pixels.
    std::vector<uint8_t> in ((const uint8_t*) image->pixels, (const uint8_t*) (image->pixels + w * h));
    runPassThrough (filter, in, w, h);

    // glReadPixels reads from whichever framebuffer is bound, so the filter's own is bound
    // explicitly.
    glBindFramebuffer (GL_FRAMEBUFFER, filter.getFramebuffer());
    uint8_t firstRow[4] = {}, lastRow[4] = {};
    glReadPixels (0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, firstRow);
    glReadPixels (0, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, lastRow);
    // The channels travel in A, R, G, B order inside a GL RGBA texel. Index 1 is therefore red and
    // index 3 blue.
    EXPECT_EQ (firstRow[1], 255) << "GL row 0 holds image row 0 (bytes A, R, G, B)";
    EXPECT_EQ (lastRow[3], 255) << "GL row h-1 holds image row h-1";

    SxRef<SxImageRgbaBytes> back (SxImageRgbaBytes::createBlank (w, h));
    ASSERT_TRUE (filter.readPixelsIntoImage (back.get()));
    EXPECT_TRUE (back->equals (*image));
    filter.releaseResources();
}

TEST_F (FilterGraphTest, ReadBackIntoAnotherSizeGetsTheCommonPart)
{
    const int w = 19, h = 13;
    const auto in = makePatternPixels (w, h, 7);
    ProbeFilter filter;
    filter.init();
    runPassThrough (filter, in, w, h);

    // The sizes cover both sides smaller, equal width with fewer rows, both sides larger, narrower
    // but taller, and equal width with extra rows.
    const struct { int width, height; } sizes[] = { { 8, 5 }, { 19, 4 }, { 25, 17 }, { 5, 20 }, { 19, 20 } };
    for (const auto& s : sizes)
    {
        // The fill value marks pixels the read must leave alone. In the 25 x 17 case, pixel (20,
        // 2) lies right of the 19 columns and must still hold it.
        std::vector<uint32_t> out ((size_t) s.width * s.height, 0xdeadbeefu);
        ASSERT_TRUE (filter.readPixelsIntoBuffer (reinterpret_cast<uint8_t*> (out.data()), s.width, s.height));
        const auto* src = reinterpret_cast<const uint32_t*> (in.data());
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
            {
                const uint32_t expected = (x < w && y < h) ? src[y * w + x] : 0xdeadbeefu;
                ASSERT_EQ (out[(size_t) (y * s.width + x)], expected) << s.width << "x" << s.height << " at " << x << "," << y;
            }
    }
    filter.releaseResources();
}

TEST_F (FilterGraphTest, RotationModesMapTheTexture)
{
    const int w = 6, h = 4;
    const auto in = makePatternPixels (w, h, 3);
    const auto* src = reinterpret_cast<const uint32_t*> (in.data());

    // Mode 3 flips vertically, mode 4 horizontally.
    for (int mode : { 3, 4 })
    {
        ProbeFilter filter;
        filter.init();
        filter.setInputRotation (mode, 0);
        runPassThrough (filter, in, w, h);
        std::vector<uint32_t> out ((size_t) w * h);
        ASSERT_TRUE (filter.readPixelsIntoBuffer (reinterpret_cast<uint8_t*> (out.data()), w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // With w = 6, mode 4 fills column 0 from source column 5. With h = 4, mode 3 fills
                // row 0 from source row 3.
                const int sx = mode == 4 ? w - 1 - x : x;
                const int sy = mode == 3 ? h - 1 - y : y;
                ASSERT_EQ (out[(size_t) (y * w + x)], src[sy * w + sx]) << "mode " << mode;
            }
        filter.releaseResources();
    }

    ProbeFilter filter;
    // For the point (0.2, 0.7) the values x, y, 1 - x and 1 - y are all different, so each
    // expected pair identifies one mapping. Mode 1 gives (1 - y, x) = (0.3, 0.2), mode 2 gives (y,
    // 1 - x) = (0.7, 0.8), and mode 5 swaps the two coordinates.
    const struct { int mode; float x, y; } points[] = { { 0, 0.2f, 0.7f }, { 1, 0.3f, 0.2f }, { 2, 0.7f, 0.8f }, { 3, 0.2f, 0.3f }, { 4, 0.8f, 0.7f }, { 5, 0.7f, 0.2f } };
    for (const auto& p : points)
    {
        const auto r = filter.rotatedPoint ({ 0.2f, 0.7f }, p.mode);
        EXPECT_FLOAT_EQ (r.first, p.x) << p.mode;
        EXPECT_FLOAT_EQ (r.second, p.y) << p.mode;
    }
}

TEST_F (FilterGraphTest, TargetsAreAddedOnceAndRemovingDestroys)
{
    GPUImageRawDataInput input;
    int destroyed = 0;
    // The filters are on the heap because removeTarget deletes the one it removes.
    auto* a = new ProbeFilter();
    auto* b = new ProbeFilter();
    a->destroyed = &destroyed;
    b->destroyed = &destroyed;

    input.addTarget (a);
    input.addTarget (a);
    input.addTarget (b);
    // Adding a a second time has no effect, so three calls leave two targets.
    EXPECT_EQ (input.getNumTargets(), 2);

    input.removeTarget (a); // releases and deletes a
    EXPECT_EQ (destroyed, 1);
    EXPECT_EQ (input.getNumTargets(), 1);
    EXPECT_EQ (input.getTarget (0), b);

    input.removeAllTargets(); // b stays alive
    EXPECT_EQ (input.getNumTargets(), 0);
    EXPECT_EQ (destroyed, 1);
    b->releaseResources();
    // A count of exactly 1 comes from the explicit call above, so removeAllTargets neither
    // released nor deleted b. The test still owns it and deletes it.
    EXPECT_EQ (b->released, 1);
    delete b;
    EXPECT_EQ (destroyed, 2);
}

TEST_F (FilterGraphTest, FramebufferFollowsTheInputSize)
{
    ProbeFilter filter;
    filter.init();

    // Setting the size is enough to create the framebuffer; no frame has to be drawn.
    filter.setInputSize ({ 8, 8 }, 0);
    const unsigned int first = filter.getFramebuffer();
    EXPECT_NE (first, 0u);
    EXPECT_EQ (filter.setups, 1);

    filter.setInputSize ({ 8, 8 }, 0); // same size: untouched
    EXPECT_EQ (filter.getFramebuffer(), first);
    EXPECT_EQ (filter.setups, 1);

    filter.setInputSize ({ 16, 4 }, 0); // new size: rebuilt at once
    // The new framebuffer is not compared with the first, because GL may reuse a deleted name. The
    // setup count is what shows the rebuild.
    EXPECT_NE (filter.getFramebuffer(), 0u);
    EXPECT_EQ (filter.setups, 2);
    GLint width = 0;
    glBindTexture (GL_TEXTURE_2D, filter.getOutputTexture());
    glBindFramebuffer (GL_FRAMEBUFFER, filter.getFramebuffer());
    // The status check applies to the bound framebuffer, hence the bind just before it.
    EXPECT_EQ (glCheckFramebufferStatus (GL_FRAMEBUFFER), (GLenum) GL_FRAMEBUFFER_COMPLETE);
    (void) width;

    filter.setInputSize ({ 0, 4 }, 0); // zero width: deleted, none made
    EXPECT_EQ (filter.getFramebuffer(), 0u);
    // An empty size tears the framebuffer down without another setup call.
    EXPECT_EQ (filter.setups, 2);

    // Between readPixels and releasePixels size changes and draws are ignored.
    filter.setInputSize ({ 4, 4 }, 0);
    int rowBytes = 0;
    filter.readPixels (rowBytes);
    EXPECT_TRUE (filter.isReadingBack());
    filter.setInputSize ({ 9, 9 }, 0);
    // The 9 x 9 request is dropped completely: even the stored input size stays at 4 x 4.
    EXPECT_EQ (filter.getInputSize(), (GPUSize { 4, 4 }));
    filter.releasePixels();
    EXPECT_FALSE (filter.isReadingBack());
    filter.releaseResources();
}

TEST_F (FilterGraphTest, RenderIsSkippedWhileReadingBack)
{
    const int w = 4, h = 4;
    const auto in = makePatternPixels (w, h, 9);
    ProbeFilter filter;
    filter.init();
    runPassThrough (filter, in, w, h);

    int rowBytes = 0;
    filter.readPixels (rowBytes);
    filter.setBackgroundColor (1, 1, 1, 1);
    // If this draw were carried out, the white background and a quad sampled from texture 0 would
    // replace the pattern, so the comparison below would fail.
    filter.renderQuad (GPUImageFilter::standardQuadVertices(), GPUImageFilter::textureCoordinatesForRotation (0), 0);
    filter.releasePixels();

    std::vector<uint8_t> out ((size_t) w * h * 4);
    ASSERT_TRUE (filter.readPixelsIntoBuffer (out.data(), w, h));
    EXPECT_EQ (out, in) << "the skipped draw left the frame alone";
    filter.releaseResources();
}

TEST_F (FilterGraphTest, NamedUniformsKeepOneEntryPerName)
{
    // The filter is never initialised: setting named values only updates a list and needs no
    // program.
    ProbeFilter filter;
    filter.setFloat (1.0f, "a");
    filter.setFloat (2.0f, "b");
    filter.setFloat (3.0f, "a");
    const auto& list = filter.getFloatUniforms();
    ASSERT_EQ (list.size(), 2u);
    // Setting a name again removes its old entry and appends the new one. The order a, b, a
    // therefore ends as b, then a with 3.
    EXPECT_EQ (list[0].first, "b");
    EXPECT_EQ (list[1].first, "a");
    EXPECT_EQ (list[1].second, 3.0f);
}

TEST_F (FilterGraphTest, ProgramCacheSharesAndRebuildsByName)
{
    ProbeFilter first, second;
    // The cache has to be switched on before init, which is where the program is built or fetched.
    first.setUseProgramCache (true);
    second.setUseProgramCache (true);
    first.init();
    second.init();
    EXPECT_EQ (first.getFilterName(), "ProbeFilter");
    EXPECT_EQ (first.getProgram(), second.getProgram()) << "same class, same cached program";

    // A different fragment source under the same key replaces the cached program.
    ProbeFilter third;
    third.setUseProgramCache (true);
    third.setCheckFragmentSource (true);
    // third has the same class as first and therefore the same key, but a different source. The
    // source check makes it rebuild the cached program instead of sharing it.
    third.initWithFragmentShader (swizzleCopyFragmentShaderText());
    EXPECT_NE (third.getProgram(), nullptr);
    EXPECT_EQ (ProgramCache::shared().find ("ProbeFilter"), third.getProgram());
    EXPECT_EQ (ProgramCache::shared().fragmentSourceFor ("ProbeFilter"), swizzleCopyFragmentShaderText());

    // Without the check, the cached program is used whatever the source.
    OtherProbeFilter other;
    other.setUseProgramCache (true);
    other.init();
    EXPECT_EQ (other.getFilterName(), "OtherProbeFilter");
    // The derived class adds no code, yet its name gives it a separate cache entry, so it does not
    // pick up the program third stored.
    EXPECT_NE (other.getProgram(), third.getProgram());

    // The casts give both pointers one common type, which the braced list needs.
    for (auto* f : { (GPUImageFilter*) &third, (GPUImageFilter*) &other })
        f->releaseResources();
}

TEST_F (FilterGraphTest, ProgramCacheRebuildsAfterContextLoss)
{
    const int w = 9, h = 7;
    const auto in = makePatternPixels (w, h, 11);
    auto* ctx = GPUImageOpenGLESContext::sharedContext();

    ProbeFilter before;
    before.setUseProgramCache (true);
    before.init();
    runPassThrough (before, in, w, h);
    ASSERT_NE (ProgramCache::shared().find ("ProbeFilter"), nullptr);
    // Remembered before the loss, so the new context can be told apart from the old one.
    const unsigned int oldGeneration = ctx->getGeneration();

    ctx->resetContext(); // the device lost our context
    GPUImageOpenGLESContext::acquire();
    // Everything below makes GL calls, so the test stops here if no context is current.
    ASSERT_TRUE (ctx->isCurrentOnThisThread());
    EXPECT_NE (ctx->getGeneration(), oldGeneration);
    EXPECT_FALSE (before.glObjectsAreLive());

    // Uses the same class as before and so the same cache key, whose entry still belongs to the
    // lost context.
    ProbeFilter after;
    after.setUseProgramCache (true);
    after.init();
    ASSERT_NE (after.getProgram(), nullptr);
    EXPECT_TRUE (after.getProgram()->belongsToCurrentContext()) << "rebuilt, not the dead cached program";
    EXPECT_TRUE (after.getProgram()->isLinked());
    EXPECT_EQ (after.getProgram()->contextGeneration(), ctx->getGeneration());
    EXPECT_EQ (ProgramCache::shared().find ("ProbeFilter"), after.getProgram());

    // The new frame is drawn before the old filter is released, so a wrong delete would damage
    // something the checks below can see.
    runPassThrough (after, in, w, h);

    // Releasing the node made before the loss must not delete the new objects that
    // may now carry its old names.
    before.releaseResources();

    std::vector<uint8_t> out ((size_t) w * h * 4);
    ASSERT_TRUE (after.readPixelsIntoBuffer (out.data(), w, h));
    EXPECT_EQ (out, in);
    // glIsTexture returns false for a deleted name, so this catches the loss of the output texture
    // directly.
    EXPECT_TRUE (glIsTexture (after.getOutputTexture()));
    after.releaseResources();
}

TEST_F (FilterGraphTest, ProgramThatFailsToLinkMakesTheFilterUnusable)
{
    GpuFailureLog::resetForTesting();
    GPUImageFilter filter;
    // The undeclared name stops the fragment shader from compiling, and a program cannot link with
    // a shader that failed to compile. One bad source therefore yields two reports.
    filter.initWithFragmentShader ("precision highp float;\nvoid main() { gl_FragColor = nothing; }\n");
    EXPECT_FALSE (filter.isUsable());
    EXPECT_GE (GpuFailureLog::getReportCount(), 2) << "compile and link failures were reported";
    filter.releaseResources();
}
