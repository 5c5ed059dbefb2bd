#pragma once

#include <cstdint>

/** The effect classes the recipe engine creates by number. Any number outside
    0..20 builds the impression effect, as kind 4 does. */
enum EffectKind : std::int32_t
{
    effectKindVelmoria = 0,
    effectKindImpressionism = 1,
    effectKindPointillismD = 2,
    effectKindGardenVelmoria = 3,
    effectKindImpression = 4,
    effectKindMacchia = 5,
    effectKindPetalStroke = 6,
    effectKindPaletteKnife = 7,
    effectKindFlatImpasto = 8,
    effectKindOilFusion = 9,
    effectKindMacchiaFusion = 10,
    effectKindBokehImpasto = 11,
    effectKindAgedPaint = 12,
    effectKindGlaze = 13,
    effectKindAbrasion = 14,
    effectKindAbrasionRelief = 15,
    effectKindTratto = 16,
    effectKindOilContours = 17,
    effectKindOilDetail = 18,
    effectKindMacchiaDetail = 19,
    effectKindSoftPaint = 20
};

/** Number of kinds (0..20). */
inline constexpr int kEffectKindCount = 21;

/** The kind's key text ("Velmoria", "Impressionism" ... "Oil Contours" ...
    "SoftPaint"); "Unknown" for any number outside 0..20. */
const char* effectKindName (int kind) noexcept;

/** The registered class name the kind builds ("VelmoriaEffect" ... "OriginalLayer");
    kind 4's class for any number outside 0..20. */
const char* effectKindClassName (int kind) noexcept;

/** The kind itself when it lies in 0..20, else 4. */
int normalisedEffectKind (int kind) noexcept;

/** Kinds 7..10: the knife and fusion kinds. */
inline constexpr bool isKnifeOrFusionKind (int kind) noexcept { return kind >= 7 && kind <= 10; }
/** Kinds 6 and 11: the petal and bokeh kinds. */
inline constexpr bool isPetalOrBokehKind (int kind) noexcept  { return kind == 6 || kind == 11; }
