#pragma once

namespace cimg_library { template <typename T> struct CImg; }
class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Conversions between the image types and planar CImg images (value of channel k at
   (x, y) at index x + y * width + k * width * height), filters that run through
   them, and two tensor-guided smoothings of alpha images. An alpha image maps to
   one channel, an RGBA image to three (R, G, B; alpha is not carried). Float
   planes hold v / 255 and come back as trunc(f * 255) kept to 0..255. Empty
   images, and sigmas or smoothings that are not numbers, leave the image as it
   was; CImg's own exceptions pass through. */

/** result = one-channel 8-bit image of the alpha values. */
void alphaToCImgBytes (cimg_library::CImg<unsigned char>& result, const SxImageAlphaByte& alpha);

/** Copies the CImg values into the alpha image over the alpha image's size, CImg
    rows addressed with the CImg width; only the area the CImg image covers is written. */
void alphaFromCImgBytes (const cimg_library::CImg<unsigned char>& cimg, SxImageAlphaByte& alpha);

/** result = one-channel float image of the alpha values / 255. */
void alphaToCImgFloat (cimg_library::CImg<float>& result, const SxImageAlphaByte& alpha);

/** alpha = trunc(f * 255) kept to 0..255 over the area both images cover. */
void alphaFromCImgFloat (const cimg_library::CImg<float>& cimg, SxImageAlphaByte& alpha);

/** result = three-channel 8-bit image: channel 0 red, 1 green, 2 blue. */
void rgbToCImgBytes (cimg_library::CImg<unsigned char>& result, const SxImageRgbaBytes& rgba);

/** R, G, B of every pixel from channels 0, 1, 2; alpha kept. Needs three channels
    covering the image (otherwise nothing is written). */
void rgbFromCImgBytes (const cimg_library::CImg<unsigned char>& cimg, SxImageRgbaBytes& rgba);

/** R, G, B = trunc(f * 255) kept to 0..255 from channels 0, 1, 2; alpha 255. */
void rgbFromCImgFloat (const cimg_library::CImg<float>& cimg, SxImageRgbaBytes& rgba);

/** result = planes.get_resize (width, height, -100, -100, 1) as floats: the nearest
    resize of every channel. */
void resizeBytesToFloat (cimg_library::CImg<float>& result, const cimg_library::CImg<unsigned char>& planes, int width,
                         int height);

/** planes.blur_anisotropic (tensors, amplitude, dl, da, gaussPrecision, 0, true):
    CImg's smoothing along the tensors, with nearest-neighbour sampling and its fast
    approximation. Called from here, it compiles in one file only. */
void blurAnisotropicBytes (cimg_library::CImg<unsigned char>& planes, const cimg_library::CImg<float>& tensors,
                           float amplitude, float dl, float da, float gaussPrecision);

/** Gaussian blur of R, G, B in place with sigma (a negative sigma is that percentage
    of the longer side), edges continued; alpha kept. */
void blurRgbThroughCImg (SxImageRgbaBytes& rgba, float sigma);

/** Quantises R, G, B in place to the number of levels, keeping the value range. */
void quantizeRgbThroughCImg (SxImageRgbaBytes& rgba, int levels);

/** The adaptive histogram equalisation of the image in place with window factor 0.5,
    strength 1, term factor 3, smoothing 0 and mix 0.45. */
void equalizeHistogramAdaptiveWithDefaults (SxImageRgbaBytes& rgba);

/** Tensor-guided smoothing of the alpha image in place: optionally prepared by a
    median and a sketch tone, then CImg's anisotropic blur along diffusion tensors
    (worked at the fitted size and scaled by max(width, height) / 1024 when that is
    smaller than the image), style 2 (70, 1.1), 1 (95, 1.1) or other (130, 0.65) for
    the angle step and Gaussian precision; every further pass recomputes the tensors
    from the current result. */
void smoothAnisotropicPasses (SxImageAlphaByte& image, float smoothing, float detailScale, bool prepare, int style,
                              int passes);

/** Tensor-guided smoothing of a median-filtered, blurred and sharpened copy of the
    alpha image in place, optionally equalised and stretched to 0..255 afterwards. */
void smoothAnisotropicSharpened (SxImageAlphaByte& image, float smoothing, bool equalize);
