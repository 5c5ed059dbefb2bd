// scripts/paint.sh --auto run end to end with the real program on a small photo:
// the photo's automatic painting, the same bytes for the same photo, another
// painting for another seed, and the refusals.

#include "tests/support/BuildPaths.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_AUTO_STACK_PATH) && defined (VELMORIA_SOURCE_ROOT) \
    && defined (VELMORIA_TEST_CONTENT_BUNDLE)

namespace
{
    /** A folder standing for the build folder of scripts/paint.sh: links to the
        program, its bundle and the automatic stack tool (newer than every source,
        so the script builds nothing), and the list of styles. */
    struct AutoScriptFolders
    {
        juce::File root = juce::File::createTempFile ("paintauto");
        juce::File build = root.getChildFile ("build"), appdata = root.getChildFile ("appdata");

        AutoScriptFolders()
        {
            build.getChildFile ("shipped").createDirectory();
            appdata.createDirectory();
            juce::File (VELMORIA_PROGRAM_PATH).createSymbolicLink (build.getChildFile ("VelmoriaStudio"), true);
            juce::File (VELMORIA_TEST_CONTENT_BUNDLE).createSymbolicLink (build.getChildFile ("VelmoriaStudio.bin"), true);
            juce::File (VELMORIA_AUTO_STACK_PATH).createSymbolicLink (build.getChildFile ("velmoria_auto_stack"), true);
            build.getChildFile ("shipped/styles.txt").replaceWithText ("alla-prima\tAlla Prima\n");
            setenv ("BUILD_DIR", build.getFullPathName().toRawUTF8(), 1);
            setenv ("VELMORIA_APPDATA_DIR", appdata.getFullPathName().toRawUTF8(), 1);
        }
        ~AutoScriptFolders()
        {
            unsetenv ("BUILD_DIR");
            unsetenv ("VELMORIA_APPDATA_DIR");
            root.deleteRecursively();
        }
    };

    std::pair<int, juce::String> paintAuto (const juce::StringArray& arguments)
    {
        juce::StringArray command { "bash", juce::String (VELMORIA_SOURCE_ROOT) + "/scripts/paint.sh" };
        command.addArray (arguments);
        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return { -1, {} };
        const juce::String output = process.readAllProcessOutput();
        process.waitForProcessToFinish (300000);
        return { (int) process.getExitCode(), output };
    }
}

TEST (PaintAutoScript, SamePhotoSameBytesAnotherSeedAnotherPaintingAndRefusals)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    AutoScriptFolders folders;
    const juce::File photoFile = folders.root.getChildFile ("photo.jpg");
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (240, 160));
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) x, (uint8_t) (y + 60), (uint8_t) ((x * y) % 200)), x, y);
    ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *photo, photoFile, ImageSaveOptions()));
    const auto out = [&folders] (const char* name) { return folders.root.getChildFile (name).getFullPathName(); };
    const auto bytes = [] (const juce::String& path)
    {
        juce::MemoryBlock block;
        juce::File (path).loadFileAsData (block);
        return block;
    };

    const auto first = paintAuto ({ "--auto", photoFile.getFullPathName(), out ("a.png") });
    ASSERT_EQ (first.first, 0) << first.second;
    SxRef<SxImageRgbaBytes> painted = sxAdopt (loadImageFile (juce::File (out ("a.png"))));
    ASSERT_NE (painted, nullptr);
    EXPECT_EQ (painted->width, 240);
    EXPECT_EQ (painted->height, 160);
    SxRef<SxImageRgbaBytes> reread = sxAdopt (loadImageFile (photoFile));
    EXPECT_FALSE (painted->equals (*reread));

    const auto second = paintAuto ({ "--auto", photoFile.getFullPathName(), out ("b.png") });
    ASSERT_EQ (second.first, 0) << second.second;
    EXPECT_TRUE (bytes (out ("a.png")) == bytes (out ("b.png")));

    const auto seeded = paintAuto ({ "--auto", "--seed", "7", photoFile.getFullPathName(), out ("c.png") });
    ASSERT_EQ (seeded.first, 0) << seeded.second;
    const auto seededAgain = paintAuto ({ "--auto", "--seed=7", photoFile.getFullPathName(), out ("d.png") });
    ASSERT_EQ (seededAgain.first, 0) << seededAgain.second;
    EXPECT_TRUE (bytes (out ("c.png")) == bytes (out ("d.png")));
    EXPECT_FALSE (bytes (out ("a.png")) == bytes (out ("c.png")));

    // Refused before anything is painted.
    struct Refusal { juce::StringArray arguments; const char* message; };
    const Refusal refusals[] = {
        { { "--auto", "--seed", "seven", photoFile.getFullPathName(), out ("e.png") }, "whole number" },
        { { "--seed", "3", photoFile.getFullPathName(), out ("e.png") }, "--seed goes with --auto" },
        { { "--auto", "--preset", "direct oil", photoFile.getFullPathName(), out ("e.png") }, "--auto can't be given" },
    };
    for (const auto& r : refusals)
    {
        const auto run = paintAuto (r.arguments);
        EXPECT_EQ (run.first, 2) << run.second;
        EXPECT_TRUE (run.second.contains (r.message)) << run.second;
    }
    EXPECT_FALSE (juce::File (out ("e.png")).exists());
}

#endif
