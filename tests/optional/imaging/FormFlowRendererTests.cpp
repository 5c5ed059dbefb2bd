#include "SettlePassSupport.h"

#include "optional/imaging/formflow/FormFlowField.h"
#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "gpu/GLProgram.h"

/* The form-flow renderer's settle passes: a constant field stays constant, paint moves
   along the form but not across source edges, every pass count ends in the field's own
   target, the same inputs give the same bytes, and the GL state is left as it was found,
   also when a pass cannot run (no analysis, a program the GL refuses), in which case
   the base's textures are used unchanged. */
namespace formrenderertest
{
    using namespace settletest;

    constexpr int size = 48;

    /** The renderer with the painted colour texture set from a picture, and with a
        settle program text that can be made to fail. */
    struct TestRenderer : PaintedSettleRenderer<FormFlowRenderer>
    {
        TestRenderer (const SpriteSheetList& sheets, SxImageRgbaBytes* photo)
            : PaintedSettleRenderer (sheets, photo, 1.0f)
        {
        }

        juce::String settleFragmentSource() const override
        {
            return refuseProgram ? refusedFragmentSource() : FormFlowRenderer::settleFragmentSource();
        }
    };

    /** Paint: red on the left half, blue on the right, with streaks along x; opaque (premultiplied = straight). */
    SxRef<SxImageRgbaBytes> makeSplitPaint()
    {
        return makePicture (size, size, [] (int x, int y) {
            const auto streak = (uint8_t) ((y % 4) * 12);
            return x < size / 2 ? PackedArgb::fromArgb (255, (uint8_t) (180 + streak), 20, 20)
                                : PackedArgb::fromArgb (255, 20, 20, (uint8_t) (180 + streak));
        });
    }

    struct FormFlowRendererTest : TestAtlasRendererGlTest
    {
        SxRef<SxImageRgbaBytes> photo = makeSplitPhoto (size, 9);

        void analyse (TestRenderer& r)
        {
            const auto rgb = toFloatRgb (*photo);
            r.setFormAnalysis (buildFormFlowField (rgb.data(), size, size, 4.0f, 1024));
        }

        /** The paint after one settle run of mode 0 with the settings; with undirected, an
            analysis without direction and flat everywhere (every pixel then settles along
            the eight compass rays). */
        SxRef<SxImageRgbaBytes> settlePaint (const FormSettleSettings& settings, bool undirected = false)
        {
            TestRenderer r (sheetList, photo.get());
            if (undirected)
            {
                std::vector<float> rgba;
                for (int i = 0; i < 16; ++i)
                    rgba.insert (rgba.end(), { 0.5f, 0.5f, 0.0f, 1.0f });
                r.setFormAnalysis (rgba, 4, 4);
            }
            else
                analyse (r);
            r.setSettleParameters (settings);
            r.setPaint (*makeSplitPaint());
            const unsigned int result = r.runSettlePass (size, size, r.paintTexture(), 0, settings.bleed);
            EXPECT_NE (result, 0u);
            return result != 0 ? readTexture (result, size, size) : SxRef<SxImageRgbaBytes>();
        }
    };
}

using namespace formrenderertest;

TEST_F (FormFlowRendererTest, ConstantFieldStaysConstantAndEveryPassCountEndsInTheFieldsTarget)
{
    // A constant paint over a busy photo and analysis, in all three modes and every pass count.
    const auto flat = makeImage (size, size, PackedArgb::fromArgb (255, 90, 140, 60));
    for (int mode = 0; mode < 3; ++mode)
    {
        TestRenderer r (sheetList, photo.get());
        analyse (r);
        r.setPaint (*flat);
        const unsigned int field = uploadTexture (*flat);
        expectFlatFieldKeptForEveryPassCount (*flat, mode, [&] (int passes) {
            r.setSettleParameters ({ 1.0f, 1.0f, 1.0f, 0.5f, 0.45f, passes });
            return r.runSettlePass (size, size, field, mode, 1.0f);
        });
        glDeleteTextures (1, &field);
    }
}

TEST_F (FormFlowRendererTest, PaintSettlesButNotAcrossSourceEdges)
{
    const auto paint = makeSplitPaint();
    // Without a form direction every pixel settles along the compass rays, across the edge too.
    const auto guarded = settlePaint ({ 1.0f, 0.0f, 1.0f, 1.0f, 0.45f, 4 }, true);
    const auto unguarded = settlePaint ({ 1.0f, 0.0f, 1.0f, 0.0f, 0.45f, 4 }, true);
    ASSERT_TRUE (guarded != nullptr && unguarded != nullptr);

    // The streaks run along x, the edge along y: the paint changes (it settles) ...
    EXPECT_GT (maxByteDifference (*guarded, *paint), 4);
    // ... but with edge protection no blue crosses to the last red column, and without it some does.
    int guardedBlue = 0, unguardedBlue = 0;
    for (int y = 2; y < size - 2; ++y)
    {
        const auto at = (size_t) y * size + (size_t) (size / 2 - 1);
        guardedBlue = std::max (guardedBlue, (int) PackedArgb::getBlue (guarded->pixels[at]));
        unguardedBlue = std::max (unguardedBlue, (int) PackedArgb::getBlue (unguarded->pixels[at]));
    }
    EXPECT_LE (guardedBlue, 22);
    EXPECT_GT (unguardedBlue, 30);
    // Coverage never changes.
    for (size_t i = 0; i < (size_t) size * size; ++i)
        ASSERT_EQ (PackedArgb::getAlpha (guarded->pixels[i]), 255);
}

