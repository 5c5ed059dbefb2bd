#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Three-image blends through an alpha mask: a blend of a base and a layer is
   laid over the base with the mask's coverage (the mask-over step) and written
   into the destination. Each blend covers its base image (for the multiply
   blends, their first input), or the rectangle, clipped to every image taking
   part; the grey layer is the layer with R, G, B replaced by their mean. */

/** The mask-over step: f laid over b with coverage o (0 gives b, 255 gives f). */
std::uint32_t maskOverPixel (std::uint32_t f, std::uint32_t b, int o) noexcept;

/** Two-stage soft light of the layer on the base, mixed by the amount; alpha is the layer's. */
void customSoftLightBlend (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                           float amount);

/** Dodge/burn mix of the layer, mask-over onto the base. */
void blendDodgeBurnThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                const SxImageRgbaBytes& layer, const SxImageAlphaByte& mask);

/** The same with the grey layer and the target's own pixels, coverage scaled by the amount. */
void blendGreyDodgeBurnThroughMask (SxImageRgbaBytes& target, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                                    const SxImageAlphaByte& mask, float amount);

/** Grey-layer dodge/burn mix with an HSL lightness step. */
void blendGreyLightnessThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                    const SxImageRgbaBytes& layer, const SxImageAlphaByte& mask);

/** Burn of the grey layer, mask-over onto the base. */
void blendGreyBurnThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                               const SxImageAlphaByte& mask);

/** Dodge of the grey layer, mask-over onto the base. */
void blendGreyDodgeThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                                const SxImageAlphaByte& mask);

/** Overlay of the base with the layer's weighted grey, mixed with the base by the mask. */
void blendGreyOverlayThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& base,
                                  const SxImageRgbaBytes& layer, const SxImageAlphaByte& mask,
                                  std::optional<PixelRect> rect = std::nullopt);

/** The squared product of first and second mixed into the target by mask * second alpha * amount. */
void blendSquaredMultiplyThroughMask (SxImageRgbaBytes& target, const SxImageRgbaBytes& first,
                                      const SxImageRgbaBytes& second, const SxImageAlphaByte& mask, float amount,
                                      std::optional<PixelRect> rect = std::nullopt);

/** The product of first and second mixed into the destination by mask * second alpha * amount. */
void blendMultiplyThroughMask (SxImageRgbaBytes& destination, const SxImageRgbaBytes& first,
                               const SxImageRgbaBytes& second, const SxImageAlphaByte& mask, float amount,
                               std::optional<PixelRect> rect = std::nullopt);
