#pragma once

#include "effects/paletteknife/PaletteKnifeStyle.h"

/** "Palette Knife 2": the palette knife painting with the second knife sheet, loaded
    as a plain sheet with its own normal map instead of packed with the flat sheet
    into a combined atlas. Everything else, keys included, is the palette knife's. */
class PaletteKnife2Effect : public Macchia
{
public:
    /** The palette knife's construction under this row. */
    PaletteKnife2Effect();
    /** The palette knife's row with "Palette Knife 2" and no combined atlas. */
    static KnifeTraits traitsRow();

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<PaletteKnife2Effect>(); }
    /** One row: the knife sheet "PaletteKnife-2" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** Macchia's reset, then the knife's values. */
    void resetToDefaults() override;
    /** Macchia's random look with the knife's values. */
    void randomize() override;
    /** followContours kept in 0..0.5, then Macchia's keys. */
    void saveSettings (SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's keys, then the knife shadow values and followContours kept in 0..0.5. */
    void loadSettings (const SxPropertySet& set, const LayerSaveOptions* options) override;
    /** Macchia's page with "Follow Contours" held to 0..0.5. */
    void createControls() override;
    /** followContours clamped to 0..0.5. */
    float getChainAmount() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** The knife's brush (its single sheet or the combined atlas, as the row says). */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;
    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }
    /** Whether the brush is the combined knife atlas: as the traits row says. */
    bool usesCombinedKnifeAtlas() const                       { return traits().combinedKnifeAtlas; }
    /** The sheet the last single-sheet load used. */
    const juce::String& getKnifeBrushName() const noexcept    { return knife.getBrushName(); }

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush
    JUCE_DECLARE_NON_COPYABLE (PaletteKnife2Effect)
};
