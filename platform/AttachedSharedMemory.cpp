#include "platform/AttachedSharedMemory.h"

#include <cstdio>
#include <cstring>

#include <sys/shm.h>

namespace AttachedSharedMemory
{
    int markForRemoval() noexcept
    {
        // An attached segment shows in the process's mappings as a shared mapping
        // of the file "/SYSV<key>" whose inode number is the segment's id.
        std::FILE* maps = std::fopen ("/proc/self/maps", "re");
        if (maps == nullptr)
            return 0;
        int marked = 0;
        char line[512];
        while (std::fgets (line, sizeof (line), maps) != nullptr)
        {
            const char* path = std::strstr (line, " /SYSV");
            if (path == nullptr)
                continue;
            unsigned long long inode = 0;
            // address perms offset device inode path
            if (std::sscanf (line, "%*s %*s %*s %*s %llu", &inode) != 1)
                continue;
            if (::shmctl ((int) inode, IPC_RMID, nullptr) == 0)
                ++marked;
        }
        std::fclose (maps);
        return marked;
    }
}
