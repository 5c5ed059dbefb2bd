/*
 * Runs the equalisation on small images and hand-picked accumulators, and compares the results
 * with values computed independently in the tests. Most tests take settings from plainSettings,
 * change a few fields, call finalise to derive the terms and half-sizes, and then run or report on
 * them. Runs yield signed accumulators at 128 units per grey level around 127.5, which the writer
 * and the grey conversions turn into output bytes. Fields changed after finalise are deliberate:
 * they alter one property while keeping the coefficients already derived. Random greys come from
 * fixed seeds, so failures repeat.
 */
#include "tests/imaging/EqualisationTestSettings.h"
#include "imaging/equalisation/AdaptiveEqualisation.h"
#include "imaging/equalisation/EqualisationColourOutput.h"

#include "imaging/SxImageGray16.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

/* The equalisation's further outputs, recomputed by hand on small fixtures: the grey,
   two-byte and clipping outputs of the writer, wide-precision input, the diagnostic
   fields of the last term, and the settings report and listings. */
using namespace filtertest;

namespace
{
    using equalisationtest::plainSettings;
    using equalisationtest::finalise;

    /** The single-precision frequency of term k at prescale 1. */
    double omegaOf (int k)
    {
        // The product is formed in float and widened only at the end, so the rounding is that of
        // single precision. For k = 3 it gives 5 x pi / 255 x 0.5, about 0.0308 radians per grey
        // level.
        return (double) ((float) (2 * k - 1) * 3.1415927f / 255.0f * 1.0f * 0.5f);
    }
}

