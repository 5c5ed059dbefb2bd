/*
 * Tests graph-based image segmentation from its parts up to whole images. Pixels become vertices
 * numbered row by row, weighted edges join them into a forest of regions, and a region is
 * identified by the root that find returns. Small patterns have region counts known in advance,
 * while photos are checked for properties such as minimum region size, repeatable colours and kept
 * alpha. Random colours come from shared generators, so a test has to seed them before each run it
 * wants to repeat.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/segmentation/GraphSegmentation.h"
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"
#include "core/system/SharedRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace analysis_test;

namespace
{
    RgbPlane planeOfRows (const std::vector<std::vector<std::uint32_t>>& rows)
    {
        // The width comes from the first row, so there must be at least one row and the others
        // must be no shorter. Alpha is dropped: a pixel takes three bytes, in the order red,
        // green, blue.
        RgbPlane plane ((int) rows[0].size(), (int) rows.size());
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x)
            {
                const std::uint32_t c = rows[(std::size_t) y][(std::size_t) x];
                std::uint8_t* p = plane.row (y) + x * 3;
                p[0] = PackedArgb::getRed (c);
                p[1] = PackedArgb::getGreen (c);
                p[2] = PackedArgb::getBlue (c);
            }
        return plane;
    }

    // isA is a plain function pointer, so only lambdas without captures can be passed.
    std::vector<std::vector<std::uint32_t>> pattern (int w, int h, std::uint32_t a, std::uint32_t b, bool (*isA) (int, int))
    {
        std::vector<std::vector<std::uint32_t>> rows ((std::size_t) h, std::vector<std::uint32_t> ((std::size_t) w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rows[(std::size_t) y][(std::size_t) x] = isA (x, y) ? a : b;
        return rows;
    }

    /** Every pixel's region, as the root of its vertex. */
    std::vector<int> regionsOf (SegmentForest& forest)
    {
        // The forest is taken by non-const reference because find may rehang a vertex nearer its
        // root. That changes parents but not which vertices belong together. Entry v belongs to
        // the pixel at column v % width and row v / width.
        std::vector<int> roots;
        for (int v = 0; v < forest.elementCount(); ++v)
            roots.push_back (forest.find (v));
        return roots;
    }
}

TEST (GraphSegmentationTests, ForestJoinsByRankAndFindShortensOneStep)
{
    // Each join in this test is given two roots. The argument order matters, since at equal rank
    // the first root goes under the second.
    SegmentForest forest (4);
    EXPECT_EQ (forest.setCount(), 4);
    forest.join (0, 1);   // equal ranks: 0 goes under 1, whose rank rises
    EXPECT_EQ (forest.parent (0), 1);
    EXPECT_EQ (forest.rank (1), 1);
    EXPECT_EQ (forest.size (1), 2);
    forest.join (2, 3);
    forest.join (1, 3);   // equal ranks again: 1 goes under 3
    EXPECT_EQ (forest.parent (1), 3);
    EXPECT_EQ (forest.rank (3), 2);
    EXPECT_EQ (forest.size (3), 4);
    EXPECT_EQ (forest.setCount(), 1);
    // Joining 1 under 3 moved only that root, so 0 still hangs two steps down. The find call then
    // walks 0, 1, 3 and hangs 0 directly under 3, which is why the parent is read both before and
    // after it.
    EXPECT_EQ (forest.parent (0), 1);
    EXPECT_EQ (forest.find (0), 3);
    EXPECT_EQ (forest.parent (0), 3);

    SegmentForest ranked (3);
    ranked.join (0, 1);
    ranked.join (1, 2);   // rank 1 over rank 0: 2 goes under 1
    EXPECT_EQ (ranked.parent (2), 1);
    // Hanging a tree of lower rank under a root does not raise that root's rank.
    EXPECT_EQ (ranked.rank (1), 1);
}

