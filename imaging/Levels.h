#pragma once

#include "core/geometry/PixelRect.h"

#include <array>
#include <cstdint>
#include <optional>

class SxImageAlphaByte;

/* Levels: values at or below black become 0, values at or above white become
   255, values between are stretched over 0 .. 255 and bent by a gamma curve;
   an amount below 1 mixes the result back toward the input. */

/** The 256-entry levels table for black lo, white hi, gamma control x and
    amount a. The control maps to the exponent (x - 0.49) * 15 + 1 above 0.5 and
    x + 0.5 otherwise (an exponent of 0 leaves the stretch unbent). */
std::array<std::uint8_t, 256> makeLevelsTable (int black, int white, float gammaControl, float amount) noexcept;

/** Applies the levels table to every non-zero value of the image inside the
    rectangle (the whole image when none is given; clipped to the image). Zero
    values stay 0. */
void levelsAlpha (SxImageAlphaByte& image, int black, int white, float gammaControl, float amount,
                  std::optional<PixelRect> rect = std::nullopt) noexcept;

/** The same operation under the name some callers use. */
inline void applyLevelsToAlpha (SxImageAlphaByte& image, int black, int white, float gammaControl, float amount,
                                std::optional<PixelRect> rect = std::nullopt) noexcept
{
    levelsAlpha (image, black, white, gammaControl, amount, rect);
}
