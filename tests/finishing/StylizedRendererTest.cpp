/*
 * Checks the stylizing pipeline on small synthetic images whose results can be worked out by hand.
 * The early tests call the stages separately: sampling and downscaling, simplification into
 * labelled regions, region statistics, colour grouping, and the recolouring modes. The later tests
 * run stylize end to end, where those stages feed one another and an Output can be handed back as
 * the previous result so that its analysis and grouping are reused. Expected values are exact
 * bytes where possible, so a change in rounding, tie-breaking or scan order shows up as a failure.
 * The tests share only the constants and helper functions at the top and can run in any order.
 */
#include "finishing/stylize/StylizedRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace StylizedRenderer;
namespace Grouping = RegionColorGrouping;

namespace
{
    // Non-finite inputs for the checks that such values are rejected or replaced by a default.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();

    // Takes width before height, while the cv::Mat constructor takes rows first; swapping them
    // would go unnoticed on square images only.
    cv::Mat solid (int w, int h, cv::Vec4b colour) { return cv::Mat (h, w, CV_8UC4, cv::Scalar (colour[0], colour[1], colour[2], colour[3])); }

    /** Four flat quadrants of clearly different colours. */
    cv::Mat quadrants (int w, int h)
    {
        cv::Mat image (h, w, CV_8UC4);
        const cv::Vec4b colours[4] = { { 220, 30, 30, 255 }, { 30, 200, 40, 255 }, { 30, 40, 210, 255 }, { 240, 230, 60, 255 } };
        // The palette index is 2 for the lower half plus 1 for the right half. At 40 x 30, pixel x
        // = 39, y = 0 gives 0 + 1, the second colour. With an odd size the middle row or column
        // belongs to the lower or right half, because h / 2 and w / 2 round down.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.at<cv::Vec4b> (y, x) = colours[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
        return image;
    }

    bool sameImage (const cv::Mat& a, const cv::Mat& b)
    {
        // Size and type are compared first because a != b throws on matrices that do not match;
        // the && keeps it from being evaluated then. The comparison gives one byte per channel,
        // and reshape (1) turns that into a single-channel matrix, which countNonZero requires.
        return a.size() == b.size() && a.type() == b.type() && cv::countNonZero (cv::Mat (a != b).reshape (1)) == 0;
    }

    Grouping::RegionStats stat (double weight, double l, double a, double b, cv::Vec3b colour, int partition = 0)
    {
        // Mean and representative get the same Lab values, so an entry sits at one point whichever
        // of the two is read. The RGB colour is independent of them, which lets a case give two
        // distant entries the same colour.
        Grouping::RegionStats s;
        s.weight = weight;
        s.meanL = s.representativeL = l;
        s.meanA = s.representativeA = a;
        s.meanB = s.representativeB = b;
        s.representative = colour;
        s.partition = partition;
        return s;
    }

    Region region (int count, int layer, float l, float a = 0.0f, float b = 0.0f)
    {
        // The values are matched to the fields of Region by position, so reordering its fields
        // would silently change what these tests build.
        return Region { count, layer, l, a, b };
    }
}

//==============================================================================
TEST (StylizeSampling, SamplePositionsAndWorkingSizes)
{
    // a is a pixel index, b the working size and c the source size along one axis. Pixel centres
    // are mapped: position = (a + 0.5) * b / c - 0.5, clamped to 0..b - 1. For 2, 2, 4 that is 2.5
    // * 0.5 - 0.5 = 0.75, which lies between cells 0 and 1 and is nearest to 1.
    struct Case { int a, b, c; int i0, i1, nearest; float position; };
    const Case cases[] = {
        { 0, 1024, 4000, 0, 1, 0, 0.0f },              // clamped at the start
        { 3999, 1024, 4000, 1023, 1023, 1023, 1023.0f }, // clamped at the end
        { 5, 10, 10, 5, 6, 5, 5.0f },
        { 1, 2, 4, 0, 1, 0, 0.25f },
        { 2, 2, 4, 0, 1, 1, 0.75f },
        { 7, 1, 9, 0, 0, 0, 0.0f },                     // an axis of one
    };
    for (const auto& c : cases)
    {
        const SamplePosition s = samplePosition (c.a, c.b, c.c);
        EXPECT_EQ (s.i0, c.i0) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ (s.i1, c.i1);
        EXPECT_EQ (s.nearest, c.nearest);
        EXPECT_FLOAT_EQ (s.position, c.position);
        // The fraction is the weight towards i1, so it must be 0 at both clamped ends; at the far
        // end i0 and i1 are the same cell.
        EXPECT_FLOAT_EQ (s.fraction, c.position - (float) c.i0);
    }

    // Source size, then the expected working size. The longer side is limited to 1024 and the
    // other keeps the proportion, rounded: 300 * 1024 / 4000 = 76.8 gives 77. It never drops below
    // 1, as 3000 x 1 shows, and smaller images are not enlarged.
    struct Size { int w, h, ww, wh; };
    const Size sizes[] = { { 2000, 1500, 1024, 768 }, { 4000, 300, 1024, 77 }, { 3000, 1, 1024, 1 }, { 800, 600, 800, 600 }, { 1, 1, 1, 1 }, { 1, 5000, 1, 1024 } };
    for (const auto& s : sizes)
    {
        const WorkingImage w = prepareWorkingImage (cv::Mat (s.h, s.w, CV_8UC4, cv::Scalar (1, 2, 3, 0)), false);
        EXPECT_EQ (w.image.cols, s.ww) << s.w << "x" << s.h;
        EXPECT_EQ (w.image.rows, s.wh);
        EXPECT_EQ (cv::countNonZero (w.coverage), 0);   // alpha 0 everywhere: black and uncovered
    }

    // A half-transparent source gives alpha-weighted averages per cell.
    cv::Mat pair (1, 2048, CV_8UC4, cv::Scalar (0, 0, 0, 0));
    // 2048 columns shrink to 1024, so these two pixels share cell 0.
    pair.at<cv::Vec4b> (0, 0) = { 255, 0, 0, 255 };
    pair.at<cv::Vec4b> (0, 1) = { 0, 0, 255, 85 };
    const WorkingImage w = prepareWorkingImage (pair, false);
    // Each colour counts by its alpha: 255 * 255 / (255 + 85) = 191.25 gives 191, and 255 * 85 /
    // 340 = 63.75 gives 64. A plain average would give 128 for both.
    EXPECT_EQ (w.image.at<cv::Vec3b> (0, 0), cv::Vec3b (191, 0, 64));
    // Coverage is not the mean alpha, which would be 170 here; a cell with visible pixels is
    // marked 255.
    EXPECT_EQ (w.coverage.at<std::uint8_t> (0, 0), 255);
    EXPECT_EQ (w.coverage.at<std::uint8_t> (0, 1), 0);

    // With true the size limit is skipped. The pixel of alpha 85 then keeps its full colour, not
    // one darkened by alpha, while transparent pixels become black.
    const WorkingImage full = prepareWorkingImage (pair, true);
    EXPECT_EQ (full.image.cols, 2048);
    EXPECT_EQ (full.image.at<cv::Vec3b> (0, 1), cv::Vec3b (0, 0, 255));
    EXPECT_EQ (full.image.at<cv::Vec3b> (0, 2), cv::Vec3b (0, 0, 0));

    struct Unit { float v, d, expected; };
    // NaN and infinity give the default v is paired with; finite values are clamped to 0..1 and
    // ignore the default.
    for (const Unit u : { Unit { kNaN, 0.5f, 0.5f }, Unit { kInf, 0.7f, 0.7f }, Unit { 1.5f, 0.7f, 1.0f }, Unit { -2.0f, 0.7f, 0.0f }, Unit { 0.3f, 0.7f, 0.3f } })
        EXPECT_EQ (clampUnit (u.v, u.d), u.expected);
}

