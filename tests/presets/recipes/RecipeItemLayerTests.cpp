/*
 * Runs the built-in recipe tables through buildRecipeItemLayers and compares the layers it makes
 * with the texts they came from. Each load gets its own RecipeItemLoadContext, which names the
 * recipes going in and collects the created layers and the canvas and paint flags coming out. The
 * comparison works by saving a layer again and reading each key of the item back, leaving out the
 * keys the loader sets itself. Small hand-made item lists cover the canvas rules, skipped classes
 * and failures, and a second generator with the same seed predicts the fresh seeds.
 */
#include "RecipeScene.h"

#include "core/formats/SafeXml.h"
#include "finishing/canvas/CanvasEffectV2.h"

#include <cmath>

// The built-in recipes turned into layers: every item of every base and overlay
// recipe gives a layer of its class that holds the item's values, with the loader's
// fixed adjustments; the canvas comes once, from the base; fresh seeds when asked.

namespace
{
    class RecipeItemLayerTest : public recipetest::RecipeLayerTest
    {
    protected:
        void SetUp() override
        {
            recipetest::RecipeLayerTest::SetUp();
            // A skip in the base class only returns from its own SetUp, so it has to be asked for
            // here before the scene is built.
            if (IsSkipped())
                return;
            // The size matters: the Oil Study edge placement checked below is worked out from 1000
            // x 600.
            scene = std::make_unique<PaintingScene> (sxAdopt (SxImageRgbaBytes::createBlank (1000, 600)));
        }

        RecipeItemLoadContext contextFor (const juce::String& base, const juce::String& overlay)
        {
            RecipeItemLoadContext context;
            context.target = recipetest::targetOf (*scene);
            context.baseName = base;
            context.overlayName = overlay;
            return context;
        }

        std::unique_ptr<PaintingScene> scene;
    };

    /** Keys the loader sets itself, whatever the item holds. */
    bool adjustedByTheLoader (const juce::String& className, const juce::String& key, const SxPropertySet& item)
    {
        if (key == "layerName" || key == "SxShading")
            return true;
        // These exceptions hold per class: layerOpacity is left out for glaze, canvas and relief
        // abrasion but still compared for other layers.
        if (className == "GlazeEffect" && key == "layerOpacity")
            return true;
        if (className == "CanvasEffectV2" && (key == "visible" || key == "layerOpacity" || key == "edgeStyleMode"))
            return true;
        // The style is read from the item itself, with 0 when the key is absent, so only relief
        // abrasion gets these exceptions and wear is compared in full.
        if (className == "AbrasionEffect" && item.getIntValue ("styleMode", 0) == 1
             && (key == "layerOpacity" || key == "initialFill" || key.startsWith ("SelectMaskRecipe")))
            return true;
        return false;
    }

    /** Every key of the item reads back from the layer's saved settings with its value. */
    void expectHoldsItem (Layer& layer, const RecipeItem& item)
    {
        SxPropertySet given;
        // The parse result is used directly, so the item's text has to be well-formed XML. The
        // recipe test calls this after the build has succeeded with the same text.
        given.readFromXml (*SafeXml::parse (item.settings));
        SxPropertySet saved;
        layer.saveSettings (saved, nullptr);
        // The check runs one way: the layer may save more keys than the item holds, but none of
        // the item's may be missing.
        for (const auto& key : given.getAllProperties().getAllKeys())
        {
            if (adjustedByTheLoader (item.className, key, given))
                continue;
            SCOPED_TRACE (item.className + " " + key);
            ASSERT_TRUE (saved.containsKey (key));
            const juce::String a = given.getValue (key), b = saved.getValue (key);
            // Numbers may be written differently when saved, such as 1 and 1.0, so they are
            // compared by value. An empty text goes to the string comparison, as it would
            // otherwise pass for 0.
            if (a.containsOnly ("-0123456789.eE") && a.isNotEmpty())
                EXPECT_NEAR (a.getDoubleValue(), b.getDoubleValue(), 1.0e-4);
            else
                EXPECT_EQ (a, b);
        }
    }
}

TEST_F (RecipeItemLayerTest, EveryRecipeBuildsItsLayersWithTheTablesClassesAndValues)
{
    int built = 0;
    auto check = [&] (const BaseRecipe& recipe, bool overlay)
    {
        SCOPED_TRACE (recipe.name);
        auto context = contextFor ("Base", recipe.name);
        // The recipe's name goes into both fields, so the expected layer name starts with it
        // whether it is loaded as base or as overlay.
        context.baseName = recipe.name;
        ASSERT_TRUE (buildRecipeItemLayers (context, recipe.items, overlay));
        // An overlay leaves out its first item, the canvas, so it gives one layer less than it has
        // items.
        const size_t expected = recipe.items.size() - (overlay ? 1u : 0u);
        ASSERT_EQ (context.createdLayers.size(), expected);
        EXPECT_EQ (context.canvasAdded, ! overlay);
        EXPECT_EQ (context.overlayLayers.size(), overlay ? expected : 0u);
        EXPECT_TRUE (overlay ? context.paintInOverlay : context.paintInBase);
        for (size_t i = 0; i < expected; ++i)
        {
            // The same shift by one keeps layer and item in step: layer 0 of an overlay comes from
            // item 1.
            const auto& item = recipe.items[i + (overlay ? 1u : 0u)];
            Layer& layer = *context.createdLayers[i];
            EXPECT_EQ (getLayerClassName (layer), item.className);
            EXPECT_EQ (layer.getManager(), &scene->manager);
            EXPECT_EQ (layer.getOwner(), scene.get());
            EXPECT_EQ (layer.name, item.className == "CanvasEffectV2" ? juce::String ("Canvas")
                                                                       : recipe.name + " / " + layer.getDisplayName());
            expectHoldsItem (layer, item);
            ++built;
        }
    };
    for (const auto& recipe : builtinBaseRecipes())
        check (recipe, false);
    for (const auto& recipe : builtinOverlayRecipes())
        check (recipe, true);
    // Written as a difference because each overlay recipe loses its canvas item: 410 items less 24
    // give 386 layers. The figure has to change along with the tables.
    EXPECT_EQ (built, 410 - 24);
}

