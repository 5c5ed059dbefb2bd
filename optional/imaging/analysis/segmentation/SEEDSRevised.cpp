/*
 * Divides an image into superpixels by starting from a regular grid of blocks and letting border
 * units take a neighbour's label when that scores better. buildGrid has to run first: it labels
 * the grid and builds colour histograms for the blocks of each level and for the superpixels.
 * runIterations then moves blocks, going to finer ones through descendLevel, and ends with single
 * pixels. Labels, pixelCounts.back() and superpixelHistogram describe the same state, so a move
 * changes them together. SEEDSRevisedMeanPixels keeps the block stage but scores pixels by their
 * distance to a superpixel's mean colour and position.
 */
#include "optional/imaging/analysis/segmentation/SEEDSRevised.h"

#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
    constexpr std::int32_t kNoLabel = INT32_MIN;   // a cell beyond the image: matches nothing
    // At 16 bins per channel a histogram has 16^3 = 4096 cells, and the superpixel table holds
    // that many for each superpixel.
    constexpr int kMaxBins = 16;
    constexpr int kMaxLevels = 16;          // block sides times 2^(levels - 1) stay within an int
    // 65535 * 2^15 = 2147450880, just below the int limit of 2147483647.
    constexpr int kMaxBlockSide = 65535;

    // Tells whether taking the cell away from its label could cut that label in two. p is the
    // neighbour opposite the target, s1 and s2 are the neighbours at the sides, d1 is the corner
    // between p and s1, and d2 the corner between p and s2. Only these five cells are looked at,
    // so a move is also refused when the parts would still meet further away.
    bool refusesMove (std::int32_t own, std::int32_t p, std::int32_t s1, std::int32_t s2, std::int32_t d1, std::int32_t d2) noexcept
    {
        // The first case is a cell bridging its two sides. In the others p and a side meet only
        // through the cell, because the corner between them belongs elsewhere. With own 5, sides 5
        // and 5 and p 8 the move is refused; with p, s1 and d1 all 5 and s2 8 it is allowed.
        return (s1 == own && s2 == own && p != own)
            || (p == own && s1 == own && d1 != own)
            || (p == own && s2 == own && d2 != own);
    }
}

//==============================================================================
SEEDSRevised::SEEDSRevised (const SxImageRgbaBytes& image, int levelsIn, int blockWidthIn, int blockHeightIn, int binsIn,
                            int smoothingRadiusIn, float blockMarginIn)
{
    setLevels (levelsIn);
    setBlockSize (blockWidthIn, blockHeightIn);
    setBins (binsIn);
    smoothingRadius = smoothingRadiusIn;
    blockMargin = blockMarginIn;
    takeImage (image);
}

SEEDSRevised::SEEDSRevised (const SxImageRgbaBytes& image, int superpixels, int binsIn, int smoothingRadiusIn, float blockMarginIn)
{
    // The grid is derived from the requested count first; its values then pass through the same
    // clamping setters as explicit ones.
    const Grid grid = chooseGrid (image.width, image.height, superpixels);
    setLevels (grid.levels);
    setBlockSize (grid.blockWidth, grid.blockHeight);
    setBins (binsIn);
    smoothingRadius = smoothingRadiusIn;
    blockMargin = blockMarginIn;
    takeImage (image);
}

SEEDSRevised::~SEEDSRevised() = default;

// Works on a private copy, because the conversion to Lab rewrites pixels in place and the caller's
// image is const. Width and height are read back from the copy, so negative sizes have become 0.
void SEEDSRevised::takeImage (const SxImageRgbaBytes& image)
{
    workImage.reset (SxImageRgbaBytes::createBlank (std::max (image.width, 0), std::max (image.height, 0)));
    workImage->copyPixelsFrom (image);
    if (workImage->width > 0 && workImage->height > 0)
        gpuRgbToLab (*workImage);
    height = workImage->height;
    width = workImage->width;
}

void SEEDSRevised::setBins (int n) noexcept
{
    bins = std::clamp (n, 1, kMaxBins);
}

void SEEDSRevised::setLevels (int n) noexcept
{
    levels = std::clamp (n, 1, kMaxLevels);
}

void SEEDSRevised::setBlockSize (int w, int h) noexcept
{
    blockWidth = std::clamp (w, 1, kMaxBlockSide);
    blockHeight = std::clamp (h, 1, kMaxBlockSide);
}

// Tries block sides of 2 to 4 that differ by at most 1, each with 2 to 12 levels, and keeps the
// grid whose number of whole top-level blocks is closest to the request. For 640 x 480 and 300
// superpixels, 2 x 2 blocks with 5 levels give top blocks of 32 x 32, thus 20 * 15 = 300 and an
// error of 0.
SEEDSRevised::Grid SEEDSRevised::chooseGrid (int width, int height, int superpixels) noexcept
{
    Grid best;
    long long bestError = -1;
    for (int bw = 2; bw <= 4; ++bw)
        for (int bh = 2; bh <= 4; ++bh)
        {
            if (std::abs (bw - bh) > 1)
                continue;
            for (int l = 2; l <= 12; ++l)
            {
                const long long count = (long long) (height / (bh << (l - 1))) * (long long) (width / (bw << (l - 1)));
                const long long error = std::llabs ((long long) superpixels - count);
                // The strict comparison keeps the earliest of equally good grids; the negative
                // start value makes the first candidate count.
                if (bestError < 0 || error < bestError)
                {
                    bestError = error;
                    best = { bw, bh, l };
                }
            }
        }
    return best;
}

