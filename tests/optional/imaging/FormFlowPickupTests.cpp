#include "SettlePassSupport.h"

#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"

#include <GLES2/gl2.h>

/* The form-flow renderer's wet pickup: a dab mixes in the paint under it within the
   photo region of its centre and keeps its own colour across a source edge (unless
   protection is 0), a one-pixel diagonal line or 64 source pixels; without wetness, in erasing passes and where the GL refuses the
   pickup program, it draws the thick-paint renderer's bytes; the same list gives the same bytes twice and in one tile as in many;
   a dab reads what an earlier dab under it drew whatever dabs apart came between; and the
   copy into the wet canvas between dabs leaves the GL state as it found it. */
namespace formpickuptest
{
    using namespace settletest;

    constexpr int size = 64;
    const uint32_t under = PackedArgb::fromArgb (255, 40, 200, 40);
    const uint32_t fresh = PackedArgb::fromArgb (255, 200, 40, 200);

    /** A photo of two flat halves, red on the left of x = 32 and blue on the right. */
    SxRef<SxImageRgbaBytes> makeHalvesPhoto()
    {
        return makePicture (size, size, [] (int x, int) {
            return x < size / 2 ? PackedArgb::fromArgb (255, 200, 40, 40) : PackedArgb::fromArgb (255, 30, 60, 190);
        });
    }

    /** A green coat over most of the canvas, then a magenta disk centred in the left half
        (x 20) that reaches 21 pixels, over the photo's edge at x = 32. */
    void fillDabs (SpriteList& list, const SpriteSheet& sheet)
    {
        addDab (list, sheet, 0, 0.0f, 0.0f, 64.0f, under);
        addDab (list, sheet, 0, -4.0f, 8.0f, 48.0f, fresh);
    }

    int channelDistance (uint32_t a, uint32_t b)
    {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max (worst, std::abs ((int) ((a >> shift) & 0xffu) - (int) ((b >> shift) & 0xffu)));
        return worst;
    }

    /** Records the GL state around each copy into the wet canvas. */
    struct WatchedRenderer : FormFlowRenderer
    {
        using FormFlowRenderer::FormFlowRenderer;

        void colourBatchDrawn (SpriteList& list, int first, int end) override
        {
            const auto before = WholeGLState::capture();
            GLint unit7Before = 0, unit7After = 0, active = 0;
            glGetIntegerv (GL_ACTIVE_TEXTURE, &active);
            glActiveTexture (GL_TEXTURE7);
            glGetIntegerv (GL_TEXTURE_BINDING_2D, &unit7Before);
            glActiveTexture ((GLenum) active);
            FormFlowRenderer::colourBatchDrawn (list, first, end);
            glActiveTexture (GL_TEXTURE7);
            glGetIntegerv (GL_TEXTURE_BINDING_2D, &unit7After);
            glActiveTexture ((GLenum) active);
            ++copies;
            if (! (WholeGLState::capture() == before) || unit7Before != unit7After)
                ++changed;
        }

        int copies = 0, changed = 0;
    };

    /** A renderer whose pickup program the GL refuses. */
    struct RefusedPickupRenderer : FormFlowRenderer
    {
        using FormFlowRenderer::FormFlowRenderer;
        juce::String pickupFragmentSource() const override { return "void main() { gl_FragColor = undefinedThing; }"; }
    };

    struct FormFlowPickupTest : TestAtlasRendererGlTest
    {
        SxRef<SxImageRgbaBytes> photo = makeHalvesPhoto();

        std::unique_ptr<FormFlowRenderer> makeRenderer (float wetness, float protection)
        {
            auto r = std::make_unique<WatchedRenderer> (sheetList, nullptr, 1.0f, photo.get(), nullptr, nullptr, 0.0f,
                                                        0.1f, 0.3f, 0.5f, 0xffffffffu);
            FormSettleSettings settle;
            settle.protection = protection;
            r->setSettleParameters (settle);
            r->setWetness (wetness);
            return r;
        }

