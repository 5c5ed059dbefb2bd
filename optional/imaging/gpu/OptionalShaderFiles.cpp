/*
 * Looks shader texts up by name in a table built into the library and assembles fragment sources
 * from them. A lookup scans the table from the start and the first match wins; the String form and
 * the include expansion both rest on that scan.
 */
#include "optional/imaging/gpu/OptionalShaderFiles.h"

#include "gpu/ShaderText.h"

#include <cstring>

// Generated at build time from the files under optional/imaging/shaders.
extern const ShaderFileEntry optionalShaderFileTable[];
extern const int optionalShaderFileTableCount;

const char* optionalShaderFileText (const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (int i = 0; i < optionalShaderFileTableCount; ++i)
        if (std::strcmp (optionalShaderFileTable[i].name, name) == 0)
            return optionalShaderFileTable[i].text;
    return nullptr;
}

juce::String optionalShaderFile (const char* name)
{
    const char* text = optionalShaderFileText (name);
    jassert (text != nullptr);
    return text != nullptr ? juce::String (text) : juce::String();
}

juce::StringArray optionalShaderFileNames()
{
    juce::StringArray names;
    for (int i = 0; i < optionalShaderFileTableCount; ++i)
        names.add (optionalShaderFileTable[i].name);
    return names;
}

juce::String optionalFragmentSource (const char* name)
{
    juce::StringArray lines;
    lines.addLines (optionalShaderFile (name));
    // Includes go one level deep: a replaced line holds the other file's whole text and is not
    // scanned again. An unknown name trips the assertion in debug builds and otherwise leaves an
    // empty line.
    for (auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (trimmed.startsWith ("#include \"") && trimmed.endsWith ("\""))
            line = optionalShaderFile (trimmed.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false).toRawUTF8());
    }
    return juce::String (swizzlePreludeText()) + lines.joinIntoString ("\n") + "\n";
}
