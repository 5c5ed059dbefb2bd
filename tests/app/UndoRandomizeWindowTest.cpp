// Undo and redo of Randomize Painting and of a layer delete in the real program's
// window, on an X server of the test's own: the painting before the change comes
// back on Undo, and the painting after it on Redo, each from the layers kept as they
// were rendered. The
// program's time marks (VELMORIA_LATENCY_LOG) say what it rendered: neither step
// may start a render of the stack.

#include "tests/support/BuildPaths.h"
#include "tests/app/PrivateXDisplay.h"
#include "tests/app/ProgramRunFolders.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/host/HostProcess.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

namespace
{
    /** Where the window shows the fitted photo, and the Randomize Painting button
        (window pixels at the first-start size, no window manager). */
    const juce::Rectangle<int> kCanvas (120, 100, 520, 360);
    const juce::Point<int> kRandomizeButton (470, 42);
    /** The layer list (a point over its rows), its second visible row once the list
        is turned two notches down (a layer in the middle of a Randomize stack), and
        the Delete Layer button above it. */
    const juce::Point<int> kLayerList (900, 130);
    const juce::Point<int> kMiddleLayerRow (900, 105);
    const juce::Point<int> kDeleteLayerButton (969, 76);
    /** Where the pointer rests for the keys: in the window, off the canvas and the controls. */
    const juce::Point<int> kRest (300, 612);

    /** The canvas part of a window picture. */
    juce::Image canvasOf (const juce::Image& window)
    {
        return window.isValid() && window.getBounds().contains (kCanvas) ? window.getClippedImage (kCanvas).createCopy() : juce::Image();
    }

    /** Pixels that may differ between two pictures of one painting: the tool's outline,
        drawn at the pointer's last place over the canvas, comes and goes with the tool. */
    constexpr int kSamePicture = 1500;

    /** How many pixels of two canvas pictures differ by more than two levels. */
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight() + 1;
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const juce::Colour p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                differing += std::abs (p.getRed() - q.getRed()) > 2 || std::abs (p.getGreen() - q.getGreen()) > 2
                             || std::abs (p.getBlue() - q.getBlue()) > 2;
            }
        return differing;
    }

    class UndoRandomizeWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (display.isRunning()) << "no X server of the test's own (Xvfb)";
            appData = folders.appDataWithStack();
            // No first-run tour over the canvas.
            ASSERT_TRUE (appData.getChildFile ("Quor Velmoria Studio").getChildFile ("Quor Velmoria Studio.plist")
                             .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                               "  <VALUE name=\"SxPopupWizardControllerVELMORIA_STUDIO_PAINTING_TOUR_1\" val=\"\"/>\n"
                                               "</PROPERTIES>\n"));
            marks = folders.root.getChildFile ("marks.txt");
        }

        void start (const juce::File& photo)
        {
            const std::string bundleFolder = juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName().toStdString();
            ASSERT_TRUE (program.start ("/usr/bin/env", { "-u", "XAUTHORITY", "DISPLAY=" + display.getName(),
                                                          "VELMORIA_APPDATA_DIR=" + appData.getFullPathName().toStdString(),
                                                          "VELMORIA_PROGRAM_DIR=" + bundleFolder,
                                                          "VELMORIA_LATENCY_LOG=" + marks.getFullPathName().toStdString(),
                                                          VELMORIA_PROGRAM_PATH, photo.getFullPathName().toStdString() }));
        }

        /** Polls until the condition holds; false once the program has ended without
            it or after timeoutMs (against a hang, five minutes). */
        bool waitFor (const std::function<bool()>& condition, int pauseMs = 100, int timeoutMs = 300000)
        {
            for (int waited = 0; waited < timeoutMs; waited += pauseMs)
            {
                if (condition())
                    return true;
                if (! program.isRunning())
                    return false;
                juce::Thread::sleep (pauseMs);
            }
            return false;
        }

        /** The program's marks from the line `from` on. */
        juce::StringArray marksFrom (int from) const
        {
            juce::StringArray lines;
            lines.addLines (marks.loadFileAsString());
            lines.removeEmptyStrings();
            lines.removeRange (0, from);
            for (auto& line : lines)
                line = line.fromFirstOccurrenceOf (" ", false, false);
            return lines;
        }

        int markCount() const
        {
            juce::StringArray lines;
            lines.addLines (marks.loadFileAsString());
            lines.removeEmptyStrings();
            return lines.size();
        }

        /** Whether a mark with this text was written from the line `from` on. */
        bool marked (int from, const juce::String& what) const
        {
            return marksFrom (from).contains (what);
        }

        /** Whether every render the program began has ended (its controls, which the
            history's keys need, are taken while one runs). */
        bool noRenderRunning() const
        {
            int running = 0;
            for (const juce::String& mark : marksFrom (0))
            {
                if (mark == "render begin (worker)" || mark == "render begin (message thread)" || mark == "region render begin"
                    || mark == "full-size render begin")
                    ++running;
                else if (mark == "render end (worker)" || mark == "render end (message thread)" || mark == "region render end"
                         || mark == "full-size render end")
                    --running;
            }
            return running <= 0;
        }

        /** Waits until no render runs and the canvas stays the same for two seconds,
            and answers it. */
        juce::Image quietCanvas()
        {
            waitFor ([&] { return noRenderRunning(); });
            juce::Image last = canvasOf (display.takePicture (window));
            int unchangedFor = 0;
            waitFor ([&] {
                juce::Image now = canvasOf (display.takePicture (window));
                unchangedFor = differingPixels (now, last) <= 16 ? unchangedFor + 250 : 0;
                last = now;
                return unchangedFor >= 2000;
            }, 250);
            return last;
        }

        /** Starts the program with a real photo (600 × 400, quick to paint) and
            waits for its painting; false (the test skips or fails) when it can't. */
        bool startWithMeadow (juce::Image& painted)
        {
            const juce::File photo = folders.photos.getChildFile ("meadow.jpg");
            SxRef<SxImageRgbaBytes> source (loadImageFile (juce::File ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg")));
            if (source == nullptr)
                return false;
            SxRef<SxImageRgbaBytes> small = sxAdopt (SxImageRgbaBytes::createBlank (600, 400));
            small->drawScaled (*source, source->getPixelRect(), small->getPixelRect(), 1);
            EXPECT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *small, photo, ImageSaveOptions()));
            start (photo);
            EXPECT_TRUE (waitFor ([&] { return (window = display.findWindow (program.getProcessId(), photo.getFileName())) != 0; }))
                << "no window; exit code " << program.getExitCode();
            EXPECT_TRUE (window != 0 && waitFor ([&] { return marked (0, "background render shown"); })) << "the photo was never painted";
            painted = quietCanvas();
            return window != 0 && painted.isValid();
        }

        /** Randomize Painting, waited for until its painting stays; invalid when it
            painted nothing. */
        juce::Image randomizeAndWait()
        {
            display.pointAt (window, kRest);
            const int from = markCount();
            display.click (window, kRandomizeButton);
            display.pointAt (window, kRest);
            if (! waitFor ([&] { return marked (from, "edit recorded") && marked (from, "background render shown"); }))
                return {};
            return quietCanvas();
        }

        /** A step of the history by key and the painting it must show. */
        struct Step
        {
            const char* name;
            std::vector<std::string> keys;
            const juce::Image& expected;
        };

        /** Each step shows the painting expected and starts no render of the stack. */
        void checkStepsShowKeptPaintings (const std::vector<Step>& steps)
        {
            for (const Step& step : steps)
            {
                SCOPED_TRACE (step.name);
                const int from = markCount();
                display.typeKeys (step.keys);
                ASSERT_TRUE (waitFor ([&] { return marked (from, "undo begin") || marked (from, "redo begin"); }, 100, 30000))
                    << "the key did nothing";
                const juce::Image shown = quietCanvas();
                EXPECT_LE (differingPixels (shown, step.expected), kSamePicture) << "the canvas does not show the painting of that state";
                for (const juce::String& mark : marksFrom (from))
                    EXPECT_FALSE (mark.startsWith ("render requested") || mark.startsWith ("render begin")
                                  || mark.startsWith ("region render begin"))
                        << "the stack rendered again: " << mark;
            }
        }

        PrivateXDisplay display;
        programrun::PaintFolders folders;
        juce::File appData, marks;
        HostProcess program;
        PrivateXDisplay::WindowId window = 0;
    };
}

