#pragma once

#include "presets/recipes/BuiltinRecipes.h"
#include "presets/recipes/RecipeEffectFactory.h"

#include <juce_core/juce_core.h>

#include <vector>

struct LayerSaveOptions;

/** One mix of a base recipe and an overlay recipe into the stack: where the layers
    go, the tables drawn from, the generator and the last combination not to repeat. */
struct RecipeMixRequest
{
    RecipeLayerTarget target;                              /**< The stack to replace, its owner and working image. */
    juce::Random* random = nullptr;                        /**< The main component's generator (required). */
    bool fresh = false;                                    /**< Fresh stroke seeds ("New painting") instead of the saved ones. */
    int lastIndex = -1;                                    /**< The combination of the last mix of this kind (-1: none). */
    const std::vector<BaseRecipe>* bases = nullptr;        /**< Null: the built-in base recipes. */
    const std::vector<OverlayRecipe>* overlays = nullptr;  /**< Null: the built-in overlay recipes. */
    const LayerSaveOptions* loadOptions = nullptr;
};

/** What a mix did. */
struct RecipeMixResult
{
    enum class Outcome
    {
        nothingToPaint,     /**< No stack or no working image: nothing happened. */
        noBaseRecipes,      /**< The base table is empty: the stack is unchanged. */
        loadFailed,         /**< An item did not load: the stack is unchanged. */
        mixed               /**< The stack holds the mixed painting. */
    };
    Outcome outcome = Outcome::nothingToPaint;
    int index = -1;                 /**< The combination mixed. */
    float blend = 0.0f;             /**< The overlay's blend amount. */
    juce::String description;       /**< "Base + Overlay (42%)", with " + Texture Relief" when one was added. */
};

/** The combination of a mix out of count combinations: any when last is outside
    0..count - 1 or count < 2, else any other than last (never the same twice in a row). */
int pickRecipeCombination (int count, int last, juce::Random& random);

/** "Base", or "Base + Overlay (p%)" with p the blend in percent rounded to the nearest whole. */
juce::String recipeMixDescription (const juce::String& baseName, const juce::String& overlayName, float blend);

/** Mixes a drawn combination into the stack: the base recipe's canvas first, its
    other layers, the overlay's layers (its canvas never), sometimes a texture
    relief between them, finishes folded into their hosts, the overlay's layers
    blended in by the drawn amount; then the layers above the base image are
    replaced by the new ones. A failure leaves the stack as it was. The caller
    rebuilds the recipe masks for the photo, selects, records undo and renders.
    Message thread. */
RecipeMixResult mixRecipesInto (const RecipeMixRequest& request);
