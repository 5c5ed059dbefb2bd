#include "imaging/equalisation/AdaptiveEqualisation.h"
#include "imaging/equalisation/EqualisationColourOutput.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace filtertest;

namespace
{
    constexpr double pi = 3.141592653589793;

    RgbaRef greyImage (const SxImageAlphaByte& values)
    {
        auto image = blankRgba (values.width, values.height);
        image->setFromAlpha (values);
        return image;
    }

    /** Simpson's rule on x = t^2 (smooth for alpha > -1), a slow but plain reference. */
    double referenceCoefficient (double alpha, int k)
    {
        const double omega = (k - 0.5) * pi;
        const int n = 200000;
        auto f = [&] (double t) { return t == 0.0 ? 0.0 : 2.0 * t * std::pow (t * t, alpha) * std::sin (omega * t * t); };
        double sum = f (0.0) + f (1.0);
        for (int i = 1; i < n; ++i)
            sum += (i % 2 ? 4.0 : 2.0) * f ((double) i / n);
        return std::pow (2.0, alpha + 1.0) * sum / (3.0 * n);
    }
}

TEST (AdaptiveEqualisation, PowerLawCoefficients)
{
    for (int k : { 1, 2, 3, 10, 45 })
    {
        // alpha 0 is the sign series 4 / ((2k - 1) pi); alpha 1 the line's (-1)^(k+1) 16 / (pi (2k - 1))^2.
        EXPECT_NEAR (powerLawCoefficient (0.0, k), 4.0 / ((2 * k - 1) * pi), 1e-9) << k;
        const double line = (k % 2 ? 16.0 : -16.0) / (pi * pi * (2 * k - 1) * (2 * k - 1));
        EXPECT_NEAR (powerLawCoefficient (1.0, k), line, 1e-9) << k;
        for (double alpha : { 0.45, -0.3, 1.7 })
        {
            const double expected = referenceCoefficient (alpha, k);
            EXPECT_NEAR (powerLawCoefficient (alpha, k), expected, 1e-7 * std::max (1.0, std::abs (expected)))
                << alpha << " " << k;
        }
    }
    EXPECT_EQ (powerLawCoefficient (0.5, 0), -1000000.0);
}

TEST (AdaptiveEqualisation, SeriesFollowsItsTargetCurve)
{
    EqualisationSettings s;
    s.termCount = 300;
    s.heFactor = 0.5f;
    s.passThrough = 0.3f;
    s.hammingWindow = s.gaussianWindow = false;
    computeSeriesCoefficients (s);
    applyAddbackAndWindows (s);
    finaliseSeries (s);
    EXPECT_FLOAT_EQ (s.coefficientTolerance, 0.0025f);
    EXPECT_GT (s.activeTerms, 10);
    for (float x : { -0.8f, -0.3f, -0.05f, 0.0f, 0.1f, 0.5f, 0.9f })
        EXPECT_NEAR (evaluateEqualisationSeries (s, x), evaluateEqualisationTarget (s, x), 0.03f) << x;

    // alpha 1 with beta 1: the coefficients cancel and no term stays active.
    EqualisationSettings identity;
    identity.termCount = 20;
    identity.heFactor = 1.0f;
    identity.passThrough = 1.0f;
    computeSeriesCoefficients (identity);
    applyAddbackAndWindows (identity);
    finaliseSeries (identity);
    for (int k = 1; k <= 20; ++k)
        EXPECT_NEAR (identity.seriesCoefficients[(std::size_t) k], 0.0, 2e-7);   // one float step
    EXPECT_EQ (identity.activeTerms, 1);
}

TEST (AdaptiveEqualisation, GreyOutputsOfTheEntry)
{
    // 9 x 9 with window factor 9: window trunc(910 * 9 / 1024) = 7, half-size 3.
    const auto values = randomAlpha (9, 9, 21);
    struct Case { const char* name; float strength, termFactor, mix; };
    const Case cases[] = { { "identity", 0.0f, 3.0f, 0.0f }, { "no terms", 1.0f, 0.05f, 0.45f },
                           { "classical", 1.0f, 3.0f, 1.0f }, { "local contrast", 0.0f, 3.0f, 1.0f } };
    for (const auto& c : cases)
    {
        auto image = greyImage (*values);
        // The weighted luminance of a grey may truncate one below it; the plane is the input.
        const auto luminance = prepareLuminancePlane (*image);
        equalizeHistogramAdaptive (*image, *image, 9.0f, c.strength, c.termFactor, 0.0f, c.mix);
        const double beta = 1.0 - c.mix;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
            {
                const int u = luminance[(std::size_t) (y * 9 + x)];
                const auto w = image->pixels[y * 9 + x];
                ASSERT_EQ (byteOf (w, 1), byteOf (w, 2));
                ASSERT_EQ (byteOf (w, 0), 255);
                double expected = 127.5 + beta * (u - 127.5);   // no terms: only the pass-through
                double tolerance = 1.0;
                if (c.strength == 0.0f)
                    expected = u;
                const int cx = std::clamp (x, 3, 5), cy = std::clamp (y, 3, 5);
                if (c.strength == 0.0f && c.mix == 1.0f)
                {
                    // alpha 1, beta 0: about 127.5 + u - the window's mean.
                    double mean = 0.0;
                    for (int j = cy - 3; j <= cy + 3; ++j)
                        for (int i = cx - 3; i <= cx + 3; ++i)
                            mean += luminance[(std::size_t) (j * 9 + i)] / 49.0;
                    expected = std::clamp (127.5 + u - mean, 0.0, 255.0);
                    tolerance = 3.0;
                }
                else if (c.mix == 1.0f)
                {
                    // The window's share of darker pixels (equal ones half), window centre clamped.
                    double rank = 0.0;
                    for (int j = cy - 3; j <= cy + 3; ++j)
                        for (int i = cx - 3; i <= cx + 3; ++i)
                        {
                            const int v = luminance[(std::size_t) (j * 9 + i)];
                            rank += v < u ? 1.0 : (v == u ? 0.5 : 0.0);
                        }
                    expected = 255.0 * rank / 49.0;
                    tolerance = 8.0;   // 45 Hamming-windowed terms smooth the step
                }
                ASSERT_NEAR (byteOf (w, 1), expected, tolerance) << c.name << " at " << x << "," << y;
            }
    }
}

