/*
 * Measures distances and crossings between line segments, and stores their end points. Distances
 * work on the float coordinates, whereas the crossing test works on truncated whole pixels in
 * 128-bit integers, so its side tests are exact. The segment-to-segment distance runs the crossing
 * test first and falls back on end-point distances.
 */
#include "core/geometry/SxSegment.h"

#include "core/formats/SxPropertySet.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Wide = __int128;

    /** Truncates toward zero to an integer; values beyond +-2^31 are held there and NaN gives 0,
        so the products below can never overflow. */
    Wide truncated (float v) noexcept
    {
        if (! (v == v))
            return 0;
        // The range checks come before the cast because converting an out-of-range float to an
        // integer is undefined.
        const float limit = 2147483648.0f;
        if (v >= limit)  return (Wide) 2147483648LL;
        if (v <= -limit) return (Wide) -2147483648LL;
        return (Wide) (long long) v;
    }

    int signOf (Wide v) noexcept    { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

    /** Both values non-zero and on the same side. */
    bool sameSide (Wide a, Wide b) noexcept
    {
        return a != 0 && b != 0 && signOf (a) == signOf (b);
    }

    // Rounds to nearest when offset is half of |denom|, since the division itself truncates toward
    // zero. 7 / 2 with offset 1 gives 8 / 2 = 4, and -7 / 2 gives -4.
    Wide roundedQuotient (Wide num, Wide denom, Wide offset) noexcept
    {
        return (num < 0 ? num - offset : num + offset) / denom;
    }
}

double SxSegment::updateMetrics() noexcept
{
    // The nudge moves the stored end point itself, so later distance and crossing calls see the
    // changed segment.
    if (mPt2.x == mPt1.x) mPt2.x += 0.01f;
    if (mPt2.y == mPt1.y) mPt2.y += 0.01f;

    dx = (double) (mPt2.x - mPt1.x);
    dy = (double) (mPt2.y - mPt1.y);
    length = std::sqrt (dx * dx + dy * dy);
    directionX = dx / length;
    directionY = dy / length;
    inverseLength = 1.0 / length;
    return length;
}

float SxSegment::distanceTo (const StrokePoint& p) const noexcept
{
    const float ex = mPt2.x - mPt1.x, ey = mPt2.y - mPt1.y;
    float qx = p.x - mPt1.x, qy = p.y - mPt1.y;

    if (! (ex == 0.0f && ey == 0.0f))
    {
        // t is the position of the projection along the segment. For t below 0, q still holds the
        // offset from the start, which is the nearest point. From (0, 0) to (10, 0), the point
        // (13, 4) has t = 1.3, so the offset from the end is (3, 4) and the distance 5.
        const float t = (qy * ey + qx * ex) / (ey * ey + ex * ex);

        if (t > 1.0f)
        {
            qx = p.x - mPt2.x;
            qy = p.y - mPt2.y;
        }
        else if (t >= 0.0f)
        {
            qx = p.x - (mPt1.x + t * ex);
            qy = p.y - (mPt1.y + t * ey);
        }
    }

    return std::sqrt (qx * qx + qy * qy);
}

bool SxSegment::intersect (const SxSegment& other, juce::Point<float>& crossing) const noexcept
{
    const Wide x1 = truncated (mPt1.x), y1 = truncated (mPt1.y);
    const Wide x2 = truncated (mPt2.x), y2 = truncated (mPt2.y);
    const Wide x3 = truncated (other.mPt1.x), y3 = truncated (other.mPt1.y);
    const Wide x4 = truncated (other.mPt2.x), y4 = truncated (other.mPt2.y);

    // a*x + b*y + c is 0 on the line and has opposite signs on its two sides. Both end points of
    // the other segment strictly on one side rule out a crossing; a 0 means touching and passes.
    const Wide a1 = y2 - y1, b1 = x1 - x2, c1 = x2 * y1 - x1 * y2;
    if (sameSide (a1 * x3 + b1 * y3 + c1, a1 * x4 + b1 * y4 + c1))
        return false;

    const Wide a2 = y4 - y3, b2 = x3 - x4, c2 = x4 * y3 - x3 * y4;
    if (sameSide (a2 * x1 + b2 * y1 + c2, a2 * x2 + b2 * y2 + c2))
        return false;

    const Wide denom = a1 * b2 - a2 * b1;
    // This also catches a segment whose end points truncate to the same pixel.
    if (denom == 0)
        return false;

    const Wide offset = (denom < 0 ? -denom : denom) / 2;
    const Wide x = roundedQuotient (b1 * c2 - b2 * c1, denom, offset);
    const Wide y = roundedQuotient (a2 * c1 - a1 * c2, denom, offset);
    crossing = { (float) (long long) x, (float) (long long) y };
    return true;
}

float SxSegment::distanceToSegment (SxSegment other) const noexcept
{
    juce::Point<float> ignored;
    if (intersect (other, ignored))
        return 0.0f;

    // Segments that do not cross are closest at an end point of one of them, so four distances
    // suffice.
    float d = 65535.0f;
    d = std::min (d, other.distanceTo (mPt1));
    d = std::min (d, other.distanceTo (mPt2));
    d = std::min (d, distanceTo (other.mPt1));
    d = std::min (d, distanceTo (other.mPt2));
    return d;
}

void SxSegment::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    nested.setFloat ("mPt1.x", mPt1.x);
    nested.setFloat ("mPt1.y", mPt1.y);
    nested.setFloat ("mPt2.x", mPt2.x);
    nested.setFloat ("mPt2.y", mPt2.y);
    set.setChildSetValue (key, nested);
}

void SxSegment::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;

    SxPropertySet nested;
    nested.readFromXml (*xml);
    mPt1.x = (float) nested.getDoubleValue ("mPt1.x", 0.0);
    mPt1.y = (float) nested.getDoubleValue ("mPt1.y", 0.0);
    mPt2.x = (float) nested.getDoubleValue ("mPt2.x", 0.0);
    mPt2.y = (float) nested.getDoubleValue ("mPt2.y", 0.0);
}

bool intersectRectWithSegment (const PixelRect& r, const SxSegment& segment, juce::Point<float>& crossing) noexcept
{
    const StrokePoint topLeft { r.left, r.top }, topRight { r.right, r.top };
    const StrokePoint bottomRight { r.right, r.bottom }, bottomLeft { r.left, r.bottom };
    const SxSegment edges[] = { { topLeft, topRight }, { topRight, bottomRight },
                                { bottomRight, bottomLeft }, { bottomLeft, topLeft } };

    // A segment lying wholly inside the rectangle meets no edge and gives false.
    for (const auto& edge : edges)
        if (edge.intersect (segment, crossing))
            return true;

    return false;
}
