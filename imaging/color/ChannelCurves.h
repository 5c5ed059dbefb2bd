#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

/* Per-channel curves: random bell-shaped channel curves keyed by a seed, and a
   brightness-then-contrast curve.

   Random curves: channel c (0 red, 1 green, 2 blue) gets the offset
   o = (hashedRandomFloat(c, seed) * 0.7 - 0.35) * strength_c * 128, so one seed
   always gives the same curves. A value v above 127 moves by (1 - w) * o with
   w = (1 - cos((v - 127) pi / 128)) / 2, any other by w * o with
   w = (1 - cos(v pi / 128)) / 2: the shift is 0 at 0 and 255 and full near the
   middle. Results are truncated and clamped to 0..255. Drawing the offsets moves
   the shared generator. */

/** The three offsets of the random curves (red, green, blue). */
void randomChannelOffsets (int seed, float strengthR, float strengthG, float strengthB, float offsets[3]);

/** Empties each table, resizes it to 256 entries and fills it with the curve of its channel. */
void buildRandomChannelCurves (int seed, float strengthR, float strengthG, float strengthB, std::vector<std::uint8_t>& red,
                               std::vector<std::uint8_t>& green, std::vector<std::uint8_t>& blue);

/** The curves applied to red, green and blue of one pixel; alpha kept. */
void applyRandomChannelCurvesToPixel (std::uint32_t& pixel, int seed, float strengthR, float strengthG, float strengthB);

/** The curves applied to every pixel of the source, written to the target at the
    same position (alpha copied), where both images have the position. Target and
    source may be the same image. */
void applyRandomChannelCurves (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, int seed, float strengthR,
                               float strengthG, float strengthB);

/** Brightness b, then contrast c (kept to -0.99..0.99) on red, green and blue in
    place: b < 0 scales v by b + 1, b > 0 lifts it to v + (1 - v / 255) b 255; then
    with x = v / 255 and y = 2 min(x, 1 - x): y' = y^(c + 1) / 2 for c < 0 or
    y^(1 / (1 - c)) / 2 for c > 0, and v = trunc((x > 0.5 ? 1 - y' : y') * 255).
    mix is accepted and has no effect. A setting that is not a number counts as 0. */
void adjustBrightnessContrast (SxImageRgbaBytes& image, float mix, float brightness, float contrast) noexcept;
