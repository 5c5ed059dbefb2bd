/*
 * Compares lookup results with literal expected rows, so an accidental change to a table entry or
 * a factor fails here. Unknown kinds, styles and indices are looked up as well, because each has a
 * defined fallback. The recipe tables are walked completely: the first walk checks counts, names
 * and that all settings parse, and the second reads those settings as property sets to check the
 * masked items.
 */
#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "presets/recipes/BuiltinRecipes.h"
#include "presets/recipes/EffectKind.h"
#include "presets/recipes/RecipeEffectFactory.h"
#include "presets/recipes/RecipeItemLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// The effect kinds, the brush sizes of the layer builder, the painting-style tuning,
// the built-in recipe tables and the seed rule of the recipe item loader: plain data
// and arithmetic, no layer made.

TEST (EffectKinds, KindTable)
{
    // Names differ for each known kind but classes do not: 14 and 15 share AbrasionEffect, so a
    // class name alone cannot be turned back into a kind. An unknown kind falls back to the class
    // of kind 4 while its name stays Unknown.
    struct Row { int kind; const char* name; const char* className; };
    const Row rows[] = {
        { 0, "Velmoria", "VelmoriaEffect" },          { 1, "Impressionism", "Impressionism" },
        { 2, "PointillismD", "PointillismD" },        { 3, "GardenVelmoria", "GardenVelmoriaEffect" },
        { 4, "Impression", "ImpressionEffect" },      { 5, "Macchia", "Macchia" },
        { 6, "PetalStroke", "PetalStrokeEffect" },    { 7, "PaletteKnife", "PaletteKnifeEffect" },
        { 8, "FlatImpasto", "FlatImpastoEffect" },    { 9, "OilFusion", "OilFusionEffect" },
        { 10, "MacchiaFusion", "MacchiaFusionEffect" }, { 11, "BokehImpasto", "BokehImpastoEffect" },
        { 12, "AgedPaint", "AgedPaint" },             { 13, "Glaze", "GlazeEffect" },
        { 14, "Abrasion", "AbrasionEffect" },         { 15, "AbrasionRelief", "AbrasionEffect" },
        { 16, "Tratto", "Tratto" },                   { 17, "Oil Contours", "OilContoursEffect" },
        { 18, "OilDetail", "OilDetailEffect" },       { 19, "MacchiaDetail", "MacchiaDetailEffect" },
        { 20, "SoftPaint", "OriginalLayer" },
        { -1, "Unknown", "ImpressionEffect" },        { 21, "Unknown", "ImpressionEffect" },
        { 1000, "Unknown", "ImpressionEffect" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.kind);
        EXPECT_STREQ (effectKindName (row.kind), row.name);
        EXPECT_STREQ (effectKindClassName (row.kind), row.className);
    }
}

TEST (EffectKinds, BrushSizeByKindTierAndStyle)
{
    // The requested size x is first clamped to the tier's range and then multiplied by the factors
    // of the kind and of the reduction. For kind 6 in tier 1, 0.9 is cut to 0.48 and becomes
    // 0.432; scaling first would give 0.81 and end at 0.48. A result may therefore lie below the
    // floor of its tier.
    struct Row { int kind, tier; float x; bool reduce; int style; float expected; };
    const Row rows[] = {
        { 7, 0, 0.5f, false, 0, 0.496f },     // knife: 0.62..0.95 x 0.8, x 0.4 below the range
        { 2, 2, 0.1f, true, 0, 0.065f },      // detail tier, reduced
        { 5, 0, 0.7f, false, 0, 0.7f },       // inside the range
        { 5, 0, 1.5f, false, 0, 0.95f },      // capped
        { 5, 1, 0.0f, false, 0, 0.28f },      // raised to the blocking tier's floor
        { 6, 1, 0.9f, false, 0, 0.432f },     // petal: 0.48 x 0.9
        { 11, 2, 0.01f, false, 0, 0.054f },   // bokeh: 0.06 x 0.9
        { 5, 0, 0.2f, false, 6, 0.2f },       // Fine Detail ranges
        { 5, 1, 0.5f, false, 6, 0.18f },
        { 5, 2, 0.0f, false, 6, 0.02f },
        { 9, 2, 0.5f, true, 6, 0.0416f },     // fusion in Fine Detail, reduced: 0.08 x 0.8 x 0.65
        { 5, 7, 0.1f, false, 0, 0.1f },       // any tier above 2 counts as detail
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.kind) + " " + juce::String (row.tier) + " " + juce::String (row.x));
        EXPECT_NEAR (recipeBrushSize (row.kind, row.tier, row.x, row.reduce, row.style), row.expected, 1.0e-5f);
    }
}

