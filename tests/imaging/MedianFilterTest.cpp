/*
 * Checks two families of median filter against slow versions written straight from the definition.
 * The first replicates borders and filters every byte on its own, alpha included; the second works
 * through histograms, filters red, green and blue only and keeps the destination's alpha. Random
 * images go through both the filter and its brute-force counterpart, and small hand-made images
 * pin down single results. Once the plain form is proven, the striped, threaded and in-place forms
 * are compared with it. Expected images are computed before any call that overwrites its input.
 */
#include "imaging/MedianFilter.h"

#include "BlendTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace blendtest;

namespace
{
    /** Brute-force median of interleaved 8-bit data with replicated borders: the
        value of rank 2r^2 + 2r among the (2r + 1)^2 window samples. */
    std::vector<std::uint8_t> referenceMedian (const std::uint8_t* src, int w, int h, int cn, int r)
    {
        std::vector<std::uint8_t> out ((std::size_t) w * h * cn);
        std::vector<std::uint8_t> window;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < cn; ++c)
                {
                    // The buffer is shared by all pixels and channels, so it must be emptied here
                    // or samples of the previous window would shift the rank.
                    window.clear();
                    for (int j = -r; j <= r; ++j)
                        for (int i = -r; i <= r; ++i)
                        {
                            // Clamping replicates the border: at x = 0 with r = 1 the columns read
                            // are 0, 0 and 1. The window therefore holds (2r + 1)^2 samples even
                            // when the image is smaller than it.
                            const int sx = std::clamp (x + i, 0, w - 1), sy = std::clamp (y + j, 0, h - 1);
                            window.push_back (src[((std::size_t) sy * w + sx) * cn + c]);
                        }
                    // The sample count 4r^2 + 4r + 1 is odd, so this zero-based rank has equally
                    // many samples on both sides. For r = 1 it is 4 of 9.
                    const std::size_t rank = (std::size_t) (2 * r * r + 2 * r);
                    // Only the element at the rank has to be in its sorted place, so a full sort
                    // is not needed.
                    std::nth_element (window.begin(), window.begin() + (long) rank, window.end());
                    out[((std::size_t) y * w + x) * cn + c] = window[rank];
                }
        return out;
    }

    bool equalsReference (const SxImageAlphaByte& result, const SxImageAlphaByte& source, int r)
    {
        // The comparison runs over width * height bytes of the source, so the result must be at
        // least that large and have no padding between rows.
        const auto expected = referenceMedian (source.pixels, source.width, source.height, 1, r);
        return std::equal (expected.begin(), expected.end(), result.pixels);
    }

    bool equalsReference (const SxImageRgbaBytes& result, const SxImageRgbaBytes& source, int r)
    {
        // Reading the pixels as four interleaved bytes makes the channel order irrelevant, because
        // each byte is filtered alone and compared at the same offset.
        const auto expected = referenceMedian (reinterpret_cast<const std::uint8_t*> (source.pixels), source.width,
                                               source.height, 4, r);
        return std::equal (expected.begin(), expected.end(), reinterpret_cast<const std::uint8_t*> (result.pixels));
    }
}

TEST (MedianFilter, MatchesBruteForceForAllSizesAndRadii)
{
    // Sizes include images smaller than the window in either direction.
    const int sizes[][2] = { { 1, 1 }, { 1, 9 }, { 9, 1 }, { 2, 3 }, { 5, 4 }, { 13, 11 }, { 31, 7 } };
    unsigned seed = 1;
    // The extremes matter here: a 1 x 1 image with r = 6 fills all 169 samples with its one pixel,
    // and the 1 x 9 and 9 x 1 images replicate in one direction only.
    for (const auto& s : sizes)
        for (int r : { 0, 1, 2, 3, 6 })
        {
            auto a = randomAlpha (s[0], s[1], seed++, 4 + (int) seed % 250);
            auto out = alpha (s[0], s[1]);
            medianFilterAlpha (*a, *out, r);
            EXPECT_TRUE (equalsReference (*out, *a, r)) << "alpha " << s[0] << "x" << s[1] << " r " << r;

            auto c = randomRgba (s[0], s[1], seed++);
            auto cout = rgba (s[0], s[1]);
            medianFilterRgba (*c, *cout, r);
            EXPECT_TRUE (equalsReference (*cout, *c, r)) << "rgba " << s[0] << "x" << s[1] << " r " << r;
        }
}

