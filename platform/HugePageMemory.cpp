#include "platform/HugePageMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#if defined (__linux__)
 #include <unistd.h>
#endif

// True in a build with a sanitizer that brings its own allocator.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define VELMORIA_SANITIZER_ALLOCATOR 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define VELMORIA_SANITIZER_ALLOCATOR 1
 #endif
#endif
#ifndef VELMORIA_SANITIZER_ALLOCATOR
 #define VELMORIA_SANITIZER_ALLOCATOR 0
#endif
#if defined (__SANITIZE_ADDRESS__)
 #define VELMORIA_ADDRESS_SANITIZER 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define VELMORIA_ADDRESS_SANITIZER 1
 #endif
#endif

namespace
{
    constexpr const char* kVariable = "GLIBC_TUNABLES";
    constexpr const char* kSetting = "glibc.malloc.hugetlb";
}

#if VELMORIA_SANITIZER_ALLOCATOR
 #include <sanitizer/allocator_interface.h>
 #include <sys/mman.h>
 #include <cstdint>

// A sanitizer's allocator maps every large block afresh and ignores the C
// library's tunables: its large blocks are advised onto huge pages as they are
// handed out, before anything is written to them, and their pages are mapped in
// one call. Left to be faulted in one by one as the block is first written, a
// 4 MB picture costs a thousand page faults, and a fault is expensive in a
// virtual machine: the render tests spent about a third of their CPU time in
// them. Every program of such a build links this (the platform library's link
// options name the anchor below).
namespace
{
    #ifndef MADV_POPULATE_WRITE
     #define MADV_POPULATE_WRITE 23
    #endif

    void adviseHugePages (const volatile void* block, std::size_t size)
    {
        constexpr std::uintptr_t page = 4096;
        constexpr std::uintptr_t hugePage = std::uintptr_t (2) << 20;
        // Smaller blocks come from the allocator's reused size classes; the
        // largest are left to fault in as they are used (a block far larger than
        // what is written to it would otherwise take all its memory at once).
        constexpr std::size_t smallestMapped = std::size_t (128) << 10;
        constexpr std::size_t largestPrefaulted = std::size_t (64) << 20;
        if (block == nullptr || size <= smallestMapped)
            return;
        if (size >= 2 * hugePage)
        {
            const auto start = ((std::uintptr_t) block + hugePage - 1) & ~(hugePage - 1);
            const auto end = ((std::uintptr_t) block + size) & ~(hugePage - 1);
            if (end > start)
                madvise ((void*) start, end - start, MADV_HUGEPAGE);
        }
        if (size <= largestPrefaulted)
        {
            // A kernel older than 5.14 refuses the advice, and the pages fault in as before.
            const auto start = ((std::uintptr_t) block + page - 1) & ~(page - 1);
            const auto end = ((std::uintptr_t) block + size) & ~(page - 1);
            if (end > start)
                madvise ((void*) start, end - start, MADV_POPULATE_WRITE);
        }
    }

    void noticeFree (const volatile void*) {}

    /** AddressSanitizer keeps a shadow byte for every 8 bytes of memory, mapped
        once at start and faulted in page by page as memory is first used. On
        huge pages the tests' CPU time falls by about a tenth (a sixth more
        resident memory). The ranges are x86-64's fixed shadow layout; where a
        range is not mapped the advice does nothing. */
    bool adviseShadow()
    {
       #if defined (VELMORIA_ADDRESS_SANITIZER) && defined (__x86_64__)
        madvise ((void*) 0x02008fff7000ull, 0x10007fff8000ull - 0x02008fff7000ull, MADV_HUGEPAGE);   // high shadow
        madvise ((void*) 0x00007fff8000ull, 0x00008fff7000ull - 0x00007fff8000ull, MADV_HUGEPAGE);   // low shadow
        return true;
       #else
        return false;
       #endif
    }

    const bool hugePageHookInstalled = __sanitizer_install_malloc_and_free_hooks (adviseHugePages, noticeFree) != 0;
    const bool shadowAdvised = adviseShadow();
}

extern "C" void velmoria_huge_page_hook_anchor() { (void) hugePageHookInstalled; (void) shadowAdvised; }
#endif

namespace HugePageMemory
{
    std::string tunablesWithHugePages (const char* currentTunables)
    {
        const std::string current = currentTunables != nullptr ? currentTunables : "";
        // Tunables are "name=value" items joined by colons.
        std::size_t start = 0;
        while (start <= current.size())
        {
            const std::size_t end = std::min (current.find (':', start), current.size());
            const std::string item = current.substr (start, end - start);
            if (item.compare (0, std::strlen (kSetting), kSetting) == 0 && item.size() > std::strlen (kSetting)
                && item[std::strlen (kSetting)] == '=')
                return {};
            start = end + 1;
        }
        const std::string setting = std::string (kSetting) + "=1";
        return current.empty() ? setting : current + ":" + setting;
    }

    bool kernelGivesHugePagesOnRequest (const std::string& enabledSetting)
    {
        // The chosen mode is the bracketed one: "always [madvise] never".
        return enabledSetting.find ("[always]") != std::string::npos
            || enabledSetting.find ("[madvise]") != std::string::npos;
    }

    void restartWithHugePagesIfUseful (char** argv)
    {
#if defined (__linux__) && defined (__GLIBC__)
        if (VELMORIA_SANITIZER_ALLOCATOR || argv == nullptr || argv[0] == nullptr)
            return;
        const std::string tunables = tunablesWithHugePages (std::getenv (kVariable));
        if (tunables.empty())
            return;   // set already: by us before the restart, or by the person running it
        std::ifstream enabled ("/sys/kernel/mm/transparent_hugepage/enabled");
        const std::string mode ((std::istreambuf_iterator<char> (enabled)), std::istreambuf_iterator<char>());
        if (! kernelGivesHugePagesOnRequest (mode))
            return;
        // The program's own path (not /proc/self/exe), so the process keeps its name.
        char path[4096];
        const ssize_t length = readlink ("/proc/self/exe", path, sizeof (path) - 1);
        if (length <= 0 || length >= (ssize_t) sizeof (path) - 1)
            return;
        path[length] = '\0';
        if (setenv (kVariable, tunables.c_str(), 1) != 0)
            return;
        execv (path, argv);
        // Still here: the restart failed and the program runs without the setting.
        // The variable stays, so a program this one starts doesn't try either.
#else
        (void) argv;
#endif
    }
}