int SEEDSRevised::superpixelCount() const noexcept
{
    const int count = blockRowsAt (levels) * blockColumnsAt (levels);
    // An image smaller than one top-level block still forms one superpixel.
    return count > 0 ? count : 1;
}

// The last entry of pixelCounts belongs to the top level and doubles as the running size of each
// superpixel, so the answer follows the moves. Before buildGrid, or for a label out of range, it
// is 0.
int SEEDSRevised::superpixelPixelCount (int label) const noexcept
{
    if (pixelCounts.empty() || label < 0 || label >= (int) pixelCounts.back().size())
        return 0;
    return pixelCounts.back()[(std::size_t) label];
}

//==============================================================================
void SEEDSRevised::buildGrid()
{
    // The labels come first because buildHistograms reads the singleSuperpixel flag set there.
    createLabels();
    buildHistograms();
}

// Gives each top-level block its own label, row by row, then steps down one level, so the first
// block pass already works on units finer than a superpixel. Division drops the remainder: a width
// of 650 with superpixels 32 wide gives 20 columns, and the last 10 pixels later fall to the last
// column.
void SEEDSRevised::createLabels()
{
    currentLevel = levels;
    superpixelWidth = unitWidth = blockWidthAt (levels);
    superpixelHeight = unitHeight = blockHeightAt (levels);
    superpixelColumns = unitColumns = width / superpixelWidth;
    superpixelRows = unitRows = height / superpixelHeight;
    updateFlags.assign ((std::size_t) width * (std::size_t) height, 1);
    labelsReady = true;

    // No whole block fits in at least one direction. The state is set up as if already at pixel
    // level with label 0 throughout, and runIterations has nothing to do.
    singleSuperpixel = superpixelColumns < 1 || superpixelRows < 1;
    if (singleSuperpixel)
    {
        labels.assign ((std::size_t) width * (std::size_t) height, 0);
        superpixelColumns = superpixelRows = 1;
        superpixelWidth = width;
        superpixelHeight = height;
        currentLevel = 0;
        unitColumns = width;
        unitRows = height;
        unitWidth = unitHeight = 1;
        return;
    }

    // While units are blocks, the table holds one label per unit in its top-left cells, with rows
    // still width cells apart; the rest is unused until the units get finer.
    labels.assign ((std::size_t) width * (std::size_t) height, -1);
    for (int i = 0; i < superpixelRows; ++i)
        for (int j = 0; j < superpixelColumns; ++j)
            labels[index (i, j)] = i * superpixelColumns + j;
    descendLevel();
}

