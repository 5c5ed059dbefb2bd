#include "imaging/parallel/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST (RowBands, EveryRowOnceInContiguousBands)
{
    for (int rows : { 0, 1, 15, 16, 17, 100, 1001 })
        for (int minPixels : { 1, 16, 4000 })
        {
            std::vector<std::atomic<int>> visits ((std::size_t) rows);
            std::atomic<int> bands { 0 };
            runRowBands (rows, 10, [&] (int first, int end)
            {
                ASSERT_LT (first, end);
                ++bands;
                for (int y = first; y < end; ++y)
                    ++visits[(std::size_t) y];
            }, minPixels);
            for (int y = 0; y < rows; ++y)
                ASSERT_EQ (visits[(std::size_t) y].load(), 1) << rows << " " << minPixels << " row " << y;
            EXPECT_LE (bands.load(), std::max (1, rows * 10 / minPixels));
            EXPECT_LE (bands.load(), 8);
        }
}

#include "core/system/RowBandPool.h"

#include <stdexcept>
#include <thread>

// Bands that split their own rows again, callers on several threads at once and
// a band on the calling thread that throws: every row still runs once, nothing
// waits forever, and the workers are the same ones from call to call.
TEST (RowBands, NestedConcurrentAndFailingSplitsEndWithEveryRowRunOnce)
{
    constexpr int outerRows = 64, innerRows = 300;
    std::vector<std::atomic<int>> cells ((std::size_t) outerRows * innerRows);
    runRowBands (outerRows, 1, [&] (int first, int end)
    {
        for (int y = first; y < end; ++y)
            runRowBands (innerRows, 1, [&, y] (int a, int b)
            {
                for (int x = a; x < b; ++x)
                    ++cells[(std::size_t) y * innerRows + (std::size_t) x];
            }, 1);
    }, 1);
    for (std::size_t i = 0; i < cells.size(); ++i)
        ASSERT_EQ (cells[i].load(), 1) << i;

    const int workersBefore = RowBandPool::workerCount();
    std::atomic<long long> total { 0 };
    std::vector<std::thread> callers;
    for (int t = 0; t < 6; ++t)
        callers.emplace_back ([&total]
        {
            for (int call = 0; call < 200; ++call)
                runRowBands (97, 1, [&total] (int a, int b) { total += b - a; }, 1);
        });
    for (auto& c : callers)
        c.join();
    EXPECT_EQ (total.load(), 6LL * 200 * 97);
    if (workersBefore > 0)
        EXPECT_EQ (RowBandPool::workerCount(), workersBefore);
    EXPECT_LE (RowBandPool::workerCount(), 63);

    // The calling thread runs the last band; when it throws, the exception comes
    // out only after every other band has ended.
    std::atomic<int> rowsRun { 0 };
    bool thrown = false;
    try
    {
        runRowBands (400, 1, [&rowsRun] (int a, int b)
        {
            if (b == 400)
                throw std::runtime_error ("last band");
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            rowsRun += b - a;
        }, 1);
    }
    catch (const std::runtime_error&)
    {
        thrown = true;
    }
    if (getCachedCpuCount() > 1)
    {
        EXPECT_TRUE (thrown);
        EXPECT_GT (rowsRun.load(), 0);
        EXPECT_LT (rowsRun.load(), 400);
        const int atEnd = rowsRun.load();
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        EXPECT_EQ (rowsRun.load(), atEnd);   // nothing still running after the throw came out
    }
}
