/*
 * Checks how grain is tiled over alpha images by comparing each visited destination pixel with a
 * value worked out separately. Two tests call the fill directly with a small texture made from a
 * formula. The other two encode grey pixels as PNG, pack them into an in-memory bundle and let the
 * grain fill find them there, so the bundle object has to stay in scope while the fill runs.
 */
#include "optional/imaging/grain/GrainTextureFill.h"

#include "content/ContentBundleWriter.h"
#include "core/raster/SxImageAlphaByte.h"
#include "tests/core/BundleInMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

/* Paper grain repeated over alpha images: where each destination pixel reads the
   texture for a scale and an offset, and the bundle's grain at its own size. */
namespace graintest
{
    /** A texture of distinct values: 10 + 20 x + 60 y. */
    SxRef<SxImageAlphaByte> distinctTexture (int w, int h)
    {
        auto texture = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        // The cast keeps the low eight bits. A 4 x 3 texture stays in range, with 190 as its
        // largest value, but on 16 x 8 the texel (15, 7) sums to 730 and is stored as 218.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                texture->pixels[y * w + x] = (std::uint8_t) (10 + 20 * x + 60 * y);
        return texture;
    }

    int at (const SxImageAlphaByte& image, int x, int y)    { return image.pixels[y * image.width + x]; }

    // The % operator keeps the sign of v, so n is added before the second %. For v = -1 and n = 4
    // that gives -1, then 3, then 3. n must be positive.
    long long wrap (long long v, long long n)    { return ((v % n) + n) % n; }

    juce::MemoryBlock greyPng (int w, int h, const std::function<int (int, int)>& value)
    {
        // The image is created uncleared, which is fine because the loops write each pixel. PNG is
        // lossless, so the grey values come back exactly.
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (juce::uint8) value (x, y);
                image.setPixelAt (x, y, juce::Colour (v, v, v));
            }
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock grainBundle (int w, int h, const std::function<int (int, int)>& value)
    {
        ContentBundleWriter writer;
        writer.addEntry (GrainTexture::group, GrainTexture::entry, greyPng (w, h, value));
        juce::MemoryOutputStream out;
        writer.writeTo (out, false);
        return out.getMemoryBlock();
    }
}

using namespace graintest;

TEST (GrainTextureFill, RepeatsTheTextureAtTheScaleFromTheOffset)
{
    const auto texture = distinctTexture (4, 3);

    // Scales from 0.5 up sample the texture at ((x + ox) / s, (y + oy) / s), wrapped;
    // the cases read only whole texel positions.
    struct Case { float s; long long ox, oy; int step; };
    // At scale 2 odd pixels fall between texels, so step 2 skips them; at 0.5 each pixel lands on
    // a whole texel, 2x. With scale 1 and offset (-1, -5), pixel (0, 0) maps to (-1, -5), which
    // wraps to texel (3, 1).
    const Case cases[] = {
        { 1.0f, 0, 0, 1 }, { 1.0f, 4, 3, 1 }, { 1.0f, 1, 2, 1 }, { 1.0f, -1, -5, 1 },
        { 2.0f, 0, 0, 2 }, { 2.0f, 8, 6, 2 }, { 0.5f, 0, 0, 1 },
    };
    for (const auto& c : cases)
    {
        auto destination = sxAdopt (SxImageAlphaByte::createBlank (11, 9));
        fillAlphaWithRepeatedTexture (*destination, *texture, c.s, c.ox, c.oy);
        for (int y = 0; y < 9; y += c.step)
            for (int x = 0; x < 11; x += c.step)
            {
                const long long tx = (long long) std::floor ((double) (x + c.ox) / c.s), ty = (long long) std::floor ((double) (y + c.oy) / c.s);
                ASSERT_EQ (at (*destination, x, y), at (*texture, (int) wrap (tx, 4), (int) wrap (ty, 3)))
                    << "s " << c.s << " offset " << c.ox << ", " << c.oy << " at " << x << ", " << y;
            }
    }
}

