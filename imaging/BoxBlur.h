#pragma once

#include "core/geometry/PixelRect.h"

#include <optional>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxImageAlphaFloat;
class SxImageGray16;

/* Moving-average (box) blurs and the blurs by a real-valued radius built on them.

   Every blur takes (source, target, ...). Source and target may be the same
   object: the blur then reads a private copy of the source. Otherwise the source
   is never changed. Unequal sizes are no error: the work area is the overlap.

   A box pass of radius R gives each written pixel trunc(S / n) per channel, S the
   channel's sum over the source pixels within R columns and R rows that lie inside
   the work area and n their number (edges are not repeated). R is
   trunc(radius + 0.5). The cost does not depend on R. */

/** Box pass of an alpha image into the target. A radius below 1 copies the source
    (the whole image, also with a rectangle; nothing when source is target). With a
    rectangle only its pixels (left = trunc(left), right = min(trunc(right),
    width - 1), top and bottom likewise, limited to the image) are written. */
void boxBlurInto (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius,
                  std::optional<PixelRect> rect = std::nullopt);

/** Box pass of an RGBA image, the four bytes as independent channels. */
void boxBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);

/** Soft blur by a real radius: radius <= 0 copies; below 3 a whole radius is one
    box pass and a fractional one mixes box(trunc(radius)) toward box(ceil(radius))
    by the fraction; from 3 on two box passes of radius * 0.5. */
void blurAlphaImage (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

/** blurAlphaImage for RGBA images (the mix is SxImageRgbaBytes::mixWith). */
void blurRgbaImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);

/** blurAlphaImage of trunc(radius) moved toward blurAlphaImage of ceil(radius) by the
    fraction; a whole radius is blurAlphaImage itself. */
void blurAlphaImageBlended (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius);

/** blurAlphaImageBlended for RGBA images. */
void blurRgbaImageBlended (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);

/** Moves every value of the image toward the other's: with c = trunc(amount * 256)
    (kept to 0..256) the value becomes ((256 - c) * v + c * w + 127) >> 8. Only the
    area both images cover changes. */
void mixToward (SxImageAlphaByte& image, const SxImageAlphaByte& other, float amount);

/** Box blur of an RGBA image weighted by alpha: alpha is the plain window mean; each
    colour byte is trunc(sum(c * A) / sum(A)), 0 where every alpha of the window is 0.
    A radius below 1 copies. */
void boxBlurRgbaAlphaWeighted (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);

/** Box pass of a 16-bit grey image, with the rectangle rules of boxBlurInto. */
void boxBlurGray16 (const SxImageGray16& source, SxImageGray16& target, float radius,
                    std::optional<PixelRect> rect = std::nullopt);

/** Box blur of a float image over the 2R x 2R window of columns x - R + 1 .. x + R and
    rows y - R + 1 .. y + R (clipped), R = trunc(radius + 0.5) but at least 1; each
    written value is (1 / n) * sum. With a rectangle, left = max(trunc(left), 0),
    right = min(trunc(right), target width - 1), top and bottom likewise. */
void boxBlurAlphaFloat (const SxImageAlphaFloat& source, SxImageAlphaFloat& target, float radius,
                        std::optional<PixelRect> rect = std::nullopt);

/** Converts a float image (values 0..1) into the alpha image. Equal sizes: every value
    becomes trunc(clamp(f * 255, 0, 255)). Otherwise each value lands at the same
    position (positions outside the alpha image are skipped) as v = clamp(f * 255,
    0, 255), multiplied by 255 once more when v <= 1, then truncated. */
void assignFromAlphaFloat (SxImageAlphaByte& image, const SxImageAlphaFloat& values);
