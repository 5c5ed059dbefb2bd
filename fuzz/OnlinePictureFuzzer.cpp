// libFuzzer target over the pictures the web service sends (news, notification
// and program icons): the size read from the header and the bounded decode after
// it. A picture that decodes has exactly the size the header reader found, and
// that size is within the limit, so no answer makes the decoder allocate more.

#include "app/online/OnlinePicture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    int width = 0, height = 0;
    const bool sized = OnlinePicture::readSize (data, size, width, height);
    const auto picture = OnlinePicture::decode (data, size);
    if (! picture.isValid())
        return 0;
    if (! sized || picture.getWidth() != width || picture.getHeight() != height
         || (juce::int64) width * height > OnlinePicture::kMaxPixels)
        std::abort();
    return 0;
}
