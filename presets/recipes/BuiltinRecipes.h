#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One layer of a built-in recipe: the class name the layer registry creates and
    the layer's settings as property-set XML text. */
struct RecipeItem
{
    juce::String className;
    juce::String settings;
};

/** A named list of layers; the first is always the canvas. */
struct BaseRecipe
{
    juce::String name;
    std::vector<RecipeItem> items;
};

/** A recipe laid over a base recipe, its layers blended in by an amount drawn in
    minimumBlend..maximumBlend. */
struct OverlayRecipe : BaseRecipe
{
    float minimumBlend = 0.35f;
    float maximumBlend = 0.5f;
};

/** The 60 base recipes, in table order (built once on first use, never changed). */
const std::vector<BaseRecipe>& builtinBaseRecipes();

/** The 24 overlay recipes, in table order (built once on first use, never changed). */
const std::vector<OverlayRecipe>& builtinOverlayRecipes();

/** A base recipe and an overlay recipe (-1: none) of one mixing run. */
struct RecipeCombination
{
    int base = 0;
    int overlay = -1;
};

/** Number of combinations: base count x max(overlay count, 1). */
int recipeCombinationCount();

/** The combination of an index (kept to 0..count - 1): base index / max(overlay
    count, 1), overlay index mod max(overlay count, 1); no overlay when the overlay
    table is empty. */
RecipeCombination recipeCombination (int index);
