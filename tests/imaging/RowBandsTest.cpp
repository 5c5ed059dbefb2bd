#include "imaging/parallel/RowBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST (RowBands, EveryRowOnceInContiguousBands)
{
    for (int rows : { 0, 1, 15, 16, 17, 100, 1001 })
        for (int minRows : { 1, 16, 400 })
        {
            std::vector<std::atomic<int>> visits ((std::size_t) rows);
            std::atomic<int> bands { 0 };
            runRowBands (rows, [&] (int first, int end)
            {
                ASSERT_LT (first, end);
                ++bands;
                for (int y = first; y < end; ++y)
                    ++visits[(std::size_t) y];
            }, minRows);
            for (int y = 0; y < rows; ++y)
                ASSERT_EQ (visits[(std::size_t) y].load(), 1) << rows << " " << minRows << " row " << y;
            EXPECT_LE (bands.load(), std::max (1, rows / minRows));
            EXPECT_LE (bands.load(), 8);
        }
}