TEST (GraphSegmentationTests, SmallCasesWithExactRegions)
{
    const auto dark = rgb (10, 20, 30), light = rgb (200, 180, 160);
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::uint32_t>> rows;
        float sigma, k;
        int minSize, components;
    };
    // Two-colour cases use a sigma of 0 or less so that smoothing cannot mix the colours; flat
    // ones may use any sigma. With k 0 only equal colours join. The checkerboard's equal pixels
    // touch just at corners, so its 2 regions need diagonal edges. The odd pixel is a region of
    // size 1: a minimum of 1 keeps it and 2 merges it. A k of 1.0e6 joins the halves although
    // their colours lie about 280 apart in RGB.
    const Case cases[] {
        { "one pixel", { { dark } }, 0.8f, 300.0f, 20, 1 },
        { "flat with k 0", pattern (6, 4, dark, dark, [] (int, int) { return true; }), 0.8f, 0.0f, 0, 1 },
        { "flat with large k", pattern (6, 4, dark, dark, [] (int, int) { return true; }), 5.0f, 1.0e6f, 3, 1 },
        { "halves with k 0", pattern (6, 4, dark, light, [] (int x, int) { return x < 3; }), 0.0f, 0.0f, 0, 2 },
        { "checkerboard joins along diagonals", pattern (4, 4, dark, light, [] (int x, int y) { return (x + y) % 2 == 0; }),
          -1.0f, 0.0f, 1, 2 },
        { "one odd pixel", pattern (5, 5, dark, light, [] (int x, int y) { return x == 2 && y == 3; }), 0.0f, 0.0f, 1, 2 },
        { "one odd pixel joins with min size 2", pattern (5, 5, dark, light, [] (int x, int y) { return x == 2 && y == 3; }),
          0.0f, 0.0f, 2, 1 },
        { "halves joined by a large k", pattern (6, 4, dark, light, [] (int x, int) { return x < 3; }), 0.0f, 1.0e6f, 0, 1 },
    };
    for (const auto& c : cases)
    {
        const RgbPlane plane = planeOfRows (c.rows);
        // Starting from -1, a count that is never written cannot match an expected one.
        int components = -1;
        auto forest = segmentRgbPlaneToForest (plane, c.sigma, c.k, c.minSize, components, false);
        EXPECT_EQ (components, c.components) << c.what;
        EXPECT_EQ (forest->setCount(), c.components) << c.what;

        // Pixels of one colour share a region exactly when the case has one region per
        // colour; each region's mean is its pixels' exact colour then.
        const auto roots = regionsOf (*forest);
        std::set<std::uint32_t> colours;
        for (const auto& row : c.rows)
            colours.insert (row.begin(), row.end());
        for (int v = 0; v < plane.width * plane.height; ++v)
        {
            const std::uint32_t colour = c.rows[(std::size_t) (v / plane.width)][(std::size_t) (v % plane.width)];
            // With two regions, each pair of pixels is compared: same root exactly when same
            // colour. That catches both a split region and a wrong join.
            if (c.components == 2)
                for (int u = 0; u < v; ++u)
                    EXPECT_EQ (roots[(std::size_t) u] == roots[(std::size_t) v],
                               c.rows[(std::size_t) (u / plane.width)][(std::size_t) (u % plane.width)] == colour) << c.what;
            // Where regions of different colours were merged, the mean is a mixture, so those
            // cases are left out by comparing the region count with the number of colours.
            if ((std::size_t) c.components == colours.size())
                EXPECT_EQ (forest->colour (roots[(std::size_t) v]), colour) << c.what << " at " << v;
        }
        int plain = -1;
        // 1 - minSize swaps 0 and 1, so a case with either value is run again with the other and
        // must give the same count. Larger sizes are passed unchanged and not compared.
        segmentRgbPlaneToForest (plane, c.sigma, c.k, c.minSize <= 1 ? 1 - c.minSize : c.minSize, plain, false);
        if (c.minSize <= 1)
            EXPECT_EQ (plain, components) << c.what << ": min size 0 and 1 merge nothing";
    }
}

TEST (GraphSegmentationTests, SmoothingFollowsItsDefinition)
{
    FloatPlane plane (5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            plane.at (x, y) = (float) ((x * 37 + y * 91) % 50);

    // At sigma 0.01 the mask has ceil(0.04) + 1 = 2 entries, and the second, exp(-5000),
    // underflows to 0. The values must therefore come back bit for bit.
    for (float sigma : { 0.0f, -2.0f, 0.01f })
    {
        const auto same = smoothPlane (plane, sigma);
        EXPECT_EQ (same.values, plane.values) << "sigma " << sigma << " acts as 0.01: a mask of 1 and 0";
    }

    // sigma 0.8: mask length ceil(3.2) + 1 = 5, rows then columns, edges repeated.
    const float s = 0.8f;
    std::vector<double> mask (5);
    double total = 0.0;
    for (int i = 0; i < 5; ++i)
    {
        // Only half of the symmetric mask is stored, with the centre at index 0. The other entries
        // serve both sides, so they count twice in the total. Here the total is about 2.005, which
        // makes the centre weight about 0.499.
        mask[(std::size_t) i] = std::exp (-0.5 * (i / s) * (i / s));
        total += (i == 0 ? 1.0 : 2.0) * mask[(std::size_t) i];
    }
    for (auto& m : mask)
        m /= total;
    // Only x is clamped, so y must be a valid row. The mask reaches 4 pixels each way on a plane 5
    // wide, so every pixel reads past at least one edge.
    const auto clampAt = [] (const std::vector<double>& v, int w, int x, int y) { return v[(std::size_t) (y * w + std::clamp (x, 0, w - 1))]; };
    std::vector<double> source (plane.values.begin(), plane.values.end()), rowsDone (15), expected (15);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            double sum = 0.0;
            for (int i = -4; i <= 4; ++i)
                sum += mask[(std::size_t) std::abs (i)] * clampAt (source, 5, x + i, y);
            rowsDone[(std::size_t) (y * 5 + x)] = sum;
        }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            double sum = 0.0;
            // The column pass has to read the finished row pass, not the source, or the horizontal
            // smoothing would be lost.
            for (int i = -4; i <= 4; ++i)
                sum += mask[(std::size_t) std::abs (i)] * rowsDone[(std::size_t) (std::clamp (y + i, 0, 2) * 5 + x)];
            expected[(std::size_t) (y * 5 + x)] = sum;
        }
    const auto smoothed = smoothPlane (plane, s);
    ASSERT_EQ (smoothed.width, 5);
    ASSERT_EQ (smoothed.height, 3);
    // The reference is summed in double precision, so a small tolerance absorbs the rounding of
    // float values.
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_NEAR (smoothed.values[i], expected[i], 1.0e-4) << i;
}

