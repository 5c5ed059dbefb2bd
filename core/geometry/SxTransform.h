#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"
#include "core/geometry/SxSegment.h"

#include <cstdint>
#include <optional>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/**
    A rotated rectangle on the canvas: a centre, a size (width and height in canvas pixels) and an
    orientation in radians, with its four corners and cached data that map canvas points into the
    rectangle's own unit square and back.

    With U = (cos o, -sin o) along the width and V = (sin o, cos o) along the height (y points
    down), the corners are c0 = centre - w/2 U - h/2 V (top-left when unrotated), c1 = bottom-left,
    c2 = top-right and c3 = bottom-right. Unit coordinates (u, v) run from c0, u toward c2 and v
    toward c1; the rectangle is 0 <= u < 1, 0 <= v < 1.

    The corners and the mapping are a cache: whoever changes center, scale or orientation calls
    updateCorners() before the transform is mapped, drawn or hit-tested.

    Handles: 0-3 the corners c0-c3, 4 the top edge's midpoint (c0, c2), 5 the bottom (c1, c3),
    6 the left (c0, c1) and 7 the right (c2, c3).
*/
class SxTransform
{
public:
    /** Centre (0, 0), size 100 x 100, orientation 0; the corners are not computed. */
    SxTransform() = default;

    /** The given centre, orientation and size; the corners are not computed. */
    SxTransform (const StrokePoint& centre, double orientation, const StrokePoint& size) noexcept;

    /** Releases nothing. */
    virtual ~SxTransform() = default;

    SxTransform (const SxTransform&) = default;
    SxTransform& operator= (const SxTransform&) = default;

    /** Recomputes the corners and the mapping from center, scale and orientation. */
    virtual void updateCorners();

    /** Maps the centre and size from an image of oldSize to one of newSize (scaleBetweenSizes;
        mode 4 scales the size as mode 3). Leaves the corners alone. */
    virtual void mapBetweenSizes (const StrokePoint& newSize, const StrokePoint& oldSize, int mode);

    /** The whole-pixel bounding box of the corners, (left, top, right - 1, bottom - 1). */
    PixelRect getBounds() const noexcept;

    /** Replaces a canvas point by its unit coordinates. */
    void canvasToUnit (float& x, float& y) const noexcept;

    /** Replaces unit coordinates by the canvas point (bilinear over the corners). */
    void unitToCanvas (float& u, float& v) const noexcept;

    /** Re-expresses this transform after the rectangle it sits in changed from oldReference to
        newReference (all four corners are mapped); ends with updateCorners(). */
    void remapBetweenReferences (SxTransform newReference, SxTransform oldReference);

    /** True when the rectangle and this transform overlap (rubber-band selection). */
    bool intersectsRect (const PixelRect& rect) const;

    /** The position of a handle (0-7); a default point for other numbers. */
    StrokePoint handlePoint (int handle) const noexcept;

    /**
        Resizes by dragging a handle to the pointer, keeping the opposite corner or edge in place.
        The size never goes below minimumSize. With the modifier a corner handle keeps the aspect
        ratio and an edge handle grows about the centre. keepCenter leaves the centre of a corner
        drag alone. The caller calls updateCorners() afterwards.
    */
    void dragHandle (int handle, const StrokePoint& pointer, bool modifier, bool keepCenter,
                     const StrokePoint& minimumSize) noexcept;

    /** The edge 0 = c0-c1, 1 = c1-c3, 2 = c3-c2, 3 = c2-c0 (end points only); an empty segment for other numbers. */
    SxSegment edgeSegment (int edge) const noexcept;

    /** The bounding box of the overlap of the two rectangles, or the unset rectangle when they do not overlap. */
    PixelRect overlapBounds (const SxTransform& other) const;

    /**
        Draws the source stretched over the rectangle into the target: each covered pixel moves
        toward 255 by the source value (scaled by the soft-edge coverage and the opacity), so
        repeated drawing accumulates and never darkens. Calls updateCorners() first.
    */
    void drawAlphaImage (SxImageAlphaByte& target, const SxImageAlphaByte& source, std::optional<PixelRect> clip,
                         bool softEdges, bool bilinear, float opacity);

    /** Draws the source stretched over the rectangle, composited straight-alpha over the target.
        Calls updateCorners() first. */
    void drawRgbaImage (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, std::optional<PixelRect> clip,
                        bool softEdges, bool bilinear, float opacity);

    /** Sets each covered pixel to a border band value (255 within the band, a one-pixel ramp
        inside it, 0 elsewhere) times the soft-edge coverage. Calls updateCorners() first. */
    void drawBorderMask (SxImageAlphaByte& target, float border, std::optional<PixelRect> clip);

    StrokePoint center;                             /**< The centre. */
    double orientation = 0.0;                       /**< The orientation in radians. */
    StrokePoint scale { 100.0f, 100.0f };           /**< Width (x) and height (y) in canvas pixels. */

    StrokePoint c0, c1, c2, c3;                     /**< The corners, after updateCorners(). */
    StrokePoint origin;                             /**< A copy of c0, after updateCorners(). */
    float invLength = 0.0f;                         /**< 1 / |c2 - c0|. */
    float axisX = 0.0f, axisY = 0.0f;               /**< The unit vector from c0 toward c2. */
    float k0 = 0.0f, k1 = 0.0f, k2 = 0.0f, k3 = 0.0f; /**< The quadrilateral terms of the inverse mapping. */
};

/** The share of the pixel at (x, y) covered by the transform, 0 to 1; with the soft edge, points
    up to one pixel outside an edge get a linear falloff. */
float transformCoverage (const SxTransform& t, float x, float y, bool softEdge) noexcept;

/** True when the soft-edged coverage of the point is not 0. */
bool transformContainsPoint (const SxTransform& t, const StrokePoint& p) noexcept;

/** True when the two transforms overlap. */
bool transformsOverlap (const SxTransform& a, const SxTransform& b);

/** False for an unset rectangle, else whether the point lies within the inclusive bounds. */
bool pixelRectContainsPoint (const PixelRect& r, const StrokePoint& p) noexcept;

/** Draws the pixels of t that also lie inside mask, sampling the source (nearest) at mask's unit
    coordinates, composited over the target. Calls t.updateCorners() first; mask must be current. */
void drawRgbaImageMasked (SxTransform& t, SxImageRgbaBytes& target, const SxImageRgbaBytes& source,
                          SxTransform mask, std::optional<PixelRect> clip, bool softEdges);

/** Moves every pixel with non-zero coverage toward 255 by that coverage. Calls t.updateCorners() first. */
void fillCoverage (SxTransform& t, SxImageAlphaByte& target, std::optional<PixelRect> clip, bool softEdges);

/** Draws the colour through the source alpha stretched over the rectangle, composited over the
    target. Calls t.updateCorners() first. */
void drawAlphaImageColoured (SxTransform& t, SxImageRgbaBytes& target, const SxImageAlphaByte& source,
                             std::uint32_t colour, std::optional<PixelRect> clip, bool softEdges,
                             bool bilinear, float opacity);
