#pragma once

#include "core/geometry/PixelRect.h"

#include <array>

class GPUImageOutput;
class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Filter chains run over images of any size: the image is cut into square tiles
   that fit a texture, each tile goes through the chain and comes back into the
   image. Where a filter looks at neighbours, tiles are cut with a margin from an
   unprocessed copy and only their inner part is written back, so the result does
   not depend on the tile count. All run on the rendering thread under the render
   lock; they acquire the shared GL context and leave its count raised by the
   filters' own acquisitions (the layer render ends with a force-release). */

/** Runs an already connected chain (first .. last) over the image tile by tile,
    cutting tiles with the margin; the tile edge is the requested one or less. The
    chain stays alive and connected. */
void gpuRunTiled (SxImageRgbaBytes& image, GPUImageOutput& first, GPUImageOutput& last, float margin, int requestedTileEdge);

/** Replaces the image by its flow image (see GPUImageGetTensorsAngle): optionally
    pre-blurred, structure tensors, blurred by tensorBlur, turned into directions.
    Unless keepSize is set the image is first resized so its long side is 1000. */
void gpuStructureTensorAngles (SxImageRgbaBytes& image, float preBlurSigma, float tensorBlur, bool keepSize);

/** Smooths the image along the flow of the flow image (of any size; it is mapped
    over the image), streamlines of length steps of scale pixels, passes times. */
void gpuAnisotropicSmooth (SxImageRgbaBytes& image, const SxImageRgbaBytes& flowImage, float length, float scale, int passes);

/** The same smoothing of a grey image (as opaque grey pixels) into destination (same
    size, not the source): each tile is made from the grey values and its interior
    comes back as the integer mean of red, green and blue, so no colour copy of the
    whole image is made. */
void gpuAnisotropicSmoothGrey (const SxImageAlphaByte& source, SxImageAlphaByte& destination,
                               const SxImageRgbaBytes& flowImage, float length, float scale, int passes);

/** Gaussian blur of the image (box chain of GPUImageGaussianBlur, two repeats). */
void gpuGaussianBlurRgba (SxImageRgbaBytes& image, float sigma, bool alphaWeighted);

/** Gaussian blur of an alpha image through gpuGaussianBlurRgba. */
void gpuBlurAlphaImage (SxImageAlphaByte& image, float sigma, bool alphaWeighted);

/** Saturation, contrast and gamma (see GPUImageSaturateContrastGamma); the weight
    colour gives the luminance weights in its R, G, B (A, R, G, B order). */
void gpuSaturateContrastGamma (SxImageRgbaBytes& image, float saturation, float contrast, float gamma,
                               const std::array<float, 4>& weightColour);

/** Blends the source (stretched over the target) into the target through the mask
    (at target coordinates, 0 outside it): mask 1 keeps the target. */
void gpuMaskBlend (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask, float strength);

/** Overlays the source (stretched over the target) on the target; nothing without both. */
void gpuOverlayComposite (SxImageRgbaBytes* target, const SxImageRgbaBytes* source, float strength);

/** Lights the image with a height map: of the image's size (relief of the image) or of
    another size (a texture laid over the image repeatedly at bumpScale times its
    size). Azimuth and elevation in degrees; depth steepens the relief; the adjusters
    scale the light added and the shade taken off. Tiles are cut with a 20-pixel
    margin from an unlit copy, so the result does not depend on the tile count. */
void gpuBumpLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float bumpScale, float azimuth, float elevation,
                   float depth, float lightAdjuster, float shadowAdjuster);

/** gpuBumpLight with the light at azimuth -45 and elevation 55. */
void gpuBumpLightDefault (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float bumpScale, float depth,
                          float lightAdjuster, float shadowAdjuster);

/** gpuBumpLightDefault for a caller that needs the light only inside the region: the
    tiles that meet it are lit exactly as gpuBumpLightDefault lights them; pixels of
    the other tiles may stay unlit. */
void gpuBumpLightRegionDefault (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, const PixelRect& region,
                                float bumpScale, float depth, float lightAdjuster, float shadowAdjuster);

/** Converts the image from sRGB to the 8-bit Lab encoding of GPUImageRGBToLabColorConversion. */
void gpuRgbToLab (SxImageRgbaBytes& image);

/** The tile edge the tiled operations use is at most this (tests; 0 restores the device's). */
void setTiledOperationTileEdgeForTesting (int edge);

/** The tile edge limit set for tests; 0 when none is set. Tiled operations built on
    these honour it too, so one setting tiles a whole chain of them. */
int tiledOperationTileEdgeLimit();