void SEEDSRevised::buildHistograms()
{
    channels = 3;
    histogramSize = bins * bins * bins;

    // Each channel cut into bins ranges of about equal sample counts, from every
    // fifth pixel of every fifth row. Channel 0 is the byte in the blue position,
    // 1 green, 2 red.
    std::int32_t cumulative[3][256] = {};
    int samples = 0;
    for (int y = 0; y < height; y += 5)
    {
        const std::uint32_t* row = getImageRow (*workImage, y);
        for (int x = 0; x < width; x += 5)
        {
            const std::uint32_t p = row[x];
            ++cumulative[0][p >> 24];
            ++cumulative[1][(p >> 16) & 0xffu];
            ++cumulative[2][(p >> 8) & 0xffu];
            ++samples;
        }
    }
    // After this, channel[v] is the number of samples with a value of at most v.
    for (auto& channel : cumulative)
        for (int v = 1; v < 256; ++v)
            channel[v] += channel[v - 1];
    // The + 1 keeps the largest cumulative count inside the last bin. With 1000 samples and 5
    // bins, step is ceil(1001 / 5) = 201 and 1000 / 201 = 4; a step of 200 would give 5, one past
    // the end. The lower limit of 1 avoids a division by zero.
    const int step = std::max (1, (int) std::ceil ((float) (samples + 1) / (float) bins));

    const std::size_t pixelTotal = (std::size_t) width * (std::size_t) height;
    pixelBins.reset (new std::int32_t[pixelTotal]);
    // The bands share the cumulative tables read-only and write just the bins of their own rows,
    // so they need no locking.
    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const std::uint32_t* row = getImageRow (*workImage, y);
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t p = row[x];
                // The three channel bins form one number in base bins: with 5 bins, ranges 4, 2
                // and 3 give (4 * 5 + 2) * 5 + 3 = 113, below the histogram size of 125.
                pixelBins[index (y, x)] = ((cumulative[2][(p >> 8) & 0xffu] / step) * bins
                                           + cumulative[1][(p >> 16) & 0xffu] / step) * bins
                                          + cumulative[0][p >> 24] / step;
            }
        }
    });

    histograms.clear();
    pixelCounts.clear();
    const auto h = (std::size_t) histogramSize;

    if (singleSuperpixel)
    {
        // One dense histogram over the whole image is enough here; the per-level histograms stay
        // empty, since no block is ever scored.
        superpixelHistogram.assign (h, 0);
        for (std::size_t i = 0; i < pixelTotal; ++i)
            ++superpixelHistogram[(std::size_t) pixelBins[i]];
        pixelCounts.emplace_back (1, width * height);
        histogramsReady = true;
        return;
    }

    // Level 1: the blocks' own pixels (the last block row and column reach to the
    // image's last row and column), one block row per task.
    {
        const int rows = blockRowsAt (1), columns = blockColumnsAt (1);
        pixelCounts.emplace_back ((std::size_t) rows * (std::size_t) columns, 0);
        auto& counts = pixelCounts.back();
        std::vector<BlockHistograms> blockRows ((std::size_t) rows);
        runRowBands (rows, width * blockHeight, [&] (int firstBlockRow, int endBlockRow)
        {
            // dense is a scratch histogram that is all zero between blocks, and used records which
            // bins were touched, so clearing costs only those bins. Each band has its own pair.
            std::vector<std::int32_t> dense (h, 0), used;
            for (int j = firstBlockRow; j < endBlockRow; ++j)
            {
                auto& out = blockRows[(std::size_t) j];
                const int endY = j == rows - 1 ? height : (j + 1) * blockHeight;
                for (int i = 0; i < columns; ++i)
                {
                    const int endX = i == columns - 1 ? width : (i + 1) * blockWidth;
                    used.clear();
                    for (int y = j * blockHeight; y < endY; ++y)
                        for (int x = i * blockWidth; x < endX; ++x)
                        {
                            const auto b = (std::size_t) pixelBins[index (y, x)];
                            // The count before the increment is 0 on the first hit only, so a bin
                            // enters used once.
                            if (dense[b]++ == 0)
                                used.push_back ((std::int32_t) b);
                        }
                    std::sort (used.begin(), used.end());
                    // Offsets are relative to this block row for now, because rows are filled
                    // independently and their final positions are not yet known.
                    out.start.push_back (out.entries.size());
                    std::int32_t n = 0;
                    for (const auto b : used)
                    {
                        out.entries.push_back ({ b, dense[(std::size_t) b] });
                        n += dense[(std::size_t) b];
                        dense[(std::size_t) b] = 0;
                    }
                    counts[(std::size_t) j * (std::size_t) columns + (std::size_t) i] = n;
                }
            }
        }, 1 << 16);

        // Joins the rows in order, shifting their offsets by the entries already stored: after a
        // row with 5 entries, offsets 0 and 2 become 5 and 7.
        BlockHistograms level;
        level.start.reserve ((std::size_t) rows * (std::size_t) columns + 1);
        for (const auto& row : blockRows)
        {
            const std::size_t base = level.entries.size();
            for (const auto at : row.start)
                level.start.push_back (base + at);
            level.entries.insert (level.entries.end(), row.entries.begin(), row.entries.end());
        }
        // The closing offset lets the entries of block b be read as start[b] up to start[b + 1],
        // the last block included.
        level.start.push_back (level.entries.size());
        histograms.push_back (std::move (level));
    }

    // Levels 2 to L: sums of the children (2 x 2, plus the extra last row and column).
    std::vector<std::int32_t> dense (h, 0), used;
    for (int k = 2; k <= levels; ++k)
    {
        const int rows = blockRowsAt (k), columns = blockColumnsAt (k);
        const int childRows = blockRowsAt (k - 1), childColumns = blockColumnsAt (k - 1);
        BlockHistograms level;
        level.start.reserve ((std::size_t) rows * (std::size_t) columns + 1);
        std::vector<std::int32_t> counts ((std::size_t) rows * (std::size_t) columns, 0);
        // These references point into vectors that grow at the end of the loop body, so they must
        // not be used after the push_back calls there.
        const auto& children = histograms.back();
        const auto& childCounts = pixelCounts.back();
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
            {
                const std::size_t block = (std::size_t) j * (std::size_t) columns + (std::size_t) i;
                // Halving drops an odd child, and the last block takes it in: with 5 child rows
                // and 2 rows, block row 0 covers children 0 and 1, block row 1 covers 2 to 4.
                const int lastRow = j == rows - 1 ? childRows - 1 : 2 * j + 1;
                const int lastColumn = i == columns - 1 ? childColumns - 1 : 2 * i + 1;
                used.clear();
                for (int r = 2 * j; r <= lastRow; ++r)
                    for (int c = 2 * i; c <= lastColumn; ++c)
                    {
                        const std::size_t child = (std::size_t) r * (std::size_t) childColumns + (std::size_t) c;
                        counts[block] += childCounts[child];
                        for (std::size_t e = children.start[child]; e < children.start[child + 1]; ++e)
                        {
                            const auto& entry = children.entries[e];
                            // Stored counts are at least 1, so a zero in dense means the bin has
                            // not been met in this block.
                            if (dense[(std::size_t) entry.bin] == 0)
                                used.push_back (entry.bin);
                            dense[(std::size_t) entry.bin] += entry.count;
                        }
                    }
                std::sort (used.begin(), used.end());
                level.start.push_back (level.entries.size());
                for (const auto b : used)
                {
                    level.entries.push_back ({ b, dense[(std::size_t) b] });
                    dense[(std::size_t) b] = 0;
                }
            }
        level.start.push_back (level.entries.size());
        histograms.push_back (std::move (level));
        pixelCounts.push_back (std::move (counts));
    }

    // The superpixels' running histograms start as those of the level-L blocks.
    const auto& top = histograms.back();
    const std::size_t superpixels = top.start.size() - 1;
    // Dense rows this time, since moves add and subtract bins that the starting block may not have
    // had. A superpixel's label equals its top-level block index, which is why row sp belongs to
    // label sp.
    superpixelHistogram.assign (superpixels * h, 0);
    for (std::size_t sp = 0; sp < superpixels; ++sp)
        for (std::size_t e = top.start[sp]; e < top.start[sp + 1]; ++e)
            superpixelHistogram[sp * h + (std::size_t) top.entries[e].bin] = top.entries[e].count;
    histogramsReady = true;
}