TEST (GraphSegmentationTests, ColouredPlanesPaintWholeRegions)
{
    for (const char* name : samplePhotoNames())
    {
        // Storm at 400 pixels is split over the band workers and sorted in chunks.
        const auto photo = naturePhoto (name, std::string (name) == "Storm.jpg" ? 400 : 120);
        ASSERT_NE (photo, nullptr);
        RgbPlane plane (photo->width, photo->height);
        for (int y = 0; y < photo->height; ++y)
            for (int x = 0; x < photo->width; ++x)
            {
                const std::uint32_t c = photo->getPixel (x, y);
                std::uint8_t* p = plane.row (y) + x * 3;
                p[0] = PackedArgb::getRed (c);
                p[1] = PackedArgb::getGreen (c);
                p[2] = PackedArgb::getBlue (c);
            }
        int components = 0;
        auto forest = segmentRgbPlaneToForest (plane, 0.8f, 300.0f, 20, components, false);
        const auto roots = regionsOf (*forest);
        ASSERT_GE (components, 2) << name;
        // Counting distinct roots ties the reported number to what the forest really holds.
        EXPECT_EQ ((int) std::set<int> (roots.begin(), roots.end()).size(), components) << name;
        std::map<int, int> sizes;
        for (const int r : roots)
            ++sizes[r];
        for (const auto& [root, size] : sizes)
            EXPECT_GE (size, 20) << name << ": the small regions joined a neighbour";

        // Random colours: the same seed gives the same plane, one colour per region.
        int again = 0;
        seedRuntimeRandom (11);
        const auto first = segmentRgbPlaneColored (plane, 0.8f, 300.0f, 20, again, true);
        // The first run has advanced the generator, so the same seed is set again; otherwise the
        // second run would draw other colours.
        seedRuntimeRandom (11);
        const auto second = segmentRgbPlaneColored (plane, 0.8f, 300.0f, 20, again, true);
        EXPECT_EQ (first.pixels, second.pixels) << name;
        EXPECT_EQ (again, components);
        const auto means = segmentRgbPlaneColored (plane, 0.8f, 300.0f, 20, again, false);
        std::map<int, std::array<std::uint8_t, 3>> colourOfRegion;
        for (std::size_t v = 0; v < roots.size(); ++v)
        {
            const std::array<std::uint8_t, 3> mean { means.pixels[v * 3], means.pixels[v * 3 + 1], means.pixels[v * 3 + 2] };
            // emplace keeps an existing entry, so the first pixel of a region sets its colour and
            // later ones are compared with it. The roots come from the earlier forest, so this
            // also needs both calls to cut the plane alike.
            const auto [it, added] = colourOfRegion.emplace (roots[v], mean);
            ASSERT_EQ (it->second, mean) << name << " at " << v;
            EXPECT_EQ (forest->colour (roots[v]), rgb (mean[0], mean[1], mean[2])) << name;
        }
    }
}

