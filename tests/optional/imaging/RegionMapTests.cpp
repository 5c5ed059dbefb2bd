/*
 * Checks how a label image becomes a table of regions keyed by colour, and how merging, palette
 * snapping and painting change that table. Small hand-drawn pictures pin exact keys, pixel lists,
 * neighbours and surviving regions; sample photos then go through the same steps. A build comes
 * first and fills the map. buildRegionMap also overwrites the label image with keys, so a test
 * that still needs the old labels copies them beforehand. keyOf gives the key of a drawn colour,
 * and expectConsistent rechecks the whole table after a build or merge.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/palette/PaletteExtraction.h"
#include "optional/imaging/analysis/segmentation/RegionMap.h"

#include <gtest/gtest.h>

using namespace analysis_test;

namespace
{
    // Packs red, green and blue into one 24-bit number and leaves alpha out. (0, 1, 2) packs to 1
    // * 256 + 2 = 258, and its key is 259. Keys differ from colour values, so the tests compare
    // with keyOf (colour).
    std::int32_t keyOf (std::uint32_t colour)
    {
        return regionKeyOf (PackedArgb::getRed (colour) * 65536 + PackedArgb::getGreen (colour) * 256 + PackedArgb::getBlue (colour));
    }

    // Expands two lists of (colour, run length) pairs into the two pixel rows of a picture: { a, 3
    // }, { b, 7 } becomes three a, then seven b. The row lengths are not compared, so the caller
    // has to give runs with equal sums.
    std::vector<std::vector<std::uint32_t>> rowsOf (std::initializer_list<std::pair<std::uint32_t, int>> runs0,
                                                    std::initializer_list<std::pair<std::uint32_t, int>> runs1)
    {
        std::vector<std::vector<std::uint32_t>> rows (2);
        for (const auto& [c, n] : runs0)
            rows[0].insert (rows[0].end(), (std::size_t) n, c);
        for (const auto& [c, n] : runs1)
            rows[1].insert (rows[1].end(), (std::size_t) n, c);
        return rows;
    }

    /** Keys and regions name the same set; every list is sorted, free of repeats and of
        its own key, and symmetric; the regions' pixels cover the image once. */
    void expectConsistent (const RegionMap& map, std::size_t pixels, const std::string& what)
    {
        // A set drops repeats, so equal sizes mean that no key occurs twice. With as many regions
        // as keys, and a region found for each key in the loop, neither side has an entry the
        // other lacks.
        std::set<std::int32_t> keys (map.keys.begin(), map.keys.end());
        EXPECT_EQ (keys.size(), map.keys.size()) << what;
        EXPECT_EQ (keys.size(), map.regions.size()) << what;
        std::size_t covered = 0;
        for (const auto k : map.keys)
        {
            // Has to precede the next line, which dereferences the same lookup. A failed ASSERT
            // leaves only this helper; the calling test carries on.
            ASSERT_NE (map.findRegion (k), nullptr) << what;
            covered += map.findRegion (k)->pixels.size();
            const auto list = map.neighboursOf (k);
            EXPECT_TRUE (std::is_sorted (list.begin(), list.end())) << what;
            EXPECT_EQ (std::adjacent_find (list.begin(), list.end()), list.end()) << what;
            for (const auto d : list)
            {
                EXPECT_NE (d, k) << what;
                ASSERT_EQ (keys.count (d), 1u) << what << ": " << k << " lists a key that is gone, " << d;
                // Symmetry: if k lists d, d has to list k. The binary search relies on a sorted
                // list, which the loop checks for d on its own turn.
                const auto back = map.neighboursOf (d);
                EXPECT_TRUE (std::binary_search (back.begin(), back.end(), k)) << what << ": " << d << " misses " << k;
            }
        }
        EXPECT_EQ (covered, pixels) << what;
    }
}

TEST (RegionMapTests, KeysComeFromColourValues)
{
    struct Case { std::uint32_t colour; std::int32_t key; };
    // The key is the packed value plus one, so black gets 1, not 0. White is the exception:
    // 16777215 + 1 would need a 25th bit, so it shares 16711423 with (254, 254, 254). The last
    // case has alpha 0 and still gets 259.
    for (const Case c : { Case { rgb (0, 0, 0), 1 }, Case { rgb (255, 255, 255), 16711423 }, Case { rgb (254, 254, 254), 16711423 },
                          Case { rgb (255, 255, 254), 16777215 }, Case { rgb (0, 1, 2, 0), 259 } })
        EXPECT_EQ (keyOf (c.colour), c.key);

    auto labels = imageOfRows ({ { rgb (255, 255, 255), rgb (254, 254, 254, 17), rgb (0, 0, 0) } });
    RegionMap map;
    EXPECT_TRUE (buildRegionMap (*labels, map));
    EXPECT_EQ (map.keys, (std::vector<std::int32_t> { 1, 16711423 }));
    EXPECT_EQ (map.findRegion (16711423)->pixels, (std::vector<RegionPoint> { { 0, 0 }, { 1, 0 } }));
    EXPECT_EQ (labels->getPixel (1, 0), rgb (254, 254, 255, 17)) << "the label image holds the keys, alpha kept";
    EXPECT_EQ (labels->getPixel (2, 0), rgb (0, 0, 1));
}