//==============================================================================
void SEEDSRevised::descendLevel()
{
    --currentLevel;
    const int k = currentLevel;
    if (k < 0)
        return;

    if (k >= 1)
    {
        const int oldRows = unitRows, oldColumns = unitColumns;
        unitWidth = blockWidthAt (k);
        unitHeight = blockHeightAt (k);
        unitColumns = blockColumnsAt (k);
        unitRows = blockRowsAt (k);
        // Backwards, so that the in-place copy never overwrites a cell not yet read.
        for (int d = oldRows - 1; d >= 0; --d)
            for (int i = oldColumns - 1; i >= 0; --i)
            {
                // Unit (0, 0) writes cells (0, 0) to (1, 1) and so covers old units (0, 1), (1, 0)
                // and (1, 1); walking backwards, those have been read by then.
                const std::int32_t label = labels[index (d, i)];
                const int lastRow = d == oldRows - 1 ? unitRows - 1 : 2 * d + 1;
                const int lastColumn = i == oldColumns - 1 ? unitColumns - 1 : 2 * i + 1;
                for (int r = 2 * d; r <= lastRow; ++r)
                    for (int c = 2 * i; c <= lastColumn; ++c)
                        labels[index (r, c)] = label;
            }
        return;
    }

    // Level 0: every pixel takes the label of the level-1 block that covers it.
    const int rows = unitRows, columns = unitColumns;
    // The block labels sit in the top-left corner of the same table that is about to be filled per
    // pixel, so they are copied out first.
    std::vector<std::int32_t> blockLabels ((std::size_t) rows * (std::size_t) columns);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            blockLabels[(std::size_t) j * (std::size_t) columns + (std::size_t) i] = labels[index (j, i)];
    for (int y = 0; y < height; ++y)
    {
        // Pixels past the last whole block belong to the last block, the same rule the level-1
        // histograms follow.
        const int j = std::min (y / blockHeight, rows - 1);
        for (int x = 0; x < width; ++x)
            labels[index (y, x)] = blockLabels[(std::size_t) j * (std::size_t) columns
                                               + (std::size_t) std::min (x / blockWidth, columns - 1)];
    }
    unitColumns = width;
    unitRows = height;
    unitWidth = unitHeight = 1;
}

// Units are stored with rows width cells apart, so the flags are filled one unit row at a time.
void SEEDSRevised::flagAllUnits()
{
    for (int r = 0; r < unitRows; ++r)
        std::fill_n (updateFlags.begin() + (std::ptrdiff_t) index (r, 0), unitColumns, (std::uint8_t) 1);
}

// Moves take effect at once, so a unit sees the changes made to units before it in the same pass.
// The result depends on this row-by-row order.
void SEEDSRevised::passOverUnits (int passes, bool pixels)
{
    for (int pass = 0; pass < passes; ++pass)
        for (int row = 0; row < unitRows; ++row)
            for (int col = 0; col < unitColumns; ++col)
                if (pixels)
                    updatePixel (row, col);
                else
                    updateBlock (row, col);
}

// Needs buildGrid to have run. Each block level gets n passes and the pixels get 2 * n: with 4
// levels and n = 3, levels 3, 2 and 1 take 3 passes each and the pixels 6. A further call finds
// currentLevel at 0 and adds pixel passes only.
void SEEDSRevised::runIterations (int n)
{
    n = std::max (n, 0);
    if (singleSuperpixel)
        return;
    while (currentLevel > 0)
    {
        // Flags left from the coarser level refer to other units, so the new grid starts with all
        // of its units due.
        flagAllUnits();
        passOverUnits (n, false);
        descendLevel();
    }
    flagAllUnits();
    passOverUnits (2 * n, true);
}

