// Small things a person meets in the real program's window, on an X server of the
// test's own, driven by real input: Return in the Save Preset name saves the
// preset, the Open chooser starts in the folder of the photo open (a name typed
// there opens the photo beside it), the controls come back after a save over
// the open photo is refused, and a click that moves the first-run tour on does
// nothing else.

#include "tests/app/ProgramWindow.h"

#include <gtest/gtest.h>

#include <functional>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

namespace
{
    /** The preset bar's Save Preset button (+), at the window's first size. */
    const juce::Point<int> kSavePresetButton (950, 490);
    /** Over the canvas: without a window manager the keys go to the window under the
        pointer, here the main window or the dialog opened over its middle. */
    const juce::Point<int> kOverTheMiddle (500, 300);
    /** The chooser's "file:" box, a name typed in it relative to the folder shown. */
    const juce::Point<int> kChooserFileBox (300, 436);

    /** Types the text key by key (lower-case letters, digits and '.'). */
    void typeText (PrivateXDisplay& display, const juce::String& text)
    {
        for (const juce::juce_wchar c : text)
            display.typeKeys ({ c == '.' ? std::string ("period") : juce::String::charToString (c).toStdString() });
    }

    /** Where the Save Preset box opens, over the top of the canvas. */
    const juce::Rectangle<int> kSavePresetBox (330, 30, 370, 100);

    /** Clicks the Save Preset button until its box shows (the controls wait a moment
        for the renders after a start); the pointer then rests over the middle. */
    void openSavePresetBox (ProgramWindow& run, PrivateXDisplay::WindowId window)
    {
        auto boxArea = [&] { const juce::Image p = run.display.takePicture (window);
                             return p.isValid() ? p.getClippedImage (kSavePresetBox).createCopy() : juce::Image(); };
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            const juce::Image before = boxArea();
            run.display.click (window, kSavePresetButton);
            run.display.pointAt (window, kOverTheMiddle);
            const bool shown = run.waitFor ([&] {
                const juce::Image now = boxArea();
                if (! now.isValid() || ! before.isValid())
                    return false;
                int differing = 0;
                for (int y = 0; y < now.getHeight(); y += 4)
                    for (int x = 0; x < now.getWidth(); x += 4)
                        differing += now.getPixelAt (x, y) != before.getPixelAt (x, y);
                return differing > 200;
            }, 3000);
            if (shown)
                break;
        }
        juce::Thread::sleep (500);
    }

    /** Saves a preset under the name through the preset bar's button and its name
        box; false when none was written (the button or the box took no input). */
    bool savePreset (ProgramWindow& run, PrivateXDisplay::WindowId window, const juce::String& name)
    {
        openSavePresetBox (run, window);
        typeText (run.display, name);
        run.display.typeKeys ({ "Return" });
        return run.waitFor ([&] { return ! run.settingsFolder().findChildFiles (juce::File::findFiles, true, name + ".*").isEmpty(); },
                            20000);
    }

    /** Presses the chord until the program's window with the title shows (the
        commands wait for the controls a moment after a start); 0 when it never did. */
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

