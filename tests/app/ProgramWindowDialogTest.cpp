// The real program's window after its dialogs, on an X server of the test's own,
// driven by real keys: the keys reach the window's commands again once a file
// chooser has closed (with and without a window manager), and the save chooser
// starts in the folder the person last saved to when asked to.

#include "tests/app/ProgramWindow.h"

#include <gtest/gtest.h>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

namespace
{
    class ProgramWindowDialogTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (run.isReady()) << "no X server of the test's own (Xvfb)";
        }

        ProgramWindow run;
    };

    /** Presses the chord until the program's window with the title shows (the
        commands wait for the controls, which the renders after a start or a change
        hold for a moment); 0 when it never did. */
    PrivateXDisplay::WindowId pressUntilWindow (ProgramWindow& run, const std::vector<std::string>& keys, const juce::String& title)
    {
        PrivateXDisplay::WindowId shown = 0;
        for (int attempt = 0; attempt < 20 && shown == 0; ++attempt)
        {
            run.display.typeKeys (keys);
            shown = run.waitForWindow (title, 3000);
        }
        return shown;
    }
}

TEST_F (ProgramWindowDialogTest, OneCtrlQQuitsRightAfterAFileChooserHasClosed)
{
    // The person opens a chooser by key, closes it (Escape in the open chooser, or
    // Return that saves the painting) and quits by key a moment later: one Ctrl+Q
    // ends the program, also while the render a save owes runs unseen.
    enum class Chooser { openThenEscape, saveThenReturn };
    struct Case
    {
        const char* name;
        Chooser chooser;
        bool windowManager;
    };
    const Case cases[] = {
        { "open chooser, Escape, without a window manager", Chooser::openThenEscape, false },
        { "open chooser, Escape, under openbox", Chooser::openThenEscape, true },
        { "save chooser, Return, without a window manager", Chooser::saveThenReturn, false },
        { "save chooser, Return, under openbox", Chooser::saveThenReturn, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramWindow program;
        ASSERT_TRUE (program.isReady());
        if (c.windowManager && ! program.startWindowManager())
        {
            ADD_FAILURE() << "no window manager to test under: install Debian's openbox (scripts/setup.sh does)";
            continue;
        }
        const juce::File photo = program.writePhoto ("photo.jpg");
        const PrivateXDisplay::WindowId window = program.startAndWaitForThePainting (photo);
        ASSERT_NE (window, 0u) << "the window never showed the painting; exit code " << program.program.getExitCode();
        // Without a window manager the keys go to the window under the pointer.
        program.display.pointAt (window, { 500, 300 });

        if (c.chooser == Chooser::openThenEscape)
        {
            ASSERT_NE (pressUntilWindow (program, { "Control_L", "o" }, "Image Selection"), 0u) << "Ctrl+O opened no chooser";
            program.display.typeKeys ({ "Escape" });
            ASSERT_TRUE (program.waitUntilGone ("Image Selection")) << "Escape left the chooser open";
            juce::Thread::sleep (1000);
        }
        else
        {
            ASSERT_NE (pressUntilWindow (program, { "Control_L", "s" }, "Save Image Location"), 0u) << "Ctrl+S opened no chooser";
            program.display.typeKeys ({ "Return" });
            const juce::File painting = program.folders.photos.getChildFile ("photo painting.jpg");
            ASSERT_TRUE (program.waitFor ([&] { return painting.existsAsFile(); }, 60000)) << "the painting was not saved";
        }

        program.display.typeKeys ({ "Control_L", "q" });
        const std::optional<int> ended = program.exitCodeWithin (20000);
        ASSERT_TRUE (ended.has_value()) << "the first Ctrl+Q after the chooser did not end the program";
        EXPECT_EQ (*ended, 0) << "(-1: a signal ended it)";
    }
}

TEST_F (ProgramWindowDialogTest, WithLastSavedLocationTheSaveChooserStartsWhereThePersonLastSaved)
{
    // "Last Saved Location": the painting saved before went to a folder of its own;
    // a photo opened since (here, the one the program starts with) leaves it so.
    const juce::File savedFolder = run.folders.root.getChildFile ("paintings");
    ASSERT_TRUE (savedFolder.createDirectory());
    run.setStartSettings ({ { "useImageLocation", "0" },
                            { "ImagePath", savedFolder.getChildFile ("earlier painting.png").getFullPathName() } });
    const juce::File photo = run.writePhoto ("photo.jpg");
    const PrivateXDisplay::WindowId window = run.startAndWaitForThePainting (photo);
    ASSERT_NE (window, 0u) << "the window never showed the painting; exit code " << run.program.getExitCode();
    run.display.pointAt (window, { 500, 300 });

    // The chooser accepted as it opens writes the painting under the name it proposes.
    ASSERT_NE (pressUntilWindow (run, { "Control_L", "s" }, "Save Image Location"), 0u) << "Ctrl+S opened no chooser";
    run.display.typeKeys ({ "Return" });
    ASSERT_TRUE (run.waitUntilGone ("Save Image Location"));
    const juce::File expected = savedFolder.getChildFile ("earlier painting.jpg");
    EXPECT_TRUE (run.waitFor ([&] { return expected.existsAsFile(); }, 60000))
        << "the painting went elsewhere; in the photo's folder: "
        << run.folders.photos.findChildFiles (juce::File::findFiles, false).size() - 1 << " new files";
    EXPECT_EQ (run.folders.photos.getNumberOfChildFiles (juce::File::findFiles), 1);

    run.display.typeKeys ({ "Control_L", "q" });
    EXPECT_EQ (run.exitCodeWithin (60000), std::optional<int> (0));
    EXPECT_EQ (run.storedSetting ("ImagePath"), expected.getFullPathName());
}

#endif
