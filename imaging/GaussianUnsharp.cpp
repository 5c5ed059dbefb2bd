/*
 * Sharpens RGBA and alpha images in two steps: the destination is first filled with a blur of the
 * source, then its values are replaced by the source pushed away from that blur. The source must
 * stay readable to the end, so the image functions check the sizes and fetch it through
 * readableSource before they write. gaussianUnsharpMaskRgba blurs rows, then columns, through line
 * buffers with convolveLine or boxBlurLineThreePasses; the others use the library's box blur.
 * sharpenBytes does the final step for the versions with a double amount; the fractional-radius
 * ones have loops of their own.
 */
#include "imaging/GaussianUnsharp.h"

#include "imaging/BlendMath.h"
#include "imaging/BoxBlur.h"
#include "imaging/PixelHelpers.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

using blendmath::clampByte;

namespace
{
    /** Longest kernel makeGaussianKernel builds (an odd count). */
    constexpr int kMaxKernelLength = (1 << 20) + 1;

    /** One box pass: each output is the rounded mean of the input samples of the
        window [p + lo, p + hi] that lie inside the line (lo <= 0 <= hi). */
    void boxPass (const std::uint8_t* in, std::uint8_t* out, int len, int bpp, int lo, int hi) noexcept
    {
        // Sums for up to eight channels are kept at a time, so a larger bpp takes several walks
        // along the line and RGBA takes one.
        constexpr int kChannelBlock = 8;
        for (int k0 = 0; k0 < bpp; k0 += kChannelBlock)
        {
            const int kn = std::min (kChannelBlock, bpp - k0);
            unsigned sum[kChannelBlock] = {};
            unsigned n = 0;
            // This is the window of pixel 0, cut to the line. With lo = -9, hi = 9 and len = 5 it
            // holds samples 0 to 4, so n starts at 5.
            for (int q = std::max (0, lo); q <= std::min (len - 1, hi); ++q)
            {
                for (int k = 0; k < kn; ++k)
                    sum[k] += in[q * bpp + k0 + k];
                ++n;
            }

            // (S + n / 2) / n in unsigned integers, taken as ((S + n / 2) + 0.5) / n in
            // double: the quotient's fraction stays at least 0.5 / n away from an
            // integer, far beyond the rounding error, so the result is exact.
            unsigned lastN = 0;
            double inverse = 0.0;
            for (int p = 0; p < len; ++p)
            {
                // A window that lies wholly inside the line keeps its count, so the division is
                // repeated only where the window crosses an end.
                if (n != lastN)
                {
                    lastN = n;
                    inverse = 1.0 / (double) n;
                }
                // Adding half the count rounds to the nearest integer: a sum of 7 over 2 samples
                // gives (7 + 1) / 2 = 4.
                const unsigned halfN = n / 2;
                for (int k = 0; k < kn; ++k)
                    out[p * bpp + k0 + k] = (std::uint8_t) (unsigned) (((double) (sum[k] + halfN) + 0.5) * inverse);

                const int add = p + 1 + hi;
                if (add >= 0 && add < len)
                {
                    for (int k = 0; k < kn; ++k)
                        sum[k] += in[add * bpp + k0 + k];
                    ++n;
                }
                // The leaving sample is read from in after out[p] was written, so in and out must
                // be different buffers. Since lo <= 0 <= hi, the window of p contains p itself and
                // n is at least 1 at each division.
                const int remove = p + lo;
                if (remove >= 0 && remove < len)
                {
                    for (int k = 0; k < kn; ++k)
                        sum[k] -= in[remove * bpp + k0 + k];
                    --n;
                }
            }
        }
    }

    /** Pushes every byte of the destination (which holds the blur) away from it:
        clamp(trunc(s + (s - b) * amount)) in double precision. */
    void sharpenBytes (const std::uint8_t* source, std::uint8_t* blurred, std::size_t count, double amount) noexcept
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const double s = source[i];
            // The blur byte is read before it is overwritten. A source of 100 over a blur of 90
            // with amount 0.5 gives 100 + 10 * 0.5 = 105.
            blurred[i] = (std::uint8_t) clampByte (s + (s - (double) blurred[i]) * amount);
        }
    }

    // Also false when either image has no pixels, so callers return before touching anything.
    bool sameSize (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) noexcept
    {
        return a.pixels != nullptr && b.pixels != nullptr && a.width == b.width && a.height == b.height;
    }

    bool sameSize (const SxImageAlphaByte& a, const SxImageAlphaByte& b) noexcept
    {
        return a.pixels != nullptr && b.pixels != nullptr && a.width == b.width && a.height == b.height;
    }
}

