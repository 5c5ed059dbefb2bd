#pragma once

#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Filters that read a guide image beside the image: an edge map (alpha, laid on the
   image from its top-left pixel, any size; 0 where it does not reach) on texture unit
   3 for the edge jitter and edge diffuse, an RGBA tensor image (any size, scaled to
   the image) for the tensor-guided smoothing. With k = max(width, height) / 1024,
   tiles (rule t1) are cut from an unprocessed copy with a margin that covers what all
   passes reach (at least 2 x radius x k, or length x scale), and each tile gets the
   guide's tile under it, so the result does not depend on the tiling. "seed" reaches
   the programs as seed + 1. All run on the rendering thread under the render lock and
   end with one release of the shared context; an image without pixels is left as it
   is. */

/** The guided tile pass: the image's tiles, each with the guide tile the guide
    builder cuts for its outer rectangle (kept alive until the tile is read back),
    through the chain the chain builder makes. */
void guideTileLoop (SxImageRgbaBytes& image, int margin,
                    const std::function<SxRef<SxImageRgbaBytes> (const GpuTile& tile)>& buildGuide,
                    const std::function<void (GpuTile& tile, const SxImageRgbaBytes& guide, GpuTileChain& chain)>& buildChain);

/** The part of an alpha map under the rectangle as an opaque grey tile (A 255,
    R = G = B = the byte), 0 (opaque black) where the map does not reach. */
SxRef<SxImageRgbaBytes> greyGuideTile (const SxImageAlphaByte& map, const PixelRect& rect);

/** Every pass moves pixels near edges by random whole-pixel offsets of up to
    jitterRadius x k (scaled by the edge strength), only where the edge map there
    differs from here by at most edgeDifference (0..1). */
void gpuEdgeJitter (SxImageRgbaBytes& image, const SxImageAlphaByte& edgeMap, float jitterRadius, float edgeDifference,
                    float seed, int passes);
/** gpuEdgeJitter of an alpha image. */
void gpuEdgeJitterAlpha (SxImageAlphaByte& image, const SxImageAlphaByte& edgeMap, float jitterRadius, float edgeDifference,
                         float seed, int passes);

/** Every pass averages each pixel with random pixels up to diffuseRadius x k away,
    held back by the edge map, so colour spreads within flat parts. */
void gpuEdgeDiffuse (SxImageRgbaBytes& image, const SxImageAlphaByte& edgeMap, float diffuseRadius, float seed, int passes);
/** gpuEdgeDiffuse of an alpha image. */
void gpuEdgeDiffuseAlpha (SxImageAlphaByte& image, const SxImageAlphaByte& edgeMap, float diffuseRadius, float seed, int passes);

/** Every pass averages along the tensor image's flow, max(trunc(length), 1) steps of
    scale pixels each way, weighted by a Gaussian of width sigma x the steps. The tensor
    image is cut with the image's tiles scaled by F = min(tensor width / width, tensor
    height / height). */
void gpuTensorGuidedFilter (SxImageRgbaBytes& image, const SxImageRgbaBytes& tensors, float length, float sigma, float scale,
                            float seed, int passes);
