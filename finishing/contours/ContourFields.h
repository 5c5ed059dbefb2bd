#pragma once

#include "imaging/fields/FloatField.h"

#include <cstdint>
#include <memory>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* The small numeric helpers of the pen contours: the smooth step, bilinear field
   samples, the luminance field the lost-edge fade and the painted strokes measure,
   and the repeatable hash and value noise of the stroke marks. */

/** x kept to 0..1 (a value that is no finite number counts as 0), then x x (3 - 2x). */
float smoothStep01 (float x) noexcept;

/** Bilinear sample of the field at (x, y): the four neighbours' columns and rows
    kept inside the field; 0 for a field without columns or rows. */
float sampleBilinear (const FloatField& field, float x, float y) noexcept;

/** The size of a w x h image with its longer side scaled to 1024: each side
    int(side x 1024 / longer + 0.5), no less than 1. */
void fitTo1024 (int width, int height, int& fittedWidth, int& fittedHeight) noexcept;

/** The luminance (0.2126 R + 0.7152 G + 0.0722 B) / 255 of the image drawn
    (bilinear) at its 1024 fitted size. Null for an image without pixels. */
std::unique_ptr<FloatField> buildLuminanceField (const SxImageRgbaBytes& image);

/** The field of the alpha image drawn (bilinear) at the given size, values / 255. */
std::unique_ptr<FloatField> alphaImageAsField (const SxImageAlphaByte& image, int width, int height);

/** How much of a contour survives the lost-edge fade at field point (u, v): the
    luminance range over the 3 x 3 samples three steps apart around the point, and
    with e = lostEdges > 0, 1 - (1 - smoothStep01((range - 0.22 e) / 0.14)) x
    smoothStep01(4 e); 1 when e is not above 0. */
float lostEdgeFactor (const FloatField& luminance, float u, float v, float lostEdges) noexcept;

/** The stroke marks' 32-bit hash (wrap-around arithmetic): t = x ^ salt,
    t ^= t >> 16, t *= 0x7feb352d, t ^= t >> 15, t *= 0x846ca68b. */
std::uint32_t contourHash32 (std::uint32_t x, std::uint32_t salt) noexcept;

/** A hash value as a float in 0..1: ((t ^ (t >> 16)) & 0xffffff) / 16777215. */
float hashUnit (std::uint32_t t) noexcept;

/** The noise lattice value at an integer point. */
float noiseLattice (int ix, int iy, std::uint32_t seed) noexcept;

/** Smooth value noise in 0..1: the four lattice values around (x, y) blended with
    smooth-step weights; equals the lattice value at integer points. */
float valueNoise2D (float x, float y, std::uint32_t seed) noexcept;