TEST_F (UndoRandomizeWindowTest, UndoAndRedoOfRandomizeShowTheKeptPaintingsWithoutARender)
{
    juce::Image painted;
    if (! startWithMeadow (painted))
    {
        if (! HasFailure())
            GTEST_SKIP() << "needs Debian's mate-backgrounds";
        return;
    }

    // Randomize Painting: another painting, rendered.
    const juce::Image randomized = randomizeAndWait();
    ASSERT_TRUE (randomized.isValid()) << "Randomize painted nothing";
    ASSERT_GT (differingPixels (randomized, painted), 10 * kSamePicture) << "Randomize left the painting as it was";

    checkStepsShowKeptPaintings ({
        { "undo", { "Control_L", "z" }, painted },
        { "redo", { "Control_L", "Shift_L", "z" }, randomized },
        { "undo again", { "Control_L", "z" }, painted },
    });

    program.terminate (5000);
}

TEST_F (UndoRandomizeWindowTest, UndoAndRedoOfALayerDeleteShowTheKeptPaintingsWithoutARender)
{
    // A stack of several layers (Randomize makes one), a layer in its middle deleted
    // with the Delete Layer button: the layers above it render again for the delete,
    // but neither its undo nor its redo renders anything.
    juce::Image painted;
    if (! startWithMeadow (painted))
    {
        if (! HasFailure())
            GTEST_SKIP() << "needs Debian's mate-backgrounds";
        return;
    }
    const juce::Image randomized = randomizeAndWait();
    ASSERT_TRUE (randomized.isValid()) << "Randomize painted nothing";

    display.scroll (window, kLayerList, 2);
    // Randomize draws a new stack each run, and a layer of it may change the painting
    // too little to tell the states apart: the delete goes on to the next such layer.
    juce::Image before = randomized, deleted;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        display.click (window, kMiddleLayerRow);
        display.pointAt (window, kRest);
        juce::Thread::sleep (500);
        const int from = markCount();
        display.click (window, kDeleteLayerButton);
        display.pointAt (window, kRest);
        ASSERT_TRUE (waitFor ([&] { return marked (from, "edit recorded") && marked (from, "background render shown"); }))
            << "the delete recorded or painted nothing";
        deleted = quietCanvas();
        if (differingPixels (deleted, before) > kSamePicture)
            break;
        before = deleted;
    }
    ASSERT_GT (differingPixels (deleted, before), kSamePicture) << "no delete changed the painting";

    checkStepsShowKeptPaintings ({
        { "undo", { "Control_L", "z" }, before },
        { "redo", { "Control_L", "Shift_L", "z" }, deleted },
        { "undo again", { "Control_L", "z" }, before },
    });

    program.terminate (5000);
}

#endif
