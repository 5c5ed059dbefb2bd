/*
 * Draws effect kinds and stroke sizes for planned recipe layers at random, steered by the plan.
 * pickPaintKind turns two flags into a candidate list and hands it to pickRecipeKind, which
 * multiplies each list weight by detailKindWeight and by kindCompatibility for every placed kind,
 * then makes one weighted draw. baseFamilyWeight and recipeSizeFactor stand apart and read only
 * the plan and their arguments. Nothing is remembered between calls, so the caller must keep the
 * chosen and placed lists up to date itself.
 */
#include "presets/recipes/RecipeKindChoice.h"

#include <algorithm>

namespace
{
    bool inRange (std::int32_t k, int lo, int hi) noexcept { return k >= lo && k <= hi; }

    bool isAnyOf (std::int32_t k, std::initializer_list<int> kinds) noexcept
    {
        return std::find (kinds.begin(), kinds.end(), k) != kinds.end();
    }

    // The style, oil-contour and bokeh exclusions (the chosen list aside).
    bool isExcluded (std::int32_t k, const std::vector<std::int32_t>& placed, const RecipePlan& plan) noexcept
    {
        if (plan.paintingStyle == 6 && k == 6)
            return true;
        // Only the first placed kind counts here: placed { 7, 4 } rules out 17, placed { 4, 7 }
        // does not.
        if (k == 17 && ! placed.empty() && inRange (placed.front(), 6, 11))
            return true;
        return k == 11 && plan.detailLevel != 0;
    }

    bool contains (const std::vector<std::int32_t>& list, std::int32_t k) noexcept
    {
        return std::find (list.begin(), list.end(), k) != list.end();
    }
}

float kindCompatibility (std::int32_t k, std::int32_t e) noexcept
{
    // The rules are symmetric in k and e and the first match wins, so their order matters: 14 over
    // 14 stops at the equality test with 0.55, while 14 over 15 goes on to the pair rule and gets
    // 0.35.
    if ((inRange (e, 6, 11) && k == 15) || (inRange (k, 6, 11) && e == 15))
        return 0.2f;
    if (k == e)
        return 0.55f;
    if ((e == 2 && (k == 16 || k == 17)) || ((e == 16 || e == 17) && k == 2))
        return 0.25f;
    if ((k == 14 || k == 15) && (e == 14 || e == 15))
        return 0.35f;
    if ((e == 12 && (k == 14 || k == 15)) || ((e == 14 || e == 15) && k == 12))
        return 0.4f;
    if ((isAnyOf (e, { 1, 3, 5 }) && k == 13) || (isAnyOf (k, { 1, 3, 5 }) && e == 13))
        return 1.25f;
    if (((e == 0 || e == 4) && (k == 14 || k == 15)) || ((k == 0 || k == 4) && (e == 14 || e == 15)))
        return 1.15f;
    return 1.0f;
}

// Style, detail level and photo category multiply up. Kind 17 with style 4, detail level 0 and
// category 1 gets 0.15 * 0.5 * 1.5 = 0.1125.
float detailKindWeight (const RecipePlan& plan, std::int32_t k) noexcept
{
    float w = 1.0f;

    if (plan.paintingStyle == 4)
    {
        if (inRange (k, 14, 17))
            w = 0.15f;
        if (k == 13 || k == 20)
            w *= 2.0f;
    }
    else if (plan.paintingStyle == 6 && inRange (k, 16, 19))
    {
        w = 1.5f;
    }

    if (plan.detailLevel == 0)
    {
        if (isAnyOf (k, { 2, 16, 17 }))
            w *= 0.5f;
        if (k == 13)
            w *= 1.2f;
    }
    else if (plan.detailLevel == 2 && isAnyOf (k, { 2, 16, 17 }))
    {
        w *= 1.25f;
    }

    switch (plan.photoCategory)
    {
        case 1:
            if (isAnyOf (k, { 18, 19, 20 })) w *= 1.4f;
            if (k == 17) w *= 1.5f;
            if (k == 16) w *= 0.65f;
            break;
        case 2:
        case 3:
            if (isAnyOf (k, { 18, 19 })) w *= 1.4f;
            if (k == 17) w *= 1.5f;
            if (k == 16) w *= 0.8f;
            break;
        case 4:
            if (k == 3 || k == 4) w *= 1.3f;
            break;
        case 5:
            if (isAnyOf (k, { 9, 13, 18, 19 })) w *= 1.25f;
            break;
        default:
            break;
    }
    return w;
}

float baseFamilyWeight (const RecipePlan& plan, int g) noexcept
{
    // Style 3 leaves family 4 alone in the running; returning here keeps the detail and category
    // factors from changing that.
    if (plan.paintingStyle == 3)
        return g == 4 ? 1.0f : 0.0f;

    float w = 1.0f;
    if (plan.paintingStyle == 4)
    {
        if (g == 2 || g == 4) w = 0.1f;
        else if (g == 1) w = 2.0f;
    }
    else if (plan.paintingStyle == 5 && (g == 0 || g == 3))
    {
        w = 1.8f;
    }

    // Detail pulls families 2 and 3 in opposite directions: level 0 gives 0.45 against 1.5, level
    // 2 gives 1.5 against 0.7.
    if (g == 2)
        w *= plan.detailLevel == 0 ? 0.45f : (plan.detailLevel == 2 ? 1.5f : 1.0f);
    else if (g == 1 && plan.detailLevel == 2)
        w *= 1.3f;
    else if (g == 3)
        w *= plan.detailLevel == 0 ? 1.5f : (plan.detailLevel == 2 ? 0.7f : 1.0f);

    switch (plan.photoCategory)
    {
        case 1:
        case 2:
            if (g == 0 || g == 1) w *= 1.35f;
            else if (g == 4) w *= 0.8f;
            break;
        case 4:
            if (g == 1 || g == 3) w *= 1.2f;
            break;
        case 3:
        case 5:
            if (g == 0 || g == 4) w *= 1.15f;
            break;
        default:
            break;
    }
    return w;
}

