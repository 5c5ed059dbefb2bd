/*
 * Tests the SLIC superpixel segmentation: seed placement, labelling, joining of small fragments,
 * Lab conversion and contour drawing. A segmentation runs by step size or by superpixel count and
 * writes into a label array the caller owns. Steps called alone on an object need its picture size
 * first, from an earlier segmentation or from setFrameGeometry; the contour and single-colour
 * functions are static and need no object. expectContiguous states the rule the segmentation
 * results share: numbers from 0 up without a gap.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/segmentation/SLIC.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace
{
    /** Labels run from 0 to numLabels - 1 with every number used. */
    void expectContiguous (const std::vector<int>& labels, int numLabels, const std::string& what)
    {
        ASSERT_GE (numLabels, 1) << what;
        std::vector<bool> used ((std::size_t) numLabels, false);
        for (const int l : labels)
        {
            // The range checks come first because l is used as an index into used.
            ASSERT_GE (l, 0) << what;
            ASSERT_LT (l, numLabels) << what;
            used[(std::size_t) l] = true;
        }
        EXPECT_EQ (std::count (used.begin(), used.end(), false), 0) << what;
    }

    std::vector<std::pair<double, double>> positions (const SLIC::Seeds& seeds)
    {
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < seeds.size(); ++i)
            out.emplace_back (seeds.x[i], seeds.y[i]);
        return out;
    }
}

TEST (SLICTests, AFlatImageFollowsTheGrid)
{
    // Step 10 on 40 x 40: seeds at 5, 15, 25, 35; ties go to the earlier seed, so the
    // bands are 0..10, 11..20, 21..30, 31..39, numbered by first appearance.
    const auto image = filledImage (40, 40, rgb (120, 60, 200));
    SLIC slic;
    std::vector<int> labels (1600, -5);
    int numLabels = 0;
    slic.segmentForStepSize (image->pixels, 40, 40, labels.data(), numLabels, 10);
    EXPECT_EQ (numLabels, 16);
    // Pixel 10 lies 5 from the seeds at 5 and at 15 and stays in band 0. Labels count along the
    // rows: (11, 0) has label 1 and (0, 11) has label 4.
    const auto band = [] (int v) { return v <= 10 ? 0 : v <= 20 ? 1 : v <= 30 ? 2 : 3; };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (labels[(std::size_t) (y * 40 + x)], band (y) * 4 + band (x)) << x << "," << y;
    // Takes no picture, so it has to follow the segmentation on the same object. Without any
    // colour change, the 1600 edge values are exactly 0.
    const auto edges = slic.detectLabEdges();
    EXPECT_EQ (std::count (edges.begin(), edges.end(), 0.0), 1600);
}

TEST (SLICTests, SeedsLieOnTheSquareAndHexagonalGrids)
{
    SLIC slic;
    int numLabels = 0;
    std::vector<int> labels (45 * 30);
    // The seed functions are not given a picture size, so this call has to come first to give the
    // object its 45 x 30 frame.
    slic.segmentForStepSize (filledImage (45, 30, rgb (1, 2, 3))->pixels, 45, 30, labels.data(), numLabels, 10);
    // 45 / 10 + 0.5 gives 5 columns, shifted by (45 - 50) / 5 = -1 each.
    std::vector<std::pair<double, double>> square;
    // Column i lies at 5 + 10 * i - i. Three rows of 10 fill the height of 30 exactly and need no
    // shift. Seeds are listed row by row.
    for (int y : { 5, 15, 25 })
        for (int x : { 5, 14, 23, 32, 41 })
            square.emplace_back (x, y);
    EXPECT_EQ (positions (slic.seedsForStepSize (10)), square);

    // Shrinks the array from 1350 to 200 labels, so that expectContiguous does not read leftovers
    // of the first picture.
    labels.resize (20 * 10);
    slic.segmentForSuperpixelCount (filledImage (20, 10, rgb (1, 2, 3))->pixels, 20, 10, labels.data(), numLabels, 8);
    // Step sqrt(200 / 8) = 5, offset 2; odd rows shift by a further offset.
    const std::vector<std::pair<double, double>> hexagonal { { 2, 2 }, { 7, 2 }, { 12, 2 }, { 17, 2 },
                                                             { 4, 7 }, { 9, 7 }, { 14, 7 }, { 19, 7 } };
    EXPECT_EQ (positions (slic.seedsForSuperpixelCount (8)), hexagonal);
    expectContiguous (labels, numLabels, "flat 20 x 10");
}

