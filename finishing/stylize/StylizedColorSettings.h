#pragma once

#include "layers/mask/DensityBandList.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

#include <cstdint>
#include <vector>

class SxPropertySet;

/** The stored look of the stylized colour layer. Field defaults are the
    construction values (the palette starts empty; reset fills in the default one). */
struct StylizedColorSettings
{
    /** Colour modes of the region analysis (colorMode). */
    enum ColorMode
    {
        original = 0,                /**< "Original" */
        sourceVariation = 1,         /**< "Source Variation" */
        artisticPalette = 2,         /**< "Artistic Palette" (with customPalette: "Custom Color Palette") */
        saturatedOriginal = 3,       /**< "Saturated Original" */
        expressiveOriginal = 4,      /**< "Expressive Original" */
        colorWash = 5,               /**< "Color Wash" */
        enhancedSourceVariation = 6  /**< "Enhanced Source Variation" */
    };

    /** The value colorMode is stored as when customPalette is set. */
    static constexpr int kStoredCustomPaletteMode = 7;
    /** The layout version every save writes. */
    static constexpr int kCurrentVersion = 9;

    int fillStyle = 0;                    ///< 0 Full, 1 Selective Mask
    std::int32_t variationSeed = 1;       ///< colour-assignment seed; 1 = unshuffled
    bool simplificationEnabled = false;   ///< region simplification in the analysis
    float simplification = 0.5f;          ///< simplification amount 0..1
    float detailProtection = 0.7f;        ///< detail protection amount 0..1
    float colorCount = 32.0f;             ///< shared colours, used rounded and kept to 8..65
    std::vector<std::uint32_t> palette;   ///< editable palette, at most 27 opaque colour words
    float strength = 1.0f;                ///< blend of the flat colours with the photo
    bool keepPalette = false;             ///< randomising keeps the palette
    bool customPalette = false;           ///< "Custom Color Palette" (stored as colour mode 7)
    int colorMode = original;             ///< analysis colour mode 0..6
    std::int32_t paletteSeed = 1;         ///< seed of the palette generator
    SelectMaskData subjectMask;           ///< selective mask, document = unit square
    DensityBandList densityBands;         ///< recipe density bands, normalised like the mask
    SelectMaskRecipe maskRecipe;          ///< how the mask was or is to be computed
    bool hasSubjectMask = false;          ///< a subject mask is present
    bool invertSubject = false;           ///< the effect applies outside the mask

    /** colorCount rounded to the nearest integer and kept to 8..65. */
    int roundedColorCount() const noexcept;
};

/** The seed step shared by both seeds: seed x 1664525 + 1013904223 in wrapping 32-bit
    arithmetic, masked to 31 bits. */
std::int32_t stepStylizedSeed (std::int32_t seed) noexcept;

/** Writes the layer's keys in their stored order (version 9). Removes "exaggeration". */
void saveStylizedColorSettings (SxPropertySet& set, const StylizedColorSettings& settings);

/** Reads the keys into the settings. A set of the older layout (no
    "stylizedColorV4Version" but "stylizedColorVersion" or "style") is converted
    first; version 1 sets read the "subject..." key names; below version 3 the colour
    mode comes from "useSourceColors". Out-of-range values are clamped, non-finite
    floats read as their defaults, at most 27 palette entries are read and an entry
    whose keys are all missing ends the list; an empty palette becomes the default
    palette. Seeds: see ensureArtisticSeed, which the caller runs afterwards. */
void loadStylizedColorSettings (const SxPropertySet& set, StylizedColorSettings& settings);

/** The older layout converted to version 9: a copy of the set with the custom
    palette mode, simplification off and "palette" + i + "R"/"G"/"B" from the
    stored "paletteColor" + i colours (only entries that are present). */
SxPropertySet convertOlderStylizedLayout (const SxPropertySet& set);

/** Whether the set holds the older layout that convertOlderStylizedLayout converts. */
bool isOlderStylizedLayout (const SxPropertySet& set);
