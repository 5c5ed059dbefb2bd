#include "effects/paletteknife/FlatImpastoEffect.h"

FlatImpastoEffect::FlatImpastoEffect()
{
    useTraits (traitsRow());
}

KnifeTraits FlatImpastoEffect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Flat Impasto";
    row.combinedKnifeAtlas = false;
    row.dabScale = { 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    return row;
}

void FlatImpastoEffect::resetToDefaults()
{
    PaletteKnifeEffect::resetToDefaults();
    paintGloss = 0.35f;
    castShadowStrength = 0.3f;
}

std::vector<BrushStyleEntry> FlatImpastoEffect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "Flat-1", "Flat-1_Atlas", 1.0f, 0.54f, 0.45f } };
}
