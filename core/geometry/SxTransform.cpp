/*
 * Maintains a rotated rectangle on the canvas, maps points between it and a unit square, and draws
 * images or masks through that mapping. updateCorners() derives the corners and mapping
 * coefficients from centre, scale and orientation; canvasToUnit() reads the coefficients and
 * unitToCanvas() the corners. The drawing functions refresh both before visiting pixels. The hit
 * tests, overlap tests and dragHandle() read what is cached, so a caller that changes the source
 * values must call updateCorners() before using them.
 */
#include "core/geometry/SxTransform.h"

#include "core/system/RowBands.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/geometry/PolygonClipper.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    using NumericConversions::truncToInt;

    StrokePoint pointAt (float x, float y) noexcept
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }

    /** Straight-alpha "over" of a colour (r, g, b) with coverage a onto a pixel word. */
    void layOver (std::uint32_t& dst, int a, int r, int g, int b) noexcept
    {
        if (a <= 0)
            return;

        if (a >= 255)
        {
            dst = PackedArgb::fromArgb (255, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
            return;
        }

        // The two steps divide by 255 with rounding. F is the weight left to the old pixel; since
        // a is at least 1 here, outA cannot be 0. With a = 128 over an opaque pixel F is 127 and
        // outA 255, so red 0 under red 200 becomes 25600 / 255 = 100.
        int F = (255 - a) * PackedArgb::getAlpha (dst) + 128;
        F = (F + (F >> 8)) >> 8;
        const int outA = a + F;
        auto mix = [&] (int d, int s) { return (std::uint8_t) ((F * d + a * s) / outA); };
        dst = PackedArgb::fromArgb ((std::uint8_t) outA,
                                    mix (PackedArgb::getRed (dst), r),
                                    mix (PackedArgb::getGreen (dst), g),
                                    mix (PackedArgb::getBlue (dst), b));
    }

    /**
        The drawing operations' pixel loop: refreshes the corners, then visits every whole pixel
        of the (widened, clipped) bounding box and calls visit (x, y, u, v) for those whose unit
        coordinates lie inside the rectangle, or for all of them when insideOnly is false.
    */
    template <typename Visit>
    void forEachPixel (SxTransform& t, int targetWidth, int targetHeight, std::optional<PixelRect> clip,
                       bool insideOnly, Visit&& visit, bool rowsInParallel = false)
    {
        t.updateCorners();

        if (targetWidth <= 0 || targetHeight <= 0)
            return;

        // getBounds() truncates the corners and takes 1 off the right and bottom. The two extra
        // pixels bring back cut edge pixels and leave room for the one-pixel soft edge that
        // fillCoverage() draws outside the rectangle.
        PixelRect r = t.getBounds();
        if (! r.isUnset())
        {
            r.left -= 2.0f;
            r.top -= 2.0f;
            r.right += 2.0f;
            r.bottom += 2.0f;
        }

        r.clipTo (PixelRect::ofSize (targetWidth, targetHeight));
        if (clip.has_value())
            r.clipTo (*clip);

        // The clips keep the loop inside the target; make sure of it for any clip rectangle.
        const int x0 = std::max (truncToInt (r.left), 0), y0 = std::max (truncToInt (r.top), 0);
        const float right = std::min (r.right, (float) targetWidth - 1.0f);
        const float bottom = std::min (r.bottom, (float) targetHeight - 1.0f);

        const auto visitRows = [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                for (int x = x0; (float) x <= right; ++x)
                {
                    float u = (float) x, v = (float) y;
                    t.canvasToUnit (u, v);

                    // The upper limits are exclusive, so u and v can scale directly to source
                    // columns and rows. NaN coordinates fail the comparisons and are skipped in
                    // this mode.
                    if (! insideOnly || (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                        visit (x, y, u, v);
                }
            }
        };
        // Turns the inclusive float limit into an exclusive row number, the form visitRows takes.
        // An empty box leaves endRow at y0, hence no rows.
        int endRow = y0;
        while ((float) endRow <= bottom)
            ++endRow;
        if (! rowsInParallel)
        {
            visitRows (y0, endRow);
            return;
        }
        // A visit writing only its own pixel from what no visit writes gives the same
        // pixels in bands of rows on every processor.
        runRowBands (endRow - y0, std::max (1, (int) right - x0 + 1), [&] (int first, int end)
        {
            visitRows (y0 + first, y0 + end);
        });
    }

    /** The source byte for unit coordinates: bilinear, or the nearest pixel. */
    int sampleAlphaSource (const SxImageAlphaByte& source, float u, float v, bool bilinear) noexcept
    {
        const float sx = (float) source.width * u, sy = (float) source.height * v;
        if (bilinear)
            return source.sampleAt (sx, sy, 1);

        // Truncation picks the pixel that contains the position: for a source 4 wide, u = 0.6
        // gives 2.4 and column 2. The clamp keeps the index inside the source for any coordinate.
        const int col = std::clamp (truncToInt (sx), 0, source.width - 1);
        const int row = std::clamp (truncToInt (sy), 0, source.height - 1);
        return source.pixels[(size_t) row * (size_t) source.width + (size_t) col];
    }

    bool hasPixels (const SxImageAlphaByte& i) noexcept    { return i.pixels != nullptr && i.width > 0 && i.height > 0; }
    bool hasPixels (const SxImageRgbaBytes& i) noexcept    { return i.pixels != nullptr && i.width > 0 && i.height > 0; }

    /** The source coverage scaled by the soft edge and the opacity. */
    int scaledCoverage (int a, const SxTransform& t, int x, int y, bool softEdges, float opacity) noexcept
    {
        if (softEdges)
            a = (int) (transformCoverage (t, (float) x, (float) y, true) * (float) a);
        // The product is truncated, so 255 at opacity 0.5 gives 127. Nothing clamps it here: the
        // opacity must lie in 0 to 1 for the result to stay within a byte.
        if (opacity != 1.0f)
            a = (int) ((float) a * opacity);
        return a;
    }
}

//==============================================================================
SxTransform::SxTransform (const StrokePoint& centre, double newOrientation, const StrokePoint& size) noexcept
    : center (centre), orientation (newOrientation), scale (size)
{
}

void SxTransform::updateCorners()
{
    // U = (cos, -sin) runs along the width and V = (sin, cos) along the height. At orientation 0
    // the corners c0, c1, c2, c3 are top left, bottom left, top right and bottom right: size 100 x
    // 50 around (100, 100) gives (50, 75), (50, 125), (150, 75) and (150, 125).
    const double s = std::sin (orientation), c = std::cos (orientation);
    const double halfW = (double) scale.x / 2.0, halfH = (double) scale.y / 2.0;

    const float ux = (float) (halfW * c), uy = (float) (halfW * -s);   // (w/2) U
    const float vx = (float) (halfH * s), vy = (float) (halfH * c);    // (h/2) V

    c0 = center; c0.x = center.x - ux - vx; c0.y = center.y - uy - vy;
    c1 = center; c1.x = center.x - ux + vx; c1.y = center.y - uy + vy;
    c2 = center; c2.x = center.x + ux - vx; c2.y = center.y + uy - vy;
    c3 = center; c3.x = center.x + ux + vx; c3.y = center.y + uy + vy;

    origin = c0;

    // The mapping is measured from c0 along the edge to c2. That edge must have a length, because
    // its inverse scales the axis and the coefficients.
    const double dx = (double) c2.x - (double) c0.x, dy = (double) c2.y - (double) c0.y;
    invLength = (float) (1.0 / std::sqrt (dx * dx + dy * dy));
    axisX = (float) (dx * invLength);
    axisY = (float) (dy * invLength);

    StrokePoint p1 = c1, p3 = c3;
    toSegmentLocalCoordinates (p1, c0, c2);
    toSegmentLocalCoordinates (p3, c0, c2);
    const float a1 = p1.x, b1 = p1.y, a3 = p3.x, b3 = p3.y;

    // m compares how far c3 and c1 lie from the edge c0-c2. With c1 at local (0, b) and c3 at (1,
    // b), m is 1 and k0, k1 and k2 become 0, which reduces canvasToUnit() to a turn and two
    // scales; the other terms serve four-cornered shapes that are not rectangles.
    const float inverseB1 = 1.0f / b1;
    const float m = (float) (b3 * inverseB1);
    k0 = -a1;
    k1 = (float) ((a3 - a1 * m - 1.0f) / m);
    k2 = (float) (m - 1.0f);
    k3 = (float) (invLength * inverseB1);
}

void SxTransform::mapBetweenSizes (const StrokePoint& newSize, const StrokePoint& oldSize, int mode)
{
    // Only the centre and scale change. The corners and mapping keep describing the old size until
    // updateCorners() runs.
    scaleBetweenSizes (center, newSize, oldSize, mode);
    scaleBetweenSizes (scale, newSize, oldSize, mode == 4 ? 3 : mode);
}

PixelRect SxTransform::getBounds() const noexcept
{
    // Right and bottom start at 0, so corners at negative positions never bring the returned right
    // or bottom below -1. For corners spanning x 50 to 150 and y 75 to 125 the result is (50, 75,
    // 149, 124).
    int left = 50000, top = 50000, right = 0, bottom = 0;

    for (const auto* c : { &c0, &c1, &c2, &c3 })
    {
        const int x = truncToInt (c->x), y = truncToInt (c->y);
        if (x < left)   left = x;
        if (y < top)    top = y;
        if (x > right)  right = x;
        if (y > bottom) bottom = y;
    }

    return { (float) left, (float) top, (float) right - 1.0f, (float) bottom - 1.0f };
}

void SxTransform::canvasToUnit (float& x, float& y) const noexcept
{
    // q is the scaled distance across the edge c0-c2 and r the position along it. Both are
    // finished before x and y are overwritten, because each result needs both of them.
    const float px = x - origin.x, py = y - origin.y;
    const float q = (axisX * py - axisY * px) * k3;
    const float r = (axisX * px + axisY * py) * invLength + k0 * q;
    x = (float) ((double) r / (double) (k1 * q + 1.0f));
    y = (float) ((double) q / (double) (k2 * r + 1.0f));
}

void SxTransform::unitToCanvas (float& u, float& v) const noexcept
{
    // The inputs are also the outputs, so they are copied first. The point is interpolated at v on
    // the edges c0-c1 and c2-c3, then at u between those two points. This reads only the corners,
    // and values outside 0 to 1 extrapolate.
    const float fu = u, fv = v;
    const float ax = c0.x + (c1.x - c0.x) * fv, ay = c0.y + (c1.y - c0.y) * fv;
    const float bx = c2.x + (c3.x - c2.x) * fv, by = c2.y + (c3.y - c2.y) * fv;
    u = ax + (bx - ax) * fu;
    v = ay + (by - ay) * fu;
}

void SxTransform::remapBetweenReferences (SxTransform newReference, SxTransform oldReference)
{
    StrokePoint m[4];
    const StrokePoint* corners[4] = { &c0, &c1, &c2, &c3 };

    // Each corner keeps its unit position while the reference changes underneath it. This needs
    // current corners here, a current mapping in the old reference and current corners in the new
    // one.
    for (int i = 0; i < 4; ++i)
    {
        float x = corners[i]->x, y = corners[i]->y;
        oldReference.canvasToUnit (x, y);
        newReference.unitToCanvas (x, y);
        m[i] = pointAt (x, y);
    }

    // The mapped corners need not form a rectangle, for instance when the reference is stretched
    // unevenly under a turned shape. Taking the smallest distance between opposite sides as height
    // and width, and the middle of the diagonal as centre, turns them back into one.
    const float height = SxSegment (m[1], m[3]).distanceToSegment (SxSegment (m[0], m[2]));
    const float width = SxSegment (m[1], m[0]).distanceToSegment (SxSegment (m[3], m[2]));

    scale = pointAt (width, height);
    center = pointAt ((m[0].x + m[3].x) / 2.0f, (m[0].y + m[3].y) / 2.0f);

    // The angle is taken along the longer dimension, where the arm from side to centre is longer
    // and rounding turns it less. At orientation 0 the width arm (50, 0) gives atan2(50, 0) - pi/2
    // = 0, and the height arm (0, 25) gives 0 directly. Whole turns in the previous orientation
    // are not preserved.
    const float halfPi = 1.5707964f;
    if (height < width)
        orientation = std::atan2 (center.x - (m[0].x + m[1].x) / 2.0f, center.y - (m[0].y + m[1].y) / 2.0f) - halfPi;
    else
        orientation = std::atan2 (center.x - (m[0].x + m[2].x) / 2.0f, center.y - (m[0].y + m[2].y) / 2.0f);

    updateCorners();
}

bool SxTransform::intersectsRect (const PixelRect& r) const
{
    // Three cases make an overlap: a corner of this shape in the rectangle, the rectangle's
    // corners all covered by this shape, or crossing outlines. The first two are needed because a
    // shape wholly inside the other crosses no edge.
    if (! r.isUnset())
        for (const auto* c : { &c0, &c2, &c1, &c3 })
            if (pixelRectContainsPoint (r, *c))
                return true;

    if (transformCoverage (*this, r.left, r.top, true) != 0.0f
         && transformCoverage (*this, r.left, r.bottom, true) != 0.0f
         && transformCoverage (*this, r.right, r.top, true) != 0.0f
         && transformContainsPoint (*this, pointAt (r.right, r.bottom)))
        return true;

    const StrokePoint tl = pointAt (r.left, r.top), tr = pointAt (r.right, r.top);
    const StrokePoint bl = pointAt (r.left, r.bottom), br = pointAt (r.right, r.bottom);
    const SxSegment sides[] = { { tl, bl }, { bl, br }, { br, tr }, { tr, tl } };
    const SxSegment edges[] = { { c0, c1 }, { c1, c3 }, { c3, c2 }, { c2, c0 } };

    PixelRect crossings;
    int count = 0;

    for (const auto& edge : edges)
    {
        for (const auto& side : sides)
        {
            juce::Point<float> p;
            if (edge.intersect (side, p))
            {
                crossings.includePoint (p.x, p.y);
                ++count;
            }
        }
    }

    // Any number of crossings means the outlines overlap (a square over itself turned by 45
    // degrees crosses eight times without either holding a corner of the other).
    return count > 0 && ! crossings.isUnset();
}

StrokePoint SxTransform::handlePoint (int handle) const noexcept
{
    switch (handle)
    {
        case 0: return c0;
        case 1: return c1;
        case 2: return c2;
        case 3: return c3;
        // At orientation 0 handles 4, 5, 6 and 7 are the middles of the top, bottom, left and
        // right sides. dragHandle() relies on the same numbering.
        case 4: return midpoint (c0, c2);
        case 5: return midpoint (c1, c3);
        case 6: return midpoint (c0, c1);
        case 7: return midpoint (c2, c3);
        default: return {};
    }
}

void SxTransform::dragHandle (int handle, const StrokePoint& p, bool modifier, bool keepCenter,
                              const StrokePoint& minimum) noexcept
{
    if (handle < 0 || handle > 7)
        return;

    // Works in the rectangle's own axes, so dragging behaves alike at every orientation. Only
    // centre and scale are updated: call updateCorners() before the next corner drag, as the
    // corner anchors below come from the cached corners.
    const float c = std::cos ((float) orientation), s = std::sin ((float) orientation);
    const float ux = c, uy = -s, vx = s, vy = c;
    const float w0 = scale.x, h0 = scale.y;

    // The anchor is the corner or side middle opposite the handle, the point from which the new
    // size is measured.
    StrokePoint anchor;
    switch (handle)
    {
        case 0:  anchor = c3; break;
        case 1:  anchor = c2; break;
        case 2:  anchor = c1; break;
        case 3:  anchor = c0; break;
        case 4:  anchor = pointAt (center.x + h0 / 2.0f * vx, center.y + h0 / 2.0f * vy); break;
        case 5:  anchor = pointAt (center.x - h0 / 2.0f * vx, center.y - h0 / 2.0f * vy); break;
        case 6:  anchor = pointAt (center.x + w0 / 2.0f * ux, center.y + w0 / 2.0f * uy); break;
        default: anchor = pointAt (center.x - w0 / 2.0f * ux, center.y - w0 / 2.0f * uy); break;
    }

    const float ex = p.x - anchor.x, ey = p.y - anchor.y;
    // These are the dot products of the drag vector with U and V, giving its extent along the
    // width and the height.
    const float pu = ex * c - ey * s;
    const float pv = ex * s + ey * c;

    auto moveCentre = [&] (float alongU, float alongV)
    {
        center.x += alongU * ux + alongV * vx;
        center.y += alongU * uy + alongV * vy;
    };

    if (handle <= 3)
    {
        // su and sv point from the anchor toward the handle, so an outward drag gives positive
        // sizes. Dragging past the anchor is held at the minimum instead of flipping the
        // rectangle.
        const float su = (handle == 0 || handle == 1) ? -1.0f : 1.0f;
        const float sv = (handle == 0 || handle == 2) ? -1.0f : 1.0f;
        float W = std::max (su * pu, minimum.x);
        float H = std::max (sv * pv, minimum.y);

        if (modifier)
        {
            // Keeps the ratio by enlarging whichever side falls short, so a positive minimum
            // applied above still holds. From 100 x 50 the ratio is 2: a drag to 150 x 60 becomes
            // 150 x 75. The old height must not be 0.
            const float ar = w0 / h0;
            auto signOf = [] (float v) { return v < 0.0f ? -1.0f : 1.0f; };

            if (std::abs (W) > std::abs (H * ar))
                H = std::abs (W / ar) * signOf (H);
            else
                W = std::abs (H * ar) * signOf (W);
        }

        scale.x = W;
        scale.y = H;

        // Moving the centre by half the growth keeps the anchor in place. With the 100 x 50
        // example around (100, 100), dragging handle 3 to (170, 135) gives 120 x 60 and centre
        // (110, 105), so c0 stays at (50, 75).
        if (! keepCenter)
            moveCentre (su * (W - w0) / 2.0f, sv * (H - h0) / 2.0f);

        return;
    }

    const bool vertical = handle == 4 || handle == 5;
    const float sign = (handle == 4 || handle == 6) ? -1.0f : 1.0f;
    const float old = vertical ? h0 : w0;
    const float N = std::max (sign * (vertical ? pv : pu), vertical ? minimum.y : minimum.x);
    float& dimension = vertical ? scale.y : scale.x;

    if (modifier)
    {
        // The side's change is applied at both ends because the centre stays put: from 100, a drag
        // measuring 110 gives 2 * 110 - 100 = 120.
        dimension = 2.0f * N - old;
        return;
    }

    dimension = N;
    // Half the growth, taken in the handle's direction, holds the opposite side still. Growing
    // handle 4 from 50 to 60 moves the centre by -5 along V.
    const float shift = sign * (N - old) / 2.0f;
    if (vertical)
        moveCentre (0.0f, shift);
    else
        moveCentre (shift, 0.0f);
}

SxSegment SxTransform::edgeSegment (int edge) const noexcept
{
    // The edges follow the outline c0, c1, c3, c2, each starting where the previous one ends. The
    // derived values of the returned segment are not computed.
    switch (edge)
    {
        case 0:  return { c0, c1 };
        case 1:  return { c1, c3 };
        case 2:  return { c3, c2 };
        case 3:  return { c2, c0 };
        default: return {};
    }
}

PixelRect SxTransform::overlapBounds (const SxTransform& other) const
{
    auto outline = [] (const SxTransform& t)
    {
        ClipContour contour;
        // c3 comes before c2 because the numeric order would make the outline cross itself. The
        // repeated c0 closes it.
        for (const auto* c : { &t.c0, &t.c1, &t.c3, &t.c2, &t.c0 })
            contour.vertices.push_back ({ (double) c->x, (double) c->y });

        ClipPolygon polygon;
        addPolygonContour (polygon, contour, 0);
        return polygon;
    };

    ClipPolygon subject = outline (*this), clip = outline (other), result;
    clipPolygons (clipIntersection, subject, clip, result);
    freePolygon (subject);
    freePolygon (clip);

    PixelRect bounds;
    // Two convex outlines intersect in at most one convex piece, so the first contour is enough.
    // Without one the bounds stay default-constructed, which transformsOverlap() tests with
    // isUnset().
    if (result.getNumContours() > 0 && ! result.contours[0].vertices.empty())
    {
        const auto& vertices = result.contours[0].vertices;
        bounds = { (float) vertices[0].x, (float) vertices[0].y, (float) vertices[0].x, (float) vertices[0].y };
        for (const auto& v : vertices)
        {
            bounds.left = std::min (bounds.left, (float) v.x);
            bounds.top = std::min (bounds.top, (float) v.y);
            bounds.right = std::max (bounds.right, (float) v.x);
            bounds.bottom = std::max (bounds.bottom, (float) v.y);
        }
    }

    freePolygon (result);
    return bounds;
}

void SxTransform::drawAlphaImage (SxImageAlphaByte& target, const SxImageAlphaByte& source, std::optional<PixelRect> clip,
                                  bool softEdges, bool bilinear, float opacity)
{
    // Even when there is nothing to draw the corners are refreshed, so callers find the same state
    // after either path.
    if (! hasPixels (source) || ! hasPixels (target))
        return updateCorners();

    forEachPixel (*this, target.width, target.height, clip, true, [&] (int x, int y, float u, float v)
    {
        const int a = scaledCoverage (sampleAlphaSource (source, u, v, bilinear), *this, x, y, softEdges, opacity);
        auto& dst = target.pixels[(size_t) y * (size_t) target.width + (size_t) x];
        // Adds the source's share of what is still missing to 255, so overlapping draws build up
        // without wrapping. With 100 in the mask and a = 128 the result is 100 + 155 * 128 / 255 =
        // 177. Drawing a buffer onto itself runs in one sequence, since other rows could otherwise
        // change pixels being read.
        dst = (std::uint8_t) (dst + (255 - dst) * a / 255);
    }, target.pixels != source.pixels);
}

void SxTransform::drawRgbaImage (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, std::optional<PixelRect> clip,
                                 bool softEdges, bool bilinear, float opacity)
{
    if (! hasPixels (source) || ! hasPixels (target))
        return updateCorners();

    forEachPixel (*this, target.width, target.height, clip, true, [&] (int x, int y, float u, float v)
    {
        const float sx = (float) source.width * u, sy = (float) source.height * v;
        std::uint32_t s = 0;
        if (bilinear)
            source.sample (s, sx, sy, 1);
        else
            s = source.getPixel (std::clamp (truncToInt (sx), 0, source.width - 1),
                                 std::clamp (truncToInt (sy), 0, source.height - 1));

        // The source's alpha becomes the blend coverage while its colour goes in unscaled, as
        // layOver() expects straight alpha.
        const int a = scaledCoverage (PackedArgb::getAlpha (s), *this, x, y, softEdges, opacity);
        layOver (target.pixels[(size_t) y * (size_t) target.width + (size_t) x], a,
                 PackedArgb::getRed (s), PackedArgb::getGreen (s), PackedArgb::getBlue (s));
    });
}

void SxTransform::drawBorderMask (SxImageAlphaByte& target, float border, std::optional<PixelRect> clip)
{
    if (! hasPixels (target))
        return updateCorners();

    const float w = scale.x, h = scale.y;
    // The band is 8 percent of the longer side, times border: for 100 x 50 and border 0.5 it is 4
    // pixels on every side.
    const float band = std::max (w, h) * 20.0f * 0.004f * border;

    forEachPixel (*this, target.width, target.height, clip, true, [&] (int x, int y, float u, float v)
    {
        const float du = std::min (u, 1.0f - u) * w;
        const float dv = std::min (v, 1.0f - v) * h;
        float value = 0.0f;

        // du and dv are pixel distances to the nearest sides. Pixels nearer than the band are
        // full, and the next pixel inward fades: with a band of 4, du = 4.25 and a larger dv, the
        // value is 0.75 * 255 = 191 after truncation. A border of 0.05 or less leaves 0.
        if (border > 0.05f && (band > du || band > dv))
            value = 255.0f;
        else if (border > 0.05f && ((du - band >= 0.0f && du - band < 1.0f) || (dv - band >= 0.0f && dv - band < 1.0f)))
            value = (float) (int) ((1.0f - std::min (du - band, dv - band)) * 255.0f);

        const float coverage = transformCoverage (*this, (float) x, (float) y, true);
        // This replaces the old mask value instead of adding to it, so interior pixels beyond the
        // band are cleared. Pixels outside the rectangle are not visited.
        target.pixels[(size_t) y * (size_t) target.width + (size_t) x] = (std::uint8_t) (int) (value * coverage);
    });
}

//==============================================================================
float transformCoverage (const SxTransform& t, float x, float y, bool softEdge) noexcept
{
    float u = x, v = y;
    t.canvasToUnit (u, v);

    // NaN compares unequal to itself; such coordinates count as not covered.
    if (! (u == u) || ! (v == v))
        return 0.0f;

    const float inside = (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f) ? 1.0f : 0.0f;
    if (! softEdge)
        return inside;

    // Converts the overshoot beyond the unit square into pixels and caps it at 1. For a width of
    // 100, u = 1.005 is half a pixel outside, which gives coverage 0.5 when v is inside. Outside a
    // corner the two factors multiply.
    auto distanceOutside = [] (double a, double size)
    {
        if (a >= 0.0 && a <= 1.0) return 0.0;
        if (a < 0.0)              return std::min (-a * size, 1.0);
        return std::min ((a - 1.0) * size, 1.0);
    };

    const double du = distanceOutside (u, t.scale.x);
    const double dv = distanceOutside (v, t.scale.y);
    const double r = (1.0 - du) * (1.0 - dv);
    return r < 1.0 ? (float) r : inside;
}

bool transformContainsPoint (const SxTransform& t, const StrokePoint& p) noexcept
{
    // The soft edge is included, so a point less than a pixel outside a side still counts as
    // contained.
    return transformCoverage (t, p.x, p.y, true) != 0.0f;
}

bool transformsOverlap (const SxTransform& a, const SxTransform& b)
{
    auto allCornersCovered = [] (const SxTransform& by, const SxTransform& of)
    {
        for (const auto* c : { &of.c0, &of.c1, &of.c2, &of.c3 })
            if (transformCoverage (by, c->x, c->y, true) == 0.0f)
                return false;
        return true;
    };

    // Full containment either way is settled by the cheaper corner test, and only the rest needs
    // polygon clipping. Both transforms must have current corners and mappings.
    if (allCornersCovered (a, b) || allCornersCovered (b, a))
        return true;

    return ! a.overlapBounds (b).isUnset();
}

bool pixelRectContainsPoint (const PixelRect& r, const StrokePoint& p) noexcept
{
    // All four sides are inclusive, unlike the unit-square test, which excludes its far sides.
    return ! r.isUnset() && r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

void drawRgbaImageMasked (SxTransform& t, SxImageRgbaBytes& target, const SxImageRgbaBytes& source,
                          SxTransform mask, std::optional<PixelRect> clip, bool softEdges)
{
    if (! hasPixels (source) || ! hasPixels (target))
        return t.updateCorners();

    forEachPixel (t, target.width, target.height, clip, true, [&] (int x, int y, float, float)
    {
        // t decides which pixels are visited, but the mask's unit coordinates choose the source
        // pixel, so the image is stretched over the mask and seen through t. Only t is refreshed
        // by the loop; the mask's mapping must already be current.
        float mu = (float) x, mv = (float) y;
        mask.canvasToUnit (mu, mv);
        if (! (mu >= 0.0f && mu < 1.0f && mv >= 0.0f && mv < 1.0f))
            return;

        std::uint32_t s = source.getPixel (std::clamp (truncToInt ((float) source.width * mu), 0, source.width - 1),
                                           std::clamp (truncToInt ((float) source.height * mv), 0, source.height - 1));
        if (softEdges)
            s = PackedArgb::withAlpha (s, (std::uint8_t) (int) (transformCoverage (t, (float) x, (float) y, true)
                                                                * (float) PackedArgb::getAlpha (s)));

        blendPixelOver (target.pixels[(size_t) y * (size_t) target.width + (size_t) x], s);
    });
}

void fillCoverage (SxTransform& t, SxImageAlphaByte& target, std::optional<PixelRect> clip, bool softEdges)
{
    if (! hasPixels (target))
        return t.updateCorners();

    // Pixels outside the rectangle are visited as well, because the soft edge gives them partial
    // coverage.
    forEachPixel (t, target.width, target.height, clip, false, [&] (int x, int y, float, float)
    {
        const float c = transformCoverage (t, (float) x, (float) y, softEdges);
        if (c == 0.0f)
            return;

        const int a = ((int) (c * 255.0f)) % 256;
        auto& dst = target.pixels[(size_t) y * (size_t) target.width + (size_t) x];
        dst = (std::uint8_t) (dst + (255 - dst) * a / 255);
    });
}

void drawAlphaImageColoured (SxTransform& t, SxImageRgbaBytes& target, const SxImageAlphaByte& source,
                             std::uint32_t colour, std::optional<PixelRect> clip, bool softEdges,
                             bool bilinear, float opacity)
{
    if (! hasPixels (source) || ! hasPixels (target))
        return t.updateCorners();

    const int A = PackedArgb::getAlpha (colour);

    forEachPixel (t, target.width, target.height, clip, true, [&] (int x, int y, float u, float v)
    {
        const int a = scaledCoverage (sampleAlphaSource (source, u, v, bilinear), t, x, y, softEdges, opacity);
        // Multiplies the colour's alpha by the mask coverage and divides by 255 with rounding: 128
        // and 200 give J = 25728 and k = 100.
        const int J = A * a + 128;
        const int k = (J + J / 256) >> 8;
        layOver (target.pixels[(size_t) y * (size_t) target.width + (size_t) x], k,
                 PackedArgb::getRed (colour), PackedArgb::getGreen (colour), PackedArgb::getBlue (colour));
    });
}
