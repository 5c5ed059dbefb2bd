#pragma once

class SxImageRgbaBytes;

/* Tone operations on the GPU whose programs are plain: local contrast against a
   blurred eighth-size copy, a colour lookup through a 512 x 512 table, and a copy of
   the image through a pass-through program. All run under the render lock. */

/** Pushes every pixel away from a strongly blurred copy: c + (c - blurred) x intensity,
    alpha kept. The copy is the image resized to an eighth on the GPU (at least one
    pixel each way) and blurred with radius blurSize x 0.3125; the image's tiles (rule
    t2, no margin) each sample only their own part of it, clamped at that part's
    border. Intensity 0 leaves the image as it is. */
void gpuLocalContrast (SxImageRgbaBytes& image, float blurSize, float intensity);

/** Maps every colour through the lookup table (512 x 512: an 8 x 8 grid of 64 x 64
    squares, square floor(blue x 63) holding red along x and green along y, the two
    squares around the blue level mixed) and mixes the result with the image's own
    colours by the strength (0 keeps the image, 1 replaces its colours); alpha kept. A
    table of another size, or an image without pixels, leaves the image unchanged. */
void applyColorLookupOnGpu (SxImageRgbaBytes& image, const SxImageRgbaBytes& lookupTable, float strength);

/** Sends the whole image through a pass-through program and reads it back unchanged,
    holding the message-thread lock throughout (so it may be called from any thread,
    including the message thread). The image must fit one texture; a larger one is
    left as it is. */
void gpuPassThroughCopy (SxImageRgbaBytes& image);
