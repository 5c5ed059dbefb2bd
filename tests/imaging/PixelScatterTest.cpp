/*
 * Checks the pixel scatter filters on small random images, both in place and into a separate
 * target. Results are compared as whole word or byte arrays, so one changed pixel is enough to
 * fail. The images come from seeded helpers and the scatter takes its own seed, which lets the
 * tests demand identical output for equal seeds and differing output for others. A radius of zero
 * must reproduce the input exactly.
 */
#include "FilterTestImages.h"

#include "imaging/filters/PixelScatter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace filtertest;

TEST (PixelScatter, InPlaceScatter)
{
    auto image = randomRgba (20, 15, 1);
    const auto before = wordsOf (*image);
    scatterPixelsRgba (*image, 0.0f, 5);
    EXPECT_EQ (wordsOf (*image), before);

    auto alpha = randomAlpha (20, 15, 2);
    const auto values = bytesOf (*alpha);
    scatterPixels (*alpha, 0.0f, 5);
    EXPECT_EQ (bytesOf (*alpha), values);

    // The same seed repeats the scatter; another seed differs; only existing values appear.
    auto a = randomRgba (20, 15, 1), b = randomRgba (20, 15, 1), c = randomRgba (20, 15, 1);
    scatterPixelsRgba (*a, 3.0f, 8);
    scatterPixelsRgba (*b, 3.0f, 8);
    scatterPixelsRgba (*c, 3.0f, 9);
    EXPECT_EQ (wordsOf (*a), wordsOf (*b));
    EXPECT_NE (wordsOf (*a), wordsOf (*c));
    // before was taken from an image of the same size and seed as these three, so it also holds
    // their contents ahead of the scatter.
    EXPECT_NE (wordsOf (*a), before);
    for (auto w : wordsOf (*a))
        ASSERT_NE (std::find (before.begin(), before.end(), w), before.end());

}

TEST (PixelScatter, ScatterIntoATarget)
{
    auto source = randomRgba (16, 12, 4), target = blankRgba (16, 12);
    scatterPixelsRgba (*source, *target, 0.0f, 1);
    EXPECT_EQ (wordsOf (*target), wordsOf (*source));

    auto alpha = randomAlpha (16, 12, 4), alphaTarget = blankAlpha (16, 12), again = blankAlpha (16, 12);
    scatterPixelsAlpha (*alpha, *alphaTarget, 4.0f, 7);
    scatterPixelsAlpha (*alpha, *again, 4.0f, 7);
    EXPECT_EQ (bytesOf (*alphaTarget), bytesOf (*again));
    EXPECT_NE (bytesOf (*alphaTarget), bytesOf (*alpha));

    // In place reads the unchanged copy: the result equals scattering into another image.
    auto inPlace = sxAdopt (alpha->clone());
    scatterPixelsAlpha (*inPlace, *inPlace, 4.0f, 7);
    EXPECT_EQ (bytesOf (*inPlace), bytesOf (*alphaTarget));
    // A column stripe scattered by radius 4 spreads at most 2 columns either way.
    auto stripe = blankAlpha (21, 21);
    for (int y = 0; y < 21; ++y)
        stripe->pixels[y * 21 + 10] = 255;
    auto spread = blankAlpha (21, 21);
    scatterPixelsAlpha (*stripe, *spread, 4.0f, 3);
    // Only columns 8 to 12 may receive the stripe; the pixels beyond them must stay 0.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if (std::abs (x - 10) > 2)
                ASSERT_EQ (spread->pixels[y * 21 + x], 0);
}
