#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/ShaderFiles.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <memory>
#include <type_traits>

namespace
{
    constexpr uint32_t kWhiteLight = 0xffffffffu;

    /** A normal atlas like the test atlas (two 32 x 32 frames) whose every texel is the
        given normal colour, opaque. */
    SpriteSheet* makeNormalAtlas (uint8_t r, uint8_t g, uint8_t b)
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
        picture->fill (PackedArgb::fromArgb (255, r, g, b));
        return makeTwoFrameSheet (picture).release();
    }

    /** A colourful 64 x 64 picture whose first eight rows are half transparent (the
        shading read-back divides by alpha, so they show a colour that is not premultiplied). */
    SxRef<SxImageRgbaBytes> makePainting()
    {
        auto img = makeImage (64, 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                img->pixels[y * 64 + x] = PackedArgb::fromArgb (y < 8 ? 128 : 255, (uint8_t) (x * 4), (uint8_t) (y * 4),
                                                                (uint8_t) (255 - x * 2));
        return img;
    }

    struct DualPassRendererTest : TestAtlasRendererGlTest
    {
        /** Prepares the renderer, uploads the painting, draws the dabs into the height buffer
            and lights the painting; returns the lit copy. */
        SxRef<SxImageRgbaBytes> light (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r, SpriteList& dabs)
        {
            auto painting = makePainting();
            SpriteList empty;
            r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
            EXPECT_TRUE (r.hasHeightBufferNow());
            PixelRect all;
            r.updateColorTexture (painting.get(), all);
            r.renderHeightPass (painting.get(), &dabs, StrokePoint());
            r.renderReliefPass (painting.get(), &dabs, StrokePoint());
            auto lit = SxRef<SxImageRgbaBytes> (painting->clone());
            PixelRect unused;
            r.finishPasses (lit.get(), unused);
            r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
            EXPECT_FALSE (r.hasHeightBufferNow());
            return lit;
        }
    };
}

TEST_F (DualPassRendererTest, FlatHeightBufferLeavesColoursUnchanged)
{
    struct Case { bool withDabs; bool relief; float specular; };
    for (const Case c : { Case { false, false, 0.0f }, Case { true, false, 0.0f }, Case { true, true, 0.0f },
                          Case { true, false, 0.8f } })
    {
        SpriteRendererMultiColorDualPassSurfaceNormalBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                              makeNormalAtlas (128, 128, 255), 0.0f, 0.1f, 0.3f, 1.0f,
                                                              kWhiteLight);
        if (c.relief)
        {
            r.castShadowStrength = 0.8f;
            r.aoStrength = 0.8f;
        }
        r.specularStrength = c.specular;
        SpriteList dabs;
        if (c.withDabs)
            for (int i = 0; i < 4; ++i)
                addDab (dabs, *atlas, 1, 4.0f + 12.0f * (float) i, 6.0f + 10.0f * (float) i, 24.0f, 0xffffffffu)
                    ->setOptions (0.0f, 0.5f, 0.0f);
        auto lit = light (r, dabs);
        // The encoded flat normal (128, 128, 255) is 0.004 off true flat; the specular
        // exponent magnifies that a little.
        EXPECT_LE (maxByteDifference (*lit, *makePainting()), c.specular > 0.0f ? 6 : 2)
            << "dabs " << c.withDabs << " relief " << c.relief << " specular " << c.specular;
    }
}

