#pragma once

#include "effects/macchia/Macchia.h"
#include "effects/paletteknife/KnifeTraits.h"

/** "Palette Knife": knife-shaped dabs that follow the image's contours in stroke
    chains, lit with gloss and cast shadows. It is the first class of the
    contour-following branch of the Macchia family: no paint-detail passes, no
    spill, and a brush that packs the knife and flat sheets side by side into one
    combined atlas at every render, so that one render can mix both marks. */
class PaletteKnifeEffect : public Macchia
{
public:
    /** Macchia's construction, then bristle strength 0.35, the knife shadow values
        and followContours kept in 0..0.5. */
    PaletteKnifeEffect();
    /** Frees the cached normal map, then Macchia's members. */
    ~PaletteKnifeEffect() override;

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
    const KnifeTraits& traits() const noexcept                { return knifeTraits; }
    /** Whether the brush is the combined knife atlas: as the traits row says. */
    virtual bool usesCombinedKnifeAtlas() const               { return traits().combinedKnifeAtlas; }
    /** The sheet of the combined atlas: "PaletteKnife-1" for 0, "Flat-1" for any other. */
    virtual juce::String getKnifeSheetName (int index) const  { return index == 0 ? "PaletteKnife-1" : "Flat-1"; }
    /** The width scale written for the frames of a sheet: the traits row's for sheet 1, else 1. */
    float getKnifeStrokeWidthScale (int index) const noexcept { return index == 1 ? traits().flatSheetWidthScale : 1.0f; }

    /** Soft, full-relief shadows without occlusion or crown. */
    void applyKnifeShadowDefaults() noexcept;

    /** The bundle group of the sheet the last single-sheet load used. */
    const juce::String& getKnifeBrushFolder() const noexcept  { return knifeBrushFolder; }
    /** The sheet the last single-sheet load used. */
    const juce::String& getKnifeBrushName() const noexcept    { return knifeBrushName; }

protected:
    /** Takes the class's row (a style's constructor, before anything reads it). */
    void useTraits (const KnifeTraits& row)                   { Macchia::useTraits (row); knifeTraits = row; }
    /** The first row of the brush-style table as one sheet; no picture without a row or atlas. */
    MacchiaBrush loadSingleBrushSheet (const RenderRequest& request) const;
    /** Both knife sheets packed into one atlas; the single-sheet load when a piece is missing. */
    MacchiaBrush loadCombinedKnifeAtlas (const RenderRequest& request) const;

    /** Whether the combined frame list is divided by the quarter scale of preview atlases. */
    bool combinedAtlasIsPreview (const RenderRequest& request) const;
    void keepChainInRange() noexcept;

private:
    // Brush loading runs in the const loader hooks; these are its by-products.
    mutable SxRef<SxImageRgbaBytes> knifeNormalMap;   ///< combined normal map until loadNormalMapImage takes it
    mutable juce::String knifeBrushFolder, knifeBrushName;
    KnifeTraits knifeTraits;   ///< the class's row with the knife's section

    JUCE_DECLARE_NON_COPYABLE (PaletteKnifeEffect)
};
