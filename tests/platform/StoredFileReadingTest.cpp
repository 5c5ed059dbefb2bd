/*
 * Builds regular, linked, device, pipe and absent paths in a temporary folder made afresh for each
 * test, then runs one table of them through StoredFileReading, comparing outcome, byte count and
 * message. The text variant is checked afterwards on two of the same files.
 */
#include "platform/StoredFileReading.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    using Outcome = StoredFileReading::Outcome;

    class StoredFileReadingTest : public ::testing::Test
    {
    protected:
        juce::File folder = juce::File::createTempFile ("storedread");
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }
    };
}

TEST_F (StoredFileReadingTest, OnlyRegularFilesAreReadAndNeverPastTheLimit)
{
    // Devices report no size and give bytes for ever; a named pipe without a writer
    // would block the opening; none of them is read.
    const juce::File file = folder.getChildFile ("ten.pre");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    const juce::File zeroLink = folder.getChildFile ("zero.pre");
    ASSERT_EQ (::symlink ("/dev/zero", zeroLink.getFullPathName().toRawUTF8()), 0);
    const juce::File fileLink = folder.getChildFile ("link.pre");
    ASSERT_EQ (::symlink (file.getFullPathName().toRawUTF8(), fileLink.getFullPathName().toRawUTF8()), 0);
    const juce::File pipe = folder.getChildFile ("pipe.pre");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const juce::File empty = folder.getChildFile ("empty.pre");
    ASSERT_TRUE (empty.create());

    // The ten-byte file is tried at limits 10 and 9: a file exactly as long as the limit is read,
    // one byte more is tooLarge. A default juce::File has no path and counts as missing.
    const struct { juce::File file; std::size_t limit; Outcome outcome; std::size_t size; } cases[] = {
        { file, 10, Outcome::read, 10 },
        { file, 9, Outcome::tooLarge, 0 },
        { fileLink, 100, Outcome::read, 10 },   // a link to a regular file is followed
        { empty, 100, Outcome::read, 0 },
        { zeroLink, 1 << 20, Outcome::notAFile, 0 },
        { juce::File ("/dev/urandom"), 1 << 20, Outcome::notAFile, 0 },
        { pipe, 100, Outcome::notAFile, 0 },
        { folder, 100, Outcome::notAFile, 0 },
        { folder.getChildFile ("missing.pre"), 100, Outcome::missing, 0 },
        { juce::File(), 100, Outcome::missing, 0 },
    };
    for (const auto& c : cases)
    {
        // Starts with five bytes so that a refusal or an empty file must also clear the buffer;
        // left as it was, the size would be 5 instead of 0.
        juce::MemoryBlock bytes ("stale", 5);
        EXPECT_EQ (StoredFileReading::read (c.file, c.limit, bytes), c.outcome) << c.file.getFullPathName();
        EXPECT_EQ (bytes.getSize(), c.size) << c.file.getFullPathName();
        EXPECT_EQ (StoredFileReading::describe (c.outcome, c.file).isEmpty(), c.outcome == Outcome::read);
    }

    juce::String text;
    EXPECT_EQ (StoredFileReading::readText (file, 100, text), Outcome::read);
    EXPECT_EQ (text, "0123456789");
    // The string still holds the ten digits of the read before, so this shows that a refused read
    // empties it.
    EXPECT_EQ (StoredFileReading::readText (pipe, 100, text), Outcome::notAFile);
    EXPECT_TRUE (text.isEmpty());
}
