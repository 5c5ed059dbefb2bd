// The window system's shared images, made private and short-lived.
//
// The framework draws each window into a System V shared-memory segment that the
// display server maps too. It creates the segment readable and writable by every
// user of the machine and removes it only when the window goes, so a process that
// ends any other way (killed, or a quick ending that leaves its windows up) leaves
// its megabytes until the machine restarts. Every program linked with the framework
// takes these two calls in place of the system's (the linker's --wrap, set with the
// framework library): a private segment is created for this user alone, and it is
// marked for removal as soon as this process has attached it. The kernel keeps a
// marked segment, and lets the display server attach it by its id, for as long as
// anyone holds it; it goes when the last holder lets go, however the process ends.

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

extern "C"
{
    int __real_shmget (key_t key, size_t size, int flags);
    void* __real_shmat (int id, const void* address, int flags);

    int __wrap_shmget (key_t key, size_t size, int flags)
    {
        if (key == IPC_PRIVATE && (flags & IPC_CREAT) != 0)
            flags = (flags & ~0777) | (flags & 0600);
        return __real_shmget (key, size, flags);
    }

    void* __wrap_shmat (int id, const void* address, int flags)
    {
        void* attached = __real_shmat (id, address, flags);
        shmid_ds info {};
        if (attached != (void*) -1 && ::shmctl (id, IPC_STAT, &info) == 0 && info.shm_cpid == ::getpid()
            && info.shm_perm.__key == IPC_PRIVATE)
            ::shmctl (id, IPC_RMID, nullptr);
        return attached;
    }
}
