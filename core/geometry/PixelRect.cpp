/*
 * Does the arithmetic on inclusive pixel rectangles: clipping, growing, fitting one to another,
 * and turning float bounds into whole columns and rows. The unset value serves as an empty start
 * that the first clip, union or point replaces. The fitting methods truncate sizes to whole pixels
 * before comparing proportions. PixelSpan and CopyColumns are the last stage, holding the
 * image-limited bounds that pixel loops run over.
 */
#include "core/geometry/PixelRect.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Two floats compared, one of them returned unchanged.
    inline float minOf (float a, float b) noexcept { return b < a ? b : a; }
    // As in minOf, a NaN on either side makes the comparison false and returns the first argument,
    // so the argument order in the callers matters.
    inline float maxOf (float a, float b) noexcept { return b > a ? b : a; }

    using NumericConversions::floorToLong;
    using NumericConversions::truncToInt;
}

bool PixelRect::isExactlyUnset() const noexcept
{
    return left == kUnsetLow && top == kUnsetLow && right == kUnsetHigh && bottom == kUnsetHigh;
}

bool PixelRect::isUnset() const noexcept
{
    return isExactlyUnset() || (left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f);
}

void PixelRect::clipTo (const PixelRect& other) noexcept
{
    if (isUnset())
    {
        *this = other;
        return;
    }

    // Each edge is held between both edges of the other rectangle, not just one. Clipping (0, 0,
    // 10, 10) to (20, 0, 30, 10) gives left = 20 and right = 20, a single column on the near edge
    // instead of an inverted rectangle.
    left = minOf (maxOf (left, other.left), other.right);
    right = maxOf (minOf (right, other.right), other.left);
    top = minOf (maxOf (top, other.top), other.bottom);
    bottom = maxOf (minOf (bottom, other.bottom), other.top);
}

void PixelRect::unionWith (const PixelRect& other) noexcept
{
    if (isExactlyUnset())
    {
        *this = other;
        return;
    }

    // An unset other needs no test of its own: its 50000 and -50000 lose every comparison against
    // coordinates inside that range.
    left = minOf (other.left, left);
    right = maxOf (other.right, right);
    top = minOf (other.top, top);
    bottom = maxOf (other.bottom, bottom);
}

void PixelRect::includePoint (float x, float y) noexcept
{
    if (isExactlyUnset())
    {
        *this = { x, y, x, y };
        return;
    }

    left = minOf (x, left);
    right = maxOf (x, right);
    top = minOf (y, top);
    bottom = maxOf (y, bottom);
}

void PixelRect::fitCenteredInside (const PixelRect& other) noexcept
{
    const long long w = truncToInt ((double) (right - left));
    const long long h = truncToInt ((double) (bottom - top));
    if (w == 0 || h == 0)
        return;

    const long long W = truncToInt ((double) (other.right - other.left));
    const long long H = truncToInt ((double) (other.bottom - other.top));

    // 64-bit products: the integer arithmetic never overflows for int-sized inputs.
    const long long c = (W * h) / w;
    // c is the height at full width W; if it exceeds H, the height is the limit instead. A 200 x
    // 100 size in 100 x 100 gives c = 50, so the result is 100 x 50 at (0, 25). A 100 x 200 size
    // gives c = 200, so it becomes 50 x 100 at (25, 0).
    const long long nw = c > H ? (H * w) / h : W;
    const long long nh = c < H ? c : H;

    const long long newLeft = (W - nw) / 2;
    const long long newTop = (H - nh) / 2;
    left = (float) newLeft;
    top = (float) newTop;
    right = (float) (newLeft + nw);
    bottom = (float) (newTop + nh);
}