std::int32_t pickRecipeKind (const std::vector<RecipeKindCandidate>& candidates,
                             const std::vector<std::int32_t>& chosen, const std::vector<std::int32_t>& placed,
                             const RecipePlan& plan, const RecipeRandom& random)
{
    if (candidates.empty())
        return kFallbackRecipeKind;

    std::vector<float> weights (candidates.size(), 0.0f);
    std::vector<bool> eligible (candidates.size(), false);
    double total = 0.0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const auto k = candidates[i].kind;
        if (isExcluded (k, placed, plan) || contains (chosen, k))
            continue;
        eligible[i] = true;
        float w = detailKindWeight (plan, k) * candidates[i].weight;
        // One factor per placed entry, so repeats compound: kind 4 over two placed 4s is weighted
        // by 0.55 * 0.55 = 0.3025.
        for (const auto e : placed)
            w *= kindCompatibility (k, e);
        weights[i] = w;
        total += (double) w;
    }

    if (total > 0.0)
    {
        // Walks the running sum: with weights 1, 0.5 and 0.5 a draw of 0.6 starts r at 1.2, the
        // first candidate leaves 0.2, the second takes it below zero and is returned.
        double r = (double) drawRecipeRandom (random) * total;
        int last = -1;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            if (! eligible[i])
                continue;
            last = (int) i;
            r -= (double) weights[i];
            if (r <= 0.0)
                return candidates[i].kind;
        }
        // A total above zero needs at least one eligible candidate, so last is a valid index here.
        return candidates[(size_t) last].kind;   // rounding left a remainder
    }

    // Reached when the weights add up to nothing. No random value is used: the first eligible
    // candidate wins, then the first one that is merely not excluded, which may repeat a chosen
    // kind, and finally the fallback.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (eligible[i])
            return candidates[i].kind;
    for (const auto& c : candidates)
        if (! isExcluded (c.kind, placed, plan))
            return c.kind;
    return kFallbackRecipeKind;
}

std::int32_t pickPaintKind (const RecipeKindContext& context, bool first, bool second,
                            const std::vector<std::int32_t>& chosen, const RecipeRandom& random)
{
    static const RecipePlan defaultPlan;
    const RecipePlan& plan = context.plan != nullptr ? *context.plan : defaultPlan;

    if (first && second)
    {
        if (! plan.hasSubjectOrFaces)
            return pickRecipeKind (context.listE, chosen, context.placed, plan, random);
        // Filtered into a copy because the context is const; if 6 was the only entry, the empty
        // list yields the fallback kind.
        std::vector<RecipeKindCandidate> withoutSix;
        for (const auto& c : context.listE)
            if (c.kind != 6)
                withoutSix.push_back (c);
        return pickRecipeKind (withoutSix, chosen, context.placed, plan, random);
    }
    if (first)
        return pickRecipeKind (context.listD, chosen, context.placed, plan, random);
    if (second)
        return pickRecipeKind (context.listB, chosen, context.placed, plan, random);
    return pickRecipeKind (context.listC, chosen, context.placed, plan, random);
}

float recipeSizeFactor (const RecipePlan& plan, int tier, bool subjectFlag, const RecipeRandom& random)
{
    auto rand = [&random] { return drawRecipeRandom (random); };
    // The smallest subject sizes need both the layer's flag and the plan's subject masks; the flag
    // alone only matters in the last tier below.
    const bool flag = subjectFlag && plan.useSubjectMasks;
    const float s = plan.strokeScale;

    // Style 6 ignores strokeScale and works with fixed, much smaller ranges.
    if (plan.paintingStyle == 6)
    {
        if (tier == 0)
            return rand() * 0.14f + 0.16f;
        if (tier == 1)
            return rand() * 0.1f + 0.08f;
        return flag ? rand() * 0.025f + 0.025f : rand() * 0.045f + 0.025f;
    }

    if (tier == 0)
        return std::min (std::max ((rand() - 0.5f) * 0.12f + s + 0.14f, 0.48f), 0.95f);
    if (tier == 1)
    {
        if (flag)
        {
            const float v = (rand() - 0.5f) * 0.1f + 0.6f * s;
            return v < 0.18f ? 0.18f : std::min (0.6f, v);
        }
        const float v = (rand() - 0.5f) * 0.1f + 0.72f * s;
        return v < 0.24f ? 0.24f : std::min (0.72f, v);
    }

    // Any tier other than 0 and 1 ends here. With strokeScale 0.5 and a draw of 0.5 the factor is
    // 0.2 for a plain layer, 0.15 with the subject flag alone and 0.12 with subject masks too.
    float k = 0.4f, cap = 0.36f;
    if (flag)
    {
        k = 0.24f;
        cap = 0.22f;
    }
    else if (subjectFlag)
    {
        k = 0.3f;
        cap = 0.26f;
    }
    const float v = (rand() - 0.5f) * 0.06f + k * s;
    return v < 0.06f ? 0.06f : std::min (cap, v);
}
