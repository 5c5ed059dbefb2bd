#pragma once

// What the programs that photograph the main window share: their command line
// (`<program> <bundle> <output folder>`), settings in a temporary folder, the GL
// check and the photo the window paints.

#include "tests/support/MainWindowSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PictureFiles.h"

#include "core/formats/ImageFileLoading.h"
#include "core/raster/PackedArgb.h"

#include <iostream>

/** The command line, the output folder, and the temporary settings folder the
    program's environment points at (removed again when this goes). */
class WindowShotSession
{
public:
    /** Reads `<program> <bundle> <output folder>`; exitCode() says whether to go on. */
    WindowShotSession (int argc, char** argv) : arguments (argc >= 3)
    {
        if (! arguments)
        {
            std::cerr << "usage: " << juce::File (juce::String (argv[0])).getFileName() << " <bundle> <output folder>" << std::endl;
            return;
        }
        bundle = juce::File (juce::String (argv[1]));
        out = juce::File (juce::String (argv[2]));
    }

    ~WindowShotSession()
    {
        if (appData != juce::File())
            appData.deleteRecursively();
    }

    /** Makes the output folder and, once a GL context is there, a temporary settings
        folder the program uses with the bundle; 0 to go on, else the program's exit
        code (2 for a wrong command line, 1 without GL). Needs the framework started. */
    int start (const char* tempName)
    {
        if (! arguments)
            return 2;
        out.createDirectory();
        if (! GPUImageOpenGLESContext::isGpuAvailable())
        {
            std::cerr << "no GL context" << std::endl;
            return 1;
        }
        appData = juce::File::createTempFile (tempName);
        useProgramFolders (appData, bundle);
        return 0;
    }

    const bool arguments;
    juce::File bundle, out, appData;
};

/** The meadow photo of mate-backgrounds, or a 900 × 600 gradient where the package is missing. */
inline SxRef<SxImageRgbaBytes> meadowPhoto()
{
    juce::File photoFile ("/usr/share/backgrounds/mate/nature/GreenMeadow.jpg");
    SxRef<SxImageRgbaBytes> photo = sxAdopt (photoFile.existsAsFile() ? loadImageFile (photoFile) : nullptr);
    if (photo == nullptr)
    {
        photo = sxAdopt (SxImageRgbaBytes::createBlank (900, 600));
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 900; ++x)
                photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / 900), 140, (uint8_t) (y * 255 / 600)), x, y);
    }
    return photo;
}