        SxRef<SxImageRgbaBytes> paint (SpriteRenderer& renderer, int tileLimit = 16384, bool erase = false)
        {
            SpriteList list;
            fillDabs (list, *atlas);
            auto target = makeImage (size, size, erase ? under : 0u);
            ScopedMaxTextureSize limit (tileLimit);
            renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter().erasing (erase));
            return target;
        }
    };
}

using namespace formpickuptest;

TEST_F (FormFlowPickupTest, DabsPickUpWetPaintOnlyWithinTheirSourceRegion)
{
    // Left of the edge, inside both disks: the same source region as the fresh dab's centre.
    const auto left = [] (const SxImageRgbaBytes& im) { return im.getPixel (24, 32); };
    // Right of the edge, inside both disks.
    const auto right = [] (const SxImageRgbaBytes& im) { return im.getPixel (38, 32); };

    auto dry = paint (*makeRenderer (0.0f, 0.85f));
    EXPECT_LE (channelDistance (left (*dry), fresh), 1);
    EXPECT_LE (channelDistance (right (*dry), fresh), 1);

    auto protectedPaint = paint (*makeRenderer (1.0f, 0.85f));
    EXPECT_GE (channelDistance (left (*protectedPaint), fresh), 60) << "no wet paint picked up";
    EXPECT_LE (channelDistance (left (*protectedPaint), fresh), 130) << "more than three quarters picked up";
    EXPECT_LE (channelDistance (right (*protectedPaint), fresh), 1) << "picked up across the photo's edge";

    auto unprotected = paint (*makeRenderer (1.0f, 0.0f));
    EXPECT_EQ (left (*unprotected), left (*protectedPaint));
    EXPECT_EQ (right (*unprotected), left (*protectedPaint)) << "without protection the edge does not hold";

    // Half the wetness picks up less.
    auto damp = paint (*makeRenderer (0.5f, 0.85f));
    EXPECT_LT (channelDistance (left (*damp), fresh), channelDistance (left (*protectedPaint), fresh));
}

TEST_F (FormFlowPickupTest, AThinDiagonalLineAndDistanceBlockPickup)
{
    // A flat red photo: behind a one-pixel blue diagonal line (x + y = 64), or only
    // farther than 64 source pixels from the dab's centre, the dab keeps its colour.
    struct Case { const char* name; int w, h; bool line; float x, y, s; int nearX, nearY, farX, farY; };
    const Case cases[] = {
        { "diagonal line", 64, 64, true, 24.0f, 24.0f, 48.0f, 30, 28, 40, 36 },
        { "distance", 160, 40, false, 10.0f, 20.0f, 170.0f, 70, 20, 78, 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        photo = makePicture (c.w, c.h, [&] (int x, int y) {
            return c.line && x + y == 64 ? PackedArgb::fromArgb (255, 30, 60, 190) : PackedArgb::fromArgb (255, 200, 40, 40);
        });
        SpriteList list;
        addDab (list, *atlas, 0, (float) c.w / 2.0f - 200.0f, (float) c.h / 2.0f - 200.0f, 400.0f, under);
        addDab (list, *atlas, 0, c.x - c.s / 2.0f, c.y - c.s / 2.0f, c.s, fresh);
        auto target = makeImage (c.w, c.h, 0);
        makeRenderer (1.0f, 0.85f)->render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_GE (channelDistance (target->getPixel (c.nearX, c.nearY), fresh), 60) << "no pickup on the dab's side";
        EXPECT_LE (channelDistance (target->getPixel (c.farX, c.farY), fresh), 1) << "picked up beyond the barrier";
    }
}

TEST_F (FormFlowPickupTest, WithoutPickupTheThickPaintBytesAreDrawn)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush thick (sheetList, nullptr, 1.0f, photo.get(), nullptr, nullptr,
                                                              0.0f, 0.1f, 0.3f, 0.5f, 0xffffffffu);
    auto reference = paint (thick);
    auto dry = paint (*makeRenderer (0.0f, 0.85f));
    EXPECT_EQ (maxByteDifference (*reference, *dry), 0);

    // A GL that refuses the pickup program: reported, the dabs drawn as without it.
    RefusedPickupRenderer refused (sheetList, nullptr, 1.0f, photo.get(), nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.5f,
                                   0xffffffffu);
    refused.setWetness (1.0f);
    auto fallback = paint (refused);
    EXPECT_EQ (maxByteDifference (*reference, *fallback), 0);
    EXPECT_GT (GpuFailureLog::getReportCount(), 0) << "a refused program goes unreported";
    GpuFailureLog::resetForTesting();
    GpuFailureLog::takeGlErrors();

    auto erasedReference = paint (thick, 16384, true);
    auto erasedWet = paint (*makeRenderer (1.0f, 0.0f), 16384, true);
    EXPECT_EQ (maxByteDifference (*erasedReference, *erasedWet), 0) << "an erasing pass picked up";
}

