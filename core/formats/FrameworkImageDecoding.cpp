/*
 * Checks the size a picture's header states and only then decodes the picture. decode first asks
 * readStatedSize, which tries the PNG, JPEG and GIF headers in turn, and refuses too many pixels
 * before it requests memory for them. decodeImage then makes one of our images, whose rows are
 * copied into a framework image with memory of its own. A GIF passes the header check but ends as
 * the null image, since decodeImage handles only JPEG and PNG.
 */
#include "core/formats/FrameworkImageDecoding.h"

#include "core/formats/ImageFileLoading.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <climits>

#include <cstdint>
#include <cstring>
#include <new>

namespace
{
    int be16 (const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
    int le16 (const std::uint8_t* p) { return p[0] | (p[1] << 8); }

    bool pngSize (const std::uint8_t* d, std::size_t n, int& w, int& h)
    {
        static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        // Width and height are the last 8 of the first 24 bytes, behind the signature, a chunk
        // length and the name IHDR, which has to belong to the first chunk.
        if (n < 24 || std::memcmp (d, signature, 8) != 0 || std::memcmp (d + 12, "IHDR", 4) != 0)
            return false;

        const auto be32 = [] (const std::uint8_t* p) { return ((std::uint32_t) p[0] << 24) | ((std::uint32_t) p[1] << 16) | ((std::uint32_t) p[2] << 8) | p[3]; };
        const std::uint32_t width = be32 (d + 16), height = be32 (d + 20);
        if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
            return false;
        w = (int) width;
        h = (int) height;
        return true;
    }

    bool jpegSize (const std::uint8_t* d, std::size_t n, int& w, int& h)
    {
        if (n < 4 || d[0] != 0xff || d[1] != 0xd8)
            return false;

        std::size_t p = 2;
        while (p + 4 <= n)
        {
            if (d[p] != 0xff)
                return false;
            const int marker = d[p + 1];
            if (marker == 0xff)
            {
                ++p;   // fill byte
                continue;
            }
            // From here p is at the segment's length field; the loop condition has made sure that
            // its two bytes exist.
            p += 2;
            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
                continue;   // no length
            if (marker == 0xd9 || marker == 0xda)
                return false;   // end of image or scan before any frame header

            const int length = be16 (d + p);
            if (length < 2 || p + (std::size_t) length > n)
                return false;

            // C4, C8 and CC lie in the range of the frame markers but start no frame, so they are
            // passed over by their length like other segments.
            const bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (isFrame)
            {
                // Length (2 bytes), sample precision (1), height (2) and width (2) make 7, so the
                // reads below stay inside the segment.
                if (length < 7)
                    return false;
                h = be16 (d + p + 3);
                w = be16 (d + p + 5);
                return w > 0 && h > 0;
            }
            p += (std::size_t) length;
        }
        return false;
    }

    bool gifSize (const std::uint8_t* d, std::size_t n, int& w, int& h)
    {
        if (n < 10 || (std::memcmp (d, "GIF87a", 6) != 0 && std::memcmp (d, "GIF89a", 6) != 0))
            return false;
        w = le16 (d + 6);
        h = le16 (d + 8);
        return w > 0 && h > 0;
    }
}

namespace FrameworkImageDecoding
{
    bool readStatedSize (const void* data, std::size_t size, int& width, int& height)
    {
        if (data == nullptr)
            return false;
        const auto* d = static_cast<const std::uint8_t*> (data);
        return pngSize (d, size, width, height) || jpegSize (d, size, width, height) || gifSize (d, size, width, height);
    }

    juce::Image decode (const void* data, std::size_t size)
    {
        int width = 0, height = 0;
        // The product is taken in 64 bits, where two 31-bit sides can't overflow: 16384 x 16384 is
        // exactly kMaxPixels and passes, 20000 x 20000 is refused.
        if (! readStatedSize (data, size, width, height) || (long long) width * (long long) height > kMaxPixels)
            return {};

        if (size > (std::size_t) INT_MAX)
            return {};

        // The framework's own decoders do not survive damaged data with the
        // system's codec libraries, so the pixels come from our guarded
        // decoders and are handed over as a framework image.
        try
        {
            auto* decoded = decodeImage (data, (int) size, nullptr);
            if (decoded == nullptr)
                return {};
            // A bridged image converts its source again when copied, so the
            // picture handed out keeps pixels of its own: the source goes here.
            const auto bridged = toJuceImage (*decoded);
            juce::Image image (juce::Image::ARGB, decoded->width, decoded->height, false, juce::SoftwareImageType());
            {
                const juce::Image::BitmapData from (bridged, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
                // Copied row by row because the two images may space their rows differently.
                for (int y = 0; y < decoded->height; ++y)
                    std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) decoded->width * 4);
            }
            decoded->release();
            return image;
        }
        catch (const std::bad_alloc&)
        {
            return {};
        }
    }
}
