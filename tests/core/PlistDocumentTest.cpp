/*
 * Checks a property-list document by filling it with typed entries or loading it from text or a
 * file, then reading it back through the getters. Values are held as text in a flat run of key and
 * value elements under one dict, so the expected results follow from how numbers are printed and
 * how that run is searched. Saving and loading meet in a round trip through a temporary file.
 * Failed loads must leave a document that can still be queried.
 */
#include "core/formats/PlistDocument.h"

#include <gtest/gtest.h>

namespace
{
    juce::File tempFile (const char* name)
    {
        // This picks an unused name but creates nothing, so the same helper can supply a path that
        // must be missing. The Uuid keeps names from different runs apart.
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (juce::String (name) + "_" + juce::Uuid().toString(), ".plist");
    }
}

TEST (PlistDocument, TypedEntriesReadBackByKey)
{
    PlistDocument doc;
    doc.addString ("name", "Canvas");
    doc.addInt ("count", -12);
    // The float is stored with six significant digits, so 1234567 becomes 1.23457e+06 and reads
    // back as 1234570.
    doc.addFloat ("scale", 1234567.0f);
    doc.addBool ("on", true);
    doc.addBool ("off", false);

    EXPECT_EQ (doc.getString ("name"), "Canvas");
    EXPECT_EQ (doc.getInt ("count"), -12);
    EXPECT_FLOAT_EQ (doc.getFloat ("scale"), 1234570.0f);
    EXPECT_TRUE (doc.getBool ("on"));
    EXPECT_FALSE (doc.getBool ("off"));
    // An absent key gives the type's empty value, so a caller cannot tell it from a stored "" or
    // 0.
    EXPECT_EQ (doc.getString ("missing"), "");
    EXPECT_EQ (doc.getInt ("missing"), 0);

    const auto text = doc.getRoot()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    EXPECT_EQ (text, "<dict><key>name</key><string>Canvas</string><key>count</key><integer>-12</integer>"
                     "<key>scale</key><float>1.23457e+06</float><key>on</key><bool>1</bool><key>off</key><bool>0</bool></dict>");
}

TEST (PlistDocument, ScansCompareEveryChildAndPositionsStopEarly)
{
    PlistDocument doc;
    // As a flat list the children are a, b, b, x, c, TRUE. Looking up "b" matches the second
    // child, a string, so the answer is the third child and not x.
    ASSERT_TRUE (doc.loadFromText ("<dict><key>a</key><string>b</string><key>b</key><string>x</string>"
                                   "<key>c</key><bool>TRUE</bool></dict>"));

    // "b" first occurs as a value: the key after it answers.
    EXPECT_EQ (doc.getString ("b"), "b");
    EXPECT_EQ (doc.getString ("TRUE"), "");   // the last child: nothing follows
    EXPECT_TRUE (doc.getBool ("c"));

    // Three entries answer index 0 only.
    EXPECT_EQ (doc.getStringAt (0), "b");
    // A second entry with the value x exists, yet index 1 gives the default, just as an index out
    // of range does.
    EXPECT_EQ (doc.getStringAt (1), "");
    EXPECT_EQ (doc.getStringAt (2), "");
    EXPECT_EQ (doc.getStringAt (-1), "");

    // A bool scan goes on past texts that decide nothing.
    PlistDocument bools;
    ASSERT_TRUE (bools.loadFromText ("<dict><key>k</key><string>maybe</string><key>k</key><bool>false</bool>"
                                     "<key>k</key><bool>1</bool><key>x</key><integer>1</integer>"
                                     "<key>y</key><integer>2</integer><key>z</key><integer>3</integer></dict>"));
    // "maybe" is passed over, then "false" settles the answer, so the later 1 under the same key
    // is not reached.
    EXPECT_FALSE (bools.getBool ("k"));
    EXPECT_FALSE (bools.getBool ("none"));
    EXPECT_FALSE (bools.getBoolAt (0));   // "maybe"
    EXPECT_FALSE (bools.getBoolAt (1));   // "false"
    EXPECT_TRUE (bools.getBoolAt (2));
    EXPECT_EQ (bools.getIntAt (3), 1);    // 6 entries: indexes 0 to 3 answer
    // Index 4 would be y with the value 2, but it lies past the last answering index and gives 0.
    EXPECT_EQ (bools.getIntAt (4), 0);
    EXPECT_FLOAT_EQ (bools.getFloatAt (3), 1.0f);
}

TEST (PlistDocument, LoadsTheDictOfAPlistAndSavesItWithTheDocumentType)
{
    PlistDocument doc;
    ASSERT_TRUE (doc.loadFromText ("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><string>v</string></dict></plist>"));

    const auto file = tempFile ("plist");
    ASSERT_TRUE (doc.saveToFile (file.getFullPathName()));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""));
    EXPECT_TRUE (text.contains ("PropertyList-1.0.dtd\">\r\n<dict>"));
    // The plist wrapper is dropped on saving, so loading must also accept a bare dict as the root.
    EXPECT_FALSE (text.contains ("<plist"));

    PlistDocument back;
    ASSERT_TRUE (back.loadFromFile (file.getFullPathName()));
    EXPECT_EQ (back.getPath(), file.getFullPathName());
    EXPECT_EQ (back.getString ("k"), "v");
    file.deleteFile();

    PlistDocument bad;
    // Well-formed XML is not enough: a plist holding an array has no dict to adopt.
    EXPECT_FALSE (bad.loadFromText ("<plist><array/></plist>"));
    EXPECT_FALSE (bad.isValid());
    EXPECT_EQ (bad.getString ("k"), "");
    EXPECT_FALSE (bad.loadFromText ("<dict>" + juce::String::repeatedString ("<dict>", 1000)));
    EXPECT_FALSE (bad.loadFromFile (tempFile ("missing").getFullPathName()));
    // A document without a root refuses to save.
    EXPECT_FALSE (bad.saveToFile (tempFile ("never").getFullPathName()));
}
