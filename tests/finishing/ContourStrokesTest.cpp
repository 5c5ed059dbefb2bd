/*
 * Follows contours from a raster field to painted marks: thinning and tracing of centre lines, the
 * noise and edge measures that fade or add contours, and the rendering of strokes with their
 * pigment. Most inputs are small synthetic fields whose result can be worked out by hand. Stroke
 * results are compared byte for byte between runs, so rendering must depend only on its inputs and
 * the seed.
 */
#include "TrattoTestSupport.h"

#include "finishing/contours/CenterlineTracing.h"
#include "finishing/contours/ContourFields.h"
#include "finishing/contours/ContourStrokes.h"

#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>

namespace
{
    // Both corners are inclusive: (3, 5) to (20, 7) fills 18 x 3 cells. Cells are stored row by
    // row and written without a bounds check, so the rectangle must fit in the field.
    std::unique_ptr<FloatField> fieldWithRect (int w, int h, int x0, int y0, int x1, int y1)
    {
        auto f = std::make_unique<FloatField> (w, h);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                f->data[y * w + x] = 1.0f;
        return f;
    }
}

TEST (CenterlineTracing, AThreePixelBarBecomesOneChainAlongItsMiddleRow)
{
    const auto field = fieldWithRect (30, 13, 3, 5, 20, 7);
    const auto lines = traceCenterlines (*field);
    ASSERT_EQ (lines.size(), 1u);
    const auto& chain = lines[0];
    for (const auto& p : chain)
        EXPECT_FLOAT_EQ (p.y, 6.0f);
    // Takes the extremes of x rather than the first and last point, so it does not matter from
    // which end the chain was traced.
    const auto [lo, hi] = std::minmax_element (chain.begin(), chain.end(), [] (auto& a, auto& b) { return a.x < b.x; });
    // The bar covers columns 3 to 20, so thinning takes one column in the west and two in the
    // east.
    EXPECT_FLOAT_EQ (lo->x, 4.0f) << "one pixel shorter at the west end";
    EXPECT_FLOAT_EQ (hi->x, 18.0f) << "the second sub-pass also takes the last pixel of the east end";
}

TEST (CenterlineTracing, ShortChainsAreDroppedAndLoopsAreTracedOnce)
{
    EXPECT_TRUE (traceCenterlines (*fieldWithRect (12, 12, 5, 5, 7, 5)).empty()) << "a chain of three points";
    EXPECT_TRUE (traceCenterlines (FloatField (0, 0)).empty());

    // A one-pixel square ring: no ends, found by the second pass as one closed chain.
    FloatField ring (20, 20);
    // Each side runs from 4 to 14, which makes a ring of 4 x 10 = 40 cells. The closed chain has
    // 41 points because its first point is repeated at the end.
    for (int i = 4; i <= 14; ++i)
        ring.data[4 * 20 + i] = ring.data[14 * 20 + i] = ring.data[i * 20 + 4] = ring.data[i * 20 + 14] = 1.0f;
    const auto lines = traceCenterlines (ring);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].size(), 41u);
    EXPECT_FLOAT_EQ (lines[0].front().x, lines[0].back().x);
    EXPECT_FLOAT_EQ (lines[0].front().y, lines[0].back().y);
}

TEST (CenterlineTracing, AWholeLargeFieldIsTracedWithinItsBounds)
{
    FloatField full (700, 500);
    std::fill (full.data, full.data + full.getCellCount(), 1.0f);
    const auto lines = traceCenterlines (full);   // thinning stops after its last round; no recursion
    // Adds up the points of all chains; together they must stay below the 350000 cells of the
    // field.
    size_t points = 0;
    for (const auto& line : lines)
        points += line.size();
    EXPECT_LT (points, (size_t) full.getCellCount());
}

