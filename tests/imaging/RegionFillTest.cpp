/*
 * Tests polygon filling, flood filling and blob labelling on masks small enough to check pixel by
 * pixel. Fixtures are drawn as text and label maps are turned back into text, so the expected
 * result reads as a picture. The fills write into a mask supplied by the caller, while the blob
 * search reports through an optional label map, a list of rectangles and a list of seed points.
 * Larger images appear where recursion per pixel could exhaust the stack or where the number of
 * blobs has to reach its limit.
 */
#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/regions/BlobAnalysis.h"
#include "imaging/regions/RegionFill.h"

#include <gtest/gtest.h>

#include <string>

using namespace filtertest;
using PackedArgb::fromArgb;

namespace
{
    StrokePoint pt (float x, float y) { StrokePoint p; p.x = x; p.y = y; return p; }

    /** An alpha image from rows of text: '#' is 255, '+' is 150, anything else 0. */
    AlphaRef fromText (const std::vector<std::string>& rows)
    {
        // The first row sets the width, so the other rows must be at least as long; a shorter one
        // would be read past its end.
        auto image = blankAlpha ((int) rows[0].size(), (int) rows.size());
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                image->pixels[y * image->width + x] = rows[(std::size_t) y][(std::size_t) x] == '#' ? 255
                                                    : rows[(std::size_t) y][(std::size_t) x] == '+' ? 150 : 0;
        return image;
    }

    std::vector<std::string> labelText (const BlobLabelMap& map)
    {
        std::vector<std::string> rows;
        for (int y = 0; y < map.height; ++y)
        {
            std::string row;
            // One character per pixel only works for labels 1 to 9; fixtures with more blobs would
            // print other characters.
            for (int x = 0; x < map.width; ++x)
                row += map.at (x, y) == 0 ? '.' : (char) ('0' + map.at (x, y));
            rows.push_back (row);
        }
        return rows;
    }
}

TEST (RegionFill, PolygonScanlines)
{
    auto image = blankAlpha (30, 30);
    std::vector<StrokePoint> square = { pt (10, 10), pt (20, 10), pt (20, 20), pt (10, 20) };
    fillPolygon (*image, square, 1.0f);
    EXPECT_EQ (square.size(), 5u);   // closed by the call
    // Corners at 10 and 20 fill rows 10 to 19 but columns 11 to 19: the bottom row and both side
    // columns stay empty, which gives 9 by 10 pixels.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ (image->pixels[y * 30 + x], (y >= 10 && y <= 19 && x >= 11 && x <= 19) ? 255 : 0) << x << "," << y;

    // A flat polygon sets nothing; values up to 1 are fractions; larger ones are bytes.
    auto flat = blankAlpha (30, 30);
    std::vector<StrokePoint> line = { pt (2, 5), pt (20, 5), pt (9, 5) };
    fillPolygon (*flat, line, 1.0f);
    EXPECT_EQ (bytesOf (*flat), std::vector<std::uint8_t> (900, 0));

    struct Case { float value; int stored; };
    // 0.5 is scaled to 127.5 and truncated to 127, 77 is stored as it is, and 900 is limited to
    // 255.
    for (const auto& c : { Case { 0.5f, 127 }, Case { 77.0f, 77 }, Case { 900.0f, 255 } })
    {
        auto tri = blankAlpha (30, 30);
        std::vector<StrokePoint> triangle = { pt (2, 2), pt (25, 2), pt (2, 25), pt (2, 2) };
        fillPolygon (*tri, triangle, c.value);
        EXPECT_EQ (triangle.size(), 4u);   // already closed
        // The slanted side follows x + y = 27, so (5, 5) with sum 10 lies inside and (20, 20) with
        // sum 40 outside.
        EXPECT_EQ (tri->pixels[5 * 30 + 5], c.stored);
        EXPECT_EQ (tri->pixels[20 * 30 + 20], 0);
    }

    // Even-odd: a square inside a square (one outline, two loops) leaves a hole.
    auto ring = blankAlpha (30, 30);
    // The step from (2, 2) to (10, 10) and the closing edge back run along the same diagonal, so
    // their crossings cancel in pairs. On row 14, x = 3 has one crossing to its left and is
    // filled; x = 14 has two and is not.
    std::vector<StrokePoint> loops = { pt (2, 2), pt (27, 2), pt (27, 27), pt (2, 27), pt (2, 2),
                                       pt (10, 10), pt (18, 10), pt (18, 18), pt (10, 18), pt (10, 10) };
    fillPolygon (*ring, loops, 200.0f);
    EXPECT_EQ (ring->pixels[5 * 30 + 20], 200);
    EXPECT_EQ (ring->pixels[14 * 30 + 3], 200);
    EXPECT_EQ (ring->pixels[14 * 30 + 14], 0);

    // Coordinates far outside finish quickly and clip.
    auto huge = blankAlpha (30, 30);
    std::vector<StrokePoint> big = { pt (-1e9f, -1e9f), pt (1e9f, -1e9f), pt (1e9f, 1e9f), pt (-1e9f, 1e9f) };
    fillPolygon (*huge, big, 1.0f);
    EXPECT_EQ (bytesOf (*huge), std::vector<std::uint8_t> (900, 255));
}