TEST (EffectKinds, PaintingStyleTuning)
{
    // A level of -1 means that the style forces none, the same value the plan takes for no forced
    // level. Styles 5 and 6 force 0 and 2. Unknown styles, here 9 and -3, get the neutral row of
    // styles 0 to 2.
    struct Row { int style; float stroke, detail, impasto; int level; };
    const Row rows[] = {
        { 0, 1.0f, 1.0f, 1.0f, -1 }, { 1, 1.0f, 1.0f, 1.0f, -1 }, { 2, 1.0f, 1.0f, 1.0f, -1 },
        { 3, 1.1f, 1.0f, 1.35f, -1 }, { 4, 1.15f, 0.8f, 0.3f, -1 }, { 5, 1.2f, 0.8f, 1.0f, 0 },
        { 6, 0.75f, 1.2f, 1.0f, 2 }, { 9, 1.0f, 1.0f, 1.0f, -1 }, { -3, 1.0f, 1.0f, 1.0f, -1 },
    };
    for (const auto& row : rows)
    {
        const auto t = paintingStyleTuning (row.style);
        EXPECT_FLOAT_EQ (t.strokeScaleFactor, row.stroke) << row.style;
        EXPECT_FLOAT_EQ (t.detailStrengthFactor, row.detail) << row.style;
        EXPECT_FLOAT_EQ (t.impastoFactor, row.impasto) << row.style;
        EXPECT_EQ (t.forcedDetailLevel, row.level) << row.style;
    }
}

