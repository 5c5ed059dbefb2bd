#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The batch form of the command line: "-r" followed by "photo,painting". */
namespace BatchCommandLine
{
    struct Paths
    {
        juce::File source, destination;
    };

    /** True when the arguments ask for a batch run (their first is "-r"). */
    bool isBatchRun (const juce::StringArray& arguments);

    /** The two paths of a batch run: the argument after "-r" (or the rest of the
        arguments joined by blanks), split at its first comma, each path kept
        verbatim apart from surrounding quotes and blanks; relative paths resolve
        against the working folder. None when either path is missing or the first
        names nothing that exists (a photo's name holding a comma is cut there, and
        no other cut is guessed); then whyNot, when given, receives a message for
        the person who started the run. */
    std::optional<Paths> parse (const juce::StringArray& arguments, const juce::File& workingFolder,
                                juce::String* whyNot = nullptr);

    /** The file itself when it does not exist, else the first free name of the form
        "name (n).ext" in its folder, n counting from 1; ext is the file name's last
        extension (none when the name has no dot). A name to propose: a file written
        beside others claims its name as it writes (AtomicFileSave::saveAsNew). */
    juce::File firstFreeFile (const juce::File& file);
}
