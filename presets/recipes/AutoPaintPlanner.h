#pragma once

#include "presets/analysis/PhotoAnalysis.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/recipes/AutoPaintTable.h"
#include "presets/recipes/RecipePlan.h"
#include "presets/recipes/RecipeRandom.h"

#include <cstdint>
#include <vector>

/** What the auto-paint planner reads: the scene plan of the photo, its grid
    analysis, its classification and the user's two choices. */
struct AutoPaintInputs
{
    RecipePlan plan;                 /**< computeRecipePlan of the photo (with the style's forced level). */
    PhotoStructure structure;        /**< analysePhotoStructure of the photo, its subject mask and faces. */
    PhotoAnalysis analysis;          /**< The classification of the photo ("unavailable" when none). */
    std::vector<PixelRect> faces;    /**< Detected (and merged) face rectangles, photo pixels. */
    int sourceWidth = 0;             /**< The photo's size, for normalising the faces. */
    int sourceHeight = 0;
    int photoCategory = 0;           /**< 0 General .. 5 Still Life. */
    int paintingStyle = 0;           /**< 0 Standard .. 6 Fine Detail. */
};

/** The layers an auto-paint run builds, in the order the builder takes them. */
struct AutoPaintPlan
{
    RecipePlan plan;
    RecipePlanItem base;
    std::vector<RecipePlanItem> blocking;
    std::vector<RecipePlanItem> detail;
    std::vector<RecipePlanItem> finishing;
    int finishKind = 0;              /**< RecipeFinishKind: 0 none, 1 texture relief, 2 aged paint, 3 glaze. */
    bool finishOnBlocking = false;   /**< The finish goes on the last blocking layer, not the base. */
    bool agedPaintFirst = false;     /**< The first finishing layer is aged paint. */
    int baseFamily = 0;              /**< 0 painterly/knife mix, 1 impressionism, 2 pointillism, 3 macchia, 4 knife. */
    std::vector<std::int32_t> placed;  /**< Every kind drawn, the base first. */
};

/** Draws the plan of layers from the inputs by the table; every random choice
    comes from random (the process-wide generator when empty). */
AutoPaintPlan planAutoPaint (const AutoPaintInputs& inputs, const AutoPaintTable& table, const RecipeRandom& random = {});

/** planAutoPaint by the engine's table (autoPaintTable). */
AutoPaintPlan planAutoPaint (const AutoPaintInputs& inputs, const RecipeRandom& random = {});

/** The engine's table: AutoPaintTable's defaults. */
const AutoPaintTable& autoPaintTable();

/** The plan an auto-paint run falls back to when nothing of the photo could be
    analysed: the same draws over a cleared structure and the default scene plan. */
AutoPaintInputs fallbackAutoPaintInputs (int photoCategory, int paintingStyle);
