#pragma once

#include "gpu/GPUImageInput.h"

class SxImageRgbaBytes;

/** Resamples the image in place to the target size (truncated) on the GPU, in pairs
    of tiles so that source and result may both exceed a texture: a source tile of
    edge b and the result tile of edge c = b x scale it maps to, scale = target width /
    width (used in both directions). Shrinking samples bilinearly without margins;
    enlarging samples bilinearly, or nearest-neighbour for resize type 2, with a margin
    of 20 source pixels so that tiles meet without seams. The image keeps its id and
    takes a new pixel buffer. An image without pixels, a target below one pixel or a
    scale beyond about 95 (where no source tile is left) leaves the image unchanged.
    The tile edge limit of setTiledOperationTileEdgeForTesting caps the source tile's
    edge. Runs under the render lock; releases the shared GL context once at its end. */
void resizeOnGpu (SxImageRgbaBytes& image, GPUSize targetSize, int resizeType);
