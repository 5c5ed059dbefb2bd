#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

/** Byte encodings shared by the stored forms: the framework's "count.text"
    base-64 block text and zlib (RFC 1950) streams with a bounded inflater. */
namespace DataEncoding
{
    /** The base-64 block text of the bytes: the decimal byte count, ".", then one
        character per 6-bit group of the bytes read as one little-endian bit
        sequence, from the alphabet ".ABC...XYZabc...xyz0123456789+". Three bytes
        "abc" give "3.gI1X"; no bytes give "0.". */
    juce::String toBase64Block (const void* data, std::size_t size);

    /** Decodes base-64 block text. The count before the first "." sets the size;
        bytes the characters don't deliver stay 0, characters outside the
        alphabet's code range are skipped. The block is never made larger than
        the characters can fill, so a hostile count allocates nothing extra.
        False (and an empty block) when there is no "." or the count is negative. */
    bool fromBase64Block (juce::StringRef text, juce::MemoryBlock& out);

    /** Text from stored UTF-8 bytes; bytes that are not well-formed UTF-8 (shortest
        form, no surrogates, at most U+10FFFF) become U+FFFD each, so that what is
        read writes back and reads again unchanged. */
    juce::String textFromUtf8 (const char* data, std::size_t size);

    /** Reads bytes up to a zero byte (consumed, not kept) or the stream's end as
        text, as textFromUtf8. */
    juce::String readZeroTerminatedText (juce::InputStream& in);

    /** Compresses the bytes as one zlib stream at the level (0 to 9), finished.
        False when zlib fails. */
    bool compressZlib (const void* data, std::size_t size, int level, juce::MemoryBlock& out);

    /** How reading a zlib stream ended. */
    enum class InflateStatus
    {
        reading,    ///< not finished yet
        complete,   ///< the stream's end (checksum verified) was reached
        truncated,  ///< the compressed input ended inside the stream
        damaged,    ///< the compressed bytes are not a valid zlib stream
        tooLarge    ///< more output than the allowed size; reading stopped there
    };

    /** Inflates a whole zlib stream held in memory, appending at most maxOutput
        bytes to out. Whatever was inflated before damage or the size limit is
        kept in out. */
    InflateStatus inflateZlib (const void* data, std::size_t size, std::size_t maxOutput, juce::MemoryBlock& out);

    /** The largest ratio of inflated to compressed bytes a deflate stream can
        reach; a size promised beyond compressed bytes x this can't be real. */
    inline constexpr std::uint64_t kMaxInflateRatio = 1032;

    /** Reads the inflated bytes of a zlib stream from a source stream, never
        delivering more than a fixed number of bytes. The source is read in
        blocks, so its position afterwards lies somewhere past the zlib stream. */
    class ZlibInputStream : public juce::InputStream
    {
    public:
        /** Reads from the source (not owned; it must outlive this object) and
            delivers at most maxOutput bytes; status() turns tooLarge when the
            stream holds more. */
        ZlibInputStream (juce::InputStream& source, juce::int64 maxOutput);

        /** Ends the inflater. */
        ~ZlibInputStream() override;

        /** How the stream has ended so far (reading while more may come). */
        InflateStatus status() const noexcept { return state; }

        /** Unknown until the stream has ended: -1. */
        juce::int64 getTotalLength() override { return -1; }

        /** True once no further byte can be delivered. */
        bool isExhausted() override;

        /** Inflates up to the requested number of bytes; fewer at the end. */
        int read (void* destBuffer, int maxBytesToRead) override;

        /** Bytes delivered so far. */
        juce::int64 getPosition() override { return delivered; }

        /** Only moving forward (by skipping) is possible. */
        bool setPosition (juce::int64 newPosition) override;

    private:
        struct Impl;
        std::unique_ptr<Impl> impl;
        InflateStatus state = InflateStatus::reading;
        juce::int64 delivered = 0;
        const juce::int64 limit;

        JUCE_DECLARE_NON_COPYABLE (ZlibInputStream)
    };
}
