/*
 * These tests build content bundles with the writer, then read them back through the static
 * ContentBundle functions. The writer first collects entries and options, then serialises them all
 * at once; a bundle in memory must exist before any read, because the read functions take no
 * bundle argument and answer from one shared index. The last test goes through a folder and a file
 * on disk instead, so it calls loadBundleIndex again after each change to the file or to the
 * environment variable.
 */
#include "content/ContentBundleWriter.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/ContentBundleFormat.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "platform/AppEnvironment.h"

#include "tests/core/BundleInMemory.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using coretest::BundleInMemory;

    // strlen leaves out the terminating zero, so "large" is stored as exactly 5 bytes.
    juce::MemoryBlock textBlock (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); }

    juce::MemoryBlock write (const ContentBundleWriter& writer, bool compressIndex)
    {
        juce::MemoryOutputStream out;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE (writer.writeTo (out, compressIndex));
        return out.getMemoryBlock();
    }

    juce::MemoryBlock pngOf (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    juce::String entryText (const juce::String& group, const juce::String& name)
    {
        const auto bytes = ContentBundle::readBundleEntry (group, name);
        return bytes ? bytes->toString() : juce::String ("<none>");
    }
}

TEST (ContentBundleWriter, EntriesReadBackByGroupAndNameWithEitherIndexForm)
{
    ContentBundleWriter writer;
    // Stored names keep their folder and extension; the short name used for lookups is derived
    // from them, here Canvas_Large_t.
    ASSERT_TRUE (writer.addEntry ("Canvas", "Canvas\\Canvas_Large_t.jpg", textBlock ("large")));
    ASSERT_TRUE (writer.addEntry ("Canvas", "Linen.png", textBlock ("linen")));
    ASSERT_TRUE (writer.addEntry ("Abrasion", "a\\b\\.hidden", textBlock ("dot")));
    // An entry without bytes still counts as an entry: its group is listed below and it reads back
    // as "".
    ASSERT_TRUE (writer.addEntry ("Empty", "nothing", {}));
    ASSERT_TRUE (writer.setOptions ("Brushes", "scale 2 mode fast label \"two words\""));
    // Four refusals: a name already in its group, the group name the version record uses, a second
    // option text for one group, and an option text that is a property list. None of them may
    // change what is read back below.
    EXPECT_FALSE (writer.addEntry ("Canvas", "Linen.png", textBlock ("again")));
    EXPECT_FALSE (writer.addEntry ("binaryFileVersion", "x", textBlock ("x")));
    EXPECT_FALSE (writer.setOptions ("Brushes", "again"));
    EXPECT_FALSE (writer.setOptions ("Xml", "<plist/>"));

    // The same writer is serialised twice, so writeTo has to leave the collected entries as they
    // were.
    for (bool compressIndex : { false, true })
    {
        const BundleInMemory bundle (write (writer, compressIndex));

        EXPECT_EQ (entryText ("Canvas", "Canvas_Large_t"), "large");
        EXPECT_EQ (entryText ("Canvas", "Canvas\\Canvas_Large_t.jpg"), "large");
        // Either the short name or the complete stored name matches. The mixture, without folder
        // but with extension, finds nothing.
        EXPECT_EQ (entryText ("Canvas", "Canvas_Large_t.jpg"), "<none>");
        EXPECT_EQ (entryText ("Canvas", "Linen"), "linen");
        // Group names are compared with their case.
        EXPECT_EQ (entryText ("canvas", "Linen"), "<none>");
        EXPECT_EQ (entryText ("Abrasion", ".hidden"), "dot");   // a leading full stop is no extension
        EXPECT_EQ (entryText ("Empty", "nothing"), "");

        // With false the list holds short names, with true the stored ones; both keep the order in
        // which the entries were added.
        EXPECT_EQ (ContentBundle::listBundleImageNames ("Canvas", false).joinIntoString (","), "Canvas_Large_t,Linen");
        EXPECT_EQ (ContentBundle::listBundleImageNames ("Canvas", true).joinIntoString (","), "Canvas\\Canvas_Large_t.jpg,Linen.png");
        EXPECT_EQ (ContentBundle::countBundleImages ("Canvas"), 2);
        EXPECT_EQ (ContentBundle::countBundleImages ("Brushes"), 0);
        // Brushes has options but no entries, so it is left out, while Empty is listed because it
        // has one entry.
        EXPECT_EQ (ContentBundle::listBundleGroups().joinIntoString (","), "Canvas,Abrasion,Empty");

        // Options form a flat row of tokens, and the answer is the token after the one asked for:
        // "scale 2 mode fast" gives "fast" for "mode" and "mode" for "2". A quoted phrase is one
        // token and keeps its quotes.
        EXPECT_EQ (ContentBundle::getBundleOption ("Brushes", "mode"), "fast");
        EXPECT_EQ (ContentBundle::getBundleOption ("Brushes", "2"), "mode");   // value tokens match too
        EXPECT_EQ (ContentBundle::getBundleOption ("Brushes", "fast"), "label");
        EXPECT_EQ (ContentBundle::getBundleOption ("Brushes", "label"), "\"two words\"");
        EXPECT_EQ (ContentBundle::getBundleOption ("Brushes", "missing"), "");
        EXPECT_EQ (ContentBundle::getBundleOption ("Canvas", "mode"), "");

        // loadBundleData appends to the block: "x" becomes "xlinen", and the entry that isn't
        // there adds nothing.
        juce::MemoryBlock appended ("x", 1);
        ContentBundle::loadBundleData ("Canvas", "Linen", appended);
        ContentBundle::loadBundleData ("Canvas", "nope", appended);
        EXPECT_EQ (appended.toString(), "xlinen");
    }
}

