// Outside XML reaches the framework's parser only through SafeXml: the settings
// files the framework reads itself are checked first, and no program source
// calls the framework's parser directly.

#include "tests/support/BuildPaths.h"
#include "core/formats/SettingsFileCheck.h"
#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
    // Wraps depth nested elements in an otherwise ordinary settings value; a depth of 2 gives
    // <d><d></d></d>. The tags balance, so the depth is what sets the text apart.
    juce::String deeplyNested (int depth)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"a\">");
        juce::MemoryOutputStream open, close;
        for (int i = 0; i < depth; ++i)
            open << "<d>";
        for (int i = 0; i < depth; ++i)
            close << "</d>";
        return text + open.toString() + close.toString() + "</VALUE></PROPERTIES>";
    }

    struct TempFolder
    {
        // This picks a free name without creating anything, so the constructor has to make the
        // folder. The destructor also removes it when an assertion ends a test early.
        juce::File folder = juce::File::createTempFile ("settingscheck");
        TempFolder()  { folder.createDirectory(); }
        ~TempFolder() { folder.deleteRecursively(); }
    };
}

TEST (SettingsFileCheck, RefusedFilesAreSetAsideAndOthersKept)
{
    TempFolder temp;
    SxPropertySet plain;
    // Two of the writers below capture this set by reference, so it has to outlive the table.
    plain.setInt ("a", 1);

    struct Case { const char* name; std::function<void (const juce::File&)> write; bool acceptable; };
    // Acceptable means harmless to hand to the framework, not readable as settings. Garbage and
    // empty files therefore pass, while deep nesting, an entity definition and an oversized pair
    // count are refused.
    const Case cases[] = {
        { "xml", [] (const juce::File& f) { f.replaceWithText ("<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>"); }, true },
        { "deep", [] (const juce::File& f) { f.replaceWithText (deeplyNested (50000)); }, false },
        { "entity", [] (const juce::File& f) { f.replaceWithText ("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><PROPERTIES>&a;</PROPERTIES>"); }, false },
        { "garbage", [] (const juce::File& f) { f.replaceWithText ("not settings at all"); }, true },   // unreadable, harmless
        { "empty", [] (const juce::File& f) { f.create(); }, true },
        { "binary", [&] (const juce::File& f) { SxPropertySet::saveToFile (plain, f, false); }, true },
        { "compressed", [&] (const juce::File& f) { SxPropertySet::saveToFile (plain, f, true); }, true },
        { "too many pairs", [] (const juce::File& f)
          {
              juce::MemoryOutputStream out;
              // The plain format is a magic number, a pair count, then each name and value ended
              // by a zero byte. All the announced pairs are really written, so the file agrees
              // with its own count and is just ten pairs over the limit.
              out.writeInt (SxPropertySet::kPlainFileMagic);
              out.writeInt (SxPropertySet::kMaxPairsPerRead + 10);
              for (int i = 0; i < SxPropertySet::kMaxPairsPerRead + 10; ++i)
              {
                  out << "k" << juce::String (i);
                  // Writing text to the stream adds no terminator, so the zero bytes are written
                  // by hand.
                  out.writeByte (0);
                  out << "v";
                  out.writeByte (0);
              }
              f.replaceWithData (out.getData(), out.getDataSize());
          }, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::File file = temp.folder.getChildFile (juce::String (c.name) + ".plist");
        c.write (file);
        // This has to come before the set-aside call, which moves a refused file away from this
        // path.
        EXPECT_EQ (SettingsFileCheck::isAcceptable (file), c.acceptable);
        // True is expected for both outcomes: an acceptable file left in place and a refused one
        // moved.
        EXPECT_TRUE (SettingsFileCheck::setAsideIfRefused (file));
        EXPECT_EQ (file.existsAsFile(), c.acceptable);
        // The suffix goes after the full name, so deep.plist becomes deep.plist.refused in the
        // same folder, and an accepted file must leave no such copy.
        EXPECT_EQ (file.getSiblingFile (file.getFileName() + ".refused").existsAsFile(), ! c.acceptable);
    }
    // A file that does not exist counts as acceptable.
    EXPECT_TRUE (SettingsFileCheck::isAcceptable (temp.folder.getChildFile ("missing.plist")));
}

TEST (SettingsFileCheck, NoProgramSourceParsesXmlPastSafeXml)
{
    // The source tree; the framework's parser recurses without a depth limit, so
    // only SafeXml may call it, and a framework properties file's own XML getter
    // (which calls it) is not used where properties files are.
    const juce::File root (VELMORIA_SOURCE_ROOT);
    // Stops at once if the root path is wrong, since the folders below are skipped when missing.
    ASSERT_TRUE (root.getChildFile ("core/formats/SafeXml.cpp").existsAsFile()) << root.getFullPathName();

    juce::StringArray offenders;
    int scanned = 0;
    // The tests folder is not in the list, so the search words in this file do not report
    // themselves. A new source folder has to be added here to be covered.
    for (const char* folder : { "platform", "core", "imaging", "shading", "gpu", "layers", "effects", "finishing", "widgets",
                                "app", "tools", "presets", "panels", "plugin", "optional", "content", "fuzz", "bench" })
    {
        const juce::File dir = root.getChildFile (folder);
        if (! dir.isDirectory())
            continue;
        for (const auto& entry : juce::RangedDirectoryIterator (dir, true, "*.cpp;*.h", juce::File::findFiles))
        {
            const juce::File file = entry.getFile();
            if (file == root.getChildFile ("core/formats/SafeXml.cpp"))
                continue;
            ++scanned;
            const juce::String text = file.loadFileAsString();
            // This is a plain text search, so a mention in a comment counts as well. The first two
            // words offend alone, while the last two must occur in the same file.
            if (text.contains ("parseXML") || text.contains ("XmlDocument")
                || (text.contains ("PropertiesFile") && text.contains ("getXmlValue")))
                offenders.add (file.getRelativePathFrom (root));
        }
    }
    // Without a minimum, a scan that found no files would pass with an empty list of offenders.
    EXPECT_GT (scanned, 100);
    EXPECT_TRUE (offenders.isEmpty()) << offenders.joinIntoString (", ");
}
