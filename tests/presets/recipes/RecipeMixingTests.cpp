/*
 * Mixes a base and an overlay recipe into one stack with mixRecipesInto and reads the result back
 * from the layers. The fixture holds small recipe tables, a blank scene and a seeded generator;
 * requestFor hands out pointers to them, so a test changes a table and then mixes again. Two
 * helpers do the checking: savedStack turns the whole stack into text for before and after
 * comparisons, and itemsOfLayers finds the recipe item each painting layer came from. The pure
 * functions for picking a combination and describing a mix are tested without a scene.
 */
#include "RecipeScene.h"

#include "core/formats/SafeXml.h"
#include "effects/glaze/GlazeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "layers/LayerRegistry.h"
#include "presets/recipes/RecipeMixing.h"

#include <map>

// Recipe mixing (switched off in the product: no control starts it): one base and
// one overlay recipe from fixture tables, mixed with a fixed seed into a stack.

namespace
{
    class RecipeMixTest : public recipetest::RecipeLayerTest
    {
    protected:
        void SetUp() override
        {
            recipetest::RecipeLayerTest::SetUp();
            if (IsSkipped())
                return;
            scene = std::make_unique<PaintingScene> (sxAdopt (SxImageRgbaBytes::createBlank (400, 300)));
            // Copies of a few built-in recipes, so that a test can insert, remove or break items
            // without touching the shared tables.
            bases = { builtinBaseRecipes()[13], builtinBaseRecipes()[20] };
            overlays = { builtinOverlayRecipes()[0] };
        }

        RecipeMixRequest requestFor (bool fresh, int lastIndex)
        {
            RecipeMixRequest request;
            request.target = recipetest::targetOf (*scene);
            // The request points at the fixture's members. Successive mixes go on drawing from the
            // one generator, and the tables have to outlive the request.
            request.random = &random;
            request.fresh = fresh;
            request.lastIndex = lastIndex;
            request.bases = &bases;
            request.overlays = &overlays;
            return request;
        }

        juce::String savedStack() const
        {
            SxPropertySet set;
            scene->manager.saveLayers (set, nullptr);
            const auto xml = set.createXml();
            // No XML gives an empty text, so two stacks that can't be written would compare as
            // equal.
            return xml != nullptr ? xml->toString() : juce::String();
        }

        static SxPropertySet settingsOf (const RecipeItem& item)
        {
            SxPropertySet set;
            set.readFromXml (*SafeXml::parse (item.settings));
            return set;
        }

        /** The settings of the recipe item each painting layer of the stack named after
            the recipe was made from (the k-th layer of a class from the k-th item of it:
            painting layers are never folded away). */
        std::vector<std::pair<Layer*, SxPropertySet>> itemsOfLayers (const BaseRecipe& recipe) const
        {
            std::vector<std::pair<Layer*, SxPropertySet>> pairs;
            std::map<juce::String, int> seen;
            for (Layer* layer : scene->manager.getLayers())
            {
                // Glaze layers are left out although they carry the recipe's name: they may have
                // been folded into a host, and counting them against the items would go wrong.
                if (! layer->name.startsWith (recipe.name + " / ") || dynamic_cast<VelmoriaEffect*> (layer) == nullptr
                     || dynamic_cast<GlazeEffect*> (layer) != nullptr)
                    continue;
                const juce::String className = getLayerClassName (*layer);
                // The number of layers of this class seen before. For the second Macchia k is 1:
                // the first Macchia item lowers it to 0 and the second one matches. Items of other
                // classes don't lower it, because the class is compared first.
                int k = seen[className]++;
                for (const auto& item : recipe.items)
                    if (currentLayerClassName (item.className) == className && k-- == 0)
                    {
                        pairs.emplace_back (layer, settingsOf (item));
                        break;
                    }
            }
            return pairs;
        }

        std::unique_ptr<PaintingScene> scene;
        std::vector<BaseRecipe> bases;
        std::vector<OverlayRecipe> overlays;
        juce::Random random { 4242 };
    };
}

