#pragma once

#include "core/geometry/StrokePoint.h"
#include "shading/SxBezierCurve.h"
#include "shading/SxStroke.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageAlphaByte;
class SxPropertySet;

/** The selective mask of an effect: the keep and remove strokes the user painted
    and the closed outlines of the selected area. A value: copies copy every stroke
    and curve.

    Stored under a key as a nested set with "StrokeCount", "Stroke0" ... (each the
    stroke's own nested set), "CurveCount" and "Curve0" ... (each the curve's own
    value). A stroke whose diameter, truncated, lies in -5 .. -2 marks a generated
    mask rather than a brush stroke; the wizard gives those values their meaning. */
class SelectMaskData
{
public:
    /** An empty mask. */
    SelectMaskData() = default;
    /** Destroys the strokes and curves. */
    virtual ~SelectMaskData() = default;
    /** Deep copy. */
    SelectMaskData (const SelectMaskData&) = default;
    /** Deep copy; assigning a mask to itself does nothing. */
    SelectMaskData& operator= (const SelectMaskData&) = default;
    /** Takes over the other's strokes and curves. */
    SelectMaskData (SelectMaskData&&) noexcept = default;
    /** Takes over the other's strokes and curves. */
    SelectMaskData& operator= (SelectMaskData&&) noexcept = default;

    /** Destroys every stroke and curve; both lists end empty. */
    virtual void clear();

    /** Maps the mask from a document of fromSize to one of toSize (x = width,
        y = height): stroke points, anchors and handles stretch per axis, stroke
        diameters by the width ratio; pen values stay. */
    virtual void rescale (const StrokePoint& toSize, const StrokePoint& fromSize);

    /** Writes the stored form under the key. */
    virtual void save (SxPropertySet& set, const juce::String& key) const;

    /** Replaces the contents by the stored form under the key. A missing key or a
        value that is not XML leaves the mask empty; a listed stroke or curve whose
        entry is missing reads as a default one. Counts are read up to 65536. */
    virtual void load (const SxPropertySet& set, const juce::String& key);

    std::vector<SxStroke> strokes;      /**< Keep (style 0) and remove (style 1) strokes in painting order. */
    std::vector<SxBezierCurve> curves;  /**< Closed outlines, filled in list order. */
};

/** Fills the curves in list order into the mask (not cleared first): each curve
    flattened at 100 steps per segment and filled with 255 when it is a positive
    path, 0 (a hole) otherwise; later curves overwrite earlier ones. */
void fillMaskCurves (const std::vector<SxBezierCurve>& curves, SxImageAlphaByte& mask);

/** Turns the outlines into their complement over a document of the size (the
    outlines' own pixel space), as fillMaskCurves draws them into a cleared mask:
    every outline flips between filled region and hole, and a filled ground
    rectangle reaching past the document on every side goes first, so what no
    outline filled is now filled. A ground that goes first already is taken away
    instead, so inverting twice gives the outlines back; an empty list becomes
    the ground alone. */
void invertMaskCurves (std::vector<SxBezierCurve>& curves, float width, float height);

/** Destroys every mask of the list; the list ends empty with its storage kept. */
void destroySelectMaskList (std::vector<SelectMaskData>& list);

/** Destroys every stroke of the list; the list ends empty with its storage kept. */
void destroySelectMaskList (std::vector<SxStroke>& list);

/** Maps every point between the two sizes with scaleBetweenSizes in the mode (the
    effects use 1, stretch). */
void rescaleStrokeList (std::vector<StrokePoint>& points, const StrokePoint& toSize, const StrokePoint& fromSize, int mode);