//==============================================================================
int makeGaussianKernel (double radius, std::vector<double>& kernel)
{
    const double sigma = std::fabs (radius) + 1.0;
    const double support = 2.0 * sigma;

    // The centre cell already covers half a pixel on each side, hence the 0.5. Radius 1 gives
    // sigma 2, support 4, half = ceil(3.5) = 4 and n = 9.
    const double half = std::ceil (support - 0.5);
    int n = 1;
    // The limit is tested in double before the cast, so a huge radius cannot overflow the int.
    if (half >= (double) (kMaxKernelLength / 2))
        n = kMaxKernelLength;
    else if (half > 0.0)
        n = 2 * (int) half + 1;

    kernel.assign ((std::size_t) n, 0.0);
    const int c = n / 2;
    const double twoSigmaSq = 2.0 * sigma * sigma;

    // Only the right half is sampled: weight i is the mean of 50 samples, 0.02 apart, over the
    // cell from i - c - 0.5 to i - c + 0.5.
    for (int i = c + 1; i < n; ++i)
    {
        const double h = (double) (i - c) - 0.5;
        double sum = 0.0;
        for (int j = 1; j <= 50; ++j)
        {
            const double s = h + 0.02 * j;
            // Samples beyond the support add nothing but still count in the divisor 50, which
            // tapers the outermost weight. With radius 1 the last cell runs from 3.5 to 4.5 and
            // only the part up to 4 contributes.
            if (s <= support)
                sum += std::exp (-(s * s) / twoSigmaSq);
        }
        kernel[(std::size_t) i] = sum / 50.0;
    }

    // Copying makes the symmetry exact. The centre merely copies its own zero here and gets its
    // value next.
    for (int j = 0; j <= c; ++j)
        kernel[(std::size_t) j] = kernel[(std::size_t) (n - 1 - j)];

    double centre = 0.0;
    // The centre cell is sampled from -0.5 to 0.5 with both ends included, which makes 51 samples.
    for (int k = 0; k <= 50; ++k)
    {
        const double s = 0.02 * k - 0.5;
        centre += std::exp (-(s * s) / twoSigmaSq);
    }
    kernel[(std::size_t) c] = centre / 51.0;

    // convolveLine takes the sum of an uncut kernel as 1 without checking, so the weights are
    // scaled to that here.
    double total = 0.0;
    for (double w : kernel)
        total += w;
    for (double& w : kernel)
        w /= total;
    return n;
}

void convolveLine (const double* w, int n, const std::uint8_t* in, std::uint8_t* out, int len, int bpp) noexcept
{
    if (bpp <= 0 || n <= 0)
        return;

    // Kernel index m reads pixel p + m - c, so index c falls on the pixel itself and is inside the
    // line for every p.
    const int c = n / 2;
    constexpr int kChannelBlock = 8;
    for (int p = 0; p < len; ++p)
    {
        // Kernel indexes whose sample lies inside the line.
        const int first = std::max (0, c - p);
        // With n = 5 and len = 10, pixel 0 uses indexes 2 to 4 and pixel 9 uses indexes 0 to 2.
        const int last = std::min (n - 1, len - 1 - p + c);
        const bool whole = n <= len && first == 0 && last == n - 1;

        double weight = 1.0;
        if (! whole)
        {
            // A cut kernel sums to less than 1. Dividing by the sum of the weights used keeps the
            // level, so a line of constant 200 stays 200 up to its ends.
            weight = 0.0;
            for (int m = first; m <= last; ++m)
                weight += w[m];
        }

        // Channels in blocks; each channel still sums in ascending kernel order.
        for (int k0 = 0; k0 < bpp; k0 += kChannelBlock)
        {
            const int kn = std::min (kChannelBlock, bpp - k0);
            double value[kChannelBlock] = {};
            for (int m = first; m <= last; ++m)
            {
                // Samples before p are read again after their outputs were written, so out must
                // not overlap in.
                const std::uint8_t* sample = in + (std::ptrdiff_t) (p + m - c) * bpp + k0;
                for (int k = 0; k < kn; ++k)
                    value[k] += (double) sample[k] * w[m];
            }
            for (int k = 0; k < kn; ++k)
            {
                const double v = whole ? value[k] : value[k] / weight;
                out[p * bpp + k0 + k] = (std::uint8_t) clampByte (v + 0.5);
            }
        }
    }
}

