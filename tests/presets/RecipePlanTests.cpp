/*
 * Checks how a recipe plan is computed from a photo, an optional forced level, an optional
 * measured structure and a category. Scripted draws pin the exact formulas and the order in which
 * random numbers are consumed; seeded runs check the shares of each detail level and the ranges of
 * the stroke values. Photos are drawn in code, so their edge content is known beforehand.
 */
#include "AnalysisModelFixture.h"

#include "core/system/SharedRandom.h"
#include "presets/recipes/RecipePlan.h"

#include <gtest/gtest.h>

#include <deque>

using namespace analysistest;

namespace
{
    // A random source that plays back the given draws, then 0.5.
    RecipeRandom script (std::deque<float> draws)
    {
        // The queue is shared because copies of the callable must continue from the same position.
        // A copied queue would hand out the first draws again.
        auto queue = std::make_shared<std::deque<float>> (std::move (draws));
        return [queue] {
            if (queue->empty())
                return 0.5f;
            const float v = queue->front();
            queue->pop_front();
            return v;
        };
    }

    RecipeRandom seeded (int64_t seed)
    {
        auto generator = std::make_shared<SeededRandom> (seed);
        return [generator] { return generator->nextFloat(); };
    }

    PhotoStructure structureWithEdge (float weightedEdge, bool subject)
    {
        PhotoStructure p;
        p.width = p.height = 4;
        // The grid holds one cell per pixel of the 4 x 4 structure, so its size has to follow
        // width and height.
        p.focusGrid.assign (16, 0.0f);
        p.weightedEdge = weightedEdge;
        p.hasSubject = subject;
        return p;
    }
}

