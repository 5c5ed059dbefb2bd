/*
 * Tests the superpixel segmentation from the choice of grid through block moves to single pixel
 * moves. The usual path is to construct, call buildGrid, which hands out starting labels at the
 * coarsest level, and then runIterations, which ends at level 0, where labels belong to pixels.
 * Small subclasses set labels or scores by hand, so that the connectivity, tie and margin rules
 * can be tested alone. expectConsistent compares the labels with the stored counts and histograms;
 * it reads one label per pixel and so needs level 0.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/segmentation/SEEDSRevised.h"
#include "tests/gpu/GpuTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

using namespace analysis_test;

namespace
{
    /** The superpixels convert their copy of the image to Lab on the GPU. */
    using SEEDSRevisedTests = GlTest;

    /** A w x h picture, black where dark (x, y) is true and white elsewhere. */
    template <typename Dark>
    SxRef<SxImageRgbaBytes> twoTone (int w, int h, Dark dark)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (dark (x, y) ? rgb (0, 0, 0) : rgb (255, 255, 255), x, y);
        return image;
    }

    // Copies the labels into rows that GoogleTest can compare and print as a whole. labelAt takes
    // the row first, then the column.
    std::vector<std::vector<int>> labelRows (const SEEDSRevised& seeds)
    {
        std::vector<std::vector<int>> rows ((std::size_t) seeds.getHeight());
        for (int y = 0; y < seeds.getHeight(); ++y)
            for (int x = 0; x < seeds.getWidth(); ++x)
                rows[(std::size_t) y].push_back (seeds.labelAt (y, x));
        return rows;
    }

    /** Every pixel has a label of a starting superpixel, the superpixels' pixel counts
        add up to the image and each histogram adds up to its superpixel's count. */
    void expectConsistent (const SEEDSRevised& seeds, const std::string& what)
    {
        const int count = seeds.superpixelCount();
        const std::size_t n = (std::size_t) seeds.getWidth() * (std::size_t) seeds.getHeight();
        for (std::size_t i = 0; i < n; ++i)
        {
            // The range is asserted first because the labels serve as indices into counted below.
            ASSERT_GE (seeds.labelGrid()[i], 0) << what << " at " << i;
            ASSERT_LT (seeds.labelGrid()[i], count) << what << " at " << i;
        }
        // Recounts the pixels from the labels alone, so a move that changed a label without
        // updating the stored count shows up here.
        std::vector<int> counted ((std::size_t) count, 0);
        for (std::size_t i = 0; i < n; ++i)
            ++counted[(std::size_t) seeds.labelGrid()[i]];
        long long total = 0;
        for (int label = 0; label < count; ++label)
        {
            EXPECT_EQ (seeds.superpixelPixelCount (label), counted[(std::size_t) label]) << what << " label " << label;
            total += seeds.superpixelPixelCount (label);
            const auto& h = seeds.superpixelHistograms();
            const auto size = (std::size_t) seeds.getHistogramSize();
            // The histograms lie one after another in a single array, size entries per label: with
            // size 8, label 2 covers entries 16 to 23. The 0LL makes accumulate add in long long,
            // not int.
            EXPECT_EQ (std::accumulate (h.begin() + (std::ptrdiff_t) (label * size), h.begin() + (std::ptrdiff_t) ((label + 1) * size), 0LL),
                       (long long) seeds.superpixelPixelCount (label)) << what << " label " << label;
        }
        EXPECT_EQ (total, (long long) n) << what;
    }
}