TEST (RecipeMixing, CombinationsNeverRepeatTheLastAndTheDescriptionShowsTheBlend)
{
    juce::Random random (7);
    // With a single combination there is nothing else to pick, so it comes again even though it
    // was the last.
    EXPECT_EQ (pickRecipeCombination (1, 0, random), 0);
    // The range for last goes one step past both ends, -1 and count. Neither is a real index, so
    // nothing is excluded there and each combination has to turn up.
    for (int count = 2; count <= 6; ++count)
        for (int last = -1; last <= count; ++last)
        {
            SCOPED_TRACE (juce::String (count) + " after " + juce::String (last));
            std::vector<int> seen ((size_t) count, 0);
            // 300 draws for at most six choices make it practically certain that each allowed one
            // turns up, and the fixed seed keeps the outcome the same from run to run.
            for (int draw = 0; draw < 300; ++draw)
            {
                const int i = pickRecipeCombination (count, last, random);
                ASSERT_TRUE (i >= 0 && i < count);
                EXPECT_NE (i, last);
                ++seen[(size_t) i];
            }
            for (int i = 0; i < count; ++i)
                if (i != last)
                    EXPECT_GT (seen[(size_t) i], 0) << i;   // every other combination comes
        }

    // Without an overlay the blend isn't shown, whatever its value. Otherwise it is rounded to
    // whole percent: 0.425 is 42.5 and becomes 43.
    const struct { const char* base; const char* overlay; float blend; const char* expected; } cases[] = {
        { "Soft 302", "", 0.4f, "Soft 302" },
        { "Soft 302", "Glow", 0.35f, "Soft 302 + Glow (35%)" },
        { "Soft 302", "Glow", 0.5f, "Soft 302 + Glow (50%)" },
        { "Soft 302", "Glow", 0.425f, "Soft 302 + Glow (43%)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (recipeMixDescription (c.base, c.overlay, c.blend), juce::String (c.expected));
}

TEST_F (RecipeMixTest, OneCanvasTheBaseThenTheOverlayBlendedInAndNeverTheSameCombinationTwice)
{
    // A second canvas item in the base: still one canvas, the first layer.
    bases[0].items.insert (bases[0].items.begin() + 1, bases[1].items.front());
    // -1 excludes nothing on the first run; after that each result is passed back in, so with two
    // combinations the runs have to alternate.
    int last = -1;
    for (int run = 0; run < 6; ++run)
    {
        SCOPED_TRACE (run);
        // All six runs mix into the same stack. That there is still one canvas after each shows
        // that a mix replaces the layers of the one before.
        const RecipeMixResult mixed = mixRecipesInto (requestFor (false, last));
        ASSERT_EQ (mixed.outcome, RecipeMixResult::Outcome::mixed);
        EXPECT_NE (mixed.index, last);
        last = mixed.index;
        // With a single overlay there is one combination per base, so the combination's index can
        // be used as the index of the base.
        const BaseRecipe& base = bases[(size_t) mixed.index];
        EXPECT_GE (mixed.blend, 0.35f);
        EXPECT_LE (mixed.blend, 0.5f);
        EXPECT_TRUE (mixed.description.startsWith (base.name + " + " + overlays[0].name + " ("));

        const auto layers = scene->manager.getLayers();
        // At least the scene's base layer at 0, the canvas at 1 and one layer above them.
        ASSERT_GE (layers.size(), 3u);
        int canvases = 0;
        for (Layer* layer : layers)
            canvases += dynamic_cast<CanvasEffectV2*> (layer) != nullptr ? 1 : 0;
        EXPECT_EQ (canvases, 1);
        EXPECT_NE (dynamic_cast<CanvasEffectV2*> (layers[1]), nullptr);

        // The overlay's painting layers take the blend; the base's keep their saved seeds.
        const auto overlayPairs = itemsOfLayers (overlays[0]);
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE (overlayPairs.empty());
        for (const auto& [layer, item] : overlayPairs)
        {
            EXPECT_FLOAT_EQ (dynamic_cast<VelmoriaEffect*> (layer)->look.specialRecipeBlend, mixed.blend);
            // The blend scales the opacity the item asks for, with 1 when it names none: 0.8 at a
            // blend of 0.4 gives 0.32.
            EXPECT_NEAR (layer->opacity, item.getDoubleValue ("layerOpacity", 1.0) * mixed.blend, 1.0e-4) << layer->name;
        }
        const auto basePairs = itemsOfLayers (base);
        EXPECT_FALSE (basePairs.empty());
        for (const auto& [layer, item] : basePairs)
            EXPECT_NEAR (dynamic_cast<VelmoriaEffect*> (layer)->look.seed, item.getDoubleValue ("seed", 0.0), 1.0e-3) << layer->name;
    }
}

TEST_F (RecipeMixTest, FailuresLeaveTheStackAsItWas)
{
    // A successful mix first, so the stack holds real layers that a failing one could damage.
    ASSERT_EQ (mixRecipesInto (requestFor (false, -1)).outcome, RecipeMixResult::Outcome::mixed);
    const juce::String before = savedStack();

    struct Case { const char* what; std::vector<BaseRecipe> bases; RecipeMixResult::Outcome expected; };
    // The bad item goes at the end, so the failure comes after good ones, when a loader working
    // straight on the stack would already have changed it.
    BaseRecipe broken = bases[0];
    broken.items.push_back ({ "Macchia", "<plist><dict><key>seed" });
    BaseRecipe unknown = bases[0];
    unknown.items.push_back ({ "NoSuchEffect", bases[0].items.back().settings });
    BaseRecipe noCanvas = bases[0];
    // The first item of a base is its canvas; without it the whole mix fails.
    noCanvas.items.erase (noCanvas.items.begin());
    Case cases[] = {
        { "no base recipes", {}, RecipeMixResult::Outcome::noBaseRecipes },
        { "an item that is no XML", { broken }, RecipeMixResult::Outcome::loadFailed },
        { "an unknown class", { unknown }, RecipeMixResult::Outcome::loadFailed },
        { "a base without a canvas", { noCanvas }, RecipeMixResult::Outcome::loadFailed },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // requestFor passes the address of this member, so each case replaces its contents before
        // the request is made.
        bases = c.bases;
        EXPECT_EQ (mixRecipesInto (requestFor (true, -1)).outcome, c.expected);
        EXPECT_EQ (savedStack(), before);
    }

    RecipeMixRequest request = requestFor (false, -1);
    // The table still holds the base without a canvas from the last case, which alone would give
    // loadFailed. Getting nothingToPaint shows that the image is checked first.
    request.target.workingImage = nullptr;
    EXPECT_EQ (mixRecipesInto (request).outcome, RecipeMixResult::Outcome::nothingToPaint);
    EXPECT_EQ (savedStack(), before);
}

TEST_F (RecipeMixTest, AnOverlayTableOfNoneGivesTheBaseAloneAndTheSameSeedTheSameMix)
{
    overlays.clear();
    const RecipeMixResult alone = mixRecipesInto (requestFor (true, -1));
    ASSERT_EQ (alone.outcome, RecipeMixResult::Outcome::mixed);
    // With no overlay the description is the plain base name, without a plus sign or a percentage.
    EXPECT_EQ (alone.description, bases[(size_t) alone.index].name);
    for (Layer* layer : scene->manager.getLayers())
        EXPECT_FALSE (layer->name.contains (" + "));

    const auto mixOnce = [this] (juce::String& saved)
    {
        // Setting the seed again before each mix is what makes two runs comparable, since the
        // generator has moved on with earlier draws.
        random.setSeed (31);
        const RecipeMixResult r = mixRecipesInto (requestFor (true, 0));
        saved = savedStack();
        return r.index;
    };
    juce::String a, b;
    // The two calls may run in either order. That does no harm, as each sets the seed itself and
    // writes to its own text.
    EXPECT_EQ (mixOnce (a), mixOnce (b));
    // Also fails if the second mix leaves something of the first in the stack.
    EXPECT_EQ (a, b);
}
