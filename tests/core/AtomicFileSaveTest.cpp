/*
 * Checks that saving a file is all or nothing: a target holds either its old bytes or the complete
 * new ones, and saving as new picks a free numbered name. The fixture gives each test its own
 * folder, and names() lists it with hidden entries so that leftovers show up. Two tests fork real
 * processes, one to let writers compete for a name and one to kill a writer in mid-save. There the
 * child runs the save, pipes carry signals or results to the parent, and the parent inspects the
 * folder once the child has ended.
 */
#include "core/system/AtomicFileSave.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    class AtomicFileSaveTest : public ::testing::Test
    {
    protected:
        // createTempFile only picks an unused name and creates nothing, so SetUp has to make the
        // directory before a test writes into it.
        juce::File folder = juce::File::createTempFile ("atomicsave");
        void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
        void TearDown() override { folder.deleteRecursively(); }

        /** Every name in the folder, hidden ones included. */
        std::set<std::string> names() const
        {
            std::set<std::string> found;
            for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                found.insert (f.getFileName().toStdString());
            return found;
        }
    };

    /** Runs `body` in a child process and returns its pid. */
    template <typename Body>
    pid_t inChild (Body body)
    {
        // The child leaves through _exit, so it never returns into the test: TearDown would
        // otherwise run there too and delete the folder the parent still uses.
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            body();
            ::_exit (0);
        }
        return pid;
    }
}

