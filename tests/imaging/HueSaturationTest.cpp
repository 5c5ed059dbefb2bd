/*
 * Tests colour adjustment by way of hue, saturation and lightness held as 0..255 integers, and the
 * helpers that copy rows, columns and single pixels. A HueSaturation object is filled through its
 * public arrays, calculateTransfers prepares it, and applyToPixel then maps one word at a time.
 * Going to HSL and back loses precision, so many expectations are compared with the plain round
 * trip or allow a difference of one. Whole-image, in-place and single-pixel forms must agree
 * exactly.
 */
#include "imaging/HueSaturation.h"
#include "imaging/PixelHelpers.h"

#include "BlendTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace blendtest;

namespace
{
    /** (hue, saturation, lightness) of a word's colour. */
    void hslOf (std::uint32_t w, int& h, int& s, int& l)
    {
        // rgbToHslInt converts in place: red, green and blue go in through the same three
        // variables that hold hue, saturation and lightness afterwards.
        h = byteOf (w, 1);
        s = byteOf (w, 2);
        l = byteOf (w, 3);
        HueSaturation::rgbToHslInt (h, s, l);
    }

    std::uint32_t saturated (std::uint32_t pixel, float amount)
    {
        auto image = rgba (1, 1, pixel);
        // Source and target are the same image, so each use of this helper also exercises the
        // in-place path.
        adjustSaturation (*image, *image, amount);
        return image->pixels[0];
    }
}

