#pragma once

#include <cstdint>

struct FloatPixel;
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxImageRgbaFloat;

/* CIE L*a*b* encodings of colours and whole images (D65 white 0.950456, 1,
   1.088754), from R, G, B / 255 through srgbToXyz and xyzToLab:
   - Lab float image: an SxImageRgbaFloat whose four floats are the alpha byte as a
     float (0..255), L (0..100), a and b;
   - packed Lab bytes: an SxImageRgbaBytes with alpha, L * 2.55, a + 128, b + 128,
     each truncated and kept to 0..255.
   Operations between two images need equal sizes and otherwise leave the target
   as it was. */

/** Floats 1, 2 and 3 of the record become L, a and b of the colour's R, G, B;
    float 0 is left as it was; alpha is ignored. */
void colourToLab (std::uint32_t colour, FloatPixel& record) noexcept;

/** The packed Lab bytes of one colour word (alpha kept). */
std::uint32_t colourToLabBytes (std::uint32_t colour) noexcept;

/** Every pixel of the image as a Lab float pixel. */
void toLabFloat (const SxImageRgbaBytes& image, SxImageRgbaFloat& lab) noexcept;

/** Every pixel of the image as packed Lab bytes into the target. */
void toLabBytes (const SxImageRgbaBytes& image, SxImageRgbaBytes& target) noexcept;

/** The inverse of toLabFloat: each channel trunc(v * 255) kept to 0..255, alpha the
    float alpha truncated (kept to 0..255). */
void labFloatToRgbaBytes (SxImageRgbaBytes& target, const SxImageRgbaFloat& lab) noexcept;

/** The inverse of toLabBytes (L = byte 1 / 2.55, a = byte 2 - 128, b = byte 3 - 128;
    alpha copied). */
void labBytesToRgbaBytes (SxImageRgbaBytes& target, const SxImageRgbaBytes& source) noexcept;

/** alpha = trunc(L / 100 * 255), kept to 0..255. */
void lightnessToAlpha (const SxImageRgbaFloat& lab, SxImageAlphaByte& alpha) noexcept;

/** L = v / 255 * 100; the other three floats untouched. */
void lightnessFromAlpha (SxImageRgbaFloat& lab, const SxImageAlphaByte& alpha) noexcept;

/** A grey map of each pixel's packed-Lab distance from the image's mean colour,
    after a blur of the radius, stretched so that its largest value is 255 (an
    all-zero map stays 0). R = G = B = the distance; alpha the source's. Source
    and target may be the same image. */
void labDistanceFromMeanMap (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);
