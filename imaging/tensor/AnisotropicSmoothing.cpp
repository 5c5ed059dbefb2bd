#include "imaging/tensor/AnisotropicSmoothing.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/SxImageGray16.h"
#include "imaging/TensorFields.h"
#include "imaging/parallel/RowBands.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using cimg_library::CImg;

namespace
{
    /** Red, green and blue of the image as 8-bit planes. */
    CImg<unsigned char> rgbPlanesOf (const SxImageRgbaBytes& image)
    {
        CImg<unsigned char> planes ((unsigned) image.width, (unsigned) image.height, 1, 3);
        const std::size_t plane = (std::size_t) image.width * (std::size_t) image.height;
        unsigned char* r = planes.data();
        unsigned char* g = r + plane;
        unsigned char* b = g + plane;
        const std::size_t width = (std::size_t) image.width;
        runRowBands (image.height, image.width, [&] (int first, int end)
        {
            for (std::size_t i = (std::size_t) first * width, e = (std::size_t) end * width; i < e; ++i)
            {
                const std::uint32_t w = image.pixels[i];
                r[i] = PackedArgb::getRed (w);
                g[i] = PackedArgb::getGreen (w);
                b[i] = PackedArgb::getBlue (w);
            }
        });
        return planes;
    }

    /** Writes the three planes back into red, green and blue; alpha kept. */
    void writeRgbPlanes (SxImageRgbaBytes& image, const CImg<unsigned char>& planes)
    {
        const std::size_t plane = (std::size_t) image.width * (std::size_t) image.height;
        const unsigned char* r = planes.data();
        const unsigned char* g = r + plane;
        const unsigned char* b = g + plane;
        const std::size_t width = (std::size_t) image.width;
        runRowBands (image.height, image.width, [&] (int first, int end)
        {
            for (std::size_t i = (std::size_t) first * width, e = (std::size_t) end * width; i < e; ++i)
                image.pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (image.pixels[i]), r[i], g[i], b[i]);
        });
    }

    /** The grid index of each of n image positions for a grid of gridSize points. */
    std::vector<int> gridIndexes (int n, int gridSize)
    {
        std::vector<int> index ((std::size_t) n);
        const float ratio = (float) gridSize / (float) n;
        for (int i = 0; i < n; ++i)
            index[(std::size_t) i] = std::min ((int) ((float) i * ratio), gridSize - 1);
        return index;
    }

    /** The grid index of each of n image positions by the nearest-neighbour resize rule
        (i * gridSize / n in whole numbers), the rule of resizeFieldNearest. */
    std::vector<int> nearestGridIndexes (int n, int gridSize)
    {
        std::vector<int> index ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            index[(std::size_t) i] = (int) ((std::uint64_t) i * (std::uint64_t) gridSize / (std::uint64_t) n);
        return index;
    }

    void resizeNearest (CImg<float>& image, int width, int height)
    {
        resizeFieldNearest (image, width, height);
    }

    /** The working size of (0, 0, width, height) fitted centred into (0, 0, side, side). */
    void fittedSize (int width, int height, float side, int& fw, int& fh)
    {
        PixelRect fitted (0.0f, 0.0f, (float) width, (float) height);
        fitted.fitCenteredInside (PixelRect (0.0f, 0.0f, side, side));
        fw = (int) (fitted.right - fitted.left + 1.0f);
        fh = (int) (fitted.bottom - fitted.top + 1.0f);
    }

    /** Diffusion tensors at the working size, scaled by m and brought back to width x height. */
    CImg<float> workingSizeTensors (const CImg<unsigned char>& planes, int width, int height, float sigmaBase,
                                    float alpha)
    {
        int fw = 0, fh = 0;
        tensorWorkingSize (width, height, fw, fh);
        CImg<float> field (planes.get_resize (fw, fh, -100, -100, 1));
        field.diffusion_tensors (0.0f, 1.0f, alpha, sigmaBase + 1.0f, false);
        field *= (float) std::max (width, height) / 1024.0f;
        resizeNearest (field, width, height);
        return field;
    }

    /** What the walks of one angle read and write. */
    struct WalkSetup
    {
        int W, C, tw;
        const int* gridColumn;
        const int* gridRow;
        const std::uint16_t* directions;   // per grid point: byte u | byte v << 8
        const float* decode;
        float e, lengthScale;              // e = sqrt(2 amplitude)
        float stepLength, angleCount, maxX, maxY;
        const SxImageAlphaByte* mask;
        const unsigned char* src;          // a copy of the planes as they were (more than four channels)
        const std::uint32_t* packed;       // otherwise the same, channel c in byte c of one word
        unsigned char* out;
        std::size_t plane;
    };

    /** The walks of rows firstRow .. endRow - 1 for one angle: each pixel adds
        floor(mean of its walk's samples / N) to its output. NC is the channel count
        (1 to 4, read from the packed words), or 0 for any count read from the planes;
        sameGrid says the field has the image's size. */
    template <int NC, bool sameGrid>
    void walkRows (const WalkSetup& s, int firstRow, int endRow)
    {
        const int C = NC > 0 ? NC : s.C;
        std::vector<int> sumStore (NC > 0 ? 0 : (std::size_t) C);
        int fixedSums[NC > 0 ? NC : 1];
        int* sums = NC > 0 ? fixedSums : sumStore.data();

        auto gridAt = [&s] (int x, int y) -> std::size_t
        {
            if (sameGrid)
                return (std::size_t) y * (std::size_t) s.W + (std::size_t) x;
            return (std::size_t) s.gridRow[y] * (std::size_t) s.tw + (std::size_t) s.gridColumn[x];
        };
        auto addSample = [&] (std::size_t at)
        {
            if (NC > 0)
            {
                const std::uint32_t word = s.packed[at];
                for (int c = 0; c < NC; ++c)
                    sums[c] += (int) ((word >> (8 * c)) & 0xffu);
            }
            else
                for (int c = 0; c < C; ++c)
                    sums[c] += s.src[at + s.plane * (std::size_t) c];
        };

        for (int y = firstRow; y < endRow; ++y)
        {
            for (int x = 0; x < s.W; ++x)
            {
                const std::uint16_t d = s.directions[gridAt (x, y)];
                const float u = s.decode[d & 0xff], v = s.decode[d >> 8];
                float length = (float) std::sqrt ((double) (u * u + 1e-5f + v * v)) * s.e * s.lengthScale;
                const std::size_t at = (std::size_t) y * (std::size_t) s.W + (std::size_t) x;
                if (s.mask != nullptr)
                    length = ((float) s.mask->pixels[at] / 255.0f) * length;

                for (int c = 0; c < C; ++c)
                    sums[c] = 0;
                int samples = 0;
                if (length > 0.0f)
                {
                    float X = (float) x, Y = (float) y, walked = 0.0f;
                    // A step too small to move the walked length on must still end the walk.
                    double stepsLeft = std::min ((double) length / (double) s.stepLength + 2.0, 1.0e7);
                    while (X >= 0.0f && X <= s.maxX && Y >= 0.0f && Y <= s.maxY && stepsLeft-- > 0.0)
                    {
                        const int xi = (int) (X + 0.5f), yi = (int) (Y + 0.5f);
                        addSample ((std::size_t) yi * (std::size_t) s.W + (std::size_t) xi);
                        ++samples;
                        const std::uint16_t step = s.directions[gridAt (xi, yi)];
                        X += s.decode[step & 0xff];
                        Y += s.decode[step >> 8];
                        walked += s.stepLength;
                        if (! (length > walked))
                            break;
                    }
                }
                if (samples == 0)
                {
                    addSample (at);
                    samples = 1;
                }

                for (int c = 0; c < C; ++c)
                {
                    unsigned char& o = s.out[at + s.plane * (std::size_t) c];
                    const float value = (float) o + (float) sums[c] / (float) samples / s.angleCount;
                    o = (unsigned char) (value > 0.0f ? (value < 255.0f ? (int) value : 255) : 0);
                }
            }
        }
    }

    template <bool sameGrid>
    void walkRowsFor (const WalkSetup& s, int firstRow, int endRow)
    {
        switch (s.C)
        {
            case 1: walkRows<1, sameGrid> (s, firstRow, endRow); break;
            case 2: walkRows<2, sameGrid> (s, firstRow, endRow); break;
            case 3: walkRows<3, sameGrid> (s, firstRow, endRow); break;
            case 4: walkRows<4, sameGrid> (s, firstRow, endRow); break;
            default: walkRows<0, sameGrid> (s, firstRow, endRow); break;
        }
    }
}

