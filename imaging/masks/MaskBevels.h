#pragma once

#include "imaging/masks/SxBevelCallback.h"

#include <cstdint>

class SxImageAlphaByte;

/* Ramps near the outline of a mostly two-valued mask: the basis of bevel and
   emboss renderings. An edge pixel is one of value 128 or more with at least one
   of its eight neighbours below 128 (rows and columns beyond the image repeat the
   border ones, so the border makes no edge). The ramp of width R at offset
   (dx, dy) from an edge pixel is the cone trunc((1 - sqrt(q)) * 255) with
   q = (ex^2 + ey^2) / R^2, ex = |dx| - 0.5 (0 for dx = 0), ey likewise; 0 from
   q = 1 on. Source and target must have one size (otherwise the target is left as
   it was); they may be the same image. */

/** Marks the edge pixels of one row: 255 for an edge pixel, 0 otherwise. The three
    rows are the row above (the row itself at the top), the row and the row below. */
void markMaskEdgeRow (std::uint8_t* result, const std::uint8_t* previous, const std::uint8_t* current,
                      const std::uint8_t* next, int length) noexcept;

/** The cone value at offset (dx, dy) for width R (0 outside the cone). */
int bevelConeValue (int dx, int dy, int width) noexcept;

/** Ramp near the outline: with outside true the mask keeps its inside and gains a
    ramp from 255 at the outline to 0 at distance R outside; with outside false the
    ramp runs inside the shape. The profile (may be null) maps each value / 255. A
    width of 0 or below copies. */
void bevelAlphaMask (const SxImageAlphaByte& source, SxImageAlphaByte& target, int width, bool outside,
                     SxBevelCallback* profile);

/** The ramp restricted by the mask itself: with outside true the ramp outside the
    shape and 0 inside it; with outside false 255 outside the shape and, inside it,
    255 minus the ramp from the outline (low next to it, 255 from distance R on). */
void bevelAlphaMaskMasked (const SxImageAlphaByte& source, SxImageAlphaByte& target, int width, bool outside,
                           SxBevelCallback* profile);

/** A ramp inside the outline at level threshold (values read as 255 - v with
    invert), from 0 at the outline to 255 at distance R, with the outline placed
    between pixels by linear interpolation: a row pass, then a column pass of a
    separable Euclidean distance limited to R. Pixels read as 0 are not written;
    with invert the stored bytes are inverted. A width of 0 or below copies. */
void bevelAlphaMaskFromThreshold (const SxImageAlphaByte& source, SxImageAlphaByte& target, int width, bool invert,
                                  SxBevelCallback* profile, int threshold);

/** Blurs the mask by the radius and shapes its soft values through the profile (0
    and 255 stay); without a profile every non-zero value becomes 255. A radius of 0
    or below copies. */
void blurAlphaMaskThroughProfile (const SxImageAlphaByte& source, SxImageAlphaByte& target, int radius,
                                  SxBevelCallback* profile);