TEST (AdaptiveEqualisation, UniformImagesAndRefusals)
{
    // A uniform grey: every window mean of sin(w (u - v)) is 0, so 127.5 + beta (u - 127.5).
    auto flat = blankRgba (40, 30);
    flat->fill (PackedArgb::fromArgb (90, 200, 200, 200));
    const int u = prepareLuminancePlane (*flat)[0];
    equalizeHistogramAdaptive (*flat, *flat, 5.0f, 1.0f, 3.0f, 0.0f, 0.45f);   // window 19
    for (auto w : wordsOf (*flat))
        ASSERT_NEAR (byteOf (w, 1), 127.5 + 0.55 * (u - 127.5), 1.0);
    EXPECT_EQ (byteOf (flat->pixels[0], 0), 90);

    // A window that does not fit, unequal sizes and values that are no numbers change nothing.
    auto image = randomRgba (20, 20, 2);
    const auto before = wordsOf (*image);
    equalizeHistogramAdaptive (*image, *image, 0.5f, 1.0f, 3.0f, 0.0f, 0.45f);   // window 1: too small
    EXPECT_EQ (wordsOf (*image), before);
    equalizeHistogramAdaptive (*image, *randomRgba (20, 21, 2), 20.0f, 1.0f, 3.0f, 0.0f, 0.45f);
    EXPECT_EQ (wordsOf (*image), before);
    equalizeHistogramAdaptive (*image, *image, 20.0f, NAN, 3.0f, 0.0f, 0.45f);
    EXPECT_EQ (wordsOf (*image), before);

    EqualisationSettings s;
    s.termCount = 2;
    s.windowWidth = s.windowHeight = 25;
    computeSeriesCoefficients (s);
    EXPECT_EQ (checkTermWindows (s, 24, 100), "Sine window width (  1:   12) too large for image.");
    EXPECT_EQ (checkTermWindows (s, 100, 24), "Cosine window height (  1:   12) too large for image.");
    s.windowWidth = s.windowHeight = 2;
    computeSeriesCoefficients (s);
    EXPECT_EQ (checkTermWindows (s, 100, 100), "Sine window width (  1:    1) too small.");
}

TEST (AdaptiveEqualisation, ColourOutputModes)
{
    // Accumulator for luminance L: a = L * 128 - 16320.
    auto acc = [] (int L) { return L * 128 - 16320; };
    const struct { int r, g, b, L, mode; int er, eg, eb; } cases[] = {
        { 200, 100, 50, 117, 1, 195, 101, 48 },    // L equals Y: XYZ scaled by 1
        { 80, 80, 80, 150, 1, 150, 150, 150 },     // grey source
        { 5, 1, 14, 90, 0, 90, 90, 90 },           // below all three near-black bounds
        { 200, 100, 50, 60, 4, 60, 60, 60 },       // mode 4 is grey
        { 200, 100, 50, 60, 9, 200, 100, 50 },     // above 8 keeps the colour
        { 200, 100, 50, 300, 1, 254, 255, 254 },   // beyond 255: the white point at L = 255
    };
    for (const auto& c : cases)
    {
        const auto w = equalisedColour (c.r, c.g, c.b, acc (c.L), c.mode, 33);
        EXPECT_EQ (byteOf (w, 0), 33);
        EXPECT_EQ (byteOf (w, 1), c.er) << c.r << "," << c.g << "," << c.b << " L " << c.L << " mode " << c.mode;
        EXPECT_EQ (byteOf (w, 2), c.eg) << c.mode;
        EXPECT_EQ (byteOf (w, 3), c.eb) << c.mode;
    }

    // Capping (mode 2) keeps the chromaticity: a brightened saturated red keeps more
    // red than green; desaturating (mode 0) moves it toward white.
    const auto capped = equalisedColour (230, 20, 20, acc (200), 2, 255);
    const auto washed = equalisedColour (230, 20, 20, acc (200), 0, 255);
    EXPECT_GT (byteOf (capped, 1) - byteOf (capped, 2), byteOf (washed, 1) - byteOf (washed, 2));
}

TEST (AdaptiveEqualisation, OtsuBinarise)
{
    auto uniform = constantAlpha (5, 5, 0);
    otsuBinarise (*uniform);
    EXPECT_EQ (uniform->pixels[0], 255);
    auto grey = constantAlpha (5, 5, 40);
    otsuBinarise (*grey);
    EXPECT_EQ (grey->pixels[0], 0);

    auto twoLevels = constantAlpha (6, 1, 30);
    for (int i = 3; i < 6; ++i)
        twoLevels->pixels[i] = 180;
    otsuBinarise (*twoLevels);
    EXPECT_EQ (bytesOf (*twoLevels), (std::vector<std::uint8_t> { 255, 255, 255, 0, 0, 0 }));
}