TEST (SLICTests, ContoursAreThinOrFramed)
{
    const int w = 4, h = 3;
    const std::vector<int> labels { 0, 0, 1, 1,
                                    0, 0, 1, 1,
                                    0, 0, 1, 1 };
    std::vector<std::uint32_t> pixels ((std::size_t) (w * h), 7u);
    SLIC::drawContours (pixels.data(), labels.data(), w, h, 99u);
    // Column 1 sees two or three unmarked pixels of the other label; column 2 then
    // sees only marked ones.
    EXPECT_EQ (pixels, (std::vector<std::uint32_t> { 7, 99, 7, 7, 7, 99, 7, 7, 7, 99, 7, 7 }));

    std::fill (pixels.begin(), pixels.end(), 7u);
    SLIC::drawContoursTwoColors (pixels.data(), labels.data(), w, h);
    // With two colours, the pixels on both sides of the border count as contour, and their outer
    // neighbours become the 0 frame. The one-colour drawing marked column 1 alone.
    const std::uint32_t c = 0xFFFFFFu;
    EXPECT_EQ (pixels, (std::vector<std::uint32_t> { 0, c, c, 0, 0, c, c, 0, 0, c, c, 0 }));
}

TEST (SLICTests, LabColoursOfTheConversion)
{
    struct Case { int r, g, b; double l, a, bb; };
    for (const Case c : { Case { 0, 0, 0, 0.0, 0.0, 0.0 }, Case { 255, 255, 255, 100.0, 0.0, 0.0 },
                          Case { 255, 0, 0, 53.24, 80.09, 67.20 } })
    {
        double l = 0, a = 0, b = 0;
        SLIC::rgbToLab (c.r, c.g, c.b, l, a, b);
        EXPECT_NEAR (l, c.l, 0.02) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR (a, c.a, 0.05);
        EXPECT_NEAR (b, c.bb, 0.05);
    }
    SLIC slic;
    // Two frames of 2 x 1 pixels, set by hand because no segmentation runs here. Each frame has
    // its own output rows, so l[1][1] is the second pixel of the second frame.
    slic.setFrameGeometry (2, 1, 2);
    const std::uint32_t f0[2] { rgb (255, 0, 0), rgb (0, 0, 0) }, f1[2] { rgb (255, 255, 255), rgb (9, 99, 199) };
    const std::uint32_t* frames[2] { f0, f1 };
    double l[2][2], a[2][2], b[2][2];
    double* lt[2] { l[0], l[1] };
    double* at[2] { a[0], a[1] };
    double* bt[2] { b[0], b[1] };
    slic.convertFramesToLab (frames, lt, at, bt);
    double el = 0, ea = 0, eb = 0;
    SLIC::rgbToLab (9, 99, 199, el, ea, eb);
    // Exact equality: the frame conversion has to give the same doubles as rgbToLab for the same
    // colour.
    EXPECT_EQ (l[1][1], el);
    EXPECT_EQ (a[1][1], ea);
    EXPECT_EQ (b[1][1], eb);
    EXPECT_NEAR (l[1][0], 100.0, 0.02);
}

TEST (SLICTests, OddCountsAndStepsStayDefined)
{
    struct Case { int w, h; bool byCount; int value; };
    // Counts of 0 and of 10000 for 600 pixels, steps of 0 and of 1000 for a 30 x 20 picture, and
    // images of one pixel or one row have to give at least one label and no gaps.
    for (const Case c : { Case { 1, 1, true, 1 }, Case { 1, 1, true, 0 }, Case { 1, 1, false, 5 }, Case { 30, 20, true, 0 },
                          Case { 30, 20, true, 1 }, Case { 30, 20, true, 10000 }, Case { 30, 20, false, 0 },
                          Case { 30, 20, false, 1000 }, Case { 7, 1, true, 3 } })
    {
        const auto photo = naturePhoto ("Garden.jpg", std::max (c.w, c.h));
        ASSERT_NE (photo, nullptr);
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (c.w, c.h));
        // The photo is loaded by one length, so drawing it into a blank image is what gives the
        // exact width and height.
        image->drawScaled (*photo, photo->getPixelRect(), image->getPixelRect(), 3);
        std::vector<int> labels ((std::size_t) (c.w * c.h));
        // If a call returned without setting the count, -1 would fail the first check of
        // expectContiguous.
        int numLabels = -1;
        SLIC slic;
        if (c.byCount)
            slic.segmentForSuperpixelCount (image->pixels, c.w, c.h, labels.data(), numLabels, c.value);
        else
            slic.segmentForStepSize (image->pixels, c.w, c.h, labels.data(), numLabels, c.value);
        expectContiguous (labels, numLabels, std::to_string (c.w) + "x" + std::to_string (c.h) + (c.byCount ? " count " : " step ")
                                                 + std::to_string (c.value));
    }
}

