/*
 * Lays out on disk what the tests start the real program with: links to the built program and its
 * content bundle, a stack of one base and one effect layer, photos, and an application-data
 * folder. HostRunFolders also points this process's environment at its folder, so programs started
 * later inherit it, while PaintFolders leaves the environment alone and its callers pass the path
 * themselves. recordProgramExitStatus must run before the program is started, and
 * recordedProgramExitStatus then reads what its script wrote.
 */
#include "tests/app/ProgramRunFolders.h"
#include "app/shell/document/DefaultLayerStack.h"

#include "tests/support/BuildPaths.h"
#include "app/shell/GenericAppComponent.h"
#include "app/shell/document/StaticImageLayer.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "effects/PaintingEffectRegistration.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

#include <gtest/gtest.h>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_CONTENT_BUNDLE_PATH)

namespace programrun
{
    juce::File sourceRoot()
    {
        return juce::File (VELMORIA_SOURCE_ROOT);
    }

    void writeStackFile (const juce::File& file)
    {
        // The settings file's delayed save is a framework timer. Started while the
        // framework is not running, it makes a timer thread that never starts and
        // stays the process's own: every later timer in this test program (an
        // activity window's poll, which ends its modal loop) would never fire.
        const juce::ScopedJuceInitialiser_GUI framework;
        // Comes before createLayerByClassName, which looks the effect up by name;
        // clearLayerPrototypes at the end keeps the registration from outlasting this call.
        registerPaintingEffectPrototypes();
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        std::unique_ptr<Layer> effect = createLayerByClassName ("VelmoriaEffect");
        ASSERT_NE (effect, nullptr);
        stack.addLayer (effect.release());
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsBinary;
        juce::PropertiesFile properties (file, options);
        ASSERT_TRUE (DefaultLayerStack::write (stack, properties));
        stack.clearLayers (true, true);
        clearLayerPrototypes();
    }

    // Builds the layers as writeStackFile does, but saves them to a property set in memory, so no
    // settings file and no delayed save are involved.
    std::string stackSettingsText()
    {
        registerPaintingEffectPrototypes();
        LayerManager stack;
        stack.addLayer (new StaticImageLayer());
        std::unique_ptr<Layer> effect = createLayerByClassName ("VelmoriaEffect");
        EXPECT_NE (effect, nullptr);
        // ASSERT_NE needs a function returning void, so the null case is reported above and
        // skipped here.
        if (effect != nullptr)
            stack.addLayer (effect.release());
        SxPropertySet set;
        stack.saveLayers (set, nullptr);
        stack.clearLayers (true, true);
        clearLayerPrototypes();
        return set.createXml()->toString().toStdString();
    }

    void writePhoto (const juce::File& file, int width, int height)
    {
        SxRef<SxImageRgbaBytes> image = sxAdopt (SxImageRgbaBytes::createBlank (width, height));
        // Red follows x and green follows y, with integer division: at width 96, red runs from 0
        // to 95 * 255 / 96 = 252, so it never reaches 255.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x * 255 / width), (uint8_t) (y * 255 / height), 90), x, y);
        ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *image, file, ImageSaveOptions()));
    }

    //==============================================================================
    HostRunFolders::HostRunFolders() : fakehost::Folders (VELMORIA_PROGRAM_PATH)
    {
        // The bundle is the link's target and the argument is the link to create, here beside the
        // program; true replaces an existing one.
        juce::File (VELMORIA_CONTENT_BUNDLE_PATH).createSymbolicLink (juce::File (program + "/VelmoriaStudio.bin"), true);
        juce::File (root + "/appdata").createDirectory();
        setenv ("VELMORIA_APPDATA_DIR", (root + "/appdata").c_str(), 1);
    }

    // Unsets the variable outright; a value it had before the constructor is not brought back.
    HostRunFolders::~HostRunFolders()
    {
        unsetenv ("VELMORIA_APPDATA_DIR");
    }

    //==============================================================================
    PaintFolders::PaintFolders()
    {
        // Makes the missing parents root and build too, which the links below need.
        build.getChildFile ("shipped").createDirectory();
        photos.createDirectory();
        juce::File (VELMORIA_PROGRAM_PATH).createSymbolicLink (build.getChildFile ("VelmoriaStudio"), true);
        juce::File (VELMORIA_CONTENT_BUNDLE_PATH).createSymbolicLink (build.getChildFile ("VelmoriaStudio.bin"), true);
#if defined (VELMORIA_PRESET_STACK_TOOL_PATH)
        juce::File (VELMORIA_PRESET_STACK_TOOL_PATH).createSymbolicLink (build.getChildFile ("velmoria_preset_stack"), true);
#endif
        // A failed assertion in writeStackFile returns only from that function, so this
        // constructor still runs to its end.
        writeStackFile (build.getChildFile ("shipped/Quor Velmoria Studio_DefaultLayerSettings.plist"));
        // The list of styles marks the shipped stacks as built, so the script paints
        // with what is here instead of building the program in this folder.
        build.getChildFile ("shipped/styles.txt").replaceWithText ("alla-prima\tAlla Prima\n");
    }

    PaintFolders::~PaintFolders()
    {
        // Symbolic links are removed without being followed, so the real program and bundle stay.
        root.deleteRecursively();
    }

    // Each call gives the same folder and rewrites only the stack file; a caller wanting a first
    // run deletes the folder beforehand.
    juce::File PaintFolders::appDataWithStack() const
    {
        const juce::File appData = root.getChildFile ("appdata");
        const juce::File settings = appData.getChildFile ("Quor Velmoria Studio");
        settings.createDirectory();
        writeStackFile (settings.getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist"));
        return appData;
    }

    //==============================================================================
    namespace
    {
        juce::File exitStatusFile (const fakehost::Folders& folders)
        {
            return juce::File (folders.root + "/program exit status");
        }
    }

    void recordProgramExitStatus (const fakehost::Folders& folders)
    {
        const juce::File script (folders.program + "/VelmoriaStudio");
        const juce::File status = exitStatusFile (folders);
        // An old status must not pass for this run's.
        status.deleteFile();
        script.deleteFile();   // the link to the program
        // The shell runs the program as a child, without exec, so it is still there to record $?.
        // A program ended by SIGTERM gives 128 + 15 = 143, which the script stores and also exits
        // with. The line ending is given because the default has a carriage return, which would
        // spoil the #! line.
        ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\n"
                                             + juce::String (VELMORIA_PROGRAM_PATH).quoted ('\'') + " \"$@\"\n"
                                             "status=$?\n"
                                             "echo $status > " + status.getFullPathName().quoted ('\'') + "\n"
                                             "exit $status\n", false, false, "\n"));
        ASSERT_TRUE (script.setExecutePermission (true));
    }

    std::optional<int> recordedProgramExitStatus (const fakehost::Folders& folders)
    {
        const juce::String text = exitStatusFile (folders).loadFileAsString().trim();
        // A missing or still empty file loads as empty text and gives nothing; "143" with its line
        // feed trimmed gives 143.
        if (text.isEmpty() || ! text.containsOnly ("0123456789"))
            return std::nullopt;
        return text.getIntValue();
    }
}

#endif