TEST (EqualisationOutputs, GreyValuesAtTheirBreakPoints)
{
    // Grey is (a + 16320) / 128 truncated and held to 0..255, so -16192 gives 128 / 128 = 1 and
    // -16193 still gives 0. The two-byte value is 2 x (a + 16320), capped at 65535: 16447 gives
    // 65534, while 16448 would give 65536. Clipping reads 0 below -16320, 255 from 16448 up, and
    // 128 between.
    const struct { int a, grey, wide, clipping; } cases[] = {
        { -30000, 0, 0, 0 },          { -16321, 0, 0, 0 },          { -16320, 0, 0, 128 },
        { -16319, 0, 2, 128 },        { -16193, 0, 254, 128 },      { -16192, 1, 256, 128 },
        { 0, 127, 32640, 128 },       { 64, 128, 32768, 128 },      { 16319, 254, 65278, 128 },
        { 16320, 255, 65280, 128 },   { 16447, 255, 65534, 128 },   { 16448, 255, 65535, 255 },
        { 30000, 255, 65535, 255 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (equalisedGrey (c.a), c.grey) << c.a;
        EXPECT_EQ (equalisedWideGrey (c.a), c.wide) << c.a;
        EXPECT_EQ (equalisationClipping (c.a), c.clipping) << c.a;
    }
}

TEST (EqualisationOutputs, WriterLaysGreyWideAndClippingOutputs)
{
    // One accumulator per pixel of the 4 x 2 image. The first and the sixth lie outside the
    // representable range at either end, so both clipping directions are exercised.
    const std::vector<std::int32_t> acc { -20000, -16320, 0, 64, 16447, 16448, 1000, -1000 };
    auto source = randomRgba (4, 2, 5);
    // Every destination starts with a distinct alpha per pixel, 0 to 210, and the colour 1, 2, 3.
    // Alpha must survive the writer and the colour must be replaced; a new image for each write
    // keeps an earlier result from satisfying a later check.
    auto fresh = [&]
    {
        auto d = blankRgba (4, 2);
        for (int i = 0; i < 8; ++i)
            d->pixels[i] = PackedArgb::fromArgb ((std::uint8_t) (30 * i), 1, 2, 3);
        return d;
    };

    EqualisationOutputOptions grey;
    grey.greyInputOutput = 1;
    auto d = fresh();
    writeEqualisedImage (*d, *source, acc.data(), grey);
    for (int i = 0; i < 8; ++i)
    {
        const int g = equalisedGrey (acc[(std::size_t) i]);
        EXPECT_EQ (d->pixels[i], PackedArgb::fromArgb ((std::uint8_t) (30 * i), (std::uint8_t) g, (std::uint8_t) g, (std::uint8_t) g)) << i;
    }

    EqualisationOutputOptions wide = grey;
    wide.wideOutput = true;
    wide.clippingDiagnostic = true;   // the two-byte grey is written all the same
    SxImageGray16 values (4, 2);
    d = fresh();
    writeEqualisedImage (*d, *source, acc.data(), wide, &values);
    // 2 x (a + 16320) held to 0..65535: 1000 gives 34640 and -1000 gives 30640.
    const std::vector<int> expectedWide { 0, 0, 32640, 32768, 65534, 65535, 34640, 30640 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (values.data[i], expectedWide[(std::size_t) i]) << i;
        // The 8-bit destination receives the high byte of the two-byte grey, e.g. 34640 >> 8 =
        // 135, with alpha in byte 0 left as it was.
        EXPECT_EQ (byteOf (d->pixels[i], 1), expectedWide[(std::size_t) i] >> 8) << i;
        EXPECT_EQ (byteOf (d->pixels[i], 0), 30 * i);
    }

    // Copied from grey rather than wide, because two-byte output takes precedence over the
    // clipping field.
    EqualisationOutputOptions clipping = grey;
    clipping.clippingDiagnostic = true;
    d = fresh();
    writeEqualisedImage (*d, *source, acc.data(), clipping);
    const std::vector<int> expectedClipping { 0, 128, 128, 128, 128, 255, 128, 128 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (byteOf (d->pixels[i], 3), expectedClipping[(std::size_t) i]) << i;

    // Colour output is the colour writer's.
    EqualisationOutputOptions colour;
    colour.colourMode = 6;
    auto viaOptions = fresh(), direct = fresh();
    // The two overloads write to separate destinations, and whole pixel words are compared, so
    // alpha has to agree as well as colour.
    writeEqualisedImage (*viaOptions, *source, acc.data(), colour);
    writeEqualisedImage (*direct, *source, acc.data(), 6);
    EXPECT_EQ (wordsOf (*viaOptions), wordsOf (*direct));
}

TEST (EqualisationOutputs, InputPlanes)
{
    auto image = blankRgba (3, 1);
    image->pixels[0] = PackedArgb::fromArgb (255, 10, 200, 30);   // Y = 147.3237...
    image->pixels[1] = PackedArgb::fromArgb (255, 255, 255, 255); // the weights sum to 1: Y = 255
    image->pixels[2] = PackedArgb::fromArgb (0, 0, 0, 0);

    EqualisationSettings s;
    auto planes = prepareInputPlanes (s, *image);
    EXPECT_EQ (planes.high, (std::vector<std::uint8_t> { 147, 255, 0 }));
    EXPECT_TRUE (planes.low.empty());
    // An absent low plane reaches the run as a null pointer, not as a pointer to an empty vector.
    EXPECT_EQ (planes.input().low, nullptr);

    s.wideInput = true;
    planes = prepareInputPlanes (s, *image);
    // trunc(256 Y): 37714 = 147 x 256 + 82; 65280 = 255 x 256.
    EXPECT_EQ (planes.high, (std::vector<std::uint8_t> { 147, 255, 0 }));
    EXPECT_EQ (planes.low, (std::vector<std::uint8_t> { 82, 0, 0 }));

    // wideInput is still on here, so a low plane is produced, but a red byte has no fraction and
    // its entries are all 0.
    s.greyInputOutput = 2;   // grey input reads the red byte
    planes = prepareInputPlanes (s, *image);
    EXPECT_EQ (planes.high, (std::vector<std::uint8_t> { 10, 255, 0 }));
    EXPECT_EQ (planes.low, (std::vector<std::uint8_t> { 0, 0, 0 }));

    SxImageGray16 grey (2, 1);
    // Splitting is by byte, high byte first: 0x1234 becomes 0x12 and 0x34.
    grey.data[0] = 0x1234;
    grey.data[1] = 0xFF01;
    planes = splitGray16Planes (grey);
    EXPECT_EQ (planes.high, (std::vector<std::uint8_t> { 0x12, 0xFF }));
    EXPECT_EQ (planes.low, (std::vector<std::uint8_t> { 0x34, 0x01 }));
}

TEST (EqualisationOutputs, WidePrecisionRun)
{
    const int W = 11, H = 9;
    std::mt19937 rng (17);
    EqualisationPlanes planes;
    planes.width = W;
    planes.height = H;
    for (int i = 0; i < W * H; ++i)
    {
        planes.high.push_back ((std::uint8_t) (rng() & 255));
        planes.low.push_back (0);
    }

    // With every low byte 0 the wide run is the standard one (same tolerance).
    EqualisationSettings standard = plainSettings (30, 0.0f, 0.2f, 7);
    // Set explicitly because a tolerance left at 0 resolves differently for standard and wide
    // input, and the two runs could then keep different terms.
    standard.coefficientTolerance = 0.001f;
    finalise (standard);
    // Copied after finalise, so both runs share the same coefficients and differ only in how the
    // input is read.
    EqualisationSettings wide = standard;
    wide.wideInput = true;
    std::vector<std::int32_t> a, b;
    ASSERT_TRUE (runEqualisation (standard, planes.high.data(), W, H, a));
    ASSERT_TRUE (runEqualisation (wide, planes.input(), b));
    EXPECT_EQ (a, b);

    // Wide input needs its low plane; a tolerance of 0 becomes 0.00001.
    EXPECT_FALSE (runEqualisation (wide, EqualisationInput { planes.high.data(), nullptr, W, H }, b));
    EqualisationSettings fine = plainSettings (30, 0.0f, 0.0f, 7);
    fine.wideInput = true;
    finalise (fine);
    EXPECT_FLOAT_EQ (fine.coefficientTolerance, 0.00001f);

    // Greys that differ only in the low byte, in local-contrast mode (alpha 1, beta 0:
    // about 127.5 + u - the window's mean): standard precision sees a flat image,
    // wide precision gives the fractions to about 1/16 grey level.
    for (int i = 0; i < W * H; ++i)
    {
        planes.high[(std::size_t) i] = 100;
        planes.low[(std::size_t) i] = (std::uint8_t) (rng() & 255);
    }
    EqualisationSettings contrast = plainSettings (45, 1.0f, 0.0f, 7);
    contrast.wideInput = true;
    finalise (contrast);
    ASSERT_TRUE (runEqualisation (contrast, planes.input(), b));
    EqualisationSettings flat = contrast;
    // Only the input precision changes; terms and tolerance stay those of the wide run, so the
    // difference in error comes from the missing low bytes.
    flat.wideInput = false;
    ASSERT_TRUE (runEqualisation (flat, planes.high.data(), W, H, a));
    double largestStandardError = 0.0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const std::size_t at = (std::size_t) (y * W + x);
            // The 7 x 7 window is shifted to stay inside the image at the borders instead of
            // shrinking: for x = 0 the centre is 3 and columns 0..6 are averaged, for x = 10 it is
            // 7 and columns 4..10. Dividing by 49 therefore holds at every pixel.
            const int cx = std::clamp (x, 3, W - 4), cy = std::clamp (y, 3, H - 4);
            double mean = 0.0;
            for (int j = cy - 3; j <= cy + 3; ++j)
                for (int i = cx - 3; i <= cx + 3; ++i)
                    mean += planes.low[(std::size_t) (j * W + i)] / 49.0;
            // The common high byte 100 cancels between pixel and mean, leaving the low bytes,
            // which are already in 1/256 grey level.
            const double expected = 256.0 * 127.5 + planes.low[at] - mean;   // on the two-byte scale
            EXPECT_NEAR (equalisedWideGrey (b[at]), expected, 16.0) << x << "," << y;
            largestStandardError = std::max (largestStandardError, std::abs (equalisedWideGrey (a[at]) - expected));
        }
    // The standard run must miss by more than a quarter grey level somewhere; otherwise the
    // 16-unit bound above could pass without the low bytes being used.
    EXPECT_GT (largestStandardError, 64.0);

    // The pass-through on the two-byte scale: a uniform 200 + 128 / 256 with beta 0.55
    // gives trunc(51328 x 0.55 / 2 + trunc(-64 x 255 x 0.55)) = 14115 - 8976.
    EqualisationPlanes uniform;
    uniform.width = W;
    uniform.height = H;
    // On a uniform image u equals its local mean, so the contrast part vanishes and only the
    // pass-through remains.
    uniform.high.assign ((std::size_t) (W * H), 200);
    uniform.low.assign ((std::size_t) (W * H), 128);
    EqualisationSettings passing = plainSettings (10, 1.0f, 0.55f, 7);
    passing.wideInput = true;
    finalise (passing);
    ASSERT_TRUE (runEqualisation (passing, uniform.input(), b));
    for (auto v : b)
        ASSERT_NEAR (v, 14115 - 8976, 1);
    // The accumulator 5139 converts to 2 x (5139 + 16320) = 42918, against 256 x 167.65 = 42918.4.
    EXPECT_NEAR (equalisedWideGrey (b[0]), 256.0 * (127.5 + 0.55 * (200.5 - 127.5)), 2.0);
}

TEST (EqualisationOutputs, DiagnosticFieldsOfTheLastTerm)
{
    const int W = 10, H = 8, N = 3;
    std::mt19937 rng (4);
    std::vector<std::uint8_t> grey;
    for (int i = 0; i < W * H; ++i)
        grey.push_back ((std::uint8_t) (rng() & 255));
    const double omega = omegaOf (N);

    // Selectors 1 and 2 are the raw and filtered cosine field, 3 and 4 the raw and filtered sine
    // field.
    for (int selector = 1; selector <= 4; ++selector)
    {
        EqualisationSettings s = plainSettings (N, 0.5f, 0.3f, 5);
        s.diagnosticOutput = selector;
        finalise (s);
        // Starting at the last term makes the run evaluate that term alone.
        EXPECT_EQ (s.firstTerm, N);
        EXPECT_EQ (s.greyInputOutput, 1);   // colour output turns to grey

        std::vector<std::int32_t> out;
        ASSERT_TRUE (runEqualisation (s, grey.data(), W, H, out));
        const bool isSine = selector >= 3, filtered = selector % 2 == 0;
        auto trig = [&] (int v) { const double t = omega * (v - 127.5); return isSine ? std::sin (t) : std::cos (t); };
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // 16320 is 127.5 x 128, so a cosine or sine of 1 spans the full half-range of the
                // accumulator.
                double expected = 16320.0 * trig (grey[(std::size_t) (y * W + x)]);
                if (filtered)
                {
                    const int cx = std::clamp (x, 2, W - 3), cy = std::clamp (y, 2, H - 3);
                    double mean = 0.0;
                    for (int j = cy - 2; j <= cy + 2; ++j)
                        for (int i = cx - 2; i <= cx + 2; ++i)
                            mean += trig (grey[(std::size_t) (j * W + i)]) / 25.0;
                    expected = 16320.0 * mean;
                }
                EXPECT_NEAR (out[(std::size_t) (y * W + x)], expected, filtered ? 2.0 : 1.0)
                    << selector << " at " << x << "," << y;
            }
    }

    // Only term N's window is checked: an earlier term's window may be anything.
    EqualisationSettings s = plainSettings (N, 0.5f, 0.3f, 5);
    s.diagnosticOutput = 2;
    finalise (s);
    // Changed after finalise, which would otherwise fill in the uniform half-sizes again.
    s.cosineHalfWidth[1] = 50;
    EXPECT_EQ (checkTermWindows (s, W, H), "");
    // A half-width of 5 needs 2 x 5 + 1 = 11 columns and the image has 10. The sine window is
    // checked even though selector 2 shows the cosine field.
    s.sineHalfWidth[N] = 5;
    EXPECT_EQ (checkTermWindows (s, W, H), "Sine window width (  3:    5) too large for image.");
}