TEST (StylizeSimplification, FillPaletteAndNearestRegion)
{
    // Two covered pixels, at x = 1 and x = 4, spread into the gaps around them. x = 2 is one step
    // from the first and two from the second, x = 3 the reverse.
    cv::Mat image (1, 5, CV_8UC3, cv::Scalar (0, 0, 0));
    cv::Mat coverage (1, 5, CV_8UC1, cv::Scalar (0));
    image.at<cv::Vec3b> (0, 1) = { 10, 20, 30 };
    coverage.at<std::uint8_t> (0, 1) = 255;
    image.at<cv::Vec3b> (0, 4) = { 90, 80, 70 };
    coverage.at<std::uint8_t> (0, 4) = 255;
    fillUncoveredPixels (image, coverage);
    EXPECT_EQ (image.at<cv::Vec3b> (0, 0), cv::Vec3b (10, 20, 30));
    EXPECT_EQ (image.at<cv::Vec3b> (0, 2), cv::Vec3b (10, 20, 30));   // reached first from the earlier seed
    EXPECT_EQ (image.at<cv::Vec3b> (0, 3), cv::Vec3b (90, 80, 70));
    // The fill changes colours only. Coverage still marks the two original pixels, so later stages
    // can tell real pixels from filled ones.
    EXPECT_EQ (cv::countNonZero (coverage), 2);

    // An empty palette also gives 0, so a caller must check for emptiness before using the result
    // as an index.
    EXPECT_EQ (nearestColorIndex ({ 1, 1, 1 }, {}), 0);
    EXPECT_EQ (nearestColorIndex ({ 5, 0, 0 }, { { 0, 0, 0 }, { 10, 0, 0 }, { 5, 0, 0 } }), 2);
    EXPECT_EQ (nearestColorIndex ({ 5, 0, 0 }, { { 0, 0, 0 }, { 10, 0, 0 } }), 0);   // first on ties

    // An 8-bit Lab image, where L is stored as 0..255 for 0..100 and a and b are offset by 128.
    // Half the pixels have L 200 and half 100, so the stored mean is 150, or about 58.8 on the
    // 0..100 scale.
    cv::Mat lab (8, 8, CV_8UC3, cv::Scalar (100, 128, 128));
    lab (cv::Rect (0, 0, 4, 8)).setTo (cv::Scalar (200, 100, 160));
    const auto two = extractPalette (lab, cv::Mat (8, 8, CV_8UC1, cv::Scalar (255)), 64);
    // ASSERT rather than EXPECT, because the next line reads two[0] and must not run on an empty
    // palette.
    ASSERT_EQ (two.size(), 3u);   // the mean, then both colours; seeding stops at distance 0
    EXPECT_FLOAT_EQ (two[0].L, 150.0f * 0.39215687f);   // the mean keeps no samples and stays
    EXPECT_TRUE (extractPalette (lab, cv::Mat::zeros (8, 8, CV_8UC1), 64).empty());
    // A requested count of 0 still gives one entry as long as some pixel is covered.
    EXPECT_EQ (extractPalette (lab, cv::Mat (8, 8, CV_8UC1, cv::Scalar (255)), 0).size(), 1u);

    // Only x = 1 and x = 4 carry a label; -1 marks cells without a region. Region 0 is in layer 1
    // and region 1 in layer 0, so ids and layers are deliberately crossed and a mix-up of the two
    // would fail.
    cv::Mat labels (1, 6, CV_32SC1, cv::Scalar (-1));
    labels.at<int> (0, 1) = 0;
    labels.at<int> (0, 4) = 1;
    const std::vector<Region> regions = { region (1, 1, 0), region (1, 0, 0) };
    const cv::Mat fore = buildNearestRegionMap (labels, regions, 1);
    const cv::Mat back = buildNearestRegionMap (labels, regions, 0);
    // The map covers the whole row, including the cell labelled with the other layer's region: at
    // x = 4 the layer 1 map still says 0.
    for (int x = 0; x < 6; ++x)
    {
        EXPECT_EQ (fore.at<int> (0, x), 0);
        EXPECT_EQ (back.at<int> (0, x), 1);
    }
    // No region lies in layer 0 here, so there is nothing to point at and the map is empty.
    // Callers must test for that before reading it.
    EXPECT_TRUE (buildNearestRegionMap (labels, { region (1, 1, 0), region (1, 1, 0) }, 0).empty());
}