TEST (RegionMapTests, OneColourIsOneRegionWithoutNeighbours)
{
    for (const auto [w, h] : { std::pair<int, int> { 1, 1 }, std::pair<int, int> { 5, 3 } })
    {
        auto labels = filledImage (w, h, rgb (7, 8, 9));
        RegionMap map;
        buildRegionMap (*labels, map);
        ASSERT_EQ (map.keys.size(), 1u);
        EXPECT_EQ (map.findRegion (map.keys[0])->pixels.size(), (std::size_t) (w * h));
        EXPECT_TRUE (map.neighboursOf (map.keys[0]).empty());
        int x = -1, y = -1, bw = 0, bh = 0;
        map.findRegion (map.keys[0])->bounds (x, y, bw, bh);
        EXPECT_EQ (std::vector<int> ({ x, y, bw, bh }), std::vector<int> ({ 0, 0, w, h }));
    }
}

TEST (RegionMapTests, DiagonalNeighboursTouch)
{
    const auto a = rgb (10, 0, 0), b = rgb (0, 20, 0), c = rgb (0, 0, 30);
    // b meets a at a corner only, so they list each other just because diagonal pixels count.
    // Lists are ordered by key, not position: c is 31, b is 5121 and a is 655361.
    auto labels = imageOfRows ({ { a, c, c }, { c, b, c }, { c, c, c } });
    RegionMap map;
    buildRegionMap (*labels, map);
    EXPECT_EQ (map.neighboursOf (keyOf (a)), (std::vector<std::int32_t> { keyOf (c), keyOf (b) }));
    EXPECT_EQ (map.neighboursOf (keyOf (b)), (std::vector<std::int32_t> { keyOf (c), keyOf (a) }));
    EXPECT_EQ (map.neighboursOf (keyOf (c)), (std::vector<std::int32_t> { keyOf (b), keyOf (a) }));
    expectConsistent (map, 9, "3 x 3");
}

TEST (RegionMapTests, MergesKeepTheLargerRegionAndMendTheNeighbours)
{
    const auto a = rgb (10, 0, 0), b = rgb (0, 20, 0), d = rgb (0, 0, 30);
    struct Case { int aPixels, bPixels; bool aFirst; std::uint32_t keeper, absorbed; };
    // The larger region survives in either order of the pair, as 7 pixels against 3 show. At 5
    // against 5 the first key of the pair survives.
    for (const Case c : { Case { 3, 7, true, b, a }, Case { 3, 7, false, b, a }, Case { 5, 5, true, a, b },
                          Case { 5, 5, false, b, a } })
    {
        // The ten d pixels lie below both a and b, so d lists both before the merge. Afterwards
        // its list has to name the keeper once and the absorbed key not at all.
        auto labels = imageOfRows (rowsOf ({ { a, c.aPixels }, { b, c.bPixels } }, { { d, c.aPixels + c.bPixels } }));
        RegionMap map;
        buildRegionMap (*labels, map);
        map.findRegion (keyOf (a))->valueListA = { 1.0f };
        map.findRegion (keyOf (b))->valueListA = { 2.0f };
        map.mergeRegions (c.aFirst ? std::make_pair (keyOf (a), keyOf (b)) : std::make_pair (keyOf (b), keyOf (a)));

        const std::string what = std::to_string (c.aPixels) + " and " + std::to_string (c.bPixels);
        EXPECT_EQ (map.findRegion (keyOf (c.absorbed)), nullptr) << what;
        const ColourRegion* keeper = map.findRegion (keyOf (c.keeper));
        ASSERT_NE (keeper, nullptr) << what;
        EXPECT_EQ (keeper->pixels.size(), 10u) << what;
        // The keeper's values stay in front and the absorbed ones follow: when b survives, { 2 }
        // and { 1 } become { 2, 1 }.
        EXPECT_EQ (keeper->valueListA, (std::vector<float> { c.keeper == a ? 1.0f : 2.0f, c.keeper == a ? 2.0f : 1.0f })) << what;
        EXPECT_EQ (map.neighboursOf (keyOf (c.keeper)), (std::vector<std::int32_t> { keyOf (d) })) << what;
        EXPECT_EQ (map.neighboursOf (keyOf (d)), (std::vector<std::int32_t> { keyOf (c.keeper) })) << what;
        EXPECT_TRUE (map.neighboursOf (keyOf (c.absorbed)).empty()) << what;
        EXPECT_EQ (map.keys.size(), 2u) << what;
        expectConsistent (map, 20, what);
    }
}

