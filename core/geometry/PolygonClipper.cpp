/*
 * Computes area operations on polygons built from convex contours by cutting rings against
 * straight lines. clipPolygons first reduces both inputs to clean convex rings, so the later steps
 * can rely on at least three finite vertices, no consecutive repeats and a single winding.
 * Intersection keeps the inner side of each edge of the other ring in turn, while difference
 * collects the outer sides as separate pieces; union and exclusive-or are put together from
 * differences. The helpers share no state and hand rings on as values or references.
 */
#include "core/geometry/PolygonClipper.h"

#include <cmath>

namespace
{
    using Ring = std::vector<ClipVertex>;

    // An absolute limit in squared coordinate units, so it does not grow or shrink with the
    // shapes.
    constexpr double areaTolerance = 1.0e-9;

    // Twice the signed area of the triangle o, a, b. The sign tells on which side of the line o ->
    // a the point b lies, and 0 means on the line: (0,0), (1,0), (0,1) gives +1.
    double cross (const ClipVertex& o, const ClipVertex& a, const ClipVertex& b)
    {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }

    // Shoelace sum whose sign carries the winding: (0,0), (2,0), (2,2), (0,2) gives +4, the
    // reverse order -4.
    double signedArea (const Ring& r)
    {
        double sum = 0.0;
        for (size_t i = 0, n = r.size(); i < n; ++i)
        {
            const auto& a = r[i];
            const auto& b = r[(i + 1) % n];
            sum += a.x * b.y - b.x * a.y;
        }
        return sum * 0.5;
    }

