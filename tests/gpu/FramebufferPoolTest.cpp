/*
 * Checks that framebuffers recycled through the pool change no rendered byte and spare the making
 * of new ones. A sprite renderer draws dabs into an image and gives its framebuffers back when
 * told to release, after which a later pass of the same size takes them from the pool. The tests
 * follow this through the pool's counts of framebuffers made and kept, and call take and give
 * directly as well. The pool is static, so the fixture empties it before and after each test.
 */
#include "gpu/FramebufferPool.h"
#include "gpu/SpriteRenderer.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <GLES2/gl2.h>

namespace
{
    struct FramebufferPoolTest : TestAtlasRendererGlTest
    {
        void SetUp() override
        {
            TestAtlasRendererGlTest::SetUp();
            FramebufferPool::clear();
        }

        void TearDown() override
        {
            // Deleting GL objects needs a current context, so one is acquired before the pool is
            // emptied.
            GPUImageOpenGLESContext::acquire();
            FramebufferPool::clear();
            TestAtlasRendererGlTest::TearDown();
        }

        void fillList (SpriteList& list)
        {
            addDab (list, *atlas, 0, 4.0f, 6.0f, 20.0f, PackedArgb::fromArgb (255, 200, 30, 10));
            addDab (list, *atlas, 0, 20.3f, 17.6f, 30.0f, PackedArgb::fromArgb (200, 10, 220, 40), 0.7f, 0.6f);
            addDab (list, *atlas, 1, 40.0f, 20.0f, 16.0f, PackedArgb::fromArgb (255, 255, 255, 0), -1.2f, 0.8f);
        }

        /** A pass that leaves other pixels everywhere in the framebuffer it hands back. */
        void dirtyThePool (int w, int h)
        {
            // These dabs and the half-transparent start image differ in colour from those of the
            // compared passes, so leftovers that a later pass fails to clear would show.
            SpriteList list;
            for (int i = 0; i < 6; ++i)
                addDab (list, *atlas, i % 2, (float) (i * 11), (float) (i * 7), 40.0f, PackedArgb::fromArgb (255, 30, 60, 90 + i));
            auto start = makeImage (w, h, PackedArgb::fromArgb (128, 250, 5, 100));
            auto target = makeImage (w, h, 0);
            SpriteRenderer renderer (sheetList);
            renderer.render (target.get(), &list, start.get(), SpriteRenderOptions().startingFresh().releasingAfter());
        }
    };
}

TEST_F (FramebufferPoolTest, APassOnAKeptFramebufferGivesTheBytesOfAPassOnANewOne)
{
    struct Case { const char* name; bool colourMode; bool withStart; bool releaseAfter; bool erase; };
    const Case cases[] = {
        { "colour, cleared, read back whole", true, false, true, false },
        { "colour, from a start image", true, true, true, false },
        { "colour, dirty rectangle kept premultiplied", true, false, false, false },
        { "grey depth pass", false, false, true, false },
        { "erase over a start image", true, true, true, true },
    };
    const int w = 64, h = 48;
    for (const auto& c : cases)
    {
        auto render = [&]
        {
            // List, images and renderer are built anew on each call, so the framebuffer's past is
            // the only difference between two renders. The target starts with the same colour both
            // times, so pixels that a pass leaves alone compare equal too.
            SpriteList list;
            fillList (list);
            auto start = makeImage (w, h, PackedArgb::fromArgb (255, 90, 120, 150));
            auto target = makeImage (w, h, PackedArgb::fromArgb (255, 1, 2, 3));
            SpriteRenderer renderer (sheetList);
            renderer.render (target.get(), &list, c.withStart ? start.get() : nullptr,
                             SpriteRenderOptions().withColourMode (c.colourMode).startingFresh()
                                                  .releasingAfter (c.releaseAfter).erasing (c.erase));
            return target;
        };

        // The order matters: an empty pool forces the first render onto new framebuffers, the
        // dirty pass then leaves used ones of the same size, and the second render picks those up.
        FramebufferPool::clear();
        const auto onNew = render();
        dirtyThePool (w, h);
        // With nothing kept, the second render would run on a new framebuffer too and the
        // comparison would prove nothing.
        ASSERT_GE (FramebufferPool::getKeptCount(), 1) << c.name;
        const int made = FramebufferPool::getMadeCount();
        const auto onKept = render();
        EXPECT_EQ (FramebufferPool::getMadeCount(), made) << c.name << ": the kept framebuffers serve";
        EXPECT_EQ (maxByteDifference (*onNew, *onKept), 0) << c.name;
    }
}

TEST_F (FramebufferPoolTest, RepeatedPassesMakeNoNewFramebufferAndThePoolStaysBounded)
{
    SpriteList list;
    fillList (list);
    auto target = makeImage (64, 48, 0);
    {
        // The first pass fills the pool and sets the count that the repeats must not raise.
        SpriteRenderer renderer (sheetList);
        renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    }
    const int made = FramebufferPool::getMadeCount();
    for (int i = 0; i < 5; ++i)
    {
        // A new renderer each time means reuse can come only through the pool, not through
        // framebuffers a renderer holds on to.
        SpriteRenderer renderer (sheetList);
        renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    }
    EXPECT_EQ (FramebufferPool::getMadeCount(), made);

    // Other sizes are made anew; the pool keeps no more than its capacity.
    for (int side : { 20, 30, 40, 50 })
    {
        auto other = makeImage (side, side, 0);
        SpriteRenderer renderer (sheetList);
        renderer.render (other.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        // Checked after each size, since the bound must hold all along and not just at the end.
        EXPECT_LE (FramebufferPool::getKeptCount(), FramebufferPool::kCapacity);
    }
    EXPECT_GT (FramebufferPool::getMadeCount(), made);

    FramebufferPool::clear();
    EXPECT_EQ (FramebufferPool::getKeptCount(), 0);
}

TEST_F (FramebufferPoolTest, TakeAndGiveHandOutBoundCompleteFramebuffers)
{
    unsigned int fb = 0, texture = 0;
    ASSERT_TRUE (FramebufferPool::take (fb, texture, 16, 8));
    EXPECT_NE (fb, 0u);
    EXPECT_NE (texture, 0u);
    // The name is saved because give sets both of the caller's variables to 0.
    const unsigned int first = fb;
    FramebufferPool::give (fb, texture, 16, 8);
    EXPECT_EQ (fb, 0u);
    EXPECT_EQ (texture, 0u);
    EXPECT_EQ (FramebufferPool::getKeptCount(), 1);

    // The same size gets the same pair back, and the kept count drops to 0 while it is out.
    ASSERT_TRUE (FramebufferPool::take (fb, texture, 16, 8));
    EXPECT_EQ (fb, first);
    // take leaves the framebuffer bound, and the completeness check relies on that: it looks at
    // whichever one is bound.
    GLint bound = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ ((unsigned int) bound, fb);
    EXPECT_EQ (glCheckFramebufferStatus (GL_FRAMEBUFFER), (GLenum) GL_FRAMEBUFFER_COMPLETE);
    EXPECT_EQ (FramebufferPool::getKeptCount(), 0);
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    // Brings the kept count back to 1, the value that must not change when the nameless pair is
    // offered next.
    FramebufferPool::give (fb, texture, 16, 8);

    // A pair without a name is not kept.
    unsigned int none = 0, tex = 0;
    FramebufferPool::give (none, tex, 16, 8);
    EXPECT_EQ (FramebufferPool::getKeptCount(), 1);
}
