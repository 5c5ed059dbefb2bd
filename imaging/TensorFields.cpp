#include "imaging/TensorFields.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/cimg/CImgInstances.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

using cimg_library::CImg;

void tensorWorkingSize (int width, int height, int& workingWidth, int& workingHeight)
{
    PixelRect fitted (0.0f, 0.0f, (float) width, (float) height);
    fitted.fitCenteredInside (PixelRect (0.0f, 0.0f, 1000.0f, 1000.0f));
    workingWidth = (int) (fitted.right - fitted.left + 1.0f);
    workingHeight = (int) (fitted.bottom - fitted.top + 1.0f);
}

namespace
{
    /** Source column (or row) of each of count target ones in a nearest-neighbour resize
        from length: target i reads source i * length / count (CImg's rule). */
    std::vector<int> nearestSources (int length, int count)
    {
        std::vector<int> at ((std::size_t) count);
        for (int i = 0; i < count; ++i)
            at[(std::size_t) i] = (int) ((std::uint64_t) i * (std::uint64_t) length / (std::uint64_t) count);
        return at;
    }

    /** The input as a planar 8-bit CImg image, width x height x 1 x 3 (red, green, blue),
        resized by nearest neighbour (CImg's rule) to width x height: only the pixels
        the resize keeps are read. */
    CImg<unsigned char> toByteImage (const SxImageRgbaBytes& image, int width, int height)
    {
        CImg<unsigned char> bytes ((unsigned) width, (unsigned) height, 1, 3);
        const auto columns = nearestSources (image.width, width);
        const auto rows = nearestSources (image.height, height);
        runRowBands (height, width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const std::uint32_t* row = getImageRow (image, rows[(std::size_t) y]);
                for (int x = 0; x < width; ++x)
                {
                    const std::uint32_t p = row[columns[(std::size_t) x]];
                    bytes (x, y, 0, 0) = PackedArgb::getRed (p);
                    bytes (x, y, 0, 1) = PackedArgb::getGreen (p);
                    bytes (x, y, 0, 2) = PackedArgb::getBlue (p);
                }
            }
        });
        return bytes;
    }

    /** The alpha image as one plane, resized as the colour form is: the edge tensors
        read it as three equal planes (edgePlaneRepeats). */
    CImg<unsigned char> toByteImage (const SxImageAlphaByte& image, int width, int height)
    {
        CImg<unsigned char> bytes ((unsigned) width, (unsigned) height, 1, 1);
        const auto columns = nearestSources (image.width, width);
        const auto rows = nearestSources (image.height, height);
        runRowBands (height, width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const std::uint8_t* row = image.pixels + (std::size_t) rows[(std::size_t) y] * (std::size_t) image.width;
                unsigned char* out = bytes.data() + (std::size_t) y * (std::size_t) width;
                for (int x = 0; x < width; ++x)
                    out[x] = row[columns[(std::size_t) x]];
            }
        });
        return bytes;
    }

    void diffusionTensorsOfPlanes (CImg<float>& image, float sharpness, float anisotropy, float alpha, float sigma,
                                   bool isSqrt, int planeRepeats);

    /** How many times the edge tensors count each plane of toByteImage: an alpha image
        stands for three equal colour planes, which blur and normalise alike, so only one
        is made and its tensor terms are added three times. */
    template <typename Image>
    constexpr int edgePlaneRepeats = std::is_same_v<Image, SxImageAlphaByte> ? 3 : 1;

    /** Steps 3 to 6 of the edge tensors, from the image read as bytes at the working
        size (the input's own size when fullSize). */
    template <typename Image>
    void edgeTensorsFromBytes (CImg<float>& result, const Image& image, float smoothing, float preBlur,
                               bool resizeBack, bool fullSize)
    {
        const int width = image.width, height = image.height;
        const float scale = (float) std::max (width, height) * (1.0f / 1024.0f);

        int fw = width, fh = height;
        if (! fullSize)
            tensorWorkingSize (width, height, fw, fh);

        CImg<float> field (toByteImage (image, fw, fh));

        diffusionTensorsOfPlanes (field, 0.0f, 1.0f, preBlur, smoothing + 1.0f, false, edgePlaneRepeats<Image>);
        field *= scale;

        if (resizeBack && ! fullSize)
            resizeFieldNearest (field, width, height);

        field.move_to (result);
    }
}

