#pragma once

#include <cstdint>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxImageRgbaFloat;

/* Selection masks from colour keys (a colour, a hue, lists of hues or Lab colours),
   integer soft-light blends and pattern fills. Masks are alpha images of the
   image's size; a mask value is written only where the rule says unless the
   operation first fills the whole mask. Where images of unequal sizes meet, only
   the area they all cover is visited. Hues come from rgbToHsvInt (degrees,
   saturation 0..255). */

/** Integer soft light of base a and blend b (0..255 each), with products x y / 255
    rounded: M(M(a, b), 255 - a) + M(screen(a, b), a). */
int softLightByte (int base, int blend) noexcept;

/** Per pixel and colour channel: the base's value through softLightByte three times
    with the blend's value; alpha from the blend. */
void softLightTripleBlend (SxImageRgbaBytes& target, const SxImageRgbaBytes& base, const SxImageRgbaBytes& blend);

/** Per source pixel a tint T, mid-grey moved toward the colour by
    e = (mask * colour alpha) >> 8; each colour channel becomes softLightByte applied
    three times with T's channel; alpha from the source. */
void softLightColourThroughMask (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                 std::uint32_t colour);

/** Fills the mask with 255 - value, then sets value where the largest channel
    difference from the colour is below the tolerance. */
void maskByColourDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, std::uint32_t colour, int tolerance,
                           std::uint8_t value);

/** Sets value where the pixel's hue is within the tolerance of the hue (either way
    round the circle) and its saturation is above 50. */
void maskByHue (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, int hue, int tolerance, std::uint8_t value);

/** Sets 255 where the CIE Lab distance between the pixel and any listed colour is
    below the distance. */
void maskByLabDistance (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, const std::vector<std::uint32_t>& colours,
                        float distance);

/** The same for a Lab float image (channels 1, 2, 3 hold L, a, b). */
void maskByLabDistanceFloat (const SxImageRgbaFloat& lab, SxImageAlphaByte& mask,
                             const std::vector<std::uint32_t>& colours, float distance);

/** Fills the mask with 255 - value, then sets value where the pixel's hue is within
    hueTolerance (circular distance) of any listed colour's hue and the bound exceeds
    the pixel's mean brightness ((R + G + B) / 3 integer, / 255). */
void maskByHueList (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, const std::vector<std::uint32_t>& colours,
                    int hueTolerance, int bound, std::uint8_t value);

/** Every value = trunc(noise (x, y) * 255) of a FractalNoise with the seed, cell size
    cellSize * cellScale, the extent and trunc(octaves) octaves. */
void fillAlphaWithFractalNoise (SxImageAlphaByte& alpha, int seed, float cellSize, float extent, float octaves,
                                float cellScale);

/** Clears stretches of the target at the starts of the source's runs of 255, each
    as long as half the noise width h = noise (x / scale, y / scale) * widthFactor,
    in four scans (rows both ways, columns both ways). Source and target may be
    the same image. A scale that is not positive changes nothing. */
void cutRunStartsWithNoise (const SxImageAlphaByte& source, SxImageAlphaByte& target, float scale, int seed,
                            float widthFactor);

/** Fills one square of side trunc(width / 20) per colour, 11 rows per column, later
    swatches over the shared edges. An image narrower than 20 pixels gets none, and
    swatches that would start outside the image are left out. */
void drawSwatchGrid (SxImageRgbaBytes& image, const std::vector<std::uint32_t>& colours);
