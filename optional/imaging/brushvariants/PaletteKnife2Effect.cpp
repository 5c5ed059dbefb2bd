#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"

PaletteKnife2Effect::PaletteKnife2Effect()
{
    useTraits (traitsRow());
}

KnifeTraits PaletteKnife2Effect::traitsRow()
{
    auto row = PaletteKnifeEffect::traitsRow();
    row.displayName = "Palette Knife 2";
    row.combinedKnifeAtlas = false;
    return row;
}

std::vector<BrushStyleEntry> PaletteKnife2Effect::getBrushStyleTable() const
{
    return { { "Velmoria_2_Brushes", "PaletteKnife-2", "PaletteKnife-2_Atlas", 1.0f, 0.45f, 0.45f } };
}
