/*
 * Derives a painting plan from a photo in two stages. The measuring stage shrinks the photo, takes
 * edge and detail densities, and condenses them into a complexity, a quiet-scene flag and a first
 * detail level. The random stage then picks the category's tuning row and draws the level, colour
 * targets and stroke scale. Its draws are consumed in a fixed order, so inserting one shifts the
 * values of those that follow.
 */
#include "presets/recipes/RecipePlan.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "presets/analysis/SelectiveMaskOperations.h"

#include <algorithm>

namespace
{
    // Longer side of the copy the scene densities are measured on.
    constexpr int kSceneSide = 192;

    //                                   P(lvl0) P(lvl2) dsLo  dsHi  fine  2nd   subj  scale P(c0) P(c1)
    constexpr PhotoCategoryTuning kPortrait  { 0.0f,  0.8f,  0.28f, 0.42f, 0.7f,  0.1f, 1.0f,  0.85f, 0.85f, 0.12f };
    constexpr PhotoCategoryTuning kPets      { 0.0f,  0.65f, 0.27f, 0.4f,  0.65f, 0.1f, 0.95f, 0.9f,  0.82f, 0.15f };
    constexpr PhotoCategoryTuning kAnimals   { 0.05f, 0.5f,  0.24f, 0.38f, 0.6f,  0.1f, 0.9f,  0.95f, 0.8f,  0.16f };
    constexpr PhotoCategoryTuning kLandscape { 0.4f,  0.1f,  0.18f, 0.28f, 0.45f, 0.1f, 0.5f,  1.1f,  0.7f,  0.2f };
    constexpr PhotoCategoryTuning kStillLife { 0.0f,  0.45f, 0.25f, 0.38f, 0.6f,  0.1f, 0.9f,  0.95f, 0.78f, 0.18f };
    // The two zero level chances are not read for category 0, which nudges the measured level
    // instead. Unknown categories share this row but end at level -1 unless a level is forced.
    constexpr PhotoCategoryTuning kGeneral   { 0.0f,  0.0f,  0.16f, 0.34f, 0.45f, 0.1f, 0.7f,  1.0f,  0.7f,  0.2f };
}

const PhotoCategoryTuning& photoCategoryTuning (int category) noexcept
{
    switch (category)
    {
        case 1:  return kPortrait;
        case 2:  return kPets;
        case 3:  return kAnimals;
        case 4:  return kLandscape;
        case 5:  return kStillLife;
        default: return kGeneral;
    }
}

int sceneDetailLevel (float complexity, bool wideQuietScene) noexcept
{
    // The flag outranks the number: complexity 0.3 alone gives 1, with the flag 0. The limits 0.24
    // and 0.58 themselves give 1.
    if (complexity < 0.24f || wideQuietScene)
        return 0;
    return complexity > 0.58f ? 2 : 1;
}

RecipePlan computeRecipePlan (const SxImageRgbaBytes* source, int forcedDetailLevel,
                              const PhotoStructure* structure, int photoCategory, const RecipeRandom& random)
{
    RecipePlan plan;
    plan.photoCategory = photoCategory;

    // Without a usable photo the scene fields keep their defaults, and the random stage still
    // runs.
    if (source != nullptr && source->pixels != nullptr && source->width > 0 && source->height > 0)
    {
        const int W = source->width, H = source->height;
        // The cap at 1 keeps small photos from being enlarged. A 768 x 512 photo gives b = 0.25
        // and a 192 x 128 copy; for 1536 x 4 the height would truncate to 0, so it is raised to 1.
        const float b = std::min (1.0f, (float) kSceneSide / (float) std::max (W, H));
        const int w = std::max (1, (int) ((float) W * b)), h = std::max (1, (int) ((float) H * b));
        const auto copy = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        copy->drawScaled (*source, PixelRect::ofSize (W, H), PixelRect::ofSize (w, h), 1);
        const float aspect = (float) W / (float) H;

        const auto edges = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        const auto detail = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        buildCannyEdgeMask (copy.get(), edges.get());
        buildDetailMask (copy.get(), detail.get());
        plan.edgeDensity = maskCoverage (*edges);
        plan.detailDensity = maskCoverage (*detail);

        // Detail counts most when it covers half the picture, and edges reach their limit at a
        // density of 0.4. Detail 0.3 and edges 0.2 give 0.35 * 0.6 + 0.65 * 0.5 = 0.535.
        plan.complexity = 0.35f * 2.0f * std::min (plan.detailDensity, 1.0f - plan.detailDensity)
                        + 0.65f * std::min (2.5f * plan.edgeDensity, 1.0f);
        // A valid structure replaces the measured value outright. This must precede the
        // quiet-scene test and the detail level, which both read complexity.
        if (structure != nullptr && structure->isValid())
            plan.complexity = std::min (std::max (structure->weightedEdge * 2.5f, 0.0f), 1.0f);

        plan.wideQuietScene = aspect > 1.35f && plan.complexity < 0.42f
                           && (structure == nullptr || (! structure->hasSubject && ! structure->hasFaces));
        plan.detailLevel = sceneDetailLevel (plan.complexity, plan.wideQuietScene);
    }

    randomizeRecipePlan (plan, forcedDetailLevel, random);
    return plan;
}

