// libFuzzer target over the "IMAG" image stream. The first byte picks the form:
// even = the bytes as they are, odd = "IMAG", the length and the rest of the
// bytes compressed, so that the body reader is reached.

#include "core/formats/DataEncoding.h"
#include "core/store/ImagePersistence.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;

    const bool wrap = (data[0] & 1) != 0;
    ++data;
    --size;

    juce::MemoryOutputStream stream;
    if (wrap)
    {
        juce::MemoryBlock compressed;
        if (! DataEncoding::compressZlib (data, size, 1, compressed))
            return 0;
        stream.writeInt (ImagePersistence::kImageStreamMagic);
        stream.writeInt ((int) compressed.getSize());
        stream.write (compressed.getData(), compressed.getSize());
    }
    else
    {
        stream.write (data, size);
    }

    juce::MemoryInputStream in (stream.getData(), stream.getDataSize(), false);
    if (auto* image = ImagePersistence::readFromStream (in))
        image->release();
    return 0;
}
