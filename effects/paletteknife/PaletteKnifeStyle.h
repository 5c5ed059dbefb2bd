#pragma once

#include "effects/macchia/Macchia.h"
#include "effects/paletteknife/KnifeTraits.h"

#include <array>

class LayerTabPage;

/** The palette knife's part of a contour-following effect of the thick-paint family
    (the knife, flat, oil and contour styles each hold one instead of deriving from the
    knife): its traits row, the look rules the knife brings (chains held to 0..0.5,
    soft full-relief shadows, its reset and random values) and its brush loader, which
    loads one sheet or packs the knife and flat sheets side by side into one combined
    atlas, so that one render can mix both marks. */
class PaletteKnifeStyle
{
public:
    /** What one brush load reads: the style's table (its first row is the brush and
        gives the factors), whether the two sheets are packed into one atlas, and those
        two sheets' names. */
    struct BrushSheets
    {
        std::vector<BrushStyleEntry> table;                                  ///< the style's rows
        bool combined = true;                                                ///< both sheets packed into one atlas
        std::array<juce::String, 2> sheetNames { "PaletteKnife-1", "Flat-1" }; ///< the atlas's sheets
    };

    /** A part with the effect's row. */
    explicit PaletteKnifeStyle (const KnifeTraits& row) : knifeTraits (row) {}
    /** Frees the cached normal map. */
    ~PaletteKnifeStyle();

    /** The knife sheet's row: "PaletteKnife-1" (density 1, size 0.45, bristle 0.45). */
    static BrushStyleEntry knifeSheetRow()                   { return { "Velmoria_2_Brushes", "PaletteKnife-1", "PaletteKnife-1_Atlas", 1.0f, 0.45f, 0.45f }; }

    /** The effect's row with the knife's section. */
    const KnifeTraits& traits() const noexcept               { return knifeTraits; }
    /** Takes the effect's row (a style's constructor, before anything reads it). */
    void useTraits (const KnifeTraits& row)                  { knifeTraits = row; }
    /** The width scale written for the frames of a sheet of the atlas: the row's for sheet 1, else 1. */
    float sheetWidthScale (int index) const noexcept         { return index == 1 ? knifeTraits.flatSheetWidthScale : 1.0f; }

    //==============================================================================
    // The look rules

    /** followContours of the knife styles: 0..0.5 (a value that is no number reads as 0). */
    static float chainRange (float followContours) noexcept;
    /** Holds followContours in 0..0.5. */
    static void keepChainInRange (MacchiaLook& look) noexcept;
    /** Soft, full-relief shadows without occlusion or crown. */
    static void applyShadowDefaults (MacchiaLook& look) noexcept;
    /** A new layer's values: dry, bristle strength 0.35, the shadows and chains held. */
    static void applyNewLayerValues (Macchia& effect) noexcept;
    /** After the family's reset: the knife's bristles, gloss, shadow and chains. */
    static void applyResetValues (Macchia& effect) noexcept;
    /** After the family's random look: half the chain strength, no spill, the knife's
        shadows and a bristle strength drawn from 0.2..0.5. */
    static void applyRandomValues (Macchia& effect);
    /** After the family's load: the knife's shadows and chains held. */
    static void applyLoadedValues (Macchia& effect) noexcept;
    /** Before the family's page is built: followContours held to 0..0.5. */
    static void limitChainValue (Macchia& effect) noexcept;
    /** After the family's page is built: "Follow Contours" offered over 0..0.5. */
    static void limitChainSlider (LayerTabPage* page);

    //==============================================================================
    // The brush

    /** Drops a cached normal map, then loads the combined atlas (falling back to the
        single sheet when a piece is missing) or the single sheet of the table's first row. */
    MacchiaBrush loadBrush (const BrushSheets& sheets) const;
    /** The combined normal map of the last load, handed over once (the caller owns it); else null. */
    SxImageRgbaBytes* takeNormalMap() const                  { return normalMap != nullptr ? normalMap.release() : nullptr; }
    /** The bundle group of the sheet the last single-sheet load used. */
    const juce::String& getBrushFolder() const noexcept      { return brushFolder; }
    /** The sheet the last single-sheet load used. */
    const juce::String& getBrushName() const noexcept        { return brushName; }

private:
    MacchiaBrush loadSingleSheet (const std::vector<BrushStyleEntry>& table) const;
    MacchiaBrush loadCombinedAtlas (const BrushSheets& sheets) const;

    KnifeTraits knifeTraits;   ///< the effect's row with the knife's section
    // Brush loading runs in the effect's const loader hooks; these are its by-products.
    mutable SxRef<SxImageRgbaBytes> normalMap;   ///< combined normal map until takeNormalMap
    mutable juce::String brushFolder, brushName;

    JUCE_DECLARE_NON_COPYABLE (PaletteKnifeStyle)
};
