#include "imaging/TensorFields.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/parallel/RowBands.h"

#include <CImg.h>

#include <algorithm>
#include <cstdint>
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

    /** The alpha image in three equal planes, resized as the colour form is. */
    CImg<unsigned char> toByteImage (const SxImageAlphaByte& image, int width, int height)
    {
        CImg<unsigned char> bytes ((unsigned) width, (unsigned) height, 1, 3);
        const auto columns = nearestSources (image.width, width);
        const auto rows = nearestSources (image.height, height);
        const std::size_t plane = (std::size_t) width * (std::size_t) height;
        runRowBands (height, width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const std::uint8_t* row = image.pixels + (std::size_t) rows[(std::size_t) y] * (std::size_t) image.width;
                unsigned char* out = bytes.data() + (std::size_t) y * (std::size_t) width;
                for (int x = 0; x < width; ++x)
                    out[x] = row[columns[(std::size_t) x]];
                for (int c = 1; c < 3; ++c)
                    std::copy (out, out + width, out + plane * (std::size_t) c);
            }
        });
        return bytes;
    }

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

        field.diffusion_tensors (0.0f, 1.0f, preBlur, smoothing + 1.0f, false);
        field *= scale;

        if (resizeBack && ! fullSize)
            resizeFieldNearest (field, width, height);

        field.move_to (result);
    }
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
    work.blur (sigma, sigma, sigma, true);
    work.normalize (0.0f, 255.0f);

    CImg<float> field = work.get_structure_tensors (true);

    float sigmaAfter = smoothing + 1.0f;
    if (sigmaAfter < 0.0f)
        sigmaAfter = -sigmaAfter * (float) std::max ({ field.width(), field.height(), field.depth() }) / 100.0f;
    field.blur (sigmaAfter, sigmaAfter, sigmaAfter, true);

    field.move_to (result);
}