TEST (SEEDSGridTests, WantedCountsChooseTheNearestGrid)
{
    struct Case { int w, h, wanted, blockWidth, blockHeight, levels; };
    // A superpixel side is the block side times 2^(levels - 1). For 200 wanted, 2 x 3 blocks on 5
    // levels give 32 x 48 pixels, hence 20 x 10 superpixels; for 400, 4 x 3 blocks on 4 levels
    // give 32 x 24 pixels and 20 x 20 superpixels. For 1 wanted, 3 x 2 blocks on 8 levels give 384
    // x 256, which fits once each way.
    for (const Case c : { Case { 640, 480, 200, 2, 3, 5 }, Case { 640, 480, 400, 4, 3, 4 },
                          Case { 640, 480, 1, 3, 2, 8 }, Case { 640, 480, 0, 2, 2, 9 },
                          Case { 4, 4, 1, 2, 2, 2 }, Case { 3, 3, 5, 2, 2, 2 } })
    {
        // Called on the class with plain sizes, without an image or object, so this suite does not
        // use the GL fixture.
        const auto grid = SEEDSRevised::chooseGrid (c.w, c.h, c.wanted);
        EXPECT_EQ (grid.blockWidth, c.blockWidth) << c.w << "x" << c.h << " wanting " << c.wanted;
        EXPECT_EQ (grid.blockHeight, c.blockHeight) << c.w << "x" << c.h << " wanting " << c.wanted;
        EXPECT_EQ (grid.levels, c.levels) << c.w << "x" << c.h << " wanting " << c.wanted;
    }
}

TEST_F (SEEDSRevisedTests, CountFormsGiveTheGridsOfTheExamples)
{
    const auto image = filledImage (640, 480, rgb (40, 90, 160));
    for (const auto& [wanted, expected] : { std::pair<int, int> { 200, 200 }, std::pair<int, int> { 400, 400 } })
    {
        SEEDSRevised seeds (*image, wanted, 5, 0, 0.1f);
        EXPECT_EQ (seeds.superpixelCount(), expected);
        seeds.buildGrid();
        seeds.runIterations (1);
        expectConsistent (seeds, "flat 640 x 480");
        std::set<int> labels (seeds.labelGrid(), seeds.labelGrid() + 640 * 480);
        EXPECT_EQ ((int) labels.size(), expected) << "a flat picture keeps every starting superpixel";
    }
}

TEST_F (SEEDSRevisedTests, AfterBuildingEveryBlockCarriesItsStartingSuperpixel)
{
    // 36 x 26 pixels, 2 x 2 blocks, 3 levels: superpixels of 8 x 8, 4 x 3 of them; the
    // level-2 grid (4 x 4 blocks) has 9 x 6 blocks, its last column and row belonging
    // to the last superpixel column and row.
    SEEDSRevised seeds (*filledImage (36, 26, rgb (9, 9, 9)), 3, 2, 2, 4, 0, 0.1f);
    seeds.buildGrid();
    EXPECT_EQ (seeds.getCurrentLevel(), 2);
    EXPECT_EQ (seeds.superpixelCount(), 12);
    // Two blocks make one superpixel side. Block (5, 8) has superpixel row 5 / 2 = 2 and column
    // min (8 / 2, 3) = 3, so label 2 * 4 + 3 = 11. Without the min its column would be 4, which
    // does not exist.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ (seeds.labelAt (row, col), std::min (row / 2, 2) * 4 + std::min (col / 2, 3)) << row << "," << col;
    for (int label = 0; label < 12; ++label)
    {
        // Leftover pixels go to the last column and row: 36 - 3 * 8 = 12 wide and 26 - 2 * 8 = 10
        // high. The two bottom pixel rows fill no whole level-2 block, yet they are counted.
        const int w = label % 4 == 3 ? 12 : 8, h = label / 4 == 2 ? 10 : 8;
        EXPECT_EQ (seeds.superpixelPixelCount (label), w * h) << label;
    }
}

