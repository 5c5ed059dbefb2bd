/*
 * Checks which texts the XML wrapper lets through and which it turns down with a null result.
 * Ordinary documents must parse, while texts that can keep the framework's parser looping must be
 * refused before they reach it. Both tests run a table of texts through the same parse call and
 * trace the text at hand, so a failure names its case.
 */
#include "core/formats/SafeXml.h"

#include "XmlHangCases.h"

#include <gtest/gtest.h>

namespace
{
    // The length is passed because the byte tables need not end in a zero. Callers must take
    // sizeof on the array itself, as a pointer would give the wrong size.
    juce::String textOf (const unsigned char* bytes, size_t size)
    {
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);
    }
}

TEST (SafeXml, AcceptsOurDocuments)
{
    // These hold markup that a strict filter could wrongly refuse: a declaration at the very
    // start, a document type, an escaped ampersand, a comment, and a CDATA section whose content
    // looks like a tag.
    const char* documents[] = {
        "<plist><dict><key>a</key><string>1</string></dict></plist>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict><key>a</key><string>x &amp; y</string></dict></plist>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"x.dtd\">\n<dict><key>k</key><integer>3</integer></dict>",
        "<plist><!-- a comment --><dict><key>c</key><string><![CDATA[<not a tag>]]></string></dict></plist>",
    };
    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        EXPECT_NE (SafeXml::parse (juce::String::fromUTF8 (document)), nullptr);
    }
}

TEST (SafeXml, RefusesTextTheParserLoopsOn)
{
    const juce::String cases[] = {
        // A processing instruction after the start, also inside what looks like a tag.
        "<plist><dict><key>a<?xml version=\"1.0\"?></key></dict></plist>",
        "<?t><i\"UTF-8\"?>\n<pey4at><ctdi><key4`<?xU?>\x03<plist><dict><tict><key2a<?xml",
        "<plist a=\"<b>\"><dict/></plist>",
        // Invalid UTF-8, also a sequence cut off by the end of the text.
        juce::String::fromUTF8 ("<plist><dict><key>\xff\x1f</key></dict></plist>"),
        juce::String::fromUTF8 ("?<<x\xc1\x87[m\xc2\x90s\xdd"),
        // Texts the framework's parser looped on.
        textOf (XmlHangCases::valid_utf8, sizeof (XmlHangCases::valid_utf8)),
        textOf (XmlHangCases::invalid_utf8, sizeof (XmlHangCases::invalid_utf8)),
        textOf (XmlHangCases::embedded_nul, sizeof (XmlHangCases::embedded_nul)),
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 80).toStdString());
        // If such a text got through to the parser, this call might not return, so a regression
        // can show up as a hang.
        EXPECT_EQ (SafeXml::parse (text), nullptr);
    }
}
