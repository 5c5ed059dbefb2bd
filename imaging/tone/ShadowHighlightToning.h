#pragma once

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Shadow and highlight toning driven by blurred lightness maps, and brightness
   band masks. Blur radii are multiples of s = max(width, height) / 1024. The
   image operations make the target a toned copy of the source; a target of
   another size than the source is left alone. */

/** Blurs at a real radius: radius <= 0 copies; otherwise the blur at trunc(radius)
    mixed toward the blur at its ceiling by the fraction. Source and destination may
    be the same image. */
void blurAlphaFractional (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

/** One pixel of shadow toning: the HSL lightness overlaid with m and the saturation
    scaled, twice, faded by the darkness ramp of t and by the amount. */
void shadowTonePixel (std::uint32_t& pixel, std::uint8_t m, std::uint8_t t, float amount, float saturationFactor) noexcept;

/** Shadow toning through the hard light of m. */
void shadowGreyTonePixel (std::uint32_t& pixel, std::uint8_t m, std::uint8_t t, float amount) noexcept;

/** One pixel of highlight toning: the lightness overlaid with 255 - m, faded by the
    pixel's brightness times the brightness of t above one half. */
void highlightTonePixel (std::uint32_t& pixel, std::uint8_t m, std::uint8_t t, float amount, float saturationFactor) noexcept;

/** Brightness/contrast toning that leaves the mid-tones of m alone. */
void midtoneKeptTonePixel (std::uint32_t& pixel, std::uint8_t m, float amount) noexcept;

/** Target = the source toned in its highlights, then in its shadows. */
void shadowHighlight (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                      float highlightAmount, float saturationFactor);

/** Target = the source toned in its highlights only (amount 1). */
void highlightTone (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float saturationFactor);

/** Target = the source toned in its shadows only, grey form. */
void shadowGreyTone (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float amount);

/** shadowHighlight from a copy of the source with levels (0, 255, 0.4, 1). */
void shadowHighlightAfterLevels (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                                 float highlightAmount, float saturationFactor);

/** shadowHighlightAfterLevels, then a grey dodge/burn of the mid band and a squared
    multiply of the dark band. */
void shadowHighlightWithBandBlends (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                                    float highlightAmount, float saturationFactor);

/** Desaturation, toning and sharpening of the brighter parts. */
void shadowHighlightDetail (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float shadowAmount,
                            float highlightAmount, float detailAmount, float saturation);

/** The mask (the image's size) gets 255 where the brightness (R + G + B) / 3 lies
    in lo .. hi, falling off linearly over the feather on both sides, 0 elsewhere. */
void brightnessBandMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int lo, int hi, int feather);

/** 255 for lo <= brightness < hi, a soft edge above hi over the feather, else 0. */
void upperSoftBandMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int lo, int hi, int feather);