TEST (ContentBundleWriter, EntriesAreScrambledWhenTheVersionSaysSo)
{
    for (int version : { 0, 1, 2 })
    {
        ContentBundleWriter writer (version);
        ASSERT_TRUE (writer.addEntry ("G", "e", textBlock ("ABC")));
        const BundleInMemory bundle (write (writer, false));

        EXPECT_EQ (ContentBundle::getBinaryFileVersion(), version);
        const auto groups = ContentBundle::getGroups();
        // ASSERT, because the lines below index groups[0] and groups[1].
        ASSERT_EQ (groups.size(), 2u);   // the version pair is a record too
        EXPECT_EQ (groups[0].name, "binaryFileVersion");
        EXPECT_EQ (groups[0].optionText, juce::String (version));
        ASSERT_EQ (groups[1].count, 1);

        // Entries start right after the header.
        EXPECT_EQ (groups[1].entryLocations[0], ContentBundleFormat::kOffsetBytes);
        const auto* stored = static_cast<const std::uint8_t*> (bundle.bytes.getData()) + ContentBundleFormat::kOffsetBytes;
        // Version 0 stores the bytes as they are; 1 and 2 store each byte XORed with the key. XOR
        // undoes itself, so the same text reads back for all three.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (stored[i], version > 0 ? ("ABC"[i] ^ ContentBundleFormat::kScrambleKey) : "ABC"[i]);

        EXPECT_EQ (entryText ("G", "e"), "ABC");
    }
}

TEST (ContentBundleWriter, ImageEntriesDecodeIntoEveryImageType)
{
    juce::Image picture (juce::Image::RGB, 2, 1, true);
    // The colour is chosen so that its grey average is not a whole number: 181 / 3 is 60.33, and
    // the alpha image must hold 60.
    picture.setPixelAt (0, 0, juce::Colour::fromRGB (30, 60, 91));
    picture.setPixelAt (1, 0, juce::Colour::fromRGB (255, 0, 0));

    ContentBundleWriter writer;
    ASSERT_TRUE (writer.addEntry ("Paper", "Paper\\grain.png", pngOf (picture)));
    // The first four bytes are those of a real PNG signature and the rest is not, so the entry is
    // found but its decoding has to fail.
    ASSERT_TRUE (writer.addEntry ("Paper", "broken.png", textBlock ("\x89PNG not really")));
    const BundleInMemory bundle (write (writer, true));

    const auto decoded = ContentBundle::loadBundleJuceImage ("Paper", "grain");
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 2);

    auto rgba = sxAdopt (ContentBundle::loadBundleImage ("Paper", "grain"));
    ASSERT_NE (rgba, nullptr);
    EXPECT_EQ (rgba->getPixel (0, 0), PackedArgb::fromArgb (255, 30, 60, 91));

    auto alpha = sxAdopt (ContentBundle::loadBundleAlphaImage ("Paper", "grain"));
    ASSERT_NE (alpha, nullptr);
    EXPECT_EQ (alpha->pixels[0], 60);   // (30 + 60 + 91) / 3
    EXPECT_EQ (alpha->pixels[1], 85);

    EXPECT_FALSE (ContentBundle::loadBundleJuceImage ("Paper", "broken").isValid());
    EXPECT_EQ (ContentBundle::loadBundleImage ("Paper", "broken"), nullptr);
    EXPECT_EQ (ContentBundle::loadBundleAlphaImage ("Paper", "missing"), nullptr);
}