TEST_F (RecipeItemLayerTest, CanvasOnceWithTheOilStudyEdgeAndTheFixedAdjustments)
{
    // Two canvas items: one canvas layer. edgeStyleMode 0 becomes the Oil Study edge
    // centred on the 1000 x 600 image, 970 x 570.
    SxPropertySet set;
    set.setInt ("edgeStyleMode", 0);
    set.setFloat ("layerOpacity", 0.3f);
    set.setInt ("visible", 0);
    const juce::String canvasText = SxPropertySet::toOneLineDocument (*set.createXml());
    // The last two classes give no layer, yet the load succeeds. The glaze variant's text is no
    // XML, so such an item has to be passed over before its settings are parsed.
    std::vector<RecipeItem> items { { "CanvasEffectV2", canvasText }, { "CanvasEffectV2", canvasText },
                                    { "SmudgeEffect", canvasText }, { "GlazeDEffect", "not even XML" } };
    auto context = contextFor ("Base", {});
    ASSERT_TRUE (buildRecipeItemLayers (context, items, false));
    ASSERT_EQ (context.createdLayers.size(), 1u);
    auto* canvas = dynamic_cast<CanvasEffectV2*> (context.createdLayers.front().get());
    ASSERT_NE (canvas, nullptr);
    // The adjustments all go against the item's text: edge style 0 becomes 3, opacity 0.3 becomes
    // 1, and the hidden layer is shown.
    EXPECT_EQ (canvas->settings.edgeStyle, 3);
    EXPECT_FLOAT_EQ (canvas->opacity, 1.0f);
    EXPECT_TRUE (canvas->isVisible());
    const auto& p = canvas->settings.edgePlacement;
    EXPECT_NEAR (p.center.x, 500.0f, 1.0e-3f);
    EXPECT_NEAR (p.center.y, 300.0f, 1.0e-3f);
    // Both sides lose the same 30 pixels, 1000 - 30 and 600 - 30, so the edge is not scaled in
    // proportion.
    EXPECT_NEAR (p.scale.x, 970.0f, 1.0e-3f);
    EXPECT_NEAR (p.scale.y, 570.0f, 1.0e-3f);

    // edgeStyleMode 1 stays, its placement untouched; an overlay never builds a canvas.
    set.setInt ("edgeStyleMode", 1);
    const juce::String squareText = SxPropertySet::toOneLineDocument (*set.createXml());
    auto square = contextFor ("Base", {});
    ASSERT_TRUE (buildRecipeItemLayers (square, { { "CanvasEffectV2", squareText } }, false));
    auto* squareCanvas = dynamic_cast<CanvasEffectV2*> (square.createdLayers.front().get());
    EXPECT_EQ (squareCanvas->settings.edgeStyle, 1);
    EXPECT_NE (squareCanvas->settings.edgePlacement.scale.x, 970.0f);
    auto overlay = contextFor ("Base", "Over");
    // A list with nothing to build is a success with no layers, not a failure.
    ASSERT_TRUE (buildRecipeItemLayers (overlay, { { "CanvasEffectV2", canvasText } }, true));
    EXPECT_TRUE (overlay.createdLayers.empty());
}

TEST_F (RecipeItemLayerTest, FailuresAndFreshSeeds)
{
    const auto& recipe = builtinBaseRecipes().front();
    // An unknown class or a text that is no XML stops the load; earlier layers stay.
    auto context = contextFor (recipe.name, {});
    // The third item borrows valid settings, so its class name is the one thing wrong with it. The
    // two layers made before it stay in the context for the caller to deal with.
    std::vector<RecipeItem> items { recipe.items[0], recipe.items[1], { "NoSuchEffect", recipe.items[1].settings } };
    EXPECT_FALSE (buildRecipeItemLayers (context, items, false));
    EXPECT_EQ (context.createdLayers.size(), 2u);
    auto broken = contextFor (recipe.name, {});
    EXPECT_FALSE (buildRecipeItemLayers (broken, { { "Macchia", "<plist><dict><key>seed" } }, false));
    EXPECT_TRUE (broken.createdLayers.empty());

    // Fresh seeds follow the rule with the component's generator; without reseeding they stay.
    juce::Random random (99);
    auto fresh = contextFor (recipe.name, {});
    fresh.reseed = true;
    fresh.random = &random;
    ASSERT_TRUE (buildRecipeItemLayers (fresh, recipe.items, false));
    // Starts from the same seed as the loader's generator and has to draw in step with it: one
    // nextInt (100) for each item with a seed, in item order. An item without a seed draws
    // nothing; a draw for it would shift all later values.
    juce::Random replay (99);
    for (size_t i = 0; i < recipe.items.size(); ++i)
    {
        SxPropertySet given;
        given.readFromXml (*SafeXml::parse (recipe.items[i].settings));
        if (given.getValue ("seed").isEmpty())
            continue;
        const int expected = reseededRecipeSeed (given.getDoubleValue ("seed", 0.0), replay.nextInt (100));
        auto* effect = dynamic_cast<VelmoriaEffect*> (fresh.createdLayers[i].get());
        ASSERT_NE (effect, nullptr);
        EXPECT_FLOAT_EQ (effect->look.seed, (float) expected);
    }
}