void boxBlurLineThreePasses (const std::uint8_t* in, std::uint8_t* scratch, std::uint8_t* out, int len, int bpp,
                             int d) noexcept
{
    if (len <= 0 || bpp <= 0)
        return;
    // At d = 1 the windows hold one sample each and the three passes copy the line.
    if (d < 1)
        d = 1;

    if (d % 2 == 1)
    {
        const int h = (d - 1) / 2;
        // The passes alternate between out and scratch because boxPass cannot work in place; an
        // odd number of them leaves the result in out.
        boxPass (in, out, len, bpp, -h, h);
        boxPass (out, scratch, len, bpp, -h, h);
        boxPass (scratch, out, len, bpp, -h, h);
    }
    else
    {
        // The first window leans half a pixel to the right and the second half a pixel to the
        // left, so the shifts cancel. With d = 4 the windows are -1..2, -2..1 and -2..2.
        const int h = d / 2;
        boxPass (in, out, len, bpp, -h + 1, h);
        boxPass (out, scratch, len, bpp, -h, h - 1);
        boxPass (scratch, out, len, bpp, -h, h);
    }
}

int gaussianBoxWidth (double radius) noexcept
{
    const double sqrtTwoPi = (double) std::sqrt (6.2831855f);
    const double d = radius * 3.0 * sqrtTwoPi / 4.0 + 0.5;
    // The negated test also catches NaN. The cap keeps the cast within int and the window sums of
    // boxPass within unsigned.
    if (! (d < 1.0e6))
        return 1000000;
    return d < 1.0 ? 1 : (int) d;
}

void gaussianUnsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius,
                              double amount)
{
    if (! sameSize (destination, source))
        return;

    // This reference owns the duplicate when one is made, so it must stay in scope until the last
    // read through src.
    SxRef<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* src = &readableSource (source, destination, copy);

    const int w = src->width, h = src->height;
    // The kernel's cost grows with the radius, that of the box passes does not. A negative radius
    // also takes the kernel, which uses its absolute value.
    const bool useKernel = radius < 10.0;
    std::vector<double> kernel;
    int n = 0, d = 0;
    if (useKernel)
        n = makeGaussianKernel (radius, kernel);
    else
        d = gaussianBoxWidth (radius);

    // The same buffers serve rows and columns, so they are sized for the longer side.
    const std::size_t longest = (std::size_t) std::max (w, h);
    std::vector<std::uint32_t> line (longest), second (longest), third (longest);
    auto* lineBytes = reinterpret_cast<std::uint8_t*> (line.data());
    auto* secondBytes = reinterpret_cast<std::uint8_t*> (second.data());
    auto* thirdBytes = reinterpret_cast<std::uint8_t*> (third.data());

    // Reads line and leaves the result in second; third is scratch space for the box passes.
    const auto blurLine = [&] (int len)
    {
        if (useKernel)
            convolveLine (kernel.data(), n, lineBytes, secondBytes, len, 4);
        else
            boxBlurLineThreePasses (lineBytes, thirdBytes, secondBytes, len, 4, d);
    };

    for (int y = 0; y < h; ++y)
    {
        getRow (*src, line.data(), y);
        blurLine (w);
        setRow (destination, second.data(), y);
    }

    // The columns are read from the row-blurred destination, not from src, so the row pass must be
    // complete first.
    for (int x = 0; x < w; ++x)
    {
        getColumn (destination, line.data(), x);
        blurLine (h);
        setColumn (destination, second.data(), x);
    }

    // The destination now holds the whole blur while src still has the original pixels. The
    // channel order does not matter, as each byte gets the same formula.
    for (int y = 0; y < h; ++y)
        sharpenBytes (reinterpret_cast<const std::uint8_t*> (getImageRow (*src, y)),
                      reinterpret_cast<std::uint8_t*> (getImageRow (destination, y)), (std::size_t) w * 4, amount);
}

//==============================================================================
void sharpenFrom (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    if (! sameSize (destination, source))
        return;

    SxRef<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* src = &readableSource (source, destination, copy);

    boxBlurRgba (*src, destination, (float) (radius * 1.75));
    for (int y = 0; y < src->height; ++y)
        sharpenBytes (reinterpret_cast<const std::uint8_t*> (getImageRow (*src, y)),
                      reinterpret_cast<std::uint8_t*> (getImageRow (destination, y)), (std::size_t) src->width * 4, amount);
}

void sharpenRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double radius, double amount)
{
    sharpenFrom (destination, source, radius, amount);
}

void sharpenAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte& source, double radius, double amount)
{
    if (! sameSize (destination, source))
        return;

    SxRef<SxImageAlphaByte> copy;
    const SxImageAlphaByte* src = &readableSource (source, destination, copy);

    boxBlurInto (*src, destination, (float) (radius * 1.75));
    // Rows are addressed as y * w in both images, so their pixels must be packed without padding.
    const std::size_t w = (std::size_t) src->width;
    for (int y = 0; y < src->height; ++y)
        sharpenBytes (src->pixels + w * (std::size_t) y, destination.pixels + w * (std::size_t) y, w, amount);
}

//==============================================================================
void unsharpMaskRgba (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, float amount, float radius)
{
    if (! sameSize (destination, source))
        return;

    SxRef<SxImageRgbaBytes> copy;
    const SxImageRgbaBytes* src = &readableSource (source, destination, copy);

    const float ceiling = std::ceil (radius);
    // The next whole radius, held in 1..1000000 before the cast; NaN fails the first comparison
    // and gives 1.
    const int c = ceiling > 1.0f ? (ceiling < 1.0e6f ? (int) ceiling : 1000000) : 1;

    auto wider = sxAdopt (SxImageRgbaBytes::createBlank (src->width, src->height));
    boxBlurRgba (*src, *wider, (float) c);
    boxBlurRgba (*src, destination, radius);
    // Radius 2.3 gives c = 3 and a share of 1 - 0.7 = 0.3 for the wider blur. At a whole radius
    // from 1 up the share is 1 and both blurs have the same radius.
    destination.mixWith (*wider, 1.0f - ((float) c - radius));
    wider.reset();

    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x)
        {
            const std::uint32_t s = getImageRow (*src, y)[x];
            std::uint32_t& out = getImageRow (destination, y)[x];
            int v[3];
            for (int i = 0; i < 3; ++i)
            {
                // out still holds the mixed blur until the word is rebuilt below. Source 100 over
                // blur 110 with amount 1 gives 90.
                const float sv = (float) blendmath::byteOf (s, i + 1);
                v[i] = clampByte (sv + (sv - (float) blendmath::byteOf (out, i + 1)) * amount);
            }
            out = blendmath::makeWord (blendmath::byteOf (s, 0), v[0], v[1], v[2]);
        }
}

void unsharpMaskFrom (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float amount, float radius)
{
    if (! sameSize (destination, source))
        return;

    SxRef<SxImageAlphaByte> copy;
    const SxImageAlphaByte* src = &readableSource (source, destination, copy);

    const float ceiling = std::ceil (radius);
    const int c = ceiling > 1.0f ? (ceiling < 1.0e6f ? (int) ceiling : 1000000) : 1;

    auto wider = sxAdopt (SxImageAlphaByte::createBlank (src->width, src->height));
    boxBlurInto (*src, *wider, (float) c);
    boxBlurInto (*src, destination, radius);

    // The wider blur's share in 256ths: radius 2.25 gives c = 3 and 0.25 * 256 = 64. The range
    // test precedes the cast, and NaN ends as 0.
    const float qf = (1.0f - ((float) c - radius)) * 256.0f;
    const int q = std::clamp (qf > -1.0e6f && qf < 1.0e6f ? (int) qf : 0, 0, 256);
    const std::size_t count = src->getPixelCount();
    // The two weights add up to 256, so the result stays in 0..255; adding 127 rounds to nearest
    // with exact halves down. For q = 64, the values 100 and 80 give (19200 + 5120 + 127) >> 8 =
    // 95.
    for (std::size_t i = 0; i < count; ++i)
        destination.pixels[i] = (std::uint8_t) ((destination.pixels[i] * (256 - q) + wider->pixels[i] * q + 127) >> 8);
    wider.reset();

    const std::size_t w = (std::size_t) src->width;
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x)
        {
            const std::size_t i = (std::size_t) y * w + (std::size_t) x;
            const float v = (float) src->pixels[i];
            destination.pixels[i] = (std::uint8_t) clampByte (v + (v - (float) destination.pixels[i]) * amount);
        }
}
