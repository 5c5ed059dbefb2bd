#pragma once

#include "layers/effect/ManualMaskStroke.h"
#include "layers/mask/DensityBandList.h"
#include "layers/mask/MaskBrushValues.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

#include <vector>

class SxImageAlphaByte;
class SxPropertySet;

/** Which part of a selective mask forms the base of a layer's mask. Each masked
    layer class names its own rule; the pixels of stored documents depend on it. */
enum class MaskBandRule
{
    anyBand,                    ///< any density band, else the outlines (pen contours, soft paint)
    twoOrMoreBands,             ///< two or more density bands, else the outlines (painting effects, abrasion, stylized colour)
    twoOrMoreBandsInOutlines    ///< the outlines, or two or more bands once an outline exists (aged paint)
};

/** When the density bands' mask is inverted where the bands form the base. */
enum class MaskBandInversion
{
    stored,             ///< as densityBandsInverted says
    withInitialFill     ///< when the mask starts full (soft paint)
};

/** Whether the density bands form the base of a mask under the rule. */
bool bandsFormTheBase (const SelectMaskData& outlines, const DensityBandList& bands, MaskBandRule rule) noexcept;

/** The selection of a selective mask as pixels: the mask cleared, then the density
    bands where the rule lets them form the base, else the outlines (positive paths
    255, holes 0, in order). Not inverted. */
void paintMaskSelection (const SelectMaskData& outlines, const DensityBandList& bands, MaskBandRule rule,
                         SxImageAlphaByte& mask);

/** The mask of a masked layer (painting effects, soft paint, pen contours, aged paint,
    abrasion): an initial fill, the outlines of a selective mask or its density bands
    as the base (as the layer's band rule picks them, inverted as its inversion rule
    says), then the hand-painted strokes in painting order. It is a value that the
    layer saves with its settings; buildMask turns it into pixels.

    Stored keys of save/load (the finishing layers' form): "initialFill", "docSize.x",
    "docSize.y" (the working image's size, to rescale on load), "pointMaskListCount"
    with "pointList<n>", "shouldRemove<n>", "brushSize<n>", "brushOpacity<n>",
    "SelectiveMaskData", "DensityBand...", "DensityBandsInverted" and
    "SelectMaskRecipe...". saveSelection/loadSelection write and read only the
    selective mask, the bands and the recipe (the painting effects' form). */
class EffectMask
{
public:
    /** Full initial fill, no strokes, no selective mask, no bands, a reset recipe. */
    explicit EffectMask (MaskBandRule rule = MaskBandRule::anyBand,
                         MaskBandInversion inversion = MaskBandInversion::stored);

    /** True when the selective mask has at least one outline or the bands form the base. */
    bool hasSelectMask() const noexcept;

    /** True when the density bands form the base of the mask under the band rule. */
    bool bandsFormTheBase() const noexcept;

    /** Whether the bands' mask is inverted where the bands form the base. */
    bool bandsInverted() const noexcept;

    /** The selection alone (see paintMaskSelection), under the layer's band rule. */
    void paintSelection (SxImageAlphaByte& mask) const;

    /** Fills the whole mask with the initial fill (255 or 0). */
    void paintInitialFill (SxImageAlphaByte& mask) const;

    /** Every stroke raises or lowers the mask, in painting order. */
    void applyStrokes (SxImageAlphaByte& mask) const;

    /** Fills the mask (any size): the bands (inverted as the inversion rule says) where
        they form the base, else the outlines of the selective mask, else the initial
        fill; then every stroke raises or lowers it. Nothing for a mask without pixels. */
    void buildMask (SxImageAlphaByte& mask) const;

    /** Writes the edit keys; docWidth and docHeight are the working image's size. */
    void save (SxPropertySet& set, int docWidth, int docHeight) const;

    /** Replaces the edit data by the stored one. Missing keys read as: fill on, no
        strokes, no mask, no bands, not inverted, a reset recipe; a stroke without
        its opacity key reads as opacity 0, without its size as 0; a count larger
        than the strokes present reads the strokes present. When the stored and the
        working sizes are both positive, strokes, outlines and bands are mapped from
        the stored size to the working one. */
    void load (const SxPropertySet& set, int workingWidth, int workingHeight);

    /** Writes "SelectiveMaskData", "DensityBand..." and "SelectMaskRecipe...". */
    void saveSelection (SxPropertySet& set) const;

    /** Reads what saveSelection writes; the outlines and bands are mapped from the
        stored size to the working one when both are positive. */
    void loadSelection (const SxPropertySet& set, const StrokePoint& storedSize, const StrokePoint& workingSize);

    /** Maps strokes, outlines and bands from one image size to another (both sizes
        positive, else nothing changes). Brush sizes follow the width ratio. */
    void rescale (int fromWidth, int fromHeight, int toWidth, int toHeight);

    /** Maps the outlines and bands (not the strokes) from one size to another. */
    void rescaleSelection (const StrokePoint& from, const StrokePoint& to);

    /** Flips the initial fill and every stroke between paint-on and paint-off. */
    void invertStrokes();

    /** Resets the recipe, then flips the bands' inversion where the bands form the
        base, else flips every outline of the selective mask between area and hole. */
    void invertSelectMask();

    /** Empties the stroke list. */
    void clearStrokes()                           { strokes.clear(); }

    /** The selective mask, bands, their inversion and the recipe cleared (the
        strokes and the initial fill stay). */
    void clearSelection();

    /** The selective mask, bands, their inversion and the recipe cleared, and the
        strokes dropped (the initial fill stays). */
    void clearSelectionAndStrokes();

    /** The selective mask becomes a copy of the data; bands cleared, inversion off,
        recipe reset and strokes dropped. */
    void setSelectMask (const SelectMaskData& data);

    MaskBandRule bandRule;                     ///< which selection forms the base (the class's; not saved)
    MaskBandInversion bandInversion;           ///< when the bands are inverted (the class's; not saved)
    bool initialFill = true;                   ///< base when neither bands nor outlines form it
    std::vector<ManualMaskStroke> strokes;     ///< painted strokes, in working-image pixels
    SelectMaskData selectMask;                 ///< the selective mask (its outlines are used)
    DensityBandList densityBands;              ///< generated density bands
    bool densityBandsInverted = false;         ///< the bands' mask is inverted (MaskBandInversion::stored)
    SelectMaskRecipe recipe;                   ///< how a generated mask was made
};
