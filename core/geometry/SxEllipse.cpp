/*
 * Maps between canvas pixels and the unit circle of a rotated ellipse, and uses that mapping to
 * draw outlines, handles, colour fills and soft masks. Outlines and handles go from unit
 * coordinates to the canvas through localToCanvas; fills and masks go the other way, turning each
 * pixel into a normalized distance and then into a falloff weight. Both directions share cached
 * sines, cosines and inverse radii, which updateTrig must refresh after the rotation or radii
 * change. The drawing and mask functions do this themselves, but the const queries use the cache
 * as it stands.
 */
#include "core/geometry/SxEllipse.h"

#include "core/raster/PackedArgb.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/system/SharedRandom.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
    using NumericConversions::truncToInt;

    constexpr double twoPi = 6.283185307179586;

    /** The smallest angular step of the outlines: at most 65536 segments, whatever the radii. */
    constexpr double smallestStep = twoPi / 65536.0;

    StrokePoint pointAt (float x, float y) noexcept
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }

    // Rises from 0 at inner to 1 at distance 1. With inner = 1 the division gives minus infinity
    // inside, NaN on the rim and plus infinity outside, which the clamps turn into a hard edge of
    // 0, 0 and 1.
    float clampedRamp (double distance, double inner) noexcept
    {
        float t = (float) ((distance - inner) / (1.0 - inner));
        if (! (t > 0.0f)) t = 0.0f;   // also catches NaN
        if (t > 1.0f)     t = 1.0f;
        return t;
    }

    // Joins points sampled at equal angle steps and hands each segment to draw. A zero, negative
    // or tiny step is raised to smallestStep, and a NaN step becomes a full turn, so the loop ends
    // in each of these cases.
    template <typename DrawSegment>
    void tracePolygon (const SxEllipse& e, double step, DrawSegment&& draw)
    {
        if (! (step > smallestStep))
            step = (step == step) ? smallestStep : twoPi;

        // Starting one step before angle 0 closes the outline even when the step does not divide
        // the circle. With step 0.5 the first segment runs from 5.783 to 0 and the last from 5.5
        // to 6.0, so they overlap and leave no gap.
        StrokePoint previous = e.pointAtAngle (twoPi - step);
        for (double a = 0.0; a < twoPi; a += step)
        {
            const StrokePoint current = e.pointAtAngle (a);
            draw (previous, current);
            previous = current;
        }
    }
}

float ellipseFalloff (double distance, double inner, bool inverted) noexcept
{
    const float t = clampedRamp (distance, inner);
    const float g = t * t * (3.0f - 2.0f * t);
    return inverted ? 1.0f - g : g;
}

void SxEllipse::updateTrig() noexcept
{
    cosRotation = std::cos (rotation);
    sinRotation = std::sin (rotation);
    cosNegRotation = std::cos (-rotation);
    sinNegRotation = std::sin (-rotation);
    inverseRx = 1.0 / (double) radii.x;
    inverseRy = 1.0 / (double) radii.y;
}

// Undoes the translation and rotation, then divides by the radii, so 1 is the rim. For radii 10
// and 5 without rotation, the offset (6, 4) gives 0.6 and 0.8, hence 1.
double SxEllipse::normalizedDistance (const StrokePoint& p) const noexcept
{
    const float dx = p.x - center.x, dy = p.y - center.y;
    double x = dx, y = dy;

    if (rotation != 0.0)
    {
        x = dx * cosNegRotation - dy * sinNegRotation;
        y = dy * cosNegRotation + dx * sinNegRotation;
    }

    // A coordinate of 0 contributes 0 even for a zero radius, so that a flat ellipse gives the
    // infinite distance of "outside" on its axes rather than 0 / 0.
    const double a = x != 0.0 ? x / (double) radii.x : 0.0;
    const double b = y != 0.0 ? y / (double) radii.y : 0.0;
    return std::sqrt (b * b + a * a);
}

// Points in the soft band between inner and the rim count as inside, since only a full ramp of 1
// excludes a point.
bool SxEllipse::containsPoint (const StrokePoint& p) const noexcept
{
    return 1.0f - clampedRamp (normalizedDistance (p), inner) > 0.0f;
}

// The order is scale, rotate, translate; rotating before scaling would shear the shape. With radii
// 10 and 5 and a quarter turn, (1, 0) lands 10 pixels below the centre.
void SxEllipse::localToCanvas (StrokePoint& p) const noexcept
{
    const double x = (double) p.x * radii.x, y = (double) p.y * radii.y;

    if (rotation != 0.0)
    {
        p.x = (float) (center.x + (x * cosRotation - y * sinRotation));
        p.y = (float) (center.y + (y * cosRotation + x * sinRotation));
    }
    else
    {
        p.x = (float) (center.x + x);
        p.y = (float) (center.y + y);
    }
}

