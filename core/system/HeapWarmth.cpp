/*
 * Faults heap pages in ahead of use by allocating a block, writing one byte per page in row bands
 * and freeing it, gated by a process-wide flag and a per-thread opt-out.
 */
#include "core/system/HeapWarmth.h"

#include "core/system/RowBands.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace
{
    std::atomic<bool> enabled { false };
    thread_local bool offOnThisThread = false;
    constexpr std::size_t kPage = 4096;
}

void HeapWarmth::enable() noexcept
{
    enabled = true;
}

bool HeapWarmth::isEnabled() noexcept
{
    return enabled && ! offOnThisThread;
}

void HeapWarmth::setEnabledOnThisThread (bool on) noexcept
{
    offOnThisThread = ! on;
}

void HeapWarmth::warm (std::size_t bytes) noexcept
{
    if (! isEnabled() || bytes < kPage)
        return;
    // volatile keeps the compiler from dropping writes to memory that is freed unread.
    auto* block = static_cast<volatile std::uint8_t*> (std::malloc (bytes));
    if (block == nullptr)
        return;
    // A page a row: each band touches its own pages.
    const std::size_t pages = bytes / kPage;
    // 10000 bytes give 2 pages, touched at offsets 0 and 4096.
    runRowBands ((int) pages, 256, [block] (int first, int end)
    {
        for (int p = first; p < end; ++p)
            block[(std::size_t) p * kPage] = 0;
    });
    std::free (const_cast<std::uint8_t*> (block));
}