//==============================================================================
void SEEDSRevised::updateBlock (int row, int col)
{
    auto& flag = updateFlags[index (row, col)];
    if (flag != 1)
        return;
    flag = 0;

    // At the edge of the unit grid the clamped coordinates name the block itself, so that
    // direction shows the own label and is passed over as a target.
    const int down = std::min (row + 1, unitRows - 1), up = std::max (row - 1, 0);
    const int right = std::min (col + 1, unitColumns - 1), left = std::max (col - 1, 0);
    const std::int32_t own = labels[index (row, col)];
    const std::int32_t around[4] = { labels[index (down, col)], labels[index (up, col)],
                                     labels[index (row, right)], labels[index (row, left)] };
    // A block surrounded by its own label has no other label to take.
    if (around[0] == own && around[1] == own && around[2] == own && around[3] == own)
        return;

    // Undoes the numbering label = row * superpixelColumns + column.
    const int u = own / superpixelColumns, v = own % superpixelColumns;
    const int blockPixels = pixelCounts[(std::size_t) currentLevel - 1][(std::size_t) blockIndexAtCurrentLevel (row, col)];
    // Keeps a superpixel from losing a block that is too large a part of it. The division is an
    // integer one: 900 pixels against a block of 400 give 2, and the move needs more than
    // minimumRatio.
    if (pixelCounts.back()[(std::size_t) own] / std::max (blockPixels, 1) <= minimumRatio)
        return;

    const float ownScore = blockOwnScore (row, col, u, v);
    // The order down, up, right, left has to match around and the direction numbers in
    // splitsLabelToward.
    const int rows[4] = { down, up, row, row }, cols[4] = { col, col, right, left };
    float best = 0.0f;
    int bestDirection = -1;
    for (int d = 0; d < 4; ++d)
    {
        if (around[d] == own)
            continue;
        if (splitsLabelToward (d, row, col, down, up, right, left))
            continue;
        const float score = blockCandidateScore (row, col, around[d] / superpixelColumns, around[d] % superpixelColumns);
        // The candidate must beat the own score by more than blockMargin, which holds back moves
        // of little benefit. On equal scores the earlier direction stays.
        if (score > ownScore + blockMargin && score > best)
        {
            best = score;
            bestDirection = d;
        }
    }
    // best is above 0 only after a direction was stored, so the index is never -1 here.
    if (best > 0.0f)
        moveBlock (row, col, rows[bestDirection], cols[bestDirection], u, v, around[bestDirection] / superpixelColumns,
                   around[bestDirection] % superpixelColumns, down, up, right, left);
}

// The pixel-level counterpart of updateBlock, with the same flag handling. The choice rests on
// pixelMoveGain, which turns both scores into one number where positive means move; this lets a
// distance, where smaller is better, use the same loop.
void SEEDSRevised::updatePixel (int row, int col)
{
    auto& flag = updateFlags[index (row, col)];
    if (flag != 1)
        return;
    flag = 0;

    const int down = std::min (row + 1, unitRows - 1), up = std::max (row - 1, 0);
    const int right = std::min (col + 1, unitColumns - 1), left = std::max (col - 1, 0);
    const std::int32_t own = labels[index (row, col)];
    const std::int32_t around[4] = { labels[index (down, col)], labels[index (up, col)],
                                     labels[index (row, right)], labels[index (row, left)] };
    if (around[0] == own && around[1] == own && around[2] == own && around[3] == own)
        return;

    const int u = own / superpixelColumns, v = own % superpixelColumns;
    // A superpixel of minimumRatio pixels or fewer gives none away.
    if (pixelCounts.back()[(std::size_t) own] <= minimumRatio)
        return;

    const float ownScore = pixelOwnScore (row, col, u, v);
    const int rows[4] = { down, up, row, row }, cols[4] = { col, col, right, left };
    float best = 0.0f;
    int bestDirection = -1;
    for (int d = 0; d < 4; ++d)
    {
        if (around[d] == own)
            continue;
        if (splitsLabelToward (d, row, col, down, up, right, left))
            continue;
        const float candidate = pixelCandidateScore (row, col, around[d] / superpixelColumns, around[d] % superpixelColumns);
        const float gain = pixelMoveGain (row, col, rows[d], cols[d], ownScore, candidate);
        if (gain > 0.0f && gain > best)
        {
            best = gain;
            bestDirection = d;
        }
    }
    if (best > 0.0f)
        movePixel (row, col, rows[bestDirection], cols[bestDirection], u, v, around[bestDirection] / superpixelColumns,
                   around[bestDirection] % superpixelColumns, down, up, right, left);
}

//==============================================================================
float SEEDSRevised::blockOwnScore (int row, int col, int superRow, int superCol)
{
    const auto h = (std::size_t) histogramSize;
    const auto& level = histograms[(std::size_t) currentLevel - 1];
    const std::size_t block = (std::size_t) blockIndexAtCurrentLevel (row, col);
    const std::size_t superpixel = (std::size_t) (superRow * superpixelColumns + superCol);
    const std::int32_t* hs = superpixelHistogram.data() + superpixel * h;
    const std::int32_t blockPixels = pixelCounts[(std::size_t) currentLevel - 1][block];
    const float n = (float) blockPixels;
    const float rest = (float) (pixelCounts.back()[superpixel] - blockPixels);
    float score = 0.0f;
    for (std::size_t e = level.start[block]; e < level.start[block + 1]; ++e)
    {
        const auto& entry = level.entries[e];
        const std::int32_t s = hs[entry.bin];
        // Bins that only the block fills add nothing. The test also covers a block that is the
        // whole superpixel: there s equals the count in each bin, so the division by a rest of 0
        // is not reached.
        if (s > entry.count)
            score += std::min ((float) entry.count / n, (float) (s - entry.count) / rest);
    }
    return score;
}

// The same shared-share sum, but nothing is subtracted, as the block is not yet part of this
// superpixel. Following the example of blockOwnScore, 6 of 10 pixels in the bin give min(1, 0.6) =
// 0.6, which beats 0.5 with a margin of 0.05.
float SEEDSRevised::blockCandidateScore (int row, int col, int superRow, int superCol)
{
    const auto h = (std::size_t) histogramSize;
    const auto& level = histograms[(std::size_t) currentLevel - 1];
    const std::size_t block = (std::size_t) blockIndexAtCurrentLevel (row, col);
    const std::size_t superpixel = (std::size_t) (superRow * superpixelColumns + superCol);
    const std::int32_t* hs = superpixelHistogram.data() + superpixel * h;
    const float n = (float) pixelCounts[(std::size_t) currentLevel - 1][block];
    const float m = (float) pixelCounts.back()[superpixel];
    float score = 0.0f;
    for (std::size_t e = level.start[block]; e < level.start[block + 1]; ++e)
    {
        const auto& entry = level.entries[e];
        const std::int32_t s = hs[entry.bin];
        // An empty superpixel has no filled bins, so this test also keeps m = 0 out of the
        // division.
        if (s > 0)
            score += std::min ((float) entry.count / n, (float) s / m);
    }
    return score;
}

