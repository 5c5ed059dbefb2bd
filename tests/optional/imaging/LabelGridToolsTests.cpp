/*
 * Checks helpers that work on label grids, row-major arrays of 32-bit labels laid over an image,
 * together with small list, mask, point and checksum helpers. Expected results are mostly worked
 * out by hand; the random colours and the long checksum are instead rebuilt by a plain model
 * beside the call. A negative label marks a pixel that belongs to no region. The random generator
 * keeps its state between calls, so a replay has to seed it again first.
 */
#include "AnalysisTestImages.h"

#include "optional/imaging/analysis/segmentation/LabelGridTools.h"
#include "optional/imaging/analysis/segmentation/RuntimeRandom.h"

#include <gtest/gtest.h>

using namespace analysis_test;

TEST (LabelGridToolsTests, RenumberingFollowsFirstAppearance)
{
    struct Case { std::vector<std::int32_t> grid; int rows, columns; std::vector<std::int32_t> expected; int distinct; };
    // The last grid mixes in negatives: 4, 2 and 100 become 0, 1 and 2 in order of appearance,
    // while -1 and -7 stay as they are and are not counted, which gives 3 distinct labels.
    const Case cases[] {
        { { 7, 7, 3, 3, 9, 9 }, 2, 3, { 0, 0, 1, 1, 2, 2 }, 3 },
        { { 5 }, 1, 1, { 0 }, 1 },
        { { 0, 0, 0, 0 }, 2, 2, { 0, 0, 0, 0 }, 1 },
        { { 4, -1, 2, 4, 100, -7 }, 3, 2, { 0, -1, 1, 0, 2, -7 }, 3 },
    };
    for (const auto& c : cases)
    {
        auto grid = c.grid;
        EXPECT_EQ (countDistinctLabels (grid.data(), c.rows, c.columns), c.distinct);
        renumberLabels (grid.data(), c.rows, c.columns);
        EXPECT_EQ (grid, c.expected);
        // Renumbering maps labels one to one, so the count must not change.
        EXPECT_EQ (countDistinctLabels (grid.data(), c.rows, c.columns), c.distinct);
    }
}

TEST (LabelGridToolsTests, BoundariesMarkBothSidesOfABorder)
{
    const std::vector<std::int32_t> grid { 0, 0, 1,
                                           0, 0, 1,
                                           2, 2, 1 };
    const auto image = filledImage (3, 3, rgb (1, 2, 3, 200));
    const auto drawn = drawLabelBoundaries (grid.data(), *image, { 10, 20, 30 });
    // The colour triple is given as blue, green, red, so { 10, 20, 30 } shows up as red 30, green
    // 20, blue 10. Border pixels also get alpha 0 instead of the source's 200.
    const std::uint32_t border = rgb (30, 20, 10, 0);
    // Only (0, 0) has no neighbour with another label.
    const bool expected[9] { false, true, true, true, true, true, true, true, true };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (drawn->pixels[i], expected[i] ? border : rgb (1, 2, 3, 200)) << i;
    EXPECT_TRUE (image->equals (*filledImage (3, 3, rgb (1, 2, 3, 200)))) << "the source is left alone";

    // One label everywhere has no border, so the result equals the source, alpha included.
    const std::vector<std::int32_t> single (9, 4);
    EXPECT_TRUE (drawLabelBoundaries (single.data(), *image, { 10, 20, 30 })->equals (*image));
}

