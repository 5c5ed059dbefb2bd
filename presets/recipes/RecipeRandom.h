#pragma once

#include <functional>

/** Where the recipe engine's random choices come from: a function giving a fresh
    uniform float in [0, 1) per call. An empty function means the program's
    process-wide generator (systemRandomFloat), which the engine never seeds;
    tests pass a seeded one. */
using RecipeRandom = std::function<float()>;

/** The next draw of the source, or of the process-wide generator when it is empty. */
float drawRecipeRandom (const RecipeRandom& source);
