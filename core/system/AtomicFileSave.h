#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Saving a file so that it is always either the old file or the whole new one:
    the bytes go to a new temporary file beside the target (a unique name, created
    exclusively, so no other file is touched and two saves of one target never
    share it), every write is checked, the file is flushed to the disk and only
    then renamed over the target. A failed save removes its temporary file and
    leaves the target as it was. */
namespace AtomicFileSave
{
    /** Writes the target through a temporary file; `write` puts the bytes into the
        stream and returns false when a write of its own failed. The new file gets
        the old one's permissions, or the usual ones for a new file. True when the
        target now holds everything written. */
    bool save (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, int bufferSize = 16384);

    /** The same for a block of bytes. */
    bool save (const juce::File& target, const void* data, std::size_t size);

    /** What became of a save under a new name. */
    enum class NewFileResult
    {
        written,     ///< the target now holds every byte
        nameTaken,   ///< a file of that name exists; it was not touched
        failed       ///< nothing was written (no file of that name was made)
    };

    /** Writes the bytes as a new file: as save, but the finished temporary file
        only claims the target's name when no file holds it (never replacing one,
        and with no moment between looking and claiming). */
    NewFileResult saveNew (const juce::File& target, const void* data, std::size_t size);
}
