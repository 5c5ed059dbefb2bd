#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Edge flow over an image, guided by a flow image (the guide, "tensorImageTexture"),
   which may be smaller or larger than the image: every tile of the image is paired
   with the guide's matching tile, cut at the guide's own resolution (edge and margin
   scaled by guide width / image width). Tiles come from an unprocessed copy with a
   margin of 2 x length x docScale, edge by rule t1. Both run under the render lock;
   an image or guide without pixels is left as it is. */

/** Smooths along the guide's flow and sharpens across it, passes times (at least one),
    the streamline length steps of docScale pixels. */
void gpuEdgeFlow (SxImageRgbaBytes& image, const SxImageRgbaBytes& guide, float length, int passes, float docScale);

/** Smoothing along the guide's flow that stops at the edges of the edge map (aligned
    with the image; 0 where the map does not reach), weighted by a Gaussian of width
    sigma. Note the argument order. */
void gpuEdgeFlowEdgeAware (SxImageRgbaBytes& image, const SxImageRgbaBytes& guide, const SxImageAlphaByte& edgeMap,
                           float length, float sigma, float docScale, int passes);