TEST (ContourFields, ValueNoiseMeetsItsLatticeAndIsContinuous)
{
    for (int i = -3; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (valueNoise2D ((float) i, 2.0f * (float) i, 99u), noiseLattice (i, 2 * i, 99u));
        // Approaches each lattice point from just below. At i = -3 that is -3.0001, whose cell
        // starts at -4; truncating towards zero would pick -3 and cause a jump.
        EXPECT_NEAR (valueNoise2D ((float) i - 1.0e-4f, 0.5f, 7u), valueNoise2D ((float) i, 0.5f, 7u), 1.0e-3f);
    }
    EXPECT_NE (valueNoise2D (0.0f, 0.0f, 1u), valueNoise2D (0.0f, 0.0f, 2u));
}

TEST (ContourFields, LostEdgesFadeContoursOnFlatGround)
{
    FloatField flat (32, 32);
    std::fill (flat.data, flat.data + flat.getCellCount(), 0.5f);
    // The three values on flat ground agree with 1 - t * t * (3 - 2t) for t = amount / 0.25: an
    // amount of 0.1 gives t = 0.4 and 1 - 0.352 = 0.648, 0 keeps the contour whole and 0.25
    // removes it.
    EXPECT_NEAR (lostEdgeFactor (flat, 10.0f, 10.0f, 0.1f), 0.648f, 1.0e-4f);
    EXPECT_FLOAT_EQ (lostEdgeFactor (flat, 10.0f, 10.0f, 0.0f), 1.0f);
    EXPECT_NEAR (lostEdgeFactor (flat, 10.0f, 10.0f, 0.25f), 0.0f, 1.0e-6f);

    FloatField step (32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            step.data[y * 32 + x] = 1.0f;
    // Samples between columns 15 and 16, right on the step. Even an amount of 1, far beyond what
    // erases a contour on flat ground, leaves it whole.
    EXPECT_FLOAT_EQ (lostEdgeFactor (step, 15.5f, 10.0f, 1.0f), 1.0f) << "a strong boundary keeps its contour";
    // NaN has to come out as 0 rather than spread through the fade, and a field without cells must
    // give 0 without being read.
    EXPECT_FLOAT_EQ (smoothStep01 (std::nanf ("")), 0.0f);
    EXPECT_FLOAT_EQ (sampleBilinear (FloatField (0, 3), 1.0f, 1.0f), 0.0f);
}

TEST (ContourFields, DetailContoursFollowRidgesAwayFromExistingContours)
{
    FloatField luminance (40, 30), contours (40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            luminance.data[y * 40 + x] = 0.6f;

    // At strength 0 nothing may be found, although the field has a clear step.
    const auto none = findDetailContours (luminance, contours, 0.0f);
    EXPECT_TRUE (std::all_of (none->data, none->data + none->getCellCount(), [] (float v) { return v == 0.0f; }));

    const auto found = findDetailContours (luminance, contours, 0.35f);
    int onStep = 0, elsewhere = 0;
    // Leaves out the outermost cells. Columns 19 and 20 are the two sides of the step, 28 rows x 2
    // = 56 cells, of which more than 20 must be marked and none elsewhere.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 39; ++x)
            (x == 19 || x == 20 ? onStep : elsewhere) += found->at (x, y) > 0.0f ? 1 : 0;
    EXPECT_GT (onStep, 20);
    EXPECT_EQ (elsewhere, 0);

    // Column 23 is 3 cells from column 20 and 4 from column 19, so both sides of the step lie
    // within reach and every detail contour is suppressed.
    for (int y = 0; y < 30; ++y)
        contours.data[y * 40 + 23] = 1.0f;   // an existing contour within 4 pixels
    const auto near = findDetailContours (luminance, contours, 0.35f);
    EXPECT_TRUE (std::all_of (near->data, near->data + near->getCellCount(), [] (float v) { return v == 0.0f; }));
}

TEST (ContourStrokes, MarksLieAlongTheirLinesAndRepeat)
{
    FloatField luminance (100, 50);
    ContourStrokeParams params;
    params.outline = 0.5f;
    // The line is given in the coordinates of the 100 x 50 field, while the output is 200 x 100;
    // row 25 therefore lands on output row 50.
    const std::vector<ContourPolyline> lines { { { 10.0f, 25.0f }, { 90.0f, 25.0f } } };
    const auto a = renderContourStrokes (lines, luminance, 200, 100, params, {});
    const auto b = renderContourStrokes (lines, luminance, 200, 100, params, {});
    ASSERT_EQ (a.size(), 200u * 100u);
    EXPECT_EQ (a, b);

    int onLine = 0, away = 0;
    // Marks may spread up to 16 rows to either side of row 50; a single covered pixel beyond that
    // fails the test.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            (std::abs (y - 50) <= 16 ? onLine : away) += a[(size_t) y * 200 + (size_t) x] > 0 ? 1 : 0;
    EXPECT_GT (onLine, 600);
    EXPECT_EQ (away, 0);

    params.seed = 5;
    EXPECT_NE (renderContourStrokes (lines, luminance, 200, 100, params, {}), a) << "the seed varies the marks";
    const auto empty = renderContourStrokes ({}, luminance, 200, 100, params, {});
    EXPECT_TRUE (std::all_of (empty.begin(), empty.end(), [] (std::uint8_t v) { return v == 0; }));
}

TEST (ContourStrokes, ThePaintedStyleDrawsMarksOverTheDiscAndRepeatsItself)
{
    const auto once = [] (int seed)
    {
        // Every call builds its own document, so equal images cannot come from a result kept by an
        // earlier render.
        ContourDocument<PaintedTratto> doc (discPhoto (256, 70.0f));
        fixedLook (doc.layer->settings, 6);
        doc.layer->settings.strokeDensity = 0.4f;
        doc.layer->settings.brushTexture = 0.5f;
        doc.layer->settings.pigmentMode = 0;
        doc.layer->settings.contourSeed = seed;
        auto image = doc.render();
        EXPECT_EQ (doc.layer->getContourMask()->width, 1024) << "worked at the 1024 fitted size";
        EXPECT_NE (doc.layer->getStrokeMask(), nullptr);
        return image;
    };
    const auto a = once (11), b = once (11), c = once (12);
    ASSERT_NE (a, nullptr);
    EXPECT_TRUE (sameBytes (*a, *b));
    EXPECT_FALSE (sameBytes (*a, *c));

    int changed = 0;
    // Counts the pixels that are anything other than opaque white.
    for (size_t i = 0; i < a->getPixelCount(); ++i)
        changed += a->pixels[i] != PackedArgb::fromArgb (255, 255, 255, 255) ? 1 : 0;
    EXPECT_GT (changed, 200);
}

TEST (ContourStrokes, PigmentAveragesTheNeighboursAndClampsAtTheCorners)
{
    Tratto layer;
    layer.settings.contourSeed = 3;
    layer.settings.strokeColor = PackedArgb::fromArgb (255, 255, 0, 0);
    // In a flat photo the average of the neighbours is 100 everywhere. At the corner (0, 0) this
    // holds only if positions outside the image are clamped and not counted as black.
    auto photo = flatPhoto (16, 16, PackedArgb::fromArgb (255, 100, 100, 100));
    EXPECT_EQ (layer.samplePigment (*photo, 0, 0, 2), layer.settings.strokeColor);
    const auto paint = layer.samplePigment (*photo, 0, 0, 0);
    // Repeats the brightness variation to get the expected value. Noise from 0 to 1 gives a factor
    // from 0.74 to 0.92, so the grey of 100 becomes 74 to 92, cut down to a whole number.
    const float jitter = valueNoise2D (0.5f * 64.0f / 23.0f, 0.5f * 64.0f / 23.0f, 44u) * 0.18f + 0.74f;
    EXPECT_EQ (PackedArgb::getRed (paint), (int) (100.0f * jitter));
    EXPECT_EQ (PackedArgb::getAlpha (paint), 255);
    const auto tinted = layer.samplePigment (*photo, 0, 0, 1);
    // The photo is pure grey, so any surplus of red must have come from the stroke colour.
    EXPECT_GT (PackedArgb::getRed (tinted), PackedArgb::getGreen (tinted));
}
