#pragma once

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

/* Unsharp masking: value = source + (source - blur) * amount, clamped to 0..255.
   The Gaussian version blurs with a sampled Gaussian kernel below radius 10 and
   with three box passes (the SVG feGaussianBlur approximation) from 10 up; the
   box-blur versions use the box blur of the image library. All bytes of RGBA
   images are sharpened alike (alpha too), except by unsharpMaskRgba, which keeps
   the source's alpha.

   Destination and source must have the same size (otherwise nothing is done);
   they may be the same image, which is then read from a private copy. */

/** Builds the Gaussian kernel of a radius (sigma = |radius| + 1, support 2 sigma):
    an odd number n of symmetric weights summing to 1, each the mean of the
    Gaussian over its pixel cell. Returns n; the kernel receives the weights. */
int makeGaussianKernel (double radius, std::vector<double>& kernel);

/** Convolves a line of len pixels of bpp interleaved channels with the kernel of n
    weights, each channel separately; at both ends (and on lines shorter than the
    kernel) the kernel is cut to the samples inside the line and renormalised.
    Each output byte is trunc(value + 0.5). */
void convolveLine (const double* kernel, int n, const std::uint8_t* in, std::uint8_t* out, int len, int bpp) noexcept;

/** Three box passes of width d over a line (d odd: centred windows; d even: two
    shifted windows, then one of width d + 1). Samples outside the line are left
    out of each window's rounded average, so lines of any length (even shorter than
    the box) give a defined result. scratch must hold len * bpp bytes; the result
    lands in out. */
void boxBlurLineThreePasses (const std::uint8_t* in, std::uint8_t* scratch, std::uint8_t* out, int len, int bpp,
                             int d) noexcept;

/** The box width of the Gaussian blur for radius >= 10:
    trunc(radius * 3 * sqrt(2 pi) / 4 + 0.5) (radius 10 gives 19). */
int gaussianBoxWidth (double radius) noexcept;

/** destination = unsharp mask of the source with the Gaussian blur of the radius. */
void gaussianUnsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius,
                              double amount);

/** Box-blur unsharp mask: the source is box-blurred with radius * 1.75 into the
    destination, then every byte is pushed away from the blur by the amount. */
void sharpenFrom (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount);

/** The same operation as sharpenFrom. */
void sharpenRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount);

/** The box-blur unsharp mask for alpha images. */
void sharpenAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount);

/** Unsharp mask with a fractional box radius: the blurs of radius r and of
    c = max(ceil(r), 1) are mixed toward the latter by 1 - (c - r); red, green and
    blue are sharpened, alpha copied from the source. */
void unsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float amount, float radius);

/** The fractional-radius unsharp mask for alpha images (the blurs mixed in 8-bit
    fixed point). */
void unsharpMaskFrom (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float amount, float radius);