TEST (WindowSmallThingsTest, ReturnConfirmsThePresetNameAndTheOpenChooserStartsBesideThePhoto)
{
    struct Case
    {
        const char* name;
        /** What the person does once the photo is painted. */
        std::function<void (ProgramWindow&, PrivateXDisplay::WindowId)> act;
        /** What must follow, within the wait. */
        std::function<bool (ProgramWindow&)> happened;
        const char* failure;
    };
    const Case cases[] = {
        { "Return in the Save Preset name",
          [] (ProgramWindow& run, PrivateXDisplay::WindowId window)
          {
              openSavePresetBox (run, window);
              typeText (run.display, "mine");
              run.display.typeKeys ({ "Return" });
          },
          [] (ProgramWindow& run)
          {
              return ! run.settingsFolder().findChildFiles (juce::File::findFiles, true, "mine.*").isEmpty();
          },
          "Return saved no preset named \"mine\"" },
        { "a name typed in the Open chooser",
          [] (ProgramWindow& run, PrivateXDisplay::WindowId)
          {
              const PrivateXDisplay::WindowId chooser = pressUntilWindow (run, { "Control_L", "o" }, "Image Selection");
              ASSERT_NE (chooser, 0u) << "Ctrl+O opened no chooser";
              juce::Thread::sleep (500);
              run.display.click (chooser, kChooserFileBox);
              typeText (run.display, "other.jpg");
              run.display.typeKeys ({ "Return" });
          },
          [] (ProgramWindow& run)
          {
              return run.display.findWindow (run.program.getProcessId(), "other.jpg") != 0;
          },
          "the chooser did not open the photo beside the one open: it started elsewhere" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProgramWindow run;
        ASSERT_TRUE (run.isReady()) << "no X server of the test's own (Xvfb)";
        const juce::File photo = run.writePhoto ("photo.jpg");
        run.writePhoto ("other.jpg");
        const PrivateXDisplay::WindowId window = run.startAndWaitForThePainting (photo);
        ASSERT_NE (window, 0u) << "the window never showed the painting; exit code " << run.program.getExitCode();
        run.display.pointAt (window, kOverTheMiddle);
        c.act (run, window);
        EXPECT_TRUE (run.waitFor ([&] { return c.happened (run); }, 20000)) << c.failure;
    }
}

TEST (WindowSmallThingsTest, TheControlsComeBackAfterASaveOverTheOpenPhotoIsRefused)
{
    // The person saves under the photo's own name, confirms the replacement, reads
    // the refusal and closes it: the window's controls take input again (the Save
    // Preset button here), with and without a window manager.
    for (const bool windowManager : { false, true })
    {
        SCOPED_TRACE (windowManager ? "under openbox" : "without a window manager");
        ProgramWindow run;
        ASSERT_TRUE (run.isReady()) << "no X server of the test's own (Xvfb)";
        if (windowManager && ! run.startWindowManager())
        {
            ADD_FAILURE() << "no window manager to test under: install Debian's openbox (scripts/setup.sh does)";
            continue;
        }
        const juce::File photo = run.writePhoto ("photo.jpg");
        const PrivateXDisplay::WindowId window = run.startAndWaitForThePainting (photo);
        ASSERT_NE (window, 0u) << "the window never showed the painting; exit code " << run.program.getExitCode();
        run.display.pointAt (window, kOverTheMiddle);

        const PrivateXDisplay::WindowId chooser = pressUntilWindow (run, { "Control_L", "s" }, "Save Image Location");
        ASSERT_NE (chooser, 0u) << "Ctrl+S opened no chooser";
        juce::Thread::sleep (500);
        run.display.click (chooser, kChooserFileBox);
        run.display.typeKeys ({ "Control_L", "a" });
        typeText (run.display, "photo.jpg");
        run.display.typeKeys ({ "Return" });
        // The chooser asks whether to replace the file, then the program refuses.
        for (int answer = 0; answer < 2; ++answer)
        {
            juce::Thread::sleep (1500);
            run.display.pointAt (window, kOverTheMiddle);
            run.display.typeKeys ({ "Return" });
        }
        ASSERT_TRUE (run.waitUntilGone ("Save Image Location")) << "the chooser or the refusal stayed open";
        EXPECT_TRUE (photo.getSize() > 0 && run.folders.photos.getNumberOfChildFiles (juce::File::findFiles) == 1);

        // The working-size render the save's full-size render owes runs first.
        juce::Thread::sleep (5000);
        EXPECT_TRUE (savePreset (run, window, "after")) << "the controls took no input after the refusal";
    }
}

TEST (WindowSmallThingsTest, AClickOutsideATourBubbleOnlyMovesTheTourOn)
{
    // The first-run tour says "Click outside this bubble to continue". The person
    // clicks on the canvas beside the bubble, twice, then quits: the clicks changed
    // nothing (no mask stroke was painted where they landed), so the program quits
    // at once instead of asking to save changes.
    ProgramWindow run;
    ASSERT_TRUE (run.isReady()) << "no X server of the test's own (Xvfb)";
    run.setStartSettings ({}, true);
    const juce::File photo = run.writePhoto ("photo.jpg");
    const PrivateXDisplay::WindowId window = run.startAndWaitForThePainting (photo);
    ASSERT_NE (window, 0u) << "the window never showed the painting; exit code " << run.program.getExitCode();

    // The tour's bubbles are filled with their own blue: how many pixels of it show
    // (every second one each way) and where their middle lies.
    struct Blue { int count = 0; juce::Point<int> middle; };
    auto bubble = [&]
    {
        const juce::Image picture = run.display.takePicture (window);
        const juce::Colour fill (58, 70, 184);
        Blue blue;
        juce::int64 sx = 0, sy = 0;
        for (int y = 0; y < picture.getHeight(); y += 2)
            for (int x = 0; x < picture.getWidth(); x += 2)
                if (picture.getPixelAt (x, y).withAlpha (1.0f) == fill)
                {
                    ++blue.count;
                    sx += x;
                    sy += y;
                }
        if (blue.count > 0)
            blue.middle = { (int) (sx / blue.count), (int) (sy / blue.count) };
        return blue;
    };
    // On the canvas, below the bubbles of the top bar.
    const juce::Point<int> besideTheBubbles (480, 420);
    for (int step = 0; step < 2; ++step)
    {
        Blue shown;
        ASSERT_TRUE (run.waitFor ([&] { return (shown = bubble()).count > 500; }, 30000)) << "no tour bubble showed (" << step << ")";
        // A bubble takes no click in its first 200 ms (a press that was meant for what
        // was there before it).
        juce::Thread::sleep (500);
        run.display.click (window, besideTheBubbles);
        ASSERT_TRUE (run.waitFor ([&] {
            const Blue now = bubble();
            return now.count < 500 || now.middle.getDistanceFrom (shown.middle) > 40;
        }, 10000)) << "the click did not move the tour on (" << step << ")";
    }
    juce::Thread::sleep (1000);
    run.display.pointAt (window, besideTheBubbles);
    run.display.typeKeys ({ "Control_L", "q" });
    const std::optional<int> ended = run.exitCodeWithin (20000);
    ASSERT_TRUE (ended.has_value()) << "the program did not quit: the tour's clicks left changes to save";
    EXPECT_EQ (*ended, 0);
}

#endif
