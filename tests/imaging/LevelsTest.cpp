#include "imaging/Levels.h"

#include "core/raster/SxImageAlphaByte.h"

#include <gtest/gtest.h>

TEST (Levels, TableCases)
{
    // Identity: black 0, white 255, control 0.5 (exponent 1), full amount.
    const auto identity = makeLevelsTable (0, 255, 0.5f, 1.0f);
    for (int i = 0; i < 255; ++i)
        EXPECT_NEAR (identity[(size_t) i], i, 1) << i;
    EXPECT_EQ (identity[255], 255);

    // Black at or above white: a hard threshold at white.
    const auto threshold = makeLevelsTable (200, 100, 0.5f, 1.0f);
    EXPECT_EQ (threshold[99], 0);
    EXPECT_EQ (threshold[100], 255);
    EXPECT_EQ (threshold[255], 255);

    // The stretch between the bounds: 120..255 maps 120 to 0 and 255 to 255.
    const auto stretch = makeLevelsTable (120, 255, 0.5f, 1.0f);
    EXPECT_EQ (stretch[120], 0);
    EXPECT_EQ (stretch[255], 255);
    EXPECT_NEAR (stretch[187], 126, 1);

    // Control 0.51 gives exponent 1.3: darker mid-tones than control 0.5.
    const auto bent = makeLevelsTable (0, 255, 0.51f, 1.0f);
    EXPECT_LT (bent[128], identity[128]);

    // Amount 0 gives the input back.
    const auto none = makeLevelsTable (120, 200, 0.9f, 0.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (none[(size_t) i], i);
}

TEST (Levels, ZeroValuesStayAndRectangleIsClipped)
{
    auto* image = SxImageAlphaByte::createBlank (4, 3);
    for (int i = 0; i < 12; ++i)
        image->pixels[i] = (std::uint8_t) (i * 20);

    // A rectangle reaching past the image covers only columns 2..3, rows 1..2.
    levelsAlpha (*image, 0, 100, 0.5f, 1.0f, PixelRect { 2, 1, 50, 50 });
    EXPECT_EQ (image->pixels[0], 0);        // outside the rectangle
    EXPECT_EQ (image->pixels[1], 20);       // outside the rectangle
    EXPECT_EQ (image->pixels[6], 255);      // 120 >= white
    EXPECT_EQ (image->pixels[4 * 2 + 3], 255);

    auto* zeros = SxImageAlphaByte::createBlank (3, 3);
    levelsAlpha (*zeros, 0, 0, 0.5f, 1.0f);  // every non-zero value would become 255
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (zeros->pixels[i], 0);

    image->release();
    zeros->release();
}
