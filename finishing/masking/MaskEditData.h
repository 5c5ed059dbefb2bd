#pragma once

#include "layers/effect/ManualMaskStroke.h"
#include "layers/mask/DensityBandList.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

#include "core/system/SxSmartPtr.h"

#include <vector>

class SxImageAlphaByte;
class SxPropertySet;

/** One hand-painted mask stroke of a masked finishing layer. It is the record the
    painting effects keep for their manual mask strokes: one type, one stored form. */
using ManualMaskEdit = ManualMaskStroke;

/** The mask-brush values every layer of one masked finishing class shares while the
    program runs (written on the message thread; not saved). */
struct MaskBrushSettings
{
    float brushSize = 120.0f;        ///< diameter of both mask brushes (pixels)
    float paintOnOpacity = 0.75f;    ///< opacity of paint-on strokes
    float paintOffOpacity = 1.0f;    ///< opacity of paint-off strokes
    bool paintOnSelected = true;     ///< the paint-on tool was selected when the controls went
    bool paintOffSelected = false;   ///< the paint-off tool was selected when the controls went
};

/** Which part of a selective mask forms the base of a masked layer's mask. */
enum class MaskSelectionRule
{
    bandsFirst,            ///< any density band, else the outlines (pen contours)
    bandsWithinOutlines    ///< the outlines, or two or more density bands once an outline exists (aged paint)
};

/** Where a masked finishing layer (pen contours, aged paint, abrasion) may act: an
    initial fill, the outlines of a selective mask or its density bands as the base
    (as the layer's selection rule picks them), then the hand-painted strokes in
    painting order. The edit data is a value that the layer saves with its settings;
    buildMask turns it into pixels.

    Stored keys: "initialFill", "docSize.x", "docSize.y" (the working image's size,
    to rescale on load), "pointMaskListCount" with "pointList<n>", "shouldRemove<n>",
    "brushSize<n>", "brushOpacity<n>", "SelectiveMaskData", "DensityBand..." ,
    "DensityBandsInverted" and "SelectMaskRecipe...". */
class MaskEditData
{
public:
    /** Full initial fill, no strokes, no selective mask, no bands, a reset recipe. */
    MaskEditData();

    /** True when the selective mask has at least one outline, or (bandsFirst only)
        density bands exist. */
    bool hasSelectMask() const noexcept;

    /** True when the density bands form the base of the mask: with bandsFirst when
        any band exists, with bandsWithinOutlines when the selective mask has an
        outline and there are two or more bands. */
    bool bandsFormTheBase() const noexcept;

    /** Fills the mask (any size): the bands (inverted when asked) where they form
        the base, else the outlines of the selective mask (positive paths 255, holes
        0, in order), else the initial fill; then every stroke raises or lowers it. */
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

    /** Maps strokes, outlines and bands from one image size to another (both sizes
        positive, else nothing changes). Brush sizes follow the width ratio. */
    void rescale (int fromWidth, int fromHeight, int toWidth, int toHeight);

    /** Flips the initial fill and every stroke between paint-on and paint-off. */
    void invertStrokes();

    /** Resets the recipe, then flips the bands' inversion where the bands form the
        base, else flips every outline of the selective mask between area and hole. */
    void invertSelectMask();

    /** Empties the stroke list. */
    void clearStrokes()                           { strokes.clear(); }

    /** The selective mask, bands, their inversion and the recipe cleared, and the
        strokes dropped (the initial fill stays). */
    void clearSelectionAndStrokes();

    /** The selective mask becomes a copy of the data; bands cleared, inversion off,
        recipe reset and strokes dropped. */
    void setSelectMask (const SelectMaskData& data);

    MaskSelectionRule selectionRule = MaskSelectionRule::bandsFirst;   ///< which selection forms the base (not saved)
    bool initialFill = true;                   ///< base when neither bands nor outlines form it
    std::vector<ManualMaskEdit> strokes;       ///< painted strokes, in working-image pixels
    SelectMaskData selectMask;                 ///< the selective mask (its outlines are used)
    DensityBandList densityBands;              ///< generated density bands
    bool densityBandsInverted = false;         ///< the bands' mask is inverted
    SelectMaskRecipe recipe;                   ///< how a generated mask was made
};

/** The image of the mask stroke being painted, shared by every masked finishing
    layer: sized to the painted layer's output, holding 255-valued dabs. Written on
    the message thread, read by the live composite without a lock. */
SxRef<SxImageAlphaByte>& sharedLiveStrokeImage();

/** The mask value shown while a stroke is painted: mask value f combined with the
    live stroke value l. Paint-on: f + round((int (l x opacity)) x (255 - f) / 255);
    paint-off: round(f x (255 - int (l x opacity)) / 255). */
int combineWithLiveStroke (int f, int l, bool paintOn, float opacity) noexcept;