TEST_F (FormFlowRendererTest, SameInputsGiveTheSameBytes)
{
    const FormSettleSettings settings { 0.8f, 0.0f, 0.6f, 0.7f, 0.3f, 3 };
    const auto first = settlePaint (settings);
    const auto second = settlePaint (settings);
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EXPECT_EQ (maxByteDifference (*first, *second), 0);
}

TEST_F (FormFlowRendererTest, SettlePassLeavesTheGLStateAsItFound)
{
    struct Case { const char* name; bool analysed, refuse; int mode, passes; bool settles; } cases[] = {
        { "paint, one pass", true, false, 0, 1, true },
        { "normals, two passes", true, false, 1, 2, true },
        { "height, five passes", true, false, 2, 5, true },
        { "no analysis", false, false, 0, 2, false },
        { "program refused", true, true, 0, 2, false },
    };
    for (const auto& c : cases)
    {
        TestRenderer r (sheetList, photo.get());
        if (c.analysed)
            analyse (r);
        r.refuseProgram = c.refuse;
        r.setPaint (*makeSplitPaint());
        r.setSettleParameters ({ 1.0f, 1.0f, 0.5f, 1.0f, 0.45f, c.passes });
        const unsigned int field = uploadTexture (*makeSplitPaint());
        expectPassKeepsGLState (c.name, c.refuse, c.settles, [&] { return r.runSettlePass (size, size, field, c.mode, 0.7f); });
        glDeleteTextures (1, &field);
    }
}

TEST_F (FormFlowRendererTest, UnusableAnalysesAndRefusedProgramsFallBackToTheBaseTextures)
{
    // What the base makes of the painting with no settling at all.
    auto lit = [&] (const std::function<void (TestRenderer&)>& setUp) {
        TestRenderer r (sheetList, photo.get());
        r.setSettleParameters ({ 1.0f, 1.0f, 0.5f, 1.0f, 0.45f, 2 });
        setUp (r);
        return finishPainting (r, makeSplitPaint());
    };
    const auto unsettled = lit ([] (TestRenderer& r) { r.setSettleParameters ({ 0.0f, 0.0f, 0.5f, 1.0f, 0.45f, 2 }); });
    ASSERT_FALSE (unsettled.second);

    const std::vector<float> few (12, 0.5f);
    const std::vector<float> wide (20000 * 4, 0.5f);
    struct Case { const char* name; std::function<void (TestRenderer&)> setUp; } cases[] = {
        { "no analysis", [] (TestRenderer&) {} },
        { "too few values", [&] (TestRenderer& r) { r.setFormAnalysis (few, 4, 4); } },
        { "huge grid", [&] (TestRenderer& r) { r.setFormAnalysis (few, 1 << 20, 1 << 20); } },
        { "empty field", [] (TestRenderer& r) { r.setFormAnalysis (FormFlowField()); } },
        { "wider than the GL's textures", [&] (TestRenderer& r) { r.setFormAnalysis (wide, 20000, 1); } },
        { "program refused", [&] (TestRenderer& r) { analyse (r); r.refuseProgram = true; } },
    };
    for (const auto& c : cases)
    {
        const auto result = lit (c.setUp);
        EXPECT_FALSE (result.second) << c.name;
        EXPECT_EQ (maxByteDifference (*result.first, *unsettled.first), 0) << c.name;
    }
    EXPECT_GT (GpuFailureLog::getReportCount(), 0) << "the refused program is reported";
    GpuFailureLog::resetForTesting();

    // With an analysis the same finishing does settle, and the shading reads the settled paint.
    const auto settled = lit ([&] (TestRenderer& r) { analyse (r); });
    EXPECT_TRUE (settled.second);
    EXPECT_GT (maxByteDifference (*settled.first, *unsettled.first), 0);
}

TEST_F (FormFlowRendererTest, SettleSettingsAreHeldToTheirRanges)
{
    const float nan = std::nanf (""), inf = std::numeric_limits<float>::infinity();
    struct Case { FormSettleSettings given, expected; } cases[] = {
        { { 0.5f, 0.25f, 0.75f, 0.3f, 0.6f, 3 }, { 0.5f, 0.25f, 0.75f, 0.3f, 0.6f, 3 } },
        { { -1.0f, 2.0f, 9.0f, -3.0f, 4.0f, 0 }, { 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1 } },
        { { nan, inf, -inf, nan, nan, 1 << 30 }, { 0.0f, 0.0f, 0.0f, 1.0f, 0.45f, 8 } },
        { { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -(1 << 30) }, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1 } },
    };
    TestRenderer r (sheetList, photo.get());
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        r.setSettleParameters (cases[i].given);
        const auto& got = r.getSettleParameters();
        const auto& want = cases[i].expected;
        EXPECT_EQ (got.bleed, want.bleed) << i;
        EXPECT_EQ (got.relief, want.relief) << i;
        EXPECT_EQ (got.reach, want.reach) << i;
        EXPECT_EQ (got.protection, want.protection) << i;
        EXPECT_EQ (got.tolerance, want.tolerance) << i;
        EXPECT_EQ (got.passes, want.passes) << i;
    }
}