//==============================================================================
// Each step below gives CImg's own values to the bit, run on bands of rows (or
// columns) at once and in place, without a copy of each band: the recursive blur
// filters every row, then every column, on its own, so a band of whole rows (or
// whole columns) filters to the same values as the whole image; the structure
// tensors of a row read the row above and below it.
namespace
{
    /** Eigenvalues and the larger one's unit eigenvector (vx, vy) of the symmetric
        matrix [a b; b c]: CImg's own closed form for 2 x 2 matrices, to the bit, without
        the two small images its symmetric_eigen makes for every pixel. */
    struct SymmetricEigen2
    {
        float larger, smaller, vx, vy;
    };

    inline SymmetricEigen2 symmetricEigen2 (float fa, float fb, float fc) noexcept
    {
        const double a = fa, b = fb, c = fb, d = fc,
                     e = a + d, f = std::sqrt (std::max (e * e - 4 * (a * d - b * c), 0.0)),
                     l1 = 0.5 * (e - f), l2 = 0.5 * (e + f),
                     n = std::sqrt ((l2 - a) * (l2 - a) + b * b);
        SymmetricEigen2 r { (float) l2, (float) l1, 1.0f, 0.0f };
        if (n > 0)
        {
            r.vx = (float) (b / n);
            r.vy = (float) ((l2 - a) / n);
        }
        return r;
    }

    /** Row bands of a float image: floats per row (all channels) for the band sizing. */
    int floatsPerRow (const CImg<float>& image) { return image.width() * image.spectrum(); }

    void recursiveBlurRows (CImg<float>& image, float sigma)
    {
        runRowBands (image.height(), floatsPerRow (image), [&] (int first, int end)
        {
            for (int c = 0; c < image.spectrum(); ++c)
            {
                // Shares the rows' memory: filtered in place.
                CImg<float> rows = image.get_shared_rows ((unsigned) first, (unsigned) (end - 1), 0, (unsigned) c);
                rows.vanvliet (sigma, 0, 'x', 1);
            }
        });
    }

    /** The coefficients of CImg's Van Vliet smoothing filter for a sigma of at least 0.5
        (below that CImg takes another filter). */
    void vanVlietSmoothingFilter (double sigma, double filter[4])
    {
        const double m0 = 1.16680, m1 = 1.10783, m2 = 1.40586,
                     m1sq = m1 * m1, m2sq = m2 * m2,
                     q = (sigma < 3.556 ? -0.2568 + 0.5784 * sigma + 0.0561 * sigma * sigma
                                        : 2.5091 + 0.9804 * (sigma - 3.556)),
                     qsq = q * q,
                     scale = (m0 + q) * (m1sq + m2sq + 2 * m1 * q + qsq),
                     b1 = -q * (2 * m0 * m1 + m1sq + m2sq + (2 * m0 + 4 * m1) * q + 3 * qsq) / scale,
                     b2 = qsq * (m0 + 2 * m1 + 3 * q) / scale,
                     b3 = -qsq * q / scale,
                     B = (m0 * (m1sq + m2sq)) / scale;
        filter[0] = B;
        filter[1] = -b1;
        filter[2] = -b2;
        filter[3] = -b3;
    }

    void recursiveBlurColumns (CImg<float>& image, float sigma)
    {
        const int w = image.width(), h = image.height(), channels = image.spectrum();
        if (sigma < 0.5f)
        {
            // CImg's filter for small sigmas: each band of columns copied out and back.
            runRowBands (w, h * channels, [&] (int first, int end)
            {
                CImg<float> columns = image.get_columns (first, end - 1);
                columns.vanvliet (sigma, 0, 'y', 1);
                const std::size_t count = (std::size_t) (end - first);
                for (int c = 0; c < channels; ++c)
                    for (int y = 0; y < h; ++y)
                        std::memcpy (image.data (first, y, 0, c), columns.data (0, y, 0, c), count * sizeof (float));
            });
            return;
        }
        // Each column filtered in place, as CImg's own pass along y does.
        double filter[4];
        vanVlietSmoothingFilter ((double) sigma, filter);
        runRowBands (w, h * channels, [&] (int first, int end)
        {
            for (int c = 0; c < channels; ++c)
                for (int x = first; x < end; ++x)
                    CImg<float>::_cimg_recursive_apply (image.data (x, 0, 0, c), filter, h, (cimg_ulong) w, 0, true);
        });
    }

