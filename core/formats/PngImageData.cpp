/*
 * Turns packed pixels into the pieces of one zlib stream of filtered PNG rows. encode splits the
 * rows into runs and runRowBands spreads these over calls of encodeRun, which converts, filters
 * and deflates a run into its own Run slot. encode then walks the slots in row order, puts the
 * zlib header before the first, combines the checksums and appends the total after the last. The
 * runs share nothing but the image, which they only read.
 */
#include "core/formats/PngImageData.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
    // This is also the distance the sub, average and Paeth filters look back, so a byte is
    // predicted from the same channel of the pixel to the left.
    constexpr int kBytesPerPixel = 4;

    // Predicts a byte from left (a), above (b) and upper left (c): the one nearest to a + b - c
    // wins, ties going to a, then b. For 10, 20 and 15 the estimate is 15, so c is taken. A PNG
    // decoder repeats this choice, so the tie order can't change.
    inline std::uint8_t paeth (int a, int b, int c) noexcept
    {
        const int p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
        return (std::uint8_t) (pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
    }

    /** The filtered row (type byte first) of the row over the one above it. */
    void filterRow (const std::uint8_t* row, const std::uint8_t* above, std::size_t length,
                    std::uint8_t* candidates[5], std::uint8_t* out)
    {
        // The five filters: none, sub, up, average, Paeth; each scored by the sum of
        // its bytes read as signed magnitudes.
        unsigned long best = ~0ul;
        int chosen = 0;
        // All five results are kept side by side, so the winner needs only a copy at the end. The
        // strict comparison below lets the lowest type win a tie.
        for (int type = 0; type < 5; ++type)
        {
            std::uint8_t* f = candidates[type];
            unsigned long sum = 0;
            for (std::size_t i = 0; i < length; ++i)
            {
                // Bytes left of the row's first pixel count as zero, as a PNG decoder assumes too.
                const int a = i >= (std::size_t) kBytesPerPixel ? row[i - kBytesPerPixel] : 0;
                const int b = above[i];
                const int c = i >= (std::size_t) kBytesPerPixel ? above[i - kBytesPerPixel] : 0;
                std::uint8_t v = row[i];
                switch (type)
                {
                    case 1: v = (std::uint8_t) (v - a); break;
                    case 2: v = (std::uint8_t) (v - b); break;
                    // The sum is formed as an int, so 200 and 100 average to 150 without wrapping
                    // at 256.
                    case 3: v = (std::uint8_t) (v - ((a + b) >> 1)); break;
                    case 4: v = (std::uint8_t) (v - paeth (a, b, c)); break;
                    default: break;
                }
                f[i] = v;
                // Differences wrap modulo 256, so 3 - 5 is stored as 254 and scores 256 - 254 = 2,
                // the size of the step.
                sum += v < 128 ? v : 256u - v;
            }
            if (sum < best)
            {
                best = sum;
                chosen = type;
            }
        }
        out[0] = (std::uint8_t) chosen;
        std::memcpy (out + 1, candidates[chosen], length);
    }

    // What one call of encodeRun leaves for the join. ok stays false until deflate has taken the
    // whole run, so an early return counts as a failure; length is the size before compression,
    // which adler32_combine needs.
    struct Run
    {
        std::vector<std::uint8_t> deflated;
        uLong adler = 1;
        uLong length = 0;
        bool ok = false;
    };

    /** Rows [first, end) filtered and deflated as raw deflate blocks: ending on a byte
        boundary, or closing the stream when last. */
    void encodeRun (const SxImageRgbaBytes& image, int first, int end, bool last, int level, Run& run)
    {
        const std::size_t length = (std::size_t) image.width * kBytesPerPixel;
        // The zeroed previous row stands for the missing row above the image's first one.
        std::vector<std::uint8_t> previous (length, 0), current (length), scratch (length * 5);
        std::vector<std::uint8_t> filtered ((length + 1) * (std::size_t) (end - first));
        std::uint8_t* candidates[5];
        for (int i = 0; i < 5; ++i)
            candidates[i] = scratch.data() + length * (std::size_t) i;
        // A run that starts inside the image filters its first row against the real row above it,
        // because a decoder undoes the filters straight across the joins.
        if (first > 0)
            PngImageData::rgbaRow (image.pixels + (std::size_t) (first - 1) * (std::size_t) image.width, image.width, previous.data());
        for (int y = first; y < end; ++y)
        {
            PngImageData::rgbaRow (image.pixels + (std::size_t) y * (std::size_t) image.width, image.width, current.data());
            filterRow (current.data(), previous.data(), length, candidates,
                       filtered.data() + (length + 1) * (std::size_t) (y - first));
            std::swap (previous, current);
        }
        run.length = (uLong) filtered.size();
        run.adler = adler32 (1, filtered.data(), (uInt) filtered.size());

        z_stream z {};
        // Raw deflate with the window and memory zlib's own header announces.
        if (deflateInit2 (&z, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
            return;
        // The extra bytes leave room for the empty block a sync flush adds, so that a single
        // deflate call can take all the input.
        run.deflated.resize (deflateBound (&z, (uLong) filtered.size()) + 16);
        z.next_in = filtered.data();
        z.avail_in = (uInt) filtered.size();
        z.next_out = run.deflated.data();
        z.avail_out = (uInt) run.deflated.size();
        const int result = deflate (&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        // Input left over would mean the output buffer ran full, so that also counts as failure.
        run.ok = (last ? result == Z_STREAM_END : result == Z_OK) && z.avail_in == 0;
        run.deflated.resize (run.deflated.size() - z.avail_out);
        deflateEnd (&z);
    }
}

namespace PngImageData
{
    void rgbaRow (const std::uint32_t* words, int width, std::uint8_t* out) noexcept
    {
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t w = words[x];
            out[4 * x + 0] = PackedArgb::getRed (w);
            out[4 * x + 1] = PackedArgb::getGreen (w);
            out[4 * x + 2] = PackedArgb::getBlue (w);
            out[4 * x + 3] = PackedArgb::getAlpha (w);
        }
    }

    int rowsPerRun (int width) noexcept
    {
        // About two megabytes of filtered rows each: deflate's 32 KB window loses
        // next to nothing at the joins.
        const long long rowBytes = (long long) std::max (width, 1) * kBytesPerPixel + 1;
        // At width 1000 a filtered row takes 4001 bytes and 2097152 / 4001 gives 524 rows. A row
        // larger than the whole target still makes a run of one.
        return (int) std::max (1LL, (2LL << 20) / rowBytes);
    }

    std::vector<std::vector<std::uint8_t>> encode (const SxImageRgbaBytes& image, int compressionLevel)
    {
        if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr)
            return {};
        const int level = std::clamp (compressionLevel, 0, 9);
        const int perRun = rowsPerRun (image.width);
        // Rounds up so that a shorter last run is counted: 1000 rows at 524 per run give 2 runs,
        // the second with 476 rows.
        const int runCount = (image.height + perRun - 1) / perRun;
        std::vector<Run> runs ((std::size_t) runCount);
        try
        {
            runRowBands (runCount, perRun * image.width, [&] (int firstRun, int endRun)
            {
                // The range counts runs, not rows. Each run writes only its own slot, so no lock
                // is needed.
                for (int r = firstRun; r < endRun; ++r)
                {
                    const int first = r * perRun, end = std::min (image.height, first + perRun);
                    try
                    {
                        encodeRun (image, first, end, r == runCount - 1, level, runs[(std::size_t) r]);
                    }
                    catch (const std::bad_alloc&)
                    {
                        runs[(std::size_t) r].ok = false;
                    }
                }
            }, 1, 64);
        }
        catch (const std::bad_alloc&)
        {
            return {};
        }

        std::vector<std::vector<std::uint8_t>> chunks;
        chunks.reserve (runs.size());
        // 1 is the Adler-32 of no data, so combining it with the first run gives that run's own
        // value.
        uLong adler = 1;
        for (std::size_t r = 0; r < runs.size(); ++r)
        {
            Run& run = runs[r];
            // One failed run voids the whole result, since a stream with a gap can't be decoded.
            if (! run.ok)
                return {};
            adler = adler32_combine (adler, run.adler, (z_off_t) run.length);
            std::vector<std::uint8_t> chunk;
            if (r == 0)
            {
                // The zlib header: deflate with a 32 KB window, and the level's class.
                const int levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
                const unsigned header = (0x78u << 8) | ((unsigned) levelClass << 6);
                chunk.push_back (0x78);
                // The two header bytes read as one big-endian number must divide by 31. At level 6
                // the header is 0x7880, which leaves 3, so 28 is added and the second byte becomes
                // 0x9c. The outer remainder keeps an exact multiple from gaining 31.
                chunk.push_back ((std::uint8_t) ((header & 0xffu) + (31u - header % 31u) % 31u));
            }
            chunk.insert (chunk.end(), run.deflated.begin(), run.deflated.end());
            run.deflated = {};
            // The zlib trailer is the checksum of all uncompressed bytes, highest byte first.
            if (r + 1 == runs.size())
                for (int shift = 24; shift >= 0; shift -= 8)
                    chunk.push_back ((std::uint8_t) ((adler >> shift) & 0xffu));
            chunks.push_back (std::move (chunk));
        }
        return chunks;
    }
}