// Reverses localToCanvas. The cached inverse radii are used even without rotation, so updateTrig
// must have run since the radii last changed.
void SxEllipse::canvasToLocal (StrokePoint& p) const noexcept
{
    const float dx = p.x - center.x, dy = p.y - center.y;
    double x = dx, y = dy;

    if (rotation != 0.0)
    {
        x = dx * cosNegRotation - dy * sinNegRotation;
        y = dy * cosNegRotation + dx * sinNegRotation;
    }

    p.x = (float) (x * inverseRx);
    p.y = (float) (y * inverseRy);
}

// Bounds the four rotated corners, so for a turned ellipse the box is wider than the curve. Right
// and bottom are inclusive: centre 5 and radius 3 give 2 to 7. Their start value of 0 keeps them
// from going below -1.
PixelRect SxEllipse::boundingRect() const noexcept
{
    int left = 50000, top = 50000, right = 0, bottom = 0;

    for (int i = 0; i < 4; ++i)
    {
        const StrokePoint c = cornerPoint (i);
        const int x = truncToInt (c.x), y = truncToInt (c.y);
        left = std::min (left, x);
        top = std::min (top, y);
        right = std::max (right, x);
        bottom = std::max (bottom, y);
    }

    return { (float) left, (float) top, (float) right - 1.0f, (float) bottom - 1.0f };
}

// Bit 0 selects the right side and indices from 2 up the bottom, before rotation: 0 top left, 1
// top right, 2 bottom left, 3 bottom right.
StrokePoint SxEllipse::cornerPoint (int index) const noexcept
{
    StrokePoint p = pointAt ((index & 1) != 0 ? 1.0f : -1.0f, index < 2 ? -1.0f : 1.0f);
    localToCanvas (p);
    return p;
}

StrokePoint SxEllipse::sideHandlePoint (int side) const noexcept
{
    // Sides run top, right, bottom, left. The middle of two neighbouring corners is where an axis
    // of the ellipse meets the rim.
    static constexpr int cornersOfSide[4][2] = { { 0, 1 }, { 1, 3 }, { 3, 2 }, { 2, 0 } };
    if (side < 0 || side > 3)
        return pointAt (0.0f, 0.0f);

    return midpoint (cornerPoint (cornersOfSide[side][0]), cornerPoint (cornersOfSide[side][1]));
}

void SxEllipse::mapBetweenSizes (const StrokePoint& newSize, const StrokePoint& oldSize, int mode) noexcept
{
    scaleBetweenSizes (center, newSize, oldSize, mode);
    // Mode 4 also adds a centring offset, which is right for a position but would distort a
    // length, so the radii use plain fit. From 200 x 100 to 100 x 100, the centre (100, 50)
    // becomes (50, 50) and radii (40, 20) become (20, 10).
    scaleBetweenSizes (radii, newSize, oldSize, mode == 4 ? 3 : mode);
}

// Distance from the centre to pointAtAngle of the same angle, which is the curve parameter and not
// the compass direction. Rotation does not change it.
double SxEllipse::radiusAtAngle (double angle) const noexcept
{
    const double a = std::cos (angle) * radii.x, b = std::sin (angle) * radii.y;
    return std::sqrt (a * a + b * b);
}

StrokePoint SxEllipse::pointAtAngle (double angle) const noexcept
{
    StrokePoint p = pointAt ((float) std::cos (angle), (float) std::sin (angle));
    localToCanvas (p);
    return p;
}

void SxEllipse::drawOutlineAlpha (SxImageAlphaByte& mask, bool erase) noexcept
{
    updateTrig();
    // Limits a segment to about 30 pixels of arc, and the cap of 0.5 keeps small ellipses at 13
    // segments. Radii 300 and 400 give a step of 0.06.
    const double step = std::min (30.0 / std::sqrt ((double) radii.x * radii.x + (double) radii.y * radii.y), 0.5);
    const std::uint8_t value = erase ? 0 : 255;
    tracePolygon (*this, step, [&] (const StrokePoint& a, const StrokePoint& b) { drawIntegerLineAlpha (mask, a, b, value); });
}

void SxEllipse::drawOutlineRgba (SxImageRgbaBytes& image, bool erase) noexcept
{
    updateTrig();
    // Segments span at most about 5 pixels of arc, finer than in the alpha outline.
    const double step = 5.0 / std::sqrt ((double) radii.x * radii.x + (double) radii.y * radii.y);
    const std::uint32_t colour = erase ? 0u : 0xFFFFFFFFu;
    tracePolygon (*this, step, [&] (const StrokePoint& a, const StrokePoint& b) { image.drawLine ({ a.x, a.y }, { b.x, b.y }, colour); });
}