    /** Drops repeated consecutive vertices, including a closing copy of the first. */
    Ring withoutRepeats (const Ring& r)
    {
        Ring out;
        out.reserve (r.size());
        for (const auto& v : r)
        {
            // One non-finite coordinate empties the whole ring, which isConvex then rejects.
            if (! std::isfinite (v.x) || ! std::isfinite (v.y))
                return {};
            if (out.empty() || v.x != out.back().x || v.y != out.back().y)
                out.push_back (v);
        }
        while (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
            out.pop_back();
        return out;
    }

    /** True for a convex outline of non-zero area that winds once. */
    bool isConvex (const Ring& r)
    {
        const size_t n = r.size();
        if (n < 3 || std::abs (signedArea (r)) <= areaTolerance)
            return false;

        bool positive = false, negative = false;
        double turning = 0.0;

        for (size_t i = 0; i < n; ++i)
        {
            const auto& a = r[i];
            const auto& b = r[(i + 1) % n];
            const auto& c = r[(i + 2) % n];
            const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
            const double z = ux * vy - uy * vx;
            const double scale = std::sqrt ((ux * ux + uy * uy) * (vx * vx + vy * vy));

            // The limit is relative to the two edge lengths, so collinear vertices and rounding
            // noise count as neither direction.
            if (z > 1.0e-12 * scale)  positive = true;
            if (z < -1.0e-12 * scale) negative = true;
            // The sign test alone would accept a five-pointed star drawn in one stroke, which
            // bends the same way at each vertex. Its turning adds up to 4 pi instead of 2 pi, so
            // the sum rejects it.
            turning += std::atan2 (z, ux * vx + uy * vy);
        }

        const double twoPi = 6.283185307179586;
        return ! (positive && negative) && std::abs (std::abs (turning) - twoPi) < 1.0e-6;
    }

    /** The part of a ring on one side of the line a -> b (boundary included); side is +1 or -1. */
    Ring clipToSide (const Ring& ring, const ClipVertex& a, const ClipVertex& b, double side)
    {
        Ring out;
        const size_t n = ring.size();
        if (n == 0)
            return out;

        out.reserve (n + 2);

        for (size_t i = 0; i < n; ++i)
        {
            const auto& p = ring[i];
            const auto& q = ring[(i + 1) % n];
            const double dp = side * cross (a, b, p);
            const double dq = side * cross (a, b, q);

            // A vertex exactly on the line is kept here and makes no crossing below, so it is not
            // added twice.
            if (dp >= 0.0)
                out.push_back (p);

            if ((dp > 0.0 && dq < 0.0) || (dp < 0.0 && dq > 0.0))
            {
                // dp and dq have opposite signs here, so the divisor is not 0 and t falls between
                // p and q: dp = 3 and dq = -1 give t = 0.75.
                const double t = dp / (dp - dq);
                out.push_back ({ p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t });
            }
        }

        return withoutRepeats (out);
    }

    bool hasArea (const Ring& r)
    {
        return r.size() >= 3 && std::abs (signedArea (r)) > areaTolerance;
    }

    /** The convex, non-hole contours of a polygon, cleaned of repeats. */
    std::vector<Ring> convexPieces (const ClipPolygon& p)
    {
        std::vector<Ring> pieces;
        for (size_t i = 0; i < p.contours.size(); ++i)
        {
            // A contour without a matching flag counts as filled.
            if (i < p.holeFlags.size() && p.holeFlags[i] != 0)
                continue;

            auto r = withoutRepeats (p.contours[i].vertices);
            if (isConvex (r))
                pieces.push_back (std::move (r));
        }
        return pieces;
    }

    // Multiplying cross by this sign makes the inner side of each edge non-negative for either
    // winding.
    double windingOf (const Ring& convex)    { return signedArea (convex) > 0.0 ? 1.0 : -1.0; }

    // Trims the subject by one edge line after another. The result can still be a point or a line
    // where shapes only touch, so the caller tests it with hasArea.
    Ring intersect (Ring subject, const Ring& convex)
    {
        const double side = windingOf (convex);
        for (size_t i = 0, n = convex.size(); i < n && ! subject.empty(); ++i)
            subject = clipToSide (subject, convex[i], convex[(i + 1) % n], side);
        return subject;
    }

    /** subject minus a convex ring, as disjoint pieces: what lies beyond each edge in turn. */
    void subtract (const Ring& subject, const Ring& convex, std::vector<Ring>& pieces)
    {
        const double side = windingOf (convex);
        Ring rest = subject;

        for (size_t i = 0, n = convex.size(); i < n && hasArea (rest); ++i)
        {
            const auto& a = convex[i];
            const auto& b = convex[(i + 1) % n];
            // This piece is outside the current edge but inside the earlier ones, so pieces cannot
            // overlap. Cutting the square 1..3 out of the square 0..4 gives areas 4, 3, 3 and 2,
            // which is 16 - 4.
            auto outside = clipToSide (rest, a, b, -side);
            if (hasArea (outside))
                pieces.push_back (std::move (outside));
            // What is left after the last edge lies inside the convex ring and is dropped.
            rest = clipToSide (rest, a, b, side);
        }
    }

    // Each ring cuts the pieces left by the rings before it; with nothing to remove, the pieces
    // come back unchanged.
    std::vector<Ring> difference (std::vector<Ring> pieces, const std::vector<Ring>& remove)
    {
        for (const auto& c : remove)
        {
            std::vector<Ring> next;
            for (const auto& p : pieces)
                subtract (p, c, next);
            pieces = std::move (next);
        }
        return pieces;
    }
}

void addPolygonContour (ClipPolygon& polygon, const ClipContour& contour, int holeFlag)
{
    // Keep the two arrays the same length even if someone filled them unevenly.
    polygon.holeFlags.resize (polygon.contours.size(), 0);
    polygon.holeFlags.push_back (holeFlag);
    polygon.contours.push_back (contour);
}

void clipPolygons (int operation, const ClipPolygon& subject, const ClipPolygon& clip, ClipPolygon& result)
{
    // Emptied before the inputs are read, so result must be a different object from subject and
    // clip.
    freePolygon (result);

    const auto s = convexPieces (subject);
    const auto c = convexPieces (clip);
    std::vector<Ring> pieces;

    switch (operation)
    {
        case clipIntersection:
            for (const auto& a : s)
                for (const auto& b : c)
                    if (auto r = intersect (a, b); hasArea (r))
                        pieces.push_back (std::move (r));
            break;

        case clipDifference:
            pieces = difference (s, c);
            break;

        case clipExclusiveOr:
            pieces = difference (s, c);
            for (auto& r : difference (c, s))
                pieces.push_back (std::move (r));
            break;

        case clipUnion:
            pieces = s;
            // Adds just the part of clip outside subject, so the shared area is not covered twice.
            for (auto& r : difference (c, s))
                pieces.push_back (std::move (r));
            break;

        default:
            break;
    }

    for (auto& r : pieces)
        addPolygonContour (result, ClipContour { std::move (r) }, 0);
}

void freePolygon (ClipPolygon& polygon)
{
    polygon.contours.clear();
    polygon.holeFlags.clear();
}