//==============================================================================
void smoothPlanesAlongTensorField (CImg<unsigned char>& planes, const CImg<float>& tensors, float amplitude,
                                   float stepLength, float angleStep, float lengthScale, const SxImageAlphaByte* mask,
                                   TensorGridRule gridRule)
{
    const int W = planes.width(), H = planes.height(), C = planes.spectrum();
    const int tw = tensors.width(), th = tensors.height();
    if (planes.is_empty() || tensors.is_empty() || tensors.spectrum() < 3)
        return;
    if (! (angleStep >= 1.0f) || ! (stepLength > 0.0f) || ! std::isfinite (angleStep))
        return;

    const long long wholeStep = angleStep < 1.0e9f ? (long long) angleStep : 1000000000LL;
    const float theta0 = (float) (360LL % wholeStep) * 0.5f;
    if (theta0 >= 360.0f)
        return;
    const float angleCount = 360.0f / angleStep;

    if (mask != nullptr && (! isUsable (*mask) || mask->width != W || mask->height != H))
        mask = nullptr;

    const float e = std::sqrt (2.0f * amplitude);
    if (! std::isfinite (e * lengthScale))
        return;

    // The samples come from the planes as they were: packed into one word per pixel
    // for up to four channels, otherwise from a copy of the planes. The words, the
    // directions and the cleared output are written in row bands: left to one thread,
    // zeroing and first touching these buffers costs as much as a walk of one angle.
    const std::size_t plane = (std::size_t) W * (std::size_t) H;
    std::unique_ptr<std::uint32_t[]> packed;
    CImg<unsigned char> source;
    if (C <= 4)
    {
        packed.reset (new std::uint32_t[plane]);
        runRowBands (H, W, [&] (int first, int end)
        {
            const std::size_t begin = (std::size_t) first * (std::size_t) W, stop = (std::size_t) end * (std::size_t) W;
            std::fill (packed.get() + begin, packed.get() + stop, 0u);
            for (int c = 0; c < C; ++c)
            {
                const unsigned char* channel = planes.data() + plane * (std::size_t) c;
                for (std::size_t i = begin; i < stop; ++i)
                    packed[i] |= (std::uint32_t) channel[i] << (8 * c);
            }
        });
    }
    else
        source = planes;
    const unsigned char* src = source.data();
    runRowBands (H, W, [&] (int first, int end)
    {
        const std::size_t begin = (std::size_t) first * (std::size_t) W, count = (std::size_t) (end - first) * (std::size_t) W;
        for (int c = 0; c < C; ++c)
            std::memset (planes.data() + plane * (std::size_t) c + begin, 0, count);
    });

    const std::size_t gridPoints = (std::size_t) tw * (std::size_t) th;
    const float* t11 = tensors.data();
    const float* t12 = t11 + gridPoints;
    const float* t22 = t12 + gridPoints;

    std::unique_ptr<std::uint16_t[]> directions (new std::uint16_t[gridPoints]);   // every point written for each angle
    const bool byResizeRule = gridRule == TensorGridRule::nearestResize;
    const std::vector<int> gridColumn = byResizeRule ? nearestGridIndexes (W, tw) : gridIndexes (W, tw);
    const std::vector<int> gridRow = byResizeRule ? nearestGridIndexes (H, th) : gridIndexes (H, th);

    float decode[256];
    for (int i = 0; i < 256; ++i)
        decode[i] = (float) (i - 128) / 64.0f;

    unsigned char* out = planes.data();
    const float maxX = (float) (W - 1), maxY = (float) (H - 1);

    for (float theta = theta0; theta < 360.0f; theta += angleStep)
    {
        const float r = (float) ((double) theta * 3.141592653589793 / 180.0);
        const float cs = std::cos (r), sn = std::sin (r);

        runRowBands (th, tw, [&] (int firstRow, int endRow)
        {
            const std::size_t end = (std::size_t) endRow * (std::size_t) tw;
            for (std::size_t i = (std::size_t) firstRow * (std::size_t) tw; i < end; ++i)
            {
                const float vx = t11[i] * cs + t12[i] * sn;
                const float vy = t12[i] * cs + t22[i] * sn;
                const float n = (float) std::sqrt ((double) (vx * vx + 1e-5f + vy * vy));
                const float k = 1.1f / n;
                const int u = (int) (64.0f * (k * vx) + 128.0f);
                const int v = (int) (64.0f * (k * vy) + 128.0f);
                directions[i] = (std::uint16_t) ((u & 0xff) | ((v & 0xff) << 8));
            }
        });

        const WalkSetup setup { W, C, tw, gridColumn.data(), gridRow.data(), directions.get(), decode, e, lengthScale,
                                stepLength, angleCount, maxX, maxY, mask, src, packed.get(), out, plane };
        const bool sameGrid = tw == W && th == H;
        runRowBands (H, W, [&] (int firstRow, int endRow)
        {
            if (sameGrid)
                walkRowsFor<true> (setup, firstRow, endRow);
            else
                walkRowsFor<false> (setup, firstRow, endRow);
        });
    }
}