// Call this after the label has been written, since it compares the neighbours with the new label.
// Neighbours that differ now lie on a border and are due again; those to the right and below are
// reached in the same pass, the others in the next one.
void SEEDSRevised::flagAfterMove (int row, int col, int downRow, int upRow, int rightCol, int leftCol)
{
    const std::int32_t label = labels[index (row, col)];
    updateFlags[index (row, col)] = 1;
    const int rows[4] = { downRow, upRow, row, row }, cols[4] = { col, col, rightCol, leftCol };
    for (int d = 0; d < 4; ++d)
    {
        const std::size_t at = index (rows[d], cols[d]);
        if (labels[at] != label)
            updateFlags[at] = 1;
    }
}

// Moves the label, the pixel count and the bin counts in one go. The scores divide bin counts by
// pixel counts, so a superpixel's histogram must keep adding up to its count.
void SEEDSRevised::moveBlock (int row, int col, int targetRow, int targetCol, int oldSuperRow, int oldSuperCol,
                              int newSuperRow, int newSuperCol, int downRow, int upRow, int rightCol, int leftCol)
{
    labels[index (row, col)] = labels[index (targetRow, targetCol)];

    const auto h = (std::size_t) histogramSize;
    const auto& level = histograms[(std::size_t) currentLevel - 1];
    const std::size_t block = (std::size_t) blockIndexAtCurrentLevel (row, col);
    const std::size_t from = (std::size_t) (oldSuperRow * superpixelColumns + oldSuperCol);
    const std::size_t to = (std::size_t) (newSuperRow * superpixelColumns + newSuperCol);
    const std::int32_t n = pixelCounts[(std::size_t) currentLevel - 1][block];
    // Block passes run below the top level, so back() is the running superpixel table and not the
    // fixed block counts that n comes from.
    pixelCounts.back()[from] -= n;
    pixelCounts.back()[to] += n;
    for (std::size_t e = level.start[block]; e < level.start[block + 1]; ++e)
    {
        const auto& entry = level.entries[e];
        superpixelHistogram[from * h + (std::size_t) entry.bin] -= entry.count;
        superpixelHistogram[to * h + (std::size_t) entry.bin] += entry.count;
    }
    flagAfterMove (row, col, downRow, upRow, rightCol, leftCol);
}

// The share of the superpixel's pixels that fall in this pixel's bin, the pixel itself included:
// 12 of 20 gives 0.6.
float SEEDSRevised::pixelOwnScore (int row, int col, int superRow, int superCol)
{
    const std::size_t superpixel = (std::size_t) (superRow * superpixelColumns + superCol);
    return (float) superpixelHistogram[superpixel * (std::size_t) histogramSize + (std::size_t) pixelBins[index (row, col)]]
         / (float) pixelCounts.back()[superpixel];
}

float SEEDSRevised::pixelCandidateScore (int row, int col, int superRow, int superCol)
{
    const std::size_t superpixel = (std::size_t) (superRow * superpixelColumns + superCol);
    return (float) superpixelHistogram[superpixel * (std::size_t) histogramSize + (std::size_t) pixelBins[index (row, col)]]
         / (float) pixelCounts.back()[superpixel];
}

// Counts both labels in a window that reaches smoothingRadius cells around the pixel and the
// neighbour together. For a horizontal pair and radius 1 that is 3 rows by 4 columns, clipped at
// the image edge. Both cells lie in the window, so for a radius of 0 or more neither count is 0.
void SEEDSRevised::countWindow (int row, int col, int neighbourRow, int neighbourCol, int& nOwn, int& nCandidate) const
{
    const int r = smoothingRadius;
    const int firstRow = std::max (std::min (row, neighbourRow) - r, 0);
    const int endRow = std::min (std::max (row, neighbourRow) + r + 1, unitRows);
    const int firstCol = std::max (std::min (col, neighbourCol) - r, 0);
    const int endCol = std::min (std::max (col, neighbourCol) + r + 1, unitColumns);
    const std::int32_t own = labels[index (row, col)], candidate = labels[index (neighbourRow, neighbourCol)];
    nOwn = nCandidate = 0;
    for (int y = firstRow; y < endRow; ++y)
        for (int x = firstCol; x < endCol; ++x)
        {
            const std::int32_t l = labels[index (y, x)];
            nOwn += l == own ? 1 : 0;
            nCandidate += l == candidate ? 1 : 0;
        }
}

// Weighting the scores with the label counts favours the label that dominates nearby and so
// smooths borders. An own score of 0.3 with 4 cells against 0.2 with 8 gives 1.6 - 1.2 = 0.4, so
// the pixel moves despite the lower score.
float SEEDSRevised::pixelMoveGain (int row, int col, int neighbourRow, int neighbourCol, float ownScore, float candidateScore)
{
    if (smoothingRadius <= 0)
        return candidateScore - ownScore;
    int nOwn = 0, nCandidate = 0;
    countWindow (row, col, neighbourRow, neighbourCol, nOwn, nCandidate);
    return candidateScore * (float) nCandidate - ownScore * (float) nOwn;
}

