/*
 * Runs a real program as a child process on a private display and polls its windows, so that tests
 * can drive it. Construction prepares a private application-data folder and writes a settings file
 * there; a test may rewrite that file and make a photo before the start. The start passes display
 * and folders through the environment, then samples screen pictures until the flat photo has
 * turned into a varied one. The later waits share one polling loop, which gives up early when the
 * process has ended.
 */
#include "tests/app/ProgramWindow.h"

#include "tests/support/BuildPaths.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

const juce::Colour ProgramWindow::photoColour (200, 120, 40);
const char* const ProgramWindow::paintingTourSetting = "SxPopupWizardControllerVELMORIA_STUDIO_PAINTING_TOUR_1";
const juce::Point<int> ProgramWindow::getPhotoButton { 40, 40 };

namespace
{
    /** Whether the window shows the photo painted: most of the pixels of about the
        photo's colour differ from it (the bare photo, the window's greys and the
        busy indicator don't). */
    bool showsPainting (const juce::Image& picture)
    {
        // A poll that got no usable picture counts as not painted yet, so the caller simply tries
        // again.
        if (! picture.isValid())
            return false;
        const juce::Colour photo = ProgramWindow::photoColour;
        int near = 0, varied = 0;
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < picture.getHeight(); y += 2)
            for (int x = 0; x < picture.getWidth(); x += 2)
            {
                const juce::Colour c = pixels.getPixelColour (x, y);
                // The largest difference of the three channels: against (200, 120, 40), a pixel of
                // (200, 100, 40) gives 20 and counts as both near and varied, while one that gives
                // 6 is near only.
                const int d = juce::jmax (std::abs (c.getRed() - photo.getRed()), std::abs (c.getGreen() - photo.getGreen()),
                                          std::abs (c.getBlue() - photo.getBlue()));
                near += d < 60;
                varied += d < 60 && d > 6;
            }
        // Every second pixel of every second row is sampled, so 2000 samples stand for about 8000
        // pixels of the window. With 3000 near samples, at least 1501 must be varied.
        return near > 2000 && varied * 2 > near;
    }
}

ProgramWindow::ProgramWindow()
{
    ready = display.isRunning();
    // Must be set before the settings are written, since settingsFolder() is derived from it.
    appData = folders.appDataWithStack();
    // A person who has seen the tours: no bubble takes the modal state meanwhile.
    setStartSettings ({});
}

ProgramWindow::~ProgramWindow()
{
    // Runs before the members are destroyed, so the display and the folders still exist while the
    // process ends.
    if (program.isRunning())
        program.terminate (1000);
}

juce::File ProgramWindow::writePhoto (const juce::String& name)
{
    const juce::File file = folders.photos.getChildFile (name);
    file.getParentDirectory().createDirectory();
    SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (120, 90));
    const uint32_t colour = PackedArgb::fromArgb (255, photoColour.getRed(), photoColour.getGreen(), photoColour.getBlue());
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            image->setPixel (colour, x, y);
    EXPECT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *image, file, ImageSaveOptions()));
    return file;
}

void ProgramWindow::setStartSettings (const std::map<juce::String, juce::String>& values, bool withFirstRunTours)
{
    // Each call starts from an empty file: nothing from the constructor's call or an earlier one
    // carries over.
    settingsFolder().getChildFile ("Quor Velmoria Studio.plist").deleteFile();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (settingsFolder().getChildFile ("Quor Velmoria Studio.plist"), options);
    if (! withFirstRunTours)
        for (const char* tour : { paintingTourSetting, "SxPopupWizardControllerVELMORIA_STUDIO_LOAD_PHOTO_1" })
            settings.setValue (tour, juce::String());
    // Written after the tour marks, so an entry with a tour's key replaces the mark.
    for (const auto& [key, value] : values)
        settings.setValue (key, value);
    EXPECT_TRUE (settings.save());
}

PrivateXDisplay::WindowId ProgramWindow::startAndWaitForThePainting (const juce::File& photo)
{
    const std::string bundleFolder = juce::File (VELMORIA_CONTENT_BUNDLE_PATH).getParentDirectory().getFullPathName().toStdString();
    if (! program.start ("/usr/bin/env", { "-u", "XAUTHORITY", "DISPLAY=" + display.getName(),
                                           "VELMORIA_APPDATA_DIR=" + appData.getFullPathName().toStdString(),
                                           "VELMORIA_PROGRAM_DIR=" + bundleFolder,
                                           VELMORIA_PROGRAM_PATH, photo.getFullPathName().toStdString() }))
        return 0;
    PrivateXDisplay::WindowId window = 0;
    // The lambda keeps the last id found, so the window is known once the wait succeeds.
    if (! waitFor ([&] { return (window = display.findWindow (program.getProcessId(), photo.getFileName())) != 0; }))
        return 0;
    // A picture is the whole window: taken a few times a second.
    return waitFor ([&] { return showsPainting (display.takePicture (window)); }, 300000, 250) ? window : 0;
}

bool ProgramWindow::waitFor (const std::function<bool()>& condition, int timeoutMs, int pauseMs)
{
    // Only the pauses are counted, so a slow condition stretches the real wait beyond timeoutMs.
    for (int waited = 0; waited < timeoutMs; waited += pauseMs)
    {
        if (condition())
            return true;
        // Asked after the condition, so a result the program left behind as it ended still counts.
        if (! program.isRunning())
            return false;
        juce::Thread::sleep (pauseMs);
    }
    return false;
}

PrivateXDisplay::WindowId ProgramWindow::waitForWindow (const juce::String& title, int timeoutMs)
{
    PrivateXDisplay::WindowId window = 0;
    waitFor ([&] { return (window = display.findWindow (program.getProcessId(), title)) != 0; }, timeoutMs);
    return window;
}

bool ProgramWindow::waitUntilGone (const juce::String& title, int timeoutMs)
{
    return waitFor ([&] { return display.findWindow (program.getProcessId(), title) == 0; }, timeoutMs);
}

std::optional<int> ProgramWindow::exitCodeWithin (int timeoutMs)
{
    if (program.waitForExit (timeoutMs))
        return program.getExitCode();
    program.terminate (1000);
    return std::nullopt;
}

juce::String ProgramWindow::storedSetting (const juce::String& key) const
{
    // Sees only what the program has written to disk. A file that can't be parsed and a missing
    // key both give an empty string.
    std::unique_ptr<juce::XmlElement> settings = juce::XmlDocument::parse (settingsFolder().getChildFile ("Quor Velmoria Studio.plist"));
    const juce::XmlElement* value = settings != nullptr ? settings->getChildByAttribute ("name", key) : nullptr;
    return value != nullptr ? value->getStringAttribute ("val") : juce::String();
}

#endif
