#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** XML parsing for text that comes from files and stored values.

    The framework's parser descends recursively and expands entities declared in
    a document type's internal subset, so deep nesting or entity definitions in
    hostile text could exhaust the stack or memory. These functions check the
    text first and refuse such documents. */
namespace SafeXml
{
    /** The deepest element nesting accepted. */
    inline constexpr int kMaxDepth = 256;

    /** True when the text nests elements no deeper than kMaxDepth and carries no
        document-type internal subset (no entity definitions). */
    bool isSafeToParse (const juce::String& text);

    /** The document element of the text, or null when the text is refused or
        does not parse. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** The document element of a file no larger than maxBytes, or null when the
        file is missing, too large, refused or does not parse. */
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes = 64 * 1024 * 1024);
}
