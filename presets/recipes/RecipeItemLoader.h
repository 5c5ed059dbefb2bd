#pragma once

#include "presets/recipes/BuiltinRecipes.h"
#include "presets/recipes/RecipeEffectFactory.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

struct LayerSaveOptions;

/** What the loader of recipe items carries from one call to the next while one
    painting is mixed from a base and an overlay recipe. The created layers are
    owned here until the caller hands them to the stack. Message thread. */
struct RecipeItemLoadContext
{
    RecipeLayerTarget target;              /**< The stack and owner the layers are attached to, the working image. */
    bool canvasAdded = false;              /**< A canvas layer was made (later canvas items are skipped). */
    bool textureReliefPresent = false;     /**< A texture-relief abrasion layer was made. */
    bool reseed = false;                   /**< Every stored stroke seed gets a fresh value. */
    bool paintInBase = false;              /**< The base recipe gave a painting layer. */
    bool paintInOverlay = false;           /**< The overlay recipe gave a painting layer. */
    juce::String baseName, overlayName;    /**< Recipe names, the prefix of the layer names. */
    const LayerSaveOptions* loadOptions = nullptr;
    juce::Random* random = nullptr;        /**< The main component's generator, for reseeding (not owned; null: no reseeding). */
    std::vector<std::unique_ptr<Layer>> createdLayers;   /**< Every layer made, in order. */
    std::vector<Layer*> overlayLayers;     /**< Those made from the overlay recipe (owned by createdLayers). */
};

/** Turns the items into layers, in order: the canvas once (never from an overlay),
    dormant effects and the background-paint effect skipped, glaze at full opacity,
    texture-relief abrasion without a mask, a base canvas without an edge given the
    Oil Study edge centred on the working image, fresh seeds when asked. False when
    an item's text does not parse or its class is unknown; the layers made for
    earlier items stay in the context. */
bool buildRecipeItemLayers (RecipeItemLoadContext& context, const std::vector<RecipeItem>& items, bool overlay);

/** The seed a stored seed s becomes with the draw n (0..99): (n + 1 + round(s)) mod 101. */
int reseededRecipeSeed (double storedSeed, int draw) noexcept;

/** Whether the class is one of the effects the program carries but never creates
    (recipe items naming one are skipped). */
bool isDormantRecipeClass (const juce::String& className);
