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

        juce::String jointSettleFragmentSource (int count, bool paintFirst) const override
        {
            return refuseProgram ? refusedFragmentSource() : FormFlowRenderer::jointSettleFragmentSource (count, paintFirst);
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

namespace formrenderertest
{
    /** A renderer whose normals and height come from pictures, as the base's own field
        textures, and which settles several fields together or each on its own as told. */
    struct FieldsRenderer : TestRenderer
    {
        using TestRenderer::TestRenderer;

        bool settlesFieldsTogether() const override { return together; }

        juce::String jointSettleFragmentSource (int count, bool paintFirst) const override
        {
            return refuseJoint ? refusedFragmentSource() : TestRenderer::jointSettleFragmentSource (count, paintFirst);
        }

        /** The normals (1) or the height (2) as the base holds them. */
        unsigned int setField (int field, const SxImageRgbaBytes& picture)
        {
            auto& name = field == 1 ? heightTextureName : reliefTextureName;
            deleteTextureName (name);
            name = uploadTexture (picture);
            (field == 1 ? heightWidth : reliefWidth) = picture.width;
            (field == 1 ? heightHeight : reliefHeight) = picture.height;
            return name;
        }

        bool together = true, refuseJoint = false;
    };

    /** A field with holes (alpha 0, where rays stop) on a grid of the given step. */
    SxRef<SxImageRgbaBytes> makeHoledField (int n, int step, int salt)
    {
        return makePicture (n, n, [=] (int x, int y) {
            const bool hole = (x / step + y / step) % 5 == 2;
            return hole ? 0u : PackedArgb::fromArgb (255, (uint8_t) ((x * 3 + y + salt) & 0xff), (uint8_t) (128 + (x - y) / 4),
                                                     (uint8_t) ((x ^ (y + salt)) & 0xff));
        });
    }

    /** Rings, gradients and a hard diagonal: a photo with forms, used as paint too. */
    SxRef<SxImageRgbaBytes> makeFormScene (int n)
    {
        return makePicture (n, n, [=] (int x, int y) {
            const float dx = (float) x - 0.35f * (float) n, dy = (float) y - 0.6f * (float) n;
            const auto ring = (uint8_t) (128.0f + 100.0f * std::sin (std::sqrt (dx * dx + dy * dy) * 0.3f));
            const bool above = x + y < n;
            return PackedArgb::fromArgb (255, above ? ring : (uint8_t) (40 + x), (uint8_t) (y * 2 + 20),
                                         above ? (uint8_t) (200 - x) : ring);
        });
    }
}

TEST_F (FormFlowRendererTest, FieldsSettledTogetherGiveTheBytesOfEachFieldsOwnPasses)
{
    // One walk for several fields against each field's own passes: every set of two or
    // three fields, pass counts ending in either target, normals and height with holes
    // of their own (a swapped stop or amount shows), a height of another size (read
    // filtered), and a joint program the GL refuses (each field on its own then).
    if (drawBufferCalls (JointSettleTargets::maxFields) == nullptr)
        GTEST_SKIP() << "this GL draws into one buffer at a time: only the per-field passes exist";
    constexpr int n = 96;
    const auto scene = makeFormScene (n);
    const auto normals = makeHoledField (n, 8, 0);
    const auto heights = makeHoledField (n, 11, 57);
    const auto smallHeights = makeHoledField (64, 7, 90);
    const auto rgb = toFloatRgb (*scene);
    const auto analysis = buildFormFlowField (rgb.data(), n, n, 4.0f, 1024);

    struct Case { const char* name; std::array<bool, 3> fields; int passes; bool smallHeight, refused; } cases[] = {
        { "all three, four passes", { true, true, true }, 4, false, false },
        { "all three, one pass", { true, true, true }, 1, false, false },
        { "paint and normals, three passes", { true, true, false }, 3, false, false },
        { "paint and height, two passes", { true, false, true }, 2, false, false },
        { "normals and height, five passes", { false, true, true }, 5, false, false },
        { "height of another size", { true, true, true }, 2, true, false },
        { "joint program refused", { true, true, true }, 2, false, true },
    };
    for (const auto& c : cases)
    {
        const auto settle = [&] (bool together)
        {
            FieldsRenderer r (sheetList, scene.get());
            r.sizeScale = 1.5f;   // a reach of several pixels at full reach
            r.setFormAnalysis (analysis);
            r.setSettleParameters ({ 0.9f, 0.8f, 1.0f, 0.7f, 0.45f, c.passes });
            r.setPaint (*scene);
            const unsigned int normalTexture = r.setField (1, *normals);
            const unsigned int heightTexture = r.setField (2, c.smallHeight ? *smallHeights : *heights);
            r.together = together;
            r.refuseJoint = c.refused;
            const std::array<unsigned int, 3> inputs { c.fields[0] ? r.paintTexture() : 0u, c.fields[1] ? normalTexture : 0u,
                                                       c.fields[2] ? heightTexture : 0u };
            const auto results = r.settleFields (n, n, inputs, { 0.9f, 0.8f, 0.6f });
            EXPECT_EQ (r.settledFieldsTogether(), together && ! c.refused) << c.name;
            std::array<SxRef<SxImageRgbaBytes>, 3> pictures;
            for (size_t i = 0; i < 3; ++i)
            {
                EXPECT_EQ (results[i] != 0, c.fields[i]) << c.name << ", field " << i;
                if (results[i] != 0)
                    pictures[i] = readTexture (results[i], n, n);
            }
            return pictures;
        };
        const auto alone = settle (false);
        const auto together = settle (true);
        for (size_t i = 0; i < 3; ++i)
            if (alone[i] != nullptr && together[i] != nullptr)
            {
                EXPECT_EQ (maxByteDifference (*together[i], *alone[i]), 0) << c.name << ", field " << i;
                if (i == 0)
                    EXPECT_GT (maxByteDifference (*alone[i], *scene), 4) << c.name << ": the paint settles";
            }
        if (c.refused)
        {
            EXPECT_GT (GpuFailureLog::getReportCount(), 0) << "a refused program is reported";
            GpuFailureLog::resetForTesting();
        }
    }
}

TEST_F (FormFlowRendererTest, FieldsSettledTogetherLeaveTheGLStateAndTheFiltersAsFound)
{
    if (drawBufferCalls (JointSettleTargets::maxFields) == nullptr)
        GTEST_SKIP() << "this GL draws into one buffer at a time: only the per-field passes exist";
    constexpr int n = 48;
    const auto scene = makeFormScene (n);
    FieldsRenderer r (sheetList, scene.get());
    analyse (r);
    r.setSettleParameters ({ 1.0f, 1.0f, 0.5f, 1.0f, 0.45f, 3 });
    r.setPaint (*scene);
    const unsigned int normalTexture = r.setField (1, *makeHoledField (n, 6, 3));
    const unsigned int heightTexture = r.setField (2, *makeHoledField (n, 9, 5));
    const std::array<unsigned int, 3> inputs { r.paintTexture(), normalTexture, heightTexture };

    // Units 4 and 5, where the walk binds two of its fields, hold textures of the caller's.
    unsigned int outer[2] = {};
    glGenTextures (2, outer);
    std::array<unsigned int, 3> results {};
    expectPassKeepsGLState ("three fields together", false, true, [&] {
        for (int i = 0; i < 2; ++i)
        {
            glActiveTexture ((GLenum) (GL_TEXTURE4 + i));
            glBindTexture (GL_TEXTURE_2D, outer[i]);
        }
        glActiveTexture (GL_TEXTURE2);
        results = r.settleFields (n, n, inputs, { 0.7f, 0.7f, 0.7f });
        for (int i = 0; i < 2; ++i)
        {
            GLint bound = 0;
            glActiveTexture ((GLenum) (GL_TEXTURE4 + i));
            glGetIntegerv (GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ ((unsigned int) bound, outer[i]) << "unit " << 4 + i;
        }
        glActiveTexture (GL_TEXTURE2);
        return results[0];
    });
    EXPECT_TRUE (r.settledFieldsTogether());
    // The walk samples whole pixels NEAREST; every texture gets its own filters back.
    for (const unsigned int texture : { inputs[0], inputs[1], inputs[2], results[0], results[1], results[2] })
    {
        GLint minFilter = 0, magFilter = 0;
        glBindTexture (GL_TEXTURE_2D, texture);
        glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ (minFilter, GL_LINEAR) << "texture " << texture;
        EXPECT_EQ (magFilter, GL_LINEAR) << "texture " << texture;
    }
    glBindTexture (GL_TEXTURE_2D, 0);
    glDeleteTextures (2, outer);
}
