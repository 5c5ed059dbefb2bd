#pragma once

#include "core/geometry/PixelRect.h"
#include "core/geometry/StrokePoint.h"

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/**
    The detail ellipse of the brush-painting effects: a rotated ellipse with a soft transition
    between an inner ratio of its radii and its outline.

    A canvas point p has local coordinates (x', y') = p - center turned by -rotation; the outline is
    (x'/rx)^2 + (y'/ry)^2 = 1. The cached trigonometry is valid after updateTrig(); the drawing
    and mask operations call it themselves.
*/
struct SxEllipse
{
    StrokePoint center;              /**< Centre, canvas pixels. */
    StrokePoint radii;               /**< x = half-width rx, y = half-height ry. */
    double rotation = 0.0;           /**< Rotation in radians. */
    double inner = 0.0;              /**< The falloff is flat up to this elliptical distance. */
    bool selected = false;           /**< Selection flag of the ellipse tool. */

    double cosRotation = 1.0;        /**< cos(rotation), after updateTrig(). */
    double sinRotation = 0.0;        /**< sin(rotation), after updateTrig(). */
    double cosNegRotation = 1.0;     /**< cos(-rotation), after updateTrig(). */
    double sinNegRotation = 0.0;     /**< sin(-rotation), after updateTrig(). */
    double inverseRx = 0.0;          /**< 1 / rx, after updateTrig(). */
    double inverseRy = 0.0;          /**< 1 / ry, after updateTrig(). */

    /** Fills the cache from the rotation and radii. */
    void updateTrig() noexcept;

    /** The elliptical distance of a point: 1 on the outline, below 1 inside. */
    double normalizedDistance (const StrokePoint& p) const noexcept;

    /** True when the elliptical distance of the point is below 1. */
    bool containsPoint (const StrokePoint& p) const noexcept;

    /** The whole-pixel bounding box of the rotated box (+-rx, +-ry), (left, top, right - 1, bottom - 1). */
    PixelRect boundingRect() const noexcept;

    /** The midpoint of a side of the rotated box: 0 top, 1 right, 2 bottom, 3 left; (0, 0) otherwise. */
    StrokePoint sideHandlePoint (int side) const noexcept;

    /** Maps the centre and radii between image sizes (the radii map with mode 3 where the mode is 4). */
    void mapBetweenSizes (const StrokePoint& newSize, const StrokePoint& oldSize, int mode) noexcept;

    /** Replaces a point of the unit circle's frame by the canvas point. */
    void localToCanvas (StrokePoint& p) const noexcept;

    /** Replaces a canvas point by its coordinates in the unit circle's frame. */
    void canvasToLocal (StrokePoint& p) const noexcept;

    /** sqrt((cos a rx)^2 + (sin a ry)^2). */
    double radiusAtAngle (double angle) const noexcept;

    /** A corner of the rotated box: x -1/+1 by bit 0, y -1 for 0 and 1, else +1. */
    StrokePoint cornerPoint (int index) const noexcept;

    /** The point of the outline at an angle of the local frame. */
    StrokePoint pointAtAngle (double angle) const noexcept;

    /** Draws the outline as a polygon into the mask with value 255 (0 when erasing). */
    void drawOutlineAlpha (SxImageAlphaByte& mask, bool erase) noexcept;

    /** Draws the outline as a polygon in opaque white (transparent black when erasing). */
    void drawOutlineRgba (SxImageRgbaBytes& image, bool erase) noexcept;

    /** Draws the handles: a centre cross of size crossSize, an optional centre mark, and a
        filled circle of handleRadius on each side handle. */
    void drawHandles (SxImageRgbaBytes& image, bool erase, float handleRadius, float crossSize, bool centreMark) noexcept;

    /** Lays the colour over every pixel with the colour's alpha times the falloff (or the
        inverted falloff). */
    void fillColour (SxImageRgbaBytes& image, std::uint32_t colour, bool inverted) noexcept;
};

/** The smooth falloff of an elliptical distance: 0 up to inner, rising to 1 at the outline (1
    inside falling to 0 when inverted). */
float ellipseFalloff (double distance, double inner, bool inverted) noexcept;

/**
    Renders the ellipse's falloff into the mask with a small dither from the process-wide random
    generator (one draw per pixel). With boundingOnly only the ellipse's bounding box, clipped to
    the mask, is written. Calls updateTrig() first.
*/
void renderEllipseMask (SxEllipse& ellipse, SxImageAlphaByte& mask, bool inverted, bool boundingOnly);
