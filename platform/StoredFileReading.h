#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Reading a stored file whole, with a bound on what is read. A file's reported
    size can't be trusted for that: a device reports 0 and gives bytes for ever, a
    named pipe blocks until someone writes to it, and a file may grow while it is
    read. So only a regular file is read (a link to one is followed), it is opened
    without waiting, and no more than the limit and one byte is ever read. */
namespace StoredFileReading
{
    enum class Outcome
    {
        read,         ///< the bytes are the file's, whole
        missing,      ///< nothing of that name, or it could not be opened
        notAFile,     ///< a folder, device, pipe or socket
        tooLarge,     ///< more than the limit
        failed        ///< a read failed
    };

    /** Reads the file into bytes (replacing what they held); bytes are left empty
        unless the outcome is `read`. */
    Outcome read (const juce::File& file, std::size_t limit, juce::MemoryBlock& bytes);

    /** The same as UTF-8 text; text is empty unless the outcome is `read`. */
    Outcome readText (const juce::File& file, std::size_t limit, juce::String& text);

    /** Opens a regular file for reading without waiting on it (a link to one is
        followed): the descriptor, or -1 with the reason in whyNot when given. */
    int openRegular (const juce::File& file, Outcome* whyNot = nullptr);

    /** A message for the person: what was wrong with the file, named in full. */
    juce::String describe (Outcome outcome, const juce::File& file);
}
