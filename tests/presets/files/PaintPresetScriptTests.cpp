// scripts/paint.sh --preset run end to end with the real program on a small photo:
// built-in presets by name, a preset the user saved, and the refusals; and its
// --signature, which alone signs a painting.

#include "PaintScriptFolders.h"

#include "tests/support/BuildPaths.h"
#include "core/formats/ContentBundle.h"
#include "core/formats/ImageFileLoading.h"
#include "core/formats/ImageFileSaving.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdlib>

#if defined (VELMORIA_PROGRAM_PATH) && defined (VELMORIA_PRESET_STACK_PATH) && defined (VELMORIA_SOURCE_ROOT) \
    && defined (VELMORIA_TEST_CONTENT_BUNDLE) && defined (VELMORIA_SHIPPED_STACK_TOOL_PATH)

namespace
{
    /** A build folder for scripts/paint.sh with the preset tool and the stack tool
        that signs. */
    struct ScriptFolders : PaintScriptFolders
    {
        // Two tools go in: one makes the stack from a preset, and the other is there for the runs
        // with --signature.
        ScriptFolders()
            : PaintScriptFolders ("paintpreset", scriptPaintingProgram (juce::File (VELMORIA_PROGRAM_PATH)), juce::File (VELMORIA_TEST_CONTENT_BUNDLE),
                                  { { juce::File (VELMORIA_PRESET_STACK_PATH), "velmoria_preset_stack" },
                                    { juce::File (VELMORIA_SHIPPED_STACK_TOOL_PATH), "velmoria_shipped_stack" } })
        {
        }
    };

    using ScriptRun = PaintScriptRun;

    // One call is one complete run of the script. The arguments are passed as a list, so a preset
    // name with a space in it stays one argument.
    ScriptRun paint (const juce::StringArray& arguments)
    {
        return runPaintScript (juce::File (VELMORIA_SOURCE_ROOT), arguments);
    }
}

