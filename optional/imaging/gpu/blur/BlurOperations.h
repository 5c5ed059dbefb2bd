#pragma once

class SxImageRgbaBytes;

/* Single-node blurs on the GPU, one family: each cuts its tiles from an unprocessed
   copy of the image, runs one node per tile and writes back the tile's interior; they
   differ in tile rule, margin and node:

   | operation               | tile rule | margin, at least the node's reach |
   | gpuBilateral            | t5        | (int) r                           |
   | gpuBilateralSinglePass  | t6        | (int)(2 r)                        |
   | gpuBilateralEdge        | t6        | (int)(2 r s)                      |
   | gpuBoxBlur              | t4        | (int) a                           |
   | gpuMotionBlur           | t2        | (int)(2 a)                        |

   Where a node's taps reach further than the stated margin (a blur multiplier above 1,
   several passes, the fixed 26 x 26 kernels of the single-pass filters) the margin
   grows to that reach, so the tiles meet without seams. All run under the render
   lock; an image without pixels is left as it is. The range amount m of the bilateral
   filters gives the range sigma 0.09 m + 0.005. */

/** The margins of the bilateral filters (see the table above). */
int bilateralMargin (float radius, float blurFactor);
int singlePassBilateralMargin (float radius, float blurFactor, int passes, bool edgeFilter);

/** The separable bilateral filter of radius r; a blur factor s below 1 shrinks the
    radius to r x s, from 1 upwards it multiplies the blur. */
void gpuBilateral (SxImageRgbaBytes& image, float radius, float rangeAmount, float blurFactor);

/** The two-dimensional bilateral filter, passes times. */
void gpuBilateralSinglePass (SxImageRgbaBytes& image, float radius, float rangeAmount, float blurFactor, int passes);

/** The edge-keeping bilateral filter, passes times. */
void gpuBilateralEdge (SxImageRgbaBytes& image, float radius, float rangeAmount, float blurFactor, int passes);

/** The box blur of the radius (a radius below 1 is a fraction of the spacing) with taps
    spacing texels apart, vertical then horizontal, passes times; every channel alike. */
void gpuBoxBlur (SxImageRgbaBytes& image, float radius, float spacing, int passes);

/** The box blur's margin: how far its taps reach over all passes (the outermost tap
    sampled linearly), at least (int) radius, so that tiles meet without seams. */
int boxBlurMargin (float radius, float spacing, int passes);

/** A line blur of the length along the angle (as the motion-blur node takes it); the
    variant picks the kernel: 0 centred, 1 trailing, 2 leading, 3 tapered. */
void gpuMotionBlur (SxImageRgbaBytes& image, float length, float angle, int variant);
