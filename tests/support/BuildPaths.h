#pragma once

// Files of the build and of the checkout that the tests and test tools use (the
// program, the plug-in, the content bundle, scripts). The build names each by its
// place relative to the folder of the program that uses it
// (cmake/Velmoria.cmake, velmoria_build_path): a path compiled in as it stands
// differs in every checkout, so a compiler cache shared between checkouts could
// reuse nothing compiled with one.

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <string>

/** The full path of a file given relative to this program's folder; the text
    stays valid for the program's life. */
inline const char* velmoriaBuildPath (const char* relative)
{
    static std::mutex lock;
    static std::map<std::string, std::string> resolved;
    const std::lock_guard<std::mutex> hold (lock);
    auto found = resolved.find (relative);
    if (found == resolved.end())
    {
        const juce::File folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
        found = resolved.emplace (relative, folder.getChildFile (relative).getFullPathName().toStdString()).first;
    }
    return found->second.c_str();
}
