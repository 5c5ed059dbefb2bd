/*
 * Finds embedded shader texts by exact, case-sensitive name in a linear walk over a generated
 * table.
 */
#include "gpu/ShaderFiles.h"

#include <cstring>

// Generated at build time from the files under gpu/shaders.
extern const ShaderFileEntry shaderFileTable[];
extern const int shaderFileCount;

// The pointer comes straight from the table, so the caller must not free it.
const char* shaderFileText (const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (int i = 0; i < shaderFileCount; ++i)
        if (std::strcmp (shaderFileTable[i].name, name) == 0)
            return shaderFileTable[i].text;
    return nullptr;
}

juce::String shaderFile (const char* name)
{
    const char* text = shaderFileText (name);
    jassert (text != nullptr);
    return text != nullptr ? juce::String (text) : juce::String();
}

juce::StringArray shaderFileNames()
{
    // Names are added in table order; nothing is sorted here.
    juce::StringArray names;
    for (int i = 0; i < shaderFileCount; ++i)
        names.add (shaderFileTable[i].name);
    return names;
}
