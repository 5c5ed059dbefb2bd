#pragma once

#include "presets/analysis/PhotoStructure.h"
#include "presets/recipes/RecipeRandom.h"

#include <array>
#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/** The per-photo plan of an auto-painted recipe: how detailed, how colourful and
    how heavily stroked the painting should be. computeRecipePlan writes the fields
    up to detailStrength; the auto-paint engine completes the rest. */
struct RecipePlan
{
    std::int32_t detailLevel = 1;       /**< 0 low, 1 medium, 2 high; -1 for an unknown category without a forced level. */
    std::int32_t photoCategory = 0;     /**< 0 General, 1 Portrait, 2 Pets, 3 Animals, 4 Landscape, 5 Still Life. */
    std::int32_t paintingStyle = 0;     /**< 0 Standard .. 6 Fine Detail; set by the engine. */
    std::int32_t colourMode = 0;        /**< 0 muted, 1 medium, 2 strong colour mixing. */
    float edgeDensity = 0.0f;           /**< Share of edge pixels of the 192-pixel copy. */
    float detailDensity = 0.0f;         /**< Share of detail pixels of the 192-pixel copy. */
    float complexity = 0.0f;            /**< Scene complexity 0..1. */
    float subjectCoverage = 0.0f;       /**< Set by the engine. */
    bool hasSubjectOrFaces = false;     /**< Set by the engine. */
    bool useSubjectMasks = false;       /**< Set by the engine. */
    float strokeScale = 0.55f;          /**< Base stroke size level. */
    float saturationTarget = 0.18f;     /**< Saturation the painting layers are pulled towards. */
    float colourShiftTarget = 0.2f;     /**< Stroke colour shift the painting layers are pulled towards. */
    float hueShift = 0.0f;              /**< Signed hue shift target of the colour mode. */
    bool wideQuietScene = false;        /**< Wide, calm photo without subject or faces. */
    bool regionMapsValid = false;       /**< Set by the engine. */
    bool hasFaces = false;              /**< Set by the engine. */
    bool subjectConfirmed = false;      /**< Set by the engine. */
    bool softPaintFirst = false;        /**< Set by the engine. */
    float subjectScale = 1.0f;          /**< Set by the engine. */
    float detailStrength = 0.24f;       /**< Strength of the detail layers. */
};

/** One planned layer of an auto-painted recipe. */
struct RecipePlanItem
{
    std::int32_t tier = 0;              /**< 0 base, 1 blocking, 2 detail or finishing layer. */
    std::int32_t kind = 0;              /**< Effect kind 0..20. */
    bool usesMask = false;              /**< Gets a regional mask of its role. */
    bool subjectAware = false;          /**< The regional mask may follow the subject. */
    bool isFinish = false;              /**< A finishing layer. */
    bool secondary = false;             /**< Dropped rather than widened when its mask fails. */
    bool focus = false;                 /**< The first, subject-following detail layer. */
    float sizeFactor = 0.2f;            /**< Stroke size factor for the layer builder. */
    std::int32_t role = 0;              /**< Regional role 0..7. */
    float coverageBudget = 1.0f;        /**< Share of the image the regional mask may cover. */
    float opacityOverride = 0.0f;       /**< Fixed layer opacity when above 0. */
};

/** The ten tuning values of a photo category (see the table in the .cpp):
    [0] P(level 0), [1] P(level 2), [2] [3] detailStrength limits, [4] P(fine or
    soft detail kind), [5] P(second detail layer), [6] P(masks follow the subject),
    [7] strokeScale factor, [8] P(colour mode 0), [9] P(colour mode 1). */
using PhotoCategoryTuning = std::array<float, 10>;

/** The tuning of the category (0 and unknown categories share one row). */
const PhotoCategoryTuning& photoCategoryTuning (int category) noexcept;

/** The scene part of the plan from the photo (null allowed) and its structure
    (null allowed), then the random part. forcedDetailLevel is -1 for none, else
    0..2. */
RecipePlan computeRecipePlan (const SxImageRgbaBytes* source, int forcedDetailLevel,
                              const PhotoStructure* structure, int photoCategory,
                              const RecipeRandom& random = {});

/** Draws the random part of the plan: detail level, colour mode with its targets,
    stroke scale, and keeps detailStrength inside the category's limits. */
void randomizeRecipePlan (RecipePlan& plan, int forcedDetailLevel, const RecipeRandom& random = {});

/** The scene's detail level before randomisation: 0 below complexity 0.24 or for a
    wide quiet scene, 2 above 0.58, else 1. */
int sceneDetailLevel (float complexity, bool wideQuietScene) noexcept;
