/*
 * Checks colour space conversions against reference values, by converting there and back, and at
 * the edges where a formula changes or would divide by zero. All conversions share one signature
 * with three output references, so run() can take any of them as a function pointer and return a
 * Triple. That lets calls be nested and compared channel by channel in expectNear().
 */
#include "core/raster/ColorSpaceConversions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Conversion = void (*) (float&, float&, float&, float, float, float);

struct Triple { float a, b, c; };

// Turns the output references into a return value, so that the result of one conversion can be the
// input of the next.
Triple run (Conversion f, Triple in)
{
    Triple out {};
    f (out.a, out.b, out.c, in.a, in.b, in.c);
    return out;
}

void expectNear (Triple got, Triple want, float tolerance, const char* what)
{
    // A tolerance of 0 demands equal values, and a NaN in the result fails at any tolerance.
    EXPECT_NEAR (got.a, want.a, tolerance) << what;
    EXPECT_NEAR (got.b, want.b, tolerance) << what;
    EXPECT_NEAR (got.c, want.c, tolerance) << what;
}
} // namespace

TEST (ColorSpaceConversions, SrgbToXyzAndLabReferenceValues)
{
    expectNear (run (srgbToXyz, { 1, 1, 1 }), { 0.9505f, 1.0000f, 1.0890f }, 1e-4f, "white xyz");
    const Triple white = run (srgbToXyz, { 1, 1, 1 });
    // Takes the computed white instead of the rounded constants above, whose rounding would add to
    // the error in a and b.
    const Triple lab = run (xyzToLab, white);
    EXPECT_NEAR (lab.a, 100.0f, 0.01f);
    EXPECT_NEAR (lab.b, 0.0f, 0.02f);
    EXPECT_NEAR (lab.c, 0.0f, 0.02f);

    expectNear (run (srgbToXyz, { 0, 0, 0 }), { 0, 0, 0 }, 0.0f, "black xyz");
    expectNear (run (xyzToLab, { 0, 0, 0 }), { 0, 0, 0 }, 1e-5f, "black lab");

    // 0.04 is on the linear segment, 0.041 on the power curve.
    const double yRow = 0.71517030370341084 + 0.21258623078559555 + 0.072200498643336233;
    // With equal channels Y is the linear value times the sum of the matrix row, about 0.99996.
    // Here the linear value is 0.04 / 12.92, about 0.0031.
    EXPECT_NEAR (run (srgbToXyz, { 0.04f, 0.04f, 0.04f }).b, yRow * (0.04f / 12.92), 1e-9);
    EXPECT_NEAR (run (srgbToXyz, { 0.041f, 0.041f, 0.041f }).b, yRow * std::pow ((0.041f + 0.055) / 1.055, 2.4), 1e-9);

    // Pure red in L*a*b* (D65): about (53.24, 80.09, 67.20).
    expectNear (run (srgbToLab, { 1, 0, 0 }), { 53.24f, 80.09f, 67.20f }, 0.05f, "red lab");
}