TEST_F (FormFlowPickupTest, SameBytesTwiceAndInOneTileAsInMany)
{
    struct Case { const char* name; float wetness, protection; };
    const Case cases[] = { { "protected", 1.0f, 0.85f }, { "unprotected", 0.7f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto first = paint (*makeRenderer (c.wetness, c.protection));
        auto second = paint (*makeRenderer (c.wetness, c.protection));
        auto tiled = paint (*makeRenderer (c.wetness, c.protection), 96 + 20);
        EXPECT_EQ (maxByteDifference (*first, *second), 0);
        EXPECT_EQ (maxByteDifference (*first, *tiled), 0);
    }
}

TEST_F (FormFlowPickupTest, ADabPicksUpWhatAnEarlierDabDrewWithDabsApartBetweenThem)
{
    // Dabs apart need not wait for one another's paint to reach the wet canvas, but a dab
    // over an earlier one reads it however many dabs apart came between: the coat and
    // the disk over it paint the same bytes with or without far dabs drawn between them,
    // and the disk mixes in the coat's green.
    constexpr int wide = 4 * size;
    const auto paintList = [&] (float wetness, int dabsBetween)
    {
        SpriteList list;
        addDab (list, *atlas, 0, 0.0f, 0.0f, 64.0f, under);
        for (int i = 0; i < dabsBetween; ++i)
            addDab (list, *atlas, 0, 80.0f + 40.0f * (float) (i % 4), 6.0f + 18.0f * (float) (i / 4), 24.0f,
                    PackedArgb::fromArgb (255, 30, (uint8_t) (60 + 20 * i), 190));
        addDab (list, *atlas, 0, -4.0f, 8.0f, 48.0f, fresh);
        auto target = makeImage (wide, size, 0u);
        auto renderer = makeRenderer (wetness, 0.0f);
        renderer->render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        return target;
    };
    const auto leftPart = [] (const SxImageRgbaBytes& image)
    {
        auto part = makeImage (size, size, 0u);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                part->pixels[(size_t) y * size + (size_t) x] = image.getPixel (x, y);
        return part;
    };
    const auto alone = leftPart (*paintList (1.0f, 0));
    const auto dry = leftPart (*paintList (0.0f, 0));
    EXPECT_GT (channelDistance (alone->getPixel (24, 32), dry->getPixel (24, 32)), 20) << "the disk picked up no green";
    for (const int between : { 1, 3, 8 })
    {
        const auto farDabs = paintList (1.0f, between);
        EXPECT_EQ (maxByteDifference (*leftPart (*farDabs), *alone), 0) << between << " dabs between";
        EXPECT_NE (farDabs->getPixel (80 + 12, 6 + 12), 0u) << "a far dab was not drawn";
    }
}

TEST_F (FormFlowPickupTest, CopiesIntoTheWetCanvasLeaveTheGLStateAsTheyFoundIt)
{
    auto renderer = makeRenderer (1.0f, 0.85f);
    auto& watched = static_cast<WatchedRenderer&> (*renderer);
    paint (*renderer);
    EXPECT_EQ (watched.copies, 2) << "one draw a dab";
    EXPECT_EQ (watched.changed, 0);
    EXPECT_EQ (renderer->getWetCanvasTexture(), 0u) << "the wet canvas outlived its pass";
}