TEST (EqualisationOutputs, SettingsReportAndListings)
{
    EqualisationSettings s = plainSettings (2, 0.5f, 0.25f, 5);
    s.gaussianWindow = true;
    s.smootherWidth = 40.0f;
    s.addbackMode = 2;
    s.addbackFactor = 0.5f;
    // The clipping field is a grey output, so finalising turns the colour output to grey, as the
    // report's second line shows.
    s.clippingDiagnostic = true;
    finalise (s);
    EXPECT_EQ (equalisationSettingsReport (s),
               "HE factor: 0.500000.\n"
               "Colour input; gray output.\n"
               "Standard precision process.\n"
               "Gaussian smoother width: 40.000000.\n"
               "Prescale: 1.000000\tInput offset: 127.500000.\n"
               "Pass-thru, factor 0.250000.\n"
               "Addback: local-mean, factor 0.500000, coefficients windowed/blurred.\n"
               "Coefficient tolerance 0.002500; active terms " + std::to_string (s.activeTerms) + ".\n"
               "DIAGNOSTIC OUTPUT: Clipping field.\n"
               "Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n");

    // With alpha and beta at 0 and no addback, the report leaves out the HE factor, pass-through
    // and addback lines. The tolerance, left at 0, resolves to 0.00001 because the input is wide.
    EqualisationSettings t = plainSettings (2, 0.0f, 0.0f, 9);
    t.seriesKind = 0;
    t.greyInputOutput = 2;
    t.wideInput = t.wideOutput = true;
    t.hammingWindow = true;
    t.diagnosticOutput = 3;
    finalise (t);
    EXPECT_EQ (equalisationSettingsReport (t),
               "Two-byte gray input; two-byte gray output.\n"
               "Two-byte precision process.\n"
               "Hamming windowing of HE series.\n"
               "Prescale: 1.000000\tInput offset: 127.500000.\n"
               "Coefficient tolerance 0.000010; active terms " + std::to_string (t.activeTerms) + ".\n"
               "DIAGNOSTIC OUTPUT: Raw sine field.\n"
               "Window filtering.\nTerm:  cos-w cos-h sin-w sin-h; series; addback.\n");

    // One line per term: half-sizes, c_k and a_k.
    char expected[200];
    // Both terms have half-size 5 / 2 = 2 in each direction; the listing starts at term 1.
    std::snprintf (expected, sizeof (expected), "%5u: %5d %5d %5d %5d  %12.6g %12.6g\n%5u: %5d %5d %5d %5d  %12.6g %12.6g\n",
                   1u, 2, 2, 2, 2, s.seriesCoefficients[1], s.addbackCoefficients[1],
                   2u, 2, 2, 2, 2, s.seriesCoefficients[2], s.addbackCoefficients[2]);
    EXPECT_EQ (equalisationTermListing (s), expected);
    EXPECT_NE (equalisationTermListing (s).find ("    1:     2     2     2     2  "), std::string::npos);

    // The series against its target: three samples over -1..1, refused for arrays of another size.
    std::string listing;
    // Three samples over -1..1 fall at -1, 0 and 1, both ends included. Each line holds the
    // position, the series value and the target, which is exactly 0 in the middle.
    EXPECT_EQ (listEqualisationSeries (s, -1.0f, 1.0f, 3, listing), 0);
    std::snprintf (expected, sizeof (expected), "%4g %6g %6g\n%4g %6g %6g\n%4g %6g %6g\n",
                   -1.0, (double) evaluateEqualisationSeries (s, -1.0f), (double) evaluateEqualisationTarget (s, -1.0f),
                   0.0, (double) evaluateEqualisationSeries (s, 0.0f), 0.0,
                   1.0, (double) evaluateEqualisationSeries (s, 1.0f), (double) evaluateEqualisationTarget (s, 1.0f));
    EXPECT_EQ (listing, expected);
    EXPECT_EQ (listing.substr (0, 5), "  -1 ");
    s.termCount = 12;   // the arrays hold 10 entries
    std::string refused;
    // A refusal returns 99 and leaves the listing empty, so no partial output has to be discarded.
    EXPECT_EQ (listEqualisationSeries (s, -1.0f, 1.0f, 3, refused), 99);
    EXPECT_TRUE (refused.empty());
}
