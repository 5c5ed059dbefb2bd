/*
 * Turns bytes into text and back, and runs zlib over memory or streams. A base-64 block goes out
 * as a byte count, a full stop and characters of 6 bits each, lowest bits first, and comes back
 * through a table that mirrors the alphabet. Stored text passes a UTF-8 check that replaces stray
 * bytes before a string is made. Inflating goes through one stream class: inflateZlib loops over
 * its read, read asks Impl for bytes, and the status they share stops them once it leaves reading.
 */
#include "core/formats/DataEncoding.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    // A character's position is its 6-bit value, so this string and base64Values have to change
    // together. The full stop stands for 0 and is also the separator; only the first one in a text
    // ends the count, later ones are data.
    const char base64Alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

    /** Values of the characters '+' (43) to 'z' (122); characters of that range
        outside the alphabet count as 0, as the framework's reader does. */
    const std::uint8_t base64Values[] =
    {
        63, 0, 0, 0, 0, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0, 0, 0, 0, 0, 0, 0,
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
        0, 0, 0, 0, 0, 0, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52
    };

    constexpr int firstBase64Char = 43;

    /** Leading decimal integer (optional white space and sign) of the text in
        [start, end), as a wide number so that overflow can be seen. */
    juce::int64 leadingInteger (juce::String::CharPointerType start, juce::String::CharPointerType end)
    {
        while (start < end && juce::CharacterFunctions::isWhitespace (*start))
            ++start;

        bool negative = false;
        if (start < end && (*start == '-' || *start == '+'))
            negative = (start.getAndAdvance() == '-');

        juce::int64 v = 0;
        while (start < end && juce::CharacterFunctions::isDigit (*start))
        {
            // Stopping at the first value past 32 bits keeps v far below the 64-bit limit, so the
            // multiplication can't overflow. fromBase64Block refuses such a value with either
            // sign.
            v = v * 10 + (start.getAndAdvance() - '0');
            if (v > (juce::int64) std::numeric_limits<std::uint32_t>::max())
                break;   // far beyond any block; the caller refuses it
        }
        return negative ? -v : v;
    }

    /** Length of the well-formed UTF-8 sequence at p (shortest form, no
        surrogates, at most U+10FFFF), or 0 when the bytes there are not one. */
    std::size_t utf8SequenceLength (const unsigned char* p, std::size_t available) noexcept
    {
        const unsigned c = p[0];
        if (c < 0x80)
            return 1;

        // The first byte fixes the length, and four first bytes also narrow the second: after E0
        // it starts at A0 and after F0 at 90 (below that a shorter form exists), after ED it ends
        // at 9F (surrogates follow), after F4 at 8F (U+10FFFF is the last). C0, C1 and F5 to FF
        // fit no branch.
        std::size_t n;
        unsigned low = 0x80, high = 0xbf;   // allowed range of the second byte
        if (c >= 0xc2 && c <= 0xdf)      n = 2;
        else if (c == 0xe0)              { n = 3; low = 0xa0; }
        else if (c == 0xed)              { n = 3; high = 0x9f; }
        else if (c >= 0xe1 && c <= 0xef) n = 3;
        else if (c == 0xf0)              { n = 4; low = 0x90; }
        else if (c == 0xf4)              { n = 4; high = 0x8f; }
        else if (c >= 0xf1 && c <= 0xf3) n = 4;
        else
            return 0;

        // The length test comes first, so a sequence cut off by the end of the data is refused
        // before its absent bytes are read.
        if (available < n || p[1] < low || p[1] > high)
            return 0;
        for (std::size_t i = 2; i < n; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return 0;
        return n;
    }
}

namespace DataEncoding
{
    juce::String textFromUtf8 (const char* data, std::size_t size)
    {
        if (data == nullptr || size == 0)
            return {};
        const auto* p = reinterpret_cast<const unsigned char*> (data);

        std::size_t i = 0;
        while (i < size)
        {
            const std::size_t n = utf8SequenceLength (p + i, size - i);
            if (n == 0)
                break;
            i += n;
        }
        if (i == size)
            return juce::String::fromUTF8 (data, (int) size);

        std::string clean (data, i);
        // Only one byte is given up at a time, so a good character right after a bad byte
        // survives. The bytes 61 E2 82 at the end of the data give "a" and two replacement
        // characters.
        while (i < size)
        {
            const std::size_t n = utf8SequenceLength (p + i, size - i);
            if (n == 0)
            {
                clean += "\xef\xbf\xbd";
                ++i;
            }
            else
            {
                clean.append (data + i, n);
                i += n;
            }
        }
        return juce::String::fromUTF8 (clean.data(), (int) clean.size());
    }

