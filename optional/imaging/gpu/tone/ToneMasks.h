#pragma once

#include <array>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Masks of a photo's shadows, midtones or highlights from the lightness of its GPU
   Lab encoding (byte R after gpuRgbToLab, 0 darkest .. 255 lightest), the way back
   from that encoding, and the perceived darkness of a colour. */

/** Which tones a lightness mask keeps. */
enum class ToneMaskKind
{
    shadows = 0,
    midtones = 1,
    highlights = 2
};

/** The 256-entry table of a kind and amount, indexed by lightness, each entry the
    float value truncated toward zero:
    shadows    a = (amount x 0.35 + 0.1) x 255;        255 (1 - (i / a)^2) for i < a, else 0
    midtones   a = ceil((amount x 0.5 + 0.1) x 255);   255 (1 - |i - 128| / a)^2 for |i - 128| <= a, else 0
    highlights a = (1 - (amount x 0.25 + 0.1)) x 255;  0 for i < a, else 255 (1 - c^2), c = 1 - (i - a) / (255 - a)
    A band of no width (a <= 0, or 255 - a <= 0 for highlights) gives 0 everywhere; a
    kind outside the three gives no table (nullopt-like: every entry 0 and false). */
bool toneMaskTable (int kind, float amount, std::array<std::uint8_t, 256>& table) noexcept;

/** mask(x, y) = table[lightness of the image at (x, y)] over the mask's own size
    (the mask must not be larger than the image). A kind outside the three leaves the
    mask as it is. The Lab conversion runs on a copy on the GPU, under the render lock. */
void lightnessToneMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, float amount, int kind);

/** Converts the image from the GPU Lab encoding back to RGB in place, in tiles of
    2000 with one processor, else 4000 (no margin: the conversion is per pixel). Ends
    with one release of the shared context. */
void gpuLabToRgb (SxImageRgbaBytes& image);

/** 1 - sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2) of the pixel's colour bytes / 255 (its
    alpha ignored), in double precision: 1 for black, 0 for white. */
float perceivedDarkness (std::uint32_t pixel) noexcept;