TEST (PaintPresetScript, PaintsWithBuiltinAndSavedPresetsAndRefusesTheRest)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    ScriptFolders folders;
    const juce::File photoFile = folders.root.getChildFile ("photo.jpg");
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (240, 160));
    // None of the sums wraps at 240 by 160: the largest values are 239 for red, 219 for green and
    // 199 for blue.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 240; ++x)
            photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) x, (uint8_t) (y + 60), (uint8_t) ((x * y) % 200)), x, y);
    ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *photo, photoFile, ImageSaveOptions()));
    const auto out = [&folders] (const char* name) { return folders.root.getChildFile (name).getFullPathName(); };

    const ScriptRun listed = paint ({ "--list-presets" });
    ASSERT_EQ (listed.exitCode, 0) << listed.output;
    EXPECT_TRUE (listed.output.contains ("Alla Prima/Direct Oil")) << listed.output;
    // A lower bound, so that presets can be added without touching the test. Trimming first keeps
    // blank lines at the ends out of the count.
    EXPECT_GE (juce::StringArray::fromLines (listed.output.trim()).size(), 14);

    // The list shows this preset as Alla Prima/Direct Oil; here it is asked for in small letters
    // and without its category, so the lookup has to manage with both.
    const ScriptRun byName = paint ({ "--preset", "direct oil", photoFile.getFullPathName(), out ("a.jpg") });
    ASSERT_EQ (byName.exitCode, 0) << byName.output;
    EXPECT_TRUE (byName.output.contains (out ("a.jpg")));
    SxRef<SxImageRgbaBytes> painted = sxAdopt (loadImageFile (juce::File (out ("a.jpg"))));
    ASSERT_NE (painted, nullptr);
    EXPECT_EQ (painted->width, 240);
    EXPECT_EQ (painted->height, 160);
    // The comparison uses the photo as decoded from its JPEG, so that the loss from saving it
    // isn't mistaken for paint.
    SxRef<SxImageRgbaBytes> reread = sxAdopt (loadImageFile (photoFile));
    EXPECT_FALSE (painted->equals (*reread));

    // The same preset named with its category paints the same bytes.
    const ScriptRun byCategory = paint ({ "--preset=Alla Prima/Direct Oil", photoFile.getFullPathName(), out ("b.jpg") });
    ASSERT_EQ (byCategory.exitCode, 0) << byCategory.output;
    // Both runs have ended with 0 by now, so equal blocks mean equal paintings and not two files
    // that failed to load.
    juce::MemoryBlock a, b;
    juce::File (out ("a.jpg")).loadFileAsData (a);
    juce::File (out ("b.jpg")).loadFileAsData (b);
    EXPECT_TRUE (a == b);

    // A preset the user saved: by its name, and by its path.
    const juce::File saved = folders.appdata.getChildFile ("Quor Velmoria Studio/EffectPresets/User Presets/My Look.pre");
    {
        // This process reads the bundle itself, so it needs the variable only for the two calls
        // below. It is removed before the first assertion, which could otherwise leave the test
        // with the variable still set.
        setenv ("VELMORIA_PROGRAM_DIR", folders.build.getFullPathName().toRawUTF8(), 1);
        ContentBundle::loadBundleIndex();
        const auto bytes = ContentBundle::readBundleEntry ("Impasto", "Thick Paint.pre");
        unsetenv ("VELMORIA_PROGRAM_DIR");
        // Checked before the entry is used below, as an empty optional must not be dereferenced.
        ASSERT_TRUE (bytes.has_value());
        ASSERT_TRUE (saved.getParentDirectory().createDirectory());
        // The saved preset is a byte for byte copy of a built-in one, so its content is known to
        // be good and the runs below test only how it is found.
        ASSERT_TRUE (saved.replaceWithData (bytes->getData(), bytes->getSize()));
    }
    const ScriptRun mine = paint ({ "--preset", "My Look", photoFile.getFullPathName(), out ("c.png") });
    EXPECT_EQ (mine.exitCode, 0) << mine.output;
    EXPECT_TRUE (juce::File (out ("c.png")).existsAsFile());
    // The full path names the same file as My Look did, which shows that --preset takes a file as
    // well as a name.
    const ScriptRun byPath = paint ({ "--preset", saved.getFullPathName(), photoFile.getFullPathName(), out ("d.png") });
    EXPECT_EQ (byPath.exitCode, 0) << byPath.output;

    // Refusals: an unknown name, a damaged file, both options, nothing written.
    const juce::File damaged = folders.root.getChildFile ("damaged.pre");
    juce::MemoryBlock savedBytes;
    ASSERT_TRUE (saved.loadFileAsData (savedBytes));
    // A preset of 30 bytes or fewer would come through the cut below whole, and the damaged case
    // would then prove nothing.
    ASSERT_GT (savedBytes.getSize(), (size_t) 30);
    damaged.replaceWithData (savedBytes.getData(), 30);   // the file cut off after 30 bytes
    struct Case { juce::StringArray arguments; int exitCode; const char* says; };
    // The exit code tells the kinds apart: 2 for arguments that can't be accepted, 5 for a preset
    // file that is there but can't be read as one. All three name x.jpg, so one check after the
    // loop covers them.
    const Case refusals[] = {
        { { "--preset", "No Such Preset", photoFile.getFullPathName(), out ("x.jpg") }, 2, "unknown preset" },
        { { "--preset", damaged.getFullPathName(), photoFile.getFullPathName(), out ("x.jpg") }, 5, "cannot use the preset" },
        { { "--preset", "Patches", "--style", "alla-prima", photoFile.getFullPathName(), out ("x.jpg") }, 2, "together" },
    };
    for (const Case& c : refusals)
    {
        const ScriptRun r = paint (c.arguments);
        EXPECT_EQ (r.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << "\n" << r.output;
        EXPECT_TRUE (r.output.contains (c.says)) << r.output;
    }
    EXPECT_FALSE (juce::File (out ("x.jpg")).existsAsFile());
}

namespace
{
    /** The box holding every pixel in which the two images differ (right < 0: none). */
    PixelRect differingBox (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        // The box starts inside out, so the first differing pixel sets all four sides: a single
        // one at (200, 180) gives 200, 180, 200, 180. If none differs, right stays at -1, which
        // the caller tests for.
        int left = a.width, top = a.height, right = -1, bottom = -1;
        // The loops run over the first image's size, so the second must be at least as large.
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.getPixel (x, y) != b.getPixel (x, y))
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        // The sides are the outermost differing pixels themselves: right and bottom are the last
        // changed column and row, not one past them.
        return { (float) left, (float) top, (float) right, (float) bottom };
    }
}