void randomizeRecipePlan (RecipePlan& plan, int forced, const RecipeRandom& random)
{
    const auto& t = photoCategoryTuning (plan.photoCategory);
    auto rand = [&random] { return drawRecipeRandom (random); };

    // Detail level.
    if (forced >= 0 && forced <= 2)
    {
        plan.detailLevel = forced;
    }
    else if (plan.photoCategory != 0)
    {
        // For a category the measured level is ignored. Landscape has chances 0.4 and 0.1, so a
        // draw below 0.4 gives level 0, from 0.9 up level 2, and anything between level 1.
        const float r = rand();
        if (plan.photoCategory < 1 || plan.photoCategory > 5)
            plan.detailLevel = -1;
        else if (r < t[0])
            plan.detailLevel = 0;
        else if (r >= 1.0f - t[1])
            plan.detailLevel = 2;
        else
            plan.detailLevel = 1;
    }
    else if (rand() < 0.2f)
    {
        // In one case out of five the measured level moves by one step; at the ends the clamp can
        // cancel the move, as with -1 from level 0.
        const int step = rand() < 0.5f ? -1 : 1;
        plan.detailLevel = std::min (std::max (plan.detailLevel + step, 0), 2);
    }

    // Colour mode and its targets.
    const float r = rand();
    // base is the smallest magnitude, so the shift stays clear of zero: a range of 0.18 with base
    // 0.12 gives 0.12 to 0.30 in either direction.
    auto signedMagnitude = [&rand] (float range, float base)
    {
        const float sign = rand() < 0.5f ? -1.0f : 1.0f;   // the sign is drawn before the magnitude
        return sign * (rand() * range + base);
    };
    // The two chances are stacked on one draw. Portrait has 0.85 and 0.12, so below 0.85 is muted,
    // below 0.97 medium, and the remaining 0.03 strong.
    if (r < t[8])
    {
        plan.colourMode = 0;
        plan.saturationTarget = rand() * 0.18f + 0.08f;
        plan.colourShiftTarget = rand() * 0.18f + 0.12f;
        plan.hueShift = 0.0f;
    }
    else if (r < t[8] + t[9])
    {
        plan.colourMode = 1;
        plan.saturationTarget = rand() * 0.2f + 0.25f;
        plan.colourShiftTarget = rand() * 0.2f + 0.25f;
        plan.hueShift = signedMagnitude (0.18f, 0.12f);
    }
    else
    {
        plan.colourMode = 2;
        plan.saturationTarget = rand() * 0.25f + 0.45f;
        plan.colourShiftTarget = rand() * 0.25f + 0.4f;
        plan.hueShift = signedMagnitude (0.2f, 0.25f);
    }

    // Stroke scale.
    float v = 0.0f;
    // More detail means smaller strokes: 0.65 to 0.90 at level 0, 0.25 to 0.50 at level 2, and
    // 0.42 to 0.70 otherwise, level -1 included.
    if (plan.detailLevel == 0)
        v = rand() * 0.25f + 0.65f;
    else if (plan.detailLevel == 2)
        v = rand() * 0.25f + 0.25f;
    else
        v = rand() * 0.28f + 0.42f;
    // The category factor can push the value past the range, hence the clamp: 0.88 * 1.1 for
    // Landscape is 0.968 and becomes 0.95. The detail strength is limited in the same way, so the
    // default 0.24 rises to 0.28 for Portrait.
    plan.strokeScale = std::min (std::max (v * t[7], 0.2f), 0.95f);

    // Detail strength inside the category's limits.
    plan.detailStrength = plan.detailStrength < t[2] ? t[2] : std::min (t[3], plan.detailStrength);
}