void PixelRect::coverKeepingAspect (const PixelRect& target) noexcept
{
    const double a = (double) truncToInt ((double) right - (double) left + 1.0);
    const double b = (double) truncToInt ((double) bottom - (double) top + 1.0);
    if (a == 0.0 || b == 0.0)
        return;

    const double r = a / b;
    const double tw = (double) truncToInt ((double) target.right - (double) target.left + 1.0);
    const double th = (double) truncToInt ((double) target.bottom - (double) target.top + 1.0);

    double nw, nh;
    // The side that would fall short of the target decides. For a 200 x 100 rectangle and the
    // target (0, 0, 99, 99), r = 2 and the full width would give a height of only 50, so the
    // height is set to 100 and the width to 200. The result runs from -50 to 149.
    if (th > tw / r)
    {
        nh = th;
        nw = th * r;
    }
    else
    {
        nw = tw;
        nh = tw / r;
    }

    const double newLeft = (double) target.left - (nw - tw) * 0.5;
    const double newTop = (double) target.top - (nh - th) * 0.5;
    left = (float) newLeft;
    top = (float) newTop;
    right = (float) (newLeft + nw - 1.0);
    bottom = (float) (newTop + nh - 1.0);
}

PixelRect PixelRect::fitSizeWithin (PixelRect& r, const PixelRect& bounds) noexcept
{
    const int w = truncToInt ((double) (r.right - r.left + 1.0f));
    const int h = truncToInt ((double) (r.bottom - r.top + 1.0f));
    const int bw = truncToInt ((double) (bounds.right - bounds.left + 1.0f));
    const int bh = truncToInt ((double) (bounds.bottom - bounds.top + 1.0f));

    if (w <= bw && h <= bh)
        return r;

    if (h == 0)  // an aspect ratio needs a height; such a rectangle stays as it is
        return r;

    const float a = (float) w / (float) h;
    int newWidth, newHeight;
    if (a > 1.0f)
    {
        newHeight = bh;
        newWidth = truncToInt ((double) ((float) bh * a));
    }
    else
    {
        newWidth = bw;
        newHeight = truncToInt ((double) ((float) bw / a));
    }

    r.right = r.left + (float) newWidth - 1.0f;
    r.bottom = r.top + (float) newHeight - 1.0f;

    // Never enlarges: 200 x 50 in bounds of 100 x 100 has a = 4 and would become 400 x 100, so the
    // original size is restored.
    if (newWidth > w || newHeight > h)
    {
        r.right = r.left + (float) w - 1.0f;
        r.bottom = r.top + (float) h - 1.0f;
    }

    return { r.left, r.top, r.right, r.bottom };
}

CopyColumns CopyColumns::limited (const PixelRect& rect, float destinationX, int sourceWidth, int destinationWidth) noexcept
{
    CopyColumns c;
    c.sourceX = NumericConversions::truncToLong (rect.left);
    c.destinationX = NumericConversions::truncToLong (destinationX);
    c.count = NumericConversions::truncToLong ((double) (rect.right - rect.left + 1.0f));
    // One skip moves both starts, keeping source and destination columns paired. With left -3, ten
    // columns, destination 2 and a destination width of 8, skip is 3: the source starts at 0, the
    // destination at 5, and the count becomes min (7, 3) = 3 if the source is wide enough.
    const long long skip = std::max ({ 0LL, -c.sourceX, -c.destinationX });
    c.sourceX += skip;
    c.destinationX += skip;
    c.count = std::min ({ c.count - skip, (long long) sourceWidth - c.sourceX, (long long) destinationWidth - c.destinationX });
    return c;
}

PixelSpan PixelSpan::covered (const PixelRect& r, int width, int height) noexcept
{
    PixelSpan s;
    if (width <= 0 || height <= 0)
        return s;

    // Loops start at truncate(left) and run while the column is not beyond right,
    // so the last column visited is floor(right) (for a start not above it).
    const long long x0 = truncToInt ((double) r.left);
    const long long y0 = truncToInt ((double) r.top);
    const long long x1 = floorToLong (r.right);
    const long long y1 = floorToLong (r.bottom);

    s.x0 = (int) (x0 < 0 ? 0 : x0);
    s.y0 = (int) (y0 < 0 ? 0 : y0);
    // A far negative right edge is raised to -1, which still ends before any start column and fits
    // an int.
    s.x1 = (int) (x1 > width - 1 ? width - 1 : (x1 < -1 ? -1 : x1));
    s.y1 = (int) (y1 > height - 1 ? height - 1 : (y1 < -1 ? -1 : y1));
    if (s.x1 < s.x0 || s.y1 < s.y0)
        return PixelSpan{};   // canonical empty span
    return s;
}
