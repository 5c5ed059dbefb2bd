// The real program's window ended as a person ends it, on an X server of the
// test's own: the photo given on the command line is painted, then the person
// quits by the key, by the File menu or by the window's close button, each ending
// with status 0 and the settings stored; SIGTERM ends it with its own status. A
// photo that can't be opened is reported in a window in front of the program's.

#include "tests/support/BuildPaths.h"
#include "tests/app/PrivateXDisplay.h"
#include "tests/app/ProgramRunFolders.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/host/HostProcess.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <csignal>
#include <functional>
#include <string_view>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

#if defined (__SANITIZE_ADDRESS__)
 #define VELMORIA_TESTS_UNDER_ASAN 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define VELMORIA_TESTS_UNDER_ASAN 1
 #endif
#endif

namespace
{
    /** The photos' one colour: the program shows the photo flat until its painting,
        whose strokes and relief vary it everywhere. */
    const juce::Colour kPhotoColour (200, 120, 40);

    void writeFlatPhoto (const juce::File& file)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (120, 90));
        const uint32_t colour = PackedArgb::fromArgb (255, kPhotoColour.getRed(), kPhotoColour.getGreen(), kPhotoColour.getBlue());
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                image->setPixel (colour, x, y);
        ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *image, file, ImageSaveOptions()));
    }

    /** Whether the window shows the photo painted: most of the pixels of about the
        photo's colour differ from it (the bare photo, the window's greys and the
        busy indicator don't). */
    bool showsPainting (const juce::Image& picture)
    {
        if (! picture.isValid())
            return false;
        int near = 0, varied = 0;
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < picture.getHeight(); y += 2)
            for (int x = 0; x < picture.getWidth(); x += 2)
            {
                const juce::Colour c = pixels.getPixelColour (x, y);
                const int d = juce::jmax (std::abs (c.getRed() - kPhotoColour.getRed()), std::abs (c.getGreen() - kPhotoColour.getGreen()),
                                          std::abs (c.getBlue() - kPhotoColour.getBlue()));
                near += d < 60;
                varied += d < 60 && d > 6;
            }
        return near > 2000 && varied * 2 > near;
    }

    /** The program's file carries the address sanitizer's runtime. */
    bool programIsInstrumented()
    {
        juce::MemoryBlock bytes;
        if (! juce::File (VELMORIA_PROGRAM_PATH).loadFileAsData (bytes))
            return false;
        const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
        return text.find ("AddressSanitizer") != std::string_view::npos;
    }

    class ProgramExitTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
#if VELMORIA_TESTS_UNDER_ASAN
            // Else the sanitizers would never see how the program ends.
            static const bool instrumented = programIsInstrumented();
            ASSERT_TRUE (instrumented) << VELMORIA_PROGRAM_PATH << " is not the sanitizer build's program";
#endif
            ASSERT_TRUE (display.isRunning()) << "no X server of the test's own (Xvfb)";
            appData = folders.appDataWithStack();
        }

        /** Starts the program on the test's display with the photo, as a person
            starts it; a private application-data folder holds the test stack. */
        void start (const juce::File& photo)
        {
            const std::string bundleFolder = juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName().toStdString();
            ASSERT_TRUE (program.start ("/usr/bin/env", { "-u", "XAUTHORITY", "DISPLAY=" + display.getName(),
                                                          "VELMORIA_APPDATA_DIR=" + appData.getFullPathName().toStdString(),
                                                          "VELMORIA_PROGRAM_DIR=" + bundleFolder,
                                                          VELMORIA_PROGRAM_PATH, photo.getFullPathName().toStdString() }));
        }

        /** Polls until the condition holds, every pauseMs; false once the program
            has ended without it (or, against a hang, after five minutes). */
        bool waitFor (const std::function<bool()>& condition, int pauseMs = 50)
        {
            for (int waited = 0; waited < 300000; waited += pauseMs)
            {
                if (condition())
                    return true;
                if (! program.isRunning())
                    return false;
                juce::Thread::sleep (pauseMs);
            }
            return false;
        }

        /** Starts the program with the photo and waits for its window to show the
            painting. */
        PrivateXDisplay::WindowId startAndWaitForThePainting (const juce::File& photo)
        {
            start (photo);
            PrivateXDisplay::WindowId window = 0;
            const bool shown = waitFor ([&] { return (window = display.findWindow (program.getProcessId(), photo.getFileName())) != 0; });
            // An ordinary start that ends at once with 0 handed its photo to a copy of
            // the program already running.
            EXPECT_TRUE (shown) << "no window titled " << photo.getFileName() << "; exit code " << program.getExitCode();
            if (! shown)
                return 0;
            // A picture is the whole window (megabytes through the server): taken a
            // few times a second, not twenty, while the instrumented program paints.
            const bool painted = waitFor ([&] { return showsPainting (display.takePicture (window)); }, 250);
            EXPECT_TRUE (painted) << "the window never showed the painting; exit code " << program.getExitCode();
            return painted ? window : 0;
        }

        /** The exit code once the program has ended (-1: a signal ended it). */
        int exitCode()
        {
            if (! program.waitForExit (120000))
            {
                ADD_FAILURE() << "the program did not end";
                program.terminate (1000);
            }
            return program.getExitCode();
        }

        juce::File settingsFolder() const { return appData.getChildFile ("Quor Velmoria Studio"); }

        /** A value of the program's settings file as it is on disk. */
        juce::String storedSetting (const char* key) const
        {
            std::unique_ptr<juce::XmlElement> settings = juce::XmlDocument::parse (settingsFolder().getChildFile ("Quor Velmoria Studio.plist"));
            const juce::XmlElement* value = settings != nullptr ? settings->getChildByAttribute ("name", key) : nullptr;
            return value != nullptr ? value->getStringAttribute ("val") : juce::String();
        }

        PrivateXDisplay display;
        programrun::PaintFolders folders;
        juce::File appData;
        HostProcess program;
    };
}