TEST (MedianFilter, NamedCases)
{
    // Radius 0 copies; a uniform image is unchanged.
    auto a = randomAlpha (7, 5, 3);
    auto out = alpha (7, 5);
    medianFilterAlpha (*a, *out, 0);
    EXPECT_TRUE (samePixels (*out, *a));
    auto uniform = alpha (9, 9, 200);
    auto uniformOut = alpha (9, 9);
    medianFilterAlpha (*uniform, *uniformOut, 4);
    EXPECT_TRUE (samePixels (*uniformOut, *uniform));

    // A single dark pixel in a bright area disappears for r >= 1.
    auto dot = alpha (5, 5, 230);
    // Index 12 is the centre (2, 2). It is no border pixel, so replication never doubles it and a
    // 3 x 3 window holds it at most once. Rank 4 of nine samples is then still 230.
    dot->pixels[12] = 3;
    auto cleaned = alpha (5, 5);
    medianFilterAlpha (*dot, *cleaned, 1);
    EXPECT_TRUE (samePixels (*cleaned, *alpha (5, 5, 230)));

    // Row 0 with r = 1 counts row 0 twice and row 1 once.
    auto rows = alpha (3, 3, 255);
    rows->pixels[0] = rows->pixels[1] = rows->pixels[2] = 0;
    auto filtered = alpha (3, 3);
    medianFilterAlpha (*rows, *filtered, 1);
    // Three columns of 0, 0, 255 give six zeros and three 255s, so rank 4 falls on 0. One row
    // lower the counts are swapped.
    EXPECT_EQ (filtered->pixels[1], 0);     // samples 0, 0, 255 per column
    EXPECT_EQ (filtered->pixels[4], 255);   // samples 0, 255, 255 per column

    // In the RGBA form every channel, alpha included, is filtered on its own.
    auto mixed = rgba (3, 1);
    mixed->pixels[0] = argb (10, 200, 0, 5);
    mixed->pixels[1] = argb (20, 100, 9, 6);
    mixed->pixels[2] = argb (30, 0, 4, 7);
    auto med = rgba (3, 1);
    medianFilterRgba (*mixed, *med, 1);
    // The single row is replicated three times, so each channel's median is that of its three
    // values. Green comes from 0, 9, 4 and gives 4, while the other channels give the middle
    // pixel's own values. The result is thus a colour that no input pixel has.
    EXPECT_EQ (med->pixels[1], argb (20, 100, 4, 6));

    // Mismatched sizes leave the destination alone.
    auto other = alpha (4, 4, 17);
    // The source is 7 x 5 and the destination 4 x 4; the fill value 17 would reveal any write.
    medianFilterAlpha (*a, *other, 1);
    EXPECT_TRUE (samePixels (*other, *alpha (4, 4, 17)));
}

TEST (MedianFilter, UniformImageUnchanged)
{
    auto uniform = rgba (12, 9, argb (1, 2, 3, 4));
    auto out = rgba (12, 9);
    medianFilterRgba (*uniform, *out, 4);
    EXPECT_TRUE (out->equals (*uniform));
}

