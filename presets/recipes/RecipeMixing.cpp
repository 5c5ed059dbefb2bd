/*
 * Builds a new painting from one base recipe and one overlay recipe drawn at random. All layers
 * are first made inside a load context that owns them, then folded and blended there; the stack is
 * cleared and filled only once everything has loaded, which is why a failure can simply return.
 * One generator serves the combination, the blend, the loading and the texture relief in turn, so
 * moving a draw changes the outcome for a given seed.
 */
#include "presets/recipes/RecipeMixing.h"

#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "layers/LayerManager.h"
#include "layers/effect/VelmoriaEffect.h"
#include "presets/recipes/RecipeItemLoader.h"

#include <algorithm>
#include <memory>

namespace
{
    /** The blend of the overlay's layers leaves glazes and texture reliefs as they are. */
    bool takesOverlayBlend (const Layer& layer)
    {
        if (dynamic_cast<const GlazeEffect*> (&layer) != nullptr)
            return false;
        // An AbrasionEffect is left out only in style mode 1; in its other modes it fades with the
        // overlay like the rest.
        if (auto* abrasion = dynamic_cast<const AbrasionEffect*> (&layer))
            return abrasion->settings.styleMode != 1;
        return true;
    }
}

int pickRecipeCombination (int count, int last, juce::Random& random)
{
    if (count < 1)
        return 0;
    if (last < 0 || last >= count || count < 2)
        return random.nextInt (count);
    // Drawing from one value fewer and stepping over last keeps the other combinations equally
    // likely without a retry loop. With count 6 and last 2 the draw is 0..4: 0 and 1 stay, while
    // 2, 3 and 4 become 3, 4 and 5.
    const int i = random.nextInt (count - 1);
    return i >= last ? i + 1 : i;
}

juce::String recipeMixDescription (const juce::String& baseName, const juce::String& overlayName, float blend)
{
    if (overlayName.isEmpty())
        return baseName;
    // Adding 0.5 before the cast rounds to the nearest whole: 0.426 gives 43.1 and so 43%.
    return baseName + " + " + overlayName + " (" + juce::String ((int) (100.0f * blend + 0.5f)) + "%)";
}

RecipeMixResult mixRecipesInto (const RecipeMixRequest& request)
{
    RecipeMixResult result;
    const RecipeLayerTarget& target = request.target;
    // A missing generator ends here too, with the default outcome nothingToPaint.
    if (target.stack == nullptr || target.workingImage == nullptr || request.random == nullptr)
        return result;
    const auto& bases = request.bases != nullptr ? *request.bases : builtinBaseRecipes();
    const auto& overlays = request.overlays != nullptr ? *request.overlays : builtinOverlayRecipes();
    if (bases.empty())
    {
        result.outcome = RecipeMixResult::Outcome::noBaseRecipes;
        return result;
    }
    juce::Random& random = *request.random;

    // The combination and the overlay's blend.
    const int overlaySlots = std::max ((int) overlays.size(), 1);
    // One index encodes both choices, overlay running fastest. With 3 bases and 4 overlays there
    // are 12 combinations, and index 7 means base 1 and overlay 3. An empty overlay table still
    // counts as one slot, which keeps the division and remainder valid.
    const int count = (int) bases.size() * overlaySlots;
    result.index = pickRecipeCombination (count, request.lastIndex, random);
    const BaseRecipe& base = bases[(size_t) (result.index / overlaySlots)];
    const OverlayRecipe* overlay = overlays.empty() ? nullptr : &overlays[(size_t) (result.index % overlaySlots)];
    if (overlay != nullptr)
        result.blend = overlay->minimumBlend + random.nextFloat() * (overlay->maximumBlend - overlay->minimumBlend);
    result.description = recipeMixDescription (base.name, overlay != nullptr ? overlay->name : juce::String(), result.blend);

    // The layers, made apart from the stack: the base's canvas first, then the rest.
    RecipeItemLoadContext context;
    context.target = target;
    context.reseed = request.fresh;
    context.random = &random;
    context.loadOptions = request.loadOptions;
    context.baseName = base.name;
    context.overlayName = overlay != nullptr ? overlay->name : juce::String();
    const auto canvasItem = std::find_if (base.items.begin(), base.items.end(),
                                          [] (const RecipeItem& item) { return item.className == "CanvasEffectV2"; });
    // A base without a canvas item passes a default RecipeItem instead. The canvasAdded test after
    // the first pass makes the canvas compulsory: if the flag is not set, the mix ends as
    // loadFailed before the base's full list is tried.
    const std::vector<RecipeItem> canvasOnly { canvasItem != base.items.end() ? *canvasItem : RecipeItem() };
    bool loaded = buildRecipeItemLayers (context, canvasOnly, false) && context.canvasAdded
               && buildRecipeItemLayers (context, base.items, false);
    // Taken before the overlay loads, this count marks the border between the two recipes' layers,
    // where a relief may go later.
    const size_t baseLayerCount = context.createdLayers.size();
    if (loaded && overlay != nullptr)
        loaded = buildRecipeItemLayers (context, overlay->items, true);
    if (! loaded)
    {
        result.outcome = RecipeMixResult::Outcome::loadFailed;
        return result;   // the layers made so far go with the context
    }

    // Sometimes a texture relief between the base's layers and the overlay's.
    if (context.paintInBase && context.paintInOverlay && ! context.textureReliefPresent && random.nextFloat() < 0.2f)
    {
        // The one-in-five draw stands last in the condition, so the generator advances only when
        // both recipes paint and no relief is present yet.
        auto relief = std::make_unique<AbrasionEffect>();
        relief->visitManager (target.stack);
        relief->visitOwner (target.owner);
        relief->randomizeForRecipe();
        tuneTextureReliefForRecipe (*relief);
        // With 4 base layers the relief lands at index 4 and the overlay's layers move up by one.
        // It is not entered in overlayLayers, so the blend below passes it by.
        context.createdLayers.insert (context.createdLayers.begin() + (std::ptrdiff_t) baseLayerCount, std::move (relief));
        result.description += " + Texture Relief";
    }

    // Standalone finishes fold into the painting layer below them.
    {
        std::vector<Layer*> layers;
        for (const auto& layer : context.createdLayers)
            layers.push_back (layer.get());
        for (Layer* folded : createFinishSubLayers (layers))
        {
            // The pointer must leave overlayLayers before the next statement, which destroys the
            // folded layer; otherwise the blend loop would write to a deleted object.
            context.overlayLayers.erase (std::remove (context.overlayLayers.begin(), context.overlayLayers.end(), folded),
                                         context.overlayLayers.end());
            context.createdLayers.erase (std::remove_if (context.createdLayers.begin(), context.createdLayers.end(),
                                                         [folded] (const std::unique_ptr<Layer>& l) { return l.get() == folded; }),
                                         context.createdLayers.end());
        }
    }

    // The overlay's layers blend in by the drawn amount.
    for (Layer* layer : context.overlayLayers)
        if (takesOverlayBlend (*layer))
        {
            // The blend scales the opacity the recipe gave the layer and does not replace it: 0.8
            // with a blend of 0.5 becomes 0.4.
            layer->opacity *= result.blend;
            if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer))
                effect->look.specialRecipeBlend = result.blend;
        }

    // The new painting replaces the layers above the photo.
    target.stack->clearLayers (false, true);
    // release() gives up the context's ownership, so the context does not delete these layers when
    // it goes out of scope.
    for (auto& layer : context.createdLayers)
        target.stack->addLayer (layer.release());
    target.stack->invalidateAll();
    result.outcome = RecipeMixResult::Outcome::mixed;
    return result;
}