namespace formrenderertest
{
    /** FNV-1a over the pixels, so a recorded render can be compared by one number. */
    uint64_t pixelHash (const SxImageRgbaBytes& image)
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                h = (h ^ ((image.pixels[i] >> shift) & 0xffu)) * 1099511628211ull;
        return h;
    }
}

TEST_F (FormFlowRendererTest, SettledFieldsKeepTheirRecordedBytes)
{
    // A 256 px photo of soft gradients, rings and a hard diagonal, painted with a copy of
    // itself, settled in all three modes at full reach; the normals and height carry holes
    // (alpha 0) that stop rays. Any change to the pass's arithmetic, walk or sampling
    // shows as another hash.
    constexpr int n = 256;
    const auto scene = makePicture (n, n, [] (int x, int y) {
        const float dx = (float) x - 90.0f, dy = (float) y - 150.0f;
        const auto ring = (uint8_t) (128.0f + 100.0f * std::sin (std::sqrt (dx * dx + dy * dy) * 0.21f));
        const bool above = x + y < 300;
        return PackedArgb::fromArgb (255, above ? ring : (uint8_t) (40 + x / 4), (uint8_t) (y * 200 / n + 20),
                                     above ? (uint8_t) (200 - x / 3) : ring);
    });
    const auto holed = makePicture (n, n, [] (int x, int y) {
        const bool hole = (x / 16 + y / 16) % 7 == 3;
        return hole ? 0u : PackedArgb::fromArgb (255, (uint8_t) ((x * 3 + y) & 0xff), (uint8_t) (128 + (x - y) / 4),
                                                 (uint8_t) ((x ^ y) & 0xff));
    });
    const uint64_t recorded[] = { 7284078010583535904ull, 11799214844863855282ull, 11799214844863855282ull };
    for (int mode = 0; mode < 3; ++mode)
    {
        TestRenderer r (sheetList, scene.get());
        const auto rgb = toFloatRgb (*scene);
        r.setFormAnalysis (buildFormFlowField (rgb.data(), n, n, 4.0f, 1024));
        r.setSettleParameters ({ 0.9f, 0.8f, 1.0f, 0.7f, 0.45f, 4 });
        r.setPaint (*scene);
        const unsigned int field = mode == 0 ? r.paintTexture() : uploadTexture (*holed);
        const unsigned int result = r.runSettlePass (n, n, field, mode, mode == 0 ? 0.9f : 0.8f);
        ASSERT_NE (result, 0u) << "mode " << mode;
        const auto settled = readTexture (result, n, n);
        EXPECT_EQ (pixelHash (*settled), recorded[mode]) << "mode " << mode;
        // The run samples whole pixels NEAREST; every texture gets its own filters back.
        for (const unsigned int texture : { r.paintTexture(), field, result })
        {
            GLint minFilter = 0, magFilter = 0;
            glBindTexture (GL_TEXTURE_2D, texture);
            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
            glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
            EXPECT_EQ (minFilter, GL_LINEAR) << "mode " << mode << ", texture " << texture;
            EXPECT_EQ (magFilter, GL_LINEAR) << "mode " << mode << ", texture " << texture;
        }
        if (mode != 0)
            glDeleteTextures (1, &field);
    }
}

TEST_F (FormFlowRendererTest, GuidesOfAnotherSizeKeepTheirRecordedBytes)
{
    // Paint and photo of 96 px under a 128 px target: the taps fall between their texels,
    // so they must be read filtered, as created.
    constexpr int n = 128, m = 96;
    const auto scene = makePicture (m, m, [] (int x, int y) {
        const bool above = x * 2 + y < 150;
        return PackedArgb::fromArgb (255, above ? (uint8_t) (60 + x * 2) : (uint8_t) 220, (uint8_t) (y * 2 + 20),
                                     above ? (uint8_t) (200 - y) : (uint8_t) ((x * 5) & 0xff));
    });
    TestRenderer r (sheetList, scene.get());
    const auto rgb = toFloatRgb (*scene);
    r.setFormAnalysis (buildFormFlowField (rgb.data(), m, m, 4.0f, 1024));
    r.setSettleParameters ({ 0.9f, 0.8f, 1.0f, 0.7f, 0.45f, 3 });
    r.setPaint (*scene);
    const unsigned int result = r.runSettlePass (n, n, r.paintTexture(), 0, 0.9f);
    ASSERT_NE (result, 0u);
    EXPECT_EQ (pixelHash (*readTexture (result, n, n)), 17199724884628020926ull);
}
