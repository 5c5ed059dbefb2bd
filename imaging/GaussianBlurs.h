#pragma once

#include "core/geometry/PixelRect.h"

#include <optional>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxImageAlphaFloat;

/* Blurs whose kernel is not a box: the integer Gaussian of masks, the stack blur,
   the raised-cosine blur of float images and the motion blur. */

/** The integer Gaussian kernel of gaussianBlur: taps w[-K .. K] stored from -K, with
    w[0] = 255 and w[i] = trunc(exp(-i^2 / f) * 255), b = |radius * 1.35f| + 1 the
    distance at which the curve falls to 1/255, f = -b^2 / ln(1/255), K = ceil(b).
    Empty for a radius <= 0. */
std::vector<int> gaussianKernelTaps (double radius);

/** Blurs the alpha image in place with the integer Gaussian of the radius: a column
    pass, then a row pass over its result, each value (sum of w[i] * v[clamp(p + i)])
    / sum(w) in integers (edges repeated). A radius <= 0 or an empty image leaves the
    image unchanged. Flat runs cost one step each. */
void gaussianBlur (SxImageAlphaByte& image, double radius);

/** Stack blur of an RGBA image, all four bytes alike: r = trunc(radius); each pass
    gives trunc(sum((r + 1 - |k|) * v[clamp(i + k)]) / (r + 1)^2) for k = -r .. r, rows
    first, then columns. r < 1 copies. Cost independent of r. Source may be the target;
    images of unequal size are left alone (a copy for r < 1 covers their overlap). */
void stackBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float radius);

/** Raised-cosine blur of a float image: R = trunc(radius + 0.5), weights
    w(i) = (cos(i / (R + 1) * 3.141592) + 1) * 0.5; each written value is the weighted
    mean over the (2R + 1)^2 window inside the common area of source and target. With a
    rectangle, left = max(trunc(left), 0), right = min(trunc(right), target width - 1),
    top and bottom likewise. R = 0 copies. */
void hannBlurAlphaFloat (const SxImageAlphaFloat& source, SxImageAlphaFloat& target, float radius,
                         std::optional<PixelRect> rect = std::nullopt);

/** Motion blur along a Bresenham line of trunc(length) steps at the angle (radians, y
    down): alpha is the mean of the alphas on the line, colours are alpha-weighted
    means (kept as they were where the mean alpha is 0). bothDirections walks the
    opposite way too, counting the start pixel twice. A length below 1 writes nothing.
    Only the area both images cover is written. */
void motionBlurRgba (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float length, float angle,
                     bool bothDirections);