TEST (LabelGridToolsTests, MeanColoursRoundDownAndUnlabelledPixelsTurnBlack)
{
    // Each pixel has its own alpha, which shows that filling replaces the colour but keeps the
    // alpha.
    auto image = imageOfRows ({ { rgb (10, 0, 0, 9), rgb (13, 0, 0, 8), rgb (5, 6, 7, 7) },
                                { rgb (1, 100, 51, 6), rgb (2, 101, 50, 5), rgb (90, 90, 90, 4) } });
    const std::vector<std::int32_t> grid { 3, 3, -1, 0, 0, 3 };
    fillLabelsWithMeanColours (grid.data(), *image);
    // Label 3: (10, 0, 0), (13, 0, 0), (90, 90, 90) -> (37, 30, 30); label 0 -> (1, 100, 50).
    EXPECT_EQ (image->getPixel (0, 0), rgb (37, 30, 30, 9));
    EXPECT_EQ (image->getPixel (1, 0), rgb (37, 30, 30, 8));
    EXPECT_EQ (image->getPixel (2, 0), rgb (0, 0, 0, 7));
    EXPECT_EQ (image->getPixel (0, 1), rgb (1, 100, 50, 6));
    EXPECT_EQ (image->getPixel (1, 1), rgb (1, 100, 50, 5));
    EXPECT_EQ (image->getPixel (2, 1), rgb (37, 30, 30, 4));

    // 23 / 2 = 11.5 must give 11.
    auto pair = imageOfRows ({ { rgb (10, 0, 0), rgb (13, 0, 0) } });
    const std::vector<std::int32_t> one { 0, 0 };
    fillLabelsWithMeanColours (one.data(), *pair);
    EXPECT_EQ (pair->getPixel (0, 0), rgb (11, 0, 0));
    EXPECT_EQ (pair->getPixel (1, 0), rgb (11, 0, 0));
}