TEST (MedianFilter, StripesEqualOneStripe)
{
    // 600 columns exceed 481 - 2r: the default budget cuts stripes.
    auto wide = randomAlpha (600, 6, 21);
    for (int r : { 1, 3 })
    {
        auto striped = alpha (600, 6);
        medianFilterAlpha (*wide, *striped, r);
        auto single = alpha (600, 6);
        // The last argument is the memory budget. A budget of 2^30 leaves room for all 600 columns
        // in one stripe, which gives a result without seams to compare with.
        constantTimeMedian (wide->pixels, single->pixels, 600, 6, 600, 600, r, 1, (std::size_t) 1 << 30);
        EXPECT_TRUE (samePixels (*striped, *single)) << r;
        // Agreement with the single stripe alone would miss an error common to both runs, so the
        // brute-force result is checked as well.
        EXPECT_TRUE (equalsReference (*striped, *wide, r)) << r;
    }

    // A tiny budget forces many narrow stripes on a small RGBA image.
    auto c = randomRgba (57, 9, 22);
    for (int r : { 1, 2, 4 })
        for (std::size_t perStripe : { 1, 2, 7, 20 })
        {
            auto out = rgba (57, 9);
            // Strides are in bytes here, hence 57 * 4. The budget counts perStripe columns plus
            // the r columns the window reaches on either side: r = 4 with one column gives 1088 *
            // 9 = 9792. Without the 2r term, a larger radius would use up the budget before any
            // column was left to filter.
            constantTimeMedian (reinterpret_cast<const std::uint8_t*> (c->pixels), reinterpret_cast<std::uint8_t*> (out->pixels),
                                57, 9, 57 * 4, 57 * 4, r, 4, 1088 * (perStripe + 2 * (std::size_t) r));
            EXPECT_TRUE (equalsReference (*out, *c, r)) << "r " << r << " columns " << perStripe;
        }
}

TEST (MedianFilter, ThreadedAndInPlaceEqualSingleThread)
{
    // Heights of 1 and 3 leave few rows to share among threads, and r = 20 makes the window taller
    // than every image here, so rows near any cut depend on rows far beyond it.
    for (int h : { 1, 3, 8, 33 })
        for (int r : { 0, 1, 5, 20 })
        {
            auto a = randomAlpha (23, h, (unsigned) (h * 100 + r));
            auto expected = alpha (23, h);
            medianFilterAlpha (*a, *expected, r);

            // The threaded form overwrites its argument, so it gets a clone and the input stays
            // intact for the in-place run below.
            auto threaded = sxAdopt (a->clone());
            medianFilterThreaded (*threaded, r);
            EXPECT_TRUE (samePixels (*threaded, *expected)) << "alpha h " << h << " r " << r;

            auto inPlace = sxAdopt (a->clone());
            medianFilterAlpha (*inPlace, *inPlace, r);
            EXPECT_TRUE (samePixels (*inPlace, *expected)) << "alpha in place h " << h << " r " << r;

            auto c = randomRgba (17, h, (unsigned) (h * 1000 + r));
            auto cexpected = rgba (17, h);
            medianFilterRgba (*c, *cexpected, r);
            auto cthreaded = sxAdopt (c->clone());
            medianFilterThreaded (*cthreaded, r);
            EXPECT_TRUE (cthreaded->equals (*cexpected)) << "rgba h " << h << " r " << r;
        }
}

//==============================================================================
namespace
{
    /** Brute-force histogram median of red, green, blue with replicated borders;
        alpha taken from the destination. */
    SxRef<SxImageRgbaBytes> referenceHistogramMedian (const SxImageRgbaBytes& src, const SxImageRgbaBytes& dst, int d)
    {
        // Results go into a copy because source and destination may be the same image; writing
        // there directly would feed filtered pixels into later windows.
        auto out = sxAdopt (dst.clone());
        const int w = src.width, h = src.height, k = 2 * d + 1;
        // This rank counts from 1, so the lookup below subtracts 1. For d = 1 it is ceil (4.5) =
        // 5, which is index 4 of nine sorted samples.
        const int t = (int) std::ceil (k * k * 0.5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                int channel[3];
                // Byte 0 is alpha, which is taken from the destination further down, so only
                // channels 1 to 3 are filtered.
                for (int c = 1; c <= 3; ++c)
                {
                    std::vector<int> v;
                    for (int j = -d; j <= d; ++j)
                        for (int i = -d; i <= d; ++i)
                            v.push_back (byteOf (src.getPixel (std::clamp (x + i, 0, w - 1), std::clamp (y + j, 0, h - 1)), c));
                    std::sort (v.begin(), v.end());
                    channel[c - 1] = v[(std::size_t) t - 1];
                }
                out->setPixel (argb (byteOf (dst.getPixel (x, y), 0), channel[0], channel[1], channel[2]), x, y);
            }
        return out;
    }
}