TEST (StylizeSimplification, SmallRegionsMergeIntoTheirMostSimilarLargerNeighbour)
{
    // Row: region 0 (3 px, L 10) | region 1 (1 px) | region 2 (3 px, L 30).
    const auto mergeRow = [] (float middleL, float p, std::vector<Region> regions) {
        // A fresh label row is built on each call because mergeSmallRegions rewrites the labels in
        // place, and regions is taken by value so that row stays unchanged between cases.
        cv::Mat labels = (cv::Mat_<int> (1, 7) << 0, 0, 0, 1, 2, 2, 2);
        regions[1].meanL = middleL;
        const auto merged = mergeSmallRegions (labels, regions, 1.0f, p);
        // Labels are renumbered by the merge, so the outcome is read by comparing cells instead of
        // ids: 0 means the middle pixel joined the left region, 2 the right one, and 1 that it
        // stayed alone.
        return std::make_pair (merged, labels.at<int> (0, 3) == labels.at<int> (0, 0) ? 0 : labels.at<int> (0, 3) == labels.at<int> (0, 4) ? 2 : 1);
    };
    const std::vector<Region> row = { region (3, 1, 10), region (1, 1, 0), region (3, 1, 30) };
    // L 12 is 2 from the left region and 18 from the right; in the next case 28 is 18 from the
    // left and 2 from the right.
    EXPECT_EQ (mergeRow (12.0f, 0.7f, row).second, 0);
    EXPECT_EQ (mergeRow (28.0f, 0.7f, row).second, 2);
    EXPECT_EQ (mergeRow (20.0f, 0.7f, row).second, 0);   // equal distances: the pair met first (left)
    EXPECT_EQ (mergeRow (200.0f, 0.0f, row).second, 2);  // protection 0: merges whatever the colour
    // The pair of cases pins the colour limit at full protection: 42 - 30 = 12 is already too far,
    // 41.9 - 30 = 11.9 still merges.
    EXPECT_EQ (mergeRow (42.0f, 1.0f, row).second, 1);   // protection 1: 12 from its nearest neighbour stays apart
    EXPECT_EQ (mergeRow (41.9f, 1.0f, row).second, 2);
    auto otherLayer = row;
    // Both neighbours move to layer 0 while the middle pixel stays in layer 1, so it has no
    // partner although its colour is close to the left one.
    otherLayer[0].layer = otherLayer[2].layer = 0;
    EXPECT_EQ (mergeRow (12.0f, 0.7f, otherLayer).second, 1);   // only within a layer

    // The merged record: new ids in order of first meeting, count-weighted means.
    const auto merged = mergeRow (12.0f, 0.7f, row).first;
    ASSERT_EQ (merged.size(), 2u);
    EXPECT_EQ (merged[0].pixelCount, 4);
    EXPECT_FLOAT_EQ (merged[0].meanL, (3.0f * 10.0f + 12.0f) / 4.0f);
    EXPECT_EQ (merged[1].pixelCount, 3);

    // Equal counts: the higher id joins the lower one.
    cv::Mat pair = (cv::Mat_<int> (1, 2) << 0, 1);
    const auto joined = mergeSmallRegions (pair, { region (1, 1, 0), region (1, 1, 1) }, 1.0f, 0.7f);
    EXPECT_EQ (joined.size(), 1u);
    EXPECT_EQ (pair.at<int> (0, 1), 0);

    // The size limit on a 1024 x 768 map at s = 0.5 is 22: a 21-pixel region merges, a 22-pixel one stays.
    for (const int size : { 21, 22 })
    {
        // The small region is a single row of pixels inside region 0. Its L is 90 away, but
        // protection 0 removes the colour limit, so size alone decides.
        cv::Mat labels (768, 1024, CV_32SC1, cv::Scalar (0));
        labels (cv::Rect (10, 10, size, 1)).setTo (1);
        const auto result = mergeSmallRegions (labels, { region (1024 * 768 - size, 1, 0), region (size, 1, 90) }, 0.5f, 0.0f);
        EXPECT_EQ (result.size(), size == 21 ? 1u : 2u);
    }
}

