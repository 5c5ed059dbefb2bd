#include "content/BuiltinPresetCatalogue.h"

#include "layers/effect/VelmoriaEffect.h"

std::vector<BuiltinPresetSpec> builtinPresetCatalogue()
{
    return {
        { "Impression", "Broken Strokes", "impressionism", nullptr },
        { "Impression", "Sunlit Sketch", "en-plein-air",
          [] (VelmoriaEffect& e) { e.saturation = 0.35f; e.mBrushSize = 0.5f; e.strokeColorShift = 0.2f; } },

        { "Realism", "Fine Detail", "alla-prima",
          [] (VelmoriaEffect& e) { e.mBrushSize = 0.3f; e.detailBrushSize = 0.08f; e.mVariation = 0.2f; e.spill = 0.15f; } },
        { "Realism", "Soft Glaze", "glaze", nullptr },

        { "Alla Prima", "Direct Oil", "alla-prima", nullptr },
        { "Alla Prima", "Loose Oil", "alla-prima",
          [] (VelmoriaEffect& e) { e.mBrushSize = 0.65f; e.spill = 0.45f; e.mVariation = 0.45f; } },

        { "Wet-on-Wet", "Wet Blend", "en-plein-air",
          [] (VelmoriaEffect& e) { e.spill = 0.6f; e.bristleStrength = 0.2f; } },
        { "Wet-on-Wet", "Glazed Blend", "glaze",
          [] (VelmoriaEffect& e) { e.spill = 0.6f; e.mBrushSize = 0.6f; } },

        { "Broken Color", "Patches", "tache", nullptr },
        { "Broken Color", "Vivid Dabs", "impressionism",
          [] (VelmoriaEffect& e) { e.strokeColorShift = 0.45f; e.saturation = 0.4f; } },

        { "Impasto", "Thick Paint", "alla-prima",
          [] (VelmoriaEffect& e) { e.brushThickness = 1.0f; e.bristleDepth = 0.9f; e.canvasDepth = 0.5f; e.mBrushSize = 0.55f; } },
        { "Impasto", "Heavy Patches", "tache",
          [] (VelmoriaEffect& e) { e.brushThickness = 1.0f; e.bristleDepth = 0.9f; } },

        { "Pointillism", "Dotted Light", "tache",
          [] (VelmoriaEffect& e) { e.mBrushSize = 0.25f; e.detailBrushSize = 0.1f; } },
        { "Pointillism", "Fine Dots", "impressionism",
          [] (VelmoriaEffect& e) { e.mBrushSize = 0.3f; e.detailBrushSize = 0.1f; } },
    };
}
