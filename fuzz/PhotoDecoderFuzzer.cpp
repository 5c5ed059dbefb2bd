// libFuzzer target over the photo decoders the image loader uses, fed from
// memory: JPEG and PNG by their content (decodeImage, as bytes and as a stream)
// and TIFF through libtiff's reader (decodeTiffImage). Whatever decodes must have
// a size the decoders allow.

#include "core/formats/ImageFileLoading.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace
{
    void check (SxImageRgbaBytes* image)
    {
        if (image == nullptr)
            return;
        if (image->width <= 0 || image->height <= 0
             || (long long) image->width * image->height > maxDecodedPixels || image->pixels == nullptr)
            std::abort();
        image->release();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) INT_MAX)
        return 0;

    check (decodeImage (data, (int) size, nullptr));
    check (decodeTiffImage (data, size));

    juce::MemoryInputStream stream (data, size, false);
    check (decodeImage (nullptr, 0, &stream));
    return 0;
}
