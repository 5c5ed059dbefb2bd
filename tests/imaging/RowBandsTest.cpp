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
