#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/SxSegment.h"
#include "optional/ui/creases/SxCreaseData.h"

#include <algorithm>

/* The measures of a pixel against a crease's segment, shared by the creases and the
   folds. */
namespace creasegeometry
{
    /** A pixel measured against a segment. */
    struct SegmentMeasure
    {
        float along = 0.0f;            ///< distance along the segment from its start
        float across = 0.0f;           ///< signed distance across it (negative on the left of its direction)
        float distanceSquared = 0.0f;  ///< squared distance to the segment (to the nearer end beyond its ends)
    };

    /** A segment's ends, unit direction and length, in double precision. */
    class SegmentFrame
    {
    public:
        /** The frame of a segment whose derived values are up to date. */
        explicit SegmentFrame (const SxSegment& s) noexcept
            : x1 (s.mPt1.x), y1 (s.mPt1.y), x2 (s.mPt2.x), y2 (s.mPt2.y),
              ux (s.directionX), uy (s.directionY), length (s.length) {}

        /** The pixel's distances, computed in double precision and narrowed to float. */
        SegmentMeasure measure (int x, int y) const noexcept
        {
            const double px = (double) x - x1, py = (double) y - y1;
            const double along = px * ux + py * uy;
            const double across = py * ux - px * uy;
            double d2 = across * across;
            if (along < 0.0)
                d2 = px * px + py * py;
            else if (along > length)
                d2 = ((double) x - x2) * ((double) x - x2) + ((double) y - y2) * ((double) y - y2);
            return { (float) along, (float) across, (float) d2 };
        }

        /** The pixels from the segment's smaller end coordinates minus the margin to its
            larger ones plus the margin (each bound truncated), inside the area. */
        PixelSpan box (float margin, const PixelSpan& area) const noexcept
        {
            const int left = (int) (std::min (x1, x2) - (double) margin), right = (int) (std::max (x1, x2) + (double) margin);
            const int top = (int) (std::min (y1, y2) - (double) margin), bottom = (int) (std::max (y1, y2) + (double) margin);
            return { std::max (left, area.x0), std::max (top, area.y0), std::min (right, area.x1), std::min (bottom, area.y1) };
        }

        double x1, y1, x2, y2;   ///< the ends
        double ux, uy;           ///< the unit direction
        double length;           ///< the length
    };

    /** +1 when the crease is raised (mWayup not 0), -1 when it is pressed down. */
    inline float wayUpSign (const SxCreaseData& crease) noexcept   { return crease.mWayup != 0 ? 1.0f : -1.0f; }
}