// moveBlock for a single pixel: just one bin is involved, and it is the same bin in both
// superpixels.
void SEEDSRevised::movePixel (int row, int col, int targetRow, int targetCol, int oldSuperRow, int oldSuperCol,
                              int newSuperRow, int newSuperCol, int downRow, int upRow, int rightCol, int leftCol)
{
    labels[index (row, col)] = labels[index (targetRow, targetCol)];
    const std::size_t from = (std::size_t) (oldSuperRow * superpixelColumns + oldSuperCol);
    const std::size_t to = (std::size_t) (newSuperRow * superpixelColumns + newSuperCol);
    const auto bin = (std::size_t) pixelBins[index (row, col)];
    --pixelCounts.back()[from];
    ++pixelCounts.back()[to];
    --superpixelHistogram[from * (std::size_t) histogramSize + bin];
    ++superpixelHistogram[to * (std::size_t) histogramSize + bin];
    flagAfterMove (row, col, downRow, upRow, rightCol, leftCol);
}

//==============================================================================
std::int32_t SEEDSRevised::cellLabel (int row, int col, bool outside) const noexcept
{
    return outside ? kNoLabel : labels[index (row, col)];
}

// The numbers follow the arrays in updateBlock and updatePixel: 0 down, 1 up, 2 right, 3 left.
bool SEEDSRevised::splitsLabelToward (int direction, int row, int col, int downRow, int upRow, int rightCol, int leftCol) const
{
    return direction == 0 ? splitsLabelDown (row, col, downRow, upRow, rightCol, leftCol)
         : direction == 1 ? splitsLabelUp (row, col, downRow, upRow, rightCol, leftCol)
         : direction == 2 ? splitsLabelRight (row, col, downRow, upRow, rightCol, leftCol)
                          : splitsLabelLeft (row, col, downRow, upRow, rightCol, leftCol);
}