TEST (RegionMapTests, UniformNeighboursOfOneColourMerge)
{
    const auto l1 = rgb (0, 0, 1), l2 = rgb (0, 0, 2), l3 = rgb (0, 0, 3);
    auto labels = imageOfRows ({ { l1, l1, l2, l2, l3, l3 } });
    const auto same = rgb (50, 60, 70), other = rgb (1, 2, 3);
    // Labels and colours are separate images: the labels give three regions with keys 2, 3 and 4,
    // and the colours make the first two look alike. The merge joins 3 into 2 and leaves 4.
    const auto colours = imageOfRows ({ { same, same, same, same, other, other } });
    RegionMap map;
    buildRegionMap (*labels, map);
    EXPECT_TRUE (map.isRegionUniform (*colours, keyOf (l1)));
    EXPECT_TRUE (map.regionMatchesColourOf (*colours, *map.findRegion (keyOf (l1)), keyOf (l2)));
    EXPECT_FALSE (map.regionMatchesColourOf (*colours, *map.findRegion (keyOf (l1)), keyOf (l3)));
    // No region has key 12345; the comparison answers false instead of failing.
    EXPECT_FALSE (map.regionMatchesColourOf (*colours, *map.findRegion (keyOf (l1)), 12345));
    map.mergeUniformNeighbours (*colours);
    EXPECT_EQ (map.keys, (std::vector<std::int32_t> { keyOf (l1), keyOf (l3) }));
    EXPECT_EQ (map.findRegion (keyOf (l1))->pixels.size(), 4u);
    expectConsistent (map, 6, "after the uniform merge");
}

TEST (RegionMapTests, PaletteSnappingMergingAndPainting)
{
    // Regions of 2 x 1 pixels whose colour-image means are dark, light, dark, light.
    const auto l1 = rgb (0, 0, 1), l2 = rgb (0, 0, 2), l3 = rgb (0, 0, 3), l4 = rgb (0, 0, 4);
    const auto c1 = rgb (10, 10, 10), c2 = rgb (240, 240, 240), c3 = rgb (20, 20, 20), c4 = rgb (200, 200, 200);
    const std::vector<std::uint32_t> palette { rgb (255, 255, 255), rgb (0, 0, 0) };
    struct Case { bool paint, merge; };
    for (const Case c : { Case { false, false }, Case { true, false }, Case { true, true }, Case { false, true } })
    {
        auto labels = imageOfRows ({ { l1, l1, l2, l2 }, { l3, l3, l4, l4 } });
        const auto colours = imageOfRows ({ { c1, c1, c2, c2 }, { c3, c3, c4, c4 } });
        // One pixel wider and taller than the 4 x 2 labels. Pixels outside the labels have to end
        // as 0, and so does the whole target when painting is off.
        auto target = filledImage (5, 3, rgb (9, 9, 9, 9));
        RegionMap map;
        buildPaletteRegions (map, *target, *colours, *labels, palette, c.paint, c.merge, 7);
        const std::string what = std::string (c.paint ? "paint" : "") + (c.merge ? " merge" : "");

        if (c.merge)
        {
            // White leads the palette, so the light region comes first although its key 3 is
            // larger than 2. It keeps the smaller key of l2 and l4 and has 2 + 2 pixels.
            EXPECT_EQ (map.keys, (std::vector<std::int32_t> { keyOf (l2), keyOf (l1) })) << what << ": palette order, smallest key";
            EXPECT_EQ (map.findRegion (keyOf (l2))->pixels.size(), 4u) << what;
        }
        else
            EXPECT_EQ (map.keys.size(), 4u) << what;
        for (const auto k : map.keys)
        {
            const ColourRegion& r = *map.findRegion (k);
            const bool light = k == keyOf (l2) || k == keyOf (l4);
            EXPECT_EQ (r.meanRed, light ? 255.0f : 0.0f) << what;
            EXPECT_EQ (r.meanBlue, r.meanRed) << what;
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                std::uint32_t expected = 0;
                if (c.paint && x < 4 && y < 2)
                    expected = x >= 2 ? rgb (255, 255, 255) : rgb (0, 0, 0);
                EXPECT_EQ (target->getPixel (x, y), expected) << what << " at " << x << "," << y;
            }
    }

    auto labels = imageOfRows ({ { l1, l2 } });
    const auto colours = imageOfRows ({ { c1, c2 } });
    auto target = filledImage (2, 1, rgb (9, 9, 9));
    RegionMap map;
    // Takes the target last, where buildPaletteRegions takes it right after the map. Without a
    // palette meanRed stays 0 though the colour pixel has red 10, and the target is still cleared.
    buildPaletteRegionsFrom (map, *colours, *labels, *target, {}, true, true, 1);
    EXPECT_EQ (map.keys.size(), 2u) << "an empty palette builds the map and does nothing else";
    EXPECT_EQ (map.findRegion (keyOf (l1))->meanRed, 0.0f);
    EXPECT_EQ (target->getPixel (0, 0), 0u);
}

