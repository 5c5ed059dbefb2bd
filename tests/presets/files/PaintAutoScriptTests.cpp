// scripts/paint.sh --auto run end to end with the real program on a small photo:
// the photo's automatic painting, the same bytes for the same photo, another
// painting for another seed, and the refusals.

#include "PaintScriptFolders.h"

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
    /** A build folder for scripts/paint.sh with the automatic stack tool (the
        instrumented one: it builds the stack) and the program that paints it. */
    struct AutoScriptFolders : PaintScriptFolders
    {
        // The tool goes into the folder under the name velmoria_auto_stack, the name by which the
        // second test starts it straight from the build folder.
        AutoScriptFolders()
            : PaintScriptFolders ("paintauto", scriptPaintingProgram (juce::File (VELMORIA_PROGRAM_PATH)), juce::File (VELMORIA_TEST_CONTENT_BUNDLE),
                                  { { juce::File (VELMORIA_AUTO_STACK_PATH), "velmoria_auto_stack" } })
        {
        }
    };

    // Hands back the run without judging it, so the same call serves paintings that must end with
    // 0 and refusals that must end with 2. It adds no --auto of its own, which lets a refusal case
    // leave that option out.
    PaintScriptRun paintAuto (const juce::StringArray& arguments)
    {
        return runPaintScript (juce::File (VELMORIA_SOURCE_ROOT), arguments);
    }
}

TEST (PaintAutoScript, SamePhotoSameBytesAnotherSeedAnotherPaintingAndRefusals)
{
    // Only this test asks for a GL context, because it paints; the test below starts nothing but
    // the stack tool.
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    AutoScriptFolders folders;
    const juce::File photoFile = folders.root.getChildFile ("photo.jpg");
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (240, 160));
    // Every channel stays within a byte: red reaches 239, green 219 and blue 199. Pixel (101, 50),
    // for example, gets red 101, green 110 and blue 5050 % 200 = 50.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) x, (uint8_t) (y + 60), (uint8_t) ((x * y) % 200)), x, y);
    ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *photo, photoFile, ImageSaveOptions()));
    const auto out = [&folders] (const char* name) { return folders.root.getChildFile (name).getFullPathName(); };
    // A file that can't be read gives an empty block, and two empty blocks are equal, so each
    // run's exit code is asserted before its file is compared.
    const auto bytes = [] (const juce::String& path)
    {
        juce::MemoryBlock block;
        juce::File (path).loadFileAsData (block);
        return block;
    };

    const auto first = paintAuto ({ "--auto", photoFile.getFullPathName(), out ("a.png") });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    SxRef<SxImageRgbaBytes> painted = sxAdopt (loadImageFile (juce::File (out ("a.png"))));
    ASSERT_NE (painted, nullptr);
    EXPECT_EQ (painted->width, 240);
    EXPECT_EQ (painted->height, 160);
    // JPEG changes pixels on saving, so the painting is held against the photo as read back from
    // disk; against the image in memory, a mere copy of the photo would already count as
    // different.
    SxRef<SxImageRgbaBytes> reread = sxAdopt (loadImageFile (photoFile));
    EXPECT_FALSE (painted->equals (*reread));

    // Only the output name differs from the first run. The whole PNG files are compared, so
    // anything that varied from run to run, in the strokes or in the file's own data, would show.
    const auto second = paintAuto ({ "--auto", photoFile.getFullPathName(), out ("b.png") });
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_TRUE (bytes (out ("a.png")) == bytes (out ("b.png")));

    // The seed is given once as two words and once with an equals sign; equal bytes show that both
    // spellings are read alike and that a seeded painting repeats.
    const auto seeded = paintAuto ({ "--auto", "--seed", "7", photoFile.getFullPathName(), out ("c.png") });
    ASSERT_EQ (seeded.exitCode, 0) << seeded.output;
    const auto seededAgain = paintAuto ({ "--auto", "--seed=7", photoFile.getFullPathName(), out ("d.png") });
    ASSERT_EQ (seededAgain.exitCode, 0) << seededAgain.output;
    EXPECT_TRUE (bytes (out ("c.png")) == bytes (out ("d.png")));
    // Without this comparison a script that took --seed and ignored it would pass the checks
    // above.
    EXPECT_FALSE (bytes (out ("a.png")) == bytes (out ("c.png")));

    // Refused before anything is painted.
    struct Refusal { juce::StringArray arguments; const char* message; };
    // The cases share one output name, so a single look for e.png at the end covers them all. The
    // second leaves out --auto on purpose.
    const Refusal refusals[] = {
        { { "--auto", "--seed", "seven", photoFile.getFullPathName(), out ("e.png") }, "whole number" },
        { { "--seed", "3", photoFile.getFullPathName(), out ("e.png") }, "--seed goes with --auto" },
        { { "--auto", "--preset", "direct oil", photoFile.getFullPathName(), out ("e.png") }, "--auto can't be given" },
    };
    for (const auto& r : refusals)
    {
        const auto run = paintAuto (r.arguments);
        // These checks don't stop the test, so one wrong refusal doesn't hide the result of the
        // next.
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_TRUE (run.output.contains (r.message)) << run.output;
    }
    EXPECT_FALSE (juce::File (out ("e.png")).exists());
}