TEST (GraphSegmentationTests, ImageEntryPointsKeepAlpha)
{
    auto photo = naturePhoto ("Storm.jpg", 100);
    ASSERT_NE (photo, nullptr);
    // Alpha runs through 0 to 199, so fully transparent pixels are included. They too must receive
    // a palette colour below.
    for (std::size_t i = 0; i < photo->getPixelCount(); ++i)
        photo->pixels[i] = PackedArgb::withAlpha (photo->pixels[i], (std::uint8_t) (i % 200));
    const SxRef<SxImageRgbaBytes> before (photo->clone());

    auto means = SxRef<SxImageRgbaBytes> (photo->clone());
    graphSegmentImageMeanColors (*means, 0.8f, 200.0f, 30.9f);
    const auto forest = graphSegmentImageForest (*photo, 0.8f, 200.0f, 30.0f);
    // Two regions can share a mean colour, so the number of colours may be lower than the number
    // of regions but not higher. The minimum size is a float, and 30.9 must not leave more colours
    // than 30.0 has regions.
    EXPECT_LE (distinctColours (*means).size(), (std::size_t) forest->setCount());

    const std::vector<std::uint32_t> palette { rgb (255, 0, 0), rgb (0, 255, 0), rgb (0, 0, 255) };
    auto coloured = SxRef<SxImageRgbaBytes> (photo->clone());
    seedSharedRandom (4);
    graphSegmentImagePaletteColors (*coloured, 0.8f, 200.0f, 30.0f, palette);
    auto watershed = SxRef<SxImageRgbaBytes> (photo->clone());
    watershedSegmentAllMinima (*watershed, 1.0f);
    for (std::size_t i = 0; i < photo->getPixelCount(); ++i)
    {
        ASSERT_EQ (PackedArgb::getAlpha (means->pixels[i]), PackedArgb::getAlpha (before->pixels[i]));
        ASSERT_EQ (PackedArgb::getAlpha (coloured->pixels[i]), PackedArgb::getAlpha (before->pixels[i]));
        // The palette is opaque while the pixels keep their own alpha, so alpha is set to 255
        // before the lookup. Any palette entry is accepted, whichever one was drawn.
        ASSERT_NE (std::find (palette.begin(), palette.end(), PackedArgb::withAlpha (coloured->pixels[i], 255)), palette.end());
        ASSERT_EQ (PackedArgb::getAlpha (watershed->pixels[i]), PackedArgb::getAlpha (before->pixels[i]));
    }
    EXPECT_FALSE (watershed->equals (*before));

    auto one = filledImage (1, 1, rgb (5, 6, 7, 8));
    // With a single palette entry the random choice has one outcome, so the exact pixel can be
    // tested. Its alpha of 8 must survive.
    graphSegmentImagePaletteColors (*one, 0.8f, 10.0f, 5.0f, { rgb (90, 91, 92) });
    EXPECT_EQ (one->getPixel (0, 0), rgb (90, 91, 92, 8));
    // A minimum size that is not a number must also be tolerated here, along with the empty
    // palette.
    graphSegmentImagePaletteColors (*one, 0.8f, 10.0f, std::nanf (""), {});
    EXPECT_EQ (one->getPixel (0, 0), rgb (90, 91, 92, 8)) << "an empty palette keeps the colours";
}

TEST (GraphSegmentationTests, LargeEdgeListsAreSortedWhole)
{
    // Enough edges for the sort to run in chunks, with many equal weights.
    const int vertices = 50000;
    std::vector<GraphEdge> edges;
    // The xorshift steps below need a nonzero start, because zero would stay zero.
    std::uint32_t x = 12345;
    for (int i = 0; i < 200003; ++i)
    {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        // Weights take at most 97 values, about 2000 edges for each. Both ends stay below the
        // vertex count, but an edge may repeat or join a vertex to itself.
        edges.push_back (GraphEdge { (float) (x % 97), (int) (x % (std::uint32_t) vertices), (int) ((x >> 8) % (std::uint32_t) vertices) });
    }
    // The full tuple orders edges even where weights tie, so the sorted lists before and after can
    // be compared as collections, duplicates included.
    const auto key = [] (const GraphEdge& e) { return std::make_tuple (e.weight, e.a, e.b); };
    std::vector<std::tuple<float, int, int>> before;
    for (const auto& e : edges)
        before.push_back (key (e));
    std::sort (before.begin(), before.end());

    // segmentGraph sorts the array it is given in place, so the copy must be taken before the
    // first call for both runs to start from the same order.
    auto copy = edges;
    auto forest = segmentGraph (vertices, (int) edges.size(), edges.data(), 40.0f);
    auto again = segmentGraph (vertices, (int) copy.size(), copy.data(), 40.0f);
    std::vector<std::tuple<float, int, int>> after;
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        // Only the weights have to ascend. The order among equal weights is left open, but the
        // next check requires it to be the same in both runs.
        ASSERT_TRUE (i == 0 || edges[i - 1].weight <= edges[i].weight) << i;
        ASSERT_EQ (key (edges[i]), key (copy[i])) << "same input, same order at " << i;
        after.push_back (key (edges[i]));
    }
    std::sort (after.begin(), after.end());
    EXPECT_EQ (after, before) << "every edge kept";
    for (int v = 0; v < vertices; ++v)
        ASSERT_EQ (forest->find (v) == forest->find (0), again->find (v) == again->find (0));
    EXPECT_EQ (forest->setCount(), again->setCount());
}
