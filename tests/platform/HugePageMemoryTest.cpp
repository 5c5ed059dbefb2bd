#include "platform/HugePageMemory.h"

#include <gtest/gtest.h>

TEST (HugePageMemory, TheSettingIsAddedOnceAndNeverOverridesThePersonsOwn)
{
    struct Case { const char* current; const char* expected; };
    const Case cases[] = {
        { nullptr, "glibc.malloc.hugetlb=1" },
        { "", "glibc.malloc.hugetlb=1" },
        { "glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1" },
        // Set already (by the restart itself, or by hand, whatever its value): nothing to do.
        { "glibc.malloc.hugetlb=1", "" },
        { "glibc.malloc.hugetlb=0", "" },
        { "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", "" },
        // A longer name that begins the same is another setting.
        { "glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HugePageMemory::tunablesWithHugePages (c.current), c.expected) << (c.current != nullptr ? c.current : "(unset)");
}

TEST (HugePageMemory, OnlyTheModesThatGiveHugePagesOnRequestCount)
{
    EXPECT_TRUE (HugePageMemory::kernelGivesHugePagesOnRequest ("always [madvise] never\n"));
    EXPECT_TRUE (HugePageMemory::kernelGivesHugePagesOnRequest ("[always] madvise never\n"));
    EXPECT_FALSE (HugePageMemory::kernelGivesHugePagesOnRequest ("always madvise [never]\n"));
    EXPECT_FALSE (HugePageMemory::kernelGivesHugePagesOnRequest (""));   // no such file: no huge pages
}

#if defined (__linux__)
 #include <sys/mman.h>
 #include <unistd.h>
 #include <cstdint>
 #include <cstdlib>
 #include <vector>

namespace
{
    /** Share of the whole pages inside the block that are mapped in now. */
    double residentShare (const void* block, std::size_t size)
    {
        const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
        const auto start = ((std::uintptr_t) block + page - 1) & ~(page - 1);
        const auto end = ((std::uintptr_t) block + size) & ~(page - 1);
        if (end <= start)
            return 0.0;
        std::vector<unsigned char> states ((end - start) / page);
        if (mincore ((void*) start, end - start, states.data()) != 0)
            return -1.0;
        std::size_t resident = 0;
        for (auto s : states)
            resident += (s & 1u);
        return (double) resident / (double) states.size();
    }

    bool kernelPrefaultsOnRequest()
    {
        const auto page = (std::size_t) sysconf (_SC_PAGESIZE);
        void* probe = mmap (nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (probe == MAP_FAILED)
            return false;
        const bool known = madvise (probe, page, 23 /* MADV_POPULATE_WRITE */) == 0;
        munmap (probe, page);
        return known;
    }

    bool builtWithAddressSanitizer()
    {
       #if defined (__SANITIZE_ADDRESS__)
        return true;
       #elif defined (__has_feature)
        #if __has_feature (address_sanitizer)
         return true;
        #else
         return false;
        #endif
       #else
        return false;
       #endif
    }
}

// Under the address sanitizer, whose allocator maps each large block afresh, a
// picture-sized block comes with its pages mapped (no fault per page as it is
// first written); a huge block is left to fault in as it is used.
TEST (HugePageMemory, SanitizerBlocksOfPictureSizeComeMappedAndHugeOnesDoNot)
{
    if (! builtWithAddressSanitizer())
        GTEST_SKIP() << "the C library's own allocator and tunables serve this build";
    if (! kernelPrefaultsOnRequest())
        GTEST_SKIP() << "this kernel maps pages only as they are touched";

    for (const std::size_t size : { std::size_t (1) << 20, std::size_t (6) << 20 })
    {
        void* block = std::malloc (size);
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (residentShare (block, size), 1.0) << size;
        std::free (block);
    }

    const std::size_t huge = std::size_t (256) << 20;
    void* block = std::malloc (huge);
    ASSERT_NE (block, nullptr);
    EXPECT_LT (residentShare (block, huge), 0.5);
    std::free (block);
}
#endif