    /** Rows [first, end) of CImg's 2D structure tensors (both schemes), written into the
        three planes of result: the same sums in the same order, borders repeated. */
    void structureTensorRows (const CImg<float>& image, bool forwardBackward, CImg<float>& result, int first, int end,
                              int planeRepeats = 1)
    {
        const int w = image.width(), h = image.height();
        for (int y = first; y < end; ++y)
        {
            float* t0 = result.data (0, y, 0, 0);
            float* t1 = result.data (0, y, 0, 1);
            float* t2 = result.data (0, y, 0, 2);
            std::fill (t0, t0 + w, 0.0f);
            std::fill (t1, t1 + w, 0.0f);
            std::fill (t2, t2 + w, 0.0f);
            // Planes counted more than once add their terms again, one after the other,
            // as a repeated plane would.
            for (int c = 0; c < image.spectrum() * planeRepeats; ++c)
            {
                const int plane = c / planeRepeats;
                const float* above = image.data (0, std::max (y - 1, 0), 0, plane);
                const float* row = image.data (0, y, 0, plane);
                const float* below = image.data (0, std::min (y + 1, h - 1), 0, plane);
                for (int x = 0; x < w; ++x)
                {
                    const int xp = x > 0 ? x - 1 : 0, xn = x < w - 1 ? x + 1 : w - 1;
                    const float Ipc = row[xp], Inc = row[xn], Icp = above[x], Icn = below[x];
                    if (! forwardBackward)
                    {
                        const float ix = (Inc - Ipc) / 2, iy = (Icn - Icp) / 2;
                        t0[x] += ix * ix;
                        t1[x] += ix * iy;
                        t2[x] += iy * iy;
                    }
                    else
                    {
                        const float Icc = row[x],
                                    ixf = Inc - Icc, ixb = Icc - Ipc, ixc = (Inc - Ipc) / 2,
                                    iyf = Icn - Icc, iyb = Icc - Icp, iyc = (Icn - Icp) / 2;
                        t0[x] += (ixf * ixf + ixb * ixb) / 2;
                        t1[x] += ixc * iyc;
                        t2[x] += (iyf * iyf + iyb * iyb) / 2;
                    }
                }
            }
        }
    }
}

void blurInBands (CImg<float>& image, float sigma)
{
    if (image.is_empty())
        return;
    if (image.depth() > 1)
    {
        image.blur (sigma);
        return;
    }
    // CImg's rule for a negative sigma: that percentage of the longest side.
    const float nsigma = sigma >= 0 ? sigma : -sigma * (float) std::max ({ image.width(), image.height(), image.depth() }) / 100;
    if (image.width() > 1)
        recursiveBlurRows (image, nsigma);
    if (image.height() > 1)
        recursiveBlurColumns (image, nsigma);
}

CImg<float> structureTensorsInBands (const CImg<float>& image, bool forwardBackward)
{
    if (image.is_empty() || image.depth() > 1)
        return image.get_structure_tensors (forwardBackward);
    const int w = image.width(), h = image.height();
    CImg<float> result ((unsigned) w, (unsigned) h, 1, 3);
    runRowBands (h, w * image.spectrum(), [&] (int first, int end)
    {
        structureTensorRows (image, forwardBackward, result, first, end);
    });
    return result;
}