TEST (ColorSpaceConversions, RoundTrips)
{
    // The tolerance belongs to the pair: conversions that go through the sRGB curve and its powers
    // lose more precision than the plain matrix and hue models.
    struct Pair { Conversion forward, back; const char* name; float tolerance; };
    const Pair pairs[] = {
        { srgbToLab, labToSrgb, "lab", 2e-4f },     { srgbToLuv, luvToSrgb, "luv", 2e-4f },
        { srgbToLch, lchToSrgb, "lch", 2e-4f },     { srgbToCat02Lms, cat02LmsToSrgb, "cat02", 2e-4f },
        { rgbToYuv, yuvToRgb, "yuv", 1e-5f },       { rgbToYCbCr, yCbCrToRgb, "ycbcr", 1e-5f },
        { rgbToJpegYCbCr, jpegYCbCrToRgb, "jpeg", 1e-5f }, { rgbToYPbPr, yPbPrToRgb, "ypbpr", 1e-5f },
        { rgbToYDbDr, yDbDrToRgb, "ydbdr", 1e-5f }, { rgbToYiq, yiqToRgb, "yiq", 1e-5f },
        { rgbToHsv, hsvToRgb, "hsv", 1e-5f },       { rgbToHsl, hslToRgb, "hsl", 1e-5f },
        { rgbToHsi, hsiToRgb, "hsi", 1e-5f },
    };
    // The grey has no defined hue, yet it must come back unchanged from the hue models too.
    const Triple colours[] = { { 0.2f, 0.4f, 0.6f }, { 0.9f, 0.1f, 0.3f }, { 0.05f, 0.8f, 0.02f },
                               { 0.5f, 0.5f, 0.5f }, { 1.0f, 0.75f, 0.0f }, { 0.3f, 0.2f, 0.9f } };
    for (const auto& p : pairs)
        for (const auto& c : colours)
            expectNear (run (p.back, run (p.forward, c)), c, p.tolerance, p.name);
}

TEST (ColorSpaceConversions, HueModelsEdgeCases)
{
    // Hue is in degrees, while saturation and value run from 0 to 1.
    expectNear (run (rgbToHsv, { 1, 0, 0 }), { 0, 1, 1 }, 0, "red hsv");
    expectNear (run (rgbToHsv, { 0, 0, 1 }), { 240, 1, 1 }, 0, "blue hsv");
    expectNear (run (rgbToHsv, { 0.5f, 0.5f, 0.5f }), { 0, 0, 0.5f }, 0, "grey hsv");
    // Red is the largest channel and blue exceeds green: (0 - 0.5) * 60 gives -30, which wraps to
    // 330.
    expectNear (run (rgbToHsv, { 1, 0, 0.5f }), { 330, 1, 1 }, 1e-4f, "red above blue");
    expectNear (run (hsvToRgb, { 360, 1, 1 }), { 1, 0, 0 }, 0, "360 wraps");
    // -120 wraps to 240, which is blue.
    expectNear (run (hsvToRgb, { -120, 1, 1 }), { 0, 0, 1 }, 0, "negative hue");
    expectNear (run (hsvToRgb, { NAN, 1, 1 }), { 0, 0, 0 }, 0, "not finite");
    expectNear (run (rgbToHsl, { 0.25f, 0.25f, 0.25f }), { 0, 0, 0.25f }, 0, "grey hsl");
    // Saturation in HSI divides by the intensity, which is 0 for black, so this input needs its
    // own result.
    expectNear (run (rgbToHsi, { 0, 0, 0 }), { 0, 0, 0 }, 0, "black hsi");
    // Intensity is the mean of the channels, hence 1/3 for a full green.
    expectNear (run (rgbToHsi, { 0, 1, 0 }), { 120, 1, 1.0f / 3.0f }, 1e-4f, "green hsi");
}

TEST (ColorSpaceConversions, XyzToSrgbLiftsNegativeChannels)
{
    // A saturated XYZ colour outside the sRGB gamut: one linear channel is negative.
    const Triple rgb = run (xyzToSrgb, { 0.1f, 0.4f, 0.05f });
    // With the usual sRGB matrix linear red is about 0.324 - 0.615 - 0.025 = -0.32, which no
    // display value can show. After the conversion the smallest channel must be exactly 0.
    EXPECT_GE (rgb.a, 0.0f);
    EXPECT_GE (rgb.b, 0.0f);
    EXPECT_GE (rgb.c, 0.0f);
    EXPECT_FLOAT_EQ (std::fmin (rgb.a, std::fmin (rgb.b, rgb.c)), 0.0f);
    // Luv with d = 0 gives zero chromaticity instead of dividing by zero.
    expectNear (run (xyzToLuv, { 0, 0, 0 }), { 0, 0, 0 }, 1e-5f, "luv black");
}
