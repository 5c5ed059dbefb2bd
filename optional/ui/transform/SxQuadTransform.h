#pragma once

#include "core/geometry/StrokePoint.h"

/**
    A free quadrilateral on the canvas: four corners moved one by one, mapped to and
    from a rectangular unit space of width x height (1 x 1 after construction).

    Corner 0 is the unit origin (0, 0), corner 1 is (0, height), corner 2 is
    (width, 0) and corner 3 is (width, height): top-left, bottom-left, top-right and
    bottom-right with u running right and v down.

    unitToCanvas interpolates the corners bilinearly. canvasToUnit works from a cache
    that updateMapping builds from the corners; it inverts unitToCanvas exactly for a
    parallelogram and approximately for other shapes. After setCorner the cache keeps
    the previous corners until updateMapping runs.

    A degenerate quadrilateral (corner 2 on corner 0, corner 1 or corner 3 on the line
    through corners 0 and 2, four collinear corners) has no unit mapping: canvasToUnit
    then gives the unit origin (0, 0). So does a point on the line where the mapping of
    a crossed quadrilateral folds over (a denominator within 1e-6 of zero). No division by zero is
    ever made.
*/
class SxQuadTransform
{
public:
    /** Width and height 1; the four corners are zero points until set. */
    SxQuadTransform();

    /** The four corners in order, width and height 1, and the mapping built. */
    SxQuadTransform (const StrokePoint& corner0, const StrokePoint& corner1, const StrokePoint& corner2, const StrokePoint& corner3);

    /** Holds nothing to release. */
    virtual ~SxQuadTransform() = default;

    SxQuadTransform (const SxQuadTransform&) = default;
    SxQuadTransform& operator= (const SxQuadTransform&) = default;

    /** Rebuilds the mapping cache from the current corners; runs after any setCorner
        before the next canvasToUnit. */
    virtual void updateMapping();

    /** The mean of the four corners; pressure and pen values of corner 0. */
    virtual StrokePoint getCentre() const;

    /** A copy of corner index (0..3); a zero point for other indices. */
    virtual StrokePoint getCorner (int index) const;

    /** Replaces corner index (0..3) with the whole point; the cache is not refreshed.
        Other indices are ignored. */
    virtual void setCorner (int index, const StrokePoint& point);

    /** A point of the unit space (0..width, 0..height) as a canvas point, in place. */
    void unitToCanvas (float& u, float& v) const noexcept;

    /** A canvas point as a point of the unit space, in place (through the cache). */
    void canvasToUnit (float& x, float& y) const noexcept;

    /** Corner 0.x <= x <= corner 2.x and corner 0.y <= y <= corner 3.y (inclusive);
        corner 1 and the x of corner 3 take no part. */
    bool boxContains (const StrokePoint& point) const noexcept;

    /** True when the cached corners give no unit mapping. */
    bool isDegenerate() const noexcept                  { return degenerate; }

    float width = 1.0f;     ///< extent of the unit space along u
    float height = 1.0f;    ///< extent of the unit space along v

private:
    StrokePoint corners[4];

    // The mapping cache (updateMapping).
    StrokePoint origin;                     // corner 0
    float ex = 1.0f, ey = 0.0f;             // unit direction from corner 0 to corner 2
    float invLength = 0.0f;                 // 1 / |corner 2 - corner 0|
    float shear = 0.0f;                     // a1: along-coordinate of corner 1
    float acrossScale = 0.0f;               // 1 / (L * b1)
    float c1 = 0.0f, c2 = 0.0f;             // the two division coefficients
    bool degenerate = true;
};