TEST_F (DualPassRendererTest, TiltedNormalsLightAndShadeAndRenderPassesFillTheBuffers)
{
    // Normals tilted towards +x: lit or shaded against the flat case, only where dabs were drawn.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                          makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f, kWhiteLight);
    r.reliefLightAzimuth = 0.25f;   // light from +x
    SpriteList dabs;
    addDab (dabs, *atlas, 1, 32.0f, 32.0f, 24.0f, 0xffffffffu);
    auto lit = light (r, dabs);
    auto painting = makePainting();
    EXPECT_EQ (lit->pixels[10 * 64 + 10], painting->pixels[10 * 64 + 10]);   // no dab there
    EXPECT_NE (lit->pixels[44 * 64 + 44], painting->pixels[44 * 64 + 44]);   // under the dab

    // A full pass sequence through render: fresh empty, dabs, release after.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush seq (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                            makeNormalAtlas (128, 128, 255), 0.0f, 0.0f, 0.4f, 1.0f, kWhiteLight);
    seq.castShadowStrength = 0.5f;
    auto target = makeImage (64, 64, 0);
    SpriteList empty;
    seq.render (target.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    EXPECT_TRUE (seq.hasReliefBufferNow());
    seq.render (target.get(), &dabs, nullptr, SpriteRenderOptions());
    seq.render (target.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
    EXPECT_EQ (PackedArgb::getAlpha (target->pixels[44 * 64 + 44]), 255);
    EXPECT_FALSE (seq.hasReliefBufferNow());
}

namespace
{
    /** The dual-pass renderer whose shadow step runs the whole text, every step in. */
    struct WholeShadowText : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        using SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush;
        juce::String shadowStepShader (bool) const override { return shaderFile ("DualPass/Shadow.frag"); }
    };

    /** Overlapping dabs of several heights, tilted normals and a cast shadow; the
        occlusion strength and the softening as given. */
    void setUpShadowCase (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r, float occlusion, float softening = 0.5f)
    {
        r.reliefLightAzimuth = 0.25f;
        r.castShadowStrength = 0.8f;
        r.aoStrength = occlusion;
        r.softenSurfaceNormals = softening;
        r.reliefDepth = 1.0f;
    }

    void addShadowCaseDabs (SpriteList& dabs, SpriteSheet& atlas)
    {
        for (int i = 0; i < 6; ++i)
            addDab (dabs, atlas, i % 2, 6.0f + 7.0f * (float) i, 10.0f + 5.0f * (float) i, 20.0f + 2.0f * (float) i, 0xffffffffu)
                ->setOptions (0.0f, (float) (i % 3) / 2.0f, 0.0f);
    }
}

namespace
{
    /** The dual-pass renderer whose shadow and shading steps draw every pixel. */
    struct WholeFrameFinish : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        template <typename... Args>
        explicit WholeFrameFinish (Args&&... args) : SpriteRendererMultiColorDualPassSurfaceNormalBrush (std::forward<Args> (args)...)
        {
            finishesNearPaintOnly = false;
        }
    };
}