TEST (RegionMapTests, OrderingAndBounds)
{
    const auto a = rgb (0, 0, 5), b = rgb (0, 0, 6), c = rgb (0, 0, 7);
    // Regions go by colour, not by connection: the pixels of c lie at both ends, yet form one
    // region of 4, against 3 for b and 1 for a.
    auto labels = imageOfRows ({ { a, b, b, c }, { c, c, b, c } });
    RegionMap map;
    buildRegionMap (*labels, map);
    map.sortKeysBySize();
    EXPECT_EQ (map.keys, (std::vector<std::int32_t> { keyOf (c), keyOf (b), keyOf (a) }));
    int x = 0, y = 0, w = 0, h = 0;
    map.findRegion (keyOf (b))->bounds (x, y, w, h);
    EXPECT_EQ (std::vector<int> ({ x, y, w, h }), std::vector<int> ({ 1, 0, 2, 2 }));
    // Both end pixels count: x from -2 to 4 is 4 + 2 + 1 = 7 wide, and y from 3 to 9 is 7 high.
    pointListBounds (x, y, w, h, { { 4, 9 }, { -2, 3 }, { 0, 5 } });
    EXPECT_EQ (std::vector<int> ({ x, y, w, h }), std::vector<int> ({ -2, 3, 7, 7 }));
    EXPECT_EQ (orderedPair (9, 3), std::make_pair (3, 9));

    // Each region has one channel at 255, so a plain channel sum would tie; green has to weigh
    // more than red.
    ColourRegion green (1), red (2);
    green.meanGreen = 255.0f;
    red.meanRed = 255.0f;
    EXPECT_TRUE (isBrighterRegion (green, red));
    EXPECT_FALSE (isBrighterRegion (red, green));
    EXPECT_TRUE (isLargerRegion (*map.findRegion (keyOf (b)), *map.findRegion (keyOf (a))));

    ColourRegion carrier (3);
    carrier.attachments = std::make_unique<RegionAttachments>();
    carrier.attachments->add (std::malloc (64));
    EXPECT_EQ (carrier.attachments->size(), 1u);
}

TEST (RegionMapTests, PhotoSegmentationsGiveConsistentTables)
{
    for (const char* name : samplePhotoNames())
    {
        const auto photo = naturePhoto (name, 120);
        ASSERT_NE (photo, nullptr);
        SxRef<SxImageRgbaBytes> labels (photo->clone());
        // Quantizing works in place, so labels now holds the reduced picture. The copy below has
        // to be taken before buildRegionMap replaces those colours with keys.
        const auto palette = quantizeImageColors (*labels, 10, false, nullptr);
        const SxRef<SxImageRgbaBytes> quantized (labels->clone());
        RegionMap map;
        buildRegionMap (*labels, map);
        expectConsistent (map, photo->getPixelCount(), name);
        for (const auto k : map.keys)
            for (const auto& p : map.findRegion (k)->pixels)
            {
                const std::uint32_t v = labels->getPixel (p.x, p.y);
                ASSERT_EQ (PackedArgb::getRed (v) * 65536 + PackedArgb::getGreen (v) * 256 + PackedArgb::getBlue (v), k)
                    << "the label image holds each pixel's key";
            }

        // Merging the touching regions of one colour leaves one region per connected
        // colour area, still consistent.
        map.mergeUniformNeighbours (*quantized);
        expectConsistent (map, photo->getPixelCount(), std::string (name) + " merged");
        // A yes to both questions would mean that two touching regions of one colour are still
        // apart.
        for (const auto k : map.keys)
            for (const auto d : map.neighboursOf (k))
                EXPECT_FALSE (map.isRegionUniform (*quantized, k) && map.regionMatchesColourOf (*quantized, *map.findRegion (k), d))
                    << name;

        SxRef<SxImageRgbaBytes> fresh (quantized->clone());
        auto target = filledImage (photo->width, photo->height, rgb (1, 1, 1));
        RegionMap merged;
        buildPaletteRegions (merged, *target, *photo, *fresh, palette, true, true, 5);
        // Merging leaves at most one region per palette entry. The target has the photo's size, so
        // each of its pixels has to end as a palette colour.
        EXPECT_LE (merged.keys.size(), palette.size()) << name;
        for (std::size_t i = 0; i < target->getPixelCount(); ++i)
            ASSERT_NE (std::find (palette.begin(), palette.end(), target->pixels[i]), palette.end()) << name << " at " << i;
    }
}
