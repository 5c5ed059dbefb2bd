#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Sketch tone by local contrast: each grey value V is smoothed lightly (fine image F,
   recursive Gaussian of sigma (max(1, 10 (1 - detail)) + 1) / sqrt(2 ln 255)) and
   widely (coarse image C, sigma (|radius| + 1) / sqrt(2 ln 255)); the ratio F / C
   sends pixels clearly darker than their surroundings toward black and the rest
   toward white, with both limits taken from the image's own ratio histogram so that
   a fixed share saturates (lightShare of the light pixels become pure white).

   The target must have the source's size; otherwise it is left unchanged. Source
   and target may be the same image. */

/** Sketch tone of an alpha image's values into an alpha image. */
void sketchToneFromAlpha (const SxImageAlphaByte& source, SxImageAlphaByte& target, float radius, float detail,
                          float lightShare);

/** Sketch tone of an RGBA image's HSL lightness: red, green and blue of the target
    become the tone, alpha is copied from the source. */
void sketchToneRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius, float detail,
                     float lightShare);

/** Sketch tone of an RGBA image's HSL lightness into an alpha image. */
void sketchToneAlpha (const SxImageRgbaBytes& source, SxImageAlphaByte& target, float radius, float detail,
                      float lightShare);

/** The dark and light limits of a sketch tone, from the ratio histograms. */
struct SketchToneLimits
{
    double darkLimit = 1.0;   /**< Ratios at or below 0.75 - darkLimit become black. */
    double lightLimit = 0.0;  /**< Ratios at or above 0.75 + lightLimit become white (0: all from 0.75). */
};

/** The limits from the fine and coarse values of count pixels (pixels with coarse 0 are
    left out): darkLimit = 0.75 - m / 1000 for the first 0.001-wide ratio bin m at which
    more than a quarter of the ratios below 0.75 are reached (1 when there are none);
    lightLimit = m / 1000 - 0.75 for the first bin at which more than 1 - lightShare of
    the ratios in 0.75 .. 2 are reached (0 when that share is 0 or there are none, 1
    when no bin gets there). */
SketchToneLimits sketchToneLimits (const std::uint8_t* fine, const std::uint8_t* coarse, std::size_t count,
                                   float lightShare);

/** The tone of one pixel from its fine and coarse values: 0 for coarse <= 2; below the
    ratio 0.75 the fine value scaled down to 0 at 0.75 - darkLimit; from 0.75 on the fine
    value raised to 255 at 0.75 + lightLimit; clamped and truncated. */
std::uint8_t sketchToneOf (int fine, int coarse, const SketchToneLimits& limits);

/** The tone of width x height grey values (row-major), the kernel of the three entry
    points above; returns the tones in the same layout (empty for an empty size). */
std::vector<std::uint8_t> sketchToneValues (const std::uint8_t* values, int width, int height, float radius,
                                            float detail, float lightShare);

/** Two-dimensional recursive Gaussian of bytes (row-major width x height) as the sketch
    tone uses it: a vertical pass over every column, quantised to bytes, then a
    horizontal pass over every row; each pass adds the causal and anticausal
    fourth-order recursions (edge values continued) and stores them clamped. */
void recursiveGaussianBytes (const std::uint8_t* source, std::uint8_t* target, int width, int height, double sigma);
