#pragma once

namespace cimg_library { template <typename T> struct CImg; }
class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Image operations handed to CImg with our own conversion, seeding and parameter
   rules: gradient magnitudes, watershed segmentation into flat regions, repeated
   bilateral smoothing and Lanczos resizing. Float planes hold byte / 255; 8-bit
   planes hold the bytes. Alpha of RGBA images is never changed, except by the
   Lanczos resize, which resamples it with the colours. Empty images, and blurs or
   sigmas that are not numbers, leave the image as it was; CImg's own exceptions
   pass through. */

/** Replaces every channel of the float planes by its gradient magnitude: an optional
    Gaussian blur (blur > 0), sqrt(gx^2 + gy^2) with the rotation-invariant kernel,
    then ^power (when not 1) and a stretch to 0..1 (when normalise). */
void gradientMagnitudeInPlace (cimg_library::CImg<float>& planes, float blur, float power, bool normalise);

/** R = G = B = low 8 bits of trunc((m0 + m1 + m2) * 85), the mean gradient magnitude
    of the three channels times 255 (not clamped); alpha kept. */
void gradientMagnitudeCImg (SxImageRgbaBytes& image, float blur, float power, bool normalise);

/** The gradient magnitude of the alpha values (Sobel kernel), low 8 bits of
    trunc(m * 255). */
void gradientMagnitudeCImg (SxImageAlphaByte& image, float blur, float power, bool normalise);

/** Flat regions: seeds at the strict local minima of the grey's gradient magnitude
    below threshold / 255, flooded by CImg's watershed (lowest gradient first); each
    region takes its seed's (optionally blurred) value. Images narrower or lower
    than 3 pixels are left as they are. */
void watershedSegment (SxImageAlphaByte& image, int threshold, float blur);

/** The same for colours: the grey is (R + G + B) / 3, the threshold is in gradient
    units (0..1 per grey step of 255), and regions take their seed's colour. */
void watershedSegment (SxImageRgbaBytes& image, float threshold, float blur);

/** R, G, B smoothed in place by passes rounds of CImg's bilateral filter: spatial
    sigma (a negative one is that percentage of the longer side), range sigma, grid
    sizes of gridPercent percent of each dimension and 32 range cells. */
void bilateralSmoothRgb (SxImageRgbaBytes& image, float sigma, float sigmaRange, float gridPercent, int passes);

/** Replaces the image by a Lanczos-resized copy of trunc(newWidth) x trunc(newHeight)
    (all four channels). Sizes below 1 (or no number) leave the image as it was. */
void resizeLanczos (SxImageRgbaBytes& image, float newWidth, float newHeight);

/** result = float planes (W, H, 1, 3) of R, G, B / 255. */
void rgbPlanesToFloatCImg (cimg_library::CImg<float>& result, const SxImageRgbaBytes& image);

/** R, G, B = low 8 bits of trunc(value * 255) from channels 0, 1, 2; alpha kept. */
void floatCImgToRgb (const cimg_library::CImg<float>& planes, SxImageRgbaBytes& image);