// Without the model files the automatic stack is still made; what the analysis
// says about the missing files goes to the program's log in the stack's folder,
// each line once, and nothing to stderr (the person has nothing to act on).
TEST (PaintAutoScript, MissingModelFilesAreLoggedOnceAndNotPrinted)
{
    AutoScriptFolders folders;
    const juce::File photoFile = folders.root.getChildFile ("photo.png");
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (120, 80));
    // The factors spread the small photo over nearly the full byte range without wrapping: 2 * 119
    // = 238 and 3 * 79 = 237.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (2 * x), (uint8_t) (3 * y), (uint8_t) ((x * y) % 200)), x, y);
    ASSERT_TRUE (saveImageFileAs (ImageFileKind::png, *photo, photoFile, ImageSaveOptions()));
    // The tool takes this folder as its second argument and leaves both the stack and the log in
    // it.
    const juce::File data = folders.root.getChildFile ("data");
    ASSERT_TRUE (data.createDirectory());

    const char* previous = std::getenv ("VELMORIA_PROGRAM_DIR");
    // The value is copied before setenv, which may invalidate the text that getenv pointed to.
    // Afterwards the old pointer serves only to tell whether the variable was set at all.
    const juce::String previousFolder = previous != nullptr ? previous : "";
    // A child process takes its environment when it starts, so the variable has to be set before
    // the tool is launched.
    setenv ("VELMORIA_PROGRAM_DIR", folders.build.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess tool;
    const bool started = tool.start (juce::StringArray { folders.build.getChildFile ("velmoria_auto_stack").getFullPathName(),
                                                         photoFile.getFullPathName(), data.getFullPathName() },
                                     juce::ChildProcess::wantStdErr);
    // Reading goes on until the tool closes its error stream, so the variable is put back only
    // once the tool's output is complete.
    const juce::String stderrText = started ? tool.readAllProcessOutput() : juce::String();
    if (previous != nullptr)
        setenv ("VELMORIA_PROGRAM_DIR", previousFolder.toRawUTF8(), 1);
    else
        unsetenv ("VELMORIA_PROGRAM_DIR");
    // Asserted only after the environment is restored, since a failed assertion leaves the test at
    // once and would pass the changed variable on to later tests.
    ASSERT_TRUE (started);
    EXPECT_EQ (tool.getExitCode(), 0u) << stderrText;
    EXPECT_TRUE (data.getChildFile ("Quor Velmoria Studio_DefaultLayerSettings.plist").existsAsFile());
    EXPECT_EQ (stderrText.trim(), juce::String()) << "printed: " << stderrText;

    juce::StringArray lines;
    lines.addLines (data.getChildFile ("Quor Velmoria Studio.log").loadFileAsString());
    for (const char* model : { "efficientnet-lite4-11", "u2netp" })
    {
        int count = 0;
        // Each matching line adds one. The opening quote ties the match to the whole file name, so
        // a longer name that merely ends in the model's name isn't counted.
        for (const auto& line : lines)
            count += line.contains ("\"" + juce::String (model) + ".onnx\" not found");
        EXPECT_EQ (count, 1) << model << " in:\n" << lines.joinIntoString ("\n");
    }
    // The same rule for all the analysis lines, whatever they report: whole lines are compared, so
    // two messages that differ in any character are both allowed.
    juce::StringArray once;
    for (const auto& line : lines)
        if (line.startsWith ("Photo analysis: "))
        {
            EXPECT_FALSE (once.contains (line)) << "logged twice: " << line;
            once.add (line);
        }
}

#endif
