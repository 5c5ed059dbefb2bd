#pragma once

#include "core/geometry/StrokePoint.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class SxPropertySet;

/** One anchor of a cubic Bézier outline: the on-curve point and its two handles. */
struct BezierAnchor
{
    StrokePoint anchor;   /**< The on-curve point. */
    StrokePoint handle1;  /**< Incoming control point (used by the segment that ends here). */
    StrokePoint handle2;  /**< Outgoing control point (used by the segment that starts here). */
};

/** The four control points of one cubic segment and its power-basis coefficients:
    x(t) = ax t^3 + bx t^2 + cx t + p0.x, likewise y. */
struct BezierCoefficients
{
    StrokePoint p0;   /**< Start point. */
    StrokePoint p1;   /**< First control point. */
    StrokePoint p2;   /**< Second control point. */
    StrokePoint p3;   /**< End point. */
    double ax = 0.0;  /**< Cubic x coefficient. */
    double bx = 0.0;  /**< Quadratic x coefficient. */
    double cx = 0.0;  /**< Linear x coefficient. */
    double ay = 0.0;  /**< Cubic y coefficient. */
    double by = 0.0;  /**< Quadratic y coefficient. */
    double cy = 0.0;  /**< Linear y coefficient. */

    /** x at parameter t (double precision). */
    double xAt (double t) const noexcept { return ((ax * t + bx) * t + cx) * t + p0.x; }
    /** y at parameter t (double precision). */
    double yAt (double t) const noexcept { return ((ay * t + by) * t + cy) * t + p0.y; }
};

/** The power-basis coefficients of the cubic P0 .. P3 (double precision). */
BezierCoefficients bezierPowerCoefficients (const StrokePoint& p0, const StrokePoint& p1,
                                            const StrokePoint& p2, const StrokePoint& p3) noexcept;

/** An open or closed cubic Bézier outline. positivePath tells a filled region
    (true) from a hole (false).

    Stored as base-64 block text of: int32 258, int32 closed, int32 positivePath,
    int32 anchor count, then six float32 per anchor (anchor x, y, handle1 x, y,
    handle2 x, y). The older nested-set layout ("Closed", "PositivePath",
    "PointCount" and per anchor i the keys i + "mAnchor.x" ... i + "mHandle2.y")
    is read as well. */
class SxBezierCurve
{
public:
    /** No anchors, open, positive. */
    SxBezierCurve() = default;
    /** Copies the anchors and both flags. */
    SxBezierCurve (const SxBezierCurve&) = default;
    /** Copies the anchors and both flags. */
    SxBezierCurve& operator= (const SxBezierCurve&) = default;
    /** Takes over the other's anchors. */
    SxBezierCurve (SxBezierCurve&&) noexcept = default;
    /** Takes over the other's anchors. */
    SxBezierCurve& operator= (SxBezierCurve&&) noexcept = default;
    /** Frees the anchors. */
    virtual ~SxBezierCurve() = default;

    //==============================================================================
    /** Writes the curve value under the key. */
    virtual void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Empties the anchors, then reads the curve value under the key in either
        layout. A missing key, or text that is neither XML nor base-64 block text,
        keeps both flags; stored counts never make more anchors than records that
        start inside the stored data. */
    virtual void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    /** The current block layout of the curve. */
    juce::MemoryBlock encodeBlock() const;

    /** Empties the anchors and reads a block of the current layout (an empty block
        keeps the flags; missing bytes read as 0). */
    void decodeBlock (const void* data, std::size_t size);

    //==============================================================================
    /** Appends the curve as a polyline sampled at `steps` points per segment (plus
        the end point), closing a closed curve with a copy of the first point. */
    void flattenToPoints (std::vector<StrokePoint>& output, float steps) const;

    /** Moves the handles of the inner anchors toward smooth tangents by the amount
        (0..1); the handles take the anchor's pen values. */
    void smoothHandles (float amount);

    //==============================================================================
    /** Coefficients of segment i (anchor i to the next, or back to anchor 0 for the
        closing segment). A one-anchor curve gives (anchor, handle2, anchor, anchor);
        an index outside the anchors is limited to them. */
    BezierCoefficients segmentCoefficients (int index) const noexcept;

    /** Appends pieces of about `length` of path cut from the curve sampled at
        `steps` per segment; the last, shorter piece is dropped. */
    void splitByLength (std::vector<std::vector<StrokePoint>>& output, float length, float steps) const;

    /** Appends points of a smooth curve through the anchors, `steps` per span. A
        closed curve adds the span from the last anchor back to the first. */
    void sampleThroughAnchors (std::vector<StrokePoint>& output, float steps) const;

    /** Removes anchors closer than the distance to the last kept one; the first and
        the last anchors are always kept. */
    void thinAnchors (float minimumDistance);

    /** The centre of the bounding box of the anchors and the handles that the
        segments use; (0, 0) for a curve without anchors. */
    StrokePoint boundsCentre() const noexcept;

    /** Adds the offset to every anchor and handle. */
    void translate (const StrokePoint& offset) noexcept;

    /** Rotates (radians) and scales every anchor and handle about the centre; the
        pen values become pressure 1 and zeros. */
    void rotateAndScale (double angle, const StrokePoint& centre, float scale) noexcept;

    //==============================================================================
    std::vector<BezierAnchor> anchors;  /**< The anchors in path order. */
    bool closed = false;                /**< The last anchor joins back to the first. */
    bool positivePath = true;           /**< Outline of a filled region (true) or of a hole. */
};

/** Cuts a polyline of anchors into open curves whose summed anchor distance just
    exceeds the length; the remainder becomes a last curve with its last anchor
    repeated. A single anchor gives no curve. */
std::vector<SxBezierCurve> splitAnchorsByLength (const std::vector<BezierAnchor>& anchors, float length);
