/*
 * Reads a regular file whole into memory, or reports as an Outcome why it could not. openRegular
 * opens the file and checks its kind, read collects the bytes from that descriptor, and readText
 * turns them into a string. A caller can pass the outcome to describe for a message.
 */
#include "platform/StoredFileReading.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace StoredFileReading
{
    // On success the caller owns the descriptor and must close it, as read does.
    int openRegular (const juce::File& file, Outcome* whyNot)
    {
        const auto refuse = [whyNot] (Outcome outcome)
        {
            if (whyNot != nullptr)
                *whyNot = outcome;
            return -1;
        };
        if (file == juce::File())
            return refuse (Outcome::missing);
        // Without waiting: opening a named pipe that no one writes to would block.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return refuse (errno == EISDIR ? Outcome::notAFile : Outcome::missing);
        struct stat info {};
        // Checks the open descriptor, not the path, so the answer holds for the very file that
        // will be read. A folder can be opened read-only, so it is refused here.
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return refuse (Outcome::notAFile);
        }
        ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);
        if (whyNot != nullptr)
            *whyNot = Outcome::read;
        return fd;
    }

    Outcome read (const juce::File& file, std::size_t limit, juce::MemoryBlock& bytes)
    {
        bytes.reset();
        Outcome opened = Outcome::read;
        const int fd = openRegular (file, &opened);
        if (fd < 0)
            return opened;
        struct stat info {};
        ::fstat (fd, &info);

        // The reported size sizes the first block only: a file that grew meanwhile
        // is still read no further than the limit and one byte.
        const std::size_t cap = limit < SIZE_MAX ? limit + 1 : limit;
        std::size_t size = 0;
        // The extra byte leaves room to notice the end: a 10-byte file gets an 11-byte block, the
        // first read can give 10, and the next gives 0 without the block growing.
        bytes.setSize (std::min<std::size_t> (cap, (std::size_t) std::max<off_t> (info.st_size, 0) + 1), false);
        Outcome outcome = Outcome::read;
        while (size < cap)
        {
            if (size == bytes.getSize())
                bytes.setSize (std::min (cap, std::max<std::size_t> (size * 2, 65536)), false);
            const ssize_t n = ::read (fd, static_cast<char*> (bytes.getData()) + size, bytes.getSize() - size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                outcome = Outcome::failed;
                break;
            }
            if (n == 0)
                break;
            size += (std::size_t) n;
        }
        ::close (fd);
        // The loop stops at limit + 1 bytes, so with a limit of 100 a size of 101 shows that the
        // file holds more, while exactly 100 is accepted.
        if (outcome == Outcome::read && size > limit)
            outcome = Outcome::tooLarge;
        if (outcome == Outcome::read)
            bytes.setSize (size, false);
        else
            bytes.reset();
        return outcome;
    }

    Outcome readText (const juce::File& file, std::size_t limit, juce::String& text)
    {
        juce::MemoryBlock bytes;
        const Outcome outcome = read (file, limit, bytes);
        text = outcome == Outcome::read ? bytes.toString() : juce::String();
        return outcome;
    }

    juce::String describe (Outcome outcome, const juce::File& file)
    {
        const juce::String name = file.getFullPathName();
        switch (outcome)
        {
            case Outcome::read:     return {};
            case Outcome::missing:  return "The file does not exist or can't be opened: " + name;
            case Outcome::notAFile: return "Not a regular file: " + name;
            case Outcome::tooLarge: return "The file is too large: " + name;
            case Outcome::failed:   break;
        }
        return "Could not read " + name;
    }
}