TEST (GrainTextureFill, SmallScalesRepeatAShrunkenTexture)
{
    // 0.25 shrinks a 16 x 8 texture to 4 x 2, repeated pixel for pixel from the offset.
    const auto texture = distinctTexture (16, 8);
    auto destination = sxAdopt (SxImageAlphaByte::createBlank (13, 7));
    fillAlphaWithRepeatedTexture (*destination, *texture, 0.25f, 1, 0);
    auto shrunk = sxAdopt (SxImageAlphaByte::createBlank (4, 2));
    shrunk->drawScaled (*texture, PixelRect (0.0f, 0.0f, 16.0f, 8.0f), PixelRect (0.0f, 0.0f, 4.0f, 2.0f), 1);
    // The offset counts in destination pixels of the shrunken pattern: with offset 1, pixel 3
    // reads column 0.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ (at (*destination, x, y), at (*shrunk, (x + 1) % 4, y % 2)) << x << ", " << y;
    // Without this, a fill and a reference that were both flat would pass the loop above.
    EXPECT_NE (at (*destination, 0, 0), at (*destination, 1, 0));

    // A scale that shrinks the texture to nothing (or is no number) fills one value.
    for (float s : { 0.01f, 0.0f, -2.0f, std::nanf ("") })
    {
        // At 0.01 the 16 x 8 texture would be 0.16 by 0.08 pixels. Which value fills the image is
        // left open; the pixels only have to agree.
        auto flat = sxAdopt (SxImageAlphaByte::createBlank (5, 5));
        fillAlphaWithRepeatedTexture (*flat, *texture, s, 3, 3);
        for (int i = 0; i < 25; ++i)
            ASSERT_EQ (flat->pixels[i], flat->pixels[0]) << "s " << s;
    }
}

TEST (GrainTextureFill, BundleGrainRepeatsAtItsOwnSizeForScaleOne)
{
    const auto value = [] (int x, int y) { return (x * 7 + y * 50) % 256; };
    const coretest::BundleInMemory bundle (grainBundle (675, 3, value));

    // The 700 columns cross the seam at 675, and row 3 reads row 0 again. The expected value
    // ignores the offset count, so any shift it causes must be a whole number of grain periods.
    for (int offsetCount : { 0, 1, -2 })
    {
        auto destination = sxAdopt (SxImageAlphaByte::createBlank (700, 4));
        ASSERT_TRUE (fillAlphaWithGrainTexture (*destination, offsetCount, 1.0f));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 700; ++x)
                ASSERT_EQ (at (*destination, x, y), value (x % 675, y % 3)) << "offset count " << offsetCount << " at " << x << ", " << y;
    }

    // Scale 2 doubles the grain.
    auto doubled = sxAdopt (SxImageAlphaByte::createBlank (40, 2));
    ASSERT_TRUE (fillAlphaWithGrainTexture (*doubled, 0, 2.0f));
    for (int x = 0; x < 40; x += 2)
        EXPECT_EQ (at (*doubled, x, 0), value (x / 2, 0)) << x;
}

TEST (GrainTextureFill, MissingGrainLeavesTheDestination)
{
    ContentBundleWriter writer;
    writer.addEntry ("Other", "Something", greyPng (4, 4, [] (int, int) { return 9; }));
    juce::MemoryOutputStream out;
    writer.writeTo (out, false);
    const coretest::BundleInMemory bundle (out.getMemoryBlock());

    auto destination = sxAdopt (SxImageAlphaByte::createBlank (6, 6));
    // The marked pixel would reveal a clear or an overwrite, and its zero neighbour a flat fill.
    destination->pixels[7] = 33;
    EXPECT_FALSE (fillAlphaWithGrainTexture (*destination, 0, 1.0f));
    EXPECT_EQ (destination->pixels[7], 33);
    EXPECT_EQ (destination->pixels[8], 0);
}
