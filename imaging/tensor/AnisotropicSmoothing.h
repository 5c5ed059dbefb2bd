#pragma once

namespace cimg_library { template <typename T> struct CImg; }
class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Tensor-guided anisotropic smoothing: every pixel becomes the mean of the samples
   met while walking from it along a field of symmetric 2 x 2 tensors, averaged over
   a fan of directions, so that colours flow along contours and not across them.
   Tensor fields are three-channel CImg float images (t11, t12, t22); a field may be
   coarser than the image: pixel (x, y) reads grid point (trunc(x * tw / W),
   trunc(y * th / H)), the ratios in single precision. Alpha is never changed by the
   RGBA operations. Empty images, and amplitudes, scales or sigmas that are not
   numbers, leave the image as it was. */

/** How a pixel finds its grid point in a tensor field coarser than the image. */
enum class TensorGridRule
{
    scaled,          ///< (trunc(x * tw / W), trunc(y * th / H)), the ratios in single precision
    nearestResize    ///< x * tw / W and y * th / H in whole numbers: the field reads exactly as
                     ///< resizeFieldNearest to the image's size would make it, without that copy
};

/** Smooths red, green and blue of the image in place along the tensor field (built
    from the image's grey with makeEdgeTensorsFromAlpha when none is given). The
    mask, when given, must have the image's size; its value / 255 scales each
    pixel's walk length. */
void smoothAnisotropic (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep,
                        float lengthScale, const cimg_library::CImg<float>* tensors = nullptr,
                        const SxImageAlphaByte* mask = nullptr, TensorGridRule gridRule = TensorGridRule::scaled);

/** The smoothing itself on 8-bit planes of any channel count, replacing them. The
    walk length of a pixel is |direction| * sqrt(2 * amplitude) * lengthScale; a walk
    steps about 1.1 pixels along the field and counts stepLength per step. Each of
    the angles (360 mod trunc(angleStep)) / 2, + angleStep, ... below 360 adds
    floor(mean / N), N = 360 / angleStep. A pixel whose walk takes no sample counts
    itself as its one sample. An angle step below 1 or a step length that is not
    positive (or not a number) leaves the planes unchanged. Rows are split over
    worker threads; the result equals the one-thread result. */
void smoothPlanesAlongTensorField (cimg_library::CImg<unsigned char>& planes, const cimg_library::CImg<float>& tensors,
                                   float amplitude, float stepLength, float angleStep, float lengthScale,
                                   const SxImageAlphaByte* mask = nullptr, TensorGridRule gridRule = TensorGridRule::scaled);

/** The ways the walks above can go, all giving the same bytes: the fastest the
    processor allows (eight lanes at a time with AVX2, a coarse field's grid points
    computed when checked ratios give them), four lanes at a time, or eight lanes
    reading a coarse field's grid points from its index tables. */
enum class TensorWalkPath { fastest, fourLanes, eightLanesByTables };

/** Sets the way the walks of later smoothings go, for tests that compare them (eight
    lanes fall back to four without AVX2). */
void setTensorWalkPathForTesting (TensorWalkPath path);

/** The edge tensors of an alpha image at its own size: CImg diffusion tensors of the
    unnormalised values with sharpness 0, anisotropy 1, gradient blur m and tensor
    blur 1.1 m, m = max(width, height) / 1024. */
void makeEdgeTensorsFromAlpha (cimg_library::CImg<float>& result, const SxImageAlphaByte& alpha);

/** CImg's own anisotropic smoothing of red, green and blue with tensors computed at
    the working size (long side 1001) from sigma sigmaBase + 1 and gradient blur
    alpha, scaled by max(width, height) / 1024; max(1, passes) passes of
    (60, 0.8, 30, 1.1). */
void smoothAnisotropicCImg (SxImageRgbaBytes& image, float sigmaBase, float alpha, int passes);

/** The same for an alpha image: a first pass of (30, 1.1, 75, 1.1), further passes
    of (30, 2, 135, 0.65). */
void smoothAnisotropicCImg (SxImageAlphaByte& image, float sigmaBase, float alpha, int passes);

/** Explicit tensor diffusion of red, green and blue, one channel at a time, with
    the edge tensors of the image's grey. */
void diffuseRgbAlongTensors (SxImageRgbaBytes& image, float duration);

/** Explicit tensor diffusion of the alpha image in place on 16-bit values:
    trunc(duration * 12 * max(width, height) / 1024) + 1 Gauss-Seidel passes of
    I += 0.3 (t11 Ixx + 2 t12 Ixy + t22 Iyy). The tensors, when given, must have the
    image's size (otherwise they are built here at a working size fitted into
    700 x 700). */
void diffuseAlphaAlongTensors (SxImageAlphaByte& alpha, float duration,
                               const cimg_library::CImg<float>* tensors = nullptr);