TEST_F (DualPassRendererTest, FinishingNearThePaintOnlyLightsTheBytesOfTheWholeFrame)
{
    // A few dabs in one corner of a larger painting: the shadow and shading steps draw
    // only the blocks near the paint, and must give the bytes of steps that draw every
    // pixel, with the softening reaching out, with a colour everywhere (the shading of
    // unpainted pixels keeps their colour) and with a colour only near the dabs (no
    // alpha elsewhere). The dabs sit by a block's edge, so the reach matters.
    const int w = 320, h = 224;
    struct Case { float softening; bool colourEverywhere; };
    for (const Case c : { Case { 0.0f, true }, Case { 3.0f, true }, Case { 0.0f, false }, Case { 6.0f, false } })
    {
        auto painting = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const bool near = x < 100 && y < 90;
                const auto alpha = (uint8_t) (c.colourEverywhere || near ? (y % 5 == 0 ? 128 : 255) : 0);
                painting->pixels[(size_t) y * (size_t) w + (size_t) x]
                    = PackedArgb::fromArgb (alpha, (uint8_t) (x * 3), (uint8_t) (y * 4), (uint8_t) (255 - x));
            }
        const auto lightWith = [&] (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r)
        {
            setUpShadowCase (r, 0.6f, c.softening);
            r.specularStrength = 0.5f;
            r.shininess = 6.0f;
            SpriteList dabs;
            for (int i = 0; i < 5; ++i)
                addDab (dabs, *atlas, i % 2, 40.0f + 9.0f * (float) i, 28.0f + 6.0f * (float) i, 18.0f + 2.0f * (float) i, 0xffffffffu)
                    ->setOptions (0.0f, (float) (i % 3) / 2.0f, 0.0f);
            auto target = SxRef<SxImageRgbaBytes> (painting->clone());
            SpriteList empty;
            r.render (target.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
            PixelRect all;
            r.updateColorTexture (target.get(), all);
            r.renderHeightPass (target.get(), &dabs, StrokePoint());
            r.renderReliefPass (target.get(), &dabs, StrokePoint());
            auto lit = SxRef<SxImageRgbaBytes> (target->clone());
            PixelRect unused;
            r.finishPasses (lit.get(), unused);
            r.render (target.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
            return lit;
        };
        SCOPED_TRACE ("softening " + juce::String (c.softening) + (c.colourEverywhere ? ", colour everywhere" : ", colour near the dabs"));
        SpriteRendererMultiColorDualPassSurfaceNormalBrush nearPaint (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                                      makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f,
                                                                      kWhiteLight);
        WholeFrameFinish whole (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f,
                                1.0f, kWhiteLight);
        const auto reference = lightWith (whole);
        EXPECT_EQ (maxByteDifference (*lightWith (nearPaint), *reference), 0);
        EXPECT_GT (maxByteDifference (*reference, *painting), 8) << "the light changed too little to tell";
    }
}

TEST_F (DualPassRendererTest, ShadowStepTextsWithoutIdleStepsLightTheSameBytesAsTheWholeText)
{
    // The shadow step leaves out of its program the occlusion at strength 0, the
    // softening at 0.01 or less and the guide without a guide texture, and marches a
    // constant number of steps: the lit bytes must be those of the whole text, whose
    // march the step-count uniform ends. One renderer switched between strengths must
    // switch its program with them.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush switching (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                                  makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f,
                                                                  kWhiteLight);
    struct Case { float occlusion, softening; };
    for (const Case c : { Case { 0.0f, 0.5f }, Case { 0.8f, 0.5f }, Case { 0.0f, 0.0f }, Case { 0.8f, 0.01f },
                          Case { 0.0f, 0.5f } })
    {
        WholeShadowText whole (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f,
                               1.0f, kWhiteLight);
        SpriteRendererMultiColorDualPassSurfaceNormalBrush plain (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                                  makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f,
                                                                  kWhiteLight);
        setUpShadowCase (whole, c.occlusion, c.softening);
        setUpShadowCase (plain, c.occlusion, c.softening);
        setUpShadowCase (switching, c.occlusion, c.softening);
        SpriteList dabs;
        addShadowCaseDabs (dabs, *atlas);
        auto reference = light (whole, dabs);
        EXPECT_EQ (maxByteDifference (*light (plain, dabs), *reference), 0) << "occlusion " << c.occlusion << ", softening " << c.softening;
        EXPECT_EQ (maxByteDifference (*light (switching, dabs), *reference), 0)
            << "occlusion " << c.occlusion << ", softening " << c.softening << ", switched";
    }

    // The case casts a shadow: without it the bytes differ.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush unshadowed (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                                   makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f,
                                                                   kWhiteLight);
    setUpShadowCase (unshadowed, 0.0f);
    unshadowed.castShadowStrength = 0.0f;
    WholeShadowText shadowed (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (230, 128, 200), 0.0f, 0.0f,
                                       0.4f, 1.0f, kWhiteLight);
    setUpShadowCase (shadowed, 0.0f);
    SpriteList dabs;
    addShadowCaseDabs (dabs, *atlas);
    EXPECT_GT (maxByteDifference (*light (unshadowed, dabs), *light (shadowed, dabs)), 2);
}

namespace
{
    /** The dual-pass renderer whose shading step runs the whole text, every step in. */
    struct WholeShadingText : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        using SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush;
        juce::String shadingStepShader (bool) const override { return shadingShader(); }
    };

    /** The dual-pass renderer that also reads its last shading result back through the
        dividing program drawn on the GL. */
    struct ShadingReadBack : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        using SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush;
        SxRef<SxImageRgbaBytes> readShadingThroughTheGl (int w, int h)
        {
            auto image = makeImage (w, h, 0);
            readTextureIntoImage (0, (unsigned int) shadingTarget.texture, *image);
            return image;
        }
    };

    struct ShadingCase
    {
        float softening, flattening, specular, castShadow, occlusion;
    };

    void setUpShadingCase (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r, const ShadingCase& c)
    {
        setUpShadowCase (r, c.occlusion, c.softening);
        r.castShadowStrength = c.castShadow;
        r.dampenSurfaceNormals = c.flattening;
        r.specularStrength = c.specular;
        r.shininess = 6.0f;
    }
}

