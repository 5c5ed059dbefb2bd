#include "optional/imaging/formflow/FormFlowField.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

/* The form analysis: a grid whose cells point along the edges of the picture, whose
   flat areas say so, and whose turns go the short way round; with defined results for
   the awkward inputs (nothing, one colour, one pixel, huge limits, non-finite numbers). */
namespace formfieldtest
{
    std::vector<float> makeImage (int w, int h, const std::function<float (int, int)>& grey)
    {
        std::vector<float> rgb ((size_t) w * (size_t) h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[((size_t) y * (size_t) w + (size_t) x) * 3 + (size_t) c] = grey (x, y);
        return rgb;
    }

    /** The box blur straight from its definition: mean of the 2r + 1 clamped neighbours, rows then columns. */
    std::vector<float> referenceBlur (const std::vector<float>& g, int w, int h, int k, int r)
    {
        std::vector<float> rows (g.size()), out (g.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < k; ++c)
                {
                    double s = 0.0;
                    for (int i = -r; i <= r; ++i)
                        s += g[((size_t) y * w + std::clamp (x + i, 0, w - 1)) * k + c];
                    rows[((size_t) y * w + x) * k + c] = (float) (s / (2 * r + 1));
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < k; ++c)
                {
                    double s = 0.0;
                    for (int i = -r; i <= r; ++i)
                        s += rows[((size_t) std::clamp (y + i, 0, h - 1) * w + x) * k + c];
                    out[((size_t) y * w + x) * k + c] = (float) (s / (2 * r + 1));
                }
        return out;
    }
}

using namespace formfieldtest;

TEST (FormFlowField, BoxBlurMatchesItsDefinition)
{
    struct Case { int w, h, k, r; } cases[] = { { 7, 5, 4, 1 }, { 9, 3, 3, 4 }, { 1, 6, 4, 2 }, { 5, 1, 3, 12 }, { 4, 4, 1, 0 } };
    for (const auto& c : cases)
    {
        std::vector<float> g ((size_t) (c.w * c.h * c.k));
        for (size_t i = 0; i < g.size(); ++i)
            g[i] = (float) ((i * 37) % 11) / 10.0f;
        const auto expected = c.r < 1 ? g : referenceBlur (g, c.w, c.h, c.k, c.r);
        boxBlurChannels (g, c.w, c.h, c.k, c.r);
        for (size_t i = 0; i < g.size(); ++i)
            ASSERT_NEAR (g[i], expected[i], 1.0e-5f) << c.w << "x" << c.h << " k" << c.k << " r" << c.r << " at " << i;
    }
}

TEST (FormFlowField, APackedPictureGivesTheFieldOfItsFloatImage)
{
    // Edges, a gradient and noise, so that every cell's means, tensor and blur carry
    // different numbers; grids reduced and at the picture's own size, odd sizes.
    struct Case { int w, h, limit; float radius; } cases[] = { { 300, 120, 64, 4.0f }, { 64, 64, 0, 9.0f },
                                                               { 97, 41, 1024, 2.5f }, { 1, 1, 16, 4.0f } };
    for (const auto& c : cases)
    {
        SxRef<SxImageRgbaBytes> picture (SxImageRgbaBytes::tryCreateBlank (c.w, c.h));
        ASSERT_NE (picture, nullptr);
        std::vector<float> rgb ((size_t) c.w * (size_t) c.h * 3);
        std::uint32_t hash = 12345u;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
            {
                hash = hash * 1664525u + 1013904223u;
                const int noise = (int) (hash >> 26);
                const int r = std::clamp ((x * 7 + y * 3) % 256 + noise, 0, 255);
                const int g = x < c.w / 2 ? 30 + noise : 220 - noise;
                const int b = (x * y) % 251;
                const size_t i = (size_t) y * (size_t) c.w + (size_t) x;
                picture->pixels[i] = PackedArgb::fromArgb (255, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
                rgb[i * 3 + 0] = (float) r / 255.0f;
                rgb[i * 3 + 1] = (float) g / 255.0f;
                rgb[i * 3 + 2] = (float) b / 255.0f;
            }
        const auto fromFloats = buildFormFlowField (rgb.data(), c.w, c.h, c.radius, c.limit);
        const auto fromPicture = buildFormFlowField (*picture, c.radius, c.limit);
        ASSERT_TRUE (fromFloats.isValid());
        ASSERT_EQ (fromPicture.width, fromFloats.width);
        ASSERT_EQ (fromPicture.height, fromFloats.height);
        ASSERT_EQ (fromPicture.cells.size(), fromFloats.cells.size());
        EXPECT_EQ (std::memcmp (fromPicture.cells.data(), fromFloats.cells.data(), fromFloats.cells.size() * sizeof (FormFlowCell)), 0)
            << c.w << "x" << c.h << " limit " << c.limit;
    }

    // A picture without pixels gives the empty field.
    SxRef<SxImageRgbaBytes> none (SxImageRgbaBytes::createWrapping (8, 8, nullptr));
    EXPECT_FALSE (buildFormFlowField (*none, 4.0f, 16).isValid());
}

TEST (FormFlowField, UniformAndEmptyImagesGiveDefinedFields)
{
    // One colour: flat everywhere, no direction.
    const auto grey = makeImage (40, 30, [] (int, int) { return 0.4f; });
    const auto field = buildFormFlowField (grey.data(), 40, 30, 8.0f, 1024);
    ASSERT_TRUE (field.isValid());
    for (const auto& cell : field.cells)
    {
        EXPECT_EQ (cell.ax, 1.0f);
        EXPECT_EQ (cell.ay, 0.0f);
        EXPECT_EQ (cell.confidence, 0.0f);
        EXPECT_EQ (cell.flatness, 1.0f);
    }

    // Nothing to analyse: an empty field, which samples as the neutral cell.
    const FormFlowField empties[] = { buildFormFlowField (nullptr, 10, 10, 4.0f, 0),
                                      buildFormFlowField (grey.data(), 0, 30, 4.0f, 0),
                                      buildFormFlowField (grey.data(), 40, -1, 4.0f, 0),
                                      buildFormFlowField (grey.data(), 40, 30, 4.0f, -3) };
    for (const auto& e : empties)
    {
        EXPECT_FALSE (e.isValid());
        EXPECT_EQ (e.width, 0);
        EXPECT_TRUE (e.toRgbaFloats().empty());
        const auto s = e.sample (3.0f, 2.0f);
        EXPECT_EQ (s.ax, 1.0f);
        EXPECT_EQ (s.confidence, 0.0f);
        EXPECT_EQ (s.flatness, 1.0f);
    }

    // A malformed field (cell count off) is not sampled either.
    FormFlowField broken;
    broken.width = 3;
    broken.height = 3;
    broken.cells.resize (4, FormFlowCell { 0.0f, 1.0f, 1.0f, 0.0f });
    EXPECT_EQ (broken.sample (1.0f, 1.0f).confidence, 0.0f);
}

TEST (FormFlowField, GridSizeFollowsTheLimit)
{
    const auto image = makeImage (300, 120, [] (int x, int) { return (float) (x % 5) / 5.0f; });
    struct Case { int limit, w, h; } cases[] = { { 0, 300, 120 }, { 100, 100, 40 }, { 5000, 300, 120 }, { 1, 1, 1 } };
    for (const auto& c : cases)
    {
        const auto f = buildFormFlowField (image.data(), 300, 120, 4.0f, c.limit);
        EXPECT_EQ (f.width, c.w) << c.limit;
        EXPECT_EQ (f.height, c.h) << c.limit;
    }

    // A huge limit is held to 2048 on the long side; a one-pixel image gives one cell.
    const auto wide = makeImage (3000, 2, [] (int x, int) { return (float) (x & 1); });
    const auto f = buildFormFlowField (wide.data(), 3000, 2, std::numeric_limits<float>::infinity(), 1 << 30);
    EXPECT_EQ (f.width, 2048);
    EXPECT_EQ (f.height, 1);
    // Radii far beyond the grid, or below nothing, are held to the blur limits.
    for (const float radius : { 3.0e38f, -5.0f, std::nanf ("") })
    {
        const auto r = buildFormFlowField (image.data(), 300, 120, radius, 0);
        EXPECT_TRUE (r.isValid()) << radius;
    }
    const float one[3] = { 0.2f, 0.9f, 0.5f };
    const auto single = buildFormFlowField (one, 1, 1, 4.0f, 1024);
    EXPECT_EQ (single.width, 1);
    EXPECT_EQ (single.height, 1);
    EXPECT_EQ (single.cells[0].confidence, 0.0f);
}

TEST (FormFlowField, CellsPointAlongEdges)
{
    // A horizontal edge: tangent horizontal, (1, 0). A vertical edge: (-1, 0).
    struct Case { bool horizontal; float ax; } cases[] = { { true, 1.0f }, { false, -1.0f } };
    for (const auto& c : cases)
    {
        const auto image = makeImage (64, 64, [&] (int x, int y) { return (c.horizontal ? y : x) < 32 ? 0.1f : 0.9f; });
        const auto f = buildFormFlowField (image.data(), 64, 64, 4.0f, 0);
        const auto& cell = f.cells[(size_t) 32 * 64 + 32];
        EXPECT_NEAR (cell.ax, c.ax, 1.0e-4f);
        EXPECT_NEAR (cell.ay, 0.0f, 1.0e-4f);
        EXPECT_GT (cell.confidence, 0.5f);
        EXPECT_LT (cell.flatness, 0.01f);
        // Far from the edge the field is flat and has no direction.
        EXPECT_EQ (f.cells[0].flatness, 1.0f);
        EXPECT_EQ (f.cells[0].confidence, 0.0f);
    }
}

TEST (FormFlowField, SamplingCancelsOppositeDirectionsAndEncodes)
{
    FormFlowField f;
    f.width = 2;
    f.height = 1;
    f.cells = { { 1.0f, 0.0f, 1.0f, 0.0f }, { -1.0f, 0.0f, 0.6f, 1.0f } };

    const auto left = f.sample (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (left.ax, 1.0f);
    EXPECT_FLOAT_EQ (left.confidence, 1.0f);
    // Halfway, 0.5 of (1, 0) and 0.3 of (-1, 0): a shorter vector, same sign, lower confidence.
    const auto mid = f.sample (0.5f, 0.0f);
    EXPECT_FLOAT_EQ (mid.ax, 1.0f);
    EXPECT_NEAR (mid.confidence, 0.2f, 1.0e-6f);
    EXPECT_NEAR (mid.flatness, 0.5f, 1.0e-6f);
    // Outside the grid and non-finite positions are held to it.
    EXPECT_FLOAT_EQ (f.sample (50.0f, -3.0f).ax, -1.0f);
    EXPECT_FLOAT_EQ (f.sample (std::nanf (""), 0.0f).ax, 1.0f);

    const std::vector<float> expected { 1.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f, 0.6f, 1.0f };
    EXPECT_EQ (f.toRgbaFloats(), expected);

    // Moving hands the cells over and empties the source; moving into itself keeps it.
    FormFlowField g;
    g.moveAssign (f);
    EXPECT_EQ (g.width, 2);
    EXPECT_FALSE (f.isValid());
    EXPECT_TRUE (f.cells.empty());
    g.moveAssign (g);
    EXPECT_TRUE (g.isValid());
}

TEST (FormFlowField, AnglesTurnTheShortWay)
{
    const FormFlowCell sure { std::cos (0.4f), std::sin (0.4f), 1.0f, 0.0f };   // tangent 0.2
    const FormFlowCell unsure { std::cos (0.4f), std::sin (0.4f), 0.05f, 0.0f };
    const FormFlowCell none { 0.0f, 0.0f, 1.0f, 0.0f };
    const float nan = std::nanf ("");

    struct Case { float random, guide; bool hasGuide; FormFlowCell cell; float follow, jitter, expected; } cases[] = {
        { 3.0f, 0.0f, true, sure, 0.0f, 0.0f, 0.0f },                 // follow 0: the guide exactly
        { 3.0f, 3.0f, true, sure, 1.0f, 0.0f, 3.0f + std::remainder (-2.8f, (float) M_PI) },
        { 3.0f, 3.0f, true, sure, 1.0f, 9.0f, 3.0f + std::remainder (-2.55f, (float) M_PI) },   // jitter held to 0.25
        { 1.5f, 0.0f, false, sure, 0.0f, 0.0f, 0.2f },                // sure cell: starts on the tangent
        { 1.5f, 0.0f, false, unsure, 0.0f, 0.0f, 1.5f },              // unsure: keeps the random angle
        { 1.5f, nan, true, none, 1.0f, 0.0f, 1.5f },                  // no direction, non-finite guide
        { nan, 0.0f, false, none, 1.0f, nan, 0.0f },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_NEAR (composeFormFlowAngle (c.random, c.guide, c.hasGuide, c.cell, c.follow, c.jitter), c.expected, 1.0e-5f) << i;
    }
    EXPECT_NEAR (composeFormFlowAngle (3.0f, 3.0f, true, sure, 1.0f, 0.0f), 3.3416f, 1.0e-4f);

    EXPECT_FLOAT_EQ (followFormAngle (3.0f, sure, 0.0f, 0.0f), 3.0f);
    EXPECT_NEAR (followFormAngle (3.0f, sure, 0.5f, 0.0f), 3.0f + 0.5f * std::remainder (-2.8f, (float) M_PI), 1.0e-5f);
    EXPECT_FLOAT_EQ (followFormAngle (nan, none, 1.0f, 0.0f), 0.0f + 1.0f * std::remainder (0.0f, (float) M_PI));
}
