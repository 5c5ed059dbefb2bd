#pragma once

#include "core/system/SxSmartPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class SxImageRgbaBytes;

/**
    SEEDS superpixels (superpixels extracted by energy-driven sampling) of an RGBA
    image. The image is cut into a grid of levels: a level-1 block is blockWidth x
    blockHeight pixels, a level-k block 2^(k-1) times that, and the level-L blocks
    are the starting superpixels. Updates then hand units from one superpixel to a
    neighbouring one: blocks from level L - 1 down to 1, judged by colour
    histograms, then single pixels. A superpixel's label is its cell in the level-L
    grid, row * superpixelColumns + column.

    The object works on its own copy of the image, converted to Lab on the GPU (so
    it is constructed where the shared GL context may be used); the caller's image
    is never changed. Use: construct, buildGrid, runIterations, read labelGrid.

    An image smaller than one level-L block in either direction (a count of 0 or 1
    superpixels on a small image, or any grid too large for it) is one superpixel:
    every pixel gets label 0 and no update runs.
*/
class SEEDSRevised
{
public:
    /** Grid given: levels L, the level-1 block size, bins per colour channel, the
        half size of the pixel updates' label window (0 or less: none) and the margin
        a block's candidate score must beat its own by. Levels are kept to 1 .. 16,
        block sides to 1 .. 65535 and bins to 1 .. 16 (bins^3 counts per superpixel). */
    SEEDSRevised (const SxImageRgbaBytes& image, int levels, int blockWidth, int blockHeight, int bins,
                  int smoothingRadius, float blockMargin);

    /** Grid chosen for the wanted number of superpixels: block sides 2 to 4 (differing
        by at most 1) and 2 to 12 levels, the first with the count nearest the wish. */
    SEEDSRevised (const SxImageRgbaBytes& image, int superpixels, int bins, int smoothingRadius, float blockMargin);

    virtual ~SEEDSRevised();

    SEEDSRevised (const SEEDSRevised&) = delete;
    SEEDSRevised& operator= (const SEEDSRevised&) = delete;

    /** The starting labels (already one level down) and the block histograms of every
        level. Called once. */
    virtual void buildGrid();

    /** n block passes on every level from L - 1 down to 1, then 2n pixel passes
        (n below 0 acts as 0). */
    virtual void runIterations (int n);

    /** One update of the current level's unit at (row, col). */
    virtual void updateBlock (int row, int col);
    virtual void updatePixel (int row, int col);

    /** Marks every unit of the current grid to be examined. */
    virtual void flagAllUnits();

    /** Scores of the current level's unit at (row, col) against the superpixel in
        cell (superRow, superCol). */
    virtual float blockOwnScore (int row, int col, int superRow, int superCol);
    virtual float blockCandidateScore (int row, int col, int superRow, int superCol);

    /** Gives the unit the label of the unit at (targetRow, targetCol) and moves its
        statistics from the old superpixel to the new one. */
    virtual void moveBlock (int row, int col, int targetRow, int targetCol, int oldSuperRow, int oldSuperCol,
                            int newSuperRow, int newSuperCol, int downRow, int upRow, int rightCol, int leftCol);

    /** Pixel scores (histogram share here: higher is better). */
    virtual float pixelOwnScore (int row, int col, int superRow, int superCol);
    virtual float pixelCandidateScore (int row, int col, int superRow, int superCol);

    /** What moving the pixel to its neighbour's superpixel gains (above 0: a move). */
    virtual float pixelMoveGain (int row, int col, int neighbourRow, int neighbourCol, float ownScore, float candidateScore);

    virtual void movePixel (int row, int col, int targetRow, int targetCol, int oldSuperRow, int oldSuperCol,
                            int newSuperRow, int newSuperCol, int downRow, int upRow, int rightCol, int leftCol);

    /** The steps of buildGrid and runIterations, for drivers that run them one by one. */
    void createLabels();
    void buildHistograms();
    void descendLevel();

