#pragma once

#include <juce_core/juce_core.h>

/** A check of the settings files that the framework's properties file reads
    with readers of its own (its XML parser descends recursively, its binary
    reader inflates without a limit). Our readers look at the file first; a file
    they refuse is moved aside before the framework opens it. */
namespace SettingsFileCheck
{
    /** The largest settings file taken: room for a stack whose settings carry
        the largest packed picture a property set reads (as base-64 text). */
    inline constexpr juce::int64 kMaxFileBytes = (juce::int64) 512 << 20;

    /** True when the file is missing, or when our readers accept it in the form
        the framework would take it in: the binary form (first word "PROP" or
        "CPRP") within the property set's limits, otherwise text that SafeXml would
        hand to the framework's parser. */
    bool isAcceptable (const juce::File& file);

    /** Renames a file that isAcceptable refuses to its name with ".refused"
        appended (replacing an older one); true when the file is now acceptable. */
    bool setAsideIfRefused (const juce::File& file);
}
