/*
 * Holds the one place where an empty source falls back.
 */
#include "presets/recipes/RecipeRandom.h"

#include "core/system/SharedRandom.h"

float drawRecipeRandom (const RecipeRandom& source)
{
    return source ? source() : systemRandomFloat();
}
