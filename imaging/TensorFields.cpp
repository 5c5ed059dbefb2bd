#include "imaging/TensorFields.h"

#include "core/geometry/PixelRect.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/parallel/RowBands.h"

#include <CImg.h>

#include <algorithm>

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
    /** The input as a planar 8-bit CImg image, width x height x 1 x 3. */
    CImg<unsigned char> toByteImage (const SxImageRgbaBytes& image)
    {
        CImg<unsigned char> bytes ((unsigned) image.width, (unsigned) image.height, 1, 3);
        runRowBands (image.height, image.width, [&] (int first, int end)
        {
            for (int y = first; y < end; ++y)
            {
                const std::uint32_t* row = getImageRow (image, y);
                for (int x = 0; x < image.width; ++x)
                {
                    bytes (x, y, 0, 0) = PackedArgb::getRed (row[x]);
                    bytes (x, y, 0, 1) = PackedArgb::getGreen (row[x]);
                    bytes (x, y, 0, 2) = PackedArgb::getBlue (row[x]);
                }
            }
        });
        return bytes;
    }

    CImg<unsigned char> toByteImage (const SxImageAlphaByte& image)
    {
        CImg<unsigned char> bytes ((unsigned) image.width, (unsigned) image.height, 1, 3);
        const std::size_t plane = (std::size_t) image.width * (std::size_t) image.height;
        for (int c = 0; c < 3; ++c)
            std::copy (image.pixels, image.pixels + plane, bytes.data() + plane * (std::size_t) c);
        return bytes;
    }

    /** Nearest-neighbour resize keeping depth and channels. */
    CImg<unsigned char> resizedNearest (const CImg<unsigned char>& bytes, int width, int height)
    {
        return bytes.get_resize (width, height, -100, -100, 1, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    /** Steps 3 to 6 of the edge tensors, from the byte image at the input's size. */
    void edgeTensorsFromBytes (CImg<float>& result, const CImg<unsigned char>& bytes, int width, int height,
                               float smoothing, float preBlur, bool resizeBack, bool fullSize, bool alwaysResize)
    {
        const float scale = (float) std::max (width, height) * (1.0f / 1024.0f);

        int fw = width, fh = height;
        if (! fullSize)
            tensorWorkingSize (width, height, fw, fh);

        CImg<float> field = (fullSize && ! alwaysResize) ? CImg<float> (bytes)
                                                         : CImg<float> (resizedNearest (bytes, fw, fh));

        field.diffusion_tensors (0.0f, 1.0f, preBlur, smoothing + 1.0f, false);
        field *= scale;

        if (resizeBack && ! fullSize)
            field.resize (width, height, -100, -100, 1, 0, 0.0f, 0.0f, 0.0f, 0.0f);

        field.move_to (result);
    }
}

void computeEdgeTensorsRgba (CImg<float>& result, const SxImageRgbaBytes& image, float smoothing, float preBlur,
                             bool resizeBack, bool fullSize)
{
    if (! isUsable (image))
    {
        result.assign();
        return;
    }

    edgeTensorsFromBytes (result, toByteImage (image), image.width, image.height, smoothing, preBlur, resizeBack,
                          fullSize, false);
}

void computeEdgeTensorsAlpha (CImg<float>& result, const SxImageAlphaByte& alphaImage, float smoothing,
                              float preBlur, bool resizeBack, bool fullSize)
{
    if (! isUsable (alphaImage))
    {
        result.assign();
        return;
    }

    edgeTensorsFromBytes (result, toByteImage (alphaImage), alphaImage.width, alphaImage.height, smoothing, preBlur,
                          resizeBack, fullSize, true);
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
    CImg<float> work (resizedNearest (toByteImage (image), fw, fh));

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