TEST (BuiltinRecipeTables, ShapeNamesAndCombinations)
{
    const auto& bases = builtinBaseRecipes();
    const auto& overlays = builtinOverlayRecipes();
    // These must be ASSERTs: the loops below index the count arrays by the table sizes, so a
    // longer table would read past their ends.
    ASSERT_EQ (bases.size(), 60u);
    ASSERT_EQ (overlays.size(), 24u);
    // Any base can go with any overlay: 60 x 24 = 1440.
    EXPECT_EQ (recipeCombinationCount(), 1440);

    // Item counts of the tables, canvas included.
    const int baseCounts[] = { 5, 5, 5, 4, 4, 5, 5, 4, 4, 6, 5, 5, 4, 3, 4, 5, 5, 6, 6, 4, 3, 7, 4, 4, 6, 4, 3, 4, 4, 4,
                               5, 5, 5, 5, 7, 6, 4, 6, 4, 5, 5, 5, 3, 4, 7, 4, 3, 3, 7, 5, 5, 4, 5, 5, 5, 5, 6, 4, 4, 3 };
    const int overlayCounts[] = { 4, 4, 5, 6, 6, 4, 5, 5, 6, 6, 5, 5, 6, 7, 6, 7, 5, 7, 4, 5, 5, 7, 4, 5 };
    // One set serves both tables, so an overlay may not reuse the name of a base either.
    std::set<juce::String> names;
    int items = 0;
    auto check = [&] (const BaseRecipe& recipe, int expectedCount)
    {
        SCOPED_TRACE (recipe.name);
        EXPECT_EQ ((int) recipe.items.size(), expectedCount);
        EXPECT_TRUE (names.insert (recipe.name).second) << "repeated name";
        // A failed ASSERT leaves the lambda only. That is enough to keep front() from being called
        // on an empty list, and the remaining recipes are still checked.
        ASSERT_FALSE (recipe.items.empty());
        EXPECT_EQ (recipe.items.front().className, "CanvasEffectV2");
        for (const auto& item : recipe.items)
        {
            EXPECT_NE (item.className, "SmudgeEffect");
            EXPECT_TRUE (item.settings.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>"));
            // The next test dereferences the parse result for these same settings, so each has to
            // be well-formed.
            EXPECT_NE (SafeXml::parse (item.settings), nullptr);
        }
        items += (int) recipe.items.size();
    };
    for (size_t i = 0; i < bases.size(); ++i)
        check (bases[i], baseCounts[i]);
    for (size_t i = 0; i < overlays.size(); ++i)
    {
        check (overlays[i], overlayCounts[i]);
        EXPECT_FLOAT_EQ (overlays[i].minimumBlend, 0.35f);
        EXPECT_FLOAT_EQ (overlays[i].maximumBlend, 0.5f);
    }
    EXPECT_EQ (items, 410);

    // Recipes are addressed by index, so names at the ends of the tables and a few inner items
    // catch a shifted or reordered table that still has the right counts.
    EXPECT_EQ (bases[0].name, "Ethereal Landscape 305");
    EXPECT_EQ (bases[59].name, "Artistic 064");
    EXPECT_EQ (overlays[0].name, "Expression 300");
    EXPECT_EQ (overlays[23].name, "Detailed 189");
    EXPECT_EQ (bases[10].items[2].className, "GardenVelmoriaEffect");
    EXPECT_EQ (overlays[4].items[5].className, "Tratto");

    // The overlay runs fastest: index = base x 24 + overlay, so 24 is base 1 with overlay 0 and
    // 1439 = 59 x 24 + 23. Indices outside the range are clamped to the first or last combination.
    struct Row { int index, base, overlay; };
    for (const Row row : { Row { 0, 0, 0 }, Row { 1, 0, 1 }, Row { 23, 0, 23 }, Row { 24, 1, 0 }, Row { 1439, 59, 23 },
                           Row { -5, 0, 0 }, Row { 5000, 59, 23 } })
    {
        const auto c = recipeCombination (row.index);
        EXPECT_EQ (c.base, row.base) << row.index;
        EXPECT_EQ (c.overlay, row.overlay) << row.index;
    }
}

TEST (BuiltinRecipeTables, MaskedItemsCarryARecipeWithoutAPhotoStamp)
{
    int masked = 0;
    for (const auto& recipe : builtinBaseRecipes())
        for (const auto& item : recipe.items)
        {
            SxPropertySet set;
            set.readFromXml (*SafeXml::parse (item.settings));
            // A fill style of 2 marks an item painted through a mask; the others carry no mask
            // recipe to check.
            if (set.getIntValue ("strokeFillStyle", 0) != 2)
                continue;
            ++masked;
            EXPECT_GT (set.getIntValue ("SelectMaskRecipeMode", 0), 0) << recipe.name;
            // The default of -1 makes a missing stamp fail as well. Zero has to be stored
            // explicitly.
            EXPECT_EQ (set.getIntValue ("SelectMaskRecipeSourceStamp", -1), 0) << recipe.name;
        }
    // Guards against an empty pass: if no item were recognised as masked, the checks in the loop
    // would never run.
    EXPECT_GT (masked, 20);
}

TEST (RecipeItemLoader, ReseedRule)
{
    for (int n = 0; n < 100; ++n)
    {
        // The seed is (1 + rounded old seed + n) mod 101. From 37, n = 0 to 62 gives 38 to 100 and
        // n = 63 to 99 gives 0 to 36, so none of these 100 steps returns the old seed.
        const int seed = reseededRecipeSeed (37.0, n);
        EXPECT_EQ (seed, (n + 38) % 101);
        EXPECT_TRUE ((seed >= 38 && seed <= 100) || (seed >= 0 && seed <= 36));
    }
    // Rounding adds 0.5 and truncates: 36.6 becomes 37, and one more is 38.
    EXPECT_EQ (reseededRecipeSeed (36.6, 0), 38);
    // The sum of -248 is brought into range by adding 303, giving 55. The plain remainder operator
    // would leave a negative seed.
    EXPECT_EQ (reseededRecipeSeed (-250.0, 0), 55);   // trunc (-249.5) = -249: (1 - 249) mod 101
    // NaN counts as 0, so 0 + 1 + 4 = 5.
    EXPECT_EQ (reseededRecipeSeed (std::nan (""), 4), 5);
    // Converting 1.0e300 to an int is undefined, so the value has to be limited beforehand; it
    // then ends up like 1.0e6.
    EXPECT_EQ (reseededRecipeSeed (1.0e300, 0), reseededRecipeSeed (1.0e6, 0));
    // No built-in recipe may contain this class, as the table test checks. GlazeDEffect and
    // GlazeEffect differ by one letter, so the whole name has to be compared.
    EXPECT_TRUE (isDormantRecipeClass ("SmudgeEffect"));
    EXPECT_TRUE (isDormantRecipeClass ("GlazeDEffect"));
    EXPECT_FALSE (isDormantRecipeClass ("GlazeEffect"));
}
