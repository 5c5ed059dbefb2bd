#include "platform/AttachedSharedMemory.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace
{
    /** SHM_DEST: the segment goes once its last user detaches. */
    bool markedForRemoval (int id)
    {
        shmid_ds info {};
        return ::shmctl (id, IPC_STAT, &info) == 0 && (info.shm_perm.mode & SHM_DEST) != 0;
    }

    bool exists (int id)
    {
        shmid_ds info {};
        return ::shmctl (id, IPC_STAT, &info) == 0;
    }
}

TEST (AttachedSharedMemory, AttachedSegmentsAreMarkedAndGoWhenDetachedOthersStay)
{
    const int attached = ::shmget (IPC_PRIVATE, 65536, IPC_CREAT | 0600);
    const int detached = ::shmget (IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (attached < 0 || detached < 0)
        GTEST_SKIP() << "no System V shared memory here (errno " << errno << ")";
    void* memory = ::shmat (attached, nullptr, 0);
    ASSERT_NE (memory, (void*) -1);
    static_cast<char*> (memory)[100] = 42;

    EXPECT_GE (AttachedSharedMemory::markForRemoval(), 1);
    EXPECT_TRUE (markedForRemoval (attached));
    EXPECT_FALSE (markedForRemoval (detached));   // not this process's: left alone
    // Marked, the segment is still usable until it is let go.
    EXPECT_EQ (static_cast<char*> (memory)[100], 42);

    ASSERT_EQ (::shmdt (memory), 0);
    EXPECT_FALSE (exists (attached));
    EXPECT_TRUE (exists (detached));
    ::shmctl (detached, IPC_RMID, nullptr);

    // Nothing attached: nothing to mark.
    EXPECT_EQ (AttachedSharedMemory::markForRemoval(), 0);
}