TEST (StylizeSimplification, WholeSimplificationAndItsErrorText)
{
    const Simplification bad = simplifyRegions (cv::Mat (4, 4, CV_8UC3), cv::Mat(), {});
    EXPECT_EQ (bad.error, "Region simplification requires an RGBA image and an optional byte mask.");
    EXPECT_TRUE (bad.regionLabels.empty());
    // An unusable mask is reported with the same text as an unusable image; only the mask type is
    // wrong here.
    EXPECT_EQ (simplifyRegions (quadrants (8, 8), cv::Mat (8, 8, CV_32FC1), {}).error, bad.error);

    // A fully transparent image is not an error: it gives no regions, and its labels are -1.
    // Callers have to handle an empty region list separately from a failure.
    const Simplification none = simplifyRegions (solid (6, 4, { 9, 9, 9, 0 }), cv::Mat(), {});
    EXPECT_TRUE (none.error.empty());
    EXPECT_TRUE (none.regions.empty());
    EXPECT_EQ (none.regionLabels.at<int> (0, 0), -1);

    const Simplification four = simplifyRegions (quadrants (40, 30), cv::Mat(), {});
    ASSERT_TRUE (four.error.empty());
    EXPECT_EQ (four.regions.size(), 4u);
    // nearestRegion is indexed by layer, 0 for background and 1 for foreground.
    EXPECT_TRUE (four.nearestRegion[0].empty());   // no mask: no background
    EXPECT_FALSE (four.nearestRegion[1].empty());

    cv::Mat mask (30, 40, CV_8UC1, cv::Scalar (255));
    // The masked-out half ends exactly on the border between quadrants, so the layer split cuts
    // through no region and the count stays at 4.
    mask (cv::Rect (0, 0, 20, 30)).setTo (0);
    const Simplification masked = simplifyRegions (quadrants (40, 30), mask, {});
    ASSERT_EQ (masked.regions.size(), 4u);
    EXPECT_EQ (masked.regions[(size_t) masked.regionLabels.at<int> (0, 0)].layer, 0);
    EXPECT_EQ (masked.regions[(size_t) masked.regionLabels.at<int> (0, 39)].layer, 1);
    // The mask need not match the image size; 3 x 3 is accepted for a 40 x 30 image.
    const Simplification allForeground = simplifyRegions (quadrants (40, 30), cv::Mat (3, 3, CV_8UC1, cv::Scalar (255)), {});
    EXPECT_TRUE (allForeground.nearestRegion[0].empty());
}

//==============================================================================
TEST (RegionColorGrouping, StatisticsAndTheirErrors)
{
    const std::string invalid = "Invalid source image, labels or partition count.";
    cv::Mat image = quadrants (8, 2);
    // The label map may be smaller than the image. Here 1 x 2 labels stand for 8 x 2 pixels, so
    // each label covers a 4 x 2 block.
    cv::Mat labels = (cv::Mat_<int> (1, 2) << 0, 1);
    struct Case { cv::Mat image, labels; int count; std::vector<std::int32_t> partitions; std::string error; };
    const Case cases[] = {
        { cv::Mat(), labels, 2, {}, invalid },
        { cv::Mat (2, 8, CV_8UC3), labels, 2, {}, invalid },
        { image, cv::Mat (1, 2, CV_32FC1), 2, {}, invalid },
        { image, cv::Mat (1, 9, CV_32SC1, cv::Scalar (0)), 2, {}, invalid },   // labels wider than the image
        { image, labels, -1, {}, invalid },
        { image, labels, 3, {}, invalid },                                      // more regions than label cells
        { image, labels, 2, { 0 }, invalid },
        { image, (cv::Mat_<int> (1, 2) << 0, 2), 2, {}, "Region labels are outside the declared range." },
        { image, (cv::Mat_<int> (1, 2) << -2, 0), 2, {}, "Region labels are outside the declared range." },
        { image, labels, 2, { 4, 5 }, "" },
    };
    for (const auto& c : cases)
    {
        const auto stats = Grouping::computeRegionStatistics (c.image, c.labels, c.count, c.partitions);
        EXPECT_EQ (stats.error, c.error);
        EXPECT_EQ (stats.entries.size(), c.error.empty() ? 2u : 0u);
        const auto grouped = Grouping::group (stats, 8);
        EXPECT_EQ (grouped.error, c.error);   // a statistics error passes through
    }

    // 8 image columns read 2 label columns: 0..3 and 4..7. Columns 0..3 hold two colours
    // on a half-transparent pixel; the representative is the first pixel nearest the mean.
    cv::Mat mixed (1, 8, CV_8UC4, cv::Scalar (200, 0, 0, 255));
    mixed.at<cv::Vec4b> (0, 1) = { 0, 0, 200, 255 };
    mixed.at<cv::Vec4b> (0, 2) = { 0, 0, 200, 0 };   // transparent: not counted
    mixed.at<cv::Vec4b> (0, 6) = { 0, 200, 0, 51 };
    const auto stats = Grouping::computeRegionStatistics (mixed, labels, 2, {});
    // Weight is the sum of alpha / 255. Region 0 has three opaque pixels and a transparent one,
    // giving 3.0; region 1 has three opaque pixels and one of alpha 51, giving 3 + 0.2 = 3.2.
    EXPECT_DOUBLE_EQ (stats.entries[0].weight, 3.0);
    // Two of the three visible pixels are (200, 0, 0), so the mean lies nearer to that colour. The
    // representative is a colour that occurs in the region, not the blended mean.
    EXPECT_EQ (stats.entries[0].representative, cv::Vec3b (200, 0, 0));
    EXPECT_NEAR (stats.entries[1].weight, 3.2, 1e-12);
    EXPECT_EQ (stats.entries[1].representative, cv::Vec3b (200, 0, 0));
}

