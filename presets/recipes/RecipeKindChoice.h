#pragma once

#include "presets/recipes/RecipePlan.h"
#include "presets/recipes/RecipeRandom.h"

#include <cstdint>
#include <vector>

/** One candidate of a weighted kind draw. */
struct RecipeKindCandidate
{
    std::int32_t kind = 4;  /**< Effect kind 0..20. */
    float weight = 1.0f;    /**< The engine's list weight. */
};

/** What pickPaintKind chooses from: the plan, the kinds already placed in the
    painting (the base layer's first) and the engine's four candidate lists. */
struct RecipeKindContext
{
    const RecipePlan* plan = nullptr;
    std::vector<std::int32_t> placed;
    std::vector<RecipeKindCandidate> listE;  /**< Kinds 7, 8, 9, 10, 6, 11, 20. */
    std::vector<RecipeKindCandidate> listD;  /**< Kinds 7, 8, 9, 10, 6, 11. */
    std::vector<RecipeKindCandidate> listB;  /**< Kinds 1, 0, 4, 3. */
    std::vector<RecipeKindCandidate> listC;  /**< Kinds 0, 4, 3, 1. */
};

/** The kind built when nothing can be drawn. */
inline constexpr std::int32_t kFallbackRecipeKind = 4;

/** Draws a kind from the candidates, weighted by the list weight, the plan's kind
    factor and the compatibility with every placed kind; excluded and already
    chosen kinds are skipped (see the .cpp for the rules). 4 for an empty list. */
std::int32_t pickRecipeKind (const std::vector<RecipeKindCandidate>& candidates,
                             const std::vector<std::int32_t>& chosen, const std::vector<std::int32_t>& placed,
                             const RecipePlan& plan, const RecipeRandom& random = {});

/** Picks list E (first and second; without kind 6 when the plan has a subject or
    faces), D (first only), B (second only) or C (neither) and draws from it. */
std::int32_t pickPaintKind (const RecipeKindContext& context, bool first, bool second,
                            const std::vector<std::int32_t>& chosen, const RecipeRandom& random = {});

/** How well a candidate kind sits over a placed kind (a factor, 1 by default). */
float kindCompatibility (std::int32_t candidate, std::int32_t placedKind) noexcept;

/** The plan's factor for a kind (painting style, detail level, photo category). */
float detailKindWeight (const RecipePlan& plan, std::int32_t kind) noexcept;

/** The plan's factor for a base family 0..4. */
float baseFamilyWeight (const RecipePlan& plan, int family) noexcept;

/** The random stroke size factor of a planned layer of the tier. */
float recipeSizeFactor (const RecipePlan& plan, int tier, bool subjectFlag, const RecipeRandom& random = {});