TEST_F (SEEDSRevisedTests, BordersMoveToTheColourEdge)
{
    // 2 x 2 blocks, 2 levels: superpixels of 4 x 4. The colour edge lies one pixel
    // inside the second superpixel; no block may move (a mixed block is closer to its
    // own superpixel), and the pixel passes hand the dark pixels over.
    struct Case { int w, h; bool vertical; std::vector<std::vector<int>> labels; };
    // The starting border lies between 3 and 4, but the dark area covers 0 to 4. Position 4
    // therefore changes from label 1 to label 0, leaving five positions to superpixel 0 and three
    // to superpixel 1.
    const std::vector<int> across { 0, 0, 0, 0, 0, 1, 1, 1 };
    const Case cases[] {
        { 8, 4, true, { across, across, across, across } },
        { 4, 8, false, { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 },
                         { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, { 1, 1, 1, 1 } } },
    };
    for (const auto& c : cases)
    {
        const auto image = twoTone (c.w, c.h, [&] (int x, int y) { return (c.vertical ? x : y) <= 4; });
        const SxRef<SxImageRgbaBytes> before (image->clone());
        // The base class and two mean-pixel variants, without and with the label window, have to
        // reach the same labels. They share one image, which is compared with its copy afterwards.
        std::unique_ptr<SEEDSRevised> kinds[] {
            std::make_unique<SEEDSRevised> (*image, 2, 2, 2, 2, 0, 0.1f),
            std::make_unique<SEEDSRevisedMeanPixels> (*image, 2, 2, 2, 2, 0, 0.1f, 0.0f),
            std::make_unique<SEEDSRevisedMeanPixels> (*image, 2, 2, 2, 2, 1, 0.1f, 0.25f),
        };
        for (auto& seeds : kinds)
        {
            seeds->buildGrid();
            seeds->runIterations (1);
            EXPECT_EQ (labelRows (*seeds), c.labels) << (c.vertical ? "vertical" : "horizontal");
            expectConsistent (*seeds, "two tones");
        }
        EXPECT_TRUE (image->equals (*before));
    }
}

TEST_F (SEEDSRevisedTests, TheLabelWindowCountsCellsAroundThePair)
{
    // At level 0 of a 16 x 16 grid of 8 x 8 superpixels, with own score 1 and
    // candidate 0 the mean-pixel gain is 1 / (cells labelled like the pixel).
    SEEDSRevisedMeanPixels seeds (*filledImage (16, 16, rgb (50, 50, 50)), 4, 4, 3, 2, 1, 0.1f, 0.25f);
    seeds.buildGrid();
    // Zero iterations still bring the grid down to level 0, where rows and columns mean pixels, as
    // the cases below assume.
    seeds.runIterations (0);
    ASSERT_EQ (seeds.getCurrentLevel(), 0);
    struct Case { int row, col, neighbourRow, neighbourCol, ownCells; };
    // The window holds the pair and the cells next to it, cut off at the border. For (2, 2) and
    // (3, 2) it covers rows 1 to 4 and columns 1 to 3, 12 cells; for (0, 0) and (1, 0), rows 0 to
    // 2 and columns 0 to 1 leave 6. For (6, 6) and (7, 6), row 8 belongs to the next superpixel,
    // so 12 - 3 = 9 count.
    for (const Case c : { Case { 2, 2, 3, 2, 12 }, Case { 0, 0, 1, 0, 6 }, Case { 6, 6, 7, 6, 9 }, Case { 3, 0, 3, 1, 9 } })
        EXPECT_FLOAT_EQ (seeds.pixelMoveGain (c.row, c.col, c.neighbourRow, c.neighbourCol, 1.0f, 0.0f), 1.0f / (float) c.ownCells)
            << c.row << "," << c.col;

    SEEDSRevisedMeanPixels noWindow (*filledImage (16, 16, rgb (50, 50, 50)), 4, 4, 3, 2, 0, 0.1f, 0.25f);
    // Without a window the scores are subtracted unscaled: 0.75 - 0.25 = 0.5.
    EXPECT_FLOAT_EQ (noWindow.pixelMoveGain (2, 2, 3, 2, 0.75f, 0.25f), 0.5f);
}

