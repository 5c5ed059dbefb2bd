#include "app/online/OnlinePicture.h"
#include "platform/StoredFileReading.h"

namespace
{
    int be16 (const juce::uint8* p) { return (p[0] << 8) | p[1]; }
    juce::int64 be32 (const juce::uint8* p) { return ((juce::int64) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

    bool jpegSize (const juce::uint8* b, size_t n, int& w, int& h)
    {
        size_t i = 2;
        while (i + 4 <= n)
        {
            if (b[i] != 0xFF) return false;
            const int marker = b[i + 1];
            if (marker == 0xFF) { ++i; continue; }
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
        width = b[6] | (b[7] << 8);
        height = b[8] | (b[9] << 8);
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
    return juce::ImageFileFormat::loadFrom (data, size);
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
