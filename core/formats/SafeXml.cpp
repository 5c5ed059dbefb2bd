#include "core/formats/SafeXml.h"
#include "platform/StoredFileReading.h"

#include <cstring>

namespace
{
    using CharPtr = juce::String::CharPointerType;

    bool startsWith (CharPtr p, const char* prefix, bool ignoreCase = false)
    {
        for (; *prefix != 0; ++prefix)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                return false;
            if (ignoreCase ? juce::CharacterFunctions::toLowerCase (c) != juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) *prefix)
                           : c != (juce::juce_wchar) *prefix)
                return false;
        }
        return true;
    }

    /** Moves p just past the terminator; false when the text ends first. */
    bool skipPast (CharPtr& p, const char* terminator)
    {
        const int index = p.indexOf (juce::CharPointer_ASCII (terminator));
        if (index < 0)
            return false;
        p += index + (int) std::strlen (terminator);
        return true;
    }
}

namespace SafeXml
{
    bool isSafeToParse (const juce::String& text)
    {
        // Entity definitions are what the framework expands; none of our
        // documents has one.
        if (text.containsIgnoreCase ("<!ENTITY"))
            return false;

        int depth = 0;
        auto p = text.getCharPointer();

        // The framework's parser loops for ever on a processing instruction
        // anywhere but at the start ("<?xml ...?>"), so only that one is taken.
        {
            auto start = p.findEndOfWhitespace();
            if (*start == 0xfeff)
                start = (++start).findEndOfWhitespace();
            if (startsWith (start, "<?"))
            {
                p = start;
                if (! skipPast (p, "?>"))
                    return false;
            }
            if (p.indexOf (juce::CharPointer_ASCII ("<?")) >= 0)
                return false;   // anywhere else, even inside a comment
        }

        for (;;)
        {
            const auto c = *p;
            if (c == 0)
                return true;

            if (c != '<')
            {
                ++p;
                continue;
            }

            auto next = p + 1;
            if (startsWith (next, "!--"))
            {
                if (! skipPast (p, "-->"))
                    return true;   // unterminated: the parser reports it
                continue;
            }
            if (startsWith (next, "![CDATA["))
            {
                if (! skipPast (p, "]]>"))
                    return true;
                continue;
            }
            if (*next == '?')
                return false;   // a second processing instruction
            if (*next == '!')
            {
                // A document type or other declaration: an internal subset may
                // define entities, which are refused.
                for (++p; *p != 0 && *p != '>'; ++p)
                    if (*p == '[' || *p == '<')
                        return false;
                continue;
            }
            if (*next == '/')
            {
                depth = juce::jmax (0, depth - 1);   // a stray close ends the document
                ++p;
                continue;
            }

            // An opening tag: find its end outside quoted attribute values.
            juce::juce_wchar quote = 0, last = 0;
            for (++p; *p != 0; ++p)
            {
                const auto t = *p;
                if (quote != 0)
                {
                    if (t == quote)
                        quote = 0;
                }
                else if (t == '"' || t == '\'')
                    quote = t;
                else if (t == '>')
                    break;
                if (t == '<')
                    return false;   // never inside a tag, quoted or not
                last = t;
            }

            if (! (*p == '>' && last == '/'))
                if (++depth > kMaxDepth)
                    return false;
        }
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        // Text holding invalid UTF-8 is no document of ours, and the parser's
        // reading of it can loop. The bytes are measured directly: the text's own
        // count reads a cut-off sequence as one character.
        if (text.isEmpty()
            || ! juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) std::strlen (text.toRawUTF8()))
            || ! isSafeToParse (text))
            return {};
        return juce::parseXML (text);
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes)
    {
        juce::String text;
        if (maxBytes < 0 || StoredFileReading::readText (file, (std::size_t) maxBytes, text) != StoredFileReading::Outcome::read)
            return {};
        return parse (text);
    }
}
