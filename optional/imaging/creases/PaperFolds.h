#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <vector>

class SxCreaseData;
class SxImageAlphaByte;
class SxImageAlphaFloat;
class SxImageRgbaBytes;
class SxSegment;

/* Paper folds: the part of a picture on one side of a fold line is cut away and laid
   over the other side as a flap, mirrored across the line, with a ridge raised in the
   height map under the flap. The side folded over is the one towards the border
   nearest the middle of the line. */

/** Stretches the segment through its midpoint to the rectangle's border in both
    directions (each end moves to the border crossing on its side; an end without a
    crossing stays). Nothing changes for an unset rectangle or a midpoint outside it.
    The segment's derived values are refreshed first. */
void extendSegmentToRect (SxSegment& segment, const PixelRect& rect);

/** Walking from the segment's start towards its end in steps of the length, the
    border point nearest to a walk point (the top edge first on ties, then the
    bottom, the left and the right) that lies farthest from it; the start when the
    walk finds none farther than 0 (or the step is not positive). */
StrokePoint farthestBorderPoint (const SxSegment& segment, const PixelRect& rect, float step);

/** Makes the segment a fold line of a width x height image: extended to the image's
    border and turned so that the side to fold over (towards the border point
    farthest from the line's inner points) lies on its left (F <= 0), with the
    crease's noise prepared for it. Returns how far the folded side reaches: the
    largest distance of its pixels from the line (0 when it has none). */
int prepareFold (SxSegment& segment, SxCreaseData& crease, int width, int height);

/** Renders every fold (crease type 3) of the lists: the folded side of the picture
    is cut to transparent black, the flap (its shape mirrored across the line, to the
    fold amount times the fold's reach) is laid over the overlay in red with the
    picture's alpha, and the height map rises under the flap by up to
    (0.65 depth + 0.25) × 7. The mask (any size) adds ridges where it is far from
    mid-grey. The overlay and the height map have the picture's size (otherwise nothing
    is drawn); the picture is read as it was before the first fold. */
void renderPaperFolds (SxImageRgbaBytes& image, SxImageRgbaBytes& flapOverlay, SxImageAlphaFloat& heightMap,
                       const std::vector<SxSegment>& segments, const std::vector<SxCreaseData>& creases,
                       const SxImageAlphaByte* mask, float foldAmount);
