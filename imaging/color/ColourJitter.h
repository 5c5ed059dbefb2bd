#pragma once

#include "core/raster/PackedArgb.h"

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Colour jitters on the hue, lightness and saturation form of a colour word
   (hue in byte 1 on a 255-unit circle, lightness in byte 2, saturation in byte 3;
   alpha never touched), and small per-value operations on alpha images.

   A jitter converts the word to that form, moves the hue by amount * 100 (single
   precision, truncated, low 8 bits kept, so the hue wraps: 250 + 10 gives 4,
   3 - 10 gives 249), moves saturation or lightness by amount * 255 (truncated and
   clamped, never wrapped), and converts back. An amount that is not a finite
   number counts as 0. */
namespace PackedArgb
{
    /** Moves the hue by amount * 100 units. */
    void jitterHue (std::uint32_t& colour, float amount) noexcept;

    /** Moves the hue by hueAmount * 100 and the saturation by saturationAmount * 255. */
    void jitterHueAndSaturation (std::uint32_t& colour, float hueAmount, float saturationAmount) noexcept;

    /** Moves the hue by hueAmount * 100 and the lightness by lightnessAmount * 255. */
    void jitterHueAndLightness (std::uint32_t& colour, float hueAmount, float lightnessAmount) noexcept;
}

/** jitterHue on every pixel of the image in place; each result is also stored at
    the same position of the target where the target has that position. */
void jitterHueInto (SxImageRgbaBytes& image, SxImageRgbaBytes& target, float amount) noexcept;

/** Every value v becomes value when low <= v < high, else the complement of value
    as a byte (0 for value 255). */
void setBandMask (SxImageAlphaByte& image, int low, int high, int value) noexcept;

/** Every value v becomes trunc(v * (1 - x)), kept to 0..255; a non-finite x changes nothing. */
void fadeBy (SxImageAlphaByte& image, float x) noexcept;

/** Every value v becomes clamp(trunc((r - 0.5) * 3 + (1 - (1 - x)^2) * 255)) with
    x = clamp(1 - v / (high - low), 0, 1) and r a fresh systemRandomFloat per pixel.
    A zero or non-finite width high - low gives x = 0. */
void invertSquareRampWithNoise (SxImageAlphaByte& image, int low, int high) noexcept;
