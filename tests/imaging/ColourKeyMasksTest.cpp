/*
 * Checks masks that select pixels by colour, hue or Lab distance, together with soft-light
 * blending, noise fills and a swatch grid. Most inputs are one-row images built from literal
 * words, so that the resulting mask reads as a short list of bytes in pixel order. Related
 * functions are held against each other: the float Lab key must agree with the byte version, and
 * cutting in place must agree with cutting into a second image.
 */
#include "imaging/colourkeys/ColourKeyMasks.h"

#include "core/raster/SxImageRgbaFloat.h"
#include "imaging/FractalNoise.h"
#include "imaging/masks/LabConversions.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

using namespace filtertest;

namespace
{
    std::uint32_t rgb (int r, int g, int b, int a = 255)
    {
        return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }

    // Lays the words out from left to right in an image one pixel high, so the position in the
    // list is the x coordinate.
    RgbaRef rowOf (std::initializer_list<std::uint32_t> words)
    {
        auto image = blankRgba ((int) words.size(), 1);
        int i = 0;
        for (auto w : words)
            image->pixels[i++] = w;
        return image;
    }
}

TEST (ColourKeyMasks, SoftLight)
{
    const struct { int base, blend, expected; } cases[] = {
        { 128, 128, 128 }, { 0, 255, 0 }, { 255, 0, 255 }, { 0, 0, 0 }, { 255, 255, 255 },
    };
    // Mid-grey over mid-grey changes nothing, and a base of 0 or 255 stays put whatever the blend
    // is.
    for (const auto& c : cases)
        EXPECT_EQ (softLightByte (c.base, c.blend), c.expected) << c.base << " " << c.blend;
    for (int a = 0; a < 256; a += 5)
        for (int b = 0; b < 256; b += 5)
        {
            const int v = softLightByte (a, b);
            ASSERT_GE (v, 0);
            ASSERT_LE (v, 255);
            if (b >= 128)   // a light blend never darkens
                ASSERT_GE (v, a - 1) << a << " " << b;
        }

    auto base = rowOf ({ rgb (128, 0, 200, 10) });
    auto blend = rowOf ({ rgb (128, 255, 128, 77) });
    auto target = blankRgba (1, 1);
    softLightTripleBlend (*target, *base, *blend);
    // The alpha 77 comes from the blend image; the base's 10 is dropped.
    EXPECT_EQ (byteOf (target->pixels[0], 0), 77);
    EXPECT_EQ (byteOf (target->pixels[0], 1), 128);
    EXPECT_EQ (byteOf (target->pixels[0], 2), 0);

    // A mask of 0 tints with mid-grey, which leaves mid-grey channels as they are.
    auto source = rowOf ({ rgb (128, 128, 128, 50), rgb (128, 128, 128, 60) });
    auto mask = constantAlpha (2, 1, 0);
    mask->pixels[1] = 255;
    auto out = blankRgba (2, 1);
    softLightColourThroughMask (*out, *source, *mask, rgb (255, 0, 0, 255));
    EXPECT_EQ (out->pixels[0], rgb (128, 128, 128, 50));
    // A mask of 255 applies the full red tint, so red rises above 128 and green falls below it.
    // Alpha 60 is the source's.
    EXPECT_GT (byteOf (out->pixels[1], 1), 128);
    EXPECT_LT (byteOf (out->pixels[1], 2), 128);
    EXPECT_EQ (byteOf (out->pixels[1], 0), 60);
}

