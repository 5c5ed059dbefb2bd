/*
 * Runs the renderer on small 40 x 40 pictures and checks the bytes, numbers and GL state that come
 * out. A pass test builds a TestRenderer, gives it paint, then flow and settings, and only then
 * calls runAdaptivePasses; other tests go through the finishing steps or ask for the guide, gain
 * or settings alone. Fields are chosen by number: 0 is colour, 1 normals, 2 height. Input textures
 * uploaded by a test are deleted by it, and results are read while their renderer still exists.
 */
#include "SettlePassSupport.h"

#include "optional/imaging/adaptiveoil/AdaptiveOilRenderer.h"

#include <cmath>

/* The adaptive-oil renderer: its adaptive passes keep a constant field exactly, settle
   along the flow but not over source edges, end in the field's own target for every
   pass count, give the same bytes twice and leave the GL state as they found it, also
   when they cannot run (no flow, a refused program), when the base's textures are used
   unchanged; its relief guide and depth gain follow the follow amount. */
namespace adaptiveoiltest
{
    using namespace settletest;

    // The pictures below are tied to this size: the relief test's four bands of ten rows fill it
    // exactly, and values such as 90 + y (at most 129) and 200 - y * 3 (at least 83) stay within a
    // byte.
    constexpr int size = 40;

    struct TestRenderer : PaintedSettleRenderer<AdaptiveOilRenderer>
    {
        TestRenderer (const SpriteSheetList& sheets, SxImageRgbaBytes* photo)
            : PaintedSettleRenderer (sheets, photo, 0.8f)
        {
        }

        // refuseProgram is read when the source is asked for, so a test sets it after construction
        // but before it runs passes or finishes the painting.
        juce::String adaptiveFragmentSource() const override
        {
            return refuseProgram ? refusedFragmentSource() : AdaptiveOilRenderer::adaptiveFragmentSource();
        }
    };

    /** Flow along x everywhere: (r - b, g - a) = (1, 0). */
    SxImageRgbaBytes* makeFlowAlongX()
    {
        // Alpha has to be 0 here: the second flow component is g - a, so an opaque pixel would
        // give (1, -1) instead of (1, 0). Each call makes a new image and releases it from its
        // reference, so the tests call this afresh for each renderer instead of sharing one
        // pointer.
        return makePicture (size, size, [] (int, int) { return PackedArgb::fromArgb (0, 255, 0, 0); }).release();
    }

    /** Opaque paint with streaks across x (so settling along x changes it). */
    SxRef<SxImageRgbaBytes> makeStreakedPaint()
    {
        // Red cycles through 120, 160, 200 from column to column, so neighbours along the flow
        // differ by at least 40. Green changes only down the rows, across the flow.
        return makePicture (size, size, [] (int x, int y) {
            return PackedArgb::fromArgb (255, (uint8_t) (120 + (x % 3) * 40), (uint8_t) (90 + y), 60);
        });
    }

    struct AdaptiveOilRendererTest : TestAtlasRendererGlTest
    {
        // The renderers get this as a raw pointer; as a fixture member it outlives those made
        // inside a test.
        SxRef<SxImageRgbaBytes> photo = makeSplitPhoto (size, 5);
    };
}

using namespace adaptiveoiltest;