TEST (RecipePlan, SceneDetailLevelThresholds)
{
    // Both limits belong to level 1: 0.24 is already in it and 0.58 is still in it. A wide scene
    // gets level 0 even at complexity 0.9.
    struct Case { float complexity; bool wide; int level; };
    const Case cases[] = { { 0.2399f, false, 0 }, { 0.24f, false, 1 }, { 0.58f, false, 1 }, { 0.581f, false, 2 },
                           { 0.4f, true, 0 }, { 0.9f, true, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (sceneDetailLevel (c.complexity, c.wide), c.level) << c.complexity;
}

TEST (RecipePlan, FixedInputsGiveTheExpectedPlan)
{
    // No photo: scene defaults, then the scripted draws: general category, no level
    // step (0.5), colour mode 0 (0.1), saturation and shift draws, stroke draw.
    const auto plan = computeRecipePlan (nullptr, -1, nullptr, 0, script ({ 0.5f, 0.1f, 0.5f, 0.25f, 0.5f }));
    // Without a photo the level starts at 1 and is not derived from complexity, since a complexity
    // of 0 would give level 0.
    EXPECT_EQ (plan.detailLevel, 1);
    EXPECT_FLOAT_EQ (plan.complexity, 0.0f);
    EXPECT_EQ (plan.colourMode, 0);
    // The draws are mapped linearly onto ranges: 0.5 gives a saturation of 0.17, 0.25 a colour
    // shift of 0.165 and the last 0.5 a stroke scale of 0.56. An extra draw earlier in the plan
    // would shift all of these.
    EXPECT_NEAR (plan.saturationTarget, 0.5f * 0.18f + 0.08f, 1e-6f);
    EXPECT_NEAR (plan.colourShiftTarget, 0.25f * 0.18f + 0.12f, 1e-6f);
    EXPECT_FLOAT_EQ (plan.hueShift, 0.0f);
    EXPECT_NEAR (plan.strokeScale, 0.5f * 0.28f + 0.42f, 1e-6f);
    EXPECT_FLOAT_EQ (plan.detailStrength, 0.24f);

    // Strong colour with its sign drawn before the magnitude.
    const auto strong = computeRecipePlan (nullptr, -1, nullptr, 0, script ({ 0.9f, 0.95f, 0.0f, 0.0f, 0.2f, 1.0f }));
    EXPECT_EQ (strong.colourMode, 2);
    // The fifth draw, 0.2, selects the minus sign and the sixth, 1.0, the top of the magnitude
    // range: 1.0 x 0.2 + 0.25 = 0.45.
    EXPECT_NEAR (strong.hueShift, -(0.2f + 0.25f), 1e-6f);
}

TEST (RecipePlan, WideQuietPanoramaUnlessItHasASubject)
{
    // The image is three times as wide as high. Both structures have the same complexity, so the
    // subject alone decides between level 0 and level 1; 0.3 lies inside the band of level 1.
    auto panorama = makeFilled (300, 100, 100, 110, 120);
    const auto quiet = structureWithEdge (0.12f, false);   // complexity 0.3
    const auto withSubject = structureWithEdge (0.12f, true);
    // Category 0 and a first draw of 0.5: the scene's level stays.
    const auto a = computeRecipePlan (panorama.get(), -1, &quiet, 0, script ({ 0.5f }));
    EXPECT_NEAR (a.complexity, 0.3f, 1e-6f);
    EXPECT_TRUE (a.wideQuietScene);
    EXPECT_EQ (a.detailLevel, 0);
    const auto b = computeRecipePlan (panorama.get(), -1, &withSubject, 0, script ({ 0.5f }));
    EXPECT_FALSE (b.wideQuietScene);
    EXPECT_EQ (b.detailLevel, 1);

    // A flat photo without a structure: no edges, no detail, complexity 0.
    auto flat = makeFilled (192, 192, 128, 128, 128);
    // With a photo but no structure the densities are measured from the pixels, and the complexity
    // of 0 leads to level 0, unlike the missing photo, which gives level 1.
    const auto c = computeRecipePlan (flat.get(), -1, nullptr, 0, script ({ 0.5f }));
    EXPECT_FLOAT_EQ (c.edgeDensity, 0.0f);
    EXPECT_FLOAT_EQ (c.detailDensity, 0.0f);
    EXPECT_EQ (c.detailLevel, 0);

    // A drawn box has edges: the density is the share of the dilated outline.
    auto box = makeFilled (192, 192, 0, 0, 0);
    // The outline of the 96 pixel square is about 384 of 36864 pixels, near 0.01, so at full size
    // the lower bound of 0.03 is reached only through the dilation.
    fillRect (*box, 48, 48, 144, 144, 255, 255, 255);
    const auto d = computeRecipePlan (box.get(), -1, nullptr, 0, script ({ 0.5f }));
    EXPECT_GT (d.edgeDensity, 0.03f);
    EXPECT_LT (d.edgeDensity, 0.2f);
    EXPECT_GT (d.complexity, 0.0f);
}

TEST (RecipePlan, CategoryDrawsFollowTheirTuning)
{
    // What the two shares leave over is level 1: 0.2 for category 1, 0.5 for category 4 and 0.35
    // for category 2.
    struct Case { int category; double level0, level2; };
    const Case cases[] = { { 1, 0.0, 0.8 }, { 4, 0.4, 0.1 }, { 2, 0.0, 0.65 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        // One generator serves all runs of a category. Created inside the loop, it would give the
        // same plan 4000 times.
        const auto random = seeded (49 + c.category);
        // Indexed by detail level, so only known categories may be listed above: an unknown one
        // yields -1.
        int counts[3] {};
        const int runs = 4000;
        for (int i = 0; i < runs; ++i)
            ++counts[computeRecipePlan (nullptr, -1, nullptr, c.category, random).detailLevel];
        EXPECT_NEAR (counts[0] / (double) runs, c.level0, 0.03);
        EXPECT_NEAR (counts[2] / (double) runs, c.level2, 0.03);
    }

    // General: the scene's level moves one step in a fifth of the plans.
    const auto random = seeded (7);
    // With no photo the scene's level is 1, so counting plans at level 1 counts those that did not
    // move.
    int stayed = 0;
    for (int i = 0; i < 4000; ++i)
        stayed += computeRecipePlan (nullptr, -1, nullptr, 0, random).detailLevel == 1 ? 1 : 0;
    EXPECT_NEAR (stayed / 4000.0, 0.8, 0.03);

    // Unknown category without a forced level.
    EXPECT_EQ (computeRecipePlan (nullptr, -1, nullptr, 9, random).detailLevel, -1);
}

TEST (RecipePlan, ForcedLevelStrokeScaleAndDetailStrength)
{
    const auto random = seeded (3);
    for (int i = 0; i < 500; ++i)
    {
        // Category 4 by itself gives level 2 in just a tenth of the plans, so 500 hits in a row
        // show that the forced level overrides the category.
        const auto fine = computeRecipePlan (nullptr, 2, nullptr, 4, random);
        ASSERT_EQ (fine.detailLevel, 2);
        const auto loose = computeRecipePlan (nullptr, 0, nullptr, 4, random);
        ASSERT_EQ (loose.detailLevel, 0);
        // Level 0 raises the lowest stroke scale to 0.715, against 0.2 for the portrait below. The
        // small allowance absorbs float rounding at the limit.
        ASSERT_GE (loose.strokeScale, 0.715f - 1e-6f);
        ASSERT_LE (loose.strokeScale, 0.95f);
        ASSERT_FLOAT_EQ (loose.detailStrength, 0.24f);
        const auto portrait = computeRecipePlan (nullptr, -1, nullptr, 1, random);
        ASSERT_NE (portrait.detailLevel, 0);
        ASSERT_FLOAT_EQ (portrait.detailStrength, 0.28f);
        ASSERT_GE (portrait.strokeScale, 0.2f);
        ASSERT_LE (portrait.strokeScale, 0.95f);
    }
    // A category without tuning of its own still gets a row, and its fourth value is 0.34.
    EXPECT_FLOAT_EQ (photoCategoryTuning (42)[3], 0.34f);
}
