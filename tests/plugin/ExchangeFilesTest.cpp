/*
 * Checks the binary files and the text file exchanged between a host and the program, then the
 * process starter and the run lock. The image tests write to a temporary stream, compare it with
 * bytes assembled here by hand, and read it back, so that an error made alike in writer and reader
 * still shows. Refusal is tested by cutting or patching a valid file. The process and lock tests
 * use real programs and a real lock file.
 */
#include "platform/host/ExchangeFiles.h"
#include "platform/host/HostProcess.h"
#include "platform/host/RunLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace ExchangeFiles;

namespace
{
    /** Builds the expected bytes independently of the writer. */
    struct Bytes
    {
        std::vector<uint8_t> v;
        Bytes& i32 (int32_t x)
        {
            // Lowest byte first: 16 gives 10 00 00 00 in hexadecimal. The cast to unsigned keeps
            // the shift free of sign extension, so -5 gives fb ff ff ff.
            for (int k = 0; k < 4; ++k)
                v.push_back ((uint8_t) ((uint32_t) x >> (8 * k)));
            return *this;
        }
        Bytes& raw (const std::vector<uint8_t>& b) { v.insert (v.end(), b.begin(), b.end()); return *this; }
        // A block is its byte count followed by its bytes, so an empty one is four zero bytes.
        Bytes& block (const std::vector<uint8_t>& b) { return i32 ((int32_t) b.size()).raw (b); }
    };

    // Measures the stream by seeking to its end and leaves it rewound, so a reader can be given
    // the same stream straight afterwards.
    std::vector<uint8_t> contentsOf (std::FILE* f)
    {
        std::fflush (f);
        std::fseek (f, 0, SEEK_END);
        std::vector<uint8_t> bytes ((size_t) std::ftell (f));
        std::rewind (f);
        if (! bytes.empty())
            EXPECT_EQ (std::fread (bytes.data(), 1, bytes.size(), f), bytes.size());
        std::rewind (f);
        return bytes;
    }

    std::FILE* fileHolding (const std::vector<uint8_t>& bytes)
    {
        std::FILE* f = std::tmpfile();
        if (! bytes.empty())
            std::fwrite (bytes.data(), 1, bytes.size(), f);
        std::rewind (f);
        return f;
    }

    // Padding is added to the row's content, and modes from 10 up take two bytes a sample: mode 11
    // with 4 planes, width 5 and padding 6 gives 5 * 4 * 2 + 6 = 46 row bytes.
    ImageDescription description (int mode, int planes, int width, int height, int padding)
    {
        ImageDescription d;
        d.imageMode = mode;
        d.hiPlane = planes - 1;
        d.right = width;
        d.bottom = height;
        d.rowBytes = width * planes * (mode >= 10 ? 2 : 1) + padding;
        return d;
    }

    // Runs 11, 48, 85 and so on. As 37 is odd, no value repeats within 256 bytes, so shifted or
    // swapped data does not compare equal by chance.
    std::vector<uint8_t> pattern (size_t n)
    {
        std::vector<uint8_t> p (n);
        for (size_t i = 0; i < n; ++i)
            p[i] = (uint8_t) (i * 37 + 11);
        return p;
    }
}

// Every mode and plane row of the layout, with and without row padding and a mask.
TEST (ExchangeFilesTest, OutgoingFileIsByteExactForEveryModeAndPlaneRow)
{
    struct Case { int mode, planes, padding; bool mask; };
    const Case cases[] = {
        { 1, 1, 0, false }, { 1, 2, 3, false }, { 3, 3, 0, true }, { 3, 4, 1, false }, { 3, 5, 2, true },
        { 10, 1, 0, false }, { 10, 2, 2, true }, { 11, 3, 0, false }, { 11, 4, 6, true }, { 11, 5, 0, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + " planes " + std::to_string (c.planes));
        ImageDescription d = description (c.mode, c.planes, 5, 3, c.padding);
        std::vector<uint8_t> mask;
        if (c.mask)
        {
            d.haveMask = 1;
            // The mask covers 3 by 2 pixels in rows of 4 bytes, hence 8 bytes with one byte of
            // padding in each row.
            d.maskLeft = 1; d.maskTop = 1; d.maskRight = 4; d.maskBottom = 3; d.maskRowBytes = 4;
            mask = pattern (8);
        }
        ASSERT_TRUE (d.isValid());
        const int sample = c.mode >= 10 ? 2 : 1;
        // The content leaves the padding out: 40 bytes for mode 11 with 4 planes, where the whole
        // row takes 46.
        EXPECT_EQ (d.rowContentBytes(), 5 * c.planes * sample);
        const std::vector<uint8_t> pixels = pattern ((size_t) d.rowBytes * 3);
        const std::vector<uint8_t> profile = { 1, 2, 3 };
        const std::string action = "<actionData/>";

        std::FILE* f = std::tmpfile();
        // The extra byte is the string's terminating zero, which belongs to the stored action text
        // and is counted in its block.
        ASSERT_TRUE (writeOutgoingImage (f, kProductName, { action.c_str(), action.size() + 1 }, d,
                                         { profile.data(), profile.size() }, { pixels.data(), pixels.size() },
                                         { mask.data(), mask.size() }));

        Bytes expected;
        // The name's count includes its terminating zero: 15 characters and one zero make 16.
        expected.i32 (16).raw ({ 'V','e','l','m','o','r','i','a',' ','S','t','u','d','i','o',0 });
        std::vector<uint8_t> actionBytes (action.begin(), action.end());
        actionBytes.push_back (0);
        expected.block (actionBytes);
        // Fourteen values of four bytes, 56 in all. Without a mask the last six are zero, yet they
        // are still written, so the blocks after them keep their place.
        for (int32_t v : { c.planes - 1, 0, 0, 0, 5, 3, c.mode, d.rowBytes, c.mask ? 1 : 0,
                           c.mask ? 1 : 0, c.mask ? 1 : 0, c.mask ? 4 : 0, c.mask ? 3 : 0, c.mask ? 4 : 0 })
            expected.i32 (v);
        expected.block (profile).block (pixels).block (mask);
        EXPECT_EQ (contentsOf (f), expected.v);

        OutgoingImage back;
        std::string error;
        // Reads from the start because contentsOf has rewound the stream.
        ASSERT_TRUE (readOutgoingImage (f, back, error)) << error;
        EXPECT_EQ (back.productName, kProductName);
        EXPECT_EQ (back.actionText, actionBytes);
        EXPECT_EQ (back.description.planes(), c.planes);
        EXPECT_EQ (back.iccProfile, profile);
        EXPECT_EQ (back.pixels, pixels);
        EXPECT_EQ (back.mask, mask);
        std::fclose (f);
    }
}