    /** True when giving the unit its neighbour's label (below, above, right, left)
        would split its own label. */
    bool splitsLabelDown (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const;
    bool splitsLabelUp (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const;
    bool splitsLabelRight (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const;
    bool splitsLabelLeft (int row, int col, int downRow, int upRow, int rightCol, int leftCol) const;
    /** The same toward the neighbour in the direction (0 below, 1 above, 2 right, 3 left). */
    bool splitsLabelToward (int direction, int row, int col, int downRow, int upRow, int rightCol, int leftCol) const;

    //==============================================================================
    /** The number of starting superpixels (1 for an image smaller than one of them). */
    int superpixelCount() const noexcept;
    int getCurrentLevel() const noexcept { return currentLevel; }
    /** height rows of width labels (valid after buildGrid). */
    const std::int32_t* labelGrid() const noexcept { return labels.data(); }
    std::int32_t labelAt (int row, int col) const noexcept { return labels[index (row, col)]; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    int getLevels() const noexcept { return levels; }
    int getBlockWidth() const noexcept { return blockWidth; }
    int getBlockHeight() const noexcept { return blockHeight; }
    int getSuperpixelRows() const noexcept { return superpixelRows; }
    int getSuperpixelColumns() const noexcept { return superpixelColumns; }
    /** The level-L pixel count and histogram of superpixel label (for checks). */
    int superpixelPixelCount (int label) const noexcept;
    const std::vector<std::int32_t>& superpixelHistograms() const noexcept { return superpixelHistogram; }
    int getHistogramSize() const noexcept { return histogramSize; }

    int blockWidthAt (int k) const noexcept { return blockWidth << (k - 1); }
    int blockHeightAt (int k) const noexcept { return blockHeight << (k - 1); }
    int blockColumnsAt (int k) const noexcept { return width / blockWidthAt (k); }
    int blockRowsAt (int k) const noexcept { return height / blockHeightAt (k); }

    void setLevels (int n) noexcept;
    void setBlockSize (int w, int h) noexcept;
    void setBins (int n) noexcept;
    void setSmoothingRadius (int r) noexcept { smoothingRadius = r; }
    void setBlockMargin (float m) noexcept { blockMargin = m; }

    /** The grid the count-form constructors choose for an image size: block width,
        block height and levels. */
    struct Grid { int blockWidth = 2, blockHeight = 2, levels = 2; };
    static Grid chooseGrid (int width, int height, int superpixels) noexcept;

protected:
    std::size_t index (int row, int col) const noexcept { return (std::size_t) row * (std::size_t) width + (std::size_t) col; }
    /** The label of a cell for the connectivity tests: none outside the image. */
    std::int32_t cellLabel (int row, int col, bool outside) const noexcept;
    int blockIndexAtCurrentLevel (int row, int col) const noexcept { return row * unitColumns + col; }
    /** Shared flag update of moveBlock and movePixel. */
    void flagAfterMove (int row, int col, int downRow, int upRow, int rightCol, int leftCol);
    /** The label-window counts of pixelMoveGain. */
    void countWindow (int row, int col, int neighbourRow, int neighbourCol, int& nOwn, int& nCandidate) const;
    /** Runs one kind of update over every unit of the current grid, passes times. */
    void passOverUnits (int passes, bool pixels);
    bool isSingleSuperpixel() const noexcept { return singleSuperpixel; }

    SxRef<SxImageRgbaBytes> workImage;
    int height = 0, width = 0;
    bool ownsWorkImage = true;
    int levels = 1;
    int blockWidth = 2, blockHeight = 2;
    int minimumRatio = 1;
    int smoothingRadius = 0;
    float blockMargin = 0.0f;
    int bins = 5;
    std::vector<std::int32_t> labels;
    int currentLevel = 0;
    int unitWidth = 0, unitHeight = 0;
    int unitColumns = 0, unitRows = 0;
    int superpixelColumns = 0, superpixelRows = 0;
    int superpixelWidth = 0, superpixelHeight = 0;
    bool labelsReady = false;
    /** One bin of a block histogram that holds pixels. */
    struct BinCount
    {
        std::int32_t bin = 0, count = 0;
    };
    /** The fixed histograms of one level's blocks: block b's non-empty bins, ascending,
        are entries[start[b]] up to entries[start[b + 1]]. A block has few pixels next to
        the bins^3 bins, so the blocks of a large photo keep only the bins they use. */
    struct BlockHistograms
    {
        std::vector<std::size_t> start;
        std::vector<BinCount> entries;
    };
    /** Per level 1 .. L (index k - 1): the blocks' histograms and pixel counts. The
        level-L entry of pixelCounts is the superpixels' running count. */
    std::vector<BlockHistograms> histograms;
    std::vector<std::vector<std::int32_t>> pixelCounts;
    /** The superpixels' running histograms, superpixelRows x superpixelColumns x histogramSize. */
    std::vector<std::int32_t> superpixelHistogram;
    int channels = 3;
    int histogramSize = 0;
    /** width x height bins, written once by the row bands (no clearing first). */
    std::unique_ptr<std::int32_t[]> pixelBins;
    bool histogramsReady = false;
    std::vector<std::uint8_t> updateFlags;
    /** The image holds no level-L block: one superpixel, label 0 everywhere. */
    bool singleSuperpixel = false;

private:
    void takeImage (const SxImageRgbaBytes& image);
};

//==============================================================================
/**
    SEEDS with pixel updates judged by the distance of a pixel's colour and position
    to the superpixel's mean (lower is better) instead of by histograms; the block
    updates are those of SEEDSRevised. spatialWeight (0 to 1) weighs the position
    term against the colour term.
*/
class SEEDSRevisedMeanPixels : public SEEDSRevised
{
public:
    /** Grid given (note the order: block size first, then bins and levels). */
    SEEDSRevisedMeanPixels (const SxImageRgbaBytes& image, int blockWidth, int blockHeight, int bins, int levels,
                            int smoothingRadius, float blockMargin, float spatialWeight);

    /** Grid chosen for the wanted number of superpixels. */
    SEEDSRevisedMeanPixels (const SxImageRgbaBytes& image, int superpixels, int bins, int smoothingRadius,
                            float blockMargin, float spatialWeight);

    ~SEEDSRevisedMeanPixels() override;

    void runIterations (int n) override;
    float pixelOwnScore (int row, int col, int superRow, int superCol) override;
    float pixelCandidateScore (int row, int col, int superRow, int superCol) override;
    float pixelMoveGain (int row, int col, int neighbourRow, int neighbourCol, float ownScore, float candidateScore) override;
    void movePixel (int row, int col, int targetRow, int targetCol, int oldSuperRow, int oldSuperCol,
                    int newSuperRow, int newSuperCol, int downRow, int upRow, int rightCol, int leftCol) override;

    /** Every pixel's features (blue, green and red bytes of the Lab copy, column, row)
        and every superpixel's sums of them; run at level 0 before the pixel updates. */
    virtual void buildMeanFeatures();

    void setSpatialWeight (float w) noexcept { spatialWeight = w; }

private:
    float meanDistance (int row, int col, int label) const noexcept;

    int featureLength = 5;
    /** width x height x featureLength floats, written once by the row bands. */
    std::unique_ptr<float[]> pixelFeatures;
    std::vector<float> superpixelFeatureSums;
    bool featuresReady = false;
    float colourNormaliser = 3.0f * 65025.0f;
    float spatialWeight = 0.0f;
    float spatialNormaliser = 1.0f;
};
