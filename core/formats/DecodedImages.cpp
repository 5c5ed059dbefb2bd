/*
 * Converts framework pictures to colour images and colour images to grey ones, turning a failed
 * allocation into a null result.
 */
#include "core/formats/DecodedImages.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <new>

namespace DecodedImages
{
    SxImageRgbaBytes* toRgbaImage (const juce::Image& picture)
    {
        if (! picture.isValid())
            return nullptr;

        try
        {
            return SxImageRgbaBytes::createFromJuceImage (picture);
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
    }

    SxImageAlphaByte* toAlphaImageReleasing (SxImageRgbaBytes* rgba)
    {
        if (rgba == nullptr)
            return nullptr;

        // Declared outside the try block so that the handler can release a grey image that was
        // already created when assignFromRgbaImage ran out of memory.
        SxImageAlphaByte* alpha = nullptr;
        try
        {
            alpha = SxImageAlphaByte::createEmpty();
            alpha->assignFromRgbaImage (*rgba);
        }
        catch (const std::bad_alloc&)
        {
            if (alpha != nullptr)
                alpha->release();
            alpha = nullptr;
        }
        rgba->release();
        return alpha;
    }
}