TEST_F (ProgramExitTest, QuittingByKeyMenuOrCloseButtonEndsWithZeroAndStoresTheSettings)
{
    // A person's first run in a fresh application-data folder: once the photo is
    // painted, the first-run tour shows its first bubble, and the person quits
    // over it. Then a later run, the tour seen, quit from the File menu.
    enum class Ending { quitKey, closeButton, fileMenu };
    struct Case
    {
        const char* name;
        Ending ending;
        bool firstRun;
    };
    const Case cases[] = {
        { "Ctrl+Q on a first run", Ending::quitKey, true },
        { "the close button on a first run", Ending::closeButton, true },
        { "File > Quit on a later run", Ending::fileMenu, false },
    };
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.firstRun)
        {
            appData.deleteRecursively();
            appData = folders.appDataWithStack();
        }
        const juce::File photo = folders.photos.getChildFile ("photo " + juce::String (++run) + ".jpg");
        writeFlatPhoto (photo);
        const PrivateXDisplay::WindowId window = startAndWaitForThePainting (photo);
        ASSERT_NE (window, 0u);
        if (c.firstRun)
            ASSERT_TRUE (waitFor ([&] { return settingsFolder().getChildFile ("Quor Velmoria Studio.plist").loadFileAsString()
                                                   .contains ("SxPopupWizardController"); }))
                << "the first-run tour never started";

        switch (c.ending)
        {
            case Ending::quitKey:
                display.pointAt (window, { 500, 300 });
                display.typeKeys ({ "Control_L", "q" });
                break;
            case Ending::closeButton:
                display.requestClose (window);
                break;
            case Ending::fileMenu:
                display.click (window, { 16, 10 });   // "File" on the menu bar
                ASSERT_TRUE (waitFor ([&] { return display.findWindow (program.getProcessId(), "menu") != 0; })) << "no File menu";
                display.typeKeys ({ "Up" });   // to its last entry, Quit
                display.typeKeys ({ "Return" });
                break;
        }
        EXPECT_EQ (exitCode(), 0) << "(-1: a signal ended it)";

        // What quitting stores: the photo last opened and the window's place; the
        // copy of the photo kept while it is open is gone.
        EXPECT_EQ (storedSetting ("ImagePath"), photo.getFullPathName());
        EXPECT_TRUE (storedSetting ("windowSavedState").isNotEmpty());
        EXPECT_TRUE (settingsFolder().getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist").existsAsFile());
        EXPECT_FALSE (settingsFolder().getChildFile ("origBeforeEdit.tmp").exists());
    }
}

TEST_F (ProgramExitTest, APhotoThatCannotBeOpenedIsReportedInFrontOfTheWindow)
{
    // A first run started with a photo that is not there: the message is a window
    // in front of the program's, and stays there while the start settles.
    const juce::File missing = folders.photos.getChildFile ("no such photo.jpg");
    start (missing);
    PrivateXDisplay::WindowId message = 0;
    ASSERT_TRUE (waitFor ([&] { return (message = display.findWindow (program.getProcessId(), "Get Photo")) != 0; }))
        << "nothing said the photo could not be opened; exit code " << program.getExitCode();
    const PrivateXDisplay::WindowId window = display.findWindow (program.getProcessId(), "Quor Velmoria Studio");
    ASSERT_NE (window, 0u);
    juce::Thread::sleep (1500);
    EXPECT_NE (display.findWindow (program.getProcessId(), "Get Photo"), 0u);
    EXPECT_TRUE (display.isInFront (message, window)) << "the message is behind the program's window";
    program.terminate();
}

TEST_F (ProgramExitTest, SigtermEndsAWindowRunWithItsOwnStatus)
{
    const juce::File photo = folders.photos.getChildFile ("photo.jpg");
    writeFlatPhoto (photo);
    ASSERT_NE (startAndWaitForThePainting (photo), 0u);
    ASSERT_EQ (::kill (program.getProcessId(), SIGTERM), 0);
    EXPECT_EQ (exitCode(), 128 + SIGTERM);
    // Ended at once, but never in the middle of writing a file: the settings, once
    // written, are whole.
    const juce::File settings = settingsFolder().getChildFile ("Quor Velmoria Studio.plist");
    if (settings.exists())
        EXPECT_NE (juce::XmlDocument::parse (settings), nullptr);
}

#endif