// Moving towards the lower neighbour makes the upper one the opposite cell, with left and right as
// sides. The corners have to be passed in the order of the sides, upper left with left and upper
// right with right, as refusesMove pairs them by position.
bool SEEDSRevised::splitsLabelDown (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const
{
    const bool above = row == 0, left = col == 0, right = col == width - 1;
    return refusesMove (labels[index (row, col)], cellLabel (upRow, col, above), cellLabel (row, leftCol, left),
                        cellLabel (row, rightCol, right), cellLabel (upRow, leftCol, above || left),
                        cellLabel (upRow, rightCol, above || right));
}

// The mirror image of splitsLabelDown: the lower neighbour is the opposite cell and the two lower
// corners are tested.
bool SEEDSRevised::splitsLabelUp (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const
{
    const bool below = row == height - 1, left = col == 0, right = col == width - 1;
    return refusesMove (labels[index (row, col)], cellLabel (downRow, col, below), cellLabel (row, leftCol, left),
                        cellLabel (row, rightCol, right), cellLabel (downRow, leftCol, below || left),
                        cellLabel (downRow, rightCol, below || right));
}

// Here the left neighbour is the opposite cell, the sides are up and down, and the corners are the
// two on the left.
bool SEEDSRevised::splitsLabelRight (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const
{
    const bool above = row == 0, below = row == height - 1, left = col == 0;
    return refusesMove (labels[index (row, col)], cellLabel (row, leftCol, left), cellLabel (upRow, col, above),
                        cellLabel (downRow, col, below), cellLabel (upRow, leftCol, above || left),
                        cellLabel (downRow, leftCol, below || left));
}

// The mirror image of splitsLabelRight, with the right neighbour and the two right corners.
bool SEEDSRevised::splitsLabelLeft (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const
{
    const bool above = row == 0, below = row == height - 1, right = col == width - 1;
    return refusesMove (labels[index (row, col)], cellLabel (row, rightCol, right), cellLabel (upRow, col, above),
                        cellLabel (downRow, col, below), cellLabel (upRow, rightCol, above || right),
                        cellLabel (downRow, rightCol, below || right));
}

//==============================================================================
SEEDSRevisedMeanPixels::SEEDSRevisedMeanPixels (const SxImageRgbaBytes& image, int blockWidthIn, int blockHeightIn, int binsIn,
                                                int levelsIn, int smoothingRadiusIn, float blockMarginIn, float spatialWeightIn)
    : SEEDSRevised (image, levelsIn, blockWidthIn, blockHeightIn, binsIn, smoothingRadiusIn, blockMarginIn),
      spatialWeight (spatialWeightIn)
{
}

SEEDSRevisedMeanPixels::SEEDSRevisedMeanPixels (const SxImageRgbaBytes& image, int superpixels, int binsIn,
                                                int smoothingRadiusIn, float blockMarginIn, float spatialWeightIn)
    : SEEDSRevised (image, superpixels, binsIn, smoothingRadiusIn, blockMarginIn), spatialWeight (spatialWeightIn)
{
}

SEEDSRevisedMeanPixels::~SEEDSRevisedMeanPixels() = default;

// The same schedule as in the base class, with the feature sums built between the two stages. They
// must wait until the last block has moved, since block moves do not update them, and must exist
// before the first pixel is scored.
void SEEDSRevisedMeanPixels::runIterations (int n)
{
    n = std::max (n, 0);
    if (isSingleSuperpixel())
        return;
    while (currentLevel > 0)
    {
        flagAllUnits();
        passOverUnits (n, false);
        descendLevel();
    }
    buildMeanFeatures();
    flagAllUnits();
    passOverUnits (2 * n, true);
}

// Stores five features per pixel, three colour bytes followed by x and y, and adds them up per
// superpixel. channels is set by buildHistograms, so buildGrid has to come first.
void SEEDSRevisedMeanPixels::buildMeanFeatures()
{
    featureLength = channels + 2;
    const auto f = (std::size_t) featureLength;
    pixelFeatures.reset (new float[(std::size_t) width * (std::size_t) height * f]);
    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const std::uint32_t* row = getImageRow (*workImage, y);
            for (int x = 0; x < width; ++x)
            {
                float* features = pixelFeatures.get() + index (y, x) * f;
                features[0] = (float) (row[x] >> 24);
                features[1] = (float) ((row[x] >> 16) & 0xffu);
                features[2] = (float) ((row[x] >> 8) & 0xffu);
                features[3] = (float) x;
                features[4] = (float) y;
            }
        }
    });
    superpixelFeatureSums.assign ((std::size_t) superpixelRows * (std::size_t) superpixelColumns * f, 0.0f);
    // Pixels from different rows add to the same sums, so this loop is not split into bands like
    // the one above.
    for (std::size_t p = 0, n = (std::size_t) width * (std::size_t) height; p < n; ++p)
        for (std::size_t c = 0; c < f; ++c)
            superpixelFeatureSums[(std::size_t) labels[p] * f + c] += pixelFeatures[p * f + c];
    // 65025 is 255 squared, so this is the largest squared distance between two colours and scales
    // the colour part to 0 .. 1. The spatial divisor is the squared image diagonal: 640 x 480
    // gives 409600 + 230400 = 640000.
    colourNormaliser = (float) channels * 65025.0f;
    spatialNormaliser = (float) width * (float) width + (float) height * (float) height;
    featuresReady = true;
}

// The squared distance from the pixel to the superpixel's mean, which is sum / count. At 640 x 480
// with weight 0.5, a colour offset of (30, 40, 0) gives 2500 / 195075, about 0.0128, and a
// position offset of (30, 40) gives 2500 / 640000, about 0.0039; the result is about 0.0084.
float SEEDSRevisedMeanPixels::meanDistance (int row, int col, int label) const noexcept
{
    const auto f = (std::size_t) featureLength;
    const float m = (float) pixelCounts.back()[(std::size_t) label];
    const float* sums = superpixelFeatureSums.data() + (std::size_t) label * f;
    const float* features = pixelFeatures.get() + index (row, col) * f;
    float colour = 0.0f;
    for (std::size_t c = 0; c < 3; ++c)
    {
        const float d = sums[c] / m - features[c];
        colour += d * d;
    }
    // A weight of 0 or less leaves the position out and uses the colour distance alone.
    if (spatialWeight > 0.0f)
    {
        const float dx = sums[3] / m - features[3], dy = sums[4] / m - features[4];
        return spatialWeight * (dx * dx + dy * dy) / spatialNormaliser + (1.0f - spatialWeight) * colour / colourNormaliser;
    }
    return colour / colourNormaliser;
}

// A distance, so smaller is better, the reverse of the base class's share; pixelMoveGain below
// turns the sign to match.
float SEEDSRevisedMeanPixels::pixelOwnScore (int row, int col, int superRow, int superCol)
{
    return meanDistance (row, col, superRow * superpixelColumns + superCol);
}

float SEEDSRevisedMeanPixels::pixelCandidateScore (int row, int col, int superRow, int superCol)
{
    return meanDistance (row, col, superRow * superpixelColumns + superCol);
}

float SEEDSRevisedMeanPixels::pixelMoveGain (int row, int col, int neighbourRow, int neighbourCol, float ownScore,
                                             float candidateScore)
{
    if (smoothingRadius <= 0)
        return ownScore - candidateScore;
    int nOwn = 0, nCandidate = 0;
    countWindow (row, col, neighbourRow, neighbourCol, nOwn, nCandidate);
    return ownScore / (float) nOwn - candidateScore / (float) nCandidate;
}

void SEEDSRevisedMeanPixels::movePixel (int row, int col, int targetRow, int targetCol, int oldSuperRow, int oldSuperCol,
                                        int newSuperRow, int newSuperCol, int downRow, int upRow, int rightCol, int leftCol)
{
    // The base step updates label, counts, histogram and flags. The sums have to follow in the
    // same call, because meanDistance divides them by those counts.
    SEEDSRevised::movePixel (row, col, targetRow, targetCol, oldSuperRow, oldSuperCol, newSuperRow, newSuperCol,
                             downRow, upRow, rightCol, leftCol);
    const auto f = (std::size_t) featureLength;
    const float* features = pixelFeatures.get() + index (row, col) * f;
    float* from = superpixelFeatureSums.data() + (std::size_t) (oldSuperRow * superpixelColumns + oldSuperCol) * f;
    float* to = superpixelFeatureSums.data() + (std::size_t) (newSuperRow * superpixelColumns + newSuperCol) * f;
    for (std::size_t c = 0; c < f; ++c)
    {
        from[c] -= features[c];
        to[c] += features[c];
    }
}