TEST (ColourKeyMasks, ColourAndHueKeys)
{
    // Two close reds, a grey, a green, white, and a red leaning to blue whose hue is about 344.
    auto image = rowOf ({ rgb (200, 10, 10), rgb (190, 20, 15), rgb (150, 150, 150), rgb (10, 200, 10),
                          rgb (255, 255, 255), rgb (200, 10, 60) });
    auto mask = blankAlpha (6, 1);

    // The second pixel differs from the key by 10, 10 and 5 and passes the bound of 11; the last
    // one differs by 50 in blue and fails. Pixels that fail get 255 - 200 = 55.
    maskByColourDistance (*image, *mask, rgb (200, 10, 10), 11, 200);
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> { 200, 200, 55, 55, 55, 55 }));
    // The bound is exclusive, so 0 rejects even the pixel that equals the key.
    maskByColourDistance (*image, *mask, rgb (200, 10, 10), 0, 200);   // selects nothing
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> (6, 55)));

    // Red is hue 0; a hue just below 360 matches across the wrap; greys never match.
    mask->clear();
    maskByHue (*image, *mask, 0, 20, 9);
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> { 9, 9, 0, 0, 0, 9 }));
    mask->clear();
    // Measured round the circle, hue 0 is 5 away from 355 and hue 344 is 11 away, both within 20.
    maskByHue (*image, *mask, 355, 20, 9);
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> { 9, 9, 0, 0, 0, 9 }));

    // No saturation test here: the grey's hue 0 matches red; white fails the bound.
    maskByHueList (*image, *mask, { rgb (255, 0, 0) }, 20, 1, 255);
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> { 255, 255, 255, 0, 0, 255 }));
    // The mask is not cleared before this call: the list version must write 0 over the 255s left
    // by the previous one.
    maskByHueList (*image, *mask, { rgb (255, 0, 0), rgb (0, 0, 0) }, 20, 0, 255);   // bound 0: nothing
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> (6, 0)));
    // The tolerance is inclusive here, so 0 still accepts an equal hue. The second red has a hue
    // of about 1.7 and drops out.
    maskByHueList (*image, *mask, { rgb (100, 100, 100) }, 0, 1, 255);   // exactly hue 0
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> { 255, 0, 255, 0, 0, 0 }));

    mask->clear();
    // A pixel is selected when it is near at least one key: the first pixel matches the red key,
    // the fifth the white one.
    maskByLabDistance (*image, *mask, { rgb (200, 10, 10), rgb (255, 255, 255) }, 5.0f);
    EXPECT_EQ (bytesOf (*mask), (std::vector<std::uint8_t> { 255, 0, 0, 0, 255, 0 }));
    auto lab = sxAdopt (SxImageRgbaFloat::createBlank (6, 1));
    toLabFloat (*image, *lab);
    auto maskFromFloat = blankAlpha (6, 1);
    maskByLabDistanceFloat (*lab, *maskFromFloat, { rgb (200, 10, 10), rgb (255, 255, 255) }, 5.0f);
    EXPECT_EQ (bytesOf (*maskFromFloat), bytesOf (*mask));
}

TEST (ColourKeyMasks, Fills)
{
    auto noiseImage = blankAlpha (16, 8);
    fillAlphaWithFractalNoise (*noiseImage, 7, 2.0f, 30.0f, 3.9f, 1.5f);
    FractalNoise noise (7);
    noise.setCellSize (3.0f);
    noise.setExtent (30.0f);
    noise.setOctaveCount (3);
    // The cell size of 3 is 2 * 1.5 and the octave count 3.9 is cut to 3. Index 5 * 16 + 9 is the
    // pixel at x = 9, y = 5.
    EXPECT_EQ (noiseImage->pixels[5 * 16 + 9], (std::uint8_t) (int) (noise.sample (9.0f, 5.0f) * 255.0f));

    // A 255 block in 0: the cut only removes from run starts, never adds.
    auto source = constantAlpha (30, 20, 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 8; x < 22; ++x)
            source->pixels[y * 30 + x] = 255;
    auto target = sxAdopt (source->clone());
    cutRunStartsWithNoise (*source, *target, 4.0f, 3, 6.0f);
    int cleared = 0;
    for (int i = 0; i < 600; ++i)
    {
        ASSERT_LE (target->pixels[i], source->pixels[i]);
        cleared += target->pixels[i] != source->pixels[i];
    }
    EXPECT_GT (cleared, 0);
    EXPECT_EQ (target->pixels[10 * 30 + 15], 255);   // the middle stays
    // In place, a pixel already cut could be read again as source and start a new run, so the
    // result must equal that of the two-image call.
    auto inPlace = sxAdopt (source->clone());
    cutRunStartsWithNoise (*inPlace, *inPlace, 4.0f, 3, 6.0f);
    EXPECT_EQ (bytesOf (*inPlace), bytesOf (*target));

    auto grid = blankRgba (40, 40);   // cell 2
    std::vector<std::uint32_t> colours;
    for (int k = 0; k < 13; ++k)
        colours.push_back (rgb (k, 0, 0));
    // Red carries the colour's index, so a pixel tells which cell it belongs to. Eleven cells fill
    // a column from the top, which puts colour 11 at the head of column 1.
    drawSwatchGrid (*grid, colours);
    EXPECT_EQ (grid->pixels[0], rgb (0, 0, 0));
    EXPECT_EQ (grid->pixels[3 * 40 + 1], rgb (1, 0, 0));      // row 1 of column 0 (its top edge overwritten)
    EXPECT_EQ (grid->pixels[1 * 40 + 3], rgb (11, 0, 0));     // colour 11: column 1, row 0
    EXPECT_EQ (grid->pixels[3 * 40 + 3], rgb (12, 0, 0));     // colour 12: column 1, row 1
    EXPECT_EQ (grid->pixels[30 * 40 + 30], 0u);
}
