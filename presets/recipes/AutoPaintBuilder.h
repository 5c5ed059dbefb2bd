#pragma once

#include "presets/recipes/AutoPaintPlanner.h"
#include "presets/recipes/RecipeEffectFactory.h"
#include "presets/recipes/RecipeMaskRegeneration.h"

/** One automatic painting of a photo: where the layers go, the photo, what is
    known of it, the user's two choices and where the random draws come from. */
struct AutoPaintRequest
{
    RecipeLayerTarget target;                      /**< The stack to replace and its owner. */
    const SxImageRgbaBytes* source = nullptr;      /**< The working image, else the photo. */
    PhotoAnalysis analysis;                        /**< The photo's classification ("unavailable" when none). */
    int photoCategory = 0;                         /**< 0 General .. 5 Still Life. */
    int paintingStyle = 0;                         /**< 0 Standard .. 6 Fine Detail. */
    RecipeRandom random;                           /**< Empty: the process-wide generator. */
    RecipeRegenerationServices services;           /**< Empty members use the models. */
};

/** The analysis half of a run: subject mask, faces, grid structure and the scene
    plan of the source. Whatever fails leaves that part out; without a usable
    source it is the fallback of fallbackAutoPaintInputs. */
AutoPaintInputs analyseForAutoPaint (const AutoPaintRequest& request);

/** Builds a drawn plan into the stack above the base image (which the caller
    cleared): canvas, base, blocking, detail and finishing layers with their masks,
    the finish sub-layer, now and then a layer of scattered highlights (among the
    finishing layers), finishes folded into their hosts, the stylized colour
    sub-layers, and the top layer selected. Returns the number of layers above the
    base. */
int buildAutoPaintStack (const AutoPaintRequest& request, const AutoPaintInputs& inputs, const AutoPaintPlan& plan);

/** A whole run on the stack: clears the layers above the base, analyses, plans and
    builds. Returns the number of layers above the base; 0 only without a stack. */
int autoPaintStack (const AutoPaintRequest& request);

/** A generator of the recipe engine's draws from a fixed seed (a seed a person gives
    is spread by spreadRecipeSeed first). */
RecipeRandom seededRecipeRandom (std::int64_t seed);

/** The seed with its bits mixed (the finaliser of splitmix64): the framework's
    generator seeded with nearby whole numbers (1, 2, 3) gives nearly the same first
    draws, and so nearly the same painting. */
std::int64_t spreadRecipeSeed (std::int64_t seed) noexcept;
