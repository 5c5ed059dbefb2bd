#pragma once

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Per-pixel filters: a four-image blend chosen by a mask, a multiply tint through a
   mask, a sliding-histogram median of RGB images, brightness, contrast, hue and tint
   in one pass, a soft glow, the light set-up of an emboss filter and a
   luminance-table row converter. */

/** Per pixel a = mask / 255 picks the pair to blend into the bottom image: from 0.5
    up the top over the upper middle, from 0.25 the upper middle over the lower
    middle, below that the lower middle over the bottom; the upper pixel's alpha is
    first scaled by where a lies within its quarter or half. Works over the area all
    five images cover. */
void blendLayersByMask (SxImageRgbaBytes& bottom, const SxImageRgbaBytes& top, const SxImageRgbaBytes& upperMiddle,
                        const SxImageRgbaBytes& lowerMiddle, const SxImageAlphaByte& mask);

/** Multiplies each pixel by the colour with weight w = ((mask * colour alpha) >> 8) / 255. */
void multiplyTintByMask (SxImageRgbaBytes& image, const SxImageAlphaByte& mask, std::uint32_t colour) noexcept;

/** Median of R, G, B over a (2d + 1)^2 window, d = round(radius), with edge pixels
    repeated; alpha is the source's. A radius of 0, or one whose triple exceeds a
    side of the target, copies the source. Source and target must have one size
    (otherwise the target keeps its pixels); they may be the same image. */
void medianFilterRgbSliding (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);

/** The light of an emboss filter. */
struct EmbossLight
{
    std::int32_t lightX = 0, lightY = 0;  /**< Light direction in x and y, scaled by 255. */
    std::int32_t normalZSquared = 0;      /**< Nz^2 of the flat surface normal. */
    std::int32_t normalZTimesLightZ = 0;  /**< Nz * Lz. */
    std::int32_t lightZ = 0;              /**< Light height, scaled by 255. */
    double sineOfElevation = 0.0;         /**< sin of the elevation. */
    std::uint8_t table[256] = {};         /**< Output table (set to the identity). */
};

/** Fills the light from azimuth and elevation (degrees) and depth (below 1 counts as
    1): Nz = trunc(1530 / depth). Returns Nz^2. */
std::int32_t embossLightSetup (EmbossLight& light, float azimuthDegrees, float elevationDegrees, float depth) noexcept;

/** Converts a row in place into one byte per pixel, written from the row's start:
    grey (channel count below 3) through the table, or with alpha the table at
    alpha * grey / 255; colour (R, G, B[, A]) at the rounded Rec. 709 luma, scaled by
    A / 255 with alpha. */
void lumaLutRow (std::uint8_t* row, int pixelCount, int channelCount, bool hasAlpha, const std::uint8_t* table) noexcept;

/** Per pixel of the source, written into the target at the same place (over the
    area both cover): brightness (-1 .. 1) through a table, contrast (kept within
    -0.99 .. 0.99) through an S or inverse-S curve around 128, a hue shift of
    shift * 100 units on the 255-unit circle, then the luminance duotone toward the
    tint colour mixed in by trunc(tint alpha * tint amount). All zero copies. */
void adjustToneHueTint (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, float brightness, float contrast,
                        std::uint32_t tintColour, float tintAmount, float hueShift) noexcept;

/** A soft glow: brightness e * 0.25 and contrast e * 0.45 in place, then the image
    becomes a box blur of itself at the radius, soft-light blended with the sharp copy
    (amount 1 - g) and tinted toward the colour by the tint amount. */
void softGlowRgba (SxImageRgbaBytes& image, std::uint32_t tintColour, float tintAmount, float blurRadius,
                   float amount, float brightness);