TEST (PaintSignatureScript, SignsOnlyWhenAskedAtTheLowerRightWithTheTextAsGiven)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    ScriptFolders folders;
    const juce::File photoFile = folders.root.getChildFile ("photo.jpg");
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (360, 240));
    // Halving the coordinates keeps the larger photo within a byte too: red ends at 179, green at
    // 159 and blue at 159.
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
            photo->setPixel (PackedArgb::fromArgb (255, (uint8_t) (x / 2), (uint8_t) (y / 2 + 40), (uint8_t) ((x * y) % 160)), x, y);
    ASSERT_TRUE (saveImageFileAs (ImageFileKind::jpeg, *photo, photoFile, ImageSaveOptions()));
    const auto out = [&folders] (const char* name) { return folders.root.getChildFile (name).getFullPathName(); };
    const auto painted = [] (const juce::String& path) { return sxAdopt (loadImageFile (juce::File (path))); };

    // Both paintings are saved as PNG, which keeps pixels exactly. With JPEG the signature would
    // also disturb pixels around it, and the box of differences would be too large.
    const ScriptRun plain = paint ({ "--preset", "direct oil", photoFile.getFullPathName(), out ("plain.png") });
    ASSERT_EQ (plain.exitCode, 0) << plain.output;
    // The text reaches the tool as it was typed: nothing in it is run by a shell.
    const juce::String text ("Ann $(touch signed-by-shell) `touch signed-by-shell` ; Velmoria");
    const ScriptRun signedRun = paint ({ "--preset", "direct oil", "--signature", text, photoFile.getFullPathName(), out ("signed.png") });
    ASSERT_EQ (signedRun.exitCode, 0) << signedRun.output;
    // A shell that ran either command in the text would create this file in its working directory,
    // so both likely places are searched: the test's folder and the current one.
    EXPECT_FALSE (folders.root.getChildFile ("signed-by-shell").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("signed-by-shell").exists());

    // The signature is all that differs, and it lies in the lower right, off the edges.
    auto unsignedPainting = painted (out ("plain.png")), signedPainting = painted (out ("signed.png"));
    ASSERT_NE (unsignedPainting, nullptr);
    ASSERT_NE (signedPainting, nullptr);
    const PixelRect changed = differingBox (*unsignedPainting, *signedPainting);
    // This has to hold before the limits below mean anything, since an untouched painting gives a
    // box that is inside out.
    ASSERT_GE (changed.right, 0.0f) << "--signature changed nothing";
    // For this 360 by 240 photo the box must begin right of column 180 and below row 144, and end
    // by column 358 and row 238, leaving the last column and row unchanged. As the box holds every
    // difference, this also shows that the rest of the painting is the same.
    EXPECT_GT (changed.left, photo->width * 0.5f);
    EXPECT_GT (changed.top, photo->height * 0.6f);
    EXPECT_LT (changed.right, photo->width - 1.0f);
    EXPECT_LT (changed.bottom, photo->height - 1.0f);

    // A signature the tool refuses stops the run before it paints.
    struct Case { juce::StringArray arguments; int exitCode; const char* says; };
    // Text made only of spaces is refused as empty, just like no text at all. The last case asks
    // for a list, which gives nothing to sign, and so it gets the usage message.
    const Case refusals[] = {
        // (The framework's process start drops empty arguments: the empty text goes in the option's own word.)
        { { "--preset", "direct oil", "--signature=", photoFile.getFullPathName(), out ("x.png") }, 2, "empty" },
        { { "--preset", "direct oil", "--signature=   ", photoFile.getFullPathName(), out ("x.png") }, 2, "empty" },
        { { "--preset", "direct oil", "--signature", juce::String::repeatedString ("A", 101), photoFile.getFullPathName(),
            out ("x.png") }, 2, "longer" },
        { { "--list", "--signature", "Ann" }, 2, "usage" },
    };
    for (const Case& c : refusals)
    {
        const ScriptRun r = paint (c.arguments);
        EXPECT_EQ (r.exitCode, c.exitCode) << c.arguments.joinIntoString (" ") << "\n" << r.output;
        EXPECT_TRUE (r.output.contains (c.says)) << r.output;
    }
    // None of the refused runs that name x.png may leave a file there, not even an unsigned
    // painting.
    EXPECT_FALSE (juce::File (out ("x.png")).existsAsFile());
}

#endif
