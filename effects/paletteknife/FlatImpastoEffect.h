#pragma once

#include "effects/paletteknife/PaletteKnifeStyle.h"

/** "Flat Impasto": the palette knife's chains and lighting drawn with the single
    flat brush sheet, every dab twice as wide as tall. A style of the Macchia family
    holding the knife's part (PaletteKnifeStyle) with a row of its own. */
class FlatImpastoEffect : public Macchia
{
public:
    /** Macchia's construction, its own traits row and the knife's new layer's values. */
    FlatImpastoEffect();

    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<FlatImpastoEffect>(); }
    /** The palette knife's row with "Flat Impasto": the single flat sheet, dabs twice as
        wide as tall. */
    static KnifeTraits traitsRow();
    /** Macchia's reset, the knife's values, then gloss 0.35 and shadow 0.3. */
    void resetToDefaults() override;
    /** Macchia's random look with the knife's values. */
    void randomize() override;
    /** followContours kept in 0..0.5, then Macchia's keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's keys, then the knife shadow values and followContours kept in 0..0.5. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;

    //==============================================================================
    // Family hooks

    /** Macchia's page with "Follow Contours" held to 0..0.5. */
    void createControls() override;
    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** One row: the flat sheet "Flat-1" (density 1, size 0.54, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** Macchia's normal map (the single sheet brings no combined one). */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The single flat sheet through the knife's loader. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;

    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    JUCE_DECLARE_NON_COPYABLE (FlatImpastoEffect)
};
