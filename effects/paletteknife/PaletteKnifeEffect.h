#pragma once

#include "effects/macchia/Macchia.h"
#include "effects/paletteknife/PaletteKnifeStyle.h"

/** "Palette Knife": knife-shaped dabs that follow the image's contours in stroke
    chains, lit with gloss and cast shadows. A style of the Macchia family holding the
    knife's part (PaletteKnifeStyle), as the other contour-following styles do: no
    paint-detail passes, no spill, and a brush that packs the knife and flat sheets
    side by side into one combined atlas at every render, so that one render can mix
    both marks. */
class PaletteKnifeEffect : public Macchia
{
public:
    /** Macchia's construction, then bristle strength 0.35, the knife shadow values
        and followContours kept in 0..0.5. */
    PaletteKnifeEffect();
    //==============================================================================
    // Layer

    std::unique_ptr<Layer> createInstance() const override   { return std::make_unique<PaletteKnifeEffect>(); }
    /** Macchia's row with "Palette Knife": dry, contour-following, gloss and shadow
        without shadow tuning (shininess 8), no detail runs or spill, depth 1, every row
        of its brush table. */
    static KnifeTraits traitsRow();
    /** Macchia's reset (which randomizes), then the knife's gloss, shadow and chains. */
    void resetToDefaults() override;
    /** Macchia's random look with half the chain strength, no spill and the knife shadow values. */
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
    /** One row: the knife sheet "PaletteKnife-1" (density 1, size 0.45, bristle 0.45). */
    std::vector<BrushStyleEntry> getBrushStyleTable() const override;
    /** The combined normal map of the last brush load, handed over once; else Macchia's. */
    SxImageRgbaBytes* loadNormalMapImage() const override;
    /** Drops a cached normal map, then the combined atlas or the single sheet. */
    MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override;

    //==============================================================================
    // The knife's hooks

    /** The class's row with the knife's section. */
    const KnifeTraits& traits() const noexcept                { return knife.traits(); }
    /** Whether the brush is the combined knife atlas: as the traits row says. */
    bool usesCombinedKnifeAtlas() const                       { return traits().combinedKnifeAtlas; }
    /** The sheet of the combined atlas: "PaletteKnife-1" for 0, "Flat-1" for any other. */
    juce::String getKnifeSheetName (int index) const          { return index == 0 ? "PaletteKnife-1" : "Flat-1"; }
    /** The width scale written for the frames of a sheet: the traits row's for sheet 1, else 1. */
    float getKnifeStrokeWidthScale (int index) const noexcept { return knife.sheetWidthScale (index); }

    /** Soft, full-relief shadows without occlusion or crown. */
    void applyKnifeShadowDefaults() noexcept                  { PaletteKnifeStyle::applyShadowDefaults (macchia); }

    /** The bundle group of the sheet the last single-sheet load used. */
    const juce::String& getKnifeBrushFolder() const noexcept  { return knife.getBrushFolder(); }
    /** The sheet the last single-sheet load used. */
    const juce::String& getKnifeBrushName() const noexcept    { return knife.getBrushName(); }

protected:
    /** Takes the class's row (a style's constructor, before anything reads it). */
    void useTraits (const KnifeTraits& row)                   { Macchia::useTraits (row); knife.useTraits (row); }
    void keepChainInRange() noexcept                          { PaletteKnifeStyle::keepChainInRange (macchia); }

private:
    PaletteKnifeStyle knife { traitsRow() };   ///< the knife's row, look rules and brush

    JUCE_DECLARE_NON_COPYABLE (PaletteKnifeEffect)
};
