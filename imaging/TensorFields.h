#pragma once

namespace cimg_library { template <typename T> struct CImg; }

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Structure- and edge-tensor fields through CImg: for each pixel the symmetric
   tensor [[a, b], [b, c]] returned as a three-channel float image, channel 0 = a
   (xx), 1 = b (xy), 2 = c (yy), stored channel after channel. Unless full size is
   asked for, the work runs at the image fitted into 1000 x 1000
   (PixelRect::fitCenteredInside; the long side becomes 1001), reduced or enlarged
   by nearest-neighbour sampling. Only R, G and B of an RGBA image are read; an
   alpha image counts as grey with R = G = B = value. An empty image gives an empty
   field. CImg's own exceptions (bad arguments, memory) pass through. */

/** The working size of the tensor fields for an image of width x height:
    1001 x (trunc(height * 1000 / width) + 1) for landscape and square images,
    (trunc(width * 1000 / height) + 1) x 1001 for portrait ones. */
void tensorWorkingSize (int width, int height, int& workingWidth, int& workingHeight);

/** Resizes a two-dimensional field (depth 1, any number of channels) to width x height
    by nearest neighbour, exactly as CImg's resize with interpolation 1 does (target i
    reads source i * length / count), with the rows split over threads. */
void resizeFieldNearest (cimg_library::CImg<float>& field, int width, int height);

/** CImg's blur (sigma, Neumann borders, Gaussian) of a two-dimensional float image,
    the rows and then the columns split over threads: the same values as
    CImg<float>::blur (sigma), line for line. A deeper image is blurred by CImg. */
void blurInBands (cimg_library::CImg<float>& image, float sigma);

/** CImg's structure tensors of a two-dimensional float image (central differences,
    or the forward-backward scheme), the rows split over threads: the same values as
    get_structure_tensors (forwardBackward). */
cimg_library::CImg<float> structureTensorsInBands (const cimg_library::CImg<float>& image, bool forwardBackward = false);

/** CImg's diffusion_tensors (sharpness, anisotropy, alpha, sigma) of a two-dimensional
    float image, in place, every step split over threads: the same values as
    CImg<float>::diffusion_tensors. A deeper image is left to CImg. */
void diffusionTensorsInBands (cimg_library::CImg<float>& image, float sharpness, float anisotropy, float alpha,
                              float sigma, bool isSqrt = false);

/** Edge (diffusion) tensors of an RGBA image: CImg diffusion tensors with sharpness 0,
    anisotropy 1, gradient blur preBlur and tensor blur smoothing + 1, multiplied by
    max(width, height) / 1024. fullSize works at the image's own size; resizeBack
    (ignored in full-size mode) resizes the field to the image's size. */
void computeEdgeTensorsRgba (cimg_library::CImg<float>& result, const SxImageRgbaBytes& image, float smoothing,
                             float preBlur, bool resizeBack, bool fullSize);

/** computeEdgeTensorsRgba of an alpha image (grey in all three channels). */
void computeEdgeTensorsAlpha (cimg_library::CImg<float>& result, const SxImageAlphaByte& alphaImage,
                              float smoothing, float preBlur, bool resizeBack, bool fullSize);

/** Structure tensors of an RGBA image at the working size: the image blurred by
    preBlur (a negative value is that percentage of the working image's longer side),
    normalised to 0..255, CImg structure tensors with the forward-backward scheme,
    then blurred by smoothing + 1. Not scaled. */
void computeStructureTensorsRgba (cimg_library::CImg<float>& result, const SxImageRgbaBytes& image,
                                  float smoothing, float preBlur);