TEST (AtomicFileSaveNames, NumberedSiblingsFollowTheLastDot)
{
    const juce::File dir ("/tmp/x");
    // Number 0 keeps the name as it is. A leading dot starts no ending, so ".hidden" gets its
    // number at the end.
    const struct { const char* name; int n; const char* expected; } cases[] = {
        { "painting.png", 0, "painting.png" },      { "painting.png", 1, "painting (1).png" },
        { "painting.png", 12, "painting (12).png" }, { "a.b.jpg", 2, "a.b (2).jpg" },
        { "noending", 3, "noending (3)" },           { ".hidden", 1, ".hidden (1)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (AtomicFileSave::numberedSibling (dir.getChildFile (c.name), c.n).getFileName(), c.expected) << c.name;
}

TEST_F (AtomicFileSaveTest, SavesAsNewNeverReplaceAndTakeTheNextFreeNumber)
{
    const juce::File target = folder.getChildFile ("painting.png");
    ASSERT_TRUE (target.replaceWithText ("the first painting"));
    ASSERT_TRUE (folder.getChildFile ("painting (1).png").replaceWithText ("the second"));

    // The plain name and number 1 are taken, so the search must stop at 2 and leave both older
    // files as they were.
    const juce::File written = AtomicFileSave::saveAsNew (target, "new", 3);
    EXPECT_EQ (written.getFileName(), "painting (2).png");
    EXPECT_EQ (written.loadFileAsString(), "new");
    EXPECT_EQ (target.loadFileAsString(), "the first painting");
    EXPECT_EQ (folder.getChildFile ("painting (1).png").loadFileAsString(), "the second");
    EXPECT_EQ (names(), (std::set<std::string> { "painting.png", "painting (1).png", "painting (2).png" }));

    // A failed write takes no name and leaves nothing.
    EXPECT_EQ (AtomicFileSave::saveAsNew (target, [] (juce::OutputStream& out) { out.writeString ("part"); return false; }),
               juce::File());
    // The callback had already written "part" when it returned false, yet the count stays at the
    // three files from before.
    EXPECT_EQ (names().size(), 3u);
}

TEST_F (AtomicFileSaveTest, SavesSideBySideInSeveralProcessesEachKeepTheirOwnFile)
{
    // Eight processes save to one name at the same moment: each gets a name of its
    // own and its bytes are found under it.
    constexpr int kWriters = 8;
    const juce::File target = folder.getChildFile ("painting.jpg");
    int fds[kWriters][2];
    std::vector<pid_t> writers;
    // Starting gate: nothing is ever written to it, and closing its last write end releases the
    // children.
    int go[2];
    ASSERT_EQ (::pipe (go), 0);
    for (int i = 0; i < kWriters; ++i)
    {
        ASSERT_EQ (::pipe (fds[i]), 0);
        writers.push_back (inChild ([&, i]
        {
            char start;
            ::close (go[1]);
            // End of file arrives only when every copy of the write end is closed, the inherited
            // ones included. A child that kept its own copy open would wait here forever.
            if (::read (go[0], &start, 1) < 0) {}   // all start together when the pipe closes
            // Size and letter both identify the writer: number 2 saves 200002 bytes of 'c', so
            // mixed or truncated contents are noticed below.
            const std::string bytes (200000 + i, (char) ('a' + i));
            const juce::File written = AtomicFileSave::saveAsNew (target, bytes.data(), bytes.size());
            const std::string path = written.getFullPathName().toStdString();
            // The child has its own memory after the fork, so the chosen path must travel back
            // through a pipe.
            if (::write (fds[i][1], path.data(), path.size()) < 0) {}
        }));
        ::close (fds[i][1]);
    }
    ::close (go[0]);
    ::close (go[1]);

    std::set<std::string> claimed;
    for (int i = 0; i < kWriters; ++i)
    {
        std::string path;
        char buffer[4096];
        // The loop ends when the child exits, because the parent closed its own copy of this write
        // end right after the fork.
        for (ssize_t n; (n = ::read (fds[i][0], buffer, sizeof (buffer))) > 0;)
            path.append (buffer, (size_t) n);
        ::close (fds[i][0]);
        int status = 0;
        ::waitpid (writers[(size_t) i], &status, 0);
        ASSERT_FALSE (path.empty()) << "writer " << i << " saved nothing";
        claimed.insert (path);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (juce::File (path).loadFileAsData (bytes));
        EXPECT_EQ (bytes.getSize(), 200000u + (size_t) i) << path;
        EXPECT_EQ (static_cast<const char*> (bytes.getData())[0], (char) ('a' + i)) << path;
    }
    // The set merges equal paths, so a size of eight proves that no two writers were given the
    // same name.
    EXPECT_EQ (claimed.size(), (size_t) kWriters);
    EXPECT_EQ (names().size(), (size_t) kWriters);   // no temporary file left
}

TEST_F (AtomicFileSaveTest, AWriterKilledWhileItWritesLeavesNothingBehind)
{
    const juce::File target = folder.getChildFile ("painting.jpg");
    ASSERT_TRUE (target.replaceWithText ("the old painting"));
    // Both ways of saving must withstand the kill: false replaces the existing target, true asks
    // for a new name beside it.
    for (const bool asNew : { false, true })
    {
        int ready[2];
        ASSERT_EQ (::pipe (ready), 0);
        const pid_t writer = inChild ([&]
        {
            const auto write = [&] (juce::OutputStream& out)
            {
                out.writeString (juce::String::repeatedString ("x", 100000));
                // Flushed before the signal, so that the data has left the stream's buffer when
                // the parent kills the process.
                out.flush();
                if (::write (ready[1], "w", 1) < 0) {}
                ::pause();   // killed here, in the middle of the save
                return true;
            };
            if (asNew)
                AtomicFileSave::saveAsNew (target, write);
            else
                AtomicFileSave::save (target, write);
        });
        ::close (ready[1]);
        char c;
        // Blocks until the child is inside its callback. If the child died earlier, the read would
        // return 0 and stop the test.
        ASSERT_EQ (::read (ready[0], &c, 1), 1);
        ::close (ready[0]);
        ::kill (writer, SIGKILL);
        ::waitpid (writer, nullptr, 0);
        // SIGKILL cannot be caught, so no cleanup code ran in the child; whatever it had left in
        // the folder would be listed here.
        EXPECT_EQ (names(), std::set<std::string> { "painting.jpg" }) << (asNew ? "as new" : "replacing");
        EXPECT_EQ (target.loadFileAsString(), "the old painting");
    }
}

TEST_F (AtomicFileSaveTest, ANameAsLongAsTheFileSystemAllowsIsSaved)
{
    // The bytes are written before the file has its name: no longer temporary name
    // that the file system would refuse.
    const juce::File target = folder.getChildFile (juce::String::repeatedString ("p", 251) + ".jpg");
    // 251 letters and the four of ".jpg" make 255, the usual limit for one name on Linux file
    // systems.
    ASSERT_EQ (target.getFileName().length(), 255);
    EXPECT_TRUE (AtomicFileSave::save (target, "one", 3));
    EXPECT_EQ (target.loadFileAsString(), "one");
    // The second save covers replacing an existing file, where a longer temporary name beside it
    // would fail as well.
    EXPECT_TRUE (AtomicFileSave::save (target, "two", 3));
    EXPECT_EQ (target.loadFileAsString(), "two");
    const juce::File fresh = folder.getChildFile (juce::String::repeatedString ("q", 251) + ".jpg");
    EXPECT_EQ (AtomicFileSave::saveAsNew (fresh, "three", 5), fresh);
    EXPECT_EQ (names().size(), 2u);
}
