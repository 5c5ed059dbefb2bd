#include "optional/imaging/gpu/OptionalShaderFiles.h"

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
