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
