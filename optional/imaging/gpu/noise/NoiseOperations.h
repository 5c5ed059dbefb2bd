#pragma once

#include <array>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/* Procedural noise on the GPU and the roughen texture on two threads. The three GPU
   operations draw seven octaves of gradient noise from one permutation texture
   (made once per context, kept on texture unit 4 while they run), weighted by
   noiseWeights of the roughness; their first octave's cells are 100 x 0.325 x scale
   pixels of an image 1024 pixels on its longer side (at least 2 pixels). Noise is taken at the pixel's place in
   the whole image, so any tiling gives the same pixels. All run on the rendering
   thread under the render lock and end with one release of the shared context; an
   image without pixels is left as it is. */

/** The seven octave weights of a roughness: m^0 .. m^6 with m = 0.55 + 0.3 x
    roughness, each divided by their sum (always positive), so they sum to 1. */
std::array<float, 7> noiseWeights (float roughness) noexcept;

/** The permutation table the noise is built on (Ken Perlin's improved-noise table). */
const std::array<std::uint8_t, 256>& noisePermutationTable() noexcept;

/** The bytes of the 256 x 256 permutation texture (R, G, B, A per texel): texel
    (column j, row i) has A = v = P[(j + P[i]) mod 256] and R, G, B = 64 g + 64 for
    the components g of gradient v mod 16. */
std::array<std::uint8_t, 256 * 256 * 4> noisePermutationTexels();

/** The permutation texture's GL name in the current context, made on first use
    (needs the shared context acquired). */
unsigned int gpuNoisePermutationTexture();

/** Fills every byte of the target with noise (0 .. 255 around 128); the size is kept. */
void gpuNoiseAlphaImage (SxImageAlphaByte& target, float scale, float roughness, float seed);

/** Grain: every colour channel moved by (noise - 0.5) x strength; alpha kept. */
void gpuApplyNoisePattern1 (SxImageRgbaBytes& image, float scale, float strength, float roughness, float seed);

/** Mottle: every colour multiplied by 0.5 + noise, mixed in by the strength; alpha kept. */
void gpuApplyNoisePattern2 (SxImageRgbaBytes& image, float scale, float strength, float roughness, float seed);

/** Fills the alpha image with the roughen texture (generateRoughenRows), the upper
    half of the rows on a "GenerateRoughenImageThread" worker and the lower half on
    the calling thread at the same time; both fill views of the image's own bytes
    with their row offsets, so the result equals one call over the whole image. The
    worker is joined before the call returns. No GPU work. */
void roughenInTwoHalves (SxImageAlphaByte& image, float grainSize, float scale, int seed);
