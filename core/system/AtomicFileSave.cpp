#include "core/system/AtomicFileSave.h"

#include "platform/ProcessTermination.h"

#include <cerrno>
#include <cstdio>
#include <string>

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
}

namespace
{
    /** How the finished temporary file takes the target's name. */
    enum class Claim
    {
        replace,        ///< renamed over the target
        onlyWhenFree    ///< linked to the target's name, which must be free
    };

    /** The save itself; nameTaken is set when Claim::onlyWhenFree found the name held. */
    bool writeAndClaim (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write,
                        int bufferSize, Claim claim, bool& nameTaken)
    {
        nameTaken = false;
        if (target == juce::File() || target.isDirectory() || write == nullptr)
            return false;

        // An ending on SIGTERM waits until the temporary file is renamed or removed.
        const ProcessTermination::ScopedFileWrite writing;

        // "<name>.<random>.tmp" beside the target, created exclusively.
        std::string pattern = (target.getFullPathName() + ".XXXXXX.tmp").toStdString();
        const int fd = ::mkstemps (pattern.data(), 4);
        if (fd < 0)
            return false;

        struct stat old {};
        ::fchmod (fd, ::stat (target.getFullPathName().toRawUTF8(), &old) == 0 ? (old.st_mode & 07777) : newFileMode());
        ::close (fd);

        const juce::File temporary (juce::String::fromUTF8 (pattern.c_str()));
        bool ok = false;
        juce::int64 written = 0;
        {
            juce::FileOutputStream out (temporary, bufferSize);
            if (out.openedOk())
            {
                ok = write (out);
                out.flush();   // also syncs the file to the disk
                ok = ok && out.getStatus().wasOk();
                written = out.getPosition();
            }
        }

        // The stream's flush does not report a short write of its buffer: the
        // file must hold every byte written.
        ok = ok && temporary.getSize() == written;

        if (ok && claim == Claim::replace)
            ok = std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
        else if (ok)
        {
            // link() fails with EEXIST rather than replace a file of that name.
            ok = ::link (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
            nameTaken = ! ok && errno == EEXIST;
            temporary.deleteFile();   // the target keeps the bytes under its own name
            return ok;
        }
        if (! ok)
            temporary.deleteFile();
        return ok;
    }
}

namespace AtomicFileSave
{
    bool save (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, int bufferSize)
    {
        bool nameTaken = false;
        return writeAndClaim (target, write, bufferSize, Claim::replace, nameTaken);
    }

    bool save (const juce::File& target, const void* data, std::size_t size)
    {
        if (data == nullptr && size > 0)
            return false;
        return save (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
    }

    NewFileResult saveNew (const juce::File& target, const void* data, std::size_t size)
    {
        if (data == nullptr && size > 0)
            return NewFileResult::failed;
        if (target.exists())
            return NewFileResult::nameTaken;   // spares the write; the claim below still decides
        bool nameTaken = false;
        const bool written = writeAndClaim (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); },
                                            16384, Claim::onlyWhenFree, nameTaken);
        return written ? NewFileResult::written : (nameTaken ? NewFileResult::nameTaken : NewFileResult::failed);
    }
}
