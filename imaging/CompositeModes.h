#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;

/* CPU kernels of the layer composite modes 1 to 11. Every kernel takes the
   destination, the base and the layer image in that order; the destination may be
   the base itself (each pixel is read before it is written, and no other pixel is
   written). Layer pixels outside the layer image read as transparent. Kernels
   visit the base image (or a rectangle of it) and never reach outside the base or
   the destination: a rectangle is limited to the area both cover.

   Modes 1, 2, 3, 5 to 11 share one step per pixel: the mode value f = F(l, b) of
   each colour channel is weighted by the base's alpha, m = clamp(trunc(l * t +
   f * (1 - t))) with t = 1 - base alpha / 255, and m is laid over the base with
   the layer's alpha (straight alpha). */

/** Mode 1 Darken: F = min(l, b), over every pixel of the base. */
void blendDarken (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Mode 2 Multiply: F = (l * b) >> 8, over the rectangle (the whole base when absent). */
void blendMultiply (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Mode 3 Color Burn: F = 0 for l = 0, else trunc(max(1 - (1 - b/255) / (l/255), 0) * 255). */
void blendColorBurn (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Mode 4 Lighten, over every pixel of the destination: per colour the lighter of
    the base and trunc(layer * amount), alpha the destination's; the result is mixed
    with the destination pixel by the layer's alpha. No compositing over the base
    alpha. The layer passes amount 1. */
void blendLighten (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   float amount) noexcept;

/** Mode 5 Screen: F = trunc(255 - ((255 - l) * (255 - b)) / 255). */
void blendScreen (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Mode 6 Color Dodge: F = min(255, (b * 256) / (256 - l)). */
void blendColorDodge (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Mode 7 Overlay: the hard-light formula decided by the base value, over the
    rectangle (the whole base when absent). A layer of another size than the base is
    stretched over it by nearest-neighbour sampling. */
void blendOverlay (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Mode 8 Soft Light: (1 - b)(b l) + b screen(b, l) in 8-bit rounded steps, over the
    rectangle (the whole base when absent). */
void blendSoftLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                     std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Mode 9 Hard Light: the hard-light formula decided by the layer value. */
void blendHardLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Mode 10 Vivid Light: per unit values, a layer value below one half burns
    (1 - (1 - b) / (2 l)), from one half up it dodges (b / (2 (1 - l))); the result
    is clamp(trunc(r * 255)) in single precision. At the poles the limits are used:
    a black layer gives 0 (255 on a white base), a white layer 255 (0 on a black base). */
void blendVividLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Mode 11 Linear Light: slides per channel from the faded burn (dark layer values)
    to the faded dodge (light layer values). */
void blendLinearLight (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;

/** Moves the pixel toward the dodge of the base by the layer (colours
    min(255, (b * 256) / (256 - l)), alpha the base's) by layer alpha / 255. */
void colourDodgePixelFaded (std::uint32_t& pixel, std::uint32_t base, std::uint32_t layer) noexcept;

/** Moves the pixel toward the burn of the base by the layer (colours
    clamp(trunc(b - ((1 - b/255) * 255) * (1 - l/255))), alpha the base's) by layer
    alpha / 255. */
void burnPixelFaded (std::uint32_t& pixel, std::uint32_t base, std::uint32_t layer) noexcept;
