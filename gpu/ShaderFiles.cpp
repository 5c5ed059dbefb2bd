#include "gpu/ShaderFiles.h"

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// Interim loader: reads the files beside the sources once and keeps their texts.
const char* shaderFileText (const char* name)
{
    static std::map<std::string, std::string> texts;
    const std::string key (name != nullptr ? name : "");
    auto it = texts.find (key);
    if (it == texts.end())
    {
        juce::File folder;
        for (auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
             dir.exists() && ! dir.isRoot(); dir = dir.getParentDirectory())
            if (dir.getChildFile ("gpu/shaders").isDirectory())
            {
                folder = dir.getChildFile ("gpu/shaders");
                break;
            }
        const juce::File file = folder.getChildFile (juce::String (key));
        std::string text = file.existsAsFile() ? file.loadFileAsString().toStdString() : std::string();
        it = texts.emplace (key, std::move (text)).first;
    }
    return it->second.c_str();
}
