#include "core/system/HeapWarmth.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
    /** How many pages of [block, block + bytes) are in memory. */
    std::size_t residentPages (const void* block, std::size_t bytes)
    {
        const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
        const auto first = (std::uintptr_t) block / page * page;
        const auto end = ((std::uintptr_t) block + bytes + page - 1) / page * page;
        std::vector<unsigned char> in ((end - first) / page);
        if (mincore ((void*) first, end - first, in.data()) != 0)
            return 0;
        std::size_t n = 0;
        for (const auto v : in)
            n += v & 1u;
        return n;
    }
}

TEST (HeapWarmth, NextAllocationOfItsSizeFindsItsPagesFaultedIn)
{
    // The address sanitizer's allocator holds freed blocks back and hands out blocks of its
    // own making; its runtime is there even where this file was compiled without it.
    if (dlsym (RTLD_DEFAULT, "__asan_init") != nullptr)
        GTEST_SKIP() << "the sanitizer's allocator holds freed blocks back";
#if ! defined(__SANITIZE_ADDRESS__)
    // As a one-photo run sets the allocator up: every block from the heap, none handed back.
    mallopt (M_MMAP_MAX, 0);
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
    HeapWarmth::enable();
    ASSERT_TRUE (HeapWarmth::isEnabled());

    constexpr std::size_t bytes = 24u << 20;
    HeapWarmth::warm (bytes);
    void* block = std::malloc (bytes);
    ASSERT_NE (block, nullptr);
    const auto page = (std::size_t) sysconf (_SC_PAGESIZE);
    EXPECT_GE (residentPages (block, bytes), bytes / page - 2) << "the block's pages were not touched ahead";
    std::free (block);

    // Off on one thread: warm leaves the pages of a block larger than any before alone
    // there, and still works on the others.
    std::thread ([page]
    {
        HeapWarmth::setEnabledOnThisThread (false);
        EXPECT_FALSE (HeapWarmth::isEnabled());
        constexpr std::size_t larger = 64u << 20;
        HeapWarmth::warm (larger);
        void* fresh = std::malloc (larger);
        ASSERT_NE (fresh, nullptr);
        EXPECT_LT (residentPages (fresh, larger), larger / page / 2) << "warmed on a thread where it is off";
        std::free (fresh);
    }).join();
    EXPECT_TRUE (HeapWarmth::isEnabled());

    // Nothing to warm, or more than can be had: no harm.
    HeapWarmth::warm (0);
    HeapWarmth::warm ((std::size_t) 1 << 62);
#endif
}
