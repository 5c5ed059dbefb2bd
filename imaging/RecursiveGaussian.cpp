/*
 * Computes the coefficients of a fourth-order recursive filter that approximates a Gaussian, and
 * adds the results of its two passes into bytes. The first function turns sigma into input weights
 * for the causal pass (n) and the anticausal pass (m), feedback weights shared by both (d) and
 * edge terms. The second expects both pass results lined up by position.
 */
#include "imaging/RecursiveGaussian.h"
#include "core/system/NumericConversions.h"

#include <cmath>

void recursiveGaussianCoefficients (double n[5], double m[5], double d[5], double dCopy[5],
                                    double causalEdge[5], double anticausalEdge[5], double sigma) noexcept
{
    constexpr double a0 = 1.6803, a1 = 3.735, b0 = 1.783, b1 = 1.723;
    constexpr double c0 = -0.6803, c1 = -0.2598, w0 = 0.6318, w1 = 1.997;

    // Since a0 + c0 = 1, n[0] = A0 + C0 = 1 / k is the Gaussian's peak, about 0.399 for sigma 1.
    // sigma must be above 0, as it is a divisor throughout.
    const double k = std::sqrt (2.0 * M_PI) * sigma;
    const double A0 = a0 / k, A1 = a1 / k, C0 = c0 / k, C1 = c1 / k;

    // Products of the exponentials are one exponential of the summed exponent.
    const double e0 = std::exp (-b0 / sigma);
    const double e1 = std::exp (-b1 / sigma);
    const double e0e1 = std::exp (-(b0 + b1) / sigma);
    const double e0e0 = std::exp (-2.0 * b0 / sigma);
    const double e1e1 = std::exp (-2.0 * b1 / sigma);
    const double e0e1e1 = std::exp (-(b0 + 2.0 * b1) / sigma);
    const double e0e0e1 = std::exp (-(2.0 * b0 + b1) / sigma);
    const double e0e0e1e1 = std::exp (-(2.0 * b0 + 2.0 * b1) / sigma);

    const double cs0 = std::cos (w0 / sigma), sn0 = std::sin (w0 / sigma);
    const double cs1 = std::cos (w1 / sigma), sn1 = std::sin (w1 / sigma);

    n[0] = A0 + C0;
    n[1] = e1 * (C1 * sn1 - (C0 + 2.0 * A0) * cs1) + e0 * (A1 * sn0 - (2.0 * C0 + A0) * cs0);
    n[2] = 2.0 * e0e1 * ((A0 + C0) * cs1 * cs0 - A1 * cs1 * sn0 - C1 * cs0 * sn1) + C0 * e0e0 + A0 * e1e1;
    n[3] = e0e1e1 * (A1 * sn0 - A0 * cs0) + e0e0e1 * (C1 * sn1 - C0 * cs1);
    n[4] = 0.0;

    // d is the product of two damped pole pairs without its leading 1, so d[0] is 0 and s below
    // adds the 1.
    d[0] = 0.0;
    d[1] = -2.0 * e1 * cs1 - 2.0 * e0 * cs0;
    d[2] = 4.0 * cs1 * cs0 * e0e1 + e1e1 + e0e0;
    d[3] = -2.0 * cs0 * e0e1e1 - 2.0 * cs1 * e0e0e1;
    d[4] = e0e0e1e1;

    // The causal pass already counts the centre sample, so m[0] is 0; otherwise the sum would
    // count it twice.
    m[0] = 0.0;
    for (int i = 1; i < 5; ++i)
        m[i] = n[i] - d[i] * n[0];

    // For a constant input of 1 the passes settle at x and y, so d[i] times that level is the
    // feedback of a line that was constant before its edge.
    const double s = 1.0 + d[0] + d[1] + d[2] + d[3] + d[4];
    const double x = (n[0] + n[1] + n[2] + n[3] + n[4]) / s;
    const double y = (m[0] + m[1] + m[2] + m[3] + m[4]) / s;

    for (int i = 0; i < 5; ++i)
    {
        dCopy[i] = d[i];
        causalEdge[i] = d[i] * x;
        anticausalEdge[i] = d[i] * y;
    }
}

void storeClampedSum (const double* causal, const double* anticausal, std::uint8_t* destination,
                      int stride, int count) noexcept
{
    // A count of 10 takes two turns of four and leaves 8 and 9 to the last loop. Only the
    // destination is strided, so a call can fill a column or one interleaved channel.
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        destination[(long) i * stride] = (std::uint8_t) NumericConversions::clampByte (causal[i] + anticausal[i]);
        destination[(long) (i + 1) * stride] = (std::uint8_t) NumericConversions::clampByte (causal[i + 1] + anticausal[i + 1]);
        destination[(long) (i + 2) * stride] = (std::uint8_t) NumericConversions::clampByte (causal[i + 2] + anticausal[i + 2]);
        destination[(long) (i + 3) * stride] = (std::uint8_t) NumericConversions::clampByte (causal[i + 3] + anticausal[i + 3]);
    }
    for (; i < count; ++i)
        destination[(long) i * stride] = (std::uint8_t) NumericConversions::clampByte (causal[i] + anticausal[i]);
}