TEST (HueSaturation, IntegerHslConversion)
{
    struct Case { int r, g, b, h, s, l; };
    // For 200, 100, 50 the lightness is (200 + 50) / 2 = 125, the saturation 150 / 250 * 255 =
    // 153, and the hue (100 - 50) / 150 / 6 * 255 = 14.2, so 14. Hue 255 is the same red as hue 0,
    // which matters for the band tests below.
    const Case cases[] = {
        { 255, 0, 0, 0, 255, 128 },
        { 0, 255, 0, 85, 255, 128 },
        { 0, 0, 255, 170, 255, 128 },
        { 200, 100, 50, 14, 153, 125 },
        { 255, 0, 1, 255, 255, 128 },     // rounds up to 255
        { 90, 90, 90, 0, 0, 90 },
    };
    for (const auto& c : cases)
    {
        int h = c.r, s = c.g, l = c.b;
        HueSaturation::rgbToHslInt (h, s, l);
        EXPECT_EQ (h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ (s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ (l, c.l) << c.r << "," << c.g << "," << c.b;
    }

    // Channels are rounded (+0.5) on both circles.
    EXPECT_EQ (hslValue255 (0.196078431372549, 0.7843137254901961, 99.0), 200);
    // Hue -255 is one full turn below 0 and folds back to it, where the channel has its low value:
    // 0.2 * 255 + 0.5 = 51.5, stored as 51.
    EXPECT_EQ (hslValue255 (0.2, 0.8, -255.0), 51);
    EXPECT_EQ (hslValue360 (0.2, 0.8, 30.0), 128);   // half-way up the first sector: 0.5 * 255 + 0.5
    EXPECT_EQ (hslValue360 (0.2, 0.8, 400.0), 153);  // folds to 40: 0.6 * 255 + 0.5
    EXPECT_EQ (hslHueToChannel (0.2, 0.8, 300.0), 51);
}

TEST (HueSaturation, SaturationAmounts)
{
    // Grey stays grey at its lightness, whatever the amount.
    for (int v : { 0, 1, 127, 128, 254, 255 })
        for (float amount : { -1.0f, -0.3f, 0.0f, 0.5f, 1.0f })
            EXPECT_EQ (saturated (argb (33, v, v, v), amount), argb (33, v, v, v)) << v << " " << amount;

    // Amount 0 gives the HSL round trip; 1 doubles the saturation.
    EXPECT_EQ (saturated (argb (255, 200, 100, 50), 0.0f), argb (255, 200, 99, 50));
    // The colour 140, 120, 100 has saturation 40 / 240 * 255 = 42.5, rounded to 43, so doubling
    // aims at 86. Reading it back from rounded bytes can shift it by one.
    int h, s, l;
    hslOf (saturated (argb (255, 140, 120, 100), 1.0f), h, s, l);
    EXPECT_NEAR (s, 86, 1);
    EXPECT_NEAR (l, 120, 1);

    // Amount -1 gives the grey of the HSL lightness; beyond +-1 acts as +-1.
    auto image = randomRgba (16, 8, 7);
    auto grey = rgba (16, 8), lower = rgba (16, 8), upper = rgba (16, 8), one = rgba (16, 8);
    adjustSaturation (*image, *grey, -1.0f);
    adjustSaturation (*image, *lower, -3.0f);
    adjustSaturation (*image, *upper, 2.5f);
    adjustSaturation (*image, *one, 1.0f);
    EXPECT_TRUE (grey->equals (*lower));
    EXPECT_TRUE (one->equals (*upper));
    for (std::size_t i = 0; i < image->getPixelCount(); ++i)
    {
        const std::uint32_t p = image->pixels[i], g = grey->pixels[i];
        const int mx = std::max ({ byteOf (p, 1), byteOf (p, 2), byteOf (p, 3) });
        const int mn = std::min ({ byteOf (p, 1), byteOf (p, 2), byteOf (p, 3) });
        // HSL lightness is the midpoint of the largest and smallest channel, not a weighted
        // brightness. Channels 200, 100 and 51 give 125.5, which rounds up to 126.
        const int lightness = (int) ((float) (mx + mn) / 2.0f + 0.5f);
        EXPECT_EQ (g, argb (byteOf (p, 0), lightness, lightness, lightness)) << i;
        EXPECT_EQ (byteOf (one->pixels[i], 0), byteOf (p, 0)) << "alpha kept " << i;
    }

    // In place equals out of place; the single-pixel form matches too.
    auto inPlace = sxAdopt (image->clone());
    adjustSaturation (*inPlace, *inPlace, 0.35f);
    auto outOfPlace = rgba (16, 8);
    adjustSaturation (*image, *outOfPlace, 0.35f);
    EXPECT_TRUE (inPlace->equals (*outOfPlace));
    // Going back to 0.35 after -0.6 would expose anything adjustPixelSaturation kept from an
    // earlier amount.
    for (float amount : { 0.35f, -0.6f, 0.35f })
    {
        auto expected = rgba (16, 8);
        adjustSaturation (*image, *expected, amount);
        for (std::size_t i = 0; i < image->getPixelCount(); ++i)
        {
            std::uint32_t p = image->pixels[i];
            adjustPixelSaturation (p, amount);
            ASSERT_EQ (p, expected->pixels[i]) << i << " " << amount;
        }
    }
}

TEST (HueSaturation, BandsAndFeathering)
{
    // Hue 62 lies in band 1 (21..63), hue 66 in band 2; band 1 is shifted by 60 degrees (42 units).
    const std::uint32_t inBand1 = argb (255, 138, 255, 0);
    const std::uint32_t inBand2 = argb (255, 114, 255, 0);
    int h, s, l;
    hslOf (inBand1, h, s, l);
    ASSERT_EQ (h, 62);
    hslOf (inBand2, h, s, l);
    ASSERT_EQ (h, 66);

    HueSaturation adjustment;
    // Element b + 1 of each array belongs to band b, so index 2 is band 1. The 60 degrees become
    // 60 * 255 / 360 = 42 whole units, moving hue 62 to 104.
    adjustment.hue[2] = 60.0;
    adjustment.calculateTransfers();

    std::uint32_t p = inBand1;
    adjustment.applyToPixel (p);
    hslOf (p, h, s, l);
    EXPECT_NEAR (h, 104, 1);
    HueSaturation identity;
    // The untouched settings supply the reference, because even a conversion without any shift may
    // alter a channel by one, as 200, 100, 50 becoming 200, 99, 50 showed above.
    identity.calculateTransfers();
    p = inBand2;
    adjustment.applyToPixel (p);
    std::uint32_t roundTrip = inBand2;
    identity.applyToPixel (roundTrip);
    EXPECT_EQ (p, roundTrip);   // band 2 has no shift: only the HSL round trip

    // Feathered bands blend band 1 and band 2 near the threshold: part of the shift.
    adjustment.overlap = 100.0;
    // calculateTransfers is not run again, so applyToPixel has to pick up the new overlap by
    // itself. No shift would leave hue 62 and the full shift gives 104; the limits 70 and 100
    // demand something clearly between.
    p = inBand1;
    adjustment.applyToPixel (p);
    hslOf (p, h, s, l);
    EXPECT_GT (h, 70);
    EXPECT_LT (h, 100);

    // A hue of 255 belongs to band 0.
    HueSaturation band0;
    band0.hue[1] = 30.0;
    band0.calculateTransfers();
    // This colour has hue 255, the far end of the circle. Thirty degrees are 21 units, and 255 +
    // 21 wraps to 21; without the wrap the band 0 shift would miss it.
    p = argb (255, 255, 0, 1);
    band0.applyToPixel (p);
    hslOf (p, h, s, l);
    EXPECT_NEAR (h, 21, 1);

    HueSaturation band5;
    band5.hue[6] = 30.0;
    band5.calculateTransfers();
    p = argb (255, 255, 0, 1);
    band5.applyToPixel (p);
    roundTrip = argb (255, 255, 0, 1);
    identity.applyToPixel (roundTrip);
    EXPECT_EQ (p, roundTrip);   // band 5's shift does not reach hue 255

    // reset clears all 22 settings.
    band5.overlap = 50.0;
    band5.saturation[3] = 20.0;
    band5.reset();
    // Three arrays of seven make 21 values, and overlap is the last of the 22.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (band5.hue[i] == 0.0 && band5.lightness[i] == 0.0 && band5.saturation[i] == 0.0);
    EXPECT_EQ (band5.overlap, 0.0);
}

TEST (PixelHelpers, RowsColumnsAndPixels)
{
    auto image = randomRgba (5, 3, 11);

    std::uint32_t row[5];
    getRow (*image, row, 1);
    EXPECT_EQ (0, std::memcmp (row, getImageRow (*image, 1), sizeof (row)));
    auto copy = rgba (5, 3);
    for (int y = 0; y < 3; ++y)
    {
        getRow (*image, row, y);
        setRow (*copy, row, y);
    }
    EXPECT_TRUE (copy->equals (*image));

    std::uint32_t column[3];
    getColumn (*image, column, 4);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ (column[y], image->getPixel (4, y));
    // Column 5 is the first one past the width of 5. The buffer still holds column 4, so zeros
    // show that an outside read clears it rather than leaving old values behind.
    getColumn (*image, column, 5);
    EXPECT_EQ (column[0] | column[1] | column[2], 0u);
    getColumn (*image, column, -1);
    EXPECT_EQ (column[0] | column[1] | column[2], 0u);

    const std::uint32_t values[3] = { 1, 2, 3 };
    setColumn (*copy, values, 2);
    EXPECT_EQ (copy->getPixel (2, 2), 3u);
    setColumn (*copy, values, 9);   // outside: ignored

    std::uint8_t bytes[4] = { 9, 9, 9, 9 };
    image->setPixel (argb (10, 20, 30, 40), 0, 0);
    getPixelBytes (*image, bytes, 0, 0);
    // Weights the four bytes into one decimal number, so a single comparison checks values and
    // order: alpha 10, red 20, green 30, blue 40 read as 10203040.
    EXPECT_EQ (bytes[0] * 1000000 + bytes[1] * 10000 + bytes[2] * 100 + bytes[3], 10203040);
    getPixelBytes (*image, bytes, 0, 3);
    EXPECT_EQ (bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);

    const std::uint32_t word = argb (1, 2, 3, 4);
    setPixelFromWord (*image, &word, 3, 2);
    EXPECT_EQ (image->getPixel (3, 2), word);

    auto a = alpha (4, 2);
    const std::uint8_t line[4] = { 5, 6, 7, 8 };
    setRow (*a, line, 1);
    std::uint8_t back[4] = {};
    getRow (*a, back, 1);
    EXPECT_EQ (0, std::memcmp (line, back, 4));
    // Index 4 is the first pixel of row 1 in an image 4 wide, so alpha rows follow each other
    // without padding.
    EXPECT_EQ (a->pixels[4], 5);
}

TEST (HueSaturation, WholeImageMatchesEveryPixelMappedAlone)
{
    // Repeated colours under different alphas, and enough distinct colours that many
    // share a slot of the image pass's table of colours already mapped.
    auto image = rgba (257, 131);
    std::uint32_t state = 12345u;
    for (std::size_t i = 0; i < image->getPixelCount(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        // Every third pixel takes a pseudo-random colour, about 11,200 in all; the others take one
        // of 97 colours in runs of seven. Both forms leave the low byte 0 for the alpha added
        // next, which changes from pixel to pixel even within a run.
        const std::uint32_t colour = (i % 3 == 0) ? (state & 0xffffff00u) : (std::uint32_t) ((i / 7) % 97) * 0x01030500u;
        image->pixels[i] = colour | ((std::uint32_t) (i * 37) & 0xffu);
    }
    // The second pair has a non-zero overlap, so the feathered mapping is compared as well as the
    // hard bands.
    for (const auto& settings : { std::make_pair (60.0, 0.0), std::make_pair (-35.0, 40.0) })
    {
        HueSaturation adjustment;
        adjustment.saturation[0] = settings.first;
        adjustment.hue[3] = 25.0;
        adjustment.lightness[5] = -20.0;
        adjustment.overlap = settings.second;
        auto mapped = rgba (257, 131);
        adjustment.applyToImage (*image, *mapped);
        auto inPlace = rgba (257, 131);
        std::memcpy (inPlace->pixels, image->pixels, image->getPixelCount() * 4);
        // Colours already overwritten must not be mapped a second time, so this result has to
        // match the separate target pixel for pixel.
        adjustment.applyToImage (*inPlace, *inPlace);
        for (std::size_t i = 0; i < image->getPixelCount(); ++i)
        {
            std::uint32_t p = image->pixels[i];
            adjustment.applyToPixel (p);
            ASSERT_EQ (mapped->pixels[i], p) << i;
            ASSERT_EQ (inPlace->pixels[i], p) << i;
        }
    }
}
