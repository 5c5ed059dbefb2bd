#pragma once

#include "core/geometry/StrokePoint.h"

#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Region fills on alpha images: an even-odd scanline polygon fill and a soft
   selection grown from a seed pixel by colour similarity. Both work without
   recursion and with bounded work for any input. */

/** Fills the polygon (vertices truncated toward zero) into the image with the
    value (value * 255 when it is at most 1), even-odd, filling the pixels strictly
    between each pair of edge crossings of a row. An open list is closed by
    appending a copy of its first point to the caller's list. Vertices are held to
    +-4194304 so that absurd coordinates cannot make the walk endless. */
void fillPolygon (SxImageAlphaByte& image, std::vector<StrokePoint>& points, float value);

/** Grows a soft selection into the mask (same size as the image) from the seed:
    each connected pixel whose similarity to the seed colour, 255 - 255 * the
    tolerance-scaled distance, exceeds its mask value gets that similarity. Zero
    tolerances accept only the seed colour exactly. At most 99999 scan points are
    taken; a mask of another size is left alone. */
void floodFillSimilarity (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, StrokePoint seed, int toleranceRed,
                          int toleranceGreen, int toleranceBlue, int toleranceAlpha);