TEST_F (SEEDSRevisedTests, ImagesTooSmallForOneSuperpixelAreOneSuperpixel)
{
    struct Case { int w, h, wanted; };
    for (const Case c : { Case { 1, 1, 1 }, Case { 3, 3, 0 }, Case { 3, 2, 100 }, Case { 40, 30, 0 }, Case { 40, 30, 1 } })
    {
        // Given one length, the photo need not be exactly w x h, so the checks below read width
        // and height from seeds.
        const auto photo = naturePhoto ("Garden.jpg", std::max (c.w, c.h));
        ASSERT_NE (photo, nullptr);
        SEEDSRevisedMeanPixels seeds (*photo, c.wanted, 5, 1, 0.1f, 0.25f);
        seeds.buildGrid();
        seeds.runIterations (2);
        if (seeds.superpixelCount() == 1)
            for (std::size_t i = 0; i < (std::size_t) seeds.getWidth() * (std::size_t) seeds.getHeight(); ++i)
                ASSERT_EQ (seeds.labelGrid()[i], 0);
        expectConsistent (seeds, std::to_string (c.w) + "x" + std::to_string (c.h));
    }
    // Grids far too large for the image, or of zero-sized blocks, stay defined too.
    for (const auto [levels, side] : { std::pair<int, int> { 40, 3 }, std::pair<int, int> { 3, 0 }, std::pair<int, int> { 0, 100000 } })
    {
        // Level 40 with side 3 would mean 3 * 2^39 pixels, past a 32-bit int; side 0 gives blocks
        // without area. The label and count rules have to hold in these cases as well.
        SEEDSRevised grid (*filledImage (20, 12, rgb (4, 5, 6)), levels, side, side, 0, 1, 0.1f);
        grid.buildGrid();
        grid.runIterations (2);
        expectConsistent (grid, "levels " + std::to_string (levels) + ", side " + std::to_string (side));
    }

    const auto small = filledImage (3, 3, rgb (1, 2, 3));
    SEEDSRevised seeds (*small, 0, 5, 0, 0.1f);
    seeds.buildGrid();
    // A negative iteration count is accepted too, and the one superpixel still has its nine
    // pixels.
    seeds.runIterations (-3);
    EXPECT_EQ (seeds.superpixelCount(), 1);
    EXPECT_EQ (seeds.superpixelPixelCount (0), 9);
}

TEST_F (SEEDSRevisedTests, PhotosStayConsistentAndUnchanged)
{
    for (const char* name : samplePhotoNames())
        for (int wanted : { 1, 30, 200, 100000 })
        {
            // 100000 asks for more superpixels than there are pixels: even 160 x 160 has just
            // 25600.
            const auto photo = naturePhoto (name, wanted == 200 ? 400 : 160);   // 400: split over the band workers
            ASSERT_NE (photo, nullptr);
            const SxRef<SxImageRgbaBytes> before (photo->clone());
            SEEDSRevisedMeanPixels means (*photo, wanted, 5, 1, 0.1f, 0.25f);
            means.buildGrid();
            means.runIterations (2);
            expectConsistent (means, std::string (name) + " mean pixels " + std::to_string (wanted));
            SEEDSRevised histograms (*photo, wanted, 4, 2, 0.1f);
            histograms.buildGrid();
            histograms.runIterations (3);
            expectConsistent (histograms, std::string (name) + " histograms " + std::to_string (wanted));
            EXPECT_TRUE (photo->equals (*before));
        }
}

namespace
{
    /** Superpixels of one pixel each, whose labels a test sets at level 0. */
    struct GridSEEDS : SEEDSRevised
    {
        // With one level of 1 x 1 blocks, buildGrid already ends at level 0, so labels can be set
        // without running an iteration.
        explicit GridSEEDS (const SxImageRgbaBytes& image) : SEEDSRevised (image, 1, 1, 1, 2, 0, 0.0f)
        {
            buildGrid();
        }

        // Replaces the labels but not the pixel counts or histograms, which go on describing the
        // starting grid. That suffices for splits; expectConsistent would no longer hold
        // afterwards.
        void setLabels (const std::vector<std::int32_t>& grid) { labels = grid; }

