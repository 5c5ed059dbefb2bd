#pragma once

#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Soft tapered strokes: a segment is a capsule whose radius and opacity run linearly
   from one end to the other, its coverage falling from the axis to the rim; short
   such strokes are scattered over an image where a density mask allows, each
   decision and end point drawn from hashedRandomFloat of the pixel's index, so a
   rerun gives the same strokes. */

/** One tapered segment: end points with their radii and opacities. */
struct TaperedSegment
{
    float x0 = 0.0f, y0 = 0.0f, radius0 = 1.0f, opacity0 = 1.0f;
    float x1 = 0.0f, y1 = 0.0f, radius1 = 1.0f, opacity1 = 1.0f;
};

/** Draws the segment in the colour into the image (straight alpha). Along the axis
    at fraction f the radius is R = r0 + (r1 - r0) f and the opacity O likewise;
    where R is below the minimum radius the stroke is drawn at the minimum radius
    with O scaled by R / minimum. Coverage trunc((1 - sqrt(c^2 + s^2)) x 255 x O) (at
    most 255), s the distance from the axis / R and c the distance beyond an end in
    units of that end's radius (factor 100 for a radius below 0.01); the colour is
    laid over with coverage trunc(coverage / 255 x colour alpha). Only the segment's
    box enlarged by max(minimum radius, r0, r1) is visited; a segment of zero length
    draws nothing. */
void drawTaperedSegment (SxImageRgbaBytes& image, std::uint32_t colour, const TaperedSegment& segment,
                         float minimumRadius);

/** The settings of scatterTaperedStrokes. */
struct TaperedScatterSpec
{
    float spacing = 4.0f;                  ///< mean distance between stroke starts where the mask is 255
    float length = 10.0f;                  ///< extent of a stroke's end points, times scale
    bool colourFromSource = false;         ///< sample each stroke's colour from the colour source
    std::uint32_t colour = 0x000000FFu;    ///< the colour when not sampled (opaque black)
    float radius = 1.5f;                   ///< radius of both ends
    float scale = 1.0f;                    ///< document scale; also the minimum radius
};

/** Scatters strokes over the target: a pixel (x, y) with density value v > 0 starts
    one when hashedRandomFloat (i, 0) < v e / 255, i = y x width + x and
    e = (1 / spacing)^2 / scale; its end points are (x, y) + (r(i + 1) - 0.5,
    r(i + 3) - 0.5) f and (x, y) + (r(i + 2) - 0.5, r(i + 4) - 0.5) f with
    f = length x scale and r(k) = hashedRandomFloat (k, 0). The colour is the given
    one, or the colour source's pixel at the same position scaled to its size. The
    density mask must have the target's size (otherwise nothing is drawn); the colour
    source may have any size. Draws from the shared generator: not for several
    threads at once. */
void scatterTaperedStrokes (SxImageRgbaBytes& target, const SxImageRgbaBytes* colourSource,
                            const SxImageAlphaByte& density, const TaperedScatterSpec& spec);
