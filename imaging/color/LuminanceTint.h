#pragma once

#include "core/geometry/PixelRect.h"
#include "core/raster/PackedArgb.h"

#include <cstdint>
#include <optional>
#include <vector>

class SxImageRgbaBytes;

/* Tints and maps keyed by a pixel's brightness.

   Mean brightness of a word: (red + green + blue) / 3 in integers, then / 255 as a
   float. Luminance fraction: (red + green + blue) / 765 as a float.

   The luminance duotone of a pixel toward a colour: with L its luminance
   fraction, L <= 0.5 moves black toward the colour by t = 2L, otherwise white
   moves toward it by t = 1 - 2 (L - 0.5). The table forms compute the same
   duotone with the shared 8-bit blend tables. Colour results are truncated and
   clamped to bytes; an amount that is not a number counts as 0. */
namespace PackedArgb
{
    /** The duotone of this colour toward tint (blendColorToward from opaque black or
        white, then given this colour's alpha), then this colour moves toward the
        duotone by amount (all four bytes). */
    void tintByLuminance (std::uint32_t& colour, std::uint32_t tint, float amount) noexcept;

    /** The table duotone toward tint mixed in by tint's alpha; the result's alpha is 255. */
    void tintByLuminanceLut (std::uint32_t& colour, std::uint32_t tint) noexcept;
}

/** The table duotone of a pixel toward tint mixed in with weight
    trunc(tint alpha * amount); nothing when tint's alpha is 0; alpha kept. */
void tintPixelByLuminanceLut (std::uint32_t& pixel, std::uint32_t tint, float amount) noexcept;

/** Each pixel inside the rectangle (limited to the image, so one wholly outside
    changes nothing; the whole image when absent) becomes clamp(trunc(duotone * amount + pixel * (1 - amount))) per
    colour, with duotone channels clamp(trunc(tint * t + base * (1 - t))), base 0
    or 255. Alpha kept. */
void tintRectByLuminance (SxImageRgbaBytes& image, std::uint32_t tint, float amount,
                          std::optional<PixelRect> rect = std::nullopt) noexcept;

/** With e = 1 - mean brightness: tinted = clamp(trunc(tint * e + 255 * (1 - e))) and
    each colour becomes clamp(trunc(pixel * (1 - amount) + tinted * amount)); alpha kept. */
void tintTowardWhite (SxImageRgbaBytes& image, std::uint32_t tint, float amount) noexcept;

/** Each colour becomes trunc((1 - x) * colour1 + x * colour2), x the mean brightness; alpha kept. */
void mapLuminanceToGradient (SxImageRgbaBytes& image, std::uint32_t colour1, std::uint32_t colour2) noexcept;

/** The colour table of mapLuminanceToColourList: k = 255 / n entries for each of
    the segments 0-1, 1-2, 2-3, 3-4 (entry j per byte clamp(trunc(next * f + this *
    (1 - f))), f = j / k), then colour 4. Empty for fewer than five colours. */
std::vector<std::uint32_t> buildLuminanceColourTable (const std::vector<std::uint32_t>& colours);

/** Replaces every pixel (all four bytes) by the table entry at
    trunc((0.32 R + 0.39 G + 0.29 B) * size / 255), kept inside the table. A list of
    fewer than five colours leaves the image unchanged. */
void mapLuminanceToColourList (const std::vector<std::uint32_t>& colours, SxImageRgbaBytes& image);

/** (R + G + B) / 3 in integers, / 255 as a float. */
float colourMeanBrightness (std::uint32_t colour) noexcept;

/** 0 unless low < d < high (d the mean brightness); a smooth bump rising from low
    to 1 at the middle and falling back to 0 at high. */
float colourBrightnessBandWeight (std::uint32_t colour, float low, float high) noexcept;

/** 1 from the edge up, 0 at or below edge - width, a smooth rise between. */
float colourBrightnessEdgeWeight (std::uint32_t colour, float edge, float width) noexcept;