// The result is the first bin at which the running count reaches the requested rank. Bin 3 brings
// the count to 10 and bin 7 to 20, so rank 11 is the first to need bin 7. Rank 21 is never reached
// and yields 0.
TEST (HistogramMedian, Percentile)
{
    int counts[256] = {};
    counts[3] = 10;
    counts[7] = 10;
    EXPECT_EQ (histogramPercentile (counts, 10), 3);
    EXPECT_EQ (histogramPercentile (counts, 11), 7);
    EXPECT_EQ (histogramPercentile (counts, 20), 7);
    EXPECT_EQ (histogramPercentile (counts, 21), 0);
}

TEST (HistogramMedian, MatchesBruteForceAndKeepsDestinationAlpha)
{
    // The field d is the whole window radius expected for r: 1.4 goes down to 1 and 2.5 goes up to
    // 3.
    struct Case { int w, h; float r; int d; };
    const Case cases[] = { { 3, 3, 1.0f, 1 }, { 12, 9, 1.4f, 1 }, { 12, 9, 2.5f, 3 }, { 20, 7, 2.0f, 2 } };
    unsigned seed = 40;
    for (const auto& c : cases)
    {
        auto src = randomRgba (c.w, c.h, seed++);
        auto dst = randomRgba (c.w, c.h, seed++);
        // This must come before the filter call, which overwrites the destination whose alpha the
        // expected image needs.
        const auto expected = referenceHistogramMedian (*src, *dst, c.d);
        medianFilterRgbaHistogram (*src, *dst, c.r);
        EXPECT_TRUE (dst->equals (*expected)) << c.w << "x" << c.h << " r " << c.r;
    }

    // In place: the source's own alpha is kept.
    auto src = randomRgba (10, 10, 77);
    const auto expected = referenceHistogramMedian (*src, *src, 2);
    medianFilterRgbaHistogram (*src, *src, 2.0f);
    EXPECT_TRUE (src->equals (*expected));
}

TEST (HistogramMedian, SmallImagesAndNamedCases)
{
    const std::uint32_t black = argb (255, 0, 0, 0), white = argb (255, 255, 255, 255);

    // r = 1 on a 3 x 3 image filters (3 * r equals the size): a single white pixel disappears.
    auto dot = rgba (3, 3, black);
    dot->setPixel (white, 1, 1);
    auto out = rgba (3, 3);
    // The grey fill differs from the expected black, so a filter that wrote nothing would fail.
    // Its alpha of 255 is what the result has to keep.
    out->fill (argb (255, 9, 9, 9));
    medianFilterRgbaHistogram (*dot, *out, 1.0f);
    EXPECT_TRUE (out->equals (*rgba (3, 3, black)));

    // A vertical white line two pixels wide survives in its columns.
    auto line = rgba (3, 3, black);
    for (int y = 0; y < 3; ++y)
    {
        line->setPixel (white, 1, y);
        line->setPixel (white, 2, y);
    }
    auto lineOut = rgba (3, 3, argb (255, 0, 0, 0));
    medianFilterRgbaHistogram (*line, *lineOut, 1.0f);
    // With r = 1, column 0 reads columns 0, 0, 1 and has six black samples of nine, so it stays
    // black. Column 1 reads 0, 1, 2 and has six white ones; column 2 reads 1, 2, 2 and sees only
    // white.
    EXPECT_TRUE (lineOut->equals (*line));

    // r = 0, a negative radius or 3 r beyond the size copies the source.
    for (float r : { 0.0f, -2.0f, 1.4f })
    {
        auto src = randomRgba (4, 4, 5);
        auto copy = rgba (4, 4);
        medianFilterRgbaHistogram (*src, *copy, r);
        EXPECT_TRUE (copy->equals (*src)) << r;
    }
}
