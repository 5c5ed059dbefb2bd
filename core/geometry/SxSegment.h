#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <juce_graphics/juce_graphics.h>

class SxPropertySet;

/**
    A line segment between two points, with derived values (difference, length, unit direction)
    that updateMetrics() refreshes. Distances and the crossing test use only the two points.
    Stored as a nested property set with the keys "mPt1.x", "mPt1.y", "mPt2.x" and "mPt2.y".
*/
class SxSegment
{
public:
    /** A segment from (0, 0) to (0, 0) with zeroed derived values. */
    SxSegment() = default;

    /** A segment between two points; the derived values are not computed. */
    SxSegment (const StrokePoint& start, const StrokePoint& end) noexcept : mPt1 (start), mPt2 (end) {}

    /**
        Refreshes the derived values and returns the length. An axis-parallel segment is first
        nudged by 0.01 on its constant axis (both axes for a point), so the length is never 0.
    */
    double updateMetrics() noexcept;

    /** The distance from the point to the nearest point of the segment. */
    float distanceTo (const StrokePoint& p) const noexcept;

    /**
        Crosses this segment with another on whole-pixel coordinates (each coordinate truncated
        toward zero). Touching at an end point counts; parallel or collinear segments do not cross.
        On success writes the crossing, rounded to the nearest whole pixel, and returns true.
    */
    bool intersect (const SxSegment& other, juce::Point<float>& crossing) const noexcept;

    /** 0 when the segments cross, else the smallest end-point-to-segment distance (at most 65535). */
    float distanceToSegment (SxSegment other) const noexcept;

    /** Stores the two points as a nested set under the key of the parent set. */
    void saveToPropertySet (SxPropertySet& set, const juce::String& key) const;

    /** Reads the two points from the nested set under the key; a missing key or a value that is
        not XML leaves the segment unchanged. Does not refresh the derived values. */
    void loadFromPropertySet (const SxPropertySet& set, const juce::String& key);

    StrokePoint mPt1;           /**< The start; only x and y are used. */
    StrokePoint mPt2;           /**< The end; only x and y are used. */

    double dx = 0.0;            /**< mPt2.x - mPt1.x, after updateMetrics(). */
    double dy = 0.0;            /**< mPt2.y - mPt1.y, after updateMetrics(). */
    double length = 0.0;        /**< The length, after updateMetrics(). */
    double directionX = 0.0;    /**< dx / length, after updateMetrics(). */
    double directionY = 0.0;    /**< dy / length, after updateMetrics(). */
    double inverseLength = 0.0; /**< 1 / length, after updateMetrics(). */
};

/**
    Tests the segment against the rectangle's four edges in the order top, right, bottom, left
    (each edge being the first segment of SxSegment::intersect) and writes the crossing with the
    first edge crossed. False when it crosses none.
*/
bool intersectRectWithSegment (const PixelRect& rect, const SxSegment& segment, juce::Point<float>& crossing) noexcept;
