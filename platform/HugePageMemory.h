#pragma once

#include <string>

/* Large images are filled much faster on memory backed by huge pages: a fresh
   12 MP buffer otherwise costs one page fault per 4 KB, which on some machines is
   more than the arithmetic done on it. The C library's allocator asks the kernel
   for huge pages only when told so before the process starts (its tunable
   "glibc.malloc.hugetlb"), so the program starts itself once more with that
   setting when the kernel offers huge pages on request. */
namespace HugePageMemory
{
    /** The value the tunables variable gets so that the allocator asks for huge pages:
        the current value with the setting added, or an empty string when the current
        value already says what to do (the person running the program decides). */
    std::string tunablesWithHugePages (const char* currentTunables);

    /** True when the kernel's transparent huge pages setting (the text of
        /sys/kernel/mm/transparent_hugepage/enabled) gives huge pages to memory
        that asks for them. */
    bool kernelGivesHugePagesOnRequest (const std::string& enabledSetting);

    /** Starts this program again, with the same arguments, with the allocator asking
        for huge pages, when that helps and has not been done yet. Returns only when
        it did not restart (nothing to do, or the restart failed: the program then
        runs as it is). Call first thing in main, before any thread starts. */
    void restartWithHugePagesIfUseful (char** argv);
}
