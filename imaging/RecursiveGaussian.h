#pragma once

#include <cstdint>

/* Fourth-order recursive Gaussian (Deriche's approximation): the coefficient sets
   and the writer that adds the causal and anticausal passes into bytes.

   For a line x the filters compute
       causal      y+[k] = N0 x[k] + N1 x[k-1] + ... + N4 x[k-4] - (D1 y+[k-1] + ... + D4 y+[k-4])
       anticausal  y-[k] = M1 x[k+1] + ... + M4 x[k+4]            - (D1 y-[k+1] + ... + D4 y-[k+4])
   and the filtered value is y+[k] + y-[k]. The edge arrays hold Di times the
   steady-state gain of each pass, so a pass can start as if the line continued
   with its edge value. Every array holds five doubles, index 0 to 4. */

/** Fills the coefficient sets for the standard deviation sigma (pixels, > 0):
    causal numerator N, anticausal numerator M (M0 = 0), the denominator D (D0 = 0)
    twice, and the causal and anticausal edge coefficients. The numerators are
    normalised by sqrt(2 pi) sigma only. */
void recursiveGaussianCoefficients (double causalNumerator[5], double anticausalNumerator[5],
                                    double denominator[5], double denominatorCopy[5],
                                    double causalEdge[5], double anticausalEdge[5], double sigma) noexcept;

/** Writes count bytes, byte i at destination[i * stride]: causal[i] + anticausal[i]
    clamped to 0..255 and truncated toward zero (NaN gives 0). */
void storeClampedSum (const double* causal, const double* anticausal, std::uint8_t* destination,
                      int stride, int count) noexcept;
