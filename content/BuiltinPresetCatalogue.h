#pragma once

#include <functional>
#include <vector>

class VelmoriaEffect;

/** One built-in preset: its category (a preset folder and the bundle group), its
    name (the file name without ".pre"), the shipped painting stack it starts from
    and what it changes in that stack's painting layer. */
struct BuiltinPresetSpec
{
    const char* category;
    const char* name;
    const char* style;                                  ///< a folder of the shipped stacks
    std::function<void (VelmoriaEffect&)> adjust;       ///< null: the style as shipped
};

/** The built-in presets, category by category in the preset bar's order. */
std::vector<BuiltinPresetSpec> builtinPresetCatalogue();
