// The real program's menu bar used with the mouse under a window manager (openbox,
// which puts the window in a frame of its own), on an X server of the test's own:
// every menu opens on a click of its title and closes on Escape, again and again,
// from the first run on, while the first-run tour shows its bubbles.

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

#include <functional>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

namespace
{
    const juce::Colour kMenuPhotoColour (200, 120, 40);

    void writeMenuPhoto (const juce::File& file)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (120, 90));
        const uint32_t colour = PackedArgb::fromArgb (255, kMenuPhotoColour.getRed(), kMenuPhotoColour.getGreen(), kMenuPhotoColour.getBlue());
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                image->setPixel (colour, x, y);
        ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *image, file, ImageSaveOptions()));
    }

    /** Whether the window shows the photo painted (most pixels of about the photo's
        colour differ from it). */
    bool menuWindowShowsPainting (const juce::Image& picture)
    {
        if (! picture.isValid())
            return false;
        int near = 0, varied = 0;
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < picture.getHeight(); y += 2)
            for (int x = 0; x < picture.getWidth(); x += 2)
            {
                const juce::Colour c = pixels.getPixelColour (x, y);
                const int d = juce::jmax (std::abs (c.getRed() - kMenuPhotoColour.getRed()), std::abs (c.getGreen() - kMenuPhotoColour.getGreen()),
                                          std::abs (c.getBlue() - kMenuPhotoColour.getBlue()));
                near += d < 60;
                varied += d < 60 && d > 6;
            }
        return near > 2000 && varied * 2 > near;
    }

    class WindowMenuClickTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (display.isRunning()) << "no X server of the test's own (Xvfb)";
            if (! display.startWindowManager())
                GTEST_SKIP() << "no window manager to test under: install Debian's openbox (scripts/setup.sh does)";
            appData = folders.appDataWithStack();
        }

        void TearDown() override
        {
            if (program.isRunning())
                program.terminate (1000);
        }

        bool waitFor (const std::function<bool()>& condition, int timeoutMs = 300000, int pauseMs = 50)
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

        PrivateXDisplay::WindowId startAndWaitForThePainting (const juce::File& photo)
        {
            const std::string bundleFolder = juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName().toStdString();
            EXPECT_TRUE (program.start ("/usr/bin/env", { "-u", "XAUTHORITY", "DISPLAY=" + display.getName(),
                                                          "VELMORIA_APPDATA_DIR=" + appData.getFullPathName().toStdString(),
                                                          "VELMORIA_PROGRAM_DIR=" + bundleFolder,
                                                          VELMORIA_PROGRAM_PATH, photo.getFullPathName().toStdString() }));
            PrivateXDisplay::WindowId window = 0;
            if (! waitFor ([&] { return (window = display.findWindow (program.getProcessId(), photo.getFileName())) != 0; }))
                return 0;
            return waitFor ([&] { return menuWindowShowsPainting (display.takePicture (window)); }, 300000, 250) ? window : 0;
        }

        PrivateXDisplay display;
        programrun::PaintFolders folders;
        juce::File appData;
        HostProcess program;
    };
}

TEST_F (WindowMenuClickTest, EveryMenuOpensOnAClickOfItsTitleAndClosesOnEscapeAgainAndAgain)
{
    // The titles' places on the menu bar (the bar's first 20 pixels of the window).
    struct Menu
    {
        const char* name;
        int x;
    };
    const Menu menus[] = { { "File", 22 }, { "Edit", 70 }, { "Window", 132 }, { "Help", 192 } };

    // A first run: the tour's bubble is up as the person goes to the menus, and each
    // click that ends a bubble brings the next one.
    const juce::File photo = folders.photos.getChildFile ("menus.jpg");
    writeMenuPhoto (photo);
    const PrivateXDisplay::WindowId window = startAndWaitForThePainting (photo);
    ASSERT_NE (window, 0u) << "the window never showed the painting; exit code " << program.getExitCode();
    ASSERT_TRUE (waitFor ([&] { return appData.getChildFile ("Quor Velmoria Studio/Quor Velmoria Studio.plist").loadFileAsString()
                                           .contains ("SxPopupWizardController"); }))
        << "the first-run tour never started";

    const auto menuOpen = [&] { return display.findWindow (program.getProcessId(), "menu") != 0; };
    juce::StringArray failures;
    for (int round = 1; round <= 3; ++round)
        for (const Menu& menu : menus)
        {
            const juce::String what = juce::String (menu.name) + " (round " + juce::String (round) + ")";
            display.click (window, { menu.x, 10 });
            if (! waitFor (menuOpen, 5000))
            {
                failures.add (what + " did not open");
                continue;
            }
            display.typeKeys ({ "Escape" });
            if (! waitFor ([&] { return ! menuOpen(); }, 5000))
            {
                failures.add (what + " did not close on Escape");
                // A person clicks beside it to close it and goes on.
                display.click (window, { 600, 400 });
                waitFor ([&] { return ! menuOpen(); }, 2000);
            }
        }
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("; ");
}

#endif
