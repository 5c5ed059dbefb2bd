#pragma once

#include "effects/paletteknife/PaletteKnifeEffect.h"

/** "Flat Impasto": the palette knife's chains and lighting drawn with the single
    flat brush sheet, every dab twice as wide as tall. */
class FlatImpastoEffect : public PaletteKnifeEffect
{
public:
    FlatImpastoEffect() = default;

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<FlatImpastoEffect>(); }
    /** The palette knife's reset, then gloss 0.35 and shadow 0.3. */
    void resetToDefaults() override;
    juce::String getDisplayName() const override              { return "Flat Impasto"; }
    juce::String getTypeKey() const override                  { return "Flat Impasto"; }

    /** False: the single flat sheet. */
    bool usesCombinedKnifeAtlas() const override              { return false; }
    /** One row: the flat sheet "Flat-1" (density 1, size 0.54, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** Width factor 2, height factor 1. */
    std::array<float, 6> getDabScale() const override         { return { 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f }; }
};
