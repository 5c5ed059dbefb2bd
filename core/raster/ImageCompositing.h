#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Straight-alpha compositing. The coverage kernel lays a colour c with coverage a
   over a destination pixel (alpha A, colours C): a = 0 keeps the pixel, a = 255
   replaces it; otherwise t = (255 - a) * A, k = (t + 128 + ((t + 128) >> 8)) >> 8,
   the new alpha is a + k and each colour truncate((C * k + c * a) * inv) with inv
   the single-precision rounding of 1 / (a + k). When k is 0 (nothing of the
   destination remains, e.g. over a transparent pixel) the colour is laid exactly.

   An absent rectangle means the whole destination image. Every image taking part
   is addressed at the same (column, row); a rectangle reaching outside any of
   them is limited to the area they all cover. */

/** Lays the source word over the pixel with its own alpha as coverage. */
void blendPixelOver (std::uint32_t& destination, std::uint32_t source) noexcept;

/** Lays the source word over the pixel with coverage truncate(alpha * opacity). */
void blendPixelOverWithOpacity (std::uint32_t& destination, std::uint32_t source, float opacity) noexcept;

/** Composites the source over the destination (composite mode "Normal"). */
void compositeOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                    std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Composites a source whose colours are premultiplied by its alpha. */
void compositePremultipliedOver (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source,
                                 std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Composites the source over the destination with its alpha scaled by the opacity. */
void compositeOverWithOpacity (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float opacity,
                               std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Blends the source through the mask (coverage mask * source alpha / 255), in
    double precision with colours rounded to nearest. */
void blendThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                       std::optional<PixelRect> rect = std::nullopt) noexcept;

/** As blendThroughMask with the mask inverted (255 - mask). */
void blendThroughInverseMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                              std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Lays the colour through the mask with coverage truncate(colour alpha / 255 * mask). */
void fillColourThroughMask (SxImageRgbaBytes& destination, std::uint32_t colour, const SxImageAlphaByte& mask,
                            std::optional<PixelRect> rect = std::nullopt) noexcept;

/** No pixel of the image is more opaque than the limit's pixel at the same place:
    alpha becomes min(alpha, limit's alpha); colours kept. Where the two differ in
    size, the common area. */
void limitAlphaTo (SxImageRgbaBytes& image, const SxImageRgbaBytes& limit) noexcept;

/** Whether some pixel is partly transparent (alpha 1 .. 254). */
bool hasPartialAlpha (const SxImageRgbaBytes& image) noexcept;

/** Every partly transparent pixel (alpha 1 .. 254) becomes opaque with its colour
    kept (colours are straight); transparent and opaque pixels stay as they are. A
    photo is painted as if opaque wherever it shows at all and its alpha is laid back
    on the painting with limitAlphaTo: painted through its alpha, every stroke there
    would be faded by the alpha once more. */
void makePartialAlphaOpaque (SxImageRgbaBytes& image) noexcept;

/** Alpha becomes truncate((1 - amount) * alpha); colours kept. */
void fadeAlpha (SxImageRgbaBytes& image, float amount, std::optional<PixelRect> rect = std::nullopt) noexcept;
