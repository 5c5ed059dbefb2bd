#include "core/system/AtomicFileSave.h"

#include "platform/ProcessTermination.h"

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

namespace AtomicFileSave
{
    bool save (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, int bufferSize)
    {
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

        ok = ok && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
        if (! ok)
            temporary.deleteFile();
        return ok;
    }

    bool save (const juce::File& target, const void* data, std::size_t size)
    {
        if (data == nullptr && size > 0)
            return false;
        return save (target, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); });
    }
}
