/*
 * Rebuilds layers from stored recipe items: it parses each item's settings, adjusts the property
 * set and lets the new layer load it. Adjustments to stored values must come before loadSettings,
 * while names and the canvas edge placement are set on the loaded layer. The context collects the
 * created layers and the flags about paint, relief and canvas, so base and overlay calls can build
 * on the same state.
 */
#include "presets/recipes/RecipeItemLoader.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/VelmoriaEffect.h"
#include "layers/mask/DensityBandList.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

#include <cmath>
#include <mutex>
#include <set>

namespace
{
    /** The effect classes that exist only as ready pieces: no product layer is one. */
    const char* const kDormantClasses[] = { "SmudgeEffect", "GlazeDEffect", "AdaptiveOilEffect",
                                            "InternalBrushImageSaveEffect", "ImpressionismWithDepth",
                                            "PaletteKnife2Effect", "FormFlowEffect" };

    /** Writes one line to the program's log the first time a class is skipped. */
    void logSkippedOnce (const juce::String& className)
    {
        static std::mutex lock;
        static std::set<juce::String> logged;
        // The set of names is shared by all calls, so the lock covers both the lookup and the
        // insertion.
        const std::lock_guard<std::mutex> guard (lock);
        if (logged.insert (className).second)
            juce::Logger::writeToLog ("Recipe items of the effect " + className + " are skipped: the program does not create it");
    }

    /** The texture-relief item's own mask edits are dropped: it relieves the whole picture. */
    void clearReliefMask (SxPropertySet& set)
    {
        // Saves default mask data over the stored values, then sets or removes the remaining mask
        // entries, so the layer loads as if no mask had been edited.
        SelectMaskData().save (set, "SelectiveMaskData");
        saveDensityBands ({}, set, "DensityBand");
        SelectMaskRecipe recipe;
        resetSelectMaskRecipe (recipe);
        saveSelectMaskRecipe (recipe, set, "SelectMaskRecipe");
        set.setInt ("initialFill", 1);
        set.removeValue ("selectiveMaskEnabled");
        set.removeValue ("selectiveMaskInverted");
        set.removeValue ("pointMaskListCount");
        set.setFloat ("layerOpacity", 1.0f);
    }

    void placeOilStudyEdge (CanvasEffectV2& canvas, const SxImageRgbaBytes* working)
    {
        if (working == nullptr || working->width < 1 || working->height < 1)
            return;
        const float w = (float) working->width, h = (float) working->height;
        // The margin is 5 percent of the shorter side in total: a 1000 by 800 image has m = 40, so
        // the centre is (500, 400) and the scale (960, 760).
        const float m = 0.05f * std::min (w, h);
        canvas.settings.edgePlacement.createFromCentreScale ({ w / 2.0f, h / 2.0f }, { w - m, h - m }, 0.0);
        canvas.settings.edgePlacement.updateCorners();
    }
}

int reseededRecipeSeed (double storedSeed, int draw) noexcept
{
    // A seed that is not finite counts as 0, and the clamp keeps the conversion to an integer
    // within range.
    const double s = std::isfinite (storedSeed) ? std::clamp (storedSeed, -1.0e6, 1.0e6) : 0.0;
    const long long v = (long long) draw + 1 + (long long) std::trunc (s + 0.5);
    // The second modulo brings negative sums into 0..100: seed -50 with draw 0 sums to -48 and
    // gives 53. Seed 42 with draw 7 gives 50. Draws of 0..99 shift by 1..100, so a whole seed in
    // 0..100 does not come back unchanged.
    return (int) (((v % 101) + 101) % 101);
}

bool isDormantRecipeClass (const juce::String& className)
{
    for (const char* name : kDormantClasses)
        if (className == name)
            return true;
    return false;
}

bool buildRecipeItemLayers (RecipeItemLoadContext& context, const std::vector<RecipeItem>& items, bool overlay)
{
    for (const auto& item : items)
    {
        // The stored name is mapped to its current one first, so the comparisons below need to
        // know only current names.
        const juce::String className = currentLayerClassName (item.className);
        if (isDormantRecipeClass (className))
        {
            logSkippedOnce (className);
            continue;
        }
        const bool isCanvas = className == "CanvasEffectV2";
        // The overlay brings no canvas, and canvasAdded lets just one through, even across several
        // calls with the same context.
        if (isCanvas && (overlay || context.canvasAdded))
            continue;

        const auto xml = SafeXml::parse (item.settings);
        std::unique_ptr<Layer> layer = createLayerByClassName (className);
        // One unreadable item or unknown class fails the whole load; layers already made from
        // earlier items stay in the context for the caller to handle.
        if (xml == nullptr || layer == nullptr)
            return false;

        SxPropertySet set;
        set.readFromXml (*xml);
        bool oilStudyEdge = false;
        if (dynamic_cast<GlazeEffect*> (layer.get()) != nullptr)
            set.setFloat ("layerOpacity", 1.0f);
        else if (dynamic_cast<AbrasionEffect*> (layer.get()) != nullptr && set.getIntValue ("styleMode", 0) == 1)
        {
            context.textureReliefPresent = true;
            clearReliefMask (set);
        }
        else if (isCanvas)
        {
            set.setInt ("visible", 1);
            set.setFloat ("layerOpacity", 1.0f);
            if (! overlay && set.getIntValue ("edgeStyleMode", 0) == 0)
            {
                set.setInt ("edgeStyleMode", 3);
                oilStudyEdge = true;
            }
        }
        // Only a stored seed is replaced, and a random number is drawn only then, so items without
        // a seed do not shift the sequence for later ones.
        if (context.reseed && context.random != nullptr && set.getValue ("seed").isNotEmpty())
            set.setInt ("seed", reseededRecipeSeed (set.getDoubleValue ("seed", 0.0), context.random->nextInt (100)));

        layer->visitManager (context.target.stack);
        layer->visitOwner (context.target.owner);
        layer->loadSettings (set, context.loadOptions);

        // Glaze is excluded by name because it would otherwise pass as a painting effect.
        const bool paints = (dynamic_cast<VelmoriaEffect*> (layer.get()) != nullptr
                             || dynamic_cast<OriginalLayer*> (layer.get()) != nullptr)
                            && dynamic_cast<GlazeEffect*> (layer.get()) == nullptr;
        if (paints)
            (overlay ? context.paintInOverlay : context.paintInBase) = true;
        layer->name = (overlay ? context.overlayName : context.baseName) + " / " + layer->getDisplayName();

        if (auto* canvas = dynamic_cast<CanvasEffectV2*> (layer.get()))
        {
            // Replaces the recipe name just given. The edge is placed after loading, so the loaded
            // settings cannot overwrite it.
            layer->name = "Canvas";
            if (oilStudyEdge)
                placeOilStudyEdge (*canvas, context.target.workingImage);
            context.canvasAdded = true;
        }

        // The plain pointer must be taken before the move below empties layer; createdLayers is
        // the owner, so it has to outlive the use of overlayLayers.
        if (overlay)
            context.overlayLayers.push_back (layer.get());
        layer->setNeedsRender (true);
        context.createdLayers.push_back (std::move (layer));
    }
    return true;
}