    juce::String readZeroTerminatedText (juce::InputStream& in)
    {
        // Bytes are gathered first and decoded at the end, because a character can span several of
        // them. Reading one at a time leaves the stream just behind the zero byte.
        std::string bytes;
        for (;;)
        {
            char c = 0;
            if (in.read (&c, 1) != 1 || c == 0)
                break;
            bytes.push_back (c);
        }
        return textFromUtf8 (bytes.data(), bytes.size());
    }

    juce::String toBase64Block (const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*> (data);
        const std::size_t numChars = (size * 8 + 5) / 6;

        std::string text = std::to_string (size);
        text.reserve (text.size() + 1 + numChars);
        text += '.';

        for (std::size_t j = 0; j < numChars; ++j)
        {
            const std::size_t bit = j * 6;
            const std::size_t byte = bit >> 3;
            // Six bits can straddle two bytes, so the following byte, if there is one, is put
            // above this one. For "abc", j = 1 starts at bit 6: 0x6261 shifted right by 6 and
            // masked gives 9, the letter I.
            unsigned v = bytes[byte];
            if (byte + 1 < size)
                v |= (unsigned) bytes[byte + 1] << 8;
            text += base64Alphabet[(v >> (bit & 7)) & 63u];
        }

        return juce::String (juce::CharPointer_ASCII (text.c_str()));
    }

    bool fromBase64Block (juce::StringRef text, juce::MemoryBlock& out)
    {
        out.reset();

        auto start = text.text;
        auto dot = juce::CharacterFunctions::find (start, (juce::juce_wchar) '.');
        if (dot.isEmpty())
            return false;

        const juce::int64 count = leadingInteger (start, dot);
        if (count < 0 || count > (juce::int64) std::numeric_limits<int>::max())
            return false;

        // Count the characters that carry bits, so that the block never exceeds
        // what they can fill.
        std::size_t carrying = 0;
        for (auto p = dot + 1; ! p.isEmpty();)
        {
            const int c = (int) p.getAndAdvance() - firstBase64Char;
            if (c >= 0 && c < (int) sizeof (base64Values))
                ++carrying;
        }

        // The extra byte makes room for a last, partly filled one. For "3.gI1X" the four
        // characters allow 4 x 6 / 8 + 1 = 4 bytes, so the count 3 decides; "1000000.gI1X" gets 4
        // bytes.
        const std::size_t size = std::min ((std::size_t) count, carrying * 6 / 8 + 1);
        // The block has to start as zeros, since the loop below only sets bits.
        out.setSize (size, true);
        auto* bytes = static_cast<std::uint8_t*> (out.getData());

        std::size_t bit = 0;
        for (auto p = dot + 1; ! p.isEmpty();)
        {
            const int c = (int) p.getAndAdvance() - firstBase64Char;
            if (c < 0 || c >= (int) sizeof (base64Values))
                continue;

            const unsigned v = base64Values[c];
            for (int b = 0; b < 6; ++b, ++bit)
            {
                const std::size_t byte = bit >> 3;
                if (byte >= size)
                    return true;
                if ((v >> b) & 1u)
                    bytes[byte] = (std::uint8_t) (bytes[byte] | (1u << (bit & 7)));
            }
        }
        return true;
    }