void SxEllipse::drawHandles (SxImageRgbaBytes& image, bool erase, float handleRadius, float crossSize, bool centreMark) noexcept
{
    updateTrig();
    const std::uint32_t colour = erase ? 0u : 0xFFFFFFFFu;
    const std::uint32_t rim = erase ? 0u : PackedArgb::fromArgb (255, 0, 0, 0);
    const float cx = center.x, cy = center.y;

    if (crossSize > 0.0f)
    {
        image.drawLine ({ cx, cy - crossSize }, { cx, cy + crossSize }, colour);
        image.drawLine ({ cx - crossSize, cy }, { cx + crossSize, cy }, colour);
    }

    if (centreMark)
    {
        // The larger rim disc goes first, so that the disc drawn over it leaves a ring one pixel
        // wide.
        image.fillCircle ({ cx, cy }, handleRadius + 1.0f, rim);
        image.fillCircle ({ cx, cy }, handleRadius, colour);
    }

    for (int side = 0; side < 4; ++side)
    {
        const StrokePoint h = sideHandlePoint (side);
        image.fillCircle ({ h.x, h.y }, handleRadius, colour);
    }
}

void SxEllipse::fillColour (SxImageRgbaBytes& image, std::uint32_t colour, bool inverted) noexcept
{
    updateTrig();
    if (image.pixels == nullptr)
        return;

    const int alpha = PackedArgb::getAlpha (colour);
    const int r = PackedArgb::getRed (colour), g = PackedArgb::getGreen (colour), b = PackedArgb::getBlue (colour);

    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            const float f = ellipseFalloff (normalizedDistance (pointAt ((float) x, (float) y)), inner, inverted);
            const int E = (int) ((float) alpha * f);
            // Skipping zero coverage also keeps outA above 0 for the divisions below.
            if (E <= 0)
                continue;

            auto& dst = image.pixels[(size_t) y * (size_t) image.width + (size_t) x];

            if (E >= 255)
            {
                dst = PackedArgb::fromArgb (255, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
                continue;
            }

            // Weighs the existing alpha by the uncovered share, dividing by 255 with rounding. E =
            // 64 over an opaque pixel gives F = 191 and outA = 255.
            int F = (255 - E) * PackedArgb::getAlpha (dst) + 128;
            F = (F + (F >> 8)) >> 8;
            const int outA = E + F;
            // Colours are stored unmultiplied, so the weighted sum is divided by the new alpha.
            // The weights E and F add up to outA, which keeps the result within 0 to 255.
            auto mix = [&] (int c, int d) { return (std::uint8_t) ((c * E + F * d) / outA); };
            dst = PackedArgb::fromArgb ((std::uint8_t) outA, mix (r, PackedArgb::getRed (dst)),
                                        mix (g, PackedArgb::getGreen (dst)), mix (b, PackedArgb::getBlue (dst)));
        }
    }
}

namespace
{
    /** Seed of the mask dither. */
    constexpr int64_t kEllipseDitherSeed = 0x2545F4914F6Dll;
}

// Without inverted the mask is 0 inside and near 255 outside. With boundingOnly, pixels beyond the
// box keep their old values.
void renderEllipseMask (SxEllipse& ellipse, SxImageAlphaByte& mask, bool inverted, bool boundingOnly)
{
    ellipse.updateTrig();
    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
        return;

    PixelRect range = mask.getPixelRect();
    if (boundingOnly)
    {
        range = ellipse.boundingRect();
        range.clipTo (mask.getPixelRect());
    }

    const double inner = (double) (float) ellipse.inner;
    // These limits keep the writes below inside the mask whatever the range holds; right and
    // bottom are inclusive.
    const int x0 = std::max (truncToInt (range.left), 0), y0 = std::max (truncToInt (range.top), 0);
    const float right = std::min (range.right, (float) mask.width - 1.0f);
    const float bottom = std::min (range.bottom, (float) mask.height - 1.0f);

    // The dither comes from a generator of its own with a fixed seed: the same ellipse and
    // mask give the same bytes on every call, so the detail dabs that read the mask repeat.
    SeededRandom dither (kEllipseDitherSeed);
    for (int y = y0; (float) y <= bottom; ++y)
    {
        for (int x = x0; (float) x <= right; ++x)
        {
            const float f = ellipseFalloff (ellipse.normalizedDistance (pointAt ((float) x, (float) y)), inner, inverted);
            // One number is drawn per visited pixel, row by row, so changing the range shifts the
            // dither pattern even where the falloff is the same.
            const float u = dither.nextFloat();
            // The dither breaks up bands in the soft edge: f = 0.5 gives 126 for u = 0.1 and 128
            // for u = 0.9. Near f = 0 or 1 it can leave the byte range, hence the clamp.
            const int value = (int) ((u - 0.5f) * 3.0f + f * 255.0f);
            mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x] = (std::uint8_t) std::clamp (value, 0, 255);
        }
    }
}