        /** The four connectivity tests of the pixel, in the order down, up, right, left. */
        std::vector<bool> splits (int row, int col) const
        {
            // A neighbour past the edge is clamped to the pixel itself: in row 0, up is 0 again.
            // The connectivity tests have to read that as no neighbour, which the top-edge case
            // below expects.
            const int down = std::min (row + 1, height - 1), up = std::max (row - 1, 0);
            const int right = std::min (col + 1, width - 1), left = std::max (col - 1, 0);
            return { splitsLabelDown (row, col, down, up, right, left), splitsLabelUp (row, col, down, up, right, left),
                     splitsLabelRight (row, col, down, up, right, left), splitsLabelLeft (row, col, down, up, right, left) };
        }
    };
}

TEST_F (SEEDSRevisedTests, ConnectivityTestsRefuseMovesThatSplitALabel)
{
    GridSEEDS seeds (*filledImage (5, 5, rgb (30, 30, 30)));
    ASSERT_EQ (seeds.getCurrentLevel(), 0);
    struct Case { const char* what; std::vector<std::int32_t> grid; int row, col; std::vector<bool> refused; };
    // Each result says whether joining the neighbour on that side would cut the pixel's label
    // apart. In the first grid the label lies above and below the pixel, so joining right or left
    // would part the two ends. In the second, (1, 2) and (2, 1) are 0 but (1, 1) is not, so the
    // pixel is their only link.
    const Case cases[] {
        { "a vertical line may not be cut sideways",
          { 1, 1, 0, 1, 1,  1, 1, 0, 1, 1,  1, 1, 0, 1, 1,  1, 1, 0, 1, 1,  1, 1, 0, 1, 1 }, 2, 2,
          { false, false, true, true } },
        { "a corner without its diagonal holds the L together",
          { 1, 1, 1, 1, 1,  1, 1, 0, 1, 1,  1, 0, 0, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1 }, 2, 2,
          { true, false, true, false } },
        { "a full block loses its corner freely",
          { 0, 0, 0, 1, 1,  0, 0, 0, 1, 1,  0, 0, 0, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1 }, 2, 2,
          { false, false, false, false } },
        { "beyond the top edge nothing matches, so a pixel joining left and right stays",
          { 0, 0, 0, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1 }, 0, 1,
          { true, true, false, false } },
        { "the bottom middle of a 3 x 2 block: own on both sides and none below refuses the upward test",
          { 1, 1, 1, 1, 1,  0, 0, 0, 1, 1,  0, 0, 0, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1 }, 2, 1,
          { false, true, false, false } },
        { "the centre of a T holds its three arms together",
          { 1, 0, 1, 1, 1,  0, 0, 0, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1,  1, 1, 1, 1, 1 }, 1, 1,
          { true, true, true, true } },
    };
    for (const auto& c : cases)
    {
        seeds.setLabels (c.grid);
        EXPECT_EQ (seeds.splits (c.row, c.col), c.refused) << c.what;
    }
}

TEST_F (SEEDSRevisedTests, ASuperpixelNeverGivesAwayItsLastPixel)
{
    // One-pixel superpixels on a varied picture: every pixel would rather join some
    // neighbour, but none may leave.
    const auto photo = naturePhoto ("LadyBird.jpg", 9);
    ASSERT_NE (photo, nullptr);
    GridSEEDS seeds (*photo);
    seeds.runIterations (3);
    // One-pixel superpixels start with label y * width + x, so a single move anywhere breaks a
    // comparison.
    for (int y = 0; y < seeds.getHeight(); ++y)
        for (int x = 0; x < seeds.getWidth(); ++x)
            ASSERT_EQ (seeds.labelAt (y, x), y * seeds.getWidth() + x);
    expectConsistent (seeds, "one-pixel superpixels");
}

namespace
{
    /** Superpixels of 2 x 2 pixels whose pixel scores a test chooses: own score 0, a
        candidate's score its bonus (by superpixel label) or 1. */
    struct ScoredSEEDS : SEEDSRevised
    {
        explicit ScoredSEEDS (const SxImageRgbaBytes& image) : SEEDSRevised (image, 1, 2, 2, 2, 0, 0.0f)
        {
            buildGrid();
            flagAllUnits();
        }

