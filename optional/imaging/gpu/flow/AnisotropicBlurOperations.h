#pragma once

namespace cimg_library { template <typename T> struct CImg; }
class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxImageRgbaFloat;

/* Blurs along the local structure of a structure-tensor field on the GPU. The field is
   a three-channel CImg float image (the tensor's components, planar) of any size, or,
   when none is given, the edge tensors of the image's grey values at the image's size.
   An optional mask (aligned with the image, 0 where it does not reach) replaces the
   image's alpha for the pass. Tiles are cut from an unprocessed copy, edge by rule
   t3, margin anisotropicBlurMargin; the field's tiles are cut at its own resolution.
   All run under the render lock. */

/** The tile margin: 25 pixels per 1024 of the longer side, at least the reach of the
    walk (sqrt(2 amplitude) x precision steps of about 1.1 texels), so that tiles
    meet without seams. */
int anisotropicBlurMargin (int width, int height, float amplitude, float precision);

/** The multi-angle blur: (int)(360 / angleStep) walks of the field's directions,
    averaged. Amplitude 0 returns at once without touching the image or GL. */
void gpuBlurAnisotropic (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep, float precision,
                         const cimg_library::CImg<float>* tensors, const SxImageAlphaByte* mask);

/** One walk along the field's directions turned by the start angle; the second value
    is kept by the node, the third is the precision factor. Note that the start angle
    comes last. Runs also at amplitude 0. */
void gpuBlurAnisotropicSinglePass (SxImageRgbaBytes& image, float amplitude, float stepLength, float precision,
                                   const cimg_library::CImg<float>* tensors, const SxImageAlphaByte* mask, float startAngle);

/** The multi-angle blur of one tile (column, row of tiles of the edge) with a float
    tensor image (pixel (0, t0, t1, t2)) and a mask, both required; the tile is cut
    from the image as it is (a caller walking the tiles sees its earlier tiles in
    later margins) and the rest of the image is left untouched. The sixth value is
    not used. */
void gpuBlurAnisotropicTile (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep, float precision,
                             float unused, const SxImageRgbaFloat& tensorImage, const SxImageAlphaByte& mask,
                             const int& column, const int& row, int tileEdge);
