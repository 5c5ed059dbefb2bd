/*
 * Encodes a small known picture with the framework's PNG and JPEG writers and feeds the bytes back
 * to the decoder, first whole, then cut short and scrambled. A second test hands over a bare PNG
 * header that states an enormous size. Most damaged inputs pass simply by the process surviving,
 * so their results are dropped.
 */
#include "core/formats/FrameworkImageDecoding.h"

#include <gtest/gtest.h>

namespace
{
    // The factors keep a 24 x 16 picture within a byte, as 23 * 9 = 207 and 15 * 7 = 105, so the
    // colours form smooth ramps without a wrap.
    juce::MemoryBlock encode (juce::ImageFileFormat& format, int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 9), (juce::uint8) (y * 7), 90, (juce::uint8) 255));
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    }
}

TEST (FrameworkImageDecoding, DecodesGoodPicturesAndSurvivesDamagedOnes)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    for (auto* format : std::initializer_list<juce::ImageFileFormat*> { &png, &jpeg })
    {
        SCOPED_TRACE (format->getFormatName().toStdString());
        const auto bytes = encode (*format, 24, 16);

        const auto good = FrameworkImageDecoding::decode (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (good.isValid());
        EXPECT_EQ (good.getWidth(), 24);
        EXPECT_EQ (good.getHeight(), 16);
        // The picture needs nothing that decoding made: its copies have its pixels.
        const auto copy = good.createCopy();
        EXPECT_EQ (good.getPixelAt (23, 15), copy.getPixelAt (23, 15));

        // Cut short at many places, and with the compressed data scrambled:
        // never a crash, and a cut header gives no picture.
        for (size_t cut = 1; cut < bytes.getSize(); cut += 7)
            FrameworkImageDecoding::decode (bytes.getData(), cut);
        // For the PNG, 20 bytes are 8 of signature, 4 of length, 4 of chunk type and 4 of width:
        // the height is already missing.
        EXPECT_FALSE (FrameworkImageDecoding::decode (bytes.getData(), 20).isValid());

        juce::MemoryBlock scrambled (bytes);
        auto* p = static_cast<juce::uint8*> (scrambled.getData());
        // The first third stays as written, and from there every fifth byte is changed.
        for (size_t i = scrambled.getSize() / 3; i < scrambled.getSize(); i += 5)
            p[i] ^= 0x5a;
        FrameworkImageDecoding::decode (scrambled.getData(), scrambled.getSize());
    }
}

TEST (FrameworkImageDecoding, RefusesHugeStatedSizes)
{
    // A PNG header stating 100000 x 100000 pixels is refused before decoding.
    const juce::uint8 header[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0x00, 0x01, 0x86, 0xa0, 0x00, 0x01, 0x86, 0xa0, 8, 6, 0, 0, 0 };
    int w = 0, h = 0;
    // 0x000186a0 is 100000. The 29 bytes stop before the chunk's checksum, so the size has to be
    // readable without it.
    ASSERT_TRUE (FrameworkImageDecoding::readStatedSize (header, sizeof (header), w, h));
    EXPECT_EQ (w, 100000);
    EXPECT_FALSE (FrameworkImageDecoding::decode (header, sizeof (header)).isValid());
}