TEST (ExchangeFilesTest, NoMaskAndNoProfileAreEmptyBlocks)
{
    const ImageDescription d = description (1, 1, 2, 2, 0);
    const std::vector<uint8_t> pixels = pattern (4);
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE (writeOutgoingImage (f, kProductName, {}, d, {}, { pixels.data(), 4 }, {}));
    const std::vector<uint8_t> bytes = contentsOf (f);
    // name (4 + 16), action 4, description 56, profile 4, pixels 4 + 4, mask 4
    ASSERT_EQ (bytes.size(), 20u + 4 + 56 + 4 + 8 + 4);
    // The mask block comes last, so a missing mask shows as a zero count in the file's last four
    // bytes.
    EXPECT_EQ (std::vector<uint8_t> (bytes.end() - 4, bytes.end()), (std::vector<uint8_t> { 0, 0, 0, 0 }));
    std::fclose (f);
}

// Every prefix of a valid file, and files whose counts or values lie, are refused
// without reading past the data or allocating what a count claims.
TEST (ExchangeFilesTest, ReaderRefusesCutAndLyingFiles)
{
    ImageDescription d = description (3, 4, 4, 3, 1);
    d.haveMask = 1; d.maskLeft = 0; d.maskTop = 0; d.maskRight = 2; d.maskBottom = 2; d.maskRowBytes = 2;
    const std::vector<uint8_t> pixels = pattern ((size_t) d.pixelBlockBytes());
    const std::vector<uint8_t> mask = pattern (4);
    std::FILE* f = std::tmpfile();
    ASSERT_TRUE (writeOutgoingImage (f, kProductName, {}, d, {}, { pixels.data(), pixels.size() },
                                     { mask.data(), mask.size() }));
    const std::vector<uint8_t> good = contentsOf (f);
    std::fclose (f);

    // Runs from the empty file to one byte short of the whole, so cuts inside a count, inside a
    // block and between blocks are all tried.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        std::FILE* g = fileHolding (std::vector<uint8_t> (good.begin(), good.begin() + (long) cut));
        OutgoingImage image;
        std::string error;
        EXPECT_FALSE (readOutgoingImage (g, image, error)) << "prefix of " << cut << " bytes";
        std::fclose (g);
    }

    // Offsets of the description's values: name 20 bytes, action 4 bytes.
    const size_t desc = 24;
    struct Lie { const char* what; size_t offset; int32_t value; };
    // Each value is wrong for this image in particular: it is 4 wide with 4 planes, so a row needs
    // 16 bytes and 3 is too few, and a mask reaching column 9 lies outside it. The profile count
    // follows the description's fourteen values, at 24 + 56 = 80.
    const Lie lies[] = {
        { "name count beyond the file", 0, 0x7fffffff },
        { "negative action count", 20, -5 },
        { "unknown mode", desc + 6 * 4, 2 },
        { "planes unfit for the mode", desc + 0 * 4, 0 },
        { "row bytes below the width", desc + 7 * 4, 3 },
        { "huge row bytes", desc + 7 * 4, 0x40000000 },
        { "mask right outside the image", desc + 11 * 4, 9 },
        { "mask flag neither 0 nor 1", desc + 8 * 4, 7 },
        { "width beyond 16 bits", desc + 4 * 4, 70000 },
        { "profile count beyond the file", desc + 14 * 4, 0x10000000 },
    };
    for (const Lie& lie : lies)
    {
        // A fresh copy for each entry, so just one value is wrong at a time and the refusal can be
        // put down to it.
        std::vector<uint8_t> bad = good;
        for (int k = 0; k < 4; ++k)
            bad[lie.offset + (size_t) k] = (uint8_t) ((uint32_t) lie.value >> (8 * k));
        std::FILE* g = fileHolding (bad);
        OutgoingImage image;
        std::string error;
        EXPECT_FALSE (readOutgoingImage (g, image, error)) << lie.what;
        EXPECT_FALSE (error.empty()) << lie.what;
        std::fclose (g);
    }
}

