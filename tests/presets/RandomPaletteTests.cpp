/*
 * Checks generateRandomPalette over many seeds, because its size and colours are random and only
 * their ranges are fixed. A palette holds bright, saturated colours followed by a near white and a
 * dark one. The current palette passed in affects both the new size and the first hue. The last
 * test compares the draws of SeededRandom with those of juce::Random, on which repeatable palettes
 * rest.
 */
#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"
#include "presets/recipes/RandomPalette.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <set>

namespace
{
    // The alpha is dropped and the colour is opaque, so transparency has to be tested on the word
    // itself.
    juce::Colour colourOf (std::uint32_t word)
    {
        return juce::Colour (PackedArgb::getRed (word), PackedArgb::getGreen (word), PackedArgb::getBlue (word));
    }

    // The red value 30 * i differs for each entry and stays within a byte, as the tests ask for at
    // most eight colours and so reach 210.
    std::vector<std::uint32_t> opaqueColours (int count)
    {
        std::vector<std::uint32_t> palette;
        for (int i = 0; i < count; ++i)
            palette.push_back (PackedArgb::fromArgb (255, (std::uint8_t) (30 * i), 200, 10));
        return palette;
    }
}

TEST (RandomPalette, FreshPaletteShape)
{
    std::set<size_t> sizes;
    for (int seed = 0; seed < 300; ++seed)
    {
        SeededRandom random (seed);
        const auto palette = generateRandomPalette ({}, random, 20);
        ASSERT_GE (palette.size(), 5u);
        ASSERT_LE (palette.size(), 20u);
        sizes.insert (palette.size());
        // Adding 2 on the left avoids subtracting from an unsigned size, which would wrap for a
        // palette of fewer than two entries.
        for (size_t j = 0; j + 2 < palette.size(); ++j)
        {
            const auto c = colourOf (palette[j]);
            ASSERT_EQ (PackedArgb::getAlpha (palette[j]), 255);
            // The channels are rounded to 8 bits, so brightness and saturation read back may miss
            // their limits slightly; 0.01 is more than two steps of 1/255.
            ASSERT_GE (c.getBrightness(), 0.8f - 0.01f);
            ASSERT_GE (c.getSaturation(), 0.68f - 0.01f);
        }
        const auto white = colourOf (palette[palette.size() - 2]);
        const auto dark = colourOf (palette.back());
        ASSERT_GE (white.getBrightness(), 0.96f - 0.01f);
        ASSERT_LE (white.getSaturation(), 0.15f + 0.01f);
        ASSERT_LE (dark.getBrightness(), 0.30f + 0.01f);
    }
    EXPECT_EQ (sizes.size(), 16u);   // every size 5..20 occurs
}

TEST (RandomPalette, NewSizeDiffersFromTheCurrentOne)
{
    std::set<size_t> sizes;
    for (int seed = 0; seed < 400; ++seed)
    {
        SeededRandom random (seed);
        const auto palette = generateRandomPalette (opaqueColours (8), random, 12);
        ASSERT_NE (palette.size(), 8u);
        ASSERT_GE (palette.size(), 5u);
        ASSERT_LE (palette.size(), 12u);
        sizes.insert (palette.size());
    }
    // All sizes from 5 to 12 except the current 8 must turn up, so the exclusion doesn't cost any
    // other size.
    EXPECT_EQ (sizes, (std::set<size_t> { 5, 6, 7, 9, 10, 11, 12 }));

    // Transparent entries are neither counted nor used for the base hue: eight
    // entries of which three are clear count as five.
    auto withClear = opaqueColours (8);
    for (int i = 0; i < 3; ++i)
        withClear[(size_t) i] = PackedArgb::withAlpha (withClear[(size_t) i], 0);
    for (int seed = 0; seed < 200; ++seed)
    {
        SeededRandom random (seed);
        ASSERT_NE (generateRandomPalette (withClear, random, 12).size(), 5u);
    }

    // Three colours: outside 5..limit, so any size.
    std::set<size_t> anySize;
    for (int seed = 0; seed < 300; ++seed)
    {
        SeededRandom random (seed);
        anySize.insert (generateRandomPalette (opaqueColours (3), random, 8).size());
    }
    EXPECT_EQ (anySize, (std::set<size_t> { 5, 6, 7, 8 }));
}

TEST (RandomPalette, LimitsAndRepeatability)
{
    for (int seed = 0; seed < 50; ++seed)
    {
        // Each call advances its generator, so every palette needs one of its own with the same
        // seed.
        SeededRandom a (seed), b (seed), c (seed), d (seed), e (seed), f (seed);
        EXPECT_EQ (generateRandomPalette ({}, a, 40), generateRandomPalette ({}, b, 27));
        EXPECT_EQ (generateRandomPalette ({}, c, 2), generateRandomPalette ({}, d, 6));
        const auto current = opaqueColours (6);
        EXPECT_EQ (generateRandomPalette (current, e, 20), generateRandomPalette (current, f, 20));
    }

    // The base hue comes from the first opaque colour: the first generated hue lies
    // 0.18 .. 0.82 of a turn beyond it.
    const std::vector<std::uint32_t> red { PackedArgb::fromArgb (0, 0, 255, 0), PackedArgb::fromArgb (255, 255, 0, 0) };
    SeededRandom random (1);
    const auto palette = generateRandomPalette (red, random, 20);
    float offset = colourOf (palette[0]).getHue();
    EXPECT_GE (offset, 0.18f - 0.01f);
    EXPECT_LE (offset, 0.82f + 0.01f);
}

TEST (RandomPalette, DrawsMatchTheFrameworkGenerator)
{
    // A palette made with the program's generator is the one the framework's
    // generator of the same seed gives: the integer and float draws agree.
    for (const juce::int64 seed : { (juce::int64) 0, (juce::int64) 49, (juce::int64) 123456789 })
    {
        SeededRandom ours (seed);
        juce::Random theirs (seed);
        for (int n : { 1, 2, 6, 16, 23, 1000 })
        {
            // Integer and float draws alternate on the same pair of generators, so using up a
            // different number of steps in one draw would also show in the draws after it.
            ASSERT_EQ (drawBelow (ours, n), theirs.nextInt (n)) << seed << " " << n;
            ASSERT_EQ (ours.nextFloat(), theirs.nextFloat()) << seed;
        }
    }
}