TEST (ContentBundleWriter, FoldersBecomeGroupsAndTheBundleFileIsFoundBesideTheProgram)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (juce::String ("bundle") + "_" + juce::Uuid().toString(), "");
    const auto content = root.getChildFile ("content");
    // create() also makes the missing parent folders, which the writes into content and Canvas
    // below rely on.
    content.getChildFile ("Canvas/Fine/linen.jpg").create();
    content.getChildFile ("Canvas/Fine/linen.jpg").replaceWithText ("L");
    content.getChildFile ("Canvas/cotton.png").replaceWithText ("C");
    content.getChildFile ("Canvas/.DS_hidden").replaceWithText ("H");
    content.getChildFile ("Brushes_optionData.txt").replaceWithText ("scale 2");
    content.getChildFile ("README").replaceWithText ("ignored");

    ContentBundleWriter writer;
    ASSERT_TRUE (writer.addFolder (content));
    // Only linen.jpg and cotton.png count. The hidden file and the loose README are skipped, and
    // the _optionData file becomes the options of group Brushes.
    EXPECT_EQ (writer.getNumEntries(), 2);
    EXPECT_FALSE (writer.addFolder (root.getChildFile ("missing")));

    const auto program = root.getChildFile ("program");
    program.createDirectory();
    ASSERT_TRUE (writer.writeToFile (program.getChildFile ("VelmoriaStudio.bin"), false));

    // The variable must point at the folder before the index is loaded, since that is when the
    // bundle is looked for.
    setenv ("VELMORIA_PROGRAM_DIR", program.getFullPathName().toRawUTF8(), 1);
    ContentBundle::loadBundleIndex();
    // Subfolders become part of the stored name, joined with backslashes, while linen alone still
    // finds the file inside Fine.
    EXPECT_EQ (ContentBundle::listBundleImageNames ("Canvas", true).joinIntoString (","), "Canvas\\Fine\\linen.jpg,Canvas\\cotton.png");
    EXPECT_EQ (entryText ("Canvas", "linen"), "L");
    EXPECT_EQ (ContentBundle::getBundleOption ("Brushes", "scale"), "2");

    // Readers on two threads at once share one index.
    std::thread other ([] { for (int i = 0; i < 50; ++i) EXPECT_EQ (entryText ("Canvas", "cotton"), "C"); });
    // This thread asks for a partial path, which matches neither name form, so misses run beside
    // the other thread's hits.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (entryText ("Canvas", "Fine\\linen"), "<none>");
    // The other reader must be done before the bundle is deleted and the shared index loaded anew.
    other.join();

    // Without a bundle everything is empty.
    program.getChildFile ("VelmoriaStudio.bin").deleteFile();
    ContentBundle::loadBundleIndex();
    EXPECT_EQ (ContentBundle::countBundleImages ("Canvas"), 0);
    EXPECT_TRUE (ContentBundle::listBundleGroups().isEmpty());
    EXPECT_EQ (entryText ("Canvas", "linen"), "<none>");

    // The variable goes first, then the index is loaded again, so that tests running later in this
    // process don't read from the folder about to be deleted.
    unsetenv ("VELMORIA_PROGRAM_DIR");
    ContentBundle::loadBundleIndex();
    root.deleteRecursively();
}
