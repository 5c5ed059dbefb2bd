/*
 * Turns an effect number into its key text or registered class name by indexing one constant
 * table. The two lookups part ways on a bad number: the name reports it as unknown, while the
 * class falls back to a usable kind.
 */
#include "presets/recipes/EffectKind.h"

#include <array>

namespace
{
    struct KindRow
    {
        const char* name;
        const char* className;
    };

    // The row position is the kind number, so rows must stay in the enum's order. Kinds 14 and 15
    // share a class name, so a class name alone can't be turned back into a kind.
    constexpr std::array<KindRow, kEffectKindCount> kKinds {{
        { "Velmoria",       "VelmoriaEffect" },
        { "Impressionism",  "Impressionism" },
        { "PointillismD",   "PointillismD" },
        { "GardenVelmoria", "GardenVelmoriaEffect" },
        { "Impression",     "ImpressionEffect" },
        { "Macchia",        "Macchia" },
        { "PetalStroke",    "PetalStrokeEffect" },
        { "PaletteKnife",   "PaletteKnifeEffect" },
        { "FlatImpasto",    "FlatImpastoEffect" },
        { "OilFusion",      "OilFusionEffect" },
        { "MacchiaFusion",  "MacchiaFusionEffect" },
        { "BokehImpasto",   "BokehImpastoEffect" },
        { "AgedPaint",      "AgedPaint" },
        { "Glaze",          "GlazeEffect" },
        { "Abrasion",       "AbrasionEffect" },
        { "AbrasionRelief", "AbrasionEffect" },
        { "Tratto",         "Tratto" },
        { "Oil Contours",   "OilContoursEffect" },
        { "OilDetail",      "OilDetailEffect" },
        { "MacchiaDetail",  "MacchiaDetailEffect" },
        { "SoftPaint",      "OriginalLayer" },
    }};
}

int normalisedEffectKind (int kind) noexcept
{
    return kind >= 0 && kind < kEffectKindCount ? kind : (int) effectKindImpression;
}

const char* effectKindName (int kind) noexcept
{
    return kind >= 0 && kind < kEffectKindCount ? kKinds[(size_t) kind].name : "Unknown";
}

const char* effectKindClassName (int kind) noexcept
{
    // Normalising first keeps the index inside the table: -1 and 21 both read row 4.
    return kKinds[(size_t) normalisedEffectKind (kind)].className;
}