    bool compressZlib (const void* data, std::size_t size, int level, juce::MemoryBlock& out)
    {
        z_stream zs {};
        if (deflateInit (&zs, juce::jlimit (0, 9, level)) != Z_OK)
            return false;

        out.setSize (deflateBound (&zs, (uLong) size));
        zs.next_in = static_cast<Bytef*> (const_cast<void*> (data));
        zs.avail_in = 0;
        zs.next_out = static_cast<Bytef*> (out.getData());
        zs.avail_out = (uInt) out.getSize();

        std::size_t remaining = size;
        int result = Z_OK;
        while (result == Z_OK)
        {
            if (zs.avail_in == 0 && remaining > 0)
            {
                // avail_in is a 32-bit count, so the input goes in by pieces of at most 1 GiB.
                // next_in needs no reset, as deflate moves it along the contiguous data.
                zs.avail_in = (uInt) std::min<std::size_t> (remaining, 1u << 30);
                remaining -= zs.avail_in;
            }
            if (zs.avail_out == 0)
            {
                const std::size_t used = out.getSize();
                out.setSize (used + 65536);
                zs.next_out = static_cast<Bytef*> (out.getData()) + used;
                zs.avail_out = 65536;
            }
            // Z_FINISH is passed once the last piece is handed over, and again until zlib reports
            // Z_STREAM_END. A result other than that or Z_OK ends the loop as a failure.
            result = deflate (&zs, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        }

        const bool ok = (result == Z_STREAM_END);
        out.setSize (ok ? (std::size_t) zs.total_out : 0);
        deflateEnd (&zs);
        return ok;
    }

    InflateStatus inflateZlib (const void* data, std::size_t size, std::size_t maxOutput, juce::MemoryBlock& out)
    {
        juce::MemoryInputStream source (data, size, false);
        ZlibInputStream zin (source, (juce::int64) std::min<std::size_t> (maxOutput, (std::size_t) std::numeric_limits<juce::int64>::max()));

        juce::HeapBlock<char> chunk (65536);
        // The final read, which returns 0, also settles the status: at the size limit it makes the
        // stream look for one more byte, so a stream of exactly maxOutput bytes ends complete and
        // a longer one tooLarge.
        for (;;)
        {
            const int n = zin.read (chunk.get(), 65536);
            if (n <= 0)
                break;
            out.append (chunk.get(), (std::size_t) n);
        }
        return zin.status();
    }

    //==============================================================================
    struct ZlibInputStream::Impl
    {
        explicit Impl (juce::InputStream& s) : source (s)
        {
            // zs is zeroed by its initialiser, which makes zlib use its own allocator. If this
            // call fails, ok stays false, inflateEnd is skipped and reads report damaged.
            ok = (inflateInit (&zs) == Z_OK);
        }

        ~Impl()
        {
            if (ok)
                inflateEnd (&zs);
        }

        /** Inflates into the buffer; returns the bytes made and sets the status
            when the stream ends, is damaged or runs out of input. */
        int inflateInto (std::uint8_t* dest, int size, InflateStatus& state)
        {
            if (! ok)
            {
                state = InflateStatus::damaged;
                return 0;
            }

            zs.next_out = dest;
            zs.avail_out = (uInt) size;

            while (zs.avail_out > 0 && state == InflateStatus::reading)
            {
                // New input is fetched only when the old is used up, since the read overwrites the
                // buffer. A read error counts as the end of the source.
                if (zs.avail_in == 0 && ! sourceEnded)
                {
                    const int got = source.read (input, (int) sizeof (input));
                    if (got <= 0)
                        sourceEnded = true;
                    else
                    {
                        zs.next_in = reinterpret_cast<Bytef*> (input);
                        zs.avail_in = (uInt) got;
                    }
                }

                // inflate can still hold output back when its input is used up, so truncated also
                // requires that this round made nothing. Z_BUF_ERROR is not among the damaged
                // results below because it only means that no progress was possible.
                const uInt before = zs.avail_out;
                const int result = inflate (&zs, Z_NO_FLUSH);

                if (result == Z_STREAM_END)
                    state = InflateStatus::complete;
                else if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                    state = InflateStatus::damaged;
                else if (zs.avail_in == 0 && sourceEnded && zs.avail_out == before)
                    state = InflateStatus::truncated;
            }

            return size - (int) zs.avail_out;
        }

        juce::InputStream& source;
        z_stream zs {};
        bool ok = false;
        bool sourceEnded = false;
        char input[65536];
    };

    ZlibInputStream::ZlibInputStream (juce::InputStream& source, juce::int64 maxOutput)
        : impl (std::make_unique<Impl> (source)), limit (std::max<juce::int64> (0, maxOutput))
    {
    }

    ZlibInputStream::~ZlibInputStream() = default;

    bool ZlibInputStream::isExhausted()
    {
        if (state != InflateStatus::reading)
            return true;
        if (delivered < limit)
            return false;

        // At the limit: anything more means the stream is larger than allowed.
        std::uint8_t probe;
        // Room for one byte is enough to decide: either a byte appears, or the stream's end is
        // processed and the state leaves reading. The byte is not counted in delivered.
        if (impl->inflateInto (&probe, 1, state) > 0)
            state = InflateStatus::tooLarge;
        return true;
    }

    int ZlibInputStream::read (void* destBuffer, int maxBytesToRead)
    {
        if (maxBytesToRead <= 0 || state != InflateStatus::reading)
            return 0;

        const int wanted = (int) std::min<juce::int64> (maxBytesToRead, limit - delivered);
        if (wanted <= 0)
        {
            isExhausted();
            return 0;
        }

        const int made = impl->inflateInto (static_cast<std::uint8_t*> (destBuffer), wanted, state);
        delivered += made;
        return made;
    }

    bool ZlibInputStream::setPosition (juce::int64 newPosition)
    {
        if (newPosition < delivered)
            return false;
        // Skipping reads and discards, which moves delivered; the comparison fails if the stream
        // or the limit ended first.
        skipNextBytes (newPosition - delivered);
        return delivered == newPosition;
    }
}
