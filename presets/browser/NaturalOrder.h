#pragma once

#include <juce_core/juce_core.h>

/** The order of every file list a person sees in the preset browser: by file name,
    lower-cased, with runs of decimal digits compared as numbers ("Soft 2" before
    "Soft 10", "a" before "B"). */
namespace NaturalOrder
{
    /** Negative, zero or positive as a sorts before, with or after b. A digit sorts
        before a non-digit; a name that ends first sorts first. */
    int compare (const juce::String& a, const juce::String& b);

    /** Sorts the files by their file names (the text after the last separator). */
    void sortByFileName (juce::Array<juce::File>& files);

    /** The non-hidden folders directly inside the folder, sorted by name (none when
        the folder does not exist). */
    juce::Array<juce::File> listFolders (const juce::File& folder);
}