void smoothAnisotropic (SxImageRgbaBytes& image, float amplitude, float stepLength, float angleStep, float lengthScale,
                        const CImg<float>* tensors, const SxImageAlphaByte* mask, TensorGridRule gridRule)
{
    if (! isUsable (image))
        return;

    CImg<float> built;
    if (tensors == nullptr)
    {
        SxRef<SxImageAlphaByte> grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (image));
        makeEdgeTensorsFromAlpha (built, *grey);
        tensors = &built;
    }

    CImg<unsigned char> planes = rgbPlanesOf (image);
    smoothPlanesAlongTensorField (planes, *tensors, amplitude, stepLength, angleStep, lengthScale, mask, gridRule);
    writeRgbPlanes (image, planes);
}

void makeEdgeTensorsFromAlpha (CImg<float>& result, const SxImageAlphaByte& alpha)
{
    if (! isUsable (alpha))
    {
        result.assign();
        return;
    }
    const float scale = (float) std::max (alpha.width, alpha.height) * (1.0f / 1024.0f);
    CImg<float> values ((unsigned) alpha.width, (unsigned) alpha.height, 1, 1);
    std::copy (alpha.pixels, alpha.pixels + alpha.getPixelCount(), values.data());
    values.get_diffusion_tensors (0.0f, 1.0f, scale, 1.1f * scale, false).move_to (result);
}

