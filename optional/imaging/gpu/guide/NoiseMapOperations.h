#pragma once

class SxImageAlphaByte;

/* Alpha images blurred and then reshaped against noise maps (alpha images laid on
   the image from its top-left pixel, any size; 0 where they do not reach), which a
   program reads on texture unit 4. Tiles come from the guided tile pass with a margin
   that covers the blurs (at least the table's 2 x radius x k). "seed" reaches the
   programs as seed + 1. Both run on the rendering thread under the render lock; an
   image without pixels is left as it is. */

/** Blurs (radius, two passes) and breaks the blurred rim up against the noise map:
    a soft threshold (variant false) or a grain where the mask is partly covered
    (variant true). */
void gpuNoiseMapFilter (SxImageAlphaByte& image, const SxImageAlphaByte& noiseMap, float seed, float blurRadius, bool variant);

/** Two stages in a row: blur 1 and the threshold against the first map, then blur 2
    and a finer threshold against the second map (the two maps packed into the red
    and green bytes of one guide). */
void gpuTwoStageNoiseMapFilter (SxImageAlphaByte& image, const SxImageAlphaByte& firstMap, const SxImageAlphaByte& secondMap,
                                float seed, float blurRadius1, float blurRadius2);
