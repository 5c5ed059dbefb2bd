/*
 * Takes an flock without waiting and keeps the descriptor for as long as the lock is held.
 */
#include "platform/host/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

RunLock::RunLock (const std::string& path)
{
    // Close-on-exec keeps a started program from inheriting the descriptor, which could hold the
    // lock past a crash here.
    const int handle = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0)
        return;
    if (::flock (handle, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (handle);
        return;
    }
    fd = handle;
}

RunLock::~RunLock()
{
    if (fd >= 0)
    {
        ::flock (fd, LOCK_UN);
        ::close (fd);
    }
}