TEST_F (DualPassRendererTest, ShadingTextsWithoutIdleStepsLightTheSameBytesAsTheWholeText)
{
    // The shading step leaves out of its program the softening and the flattening at 0,
    // the shadow when it has none and the highlight at strength 0: the lit bytes must be
    // those of the whole text, in every combination, and a renderer switched between
    // them must switch its program with them. The lit pixels are divided on the
    // processors: the bytes of the dividing program drawn on the GL.
    const ShadingCase cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },   // every step out
        { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f },   // softening alone
        { 0.0f, 0.3f, 0.0f, 0.0f, 0.0f },   // flattening alone
        { 0.0f, 0.0f, 0.6f, 0.0f, 0.0f },   // highlight alone
        { 0.0f, 0.0f, 0.0f, 0.8f, 0.0f },   // cast shadow without occlusion
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.7f },   // occlusion without cast shadow
        { 0.5f, 0.3f, 0.6f, 0.8f, 0.7f },   // every step in
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },   // out again
    };
    ShadingReadBack switching (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (230, 128, 200), 0.0f, 0.0f,
                               0.4f, 1.0f, kWhiteLight);
    SxRef<SxImageRgbaBytes> plainLit;
    for (const auto& c : cases)
    {
        const auto context = ::testing::Message() << "softening " << c.softening << ", flattening " << c.flattening
                                                  << ", highlight " << c.specular << ", shadow " << c.castShadow
                                                  << ", occlusion " << c.occlusion;
        WholeShadingText whole (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (230, 128, 200), 0.0f, 0.0f,
                                0.4f, 1.0f, kWhiteLight);
        setUpShadingCase (whole, c);
        setUpShadingCase (switching, c);
        SpriteList dabs;
        addShadowCaseDabs (dabs, *atlas);
        const auto reference = light (whole, dabs);

        // Lit by hand to read the shading result back both ways before the release.
        auto painting = makePainting();
        SpriteList empty;
        switching.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        PixelRect all;
        switching.updateColorTexture (painting.get(), all);
        switching.renderHeightPass (painting.get(), &dabs, StrokePoint());
        switching.renderReliefPass (painting.get(), &dabs, StrokePoint());
        auto lit = SxRef<SxImageRgbaBytes> (painting->clone());
        PixelRect unused;
        switching.finishPasses (lit.get(), unused);
        EXPECT_EQ (maxByteDifference (*lit, *switching.readShadingThroughTheGl (64, 64)), 0) << context;
        switching.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
        EXPECT_EQ (maxByteDifference (*lit, *reference), 0) << context;
        if (plainLit == nullptr)
            plainLit.reset (reference->clone());
        else if (c.softening + c.flattening + c.specular + c.castShadow + c.occlusion > 0.0f)
            EXPECT_GT (maxByteDifference (*reference, *plainLit), 0) << "the step changes the light, " << context;
    }
}

TEST_F (DualPassRendererTest, LitPaintIsTheSameEachTimeThePassesFinish)
{
    // The read-back of the lit paint draws into the shadow buffer once the shading step
    // has read it: each finishing must light the same bytes, with the shadow and after
    // switching it off and on again, and without the shadow the bytes of a renderer
    // that never cast one.
    SpriteRendererMultiColorDualPassSurfaceNormalBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                          makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f, kWhiteLight);
    setUpShadowCase (r, 0.8f);
    SpriteList dabs;
    addShadowCaseDabs (dabs, *atlas);
    auto painting = makePainting();
    SpriteList empty;
    r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    PixelRect all;
    r.updateColorTexture (painting.get(), all);
    r.renderHeightPass (painting.get(), &dabs, StrokePoint());
    r.renderReliefPass (painting.get(), &dabs, StrokePoint());
    const auto finish = [&]
    {
        auto lit = SxRef<SxImageRgbaBytes> (painting->clone());
        PixelRect unused;
        r.finishPasses (lit.get(), unused);
        return lit;
    };

    const auto first = finish();
    EXPECT_EQ (maxByteDifference (*finish(), *first), 0) << "finished again";
    r.castShadowStrength = r.aoStrength = 0.0f;
    const auto unshadowed = finish();
    EXPECT_GT (maxByteDifference (*unshadowed, *first), 2) << "the case casts a shadow";
    SpriteRendererMultiColorDualPassSurfaceNormalBrush never (sheetList, nullptr, 1.0f, nullptr, nullptr,
                                                              makeNormalAtlas (230, 128, 200), 0.0f, 0.0f, 0.4f, 1.0f, kWhiteLight);
    setUpShadowCase (never, 0.0f);
    never.castShadowStrength = 0.0f;
    EXPECT_EQ (maxByteDifference (*unshadowed, *light (never, dabs)), 0) << "without the shadow";
    setUpShadowCase (r, 0.8f);
    EXPECT_EQ (maxByteDifference (*finish(), *first), 0) << "with the shadow again";
    r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
}

