#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** A folder standing for the build folder of scripts/paint.sh: links to the
    program, its bundle and the tools the script runs (newer than every source, so
    the script builds nothing), and the list of styles. BUILD_DIR and
    VELMORIA_APPDATA_DIR name it while it lives; the folder goes with it. */
struct PaintScriptFolders
{
    /** A tool to link: the built file and its name in the build folder. */
    using Tool = std::pair<juce::File, juce::String>;

    PaintScriptFolders (const char* rootName, const juce::File& program, const juce::File& bundle,
                        const std::vector<Tool>& tools);
    ~PaintScriptFolders();

    juce::File root, build, appdata;
};

/** What one run of scripts/paint.sh ended with and printed. */
struct PaintScriptRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs scripts/paint.sh of the source tree with these arguments (an argument
    vector, no shell string) and waits for it. */
PaintScriptRun runPaintScript (const juce::File& sourceRoot, const juce::StringArray& arguments);
