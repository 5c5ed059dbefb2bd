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

/** The program that paints: the one VELMORIA_LOOK_PROGRAM names when set, else
    the build's own (built). scripts/test.sh names the Release program there when
    the tests run under the sanitizers: what the script tests check is the script's
    choice of stack (the stack tools it runs stay the instrumented ones) and what
    the program makes of it, while the instrumented program's own batch run and the
    layers' renders have tests of their own under the sanitizers. */
juce::File scriptPaintingProgram (const juce::File& built);

/** What one run of scripts/paint.sh ended with and printed. */
struct PaintScriptRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs scripts/paint.sh of the source tree with these arguments (an argument
    vector, no shell string) and waits for it. */
PaintScriptRun runPaintScript (const juce::File& sourceRoot, const juce::StringArray& arguments);