TEST (RegionFill, SimilarityFloodFill)
{
    auto image = blankRgba (8, 4);
    image->fill (fromArgb (255, 100, 100, 100));
    image->setPixel (fromArgb (255, 110, 100, 100), 1, 0);
    for (int y = 0; y < 4; ++y)
        image->setPixel (fromArgb (255, 0, 0, 0), 4, y);   // a wall

    auto exact = blankAlpha (8, 4);
    // With zero tolerance the fill covers the 15 matching pixels left of the wall. It goes around
    // the odd pixel at (1, 0), and the equal colour right of the wall is not reached.
    floodFillSimilarity (*image, *exact, pt (0, 0), 0, 0, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (exact->pixels[y * 8 + x], (x < 4 && ! (x == 1 && y == 0)) ? 255 : 0) << x << "," << y;

    // With a red tolerance of 20 the differing pixel gets 255 - 255 * 10 / 20.
    auto soft = blankAlpha (8, 4);
    floodFillSimilarity (*image, *soft, pt (2, 2), 20, 20, 20, 20);
    // 255 - 127.5 is truncated to 127. The black wall differs by 100, far beyond the tolerance, so
    // pixel 5 on its other side stays 0.
    EXPECT_EQ (soft->pixels[1], 127);
    EXPECT_EQ (soft->pixels[0], 255);
    EXPECT_EQ (soft->pixels[5], 0);

    // Values the mask already holds stop the growth; a mask of another size is left alone.
    auto held = constantAlpha (8, 4, 255);
    floodFillSimilarity (*image, *held, pt (0, 0), 20, 20, 20, 20);
    EXPECT_EQ (bytesOf (*held), std::vector<std::uint8_t> (32, 255));
    auto other = blankAlpha (3, 3);
    floodFillSimilarity (*image, *other, pt (0, 0), 20, 20, 20, 20);
    EXPECT_EQ (bytesOf (*other), std::vector<std::uint8_t> (9, 0));

    // A large open region fills without recursion.
    auto big = blankRgba (700, 700);
    auto bigMask = blankAlpha (700, 700);
    floodFillSimilarity (*big, *bigMask, pt (350, 350), 0, 0, 0, 0);
    EXPECT_EQ (bytesOf (*bigMask), std::vector<std::uint8_t> (700 * 700, 255));
}

TEST (BlobAnalysis, LabelsOfASmallFixture)
{
    // The '+' at the lower left is 150, below the threshold of 200, so its neighbour forms a blob
    // of one pixel.
    auto image = fromText ({
        "##..#....#",
        "#...#.##.#",
        "#.###..#.#",
        "......##..",
        "+#.......#",
    });
    BlobLabelMap map (10, 5);
    std::vector<PixelRect> rects;
    std::vector<StrokePoint> seeds;
    findBlobs (*image, &map, rects, seeds, 200, BlobSearch::labelEachBlob);
    EXPECT_EQ (labelText (map), (std::vector<std::string> {
        "11..2....3",
        "1...2.44.3",
        "1.222..4.3",
        "......44..",
        ".5.......6",
    }));
    // Rectangles are left, top, right, bottom with the last two inclusive, so a single pixel has
    // equal pairs. They come in label order, which is the order in which a row by row scan first
    // meets each blob.
    const std::vector<PixelRect> expected = { { 0, 0, 1, 2 }, { 2, 0, 4, 2 }, { 9, 0, 9, 2 }, { 6, 1, 7, 3 }, { 1, 4, 1, 4 },
                                              { 9, 4, 9, 4 } };
    ASSERT_EQ (rects.size(), expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        EXPECT_TRUE (rects[i] == expected[i]) << i << ": " << rects[i].left << "," << rects[i].top << ","
                                              << rects[i].right << "," << rects[i].bottom;
    ASSERT_EQ (seeds.size(), 6u);
    // The seed is the first pixel the scan meets: blob 4 starts at (6, 1).
    EXPECT_EQ (seeds[3].x, 6.0f);
    EXPECT_EQ (seeds[3].y, 1.0f);
    EXPECT_EQ (seeds[3].pressure, 1.0f);

    // A lower threshold joins the grey pixel to its neighbour; a region limits the seeds.
    rects.clear(); seeds.clear();
    findBlobs (*image, nullptr, rects, seeds, 100, BlobSearch::labelEachBlob, PixelRect (0, 3, 9, 4));
    ASSERT_EQ (rects.size(), 3u);
    // The region limits where a blob may be found, not how far it grows: this one is met on row 3
    // but its rectangle reaches up to row 1.
    EXPECT_TRUE (rects[0] == PixelRect (6, 1, 7, 3));
    EXPECT_TRUE (rects[1] == PixelRect (0, 4, 1, 4));

    // Bounding mode: one rectangle, qualifying pixels labelled 1.
    rects.clear(); seeds.clear();
    findBlobs (*image, &map, rects, seeds, 200, BlobSearch::boundAll, PixelRect (3, 0, 7, 2));
    ASSERT_EQ (rects.size(), 1u);
    EXPECT_TRUE (rects[0] == PixelRect (3, 0, 7, 2));
    EXPECT_EQ (map.at (4, 0), 1);
    // This pixel is bright and got label 1 from the first search, so the 0 shows that the map is
    // reset and that pixels outside the region are not labelled.
    EXPECT_EQ (map.at (0, 0), 0);
    rects.clear();
    findBlobs (*blankAlpha (4, 4), nullptr, rects, seeds, 1, BlobSearch::boundAll);
    EXPECT_TRUE (rects.empty());
}

TEST (BlobAnalysis, CountsAreBoundedAndFillsRescale)
{
    auto dots = blankAlpha (100, 60);
    for (int y = 0; y < 60; y += 2)
        for (int x = 0; x < 100; x += 2)
            dots->pixels[y * 100 + x] = 255;   // 1500 separate dots
    std::vector<PixelRect> rects;
    std::vector<StrokePoint> seeds;
    findBlobs (*dots, nullptr, rects, seeds, 128, BlobSearch::labelEachBlob);
    // The search stops at 1000 of the 1500 dots, and both lists stay the same length.
    EXPECT_EQ (rects.size(), 1000u);
    EXPECT_EQ (seeds.size(), 1000u);

    // floodFillRescaled: values at or above 100 around the seed, rescaled; others untouched.
    auto source = fromText ({ "##.#", "+#..", "...." });
    source->pixels[1] = 200;
    auto target = blankAlpha (4, 3);
    PixelRect bounds;
    floodFillRescaled (*source, *target, 150, bounds, 0, 0);
    EXPECT_EQ (target->pixels[0], 255);                       // 255 stays 255
    // (200 - 150) / (255 - 150) * 255 is 121.4, truncated to 121 and raised by one to 122. The
    // added one keeps a filled pixel at the threshold distinct from an untouched 0.
    EXPECT_EQ (target->pixels[1], (int) (50.0f / 105.0f * 255.0f) + 1);
    EXPECT_EQ (target->pixels[4], 1);                         // 150: w = 0, stored as 1
    EXPECT_EQ (target->pixels[5], 255);
    EXPECT_EQ (target->pixels[3], 0);                         // not connected
    EXPECT_TRUE (bounds == PixelRect (0, 0, 1, 1));

    // A large blob labels without recursion.
    auto full = constantAlpha (900, 900, 255);
    BlobLabelMap map (900, 900);
    floodLabel (*full, map, 10, bounds, 450, 450, 7);
    EXPECT_EQ (map.at (0, 0), 7);
    EXPECT_EQ (map.at (899, 899), 7);
    EXPECT_TRUE (bounds == PixelRect (0, 0, 899, 899));
}

TEST (BlobAnalysis, MaskCleanUp)
{
    auto black = blankAlpha (20, 20);
    // The result tells whether the mask was changed. An empty or completely full mask gives false
    // and is left as it was.
    EXPECT_FALSE (cleanMaskToBlobLimit (*black, 3));
    auto white = constantAlpha (20, 20, 255);
    EXPECT_FALSE (cleanMaskToBlobLimit (*white, 3));
    EXPECT_EQ (bytesOf (*white), std::vector<std::uint8_t> (400, 255));

    auto three = fromText ({ "........", ".##.....", ".##..+..", "......#.", "........" });
    three->pixels[8 * 2 + 5] = 140;   // becomes 255: a third blob
    EXPECT_TRUE (cleanMaskToBlobLimit (*three, 3));
    EXPECT_EQ (three->pixels[8 * 2 + 5], 255);
    EXPECT_EQ (three->pixels[8 + 1], 255);
    EXPECT_EQ (three->pixels[0], 0);

    // Values above 200 reaching all four sides count as a full mask: it is inverted.
    auto corners = fromText ({ "#.......", "........", ".......#" });
    // The two marked corners touch left and top, and right and bottom, so between them they reach
    // the four sides although nearly all pixels are 0.
    EXPECT_TRUE (cleanMaskToBlobLimit (*corners, 3));
    EXPECT_EQ (corners->pixels[0], 0);
    EXPECT_EQ (corners->pixels[1], 255);

    auto many = fromText ({ "#.#.#.#.", "........", "#.#.#.#." });
    const auto before = bytesOf (*many);
    // Eight blobs exceed the limit of two, so the call gives up and the mask must hold its
    // original bytes.
    EXPECT_FALSE (cleanMaskToBlobLimit (*many, 2));   // radius 0 median keeps 8 blobs
    EXPECT_EQ (bytesOf (*many), before);
}
