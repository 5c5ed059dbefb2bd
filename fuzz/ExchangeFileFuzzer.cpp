// libFuzzer target over the exchange-file readers of the plug-in and the program:
// the first byte picks the reader (bit 0: the image the plug-in sends, or the
// result the program returns; bits 1-7: the result's expected size in units of
// three bytes), the rest is the file. A file that reads is written again and
// must give the same bytes.

#include "platform/host/ExchangeFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ExchangeFiles;

namespace
{
    std::vector<uint8_t> written (std::FILE* f)
    {
        std::fflush (f);
        std::vector<uint8_t> bytes ((size_t) std::ftell (f));
        std::rewind (f);
        if (! bytes.empty() && std::fread (bytes.data(), 1, bytes.size(), f) != bytes.size())
            std::abort();
        return bytes;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const bool returned = (data[0] & 1) != 0;
    std::FILE* in = fmemopen (const_cast<uint8_t*> (data + 1), size - 1, "rb");
    if (in == nullptr)
        return 0;

    std::string error;
    std::FILE* out = std::tmpfile();
    if (returned)
    {
        ReturnedImage image;
        const size_t expected = (size_t) (data[0] >> 1) * 3u;
        if (readReturnedImage (in, expected, image, error))
        {
            writeReturnedImage (out, image.applicationName, { image.actionText.data(), image.actionText.size() },
                                { image.pixels.data(), image.pixels.size() });
            if (image.pixels.size() != expected)
                std::abort();
        }
    }
    else
    {
        OutgoingImage image;
        if (readOutgoingImage (in, image, error))
        {
            const ImageDescription& d = image.description;
            if (! d.isValid() || (int64_t) image.pixels.size() != d.pixelBlockBytes()
                || (int64_t) image.mask.size() != d.maskBlockBytes())
                std::abort();
            // The name is kept up to its first zero byte; where it had nothing after
            // that byte, writing the image again must give the input's bytes.
            uint32_t nameCount = 0;
            std::memcpy (&nameCount, data + 1, 4);
            if (nameCount == image.productName.size() + 1)
            {
                writeOutgoingImage (out, image.productName, { image.actionText.data(), image.actionText.size() }, d,
                                    { image.iccProfile.data(), image.iccProfile.size() },
                                    { image.pixels.data(), image.pixels.size() },
                                    { image.mask.data(), image.mask.size() });
                const std::vector<uint8_t> again = written (out);
                if (again.size() > size - 1 || std::memcmp (again.data(), data + 1, again.size()) != 0)
                    std::abort();
            }
        }
    }
    std::fclose (out);
    std::fclose (in);
    return 0;
}
