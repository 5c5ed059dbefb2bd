#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

/** One manual brush-on or brush-off stroke of a painting effect's mask, in
    working-image pixels. */
struct ManualMaskStroke
{
    std::vector<StrokePoint> points;  ///< the points the brush passed through
    float brushSize = 0.0f;           ///< brush diameter (pixels)
    float brushOpacity = 0.5f;        ///< 0..1
    bool shouldRemove = false;        ///< removes the effect instead of adding it back
};

class SxImageAlphaByte;
class SxPropertySet;

/** Applies the strokes to the mask in order: each stroke's points are stamped with
    a hard round brush of its whole-pixel diameter into a scratch image, scaled by
    the stroke's opacity, and then raise the mask toward 255 (brush-on) or lower it
    (brush-off) inside the stroke's bounds grown by half the brush plus 3 pixels
    (the whole image for a stroke without points). */
void applyManualMaskStrokes (SxImageAlphaByte& mask, const std::vector<ManualMaskStroke>& strokes);

/** The mask edits of a layer as they are stored and rescaled: one implementation
    for the painting effects and soft paint. */
namespace ManualMaskEdits
{
    /** Writes "pointMaskListCount", then per stroke n "pointList<n>", "shouldRemove<n>",
        "brushSize<n>" and "brushOpacity<n>". */
    void save (const std::vector<ManualMaskStroke>& strokes, SxPropertySet& set);

    /** Replaces the strokes by the stored ones. Reading stops at the first stroke
        that has neither its point list nor its brush size, so a count larger than
        the strokes present adds nothing. When both sizes are given (positive), the
        strokes are mapped from the stored document size to the working size. */
    void load (std::vector<ManualMaskStroke>& strokes, const SxPropertySet& set,
               const StrokePoint& storedSize, const StrokePoint& workingSize);

    /** Maps points and brush sizes from one image size to another (both positive). */
    void rescale (std::vector<ManualMaskStroke>& strokes, const StrokePoint& from, const StrokePoint& to);

    /** Turns every brush-on stroke into brush-off and back, and flips the fill flag. */
    void invert (std::vector<ManualMaskStroke>& strokes, bool& initialFill);

    /** Merges the live stroke, scaled by the stroke opacity, into the mask (raising it
        for brush-on, lowering it for brush-off), then clears the live stroke. Nothing
        happens when the two sizes differ. */
    void mergeLiveStroke (SxImageAlphaByte& mask, SxImageAlphaByte& live, float strokeOpacity, bool adding);
}