TEST (ExchangeFilesTest, ReturnedFileMustHoldExactlyTheExpectedPixels)
{
    const std::vector<uint8_t> pixels = pattern (12);
    const std::string text = "<actionData/>";
    // One byte short, exact, and one byte over: a surplus is refused just as a shortage is.
    for (size_t size : { (size_t) 11, (size_t) 12, (size_t) 13 })
    {
        std::FILE* f = std::tmpfile();
        ASSERT_TRUE (writeReturnedImage (f, "Velmoria Studio", { text.c_str(), text.size() + 1 },
                                         { pattern (size).data(), size }));
        // The stream stands at its end after writing, and C also requires a repositioning between
        // writing to a stream and reading from it.
        std::rewind (f);
        ReturnedImage back;
        std::string error;
        EXPECT_EQ (readReturnedImage (f, 12, back, error), size == 12) << size;
        if (size == 12)
        {
            EXPECT_EQ (back.applicationName, "Velmoria Studio");
            EXPECT_EQ (back.actionText.size(), text.size() + 1);
            EXPECT_EQ (back.pixels, pixels);
        }
        std::fclose (f);
    }
}

TEST (ExchangeFilesTest, ActionDataFileStoresLineFeedsAsCarriageReturnLineFeed)
{
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char folder[] = "/tmp/velmoria-exchange-XXXXXX";
    ASSERT_NE (mkdtemp (folder), nullptr);
    const std::string path = std::string (folder) + "/" + kActionDataFileName;
    const std::string text = "<actionData>\n  <a>1</a>\n</actionData>\n";
    ASSERT_TRUE (writeActionDataFile (path, text));

    // Opened directly and not through readActionDataFile, which turns the line ends back and would
    // hide what is stored.
    std::FILE* f = std::fopen (path.c_str(), "rb");
    const std::vector<uint8_t> raw = contentsOf (f);
    std::fclose (f);
    EXPECT_EQ (std::string (raw.begin(), raw.end()), "<actionData>\r\n  <a>1</a>\r\n</actionData>\r\n");

    std::string back;
    ASSERT_TRUE (readActionDataFile (path, back));
    EXPECT_EQ (back, text);
    // The file must go first: rmdir removes an empty folder only.
    removeFile (path);
    rmdir (folder);
}

TEST (HostProcessTest, StartsByArgumentVectorReportsExitAndEndsOnlyItsProcess)
{
    HostProcess missing;
    EXPECT_FALSE (missing.start ("/nonexistent/VelmoriaStudio", {}));

    // The argument reaches the program verbatim: no shell splits or expands it.
    HostProcess exits;
    // The shell takes "sh" as its $0 and counts what follows, so two arguments give exit code 2.
    // Splitting "a b; exit 9" at its blanks would raise the count.
    ASSERT_TRUE (exits.start ("/bin/sh", { "-c", "exit $#", "sh", "a b; exit 9", "$HOME" }));
    ASSERT_TRUE (exits.waitForExit (60000));
    EXPECT_EQ (exits.getExitCode(), 2);

    // Ended by its signal, not waited for: a sleep this long would outlast the
    // test's time limit, and it would end with exit code 0.
    HostProcess sleeper;
    ASSERT_TRUE (sleeper.start ("/bin/sleep", { "3000" }));
    EXPECT_TRUE (sleeper.isRunning());
    sleeper.terminate();
    EXPECT_FALSE (sleeper.isRunning());
    EXPECT_TRUE (sleeper.hasEnded());
    EXPECT_EQ (sleeper.getExitCode(), -1);
}

TEST (RunLockTest, SecondHolderIsRefusedUntilTheFirstLetsGo)
{
    char folder[] = "/tmp/velmoria-lock-XXXXXX";
    ASSERT_NE (mkdtemp (folder), nullptr);
    const std::string path = std::string (folder) + "/" + RunLock::kFileName;
    {
        // Both locks are asked for in the same process, so the refusal must hold between two
        // objects here and not just between processes. Leaving the block destroys both, after
        // which the path can be locked again.
        RunLock first (path);
        ASSERT_TRUE (first.isHeld());
        RunLock second (path);
        EXPECT_FALSE (second.isHeld());
    }
    RunLock again (path);
    EXPECT_TRUE (again.isHeld());
    unlink (path.c_str());
    rmdir (folder);
}