TEST (RegionColorGrouping, GroupingCasesAndErrors)
{
    struct ErrorCase { std::vector<Grouping::RegionStats> entries; int count; std::string error; };
    const ErrorCase errors[] = {
        { { stat (1, 50, 0, 0, { 1, 2, 3 }) }, 0, "Color count must be between 1 and 256." },
        { { stat (1, 50, 0, 0, { 1, 2, 3 }) }, 257, "Color count must be between 1 and 256." },
        { { stat (kInf, 50, 0, 0, { 1, 2, 3 }) }, 8, "Region statistics must be finite with nonnegative weights." },
        { { stat (-1, 50, 0, 0, { 1, 2, 3 }) }, 8, "Region statistics must be finite with nonnegative weights." },
        { { stat (1, kNaN, 0, 0, { 1, 2, 3 }) }, 8, "Region statistics must be finite with nonnegative weights." },
        { { stat (1, 10, 0, 0, { 1, 2, 3 }, 0), stat (1, 10, 0, 0, { 1, 2, 3 }, 1), stat (1, 10, 0, 0, { 1, 2, 3 }, 2) }, 2,
          "Color count is smaller than the number of populated partitions." },
    };
    for (const auto& c : errors)
    {
        const auto result = Grouping::group ({ c.entries, "" }, c.count);
        EXPECT_EQ (result.error, c.error);
        // The requested count is reported back even on failure, and it is the request, not the
        // number of colours found.
        EXPECT_EQ (result.colorCount, c.count);
    }

    // Identical means share a colour; a weightless entry has no group; count is kept.
    const auto same = Grouping::group ({ { stat (2, 40, 5, 5, { 9, 9, 9 }), stat (1, 40, 5, 5, { 8, 8, 8 }),
                                           stat (0, 90, 0, 0, { 1, 1, 1 }) }, "" }, 8);
    EXPECT_EQ (same.palette.size(), 1u);
    // Groups are indexed by source entry. The entry of weight 0 gets -1, which must be checked
    // before it is used as a palette index.
    EXPECT_EQ (same.groupOfSource, (std::vector<std::int32_t> { 0, 0, -1 }));
    EXPECT_EQ (same.membersOfGroup[0], (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ (same.colorCount, 8);

    const auto three = Grouping::group ({ { stat (1, 10, 0, 0, { 10, 10, 10 }), stat (1, 50, 40, 0, { 200, 10, 10 }),
                                            stat (1, 90, -40, 40, { 20, 220, 20 }) }, "" }, 8);
    EXPECT_EQ (three.palette.size(), 3u);
    std::set<int> groups (three.groupOfSource.begin(), three.groupOfSource.end());
    EXPECT_EQ (groups.size(), 3u);

    // Two centres whose representatives share colour and partition share one palette entry.
    const auto shared = Grouping::group ({ { stat (1, 10, 0, 0, { 5, 5, 5 }), stat (1, 90, 0, 0, { 5, 5, 5 }) }, "" }, 8);
    EXPECT_EQ (shared.palette.size(), 1u);
    EXPECT_EQ (shared.membersOfGroup[0].size(), 2u);

    // Partitions never mix; each gets its own centre.
    const auto parts = Grouping::group ({ { stat (1, 40, 0, 0, { 7, 7, 7 }, 3), stat (1, 40, 0, 0, { 7, 7, 7 }, 1) }, "" }, 2);
    EXPECT_EQ (parts.palette.size(), 2u);
    // Groups come out in ascending partition order, although the entry of partition 3 was given
    // first. The equal colours are not folded here because the partitions differ.
    EXPECT_EQ (parts.partitionOfGroup, (std::vector<std::int32_t> { 1, 3 }));

    const auto empty = Grouping::group ({ { stat (0, 1, 1, 1, { 1, 1, 1 }) }, "" }, 8);
    EXPECT_TRUE (empty.error.empty());
    EXPECT_TRUE (empty.palette.empty());
    EXPECT_EQ (empty.groupOfSource, (std::vector<std::int32_t> { -1 }));
}

//==============================================================================
TEST (StylizeColorModes, ModeColoursTable)
{
    Grouping::Result grouping;
    grouping.palette = { { 200, 100, 50 }, { 128, 128, 128 }, { 255, 250, 245 }, { 10, 20, 200 } };
    // Sources 0 to 3 map to the palette entry of the same index, so colors[g] can be compared with
    // palette[g] below. Source 4 has no group.
    grouping.groupOfSource = { 0, 1, 2, 3, -1 };
    grouping.colorCount = 8;

    const auto colours = [&] (int mode, std::int32_t seed, std::vector<cv::Vec3b> user = {}, float strength = 1.0f) {
        return buildRegionColors (user, mode, strength, 5, grouping, seed);
    };

    // Mode 0 keeps the palette, and modes outside the known range behave the same way.
    for (const int mode : { 0, 7, -3 })
    {
        const auto c = colours (mode, 99);
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ (c.colors[(size_t) g], grouping.palette[(size_t) g]) << mode;
        EXPECT_EQ (c.colors[4], grouping.palette[0]);   // no group: working colour 0
    }

    // Seed 1 leaves mode 1 in the original order; other seeds shuffle it.
    EXPECT_EQ (colours (1, 1).colors, colours (0, 1).colors);
    const auto shuffled = colours (1, 12345);
    std::multiset<std::uint32_t> used, expected;
    for (int g = 0; g < 4; ++g)
    {
        // cv::Vec3b has no ordering for a set, so each colour is packed into one integer. A
        // multiset also catches a colour used twice in place of another.
        used.insert ((std::uint32_t) (shuffled.colors[(size_t) g][0] << 16 | shuffled.colors[(size_t) g][1] << 8 | shuffled.colors[(size_t) g][2]));
        expected.insert ((std::uint32_t) (grouping.palette[(size_t) g][0] << 16 | grouping.palette[(size_t) g][1] << 8 | grouping.palette[(size_t) g][2]));
    }
    EXPECT_EQ (used, expected);   // a permutation: every colour used once

    // Without a user palette, mode 2 draws from the built-in one.
    const auto fallback = fallbackPalette();
    for (const auto& c : colours (2, 1).colors)
        EXPECT_NE (std::find (fallback.begin(), fallback.end(), c), fallback.end());
    // The forty colours differ from each other, so std::find gives the true index. Only the first
    // 27 of a longer user palette may be drawn.
    std::vector<cv::Vec3b> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back (cv::Vec3b ((std::uint8_t) (i * 6), (std::uint8_t) (250 - i * 6), 128));
    for (const std::int32_t seed : { 1, 777 })
        for (const auto& c : colours (2, seed, forty).colors)
            EXPECT_LT (std::find (forty.begin(), forty.end(), c) - forty.begin(), 27);
    for (const auto& c : colours (2, 31, { { 1, 2, 3 } }).colors)
        EXPECT_EQ (c, cv::Vec3b (1, 2, 3));

    const auto saturated = colours (3, 5);
    // Hue and the largest channel stay while saturation rises, capped at full. For (200, 100, 50)
    // the smallest channel drops to 0 and the middle one keeps its third of the range: 200 / 3
    // gives 67. The pale (255, 250, 245) goes from a spread of 10 to 30. Grey has no saturation to
    // raise.
    EXPECT_EQ (saturated.colors[0], cv::Vec3b (200, 67, 0));
    EXPECT_EQ (saturated.colors[1], cv::Vec3b (128, 128, 128));
    EXPECT_EQ (saturated.colors[2], cv::Vec3b (255, 240, 225));

    const auto expressive = colours (4, 1);
    const cv::Vec3b grey = expressive.colors[1];
    EXPECT_GT (grey[0], 128);                        // the value rises
    EXPECT_GE (grey[0], grey[1]);                    // a slight warm highlight tint
    EXPECT_GT (grey[1], grey[2]);
    EXPECT_LE (grey[0] - grey[2], 12);
    EXPECT_NE (colours (5, 1).colors[1], grey);      // the wash variant differs
    EXPECT_EQ (colours (6, 1).colors, expressive.colors);

    struct S { float in, out; };
    // Non-finite strength falls back to 1, even for minus infinity, while finite values are
    // clamped to 0..1.
    for (const S s : { S { kNaN, 1.0f }, S { -0.5f, 0.0f }, S { 2.0f, 1.0f }, S { 0.25f, 0.25f }, S { -kInf, 1.0f } })
        EXPECT_EQ (colours (0, 1, {}, s.in).strength, s.out);

    // Hues are in degrees. Both ends of the circle stay fixed, so 0 and 360 still meet, and a
    // value beyond 360 is returned unchanged.
    EXPECT_FLOAT_EQ (remapHue (90.0f), 105.0f);
    EXPECT_FLOAT_EQ (remapHue (45.0f), 39.75f);
    EXPECT_FLOAT_EQ (remapHue (400.0f), 400.0f);
    EXPECT_FLOAT_EQ (remapHue (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (remapHue (360.0f), 360.0f);
}

//==============================================================================
TEST (StylizedRenderer, InvalidInputsAndTrivialImages)
{
    for (const auto& bad : { cv::Mat(), cv::Mat (4, 4, CV_8UC3, cv::Scalar (1, 2, 3)), cv::Mat (4, 4, CV_16UC4) })
    {
        const Output out = stylize (bad, cv::Mat(), Settings(), nullptr);
        // Unusable input to stylize yields an empty image with no error text, so callers must
        // check the image as well as the error. This differs from simplifyRegions, which reports a
        // message.
        EXPECT_TRUE (out.image.empty());
        EXPECT_TRUE (out.error.empty());
        EXPECT_EQ (out.analysis, nullptr);
    }
    const Output badMask = stylize (quadrants (8, 8), cv::Mat (8, 8, CV_32FC1, cv::Scalar (1.0f)), Settings(), nullptr);
    EXPECT_TRUE (badMask.image.empty());
    EXPECT_TRUE (badMask.error.empty());

    // Both paths, region based and direct colour, must agree on these trivial images.
    for (const bool regions : { true, false })
    {
        Settings settings;
        settings.simplificationEnabled = regions;
        const cv::Mat clear = solid (9, 7, { 10, 20, 30, 0 });
        const Output transparent = stylize (clear, cv::Mat(), settings, nullptr);
        EXPECT_TRUE (transparent.error.empty());
        // Even the colour hidden under alpha 0 is returned unchanged.
        EXPECT_TRUE (sameImage (transparent.image, clear));

        for (const cv::Mat& flat : { solid (1, 1, { 90, 60, 30, 255 }), solid (37, 5, { 90, 60, 30, 200 }) })
        {
            const Output out = stylize (flat, cv::Mat(), settings, nullptr);
            ASSERT_TRUE (out.error.empty());
            EXPECT_TRUE (sameImage (out.image, flat));   // one colour maps to itself
            EXPECT_EQ (out.grouping->palette.size(), 1u);
        }
    }
}

TEST (StylizedRenderer, RegionPathPaintsRegionsAndReuses)
{
    const cv::Mat image = quadrants (64, 48);
    Settings settings;
    settings.colorCount = 3;
    const Output out = stylize (image, cv::Mat(), settings, nullptr);
    ASSERT_TRUE (out.error.empty());
    // The requested count is clamped before grouping: 3 becomes 8 here, and 200 becomes 65 below.
    EXPECT_EQ (out.grouping->colorCount, 8);
    EXPECT_EQ (out.regionCount, 4);
    EXPECT_EQ (out.regionLabels.size(), image.size());
    EXPECT_EQ (out.regionIsForeground, (std::vector<std::uint8_t> (4, 1)));   // no mask: all layer 1
    EXPECT_TRUE (sameImage (out.image, image));   // flat regions keep their own colour
    EXPECT_EQ (out.analysis->simplification.workingImage.size(), image.size());

    settings.colorCount = 200;
    settings.colorMode = 3;
    const Output recoloured = stylize (image, cv::Mat(), settings, &out);
    // Pointer equality proves that the previous result was shared and not computed again. Colour
    // count affects grouping only; mode and strength affect neither stage.
    EXPECT_EQ (recoloured.analysis, out.analysis);          // analysis reused
    EXPECT_NE (recoloured.grouping, out.grouping);          // another count: grouping rebuilt
    EXPECT_EQ (recoloured.grouping->colorCount, 65);
    settings.colorMode = 4;
    settings.strength = 0.0f;
    const Output unchanged = stylize (image, cv::Mat(), settings, &recoloured);
    EXPECT_EQ (unchanged.analysis, out.analysis);
    EXPECT_EQ (unchanged.grouping, recoloured.grouping);    // same count: grouping reused too
    EXPECT_TRUE (sameImage (unchanged.image, image));       // strength 0

    // The image is far below the size limit, so the working size would be the same either way; the
    // changed setting alone forces a new analysis.
    settings.fullResolution = true;
    const Output fresh = stylize (image, cv::Mat(), settings, &unchanged);
    EXPECT_NE (fresh.analysis, out.analysis);               // another fullResolution: analysed again

    // A mask: under 0 a pixel keeps its colour; the regions split by layer.
    cv::Mat mask (48, 64, CV_8UC1, cv::Scalar (255));
    // Rect takes x, y, width, height, so this clears the left half; at (5, 60) below reads row 5,
    // column 60, in the right half.
    mask (cv::Rect (0, 0, 32, 48)).setTo (0);
    Settings tinted;
    tinted.colorMode = 2;
    tinted.palette = { { 0, 0, 0 } };
    const Output masked = stylize (image, mask, tinted, nullptr);
    ASSERT_TRUE (masked.error.empty());
    EXPECT_EQ (masked.image.at<cv::Vec4b> (5, 5), image.at<cv::Vec4b> (5, 5));
    EXPECT_EQ (masked.image.at<cv::Vec4b> (5, 60), cv::Vec4b (0, 0, 0, 255));
    tinted.maskWeightsBlend = false;
    const Output unweighted = stylize (image, mask, tinted, nullptr);
    EXPECT_EQ (unweighted.image.at<cv::Vec4b> (5, 5), cv::Vec4b (0, 0, 0, 255));   // background regions painted too
}

TEST (StylizedRenderer, HalfMaskPaintsBackgroundRegionsAtHalfBlend)
{
    const cv::Mat image = quadrants (64, 48);
    Settings settings;
    settings.colorMode = 2;
    settings.palette = { { 0, 0, 0 } };
    settings.strength = 0.8f;
    const cv::Mat half (6, 8, CV_8UC1, cv::Scalar (127));   // another size: sampled bilinearly
    const Output out = stylize (image, half, settings, nullptr);
    ASSERT_TRUE (out.error.empty());
    EXPECT_EQ (out.regionIsForeground, (std::vector<std::uint8_t> (4, 0)));   // 127 is below 128: background
    // The blend weight is strength times mask: 0.8 * 127 / 255 is about 0.398. For a channel of
    // 220 blended towards black, 220 - 87.66 = 132.34 gives 132. The layer threshold does not turn
    // the blend off.
    const float w = 0.8f * 127.0f / 255.0f;
    for (const cv::Point p : { cv::Point (0, 0), cv::Point (63, 47), cv::Point (40, 10) })
    {
        const cv::Vec4b in = image.at<cv::Vec4b> (p), got = out.image.at<cv::Vec4b> (p);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (got[k], cv::saturate_cast<std::uint8_t> (std::nearbyint ((0.0f - in[k]) * w + in[k])));
    }
}

TEST (StylizedRenderer, ImagesLargerThanTheWorkingSizeSearchTheNeighbourhood)
{
    cv::Mat image = quadrants (2100, 40);
    image.at<cv::Vec4b> (3, 3)[3] = 0;   // a transparent pixel keeps its value
    Settings settings;
    settings.colorMode = 2;
    settings.palette = { { 255, 255, 255 } };
    settings.strength = 0.5f;
    const Output out = stylize (image, cv::Mat(), settings, nullptr);
    ASSERT_TRUE (out.error.empty());
    EXPECT_EQ (out.analysis->simplification.workingImage.cols, 1024);
    // 40 * 1024 / 2100 is about 19.5 and rounds to 20.
    EXPECT_EQ (out.analysis->simplification.workingImage.rows, 20);
    EXPECT_EQ (out.image.at<cv::Vec4b> (3, 3), image.at<cv::Vec4b> (3, 3));
    // Two opposite image corners, then the two pixels that touch diagonally at the centre, where
    // all four quadrants meet.
    for (const cv::Point p : { cv::Point (0, 0), cv::Point (2099, 39), cv::Point (1049, 19), cv::Point (1050, 20) })
    {
        const cv::Vec4b in = image.at<cv::Vec4b> (p), got = out.image.at<cv::Vec4b> (p);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (got[k], cv::saturate_cast<std::uint8_t> (std::nearbyint ((255.0f - in[k]) * 0.5f + in[k])));
        EXPECT_EQ (got[3], 255);
    }
}

TEST (StylizedRenderer, DirectColourCells)
{
    cv::Mat image (2, 3, CV_8UC4);
    image.at<cv::Vec4b> (0, 0) = { 0, 0, 0, 255 };
    image.at<cv::Vec4b> (0, 1) = { 7, 7, 7, 255 };      // the same cell as (0, 0, 0)
    image.at<cv::Vec4b> (0, 2) = { 8, 0, 0, 255 };      // another cell
    image.at<cv::Vec4b> (1, 0) = { 5, 5, 5, 128 };
    image.at<cv::Vec4b> (1, 1) = { 200, 40, 90, 255 };
    image.at<cv::Vec4b> (1, 2) = { 200, 40, 90, 0 };
    // Each channel is cut to 32 steps of 8 values, giving 32 * 32 * 32 = 32768 cells. One step in
    // the first channel moves the index by 1024, so (8, 0, 0) is cell 1024, and 7 still falls in
    // step 0.
    EXPECT_EQ (colorCubeCell (7, 7, 7), 0);
    EXPECT_EQ (colorCubeCell (8, 0, 0), 1024);
    EXPECT_EQ (colorCubeCell (255, 255, 255), 32767);

    const auto analysis = analyzeDirectColors (image);
    EXPECT_FALSE (analysis->regionBased);
    ASSERT_EQ (analysis->colorCubeIndex.size(), 32768u);
    ASSERT_EQ (analysis->statistics.entries.size(), 3u);
    // The table maps a cell to its statistics entry, and entries are numbered in the order their
    // cells are first met, row by row.
    EXPECT_EQ (analysis->colorCubeIndex[0], 0);
    EXPECT_EQ (analysis->colorCubeIndex[1024], 1);
    EXPECT_EQ (analysis->statistics.entries[0].representative, cv::Vec3b (0, 0, 0));   // first met
    // Two opaque pixels and one of alpha 128 fall in cell 0, about 2.502 in total. The transparent
    // pixel adds nothing.
    EXPECT_NEAR (analysis->statistics.entries[0].weight, 2.0 + 128.0 / 255.0, 1e-12);

    Settings settings;
    settings.simplificationEnabled = false;
    settings.colorCount = 8;
    const Output out = stylize (image, cv::Mat(), settings, nullptr);
    ASSERT_TRUE (out.error.empty());
    EXPECT_EQ (out.regionCount, 0);
    EXPECT_TRUE (out.regionLabels.empty());
    EXPECT_EQ (out.image.at<cv::Vec4b> (0, 1), cv::Vec4b (0, 0, 0, 255));   // takes the first pixel's colour
    // Only the colour is replaced; the pixel's own alpha of 128 is kept.
    EXPECT_EQ (out.image.at<cv::Vec4b> (1, 0), cv::Vec4b (0, 0, 0, 128));
    EXPECT_EQ (out.image.at<cv::Vec4b> (0, 2), cv::Vec4b (8, 0, 0, 255));
    EXPECT_EQ (out.image.at<cv::Vec4b> (1, 1), cv::Vec4b (200, 40, 90, 255));
    EXPECT_EQ (out.image.at<cv::Vec4b> (1, 2), cv::Vec4b (200, 40, 90, 0));

    settings.colorMode = 3;
    const Output again = stylize (image, cv::Mat(), settings, &out);
    EXPECT_EQ (again.analysis, out.analysis);
    EXPECT_EQ (again.grouping, out.grouping);

    // Another image through a previous analysis: unseen colours take the first
    // member of their nearest palette colour.
    cv::Mat other (1, 2, CV_8UC4);
    other.at<cv::Vec4b> (0, 0) = { 198, 44, 92, 255 };
    other.at<cv::Vec4b> (0, 1) = { 250, 250, 250, 255 };
    settings.colorMode = 0;
    // The previous analysis is reused although the image differs in content and size, since
    // stylize does not compare them. A caller who wants a new image analysed passes nullptr. (198,
    // 44, 92) falls one step below the cell of 200 in its first channel, so it has no entry and
    // takes (200, 40, 90).
    const Output reused = stylize (other, cv::Mat(), settings, &out);
    EXPECT_EQ (reused.analysis, out.analysis);
    EXPECT_EQ (reused.image.at<cv::Vec4b> (0, 0), cv::Vec4b (200, 40, 90, 255));

    cv::Mat mask (2, 3, CV_8UC1, cv::Scalar (0));
    settings.maskWeightsBlend = false;
    settings.colorMode = 2;
    // Direct colours have no layers, so with weighting off the mask has no effect at all on this
    // path.
    EXPECT_TRUE (sameImage (stylize (image, mask, settings, nullptr).image, stylize (image, cv::Mat(), settings, nullptr).image));
    settings.maskWeightsBlend = true;
    EXPECT_TRUE (sameImage (stylize (image, mask, settings, nullptr).image, image));   // mask 0: no blend
}
