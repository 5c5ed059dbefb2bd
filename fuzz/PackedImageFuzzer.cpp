// libFuzzer target over the packed image forms inside property sets. The first
// byte picks the form: even = packed (the rest is the body that gets compressed
// and base-64 encoded as the writer would), odd = plain (two 16-bit sizes, then
// the raw bytes). Both image types are read.

#include "core/formats/DataEncoding.h"
#include "core/store/ImagePersistence.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;

    const bool plain = (data[0] & 1) != 0;
    ++data;
    --size;

    SxPropertySet set;
    if (plain)
    {
        if (size < 4)
            return 0;
        set.setInt ("img_width", (int16_t) (data[0] | (data[1] << 8)));
        set.setInt ("img_height", (int16_t) (data[2] | (data[3] << 8)));
        set.setString ("img_data", DataEncoding::toBase64Block (data + 4, size - 4));
    }
    else
    {
        juce::MemoryBlock compressed;
        if (! DataEncoding::compressZlib (data, size, 1, compressed))
            return 0;
        set.setString ("img_data", DataEncoding::toBase64Block (compressed.getData(), compressed.getSize()));
    }

    if (auto* image = ImagePersistence::loadRgbaFromPropertySet (set, "img", plain))
        image->release();
    if (auto* alpha = ImagePersistence::loadAlphaFromPropertySet (set, "img", plain))
        alpha->release();
    return 0;
}
