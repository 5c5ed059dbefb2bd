#pragma once

#include "effects/paletteknife/PaletteKnifeEffect.h"

/** "Palette Knife 2": the palette knife painting with the second knife sheet, loaded
    as a plain sheet with its own normal map instead of packed with the flat sheet
    into a combined atlas. Everything else, keys included, is the palette knife's. */
class PaletteKnife2Effect : public PaletteKnifeEffect
{
public:
    /** The palette knife's construction under this row. */
    PaletteKnife2Effect();
    /** The palette knife's row with "Palette Knife 2" and no combined atlas. */
    static KnifeTraits traitsRow();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<PaletteKnife2Effect>(); }
    /** One row: the knife sheet "PaletteKnife-2" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;

private:
    JUCE_DECLARE_NON_COPYABLE (PaletteKnife2Effect)
};
