#pragma once

#include "effects/paletteknife/PaletteKnifeEffect.h"

/** "Flat Impasto": the palette knife's chains and lighting drawn with the single
    flat brush sheet, every dab twice as wide as tall. */
class FlatImpastoEffect : public PaletteKnifeEffect
{
public:
    /** The palette knife's construction with its own traits row. */
    FlatImpastoEffect();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<FlatImpastoEffect>(); }
    /** The palette knife's row with "Flat Impasto": the single flat sheet, dabs twice as
        wide as tall. */
    static KnifeTraits traitsRow();
    /** The palette knife's reset, then gloss 0.35 and shadow 0.3. */
    void resetToDefaults() override;

    /** One row: the flat sheet "Flat-1" (density 1, size 0.54, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
};