//==============================================================================
void smoothAnisotropicCImg (SxImageRgbaBytes& image, float sigmaBase, float alpha, int passes)
{
    if (! isUsable (image) || ! std::isfinite (sigmaBase) || ! std::isfinite (alpha))
        return;

    CImg<unsigned char> planes = rgbPlanesOf (image);
    const CImg<float> field = workingSizeTensors (planes, image.width, image.height, sigmaBase, alpha);

    for (int pass = 0; pass < std::max (1, passes); ++pass)
        planes.blur_anisotropic (field, 60.0f, 0.8f, 30.0f, 1.1f, 0, true);

    writeRgbPlanes (image, planes);
}

void smoothAnisotropicCImg (SxImageAlphaByte& image, float sigmaBase, float alpha, int passes)
{
    if (! isUsable (image) || ! std::isfinite (sigmaBase) || ! std::isfinite (alpha))
        return;

    CImg<unsigned char> planes ((unsigned) image.width, (unsigned) image.height, 1, 1);
    std::copy (image.pixels, image.pixels + image.getPixelCount(), planes.data());
    const CImg<float> field = workingSizeTensors (planes, image.width, image.height, sigmaBase, alpha);

    for (int pass = 0; pass < std::max (1, passes); ++pass)
    {
        if (pass == 0)
            planes.blur_anisotropic (field, 30.0f, 1.1f, 75.0f, 1.1f, 0, true);
        else
            planes.blur_anisotropic (field, 30.0f, 2.0f, 135.0f, 0.65f, 0, true);
    }

    std::copy (planes.data(), planes.data() + image.getPixelCount(), image.pixels);
}

