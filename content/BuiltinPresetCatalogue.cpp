/*
 * Builds the table of presets that a painter turns into files, one aggregate row per preset. A row
 * names a shipped stack's folder and may carry a function that is run later on each VelmoriaEffect
 * layer once that stack has loaded. The folder name has to match exactly, since a preset whose
 * stack can't be read ends in an error instead of a thumbnail.
 */
#include "content/BuiltinPresetCatalogue.h"

#include "layers/effect/VelmoriaEffect.h"

std::vector<BuiltinPresetSpec> builtinPresetCatalogue()
{
    // The functions assign absolute values, so a look field they don't mention keeps the shipped
    // stack's value. Rows sharing a stack differ by these lines alone: "Direct Oil" is
    // "alla-prima" as shipped, "Loose Oil" the same stack with mBrushSize 0.65.
    return {
        { "Impression", "Broken Strokes", "impressionism", nullptr },
        { "Impression", "Sunlit Sketch", "en-plein-air",
          [] (VelmoriaEffect& e) { e.look.saturation = 0.35f; e.look.mBrushSize = 0.5f; e.look.strokeColorShift = 0.2f; } },

        { "Realism", "Fine Detail", "alla-prima",
          [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.3f; e.look.detailBrushSize = 0.08f; e.look.mVariation = 0.2f; e.look.spill = 0.15f; } },
        { "Realism", "Soft Glaze", "glaze", nullptr },

        { "Alla Prima", "Direct Oil", "alla-prima", nullptr },
        { "Alla Prima", "Loose Oil", "alla-prima",
          [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.65f; e.look.spill = 0.45f; e.look.mVariation = 0.45f; } },

        { "Wet-on-Wet", "Wet Blend", "en-plein-air",
          [] (VelmoriaEffect& e) { e.look.spill = 0.6f; e.look.bristleStrength = 0.2f; } },
        { "Wet-on-Wet", "Glazed Blend", "glaze",
          [] (VelmoriaEffect& e) { e.look.spill = 0.6f; e.look.mBrushSize = 0.6f; } },

        { "Broken Color", "Patches", "tache", nullptr },
        { "Broken Color", "Vivid Dabs", "impressionism",
          [] (VelmoriaEffect& e) { e.look.strokeColorShift = 0.45f; e.look.saturation = 0.4f; } },

        { "Impasto", "Thick Paint", "alla-prima",
          [] (VelmoriaEffect& e) { e.look.brushThickness = 1.0f; e.look.bristleDepth = 0.9f; e.look.canvasDepth = 0.5f; e.look.mBrushSize = 0.55f; } },
        { "Impasto", "Heavy Patches", "tache",
          [] (VelmoriaEffect& e) { e.look.brushThickness = 1.0f; e.look.bristleDepth = 0.9f; } },

        { "Pointillism", "Dotted Light", "tache",
          [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.25f; e.look.detailBrushSize = 0.1f; } },
        { "Pointillism", "Fine Dots", "impressionism",
          [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.3f; e.look.detailBrushSize = 0.1f; } },
    };
}
