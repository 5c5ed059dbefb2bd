#pragma once

#include "imaging/fields/FloatField.h"

#include <memory>

class SxImageRgbaBytes;

/* The photo's three process-wide stroke fields that every stroke generator reads:
   the stroke angles (orientation, radians), the structure coherence (0..1) and the
   edge strength (0..1). They are rebuilt together whenever a photo is set up or
   analysed, at the tensor fields' working size. They are guarded by the program's
   render lock: readers (renders, the manual brush) hold it, and so does whoever
   rebuilds or clears them while renders may run. */

/** Stroke directions in radians, from the photo's edge tensors; null before the first photo. */
extern std::unique_ptr<FloatField> strokeAngleField;

/** Structure-tensor coherence, built with the angle field; may be null. */
extern std::unique_ptr<FloatField> strokeCoherenceField;

/** Edge strength, built with the angle field; may be null. */
extern std::unique_ptr<FloatField> strokeEdgeField;

/** Replaces the three fields from the photo: edge tensors (smoothing 1.75,
    pre-blur 1, working size) give the angles; structure tensors (smoothing 1.75,
    pre-blur 1) give the coherence and the edge strength. Each previous field is
    deleted before its replacement is built. An empty photo leaves all three null. */
void rebuildStrokeFields (const SxImageRgbaBytes& photo);

/** The three fields of a photo, held apart from the process's. */
struct StrokeFieldSet
{
    std::unique_ptr<FloatField> angle, coherence, edge;
};

/** The fields rebuildStrokeFields makes from the photo, made without touching the
    process's (no lock needed: any thread may make them); all null for an empty photo. */
StrokeFieldSet computeStrokeFields (const SxImageRgbaBytes& photo);

/** Makes the three fields the process's, deleting the previous ones. */
void installStrokeFields (StrokeFieldSet fields);

/** Deletes the three fields. */
void clearStrokeFields();

/** The stroke angle at position (x, y) of an image of imageWidth x imageHeight:
    the cell (int) clamp(x * Fw / imageWidth, 0, Fw - 1), (int) clamp(y * Fh /
    imageHeight, 0, Fh - 1) of the angle field (Fw x Fh). Without an angle field,
    with an empty one, an empty image or a position that is not a number the angle
    is 0 (strokes lie horizontal). */
float strokeAngleAt (float x, float y, int imageWidth, int imageHeight) noexcept;