TEST (LabelGridToolsTests, RandomColoursComeFromTheSeededGeneratorOnePerLabel)
{
    const std::vector<std::int32_t> grid { 1, 1, 0, -1, 2, 0 };
    auto paint = [&] (std::uint32_t seed)
    {
        auto image = filledImage (3, 2, rgb (0, 0, 0, 99));
        // Seeding right before the fill makes its draws start from a known state, whatever ran
        // earlier.
        seedRuntimeRandom (seed);
        fillLabelsWithRandomColours (grid.data(), *image);
        return image;
    };
    const auto a = paint (17), b = paint (17);
    EXPECT_TRUE (a->equals (*b));

    // Entry k + 1 of the table drawn for labels 0 .. 3 (three draws each: blue, green, red).
    seedRuntimeRandom (17);
    std::vector<std::uint32_t> entries;
    // Label k takes entry k + 1, so label 2 needs a fourth entry; entry 0 is drawn but no pixel
    // here uses it. Leaving it out would shift every later colour.
    for (int k = 0; k < 4; ++k)
    {
        // Declarators are evaluated left to right, which fixes the draw order; as arguments of one
        // call the order would be unspecified.
        const int blue = nextRuntimeRandom() % 256, green = nextRuntimeRandom() % 256, red = nextRuntimeRandom() % 256;
        entries.push_back (rgb (red, green, blue, 99));
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (a->pixels[i], grid[(std::size_t) i] < 0 ? rgb (0, 0, 0, 99) : entries[(std::size_t) grid[(std::size_t) i] + 1]) << i;
    EXPECT_NE (a->getPixel (0, 0), a->getPixel (2, 0));
}

TEST (LabelGridToolsTests, BrightnessOrdersGreenOverRedOverBlue)
{
    struct Case { std::uint32_t brighter, darker; };
    // The last pair would come out the other way round if alpha were weighed in.
    for (const Case c : { Case { rgb (0, 255, 0), rgb (255, 0, 0) }, Case { rgb (255, 0, 0), rgb (0, 0, 255) },
                          Case { rgb (255, 255, 255), rgb (254, 255, 255) }, Case { rgb (1, 0, 0, 0), rgb (0, 0, 0, 255) } })
    {
        EXPECT_TRUE (isBrighterColour (c.brighter, c.darker));
        EXPECT_FALSE (isBrighterColour (c.darker, c.brighter));
    }
    // Equal colours also show that the comparison is strict.
    EXPECT_FALSE (isBrighterColour (rgb (9, 9, 9, 0), rgb (9, 9, 9, 255))) << "alpha does not count";
}

TEST (LabelGridToolsTests, NeighboursOfAPointInsideTheImageInTheirOrder)
{
    struct Case { unsigned x, y; int w, h; std::vector<std::uint32_t> expected; };
    // The vectors are compared in order: right, up, left, down, then up-right, up-left, down-left,
    // down-right. Points outside the image are skipped without disturbing the rest.
    const Case cases[] {
        { 0, 0, 3, 3, { packPoint (1, 0), packPoint (0, 1), packPoint (1, 1) } },
        { 1, 1, 3, 3, { packPoint (2, 1), packPoint (1, 0), packPoint (0, 1), packPoint (1, 2), packPoint (2, 0),
                        packPoint (0, 0), packPoint (0, 2), packPoint (2, 2) } },
        { 2, 0, 3, 1, { packPoint (1, 0) } },
        { 0, 0, 1, 1, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (imageNeighbours (packPoint (c.x, c.y), c.w, c.h), c.expected) << c.x << "," << c.y;
}

TEST (LabelGridToolsTests, SmallOperations)
{
    // The first value is kept as it is, as if a 0 stood before it, so the result is as long as the
    // input.
    EXPECT_EQ (successiveDifferences ({ 3.0f, 5.0f, 4.5f, 10.0f }), (std::vector<float> { 3.0f, 2.0f, -0.5f, 5.5f }));
    EXPECT_TRUE (successiveDifferences ({}).empty());

    std::vector<std::int32_t> values { 5, -2, 9, 0, 5 };
    sortIntegers (values, false);
    EXPECT_EQ (values, (std::vector<std::int32_t> { -2, 0, 5, 5, 9 }));
    sortIntegers (values, true);
    EXPECT_EQ (values, (std::vector<std::int32_t> { 9, 5, 5, 0, -2 }));

    // Non-zero at (1, 0), (3, 0), (2, 2): centroid (6 / 3, 2 / 3) = (2, 0).
    const std::uint8_t mask[12] { 0, 1, 0, 9, 0, 0, 0, 0, 0, 0, 255, 0 };
    unsigned x = 99, y = 99;
    // Non-zero pixels count alike: weighting by value would give y = 510 / 265, so 1 instead of 0.
    // The 2 / 3 is truncated, not rounded.
    maskCentroid (mask, 4, 3, x, y);
    EXPECT_EQ (x, 2u);
    EXPECT_EQ (y, 0u);
    const std::uint8_t none[4] {};
    // x still holds 2 from the call before, so an empty mask must write its zeros.
    maskCentroid (none, 2, 2, x, y);
    EXPECT_EQ (x, 0u);
    EXPECT_EQ (y, 0u);
}

TEST (LabelGridToolsTests, StreamChecksumMatchesItsDefinition)
{
    const std::string text = "Wikipedia";
    // This is Adler-32 started at 1: the low half is 1 plus the byte sum, 920 = 0x398, the high
    // half the sum of the running sums, 4582 = 0x11E6.
    EXPECT_EQ (streamChecksum32 (1, reinterpret_cast<const std::uint8_t*> (text.data()), (unsigned) text.size(), false), 0x11E60398u);
    // A null buffer gives 1 whatever the running value, length or flag.
    EXPECT_EQ (streamChecksum32 (123, nullptr, 50, false), 1u);
    EXPECT_EQ (streamChecksum32 (123, nullptr, 50, true), 1u);
    const std::uint8_t byte = 0;
    EXPECT_EQ (streamChecksum32 (0, &byte, 0, false), 0u);
    // The flag inverts the result's bits, here 0 with no bytes read; the null case above is not
    // inverted.
    EXPECT_EQ (streamChecksum32 (0, &byte, 0, true), 0xffffffffu);

    // Long runs of 255 (past the 5552-byte reduction step), continued from a running
    // value, against the sums reduced at every byte.
    std::vector<std::uint8_t> bytes (20000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i < 12000 ? 255 : (std::uint8_t) (i * 31);
    // The low half is 65520, the largest remainder modulo 65521, so the first byte already wraps:
    // 65520 + 255 becomes 254.
    const std::uint32_t start = 0x1234FFF0u;
    std::uint32_t s1 = start & 0xffffu, s2 = start >> 16;
    for (const auto b : bytes)
    {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    EXPECT_EQ (streamChecksum32 (start, bytes.data(), (unsigned) bytes.size(), false), (s2 << 16) | s1);
}
