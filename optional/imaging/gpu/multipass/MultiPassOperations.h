#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Programs run a number of times over an image in place, each pass reading the one
   before (a pass count below 1 still draws once). With k = max(width, height) / 1024
   the tiles are cut from an unprocessed copy with a margin that covers what all the
   passes reach (at least the table's 2 x diffuse x k, 10 k and 20 k), so the result
   does not depend on the tiling. The alpha forms run on an opaque grey copy and take
   back the integer mean of red, green and blue. All run on the rendering thread under
   the render lock and end with one release of the shared context; an image without
   pixels is left as it is. */

/** Every pass takes each pixel from a random pixel at most diffuse x k pixels away
    (whole pixels, drawn from the pixel's place, the seed and the pass). */
void gpuDiffuse (SxImageRgbaBytes& image, float diffuse, int passes, float seed);
/** gpuDiffuse of an alpha image. */
void gpuDiffuseAlpha (SxImageAlphaByte& image, float diffuse, int passes, float seed);

/** Every pass smooths over the 3 x 3 neighbourhood (1-2-1 weights); tiles of 1024. */
void gpuNeighbourhoodPasses (SxImageRgbaBytes& image, int passes);
/** gpuNeighbourhoodPasses of an alpha image. */
void gpuNeighbourhoodPassesAlpha (SxImageAlphaByte& image, int passes);

/** Passes of a 1 4 6 4 1 blur, across on even passes and down on odd ones. */
void gpuRepeatedPasses (SxImageRgbaBytes& image, int passes);
/** gpuRepeatedPasses of an alpha image. */
void gpuRepeatedPassesAlpha (SxImageAlphaByte& image, int passes);
