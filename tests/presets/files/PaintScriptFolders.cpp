/*
 * Builds a throwaway build folder out of links, points the paint script at it through two
 * environment variables, and runs the script as a child process. A PaintScriptFolders has to be
 * alive while runPaintScript runs, because the child inherits the variables from this process.
 */
#include "PaintScriptFolders.h"

#include <cstdlib>

PaintScriptFolders::PaintScriptFolders (const char* rootName, const juce::File& program, const juce::File& bundle,
                                        const std::vector<Tool>& tools)
    : root (juce::File::createTempFile (rootName)), build (root.getChildFile ("build")), appdata (root.getChildFile ("appdata"))
{
    build.getChildFile ("shipped").createDirectory();
    appdata.createDirectory();
    program.createSymbolicLink (build.getChildFile ("VelmoriaStudio"), true);
    bundle.createSymbolicLink (build.getChildFile ("VelmoriaStudio.bin"), true);
    for (const auto& tool : tools)
        tool.first.createSymbolicLink (build.getChildFile (tool.second), true);
    build.getChildFile ("shipped/styles.txt").replaceWithText ("alla-prima\tAlla Prima\n");
    setenv ("BUILD_DIR", build.getFullPathName().toRawUTF8(), 1);
    setenv ("VELMORIA_APPDATA_DIR", appdata.getFullPathName().toRawUTF8(), 1);
}

PaintScriptFolders::~PaintScriptFolders()
{
    unsetenv ("BUILD_DIR");
    unsetenv ("VELMORIA_APPDATA_DIR");
    // Deletes the links themselves; the linked program, bundle and tools are not followed and
    // stay.
    root.deleteRecursively();
}

juce::File scriptPaintingProgram (const juce::File& built)
{
    if (const char* named = std::getenv ("VELMORIA_LOOK_PROGRAM"))
        if (juce::File (named).existsAsFile())
            return juce::File (named);
    return built;
}

PaintScriptRun runPaintScript (const juce::File& sourceRoot, const juce::StringArray& arguments)
{
    juce::StringArray command { "bash", sourceRoot.getChildFile ("scripts/paint.sh").getFullPathName() };
    command.addArray (arguments);
    juce::ChildProcess process;
    PaintScriptRun run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // Reads until the script closes its output, before the wait, so a full pipe can't block it. A
    // failed start above keeps exitCode at -1.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (300000);
    run.exitCode = (int) process.getExitCode();
    return run;
}
