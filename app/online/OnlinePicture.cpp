#include "app/online/OnlinePicture.h"
#include "core/formats/FrameworkImageDecoding.h"
#include "platform/StoredFileReading.h"

#include <vector>

namespace
{
    int be16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }
    juce::int64 be32 (const juce::uint8* p) { return ((juce::int64) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

    /** The size in the first frame header. Segments are stepped over by their
        lengths; anything the decoder would scan past byte by byte instead (bytes
        between segments, a stuffed 0xFF 0x00) ends the walk, since it could hide
        the frame header the decoder reads. */
    bool jpegSize (const juce::uint8* b, size_t n, int& w, int& h)
    {
        size_t i = 2;
        while (i + 4 <= n)
        {
            if (b[i] != 0xFF) return false;
            const int marker = b[i + 1];
            if (marker == 0xFF) { ++i; continue; }
            if (marker == 0x00) return false;
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
            const int length = be16 (b + i + 2);
            if (length < 2) return false;
            const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (isFrame)
            {
                if (i + 9 > n) return false;
                h = be16 (b + i + 5);
                w = be16 (b + i + 7);
                return true;
            }
            i += 2 + (size_t) length;
        }
        return false;
    }

    /** A GIF's first image: where its descriptor and data lie, and the colour
        tables and transparent colour that apply to it. */
    struct GifImage
    {
        int width = 0, height = 0;
        size_t descriptor = 0;        ///< offset of the 9 bytes after ','
        size_t globalTable = 0;       ///< offset of the global colour table (0: none)
        int globalColours = 0;
        int transparent = -1;         ///< from a graphic control extension
    };

    size_t colourTableBytes (juce::uint8 flags) { return (flags & 0x80) != 0 ? 3 * ((size_t) 2 << (flags & 7)) : 0; }

    /** Finds a GIF's first image, whose size is the size of the picture decoded
        (the screen size in the header is not): past the global colour table,
        extensions (each a run of blocks ending with an empty one) and stray bytes,
        up to the first image descriptor. */
    bool findGifImage (const juce::uint8* b, size_t n, GifImage& image)
    {
        constexpr size_t kScreenEnd = 13;
        if (n < kScreenEnd)
            return false;
        size_t i = kScreenEnd + colourTableBytes (b[10]);
        if ((b[10] & 0x80) != 0)
            image.globalTable = kScreenEnd, image.globalColours = 2 << (b[10] & 7);
        while (i < n)
        {
            const juce::uint8 c = b[i++];
            if (c == ';')
                return false;
            if (c == '!')
            {
                if (i >= n)
                    return false;
                const bool control = b[i++] == 0xF9;
                if (control && i + 4 < n && b[i] >= 4 && (b[i + 1] & 1) != 0)
                    image.transparent = b[i + 4];
                for (;;)
                {
                    if (i >= n)
                        return false;
                    const size_t length = b[i++];
                    i += length;
                    if (i > n)
                        return false;
                    if (length == 0)
                        break;
                }
                continue;
            }
            if (c != ',')
                continue;
            if (i + 9 > n)
                return false;
            image.width = b[i + 4] | (b[i + 5] << 8);
            image.height = b[i + 6] | (b[i + 7] << 8);
            image.descriptor = i;
            return true;
        }
        return false;
    }

    /** The first image of a GIF as a picture, its colours from the local colour
        table, else the global one, else black; pixels the data does not reach stay
        colour 0. Every code and table index is checked; damaged data ends the
        image early. An invalid image when the data is no GIF image. */
    juce::Image decodeGif (const juce::uint8* b, size_t n)
    {
        GifImage found;
        if (! findGifImage (b, n, found) || found.width <= 0 || found.height <= 0)
            return {};
        const int w = found.width, h = found.height;
        const juce::uint8 flags = b[found.descriptor + 8];
        size_t i = found.descriptor + 9;
        size_t table = found.globalTable;
        int colours = found.globalColours;
        if ((flags & 0x80) != 0)
            table = i, colours = 2 << (flags & 7), i += colourTableBytes (flags);
        if (i >= n)
            return {};
        const int minimumCodeSize = b[i++];
        if (minimumCodeSize < 2 || minimumCodeSize > 8)
            return {};

        juce::PixelARGB palette[256] {};
        for (int c = 0; c < colours && table != 0 && table + 3 * (size_t) c + 2 < n; ++c)
        {
            const juce::uint8* rgb = b + table + 3 * (size_t) c;
            palette[c].setARGB (0xFF, rgb[0], rgb[1], rgb[2]);
        }
        if (found.transparent >= 0)
            palette[found.transparent].setARGB (0, 0, 0, 0);

        // The data blocks, joined.
        std::vector<juce::uint8> data;
        while (i < n && b[i] != 0)
        {
            const size_t length = juce::jmin ((size_t) b[i], n - i - 1);
            data.insert (data.end(), b + i + 1, b + i + 1 + length);
            i += 1 + length;
        }

        // LZW codes of up to 12 bits, least significant bit first.
        const size_t total = (size_t) w * (size_t) h;
        std::vector<juce::uint8> indices (total, 0);
        constexpr int kMaxCodes = 4096;
        std::vector<juce::uint16> prefix (kMaxCodes, 0);
        std::vector<juce::uint8> suffix (kMaxCodes, 0), string (kMaxCodes + 1, 0);
        const int clear = 1 << minimumCodeSize, end = clear + 1;
        int codeSize = minimumCodeSize + 1, next = clear + 2, previous = -1;
        juce::uint8 first = 0;
        size_t bit = 0, out = 0;
        const size_t bits = data.size() * 8;
        while (out < total && bit + (size_t) codeSize <= bits)
        {
            int code = 0;
            for (int k = 0; k < codeSize; ++k, ++bit)
                code |= ((data[bit >> 3] >> (bit & 7)) & 1) << k;
            if (code == clear)
            {
                codeSize = minimumCodeSize + 1;
                next = clear + 2;
                previous = -1;
                continue;
            }
            if (code == end || code > next || (previous < 0 && code >= clear))
                break;
            // The code's string, last byte first.
            int length = 0, c = code;
            if (previous >= 0 && code == next)
                string[(size_t) length++] = first, c = previous;
            while (c >= clear)
            {
                string[(size_t) length++] = suffix[(size_t) c];
                c = prefix[(size_t) c];
            }
            string[(size_t) length++] = (juce::uint8) c;
            first = (juce::uint8) c;
            while (length > 0 && out < total)
                indices[out++] = string[(size_t) --length];
            if (previous >= 0 && next < kMaxCodes)
            {
                prefix[(size_t) next] = (juce::uint16) previous;
                suffix[(size_t) next] = first;
                if (++next == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }
            previous = code;
        }

        // Rows in the order the data holds them: interlaced in four passes.
        std::vector<int> rows;
        rows.reserve ((size_t) h);
        if ((flags & 0x40) != 0)
        {
            for (const auto& [start, step] : { std::pair<int, int> { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } })
                for (int y = start; y < h; y += step)
                    rows.push_back (y);
        }
        else
        {
            for (int y = 0; y < h; ++y)
                rows.push_back (y);
        }
        juce::Image picture (found.transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, w, h, false);
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        for (int r = 0; r < h; ++r)
        {
            const juce::uint8* row = indices.data() + (size_t) r * (size_t) w;
            for (int x = 0; x < w; ++x)
                pixels.setPixelColour (x, rows[(size_t) r], juce::Colour (palette[row[x]]));
        }
        return picture;
    }
}

bool OnlinePicture::readSize (const void* data, size_t size, int& width, int& height)
{
    auto* b = static_cast<const juce::uint8*> (data);
    if (b == nullptr)
        return false;
    static const juce::uint8 png[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (size >= 24 && std::memcmp (b, png, 8) == 0 && std::memcmp (b + 12, "IHDR", 4) == 0)
    {
        const juce::int64 w = be32 (b + 16), h = be32 (b + 20);
        if (w > 0x7fffffff || h > 0x7fffffff) return false;
        width = (int) w; height = (int) h;
        return true;
    }
    if (size >= 10 && (std::memcmp (b, "GIF87a", 6) == 0 || std::memcmp (b, "GIF89a", 6) == 0))
    {
        GifImage image;
        if (! findGifImage (b, size, image))
            return false;
        width = image.width;
        height = image.height;
        return true;
    }
    if (size >= 4 && b[0] == 0xFF && b[1] == 0xD8)
        return jpegSize (b, size, width, height);
    return false;
}

juce::Image OnlinePicture::decode (const void* data, size_t size)
{
    int w = 0, h = 0;
    if (! readSize (data, size, w, h) || w <= 0 || h <= 0 || (juce::int64) w * h > kMaxPixels)
        return {};
    // The framework's decoders do not survive damaged data: its PNG and JPEG ones
    // with the system's codec libraries (a libpng error returns into a finished
    // frame), its GIF one writes past its tables. PNG and JPEG come from the
    // guarded decoders, GIF from the checked one here.
    const auto* b = static_cast<const juce::uint8*> (data);
    if (b[0] == 'G')
        return decodeGif (b, size);
    return FrameworkImageDecoding::decode (data, size);
}

juce::Image OnlinePicture::decode (const juce::MemoryBlock& block)
{
    return decode (block.getData(), block.getSize());
}

juce::Image OnlinePicture::load (const juce::File& file, juce::int64 maxBytes)
{
    juce::MemoryBlock block;
    if (maxBytes < 0 || StoredFileReading::read (file, (std::size_t) maxBytes, block) != StoredFileReading::Outcome::read)
        return {};
    return decode (block);
}

juce::String OnlinePicture::toJpegBase64 (const juce::Image& picture)
{
    if (! picture.isValid() || picture.getWidth() < 1 || picture.getHeight() < 1)
        return {};
    juce::MemoryOutputStream out ((size_t) ((double) picture.getWidth() * picture.getHeight() * 0.25));
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.8f);
    if (! jpeg.writeImageToStream (picture, out))
        return {};
    return out.getMemoryBlock().toBase64Encoding();
}

juce::Image OnlinePicture::fromBase64 (const juce::String& text)
{
    juce::MemoryBlock block;
    // The text names its byte count first: refuse counts far beyond what it holds.
    const juce::int64 count = text.upToFirstOccurrenceOf (".", false, false).getLargeIntValue();
    if (count <= 0 || count > (juce::int64) text.length() || ! block.fromBase64Encoding (text))
        return {};
    return decode (block);
}