        std::map<int, float> bonus;
        float pixelOwnScore (int, int, int, int) override { return 0.0f; }
        float pixelCandidateScore (int, int, int superRow, int superCol) override
        {
            // Rebuilds the label from the superpixel's row and column, so that bonus can be keyed
            // by label: in a 3 x 3 grid, row 1 and column 0 give 3.
            const auto it = bonus.find (superRow * getSuperpixelColumns() + superCol);
            return it != bonus.end() ? it->second : 1.0f;
        }
    };
}

TEST_F (SEEDSRevisedTests, EqualGainsGoToTheEarlierDirection)
{
    // Pixel (1, 1) is the lower-right corner of superpixel 0 in a 3 x 3 grid: below it
    // is superpixel 3, to its right superpixel 1.
    struct Case { const char* what; std::map<int, float> bonus; int label; };
    // With own score 0, the gain is the candidate's score. An empty bonus gives 1 both ways; on
    // the right, 1.5 beats that and 0.5 does not. Gains of 0 and -2 are not above zero, so the
    // pixel stays.
    const Case cases[] {
        { "a tie goes down", {}, 3 },
        { "a strictly better right wins", { { 1, 1.5f } }, 1 },
        { "a worse right loses", { { 1, 0.5f } }, 3 },
        { "no gain, no move", { { 1, 0.0f }, { 3, -2.0f } }, 0 },
    };
    for (const auto& c : cases)
    {
        ScoredSEEDS seeds (*filledImage (6, 6, rgb (80, 80, 80)));
        // Also shows that labels are per pixel here: counted in blocks, (1, 1) would have label 1
        // * 3 + 1 = 4.
        ASSERT_EQ (seeds.labelAt (1, 1), 0);
        seeds.bonus = c.bonus;
        seeds.updatePixel (1, 1);
        EXPECT_EQ (seeds.labelAt (1, 1), c.label) << c.what;
        EXPECT_EQ (seeds.superpixelPixelCount (0), c.label == 0 ? 4 : 3) << c.what;
    }
}

namespace
{
    /** 12 x 12 pixels in superpixels of 4 x 4 (2 levels of 2 x 2 blocks, margin 0.1),
        at the level of the blocks, with block scores a test chooses. */
    struct BlockScoredSEEDS : SEEDSRevised
    {
        explicit BlockScoredSEEDS (const SxImageRgbaBytes& image) : SEEDSRevised (image, 2, 2, 2, 2, 0, 0.1f)
        {
            buildGrid();
            flagAllUnits();
        }

        float candidate = 0.0f;
        float blockOwnScore (int, int, int, int) override { return 0.5f; }
        // Each candidate gets the same score, so a move goes to the earlier direction, down, which
        // is superpixel 3.
        float blockCandidateScore (int, int, int, int) override { return candidate; }
    };
}

TEST_F (SEEDSRevisedTests, BlocksMoveOnlyPastTheMargin)
{
    struct Case { float candidate; int label; };
    // The score has to exceed 0.5 + 0.1, so 0.6 stays and 0.65 moves. The 0.6 case depends on how
    // the margin is compared: in float, 0.5f + 0.1f rounds to 0.6f, while 0.6f - 0.5f comes out
    // slightly above 0.1f.
    for (const Case c : { Case { 0.55f, 0 }, Case { 0.6f, 0 }, Case { 0.65f, 3 } })
    {
        BlockScoredSEEDS seeds (*filledImage (12, 12, rgb (80, 80, 80)));
        ASSERT_EQ (seeds.getCurrentLevel(), 1);
        seeds.candidate = c.candidate;
        seeds.updateBlock (1, 1);   // the lower-right block of superpixel 0
        EXPECT_EQ (seeds.labelAt (1, 1), c.label) << c.candidate;
        // A block carries 2 x 2 pixels, so a move turns 16 and 16 into 12 and 20.
        EXPECT_EQ (seeds.superpixelPixelCount (0), c.label == 0 ? 16 : 12) << c.candidate;
        EXPECT_EQ (seeds.superpixelPixelCount (3), c.label == 0 ? 16 : 20) << c.candidate;
    }
}
