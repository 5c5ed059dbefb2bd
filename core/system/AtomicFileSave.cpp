#include "core/system/AtomicFileSave.h"

#include "platform/ProcessTermination.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** The permissions a new file gets from this process (0666 less the umask). */
    mode_t newFileMode()
    {
        const mode_t mask = ::umask (0);
        ::umask (mask);
        return (mode_t) (0666 & ~mask);
    }

    /** A buffered stream into a file descriptor that remembers any failed write. */
    class DescriptorOutputStream final : public juce::OutputStream
    {
    public:
        DescriptorOutputStream (int descriptor, int bufferSize)
            : fd (descriptor), buffer ((size_t) juce::jmax (bufferSize, 4096))
        {
        }

        ~DescriptorOutputStream() override { drain(); }

        bool write (const void* data, size_t size) override
        {
            if (failed)
                return false;
            const char* bytes = static_cast<const char*> (data);
            if (used + size > buffer.size())
            {
                if (! drain())
                    return false;
                if (size >= buffer.size())
                {
                    position += (juce::int64) size;
                    return writeAll (bytes, size);
                }
            }
            std::copy (bytes, bytes + size, buffer.data() + used);
            used += size;
            position += (juce::int64) size;
            return true;
        }

        void flush() override { drain(); }
        juce::int64 getPosition() override { return position; }
        bool setPosition (juce::int64) override { return false; }

        /** Writes what is buffered and syncs the file to the disk; false when any
            write since the start failed. */
        bool finish()
        {
            return drain() && ::fsync (fd) == 0;
        }

    private:
        bool drain()
        {
            const size_t n = used;
            used = 0;
            return n == 0 ? ! failed : writeAll (buffer.data(), n);
        }

        bool writeAll (const char* bytes, size_t size)
        {
            while (! failed && size > 0)
            {
                const ssize_t n = ::write (fd, bytes, size);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    failed = true;
                else
                    bytes += n, size -= (size_t) n;
            }
            return ! failed;
        }

        int fd;
        std::vector<char> buffer;
        size_t used = 0;
        juce::int64 position = 0;
        bool failed = false;
    };

    /** The file the bytes are written into before it takes the target's name:
        unnamed in the target's folder where the file system allows (nothing is
        left behind by a process killed meanwhile), else ".velmoria-XXXXXX.tmp"
        there, a short name whatever the target's is. */
    class PendingFile
    {
    public:
        PendingFile (const juce::File& folder, mode_t mode)
        {
            const std::string dir = folder.getFullPathName().toStdString();
            fd = ::open (dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (fd < 0)
            {
                named = dir + "/.velmoria-XXXXXX.tmp";
                fd = ::mkostemps (named.data(), 4, O_CLOEXEC);
                if (fd < 0)
                    named.clear();
            }
            if (fd >= 0)
                ::fchmod (fd, mode);
        }

        ~PendingFile()
        {
            if (fd >= 0)
                ::close (fd);
            if (! named.empty())
                ::unlink (named.c_str());
        }

        PendingFile (const PendingFile&) = delete;
        PendingFile& operator= (const PendingFile&) = delete;

        bool isOpen() const { return fd >= 0; }
        int descriptor() const { return fd; }

        /** Gives the written file the name, failing with EEXIST when it is taken. */
        bool linkAs (const std::string& path)
        {
            if (named.empty())
            {
                const std::string self = "/proc/self/fd/" + std::to_string (fd);
                return ::linkat (AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
            }
            if (::renameat2 (AT_FDCWD, named.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
            {
                named.clear();
                return true;
            }
            if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
                return false;
            // A file system without the no-replace rename: a hard link fails on an
            // existing name just the same.
            if (::link (named.c_str(), path.c_str()) != 0)
                return false;
            ::unlink (named.c_str());
            named.clear();
            return true;
        }

        /** Puts the written file in place of the path, replacing what is there. */
        bool renameOver (const std::string& path)
        {
            if (named.empty())
            {
                // An unnamed file gets a short-lived name of its own first.
                for (int attempt = 0; attempt < 100 && named.empty(); ++attempt)
                {
                    std::string candidate = path.substr (0, path.find_last_of ('/') + 1) + ".velmoria-XXXXXX.tmp";
                    const int probe = ::mkostemps (candidate.data(), 4, O_CLOEXEC);
                    if (probe < 0)
                        return false;
                    ::close (probe);
                    ::unlink (candidate.c_str());
                    if (linkAs (candidate))
                        named = candidate;
                    else if (errno != EEXIST)
                        return false;
                }
                if (named.empty())
                    return false;
            }
            if (::rename (named.c_str(), path.c_str()) != 0)
                return false;
            named.clear();
            return true;
        }

    private:
        int fd = -1;
        std::string named;
    };

    /** Writes everything into the pending file; true when every byte reached the disk. */
    bool writeInto (PendingFile& pending, const AtomicFileSave::Writer& write, int bufferSize)
    {
        DescriptorOutputStream out (pending.descriptor(), bufferSize);
        const bool wrote = write (out);
        return out.finish() && wrote;
    }

    bool canWriteBeside (const juce::File& target)
    {
        return target != juce::File() && ! target.isDirectory() && target.getFileName().isNotEmpty();
    }
}

namespace AtomicFileSave
{
    bool save (const juce::File& target, const Writer& write, int bufferSize)
    {
        if (! canWriteBeside (target) || write == nullptr)
            return false;

        // An ending on SIGTERM waits until the file is in place or removed.
        const ProcessTermination::ScopedFileWrite writing;

        const std::string path = target.getFullPathName().toStdString();
        struct stat old {};
        PendingFile pending (target.getParentDirectory(),
                             ::stat (path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode());
        return pending.isOpen() && writeInto (pending, write, bufferSize) && pending.renameOver (path);
    }

    bool save (const juce::File& target, const void* data, std::size_t size)
    {
        if (data == nullptr && size > 0)
            return false;
        return save (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
    }

    juce::File saveAsNew (const juce::File& target, const Writer& write, const Claimed& claimed)
    {
        if (! canWriteBeside (target))
            return {};
        return saveAsNew ([target] (int n) { return n <= 100000 ? numberedSibling (target, n) : juce::File(); }, write, claimed);
    }

    juce::File saveAsNew (const NameFor& nameFor, const Writer& write, const Claimed& claimed)
    {
        const juce::File first = nameFor != nullptr ? nameFor (0) : juce::File();
        if (! canWriteBeside (first) || write == nullptr)
            return {};

        const ProcessTermination::ScopedFileWrite writing;

        PendingFile pending (first.getParentDirectory(), newFileMode());
        if (! pending.isOpen() || ! writeInto (pending, write, 1 << 16))
            return {};
        // Each name is taken by an operation that fails when it exists; a name
        // another save took meanwhile sends this one on to the next.
        for (int n = 0;; ++n)
        {
            const juce::File candidate = n == 0 ? first : nameFor (n);
            if (candidate == juce::File() || candidate.getParentDirectory() != first.getParentDirectory())
                return {};
            if (pending.linkAs (candidate.getFullPathName().toStdString()))
            {
                if (claimed != nullptr)
                    claimed (candidate);
                return candidate;
            }
            if (errno != EEXIST)
                return {};
        }
    }

    juce::File saveAsNew (const juce::File& target, const void* data, std::size_t size, const Claimed& claimed)
    {
        if (data == nullptr && size > 0)
            return {};
        return saveAsNew (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); },
                          claimed);
    }

    juce::File numberedSibling (const juce::File& file, int n)
    {
        if (n < 1)
            return file;
        const juce::String name = file.getFileName();
        const int dot = name.lastIndexOfChar ('.');
        const juce::String stem = dot > 0 ? name.substring (0, dot) : name;
        const juce::String extension = dot > 0 ? name.substring (dot) : juce::String();
        return file.getSiblingFile (stem + " (" + juce::String (n) + ")" + extension);
    }
}
