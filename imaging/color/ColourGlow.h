#pragma once

#include <cstdint>

class SxImageRgbaBytes;

/* Two light effects built from the blends and tints: a soft-light self-blend with
   a luminance tint, and a glow of the bright parts of an image in one colour. */

/** Soft-light self-blend of the image with the source, then a luminance tint.
    Per pixel and colour, with g = image / 255 and h the source value, the curve
    s = h + (g - 0.5) h for g > 0.5, else h - (1 - h / 255) 255 (1 - 2g), is
    applied twice (the second time with s in both roles). With J = image alpha /
    510 the source pixel becomes trunc(s2 J + h (1 - J)) (alpha trunc(source alpha
    (1 - J) + image alpha J)) and the image takes that value; the image is then
    mixed back toward the source as it was before by amount (alpha between the
    two alphas as they were), and the luminance duotone toward colour is mixed in
    by tintAmount. Changes both images over the area they share. Every
    intermediate value is truncated and clamped to a byte. */
void softLightTintFrom (SxImageRgbaBytes& image, SxImageRgbaBytes& source, float amount, std::uint32_t colour,
                        float tintAmount) noexcept;

/** A glow of the bright parts of the image in the colour: each pixel of mean
    brightness m weighs 1 from m >= 1 - threshold, 0 up to m <= 1 - 2 threshold, a
    smooth step between; a layer of the colour with alpha trunc(trunc(pixel alpha
    / 255 * colour alpha) * weight) is box-blurred three times by radius / 2 + 1
    (laid over itself after the second pass) and composited over the image with
    the opacity. The first argument is not used. */
void addColourGlow (const SxImageRgbaBytes& unused, SxImageRgbaBytes& image, std::uint32_t colour, float threshold,
                    float radius, float opacity);
