/*
 * Checks how a recipe picks its next effect kind: pair compatibility, kind and family weights, the
 * weighted draw, the list it draws from and the size factor. Each rule is first pinned on its own
 * with exact numbers, then the draw that multiplies those weights is tested. Randomness goes in as
 * a callable, so a constant source lands a draw on a chosen point of the weight scale, while a
 * seeded one repeats the same long run for the statistical and range checks.
 */
#include "core/system/SharedRandom.h"
#include "presets/recipes/RecipeKindChoice.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    // Every call returns v, so a pick depends on nothing but the weights: v times their sum is the
    // point on the scale that gets chosen.
    RecipeRandom fixed (float v)
    {
        return [v] { return v; };
    }

    RecipeRandom seeded (int64_t seed)
    {
        // The generator sits behind a shared pointer so that copies of the returned callable
        // advance one sequence. Held by value, each copy would replay the same numbers.
        auto generator = std::make_shared<SeededRandom> (seed);
        return [generator] { return generator->nextFloat(); };
    }

    RecipePlan planOf (int style, int level, int category)
    {
        RecipePlan plan;
        plan.paintingStyle = style;
        plan.detailLevel = level;
        plan.photoCategory = category;
        return plan;
    }
}

TEST (RecipeKindChoice, CompatibilityTable)
{
    // k is the kind laid on top and e the kind below it. The last row, 9 over 3, stands for a pair
    // with no special rule and must stay at 1.0. Same-kind pairs are damped too, as with 5 over 5
    // at 0.55.
    struct Case { int k, e; float factor; };
    const Case cases[] = {
        { 15, 7, 0.2f }, { 8, 15, 0.2f }, { 5, 5, 0.55f }, { 16, 2, 0.25f }, { 2, 17, 0.25f }, { 14, 15, 0.35f },
        { 14, 14, 0.55f }, { 12, 14, 0.4f }, { 15, 12, 0.4f }, { 13, 1, 1.25f }, { 3, 13, 1.25f }, { 14, 0, 1.15f },
        { 4, 15, 1.15f }, { 9, 3, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (kindCompatibility (c.k, c.e), c.factor) << c.k << " over " << c.e;
}

TEST (RecipeKindChoice, KindAndFamilyWeights)
{
    // Arguments are style, detail level and category. Where two rules apply their factors
    // multiply: kind 13 in style 4 at level 0 gets 2.0 x 1.2 = 2.4. A kind without a rule, such as
    // 2 here, keeps 1.0.
    const auto portrait = planOf (0, 1, 1);
    EXPECT_FLOAT_EQ (detailKindWeight (portrait, 20), 1.4f);
    EXPECT_FLOAT_EQ (detailKindWeight (portrait, 17), 1.5f);
    EXPECT_FLOAT_EQ (detailKindWeight (portrait, 16), 0.65f);
    EXPECT_FLOAT_EQ (detailKindWeight (portrait, 2), 1.0f);
    EXPECT_FLOAT_EQ (detailKindWeight (planOf (4, 0, 0), 15), 0.15f);
    EXPECT_FLOAT_EQ (detailKindWeight (planOf (4, 0, 0), 13), 2.0f * 1.2f);
    EXPECT_FLOAT_EQ (detailKindWeight (planOf (6, 2, 0), 17), 1.5f * 1.25f);
    EXPECT_FLOAT_EQ (detailKindWeight (planOf (0, 1, 4), 3), 1.3f);

    // Style 3 admits family 4 alone, whatever the level or category, so all 90 combinations are
    // walked.
    for (int level = 0; level <= 2; ++level)
        for (int category = 0; category <= 5; ++category)
            for (int g = 0; g <= 4; ++g)
                EXPECT_FLOAT_EQ (baseFamilyWeight (planOf (3, level, category), g), g == 4 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ (baseFamilyWeight (planOf (4, 2, 0), 1), 2.0f * 1.3f);
    EXPECT_FLOAT_EQ (baseFamilyWeight (planOf (5, 0, 1), 3), 1.8f * 1.5f);
    EXPECT_FLOAT_EQ (baseFamilyWeight (planOf (0, 0, 4), 2), 0.45f);
    EXPECT_FLOAT_EQ (baseFamilyWeight (planOf (0, 1, 1), 4), 0.8f);
}

TEST (RecipeKindChoice, WeightedDrawAndExclusions)
{
    const auto plan = planOf (0, 1, 0);
    EXPECT_EQ (pickRecipeKind ({}, {}, {}, plan), kFallbackRecipeKind);

    // The weights sum to 4, so kind 1 owns the draws below 1 / 4. A draw of 0.24 lands at 0.96 and
    // picks it, while 0.26 lands at 1.04 and picks kind 3.
    const std::vector<RecipeKindCandidate> two { { 1, 1.0f }, { 3, 3.0f } };
    EXPECT_EQ (pickRecipeKind (two, {}, {}, plan, fixed (0.0f)), 1);
    EXPECT_EQ (pickRecipeKind (two, {}, {}, plan, fixed (0.24f)), 1);
    EXPECT_EQ (pickRecipeKind (two, {}, {}, plan, fixed (0.26f)), 3);
    EXPECT_EQ (pickRecipeKind (two, { 1 }, {}, plan, fixed (0.0f)), 3);   // chosen before

    // Kind 17 never over an oil base, 11 only at detail level 0, 6 never in Fine Detail.
    const std::vector<RecipeKindCandidate> mixed { { 17, 100.0f }, { 11, 100.0f }, { 6, 100.0f }, { 2, 0.001f } };
    const auto fineDetail = planOf (6, 1, 0);
    const auto random = seeded (11);
    // The three barred kinds weigh 100 each against 0.001, so if one of them slipped through, it
    // would win nearly every draw and fail the loop at once.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (pickRecipeKind (mixed, {}, { 8 }, fineDetail, random), 2);
    // The same kind 11 passes at detail level 0, which shows that the level barred it above.
    EXPECT_EQ (pickRecipeKind ({ { 11, 1.0f } }, {}, {}, planOf (0, 0, 0), random), 11);

    // Everything chosen or excluded: the first candidate passing the style rules, even if chosen.
    EXPECT_EQ (pickRecipeKind ({ { 11, 1.0f }, { 7, 1.0f }, { 9, 1.0f } }, { 7, 9 }, {}, plan, random), 7);
    // With no candidate passing the style rules there is nothing to repeat, so the result equals
    // that of an empty list.
    EXPECT_EQ (pickRecipeKind ({ { 11, 1.0f } }, {}, {}, plan, random), kFallbackRecipeKind);

    // Placed kinds scale the weights: 13 over 1 gains, 5 over 5 loses.
    const std::vector<RecipeKindCandidate> pair { { 5, 1.0f }, { 13, 1.0f } };
    // Kind 13 should win about 0.74 of the draws. The standard error over 4000 draws is near
    // 0.007, so the tolerance of 0.03 leaves room for chance but not for a missing factor.
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i)
        ++counts[pickRecipeKind (pair, {}, { 1, 5 }, plan, random)];
    // Weights: 5 -> 1 (over 1) x 0.55 (over 5) = 0.55; 13 -> 1.25 (over 1) x 1.25 (over 5) = 1.5625.
    EXPECT_NEAR (counts[13] / 4000.0, 1.5625 / 2.1125, 0.03);
}

TEST (RecipeKindChoice, PaintListSelection)
{
    RecipePlan plan = planOf (0, 1, 0);
    RecipeKindContext context;
    // The context holds a pointer, so the change to plan further down is seen by the later picks
    // without filling the context again.
    context.plan = &plan;
    context.listE = { { 6, 1000.0f }, { 20, 0.001f } };
    context.listD = { { 7, 1.0f } };
    context.listB = { { 1, 1.0f } };
    context.listC = { { 0, 1.0f } };
    EXPECT_EQ (pickPaintKind (context, true, true, {}, fixed (0.5f)), 6);
    plan.hasSubjectOrFaces = true;
    // At a draw of 0.5, kind 20 with its weight of 0.001 can win only if kind 6 no longer counts
    // once the photo has a subject or faces.
    EXPECT_EQ (pickPaintKind (context, true, true, {}, fixed (0.5f)), 20);
    EXPECT_EQ (pickPaintKind (context, true, false, {}, fixed (0.5f)), 7);
    EXPECT_EQ (pickPaintKind (context, false, true, {}, fixed (0.5f)), 1);
    EXPECT_EQ (pickPaintKind (context, false, false, {}, fixed (0.5f)), 0);
}

TEST (RecipeKindChoice, SizeFactorBounds)
{
    const auto random = seeded (5);
    RecipePlan plan;
    // A small stroke scale pushes towards the lower bounds; the second loop uses 0.95 to push
    // towards the upper ones.
    plan.strokeScale = 0.2f;
    plan.useSubjectMasks = true;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_GE (recipeSizeFactor (plan, 0, false, random), 0.48f);
        ASSERT_LE (recipeSizeFactor (plan, 2, true, random), 0.22f);
        ASSERT_GE (recipeSizeFactor (plan, 2, true, random), 0.06f);
        // Each call draws afresh, so the value is kept in a variable: both bounds must be tested
        // on the same result.
        const float t1 = recipeSizeFactor (plan, 1, true, random);
        ASSERT_TRUE (t1 >= 0.18f && t1 <= 0.6f);
    }
    plan.strokeScale = 0.95f;
    plan.useSubjectMasks = false;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_LE (recipeSizeFactor (plan, 0, false, random), 0.95f);
        ASSERT_LE (recipeSizeFactor (plan, 2, true, random), 0.26f);   // subject flag without subject masks
        ASSERT_LE (recipeSizeFactor (plan, 2, false, random), 0.36f);
        ASSERT_LE (recipeSizeFactor (plan, 1, false, random), 0.72f);
    }
    // Style 6 replaces the range of tier 0: its sizes stay below 0.30, under the floor of 0.48
    // checked in the first loop.
    plan.paintingStyle = 6;
    for (int i = 0; i < 200; ++i)
    {
        const float f = recipeSizeFactor (plan, 0, false, random);
        ASSERT_TRUE (f >= 0.16f && f < 0.30f);
    }
}
