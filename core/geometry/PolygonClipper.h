#pragma once

#include <vector>

/** One vertex of a clip contour. */
struct ClipVertex
{
    double x = 0.0;   /**< Horizontal position. */
    double y = 0.0;   /**< Vertical position. */
};

/** A closed outline; the last vertex joins the first (a repeated closing vertex is allowed). */
struct ClipContour
{
    std::vector<ClipVertex> vertices;   /**< The vertices in order. */
};

/** A polygon: a list of contours, each with a hole flag (non-zero for a hole). */
struct ClipPolygon
{
    std::vector<int> holeFlags;          /**< One flag per contour. */
    std::vector<ClipContour> contours;   /**< The contours. */

    /** The number of contours. */
    int getNumContours() const noexcept  { return (int) contours.size(); }
};

/** The operations of clipPolygons. */
enum ClipOperation
{
    clipDifference   = 0,   /**< subject minus clip */
    clipIntersection = 1,   /**< the area in both */
    clipExclusiveOr  = 2,   /**< the area in exactly one */
    clipUnion        = 3    /**< the area in either */
};

/** Appends a copy of the contour to the polygon with the given hole flag. */
void addPolygonContour (ClipPolygon& polygon, const ClipContour& contour, int holeFlag);

/**
    Clips two polygons made of convex contours and replaces the result's contents with the
    contours of the clipped area (hole flags 0).

    This is a convex clipper, not a general one:
    - every contour taking part must be convex (either winding); a non-convex, self-intersecting
      or degenerate contour, and every contour flagged as a hole, counts as empty;
    - the contours within one polygon are taken not to overlap each other;
    - intersection gives each non-empty pairwise intersection of a subject and a clip contour as a
      convex contour;
    - difference, exclusive-or and union give their area as disjoint convex pieces (the pieces
      of a non-convex area share edges) rather than as merged outlines with holes.
    Pieces of zero area are dropped, so shapes that only touch give no result. An unknown
    operation gives an empty result.
*/
void clipPolygons (int operation, const ClipPolygon& subject, const ClipPolygon& clip, ClipPolygon& result);

/** Empties the polygon: no contours and no hole flags. */
void freePolygon (ClipPolygon& polygon);