TEST (SLICTests, PhotosGiveContiguousLabelsAndPaintedSuperpixels)
{
    for (const char* name : samplePhotoNames())
        for (int count : { 20, 150 })
        {
            // The larger photo is split over the band workers.
            auto photo = naturePhoto (name, count == 150 ? 400 : 120);
            ASSERT_NE (photo, nullptr);
            const std::string what = std::string (name) + " " + std::to_string (count);
            std::vector<int> labels (photo->getPixelCount());
            int numLabels = 0;
            SLIC slic;
            slic.segmentForSuperpixelCount (photo->pixels, photo->width, photo->height, labels.data(), numLabels, count);
            expectContiguous (labels, numLabels, what);
            // The count need not be met exactly, so a lower bound is tested: more than 5 labels
            // for 20 and more than 37 for 150.
            EXPECT_GT (numLabels, count / 4) << what;

            std::vector<int> byStep (photo->getPixelCount());
            int stepLabels = 0;
            slic.segmentForStepSize (photo->pixels, photo->width, photo->height, byStep.data(), stepLabels, 15);
            expectContiguous (byStep, stepLabels, what + " step 15");

            auto painted = SxRef<SxImageRgbaBytes> (photo->clone());
            SLIC driver;
            slicRandomColorSuperpixels (driver, *painted, count);
            std::map<int, std::uint32_t> colourOf;
            for (std::size_t i = 0; i < labels.size(); ++i)
            {
                ASSERT_EQ (PackedArgb::getAlpha (painted->pixels[i]), 255) << what;
                // emplace keeps an entry that is already there, so the first pixel of a label
                // fixes the colour for the rest. Two labels may share a colour. The check relies
                // on the driver reaching the same labels for the same count as the run above.
                const auto [it, added] = colourOf.emplace (labels[i], painted->pixels[i]);
                ASSERT_EQ (it->second, painted->pixels[i]) << what << " at " << i;
            }

            // The framing colour never covers a contour pixel.
            std::vector<std::uint32_t> framed (photo->pixels, photo->pixels + photo->getPixelCount());
            SLIC::drawContoursTwoColors (framed.data(), labels.data(), photo->width, photo->height);
            std::vector<std::uint32_t> marked (photo->pixels, photo->pixels + photo->getPixelCount());
            SLIC::drawContours (marked.data(), labels.data(), photo->width, photo->height, 0xFFFFFFu);
            // Pixels that had the contour value from the start are skipped, as a mark on them
            // cannot be told from the photo.
            for (std::size_t i = 0; i < framed.size(); ++i)
                if (marked[i] == 0xFFFFFFu && photo->pixels[i] != 0xFFFFFFu)
                    ASSERT_EQ (framed[i], 0xFFFFFFu) << what << " at " << i;
        }
}

TEST (SLICTests, SmallFragmentsTakeTheLabelBesideThem)
{
    // 6 x 4 pixels with k 2: fragments of at most (24 / 2) / 4 = 3 pixels are absorbed.
    struct Case { const char* what; std::vector<int> old, expected; int numLabels; };
    // In the first case label 5 is a single pixel. In the second the lone 7 does not use up label
    // 0, so the eleven 1s get it as well. In the third the column of 4s has four pixels, one over
    // the limit, and stays. In the last nothing is large enough to keep, yet the count is 1, not
    // 0.
    const Case cases[] {
        { "an island joins the label around it",
          { 0, 0, 0, 1, 1, 1,  0, 0, 0, 1, 1, 1,  0, 5, 0, 1, 1, 1,  0, 0, 0, 1, 1, 1 },
          { 0, 0, 0, 1, 1, 1,  0, 0, 0, 1, 1, 1,  0, 0, 0, 1, 1, 1,  0, 0, 0, 1, 1, 1 }, 2 },
        { "a fragment at the first pixel takes 0, which the next segment reuses",
          { 7, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1,  2, 2, 2, 2, 2, 2,  2, 2, 2, 2, 2, 2 },
          { 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0,  1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1 }, 2 },
        { "old labels split in two become two labels",
          { 3, 3, 3, 4, 3, 3,  3, 3, 3, 4, 3, 3,  3, 3, 3, 4, 3, 3,  3, 3, 3, 4, 3, 3 },
          { 0, 0, 0, 1, 2, 2,  0, 0, 0, 1, 2, 2,  0, 0, 0, 1, 2, 2,  0, 0, 0, 1, 2, 2 }, 3 },
        { "every segment small: all take the starting 0",
          { 0, 1, 2, 3, 4, 5,  6, 7, 8, 9, 10, 11,  0, 1, 2, 3, 4, 5,  6, 7, 8, 9, 10, 11 },
          std::vector<int> (24, 0), 1 },
    };
    SLIC slic;
    // Has to come before the loop, because enforceLabelConnectivity gets the arrays and k but not
    // the 6 x 4 size.
    slic.setFrameGeometry (6, 4, 0);
    for (const auto& c : cases)
    {
        std::vector<int> fresh (24, -9);
        int numLabels = -1;
        slic.enforceLabelConnectivity (c.old.data(), fresh.data(), numLabels, 2);
        EXPECT_EQ (fresh, c.expected) << c.what;
        EXPECT_EQ (numLabels, c.numLabels) << c.what;
    }
}
