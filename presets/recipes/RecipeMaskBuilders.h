#pragma once

#include "core/geometry/PixelRect.h"
#include "core/system/SxSmartPtr.h"
#include "layers/mask/SelectMaskRecipe.h"

#include <vector>

class Layer;
class SxImageAlphaByte;
class SxImageRgbaBytes;
struct PhotoStructure;

/** The automatic selective masks of recipe layers: built from the photo's edges or
    detail, from the subject mask in threshold bands, from the faces, or from the
    regional weights of the photo's structure, and handed to the layer classes that
    carry a mask recipe (the painting effects, aged paint, soft paint, abrasion, pen
    contours and stylized colour). Each builder traces its bands into outline curves
    in the source image's pixels. Message thread or the regeneration's worker; no
    lock is taken here. */

/** The layer's mask recipe, tried by class (painting effect, aged paint, soft
    paint, abrasion, pen contours, stylized colour); the default recipe for any
    other layer. */
SelectMaskRecipe getLayerSelectMaskRecipe (const Layer& layer);

/** Stores the recipe into the same classes; other layers ignore it. */
void setLayerSelectMaskRecipe (Layer& layer, const SelectMaskRecipe& recipe);

/** Whether the layer is of a class that carries a mask recipe. */
bool carriesSelectMaskRecipe (const Layer& layer);

/** Mode 5: the regional weights of the recipe's role and budget over the
    structure's grid, in five threshold bands (0.2 apart) scaled to the source
    image; the first band becomes the layer's selective mask and all five its
    density bands. Returns the mean of the banded density (0..1); 0 and nothing
    stored without a source, with an invalid structure or for a layer of another
    class. thumbnail, when given, receives the density's two-level thumbnail. */
float applyRegionalDensityBands (Layer& layer, const PhotoStructure& structure, const SxImageRgbaBytes* source,
                                 const SelectMaskRecipe& recipe, SxRef<SxImageAlphaByte>* thumbnail = nullptr);

/** Modes 1 and 3: the photo's Canny edges (useCanny) or fine detail, inverted when
    asked, traced into one outline mask. Returns the share of set pixels; 0 without a
    source or for a layer of another class. */
float applyEdgeDetailMask (Layer& layer, const SxImageRgbaBytes* source, bool useCanny, bool invert,
                           SxRef<SxImageAlphaByte>* thumbnail = nullptr);

/** What shapes the subject bands. */
struct SubjectBandOptions
{
    bool invert = false;        /**< Bands of the background instead. */
    int baseThreshold = 130;    /**< Threshold of the middle band. */
    int bandCount = 3;          /**< Number of bands (below 1 counts as 1; at most 16). */
    int bandSpread = 25;        /**< Threshold step between bands. */
    int intersect = 0;          /**< 0 none, 1 edges, 2 detail, 3 subject reshaped by its edges. */
};

/** Mode 2: the subject mask (of the source's size) in threshold bands, each
    optionally cut by the photo's edges or detail. Returns the share of set pixels of
    the first band; 0 without a source, with a subject mask of another size or for a
    layer of another class. */
float applySubjectDensityBands (Layer& layer, const SxImageRgbaBytes* source, const SxImageAlphaByte& subjectMask,
                                const SubjectBandOptions& options, SxRef<SxImageAlphaByte>* thumbnail = nullptr);

/** Mode 4: soft ellipses over the face rectangles (source pixels) in five subject
    bands; without faces, the subject mask's bands reshaped by its edges (nothing
    without either). */
void applyFaceDensityBands (Layer& layer, const SxImageRgbaBytes* source, const std::vector<PixelRect>& faces,
                            const SxImageAlphaByte* subjectMask);