//==============================================================================
void diffuseRgbAlongTensors (SxImageRgbaBytes& image, float duration)
{
    if (! isUsable (image))
        return;

    SxRef<SxImageAlphaByte> grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (image));
    CImg<float> field;
    makeEdgeTensorsFromAlpha (field, *grey);

    for (int channel = 1; channel <= 3; ++channel)
    {
        image.copyChannelToAlpha (*grey, channel);
        diffuseAlphaAlongTensors (*grey, duration, &field);
        image.setChannelFromAlpha (*grey, channel);
    }
}

void diffuseAlphaAlongTensors (SxImageAlphaByte& alpha, float duration, const CImg<float>* tensors)
{
    if (! isUsable (alpha))
        return;

    const int W = alpha.width, H = alpha.height;
    CImg<float> built;
    if (tensors == nullptr || tensors->width() != W || tensors->height() != H || tensors->spectrum() < 3)
    {
        int fw = 0, fh = 0;
        fittedSize (W, H, 700.0f, fw, fh);
        CImg<float> values ((unsigned) W, (unsigned) H, 1, 1);
        std::copy (alpha.pixels, alpha.pixels + alpha.getPixelCount(), values.data());
        resizeNearest (values, fw, fh);
        values.diffusion_tensors (0.0f, 1.0f, 1.1f, 1.1f, false);
        values *= (float) W / (float) fw;
        resizeNearest (values, W, H);
        values.move_to (built);
        tensors = &built;
    }

    const double passesWanted = (double) duration * 12.0 * (double) std::max (W, H) / 1024.0;
    if (! (passesWanted > -1.0))
        return;
    const int passes = (int) std::min (passesWanted, 100000.0) + 1;

    SxImageGray16 values (alpha);
    std::uint16_t* I = values.data;
    const std::size_t plane = (std::size_t) W * (std::size_t) H;
    const float* t11 = tensors->data();
    const float* t12 = t11 + plane;
    const float* t22 = t12 + plane;

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < H; ++y)
        {
            const std::size_t up = (std::size_t) std::max (y - 1, 0) * (std::size_t) W;
            const std::size_t row = (std::size_t) y * (std::size_t) W;
            const std::size_t down = (std::size_t) std::min (y + 1, H - 1) * (std::size_t) W;
            for (int x = 0; x < W; ++x)
            {
                const std::size_t left = (std::size_t) std::max (x - 1, 0);
                const std::size_t right = (std::size_t) std::min (x + 1, W - 1);
                const int centre = I[row + (std::size_t) x];
                const float ixx = (float) (I[row + left] + I[row + right] - 2 * centre);
                const float iyy = (float) (I[up + (std::size_t) x] + I[down + (std::size_t) x] - 2 * centre);
                const float ixy = 0.25f * (float) (I[down + right] + I[up + left] - I[up + right] - I[down + left]);
                const std::size_t at = row + (std::size_t) x;
                const float v = (float) centre + 0.3f * (t11[at] * ixx + 2.0f * t12[at] * ixy + t22[at] * iyy);
                I[at] = (std::uint16_t) (v > 0.0f ? (v < 65535.0f ? (int) v : 65535) : 0);
            }
        }
    }

    for (std::size_t i = 0; i < plane; ++i)
        alpha.pixels[i] = (std::uint8_t) (I[i] >> 8);
}