TEST (AdaptiveOilDepthGain, RisesOnlyAboveAQuarterFollow)
{
    // The expected values fit 1 + 0.5625 * t * max (bleed, relief), with t rising from 0 at a
    // follow of 0.25 to 1 at 0.5. For 0.375, 1, 0: t = 0.5, giving 1.28125; for 0.5, 0.5, 0.2: t =
    // 1 and the larger amount 0.5 give the same. Follow 9 and bleed 5 count as their upper limits,
    // and a follow or bleed that is not a number adds no gain.
    struct Case { float follow, bleed, relief, expected; } cases[] = {
        { 0.0f, 1.0f, 1.0f, 1.0f }, { 0.25f, 1.0f, 1.0f, 1.0f }, { 0.5f, 1.0f, 0.0f, 1.5625f },
        { 0.5f, 0.0f, 1.0f, 1.5625f }, { 0.375f, 1.0f, 0.0f, 1.28125f }, { 0.5f, 0.5f, 0.2f, 1.28125f },
        { 9.0f, 5.0f, 0.0f, 1.5625f }, { std::nanf (""), 1.0f, 1.0f, 1.0f }, { 0.5f, std::nanf (""), 0.0f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (adaptiveDepthGain (c.follow, c.bleed, c.relief), c.expected) << c.follow << " " << c.bleed << " " << c.relief;
}

TEST_F (AdaptiveOilRendererTest, ReliefGuideFollowsLocalContrastAndTheFollowAmount)
{
    // Column 10 differs from its neighbours two pixels away by the step given in its row band.
    const int steps[] = { 0, 5, 26, 60 };
    // The rows probed below (5, 15, 25, 35) lie mid-band, so neighbours two rows away have the
    // same step and only the horizontal difference counts. The transparent column 30 is far enough
    // from column 10 not to disturb it.
    auto guidePhoto = makePicture (size, size, [&] (int x, int y) {
        const int step = steps[std::min (y / 10, 3)];
        const auto v = (uint8_t) (100 + (x == 10 ? step : 0));
        return PackedArgb::fromArgb (x == 30 ? 0 : 255, v, v, v);
    });
    TestRenderer r (sheetList, guidePhoto.get());
    EXPECT_EQ (r.reliefGuideValue (10, 5), 0.0f);    // no difference
    EXPECT_EQ (r.reliefGuideValue (10, 15), 0.0f);   // 5/255 is below 0.02
    EXPECT_EQ (r.reliefGuideValue (10, 25), 1.0f);   // 26/255 is above 0.10
    EXPECT_EQ (r.reliefGuideValue (10, 35), 1.0f);
    EXPECT_EQ (r.reliefGuideValue (30, 35), 0.0f);   // transparent
    EXPECT_EQ (r.reliefGuideValue (-1, 0), 0.0f);

    // At a follow of 0.25 or less no guide is built and shadows keep their strength.
    r.castShadowStrength = 0.5f;
    r.setAdaptiveParameters (makeFlowAlongX(), { 1.0f, 0.5f, 1.0f, 0.45f, 2 });
    r.followAmount = 0.25f;
    // The guide is rebuilt after each change of followAmount, so that the texture asked for next
    // belongs to the new amount.
    r.buildReliefGuide();
    EXPECT_EQ (r.reliefGuideTexture (0.0f, 0.0f, 0.0f), 0u);
    EXPECT_EQ (r.reliefDepthGain(), 1.0f);
    EXPECT_EQ (r.getCastShadowStrength(), 0.5f);
    // Above it the guide exists and deepens relief and shadows.
    r.followAmount = 0.5f;
    r.buildReliefGuide();
    EXPECT_NE (r.reliefGuideTexture (0.0f, 0.0f, 0.0f), 0u);
    EXPECT_FLOAT_EQ (r.reliefDepthGain(), 1.5625f);
    // 0.5625 is the depth gain less 1, so shadows deepen by only part of it: 1 + 0.5625 * 0.4 *
    // 0.8 = 1.18, and 0.5 becomes 0.59.
    EXPECT_FLOAT_EQ (r.getCastShadowStrength(), (1.0f + 0.5625f * 0.4f * 0.8f) * 0.5f);
}

TEST_F (AdaptiveOilRendererTest, ConstantFieldStaysConstantAndEveryPassCountEndsInTheFieldsTarget)
{
    const auto flat = makeImage (size, size, PackedArgb::fromArgb (255, 90, 140, 60));
    for (int field = 0; field < 3; ++field)
    {
        // A new renderer for each field keeps targets and settings of the previous field out of
        // this one; the pass counts of one field do share a renderer.
        TestRenderer r (sheetList, photo.get());
        r.setPaint (*flat);
        const unsigned int input = uploadTexture (*flat);
        expectFlatFieldKeptForEveryPassCount (*flat, field, [&] (int passes) {
            r.setAdaptiveParameters (makeFlowAlongX(), { 1.0f, 1.0f, 0.5f, 0.45f, passes });
            return r.runAdaptivePasses (size, size, input, field, 1.0f);
        });
        glDeleteTextures (1, &input);
    }
}

TEST_F (AdaptiveOilRendererTest, HeightSettlesAlongTheFlowButNotOverSourceEdges)
{
    // One paint colour everywhere; a height field low on the left, high on the right, edge where the photo's is.
    const auto paint = makeImage (size, size, PackedArgb::fromArgb (255, 120, 120, 120));
    const auto height = makePicture (size, size, [] (int x, int) {
        return x < size / 2 ? PackedArgb::fromArgb (255, 50, 50, 50) : PackedArgb::fromArgb (255, 200, 200, 200);
    });
    // Both runs differ only in protection, so a difference between them comes from how the source
    // edge is treated.
    auto settle = [&] (float protection) {
        TestRenderer r (sheetList, photo.get());
        r.setPaint (*paint);
        r.setAdaptiveParameters (makeFlowAlongX(), { 0.0f, 1.0f, protection, 0.45f, 3 });
        const unsigned int input = uploadTexture (*height);
        const unsigned int result = r.runAdaptivePasses (size, size, input, 2, 1.0f);
        EXPECT_NE (result, 0u);
        // Read back before r goes out of scope, because the result names a target of the
        // renderer's.
        auto out = readTexture (result, size, size);
        glDeleteTextures (1, &input);
        return out;
    };
    const auto guarded = settle (1.0f);
    const auto open = settle (0.0f);
    // Row 20, column 19: the last texel of the low half, index 819, directly beside the step to
    // 200.
    const auto lastLeft = (size_t) 20 * size + (size_t) (size / 2 - 1);
    // Raw field bytes: the second byte of each texel (the texture's green) holds the red value as uploaded.
    auto heightByte = [] (const SxImageRgbaBytes& image, size_t at) { return (int) reinterpret_cast<const uint8_t*> (image.pixels)[at * 4 + 1]; };
    // With full protection nothing may cross the edge, so the byte stays exactly 50. Without it
    // the 200 from the right must flow in and lift the byte above 60.
    EXPECT_EQ (heightByte (*guarded, lastLeft), heightByte (*height, lastLeft));
    EXPECT_GT (heightByte (*open, lastLeft), heightByte (*height, lastLeft) + 10);
}

TEST_F (AdaptiveOilRendererTest, SameInputsGiveTheSameBytes)
{
    // Each call builds its own renderer, so the second run cannot reuse targets or programs held
    // by the first object.
    auto settle = [&] {
        TestRenderer r (sheetList, photo.get());
        r.setPaint (*makeStreakedPaint());
        r.setAdaptiveParameters (makeFlowAlongX(), { 0.9f, 0.6f, 0.6f, 0.5f, 3 });
        const unsigned int result = r.runAdaptivePasses (size, size, r.paintTexture(), 0, 0.9f);
        EXPECT_NE (result, 0u);
        return readTexture (result, size, size);
    };
    const auto first = settle();
    // Shows that the passes really changed the paint; otherwise two untouched copies would pass
    // the equality check that follows.
    EXPECT_GT (maxByteDifference (*first, *makeStreakedPaint()), 4);
    EXPECT_EQ (maxByteDifference (*first, *settle()), 0);
}

TEST_F (AdaptiveOilRendererTest, AdaptivePassesLeaveTheGLStateAsTheyFoundIt)
{
    // The last two rows are the ways out without settling: no flow image, and a program that is
    // refused. The state must be intact there too, not just after a full run.
    struct Case { const char* name; bool flow, refuse; int field, passes; bool settles; } cases[] = {
        { "colour, one pass", true, false, 0, 1, true },
        { "normals, two passes", true, false, 1, 2, true },
        { "height, five passes", true, false, 2, 5, true },
        { "no flow", false, false, 0, 2, false },
        { "program refused", true, true, 0, 2, false },
    };
    for (const auto& c : cases)
    {
        TestRenderer r (sheetList, photo.get());
        r.refuseProgram = c.refuse;
        r.setPaint (*makeStreakedPaint());
        r.setAdaptiveParameters (c.flow ? makeFlowAlongX() : nullptr, { 1.0f, 0.5f, 1.0f, 0.45f, c.passes });
        const unsigned int input = uploadTexture (*makeStreakedPaint());
        expectPassKeepsGLState (c.name, c.refuse, c.settles, [&] { return r.runAdaptivePasses (size, size, input, c.field, 0.7f); });
        glDeleteTextures (1, &input);
    }
}

TEST_F (AdaptiveOilRendererTest, FinishingWithoutFlowOrProgramUsesTheBaseTextures)
{
    // Returns the finished picture and a flag that the checks below expect to be true only when
    // settled textures were used.
    auto lit = [&] (const std::function<void (TestRenderer&)>& setUp) {
        TestRenderer r (sheetList, photo.get());
        setUp (r);
        return finishPainting (r, makeStreakedPaint());
    };
    const AdaptiveOilSettings settings { 1.0f, 0.6f, 1.0f, 0.45f, 2 };
    // A first setting of 0 turns settling off although flow and program are present; this picture
    // is the reference for the fallbacks.
    const auto unsettled = lit ([&] (TestRenderer& r) { r.setAdaptiveParameters (makeFlowAlongX(), { 0.0f, 0.6f, 1.0f, 0.45f, 2 }); });
    ASSERT_FALSE (unsettled.second);

    struct Case { const char* name; std::function<void (TestRenderer&)> setUp; } cases[] = {
        { "no flow", [&] (TestRenderer& r) { r.setAdaptiveParameters (nullptr, settings); } },
        { "program refused", [&] (TestRenderer& r) { r.setAdaptiveParameters (makeFlowAlongX(), settings); r.refuseProgram = true; } },
    };
    for (const auto& c : cases)
    {
        const auto result = lit (c.setUp);
        EXPECT_FALSE (result.second) << c.name;
        EXPECT_EQ (maxByteDifference (*result.first, *unsettled.first), 0) << c.name;
    }
    // The refused program must have been reported, not passed over silently. The log is cleared
    // afterwards so that this expected report does not carry over into later checks.
    EXPECT_GT (GpuFailureLog::getReportCount(), 0);
    GpuFailureLog::resetForTesting();

    const auto settled = lit ([&] (TestRenderer& r) { r.setAdaptiveParameters (makeFlowAlongX(), settings); });
    EXPECT_TRUE (settled.second);
    // Guards the comparisons above: if settling had no visible effect, the fallbacks would match
    // the reference for the wrong reason.
    EXPECT_GT (maxByteDifference (*settled.first, *unsettled.first), 0);
}

TEST_F (AdaptiveOilRendererTest, AdaptiveSettingsAreHeldToTheirRanges)
{
    const float nan = std::nanf (""), inf = std::numeric_limits<float>::infinity();
    // The second row goes past the limits and lands on the nearest one, with at least one pass. In
    // the third, values that are not finite take fallbacks instead: an infinite bleed becomes 0,
    // not the upper limit 1, and protection and tolerance become 1 and 0.45. The huge pass count
    // is cut to 8.
    struct Case { AdaptiveOilSettings given, expected; } cases[] = {
        { { 0.5f, 0.75f, 0.3f, 0.6f, 3 }, { 0.5f, 0.75f, 0.3f, 0.6f, 3 } },
        { { -1.0f, 9.0f, -3.0f, 4.0f, 0 }, { 0.0f, 1.0f, 0.0f, 1.0f, 1 } },
        { { inf, nan, nan, nan, 1 << 30 }, { 0.0f, 0.0f, 1.0f, 0.45f, 8 } },
    };
    TestRenderer r (sheetList, photo.get());
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        r.setAdaptiveParameters (nullptr, cases[i].given);
        const auto& got = r.getAdaptiveParameters();
        const auto& want = cases[i].expected;
        EXPECT_EQ (got.bleed, want.bleed) << i;
        EXPECT_EQ (got.reach, want.reach) << i;
        EXPECT_EQ (got.protection, want.protection) << i;
        EXPECT_EQ (got.tolerance, want.tolerance) << i;
        EXPECT_EQ (got.passes, want.passes) << i;
    }
}

TEST_F (AdaptiveOilRendererTest, FieldsSettledInOneWalkAreTheFieldByFieldBytes)
{
    // Colour, normals and relief height settled together (one walk into three draw
    // buffers) and field by field: every field's bytes the same. The normals and the
    // height have holes of no coverage, where their walks end and the colour's goes on.
    const auto field = [] (int salt) {
        // The salt shifts the holes: in row 0 the first is at x = 6 for salt 1 and at x = 2 for
        // salt 5. The two fields therefore break off their walks at different texels. Elsewhere
        // alpha lies between 90 and 249, so coverage varies without reaching 0.
        return makePicture (size, size, [salt] (int x, int y) {
            const bool hole = (x + 2 * y + salt) % 7 == 0;
            return PackedArgb::fromArgb (hole ? 0 : (uint8_t) (90 + (x * 5 + salt) % 160), (uint8_t) (40 + (x % 4) * 50 + salt),
                                         (uint8_t) (200 - y * 3), (uint8_t) ((x * y + salt) % 256));
        });
    };
    const auto fill = [] (unsigned int texture, const SxImageRgbaBytes& picture) {
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, texture);
        // Overwrites the texels in the storage the renderer already made, so its texture names
        // stay valid; the picture must fit that storage.
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels);
        glBindTexture (GL_TEXTURE_2D, 0);
    };
    struct Settled { std::array<SxRef<SxImageRgbaBytes>, 3> fields; int joint = 0; };
    const auto settle = [&] (bool together) {
        struct Access : TestRenderer
        {
            using TestRenderer::TestRenderer;
            unsigned int height() const { return heightTextureName; }
            unsigned int relief() const { return reliefTextureName; }
        } r (sheetList, photo.get());
        r.castShadowStrength = 0.5f;
        r.reliefBlend = 0.7f;
        r.settlesFieldsTogether = together;
        r.setAdaptiveParameters (makeFlowAlongX(), { 0.9f, 0.6f, 0.6f, 0.5f, 3 });
        SpriteList empty;
        auto painting = makeStreakedPaint();
        // The order matters from here: an empty sprite list starts the painting, the colour is
        // uploaded, and only then are the other two inputs overwritten, just before finishPasses
        // settles them.
        r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        r.sizeScale = 1.0f;
        PixelRect all;
        r.updateColorTexture (painting.get(), all);
        EXPECT_TRUE (r.height() != 0 && r.relief() != 0);
        // What height() names serves as the input of field 1, the normals, and what relief() names
        // as that of field 2, the relief height; the inputs array below has the same order.
        fill (r.height(), *field (1));
        fill (r.relief(), *field (5));
        auto out = SxRef<SxImageRgbaBytes> (painting->clone());
        PixelRect unused;
        r.finishPasses (out.get(), unused);
        Settled s;
        for (int f = 0; f < 3; ++f)
        {
            EXPECT_NE (r.settledTexture (f), 0u) << "field " << f << (together ? ", together" : ", one by one");
            // A missing texture leaves a null entry, which the later assertion catches before it
            // is dereferenced.
            if (r.settledTexture (f) != 0)
                s.fields[(size_t) f] = readTexture (r.settledTexture (f), size, size);
        }
        s.joint = r.getJointSettleCount();
        // Comes last because it releases the renderer's resources; the settled textures and the
        // joint count have been read by then.
        r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
        return s;
    };
    const auto apart = settle (false), together = settle (true);
    EXPECT_EQ (apart.joint, 0);
    // Without this check a silent fall back to settling field by field would make the byte
    // comparison below trivially true.
    EXPECT_EQ (together.joint, 1) << "the GL here draws into several buffers";
    const SxRef<SxImageRgbaBytes> inputs[] { makeStreakedPaint(), field (1), field (5) };
    for (int f = 0; f < 3; ++f)
    {
        ASSERT_TRUE (apart.fields[(size_t) f] != nullptr && together.fields[(size_t) f] != nullptr) << "field " << f;
        EXPECT_EQ (maxByteDifference (*apart.fields[(size_t) f], *together.fields[(size_t) f]), 0) << "field " << f;
        // Equal bytes prove little if neither run changed its input, so normals and height must
        // also differ from what was filled in. Colour is left out of this check; its entry in
        // inputs just keeps the indices aligned.
        if (f > 0)
            EXPECT_GT (maxByteDifference (*apart.fields[(size_t) f], *inputs[f]), 4) << "field " << f << " not settled";
    }
}
