#pragma once

#include "core/geometry/PixelRect.h"

#include <cstdint>
#include <optional>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Per-value tone curves: brightness and contrast, hue shift, gamma, solarisation.

   Brightness a: a < 0 scales a value by a + 1, a >= 0 lifts it toward 255 by
   (1 - v/255) * a * 255 (the table byte wraps for a beyond -1 .. 1). Contrast b: an
   S-curve through (127.5, 127.5), Lower for values up to 127 and Upper above,
   with the exponent b + 1 for b < 0 and 1 / (1 - b) for b > 0. The image
   operations keep b inside -0.99 .. 0.99 and skip a table whose setting is 0.
   Alpha bytes of RGBA images are copied unchanged. Images are visited where the
   source and the destination both exist. */

/** The lookup tables of one brightness and one contrast. */
struct ContrastTables
{
    /** Upper half of the S-curve with exponent b + 1 (used when b < 0). */
    std::uint8_t upperNegative[256] = {};
    /** Lower half of the S-curve with exponent b + 1. */
    std::uint8_t lowerNegative[256] = {};
    /** Upper half with exponent 1 / (1 - b) (used when b > 0). */
    std::uint8_t upperPositive[256] = {};
    /** Lower half with exponent 1 / (1 - b). */
    std::uint8_t lowerPositive[256] = {};
    /** The brightness table. */
    std::uint8_t bright[256] = {};

    /** Builds all five tables for brightness a and contrast b. */
    void build (float brightness, float contrast) noexcept;

    /** The contrast curve value of v for the sign of b (b = 0 leaves v). */
    int contrastOf (int v, float contrast) const noexcept;
};

/** Brightness, then contrast, of every value of the source written into the
    destination. Source and destination may be the same image. */
void brightnessContrastAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float brightness,
                              float contrast) noexcept;

/** The same for red, green and blue of the pixels in the rectangle (clipped to the
    source; the whole source when absent); alpha copied. */
void brightnessContrastRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness,
                             float contrast, std::optional<PixelRect> rect = std::nullopt) noexcept;

/** The name the soft-glow filter knows brightnessContrastRgba by. */
inline void adjustBrightnessContrastInto (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness,
                                          float contrast, std::optional<PixelRect> rect = std::nullopt) noexcept
{
    brightnessContrastRgba (destination, source, brightness, contrast, rect);
}

/** As brightnessContrastRgba with brightness as a level shift: each value moves by
    (brightness / 2.55) * 255 levels, clamped (brightness 1 adds 100 levels). */
void brightnessContrastRgbaLevels (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float brightness,
                                   float contrast, std::optional<PixelRect> rect = std::nullopt) noexcept;

/** Red, green and blue of one pixel through the brightness table and the contrast
    curve (both always applied), with tables kept between calls for the last
    settings. Contrast must stay below 1. */
void brightnessContrastPixelCached (std::uint32_t& pixel, float brightness, float contrast) noexcept;

/** The same for one byte, with its own table cache. */
void brightnessContrastValueCached (std::uint8_t& value, float brightness, float contrast) noexcept;

/** The brightness/contrast curve of one unit value 0..1 (split at 0.5, no limit on
    the contrast; contrast 1 uses the exponent 127). */
float brightnessContrastUnit (float value, float brightness, float contrast) noexcept;

/** Adds amount * 100 to every pixel's hue byte (wrapping modulo 256). */
void shiftHue (SxImageRgbaBytes& image, float amount) noexcept;

/** Red, green and blue become clamp(trunc((v / 255)^g * 255)); alpha kept. */
void applyGamma (SxImageRgbaBytes& image, float exponent) noexcept;

/** Every value becomes clamp(trunc((v / 255)^g * 255)). */
void applyGamma (SxImageAlphaByte& image, float exponent) noexcept;

/** Every red, green, blue value above 127 becomes 255 - value; alpha copied. */
void solarize (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source) noexcept;
