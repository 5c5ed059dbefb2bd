/*
 * Moves a mask recipe to and from a property set by walking two tables that pair a key name with a
 * member pointer, so both directions use the same names. The float budget stands outside the
 * tables and is handled by hand. Loading starts from the defaults and ends by limiting the two
 * values that have a range.
 */
#include "layers/mask/SelectMaskRecipe.h"

#include "core/formats/SxPropertySet.h"

#include <cmath>

namespace
{
    /** One table of fields and key names serves saving and loading. */
    struct IntKey { const char* name; std::int32_t SelectMaskRecipe::* field; };
    struct FlagKey { const char* name; bool SelectMaskRecipe::* field; };

    // A new integer field needs a row here to be stored; without one it is neither saved nor
    // loaded and stays at its default after a load.
    const IntKey kIntKeys[] = {
        { "Mode", &SelectMaskRecipe::mode },
        { "BaseThreshold", &SelectMaskRecipe::baseThreshold },
        { "BandCount", &SelectMaskRecipe::bandCount },
        { "BandSpread", &SelectMaskRecipe::bandSpread },
        { "Intersect", &SelectMaskRecipe::intersect },
        { "SourceStamp", &SelectMaskRecipe::sourceStamp },
        { "RegionalRole", &SelectMaskRecipe::regionalRole },
    };

    const FlagKey kFlagKeys[] = {
        { "UseCanny", &SelectMaskRecipe::useCanny },
        { "Invert", &SelectMaskRecipe::invert },
    };

    constexpr const char* kBudgetKey = "RegionalBudget";
}

void resetSelectMaskRecipe (SelectMaskRecipe& recipe)
{
    recipe = SelectMaskRecipe();
}

void saveSelectMaskRecipe (const SelectMaskRecipe& recipe, SxPropertySet& set, const juce::String& prefix)
{
    for (const auto& k : kIntKeys)
        set.setInt (prefix + k.name, recipe.*(k.field));
    for (const auto& k : kFlagKeys)
        set.setInt (prefix + k.name, recipe.*(k.field) ? 1 : 0);
    set.setFloat (prefix + kBudgetKey, recipe.regionalBudget);
}

void loadSelectMaskRecipe (SelectMaskRecipe& recipe, const SxPropertySet& set, const juce::String& prefix)
{
    resetSelectMaskRecipe (recipe);
    // "Mode" alone decides whether a recipe is stored: without it the other keys are ignored and
    // the recipe stays at its defaults.
    if (! set.containsKey (prefix + "Mode"))
        return;

    const SelectMaskRecipe defaults;
    for (const auto& k : kIntKeys)
        recipe.*(k.field) = set.getIntValue (prefix + k.name, defaults.*(k.field));
    for (const auto& k : kFlagKeys)
        recipe.*(k.field) = set.getIntValue (prefix + k.name, defaults.*(k.field) ? 1 : 0) != 0;
    const float budget = (float) set.getDoubleValue (prefix + kBudgetKey, defaults.regionalBudget);

    recipe.regionalRole = juce::jlimit (0, 7, recipe.regionalRole);
    // The NaN test comes first because NaN fails both comparisons in jlimit and would pass through
    // unchanged; an infinite budget is limited to 0 or 1.
    recipe.regionalBudget = std::isnan (budget) ? defaults.regionalBudget : juce::jlimit (0.0f, 1.0f, budget);
}
