#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Saving a file so that it is always either the old file or the whole new one.
    The bytes go to a file of their own in the target's folder, unnamed where the
    file system allows it (so a process killed while it writes leaves nothing
    behind), otherwise under a short unique name created exclusively; every write
    is checked and the file is flushed to the disk before it takes the target's
    name. A failed save removes what it wrote and leaves the target as it was. */
namespace AtomicFileSave
{
    /** Puts the bytes into the stream; false when a write of its own failed. */
    using Writer = std::function<bool (juce::OutputStream&)>;

    /** Writes the target, replacing a file of that name. The new file gets the old
        one's permissions, or the usual ones for a new file. True when the target
        now holds everything written. */
    bool save (const juce::File& target, const Writer& write, int bufferSize = 16384);

    /** The same for a block of bytes. */
    bool save (const juce::File& target, const void* data, std::size_t size);

    /** Called with the name a new file has just taken, before anything else can
        end the save (a signal's ending waits for it). */
    using Claimed = std::function<void (const juce::File&)>;

    /** Writes a new file without ever replacing one: under the target's name, or
        when that is taken, the first free "name (n).ext" (numberedSibling). The
        name is taken only once the whole file is written, by an operation that
        fails when the name exists, so saves running side by side, in this process
        or any other, each get a name of their own. Returns the file written, or
        File() when the save failed. */
    juce::File saveAsNew (const juce::File& target, const Writer& write, const Claimed& claimed = nullptr);

    /** The same for a block of bytes. */
    juce::File saveAsNew (const juce::File& target, const void* data, std::size_t size, const Claimed& claimed = nullptr);

    /** The name a new file tries at its n-th attempt (n = 0, 1, 2 …); File() when
        there are no more to try. */
    using NameFor = std::function<juce::File (int n)>;

    /** saveAsNew with names of the caller's own form: the file takes the first of
        them that is free when it is written. */
    juce::File saveAsNew (const NameFor& nameFor, const Writer& write, const Claimed& claimed = nullptr);

    /** "name (n).ext" beside the file ("name (n)" without an extension); the file
        itself for n < 1. */
    juce::File numberedSibling (const juce::File& file, int n);
}