namespace
{
    void diffusionTensorsOfPlanes (CImg<float>& image, float sharpness, float anisotropy, float alpha, float sigma,
                                   bool isSqrt, int planeRepeats)
    {
        if (image.is_empty() || image.depth() > 1)
        {
            image.diffusion_tensors (sharpness, anisotropy, alpha, sigma, isSqrt);
            return;
        }
        const float nsharpness = std::max (sharpness, 1e-5f),
                    power1 = (isSqrt ? 0.5f : 1) * nsharpness,
                    power2 = power1 / (1e-7f + 1 - anisotropy);
        blurInBands (image, alpha);
        image.normalize (0, 255.0f);

        CImg<float> tensors ((unsigned) image.width(), (unsigned) image.height(), 1, 3);
        runRowBands (image.height(), image.width() * image.spectrum() * planeRepeats, [&] (int first, int end)
        {
            structureTensorRows (image, false, tensors, first, end, planeRepeats);
        });
        blurInBands (tensors, sigma);

        // Each tensor becomes its diffusion tensor: the eigenvectors kept, the eigenvalues
        // replaced by the powers of 1 + l1 + l2.
        const int w = image.width();
        runRowBands (image.height(), w * 3, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                float* a = tensors.data (0, y, 0, 0);
                float* b = tensors.data (0, y, 0, 1);
                float* c = tensors.data (0, y, 0, 2);
                for (int x = 0; x < w; ++x)
                {
                    const SymmetricEigen2 eigen = symmetricEigen2 (a[x], b[x], c[x]);
                    const float _l1 = eigen.smaller, _l2 = eigen.larger,
                                l1 = _l1 > 0 ? _l1 : 0, l2 = _l2 > 0 ? _l2 : 0,
                                ux = -eigen.vy, uy = eigen.vx,
                                vx = eigen.vx, vy = eigen.vy,
                                n1 = (float) std::pow (1 + l1 + l2, -power1),
                                n2 = (float) std::pow (1 + l1 + l2, -power2);
                    a[x] = n1 * ux * ux + n2 * vx * vx;
                    b[x] = n1 * ux * uy + n2 * vx * vy;
                    c[x] = n1 * uy * uy + n2 * vy * vy;
                }
            }
        });
        tensors.move_to (image);
    }
}

void diffusionTensorsInBands (CImg<float>& image, float sharpness, float anisotropy, float alpha, float sigma,
                              bool isSqrt)
{
    diffusionTensorsOfPlanes (image, sharpness, anisotropy, alpha, sigma, isSqrt, 1);
}

void resizeFieldNearest (CImg<float>& field, int width, int height)
{
    if (field.is_empty() || width < 1 || height < 1 || (field.width() == width && field.height() == height))
        return;
    if (field.depth() != 1)
    {
        field.resize (width, height, -100, -100, 1);
        return;
    }
    const int channels = field.spectrum();
    CImg<float> resized ((unsigned) width, (unsigned) height, 1, (unsigned) channels);
    const auto columns = nearestSources (field.width(), width);
    const auto rows = nearestSources (field.height(), height);
    runRowBands (height, width * channels, [&] (int first, int end)
    {
        for (int c = 0; c < channels; ++c)
            for (int y = first; y < end; ++y)
            {
                const float* in = field.data (0, rows[(std::size_t) y], 0, c);
                float* out = resized.data (0, y, 0, c);
                for (int x = 0; x < width; ++x)
                    out[x] = in[columns[(std::size_t) x]];
            }
    });
    resized.move_to (field);
}

void computeEdgeTensorsRgba (CImg<float>& result, const SxImageRgbaBytes& image, float smoothing, float preBlur,
                             bool resizeBack, bool fullSize)
{
    if (! isUsable (image))
    {
        result.assign();
        return;
    }

    edgeTensorsFromBytes (result, image, smoothing, preBlur, resizeBack, fullSize);
}

void computeEdgeTensorsAlpha (CImg<float>& result, const SxImageAlphaByte& alphaImage, float smoothing,
                              float preBlur, bool resizeBack, bool fullSize)
{
    if (! isUsable (alphaImage))
    {
        result.assign();
        return;
    }

    edgeTensorsFromBytes (result, alphaImage, smoothing, preBlur, resizeBack, fullSize);
}

void computeStructureTensorsRgba (CImg<float>& result, const SxImageRgbaBytes& image, float smoothing, float preBlur)
{
    if (! isUsable (image))
    {
        result.assign();
        return;
    }

    int fw = 0, fh = 0;
    tensorWorkingSize (image.width, image.height, fw, fh);
    CImg<float> work (toByteImage (image, fw, fh));

    const float sigma = preBlur >= 0.0f ? preBlur
                                        : -preBlur * (float) std::max ({ work.width(), work.height(), work.depth() }) / 100.0f;
    blurInBands (work, sigma);
    work.normalize (0.0f, 255.0f);

    CImg<float> field = structureTensorsInBands (work, true);

    float sigmaAfter = smoothing + 1.0f;
    if (sigmaAfter < 0.0f)
        sigmaAfter = -sigmaAfter * (float) std::max ({ field.width(), field.height(), field.depth() }) / 100.0f;
    blurInBands (field, sigmaAfter);

    field.move_to (result);
}

//==============================================================================
// The one compiled copy of CImg's recursive blur that imaging/cimg/CImgInstances.h
// declares instantiated here.
VELMORIA_CIMG_RECURSIVE_FILTERS ()