TEST_F (DualPassRendererTest, NothingHappensBeforeAFreshPassOrOutsideTheImage)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.0f, 0.4f,
                                                          1.0f, kWhiteLight);
    EXPECT_FALSE (r.hasReliefStrength());
    auto painting = makePainting();
    auto copy = SxRef<SxImageRgbaBytes> (painting->clone());
    PixelRect unused;
    r.finishPasses (copy.get(), unused);
    EXPECT_EQ (maxByteDifference (*copy, *painting), 0);

    SpriteList empty;
    r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    EXPECT_FALSE (r.hasReliefBufferNow());   // both relief strengths 0
    PixelRect outside (100.0f, 100.0f, 120.0f, 120.0f);
    r.updateColorTexture (painting.get(), outside);
    EXPECT_TRUE (outside.isExactlyUnset());
    r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
}

TEST_F (DualPassRendererTest, ColourTextureTakesTheRectanglesItIsGiven)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.0f, 0.4f,
                                                          1.0f, kWhiteLight);
    auto first = makePainting();
    auto second = makeImage (64, 64, 0);
    for (int i = 0; i < 64 * 64; ++i)
        second->pixels[i] = 0x9e3779b9u * (uint32_t) (i + 1);
    SpriteList empty;
    r.render (first.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    PixelRect all;
    r.updateColorTexture (first.get(), all);

    // A band of whole rows, a rectangle inside the rows, and one over the right edge (clipped).
    PixelRect band (0.0f, 5.0f, 63.0f, 12.0f), inner (3.0f, 20.0f, 9.0f, 25.0f), over (60.0f, 40.0f, 70.0f, 41.0f);
    for (PixelRect* rect : { &band, &inner, &over })
        r.updateColorTexture (second.get(), *rect);
    EXPECT_EQ (over.right, 63.0f) << "the rectangle is written back clipped";

    // The image the texture should hold, uploaded whole into another renderer's texture.
    auto expected = makeImage (64, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool updated = (y >= 5 && y <= 12) || (x >= 3 && x <= 9 && y >= 20 && y <= 25)
                              || (x >= 60 && y >= 40 && y <= 41);
            expected->pixels[y * 64 + x] = (updated ? *second : *first).pixels[y * 64 + x];
        }
    SpriteRendererMultiColorDualPassSurfaceNormalBrush whole (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.0f, 0.4f,
                                                              1.0f, kWhiteLight);
    whole.render (expected.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    PixelRect everything;
    whole.updateColorTexture (expected.get(), everything);

    auto colour = makeImage (64, 64, 0), reference = makeImage (64, 64, 0);
    readTextureIntoImageRaw (0, r.getColorTexture(), *colour);
    readTextureIntoImageRaw (0, whole.getColorTexture(), *reference);
    EXPECT_EQ (maxByteDifference (*colour, *reference), 0) << "each texel holds the image last uploaded over it";
    whole.render (expected.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
    r.render (first.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
}

TEST_F (DualPassRendererTest, ReliefPassHeightsAndWetness)
{
    SpriteRendererMultiColorDualPassSurfaceNormalBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.0f, 0.4f,
                                                          1.0f, kWhiteLight);
    r.castShadowStrength = 0.5f;
    r.depthFusion = 1.0f;
    SpriteList dabs;
    const float marks[] = { 0.0f, 0.0003f, 0.0005f };   // dry, single (fusion 0 here), continuation
    for (int i = 0; i < 3; ++i)
        addDab (dabs, *atlas, 1, 2.0f + 20.0f * (float) i, 20.0f, 16.0f, 0xffffffffu)->setOptions (0.0f, 0.5f, marks[i]);
    auto target = makeImage (64, 64, 0);
    SpriteList empty;
    r.render (target.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    ASSERT_TRUE (r.hasReliefBufferNow());
    r.renderReliefPass (target.get(), &dabs, StrokePoint());

    auto relief = makeImage (64, 64, 0);
    readTextureIntoImageRaw (0, r.getReliefTexture(), *relief);
    // Height (0.35 + 0.65 x 0.5) blended over nothing with its own alpha: colour h x a, alpha a x a.
    struct Expect { int x; int red; int alpha; };
    for (const Expect e : { Expect { 10, 172, 255 }, Expect { 30, 172, 255 }, Expect { 50, 48, 20 } })
    {
        const uint32_t p = relief->pixels[28 * 64 + e.x];
        EXPECT_NEAR (PackedArgb::getRed (p), e.red, 2) << e.x;
        EXPECT_NEAR (PackedArgb::getAlpha (p), e.alpha, 2) << e.x;
    }
    EXPECT_EQ (relief->pixels[5 * 64 + 5], 0u);
    r.render (target.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
}

TEST_F (DualPassRendererTest, ColourTextureIsMadeWhenFirstNeededAndStartsClear)
{
    // The fresh pass leaves the colour texture to the upload that fills it; lit without an
    // upload, the painting is lit from a clear texture, as from a texture the fresh pass made.
    SpriteList dabs;
    addDab (dabs, *atlas, 1, 20.0f, 18.0f, 24.0f, 0xffffffffu)->setOptions (0.0f, 0.8f, 0.0f);
    const auto lightWith = [&] (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r, const SxImageRgbaBytes* upload)
    {
        r.castShadowStrength = 0.6f;
        auto painting = makePainting();
        SpriteList empty;
        r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        EXPECT_EQ (r.getColorTexture(), 0u) << "not made by the fresh pass";
        if (upload != nullptr)
        {
            SxRef<SxImageRgbaBytes> copy (upload->clone());
            PixelRect all;
            r.updateColorTexture (copy.get(), all);
            EXPECT_NE (r.getColorTexture(), 0u) << "made by the upload";
        }
        r.renderHeightPass (painting.get(), &dabs, StrokePoint());
        r.renderReliefPass (painting.get(), &dabs, StrokePoint());
        auto lit = SxRef<SxImageRgbaBytes> (painting->clone());
        PixelRect unused;
        r.finishPasses (lit.get(), unused);
        EXPECT_NE (r.getColorTexture(), 0u);
        r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
        EXPECT_EQ (r.getColorTexture(), 0u) << "freed with the other buffers";
        return lit;
    };
    SpriteRendererMultiColorDualPassSurfaceNormalBrush withoutUpload (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (200, 128, 230),
                                                                      0.0f, 0.0f, 0.4f, 1.0f, kWhiteLight);
    SpriteRendererMultiColorDualPassSurfaceNormalBrush clearUpload (sheetList, nullptr, 1.0f, nullptr, nullptr, makeNormalAtlas (200, 128, 230),
                                                                    0.0f, 0.0f, 0.4f, 1.0f, kWhiteLight);
    const auto clear = makeImage (64, 64, 0);
    const auto unlit = lightWith (withoutUpload, nullptr);
    EXPECT_EQ (maxByteDifference (*unlit, *lightWith (clearUpload, clear.get())), 0);
    EXPECT_NE (maxByteDifference (*unlit, *makePainting()), 0) << "the shading wrote the lit clear colour";
}

namespace
{
    /** The dual-pass renderer drawing every dab's whole quad. */
    struct WholeQuadsDualPass : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        using SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush;
        bool trimsDabQuads() const override { return false; }
    };

    /** A subclass that says nothing of its quads (it might draw texts of its own). */
    struct DualPassSubclass : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        using SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush;
    };
}

TEST_F (DualPassRendererTest, DabsCutToWhereTheBrushDrawsPaintWhatTheirWholeQuadsPaint)
{
    // Brush pictures in wide empty margins, dabs of two colours turned and sized every
    // way, canvas grain, heights, wet continuations, a cast shadow and occlusion: the
    // colour, height and relief buffers and the lit painting come out as with whole
    // quads, but for the odd step where the GL interpolates the cut quad's texture
    // coordinates a rounding apart. A cut into the drawn texels would lose dabs' edges,
    // where the blobs' alpha climbs by 60 a texel.
    const int w = 150, h = 110;
    auto blobs = makeBlobAtlas();
    SpriteSheetList blobSheets;
    blobSheets.add (blobs.get());
    auto canvas = makeGrainCanvas();
    SpriteList list;
    for (int i = 0; i < 60; ++i)
    {
        auto* dab = addDab<Sprite3Color> (list, *blobs, i % 2, (float) ((i * 23) % 140) - 12.3f, (float) ((i * 17) % 100) - 8.6f,
                                          20.0f + (float) ((i * 7) % 31) + 0.37f * (float) (i % 3),
                                          PackedArgb::fromArgb (255, (uint8_t) (30 + 3 * i), 200, 90), 0.61f * (float) i,
                                          0.5f + 0.5f * (float) (i % 2));
        dab->colour2 = PackedArgb::fromArgb (255, 20, (uint8_t) (4 * i), 220);
        dab->setCanvasStrength (0.3f + 0.01f * (float) i);
        dab->setOptions (0.0f, (float) (i % 3) / 2.0f, i % 4 == 0 ? 0.001f : 0.0f);
    }
    struct Painted { SxRef<SxImageRgbaBytes> colour, height, relief, lit; };
    const auto paint = [&] (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r)
    {
        r.reliefLightAzimuth = 0.25f;
        r.castShadowStrength = 0.6f;
        r.aoStrength = 0.5f;
        r.reliefDepth = 1.0f;
        r.heightCrown = 0.4f;
        r.depthFusion = 0.7f;
        Painted p { makeImage (w, h, 0), makeImage (w, h, 0), makeImage (w, h, 0), makeImage (w, h, 0) };
        SpriteList empty;
        r.render (p.lit.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        r.render (p.lit.get(), &list, nullptr, SpriteRenderOptions());
        readTextureIntoImageRaw (0, r.getColorTexture(), *p.colour);
        readTextureIntoImageRaw (0, r.getHeightTexture(), *p.height);
        readTextureIntoImageRaw (0, r.getReliefTexture(), *p.relief);
        r.render (p.lit.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
        return p;
    };
    const auto make = [&] (auto* kind)
    {
        using Renderer = std::remove_pointer_t<decltype (kind)>;
        return std::make_unique<Renderer> (blobSheets, canvas.get(), 1.0f, nullptr, nullptr, makeBlobAtlas().release(), 0.0f,
                                           0.1f, 0.3f, 1.0f, kWhiteLight);
    };
    auto cut = make ((SpriteRendererMultiColorDualPassSurfaceNormalBrush*) nullptr);
    auto whole = make ((WholeQuadsDualPass*) nullptr);
    ASSERT_TRUE (cut->trimsDabQuads());
    EXPECT_FALSE (make ((DualPassSubclass*) nullptr)->trimsDabQuads());
    const Painted a = paint (*cut), b = paint (*whole);
    const auto blank = makeImage (w, h, 0);
    const std::pair<const char*, const SxImageRgbaBytes*> buffers[][2] = {
        { { "colour", a.colour.get() }, { "", b.colour.get() } },
        { { "height", a.height.get() }, { "", b.height.get() } },
        { { "relief", a.relief.get() }, { "", b.relief.get() } },
        { { "lit", a.lit.get() }, { "", b.lit.get() } },
    };
    for (const auto& pair : buffers)
    {
        const auto context = ::testing::Message() << pair[0].first;
        EXPECT_LE (maxByteDifference (*pair[0].second, *pair[1].second), 3) << context;
        EXPECT_LT (pixelsApartByMoreThan (*pair[0].second, *pair[1].second, 1), w * h / 200) << context;
        EXPECT_GT (maxByteDifference (*pair[1].second, *blank), 50) << context << ": something was drawn";
    }
}

TEST_F (DualPassRendererTest, HeightAndReliefDrawnTogetherGiveTheBytesOfOnePassEach)
{
    // Chains of dabs on two sheets with canvas grain at a random offset, continuation and
    // single-dab wetness, a height crown and depth fusion, with normal frames and without,
    // without canvas grain, in a whole pass and in a tile far from the origin: drawn beside the colour pass's
    // colour (a pass that writes colour) or in a draw of their own (one that does not),
    // the height and relief hold the bytes the two passes give them, and the colour the
    // bytes of the colour pass alone.
    const int w = 190, h = 130;
    auto rings = makeRingAtlas();
    sheetList.add (rings.get());
    auto canvas = makeGrainCanvas();
    StrokePoint farTile;
    farTile.x = -3000.0f;
    farTile.y = -2000.0f;
    struct Buffers { SxRef<SxImageRgbaBytes> colour, height, relief; int together = 0, withColour = 0; };
    struct Case { bool colourMode, normals, grain; };
    const auto paint = [&] (const Case& c, bool together, const StrokePoint& offset)
    {
        // The normal atlas is laid out like the brush atlases (the renderer takes it over).
        const SxImageAlphaByte* grain = c.grain ? canvas.get() : nullptr;
        auto r = c.normals ? std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                                 sheetList, grain, 1.0f, nullptr, nullptr, makeRingAtlas().release(), 0.0f, 0.1f, 0.3f, 0.0f,
                                 kWhiteLight)
                           : std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                                 sheetList, grain, 1.0f, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
        r->extraPassesTogether = together;
        r->castShadowStrength = 0.6f;
        r->heightCrown = 0.4f;
        r->depthFusion = 0.7f;
        r->canvasNormalStrength = 1.5f;
        // The same random canvas offsets each time.
        r->setRandomCanvasOffset (true);
        seedSharedRandom (7);
        // The dabs lie in the tile the offset moves to the origin.
        SpriteList list;
        addDabChains (list, *atlas, w, h);
        for (auto& dab : list.sprites)
            dab->setPosition (dab->position.x - offset.x, dab->position.y - offset.y);
        auto target = makeImage (w, h, 0);
        PixelRect dirty = PixelRect::ofSize (w, h);
        r->renderTile (target.get(), &list, c.colourMode, nullptr, dirty, true, false, false, offset);
        Buffers b { std::move (target), makeImage (w, h, 0), makeImage (w, h, 0), r->getTogetherPassCount(),
                    r->getExtrasWithColourCount() };
        EXPECT_TRUE (r->hasHeightBufferNow() && r->hasReliefBufferNow());
        readTextureIntoImageRaw (0, r->getHeightTexture(), *b.height);
        readTextureIntoImageRaw (0, r->getReliefTexture(), *b.relief);
        SpriteList none;
        auto emptied = makeImage (w, h, 0);
        r->render (emptied.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
        return b;
    };
    const auto blank = makeImage (w, h, 0);
    for (const Case c : { Case { true, true, true }, Case { true, false, true }, Case { true, true, false },
                          Case { false, true, true }, Case { false, false, true } })
        for (const StrokePoint& offset : { StrokePoint(), farTile })
        {
            SCOPED_TRACE (juce::String (c.colourMode ? "colour" : "grey") + (c.normals ? ", normal frames" : ", no normal frames")
                          + (c.grain ? ", canvas grain" : ", no canvas grain") + ", tile offset " + juce::String (offset.x)
                          + ", " + juce::String (offset.y));
            const Buffers one = paint (c, true, offset), each = paint (c, false, offset);
            EXPECT_EQ (one.together, 1);
            EXPECT_EQ (one.withColour, c.colourMode ? 1 : 0);
            EXPECT_EQ (each.together, 0);
            EXPECT_EQ (maxByteDifference (*one.colour, *each.colour), 0) << "colour";
            EXPECT_EQ (maxByteDifference (*one.height, *each.height), 0) << "height";
            EXPECT_EQ (maxByteDifference (*one.relief, *each.relief), 0) << "relief";
            EXPECT_GT (maxByteDifference (*one.colour, *blank), 50) << "colour drawn";
            EXPECT_GT (maxByteDifference (*one.relief, *blank), 50) << "relief drawn";
        }
}
