/*
 * Checks a turned rectangle given by centre, angle and size: its corners, its mapping to and from
 * a unit square, dragging by handles, hit tests, overlap, remapping between canvases or
 * references, and drawing into pixel images. The corner fields are derived values, so
 * updateCorners has to follow a direct change of the centre before they are read. Coverage,
 * containment and drawing share one edge rule, in which the left and top edges belong to the shape
 * and the right and bottom edges do not; the soft variants add a fringe. Expected numbers are
 * worked by hand, often from a 100 x 100 square about (0, 0).
 */
#include "core/geometry/SxTransform.h"

#include "core/raster/PackedArgb.h"
#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr float pi = 3.14159265f;

    StrokePoint pt (float x, float y)   { StrokePoint p; p.x = x; p.y = y; return p; }

    // Takes the centre, the size and the angle in radians, and derives the corners at once so that
    // tests can read them straight away.
    SxTransform makeTransform (float cx, float cy, float w, float h, double angle = 0.0)
    {
        SxTransform t (pt (cx, cy), angle, pt (w, h));
        t.updateCorners();
        return t;
    }

    // A tolerance of 0 asks for exact equality, which the unturned cases use; turned ones need
    // some room for sine and cosine rounding.
    void expectPoint (const StrokePoint& p, float x, float y, float tolerance, const char* what)
    {
        EXPECT_NEAR (p.x, x, tolerance) << what;
        EXPECT_NEAR (p.y, y, tolerance) << what;
    }
}

TEST (SxTransform, CornersAndMapping)
{
    // A new transform is 100 x 100 about (0, 0) and unturned. The corners do not run round the
    // outline: with y pointing down they are top left, bottom left, top right, bottom right.
    // Joining them by index would draw a crossed shape.
    SxTransform t;
    EXPECT_EQ (t.scale.x, 100.0f);
    EXPECT_EQ (t.scale.pressure, 1.0f);
    t.updateCorners();
    expectPoint (t.c0, -50, -50, 0, "c0");
    expectPoint (t.c1, -50, 50, 0, "c1");
    expectPoint (t.c2, 50, -50, 0, "c2");
    expectPoint (t.c3, 50, 50, 0, "c3");
    EXPECT_EQ (t.k0, 0.0f);
    EXPECT_EQ (t.k1, 0.0f);
    EXPECT_EQ (t.k2, 0.0f);
    EXPECT_FLOAT_EQ (t.k3, 0.01f);

    float x = 0, y = 0;
    // Both mappings overwrite their arguments. The centre (0, 0) becomes (0 + 50) / 100 = 0.5 on
    // each axis, and the unit point (1, 1) goes back to c3 at (50, 50).
    t.canvasToUnit (x, y);
    EXPECT_FLOAT_EQ (x, 0.5f);
    EXPECT_FLOAT_EQ (y, 0.5f);
    float u = 1, v = 1;
    t.unitToCanvas (u, v);
    EXPECT_FLOAT_EQ (u, 50.0f);
    EXPECT_FLOAT_EQ (v, 50.0f);

    // A positive angle takes an offset (x, y) to (y, -x) at a quarter turn, so c0 moves from (-50,
    // -50) to (-50, 50). Code that turns the other way would swap the corners.
    const SxTransform turned = makeTransform (0, 0, 100, 100, pi / 2);
    expectPoint (turned.c0, -50, 50, 1e-4f, "turned c0");
    expectPoint (turned.c2, -50, -50, 1e-4f, "turned c2");

    // Round trip through the unit square on a turned, non-square transform.
    const SxTransform r = makeTransform (120, 80, 60, 30, 0.7);
    for (float px : { 100.0f, 120.0f, 135.5f })
        for (float py : { 70.0f, 80.0f, 91.0f })
        {
            // Some of these points lie outside the shape. (135.5, 91) has v of about 1.11, so
            // clamping the unit coordinates to 0..1 would break the round trip.
            float a = px, b = py;
            r.canvasToUnit (a, b);
            r.unitToCanvas (a, b);
            EXPECT_NEAR (a, px, 1e-3f);
            EXPECT_NEAR (b, py, 1e-3f);
        }

    // The corner fields follow the centre's other fields.
    SxTransform fields;
    fields.center.pressure = 0.5f;
    fields.updateCorners();
    EXPECT_EQ (fields.c3.pressure, 0.5f);
    // origin holds the same position as c0 after the update.
    EXPECT_EQ (fields.origin.x, fields.c0.x);
}

TEST (SxTransform, BoundsHandlesAndEdges)
{
    // Right and bottom name the last pixel covered, hence 50 - 1 = 49.
    EXPECT_EQ (makeTransform (0, 0, 100, 100).getBounds(), PixelRect (-50, -50, 49, 49));
    // For a transform wholly at negative coordinates right and bottom come out as -1, so the
    // rectangle reaches from -305 up to the origin.
    EXPECT_EQ (makeTransform (-300, -300, 10, 10).getBounds(), PixelRect (-305, -305, -1, -1));
    // Fractions are dropped before the 1 is taken off: x spans 8.2 to 13.2, giving 8 and 13 - 1 =
    // 12, and y spans 17.7 to 22.7, giving 17 and 21.
    EXPECT_EQ (makeTransform (10.7f, 20.2f, 5, 5).getBounds(), PixelRect (8, 17, 12, 21));

    const SxTransform t = makeTransform (0, 0, 100, 60);
    // Handles 0 to 3 are the corners in field order; 4 to 7 are the middles of the top, bottom,
    // left and right edges. The drag cases below use the same numbering.
    const float expected[8][2] = { { -50, -30 }, { -50, 30 }, { 50, -30 }, { 50, 30 }, { 0, -30 }, { 0, 30 }, { -50, 0 }, { 50, 0 } };
    for (int h = 0; h < 8; ++h)
        expectPoint (t.handlePoint (h), expected[h][0], expected[h][1], 0, "handle");
    EXPECT_EQ (t.handlePoint (4).pressure, 1.0f);

    // Edge 1 is the bottom edge, from c1 to c3. Its metrics are left at 0, so a caller that needs
    // the length has to call updateMetrics first.
    const SxSegment e1 = t.edgeSegment (1);
    expectPoint (e1.mPt1, -50, 30, 0, "edge 1 start");
    expectPoint (e1.mPt2, 50, 30, 0, "edge 1 end");
    EXPECT_EQ (e1.length, 0.0);
    // An index past the four edges gives a segment at zero instead of failing.
    const SxSegment none = t.edgeSegment (4);
    EXPECT_EQ (none.mPt1.x, 0.0f);
    EXPECT_EQ (none.mPt2.x, 0.0f);

    // An unset rectangle and one with four zeros both contain nothing, not even (0, 0). Otherwise
    // the right and bottom edges are included, and the point is compared with its fraction, so
    // 10.01 is outside 10.
    EXPECT_FALSE (pixelRectContainsPoint (PixelRect(), pt (0, 0)));
    EXPECT_FALSE (pixelRectContainsPoint (PixelRect (0, 0, 0, 0), pt (0, 0)));
    EXPECT_TRUE (pixelRectContainsPoint (PixelRect (0, 0, 10, 10), pt (10, 10)));
    EXPECT_FALSE (pixelRectContainsPoint (PixelRect (0, 0, 10, 10), pt (10.01f, 10)));
}

TEST (SxTransform, Coverage)
{
    const SxTransform t = makeTransform (0, 0, 100, 100);
    struct Case { float x, y; bool soft; float expected; };
    // The hard test includes u = 0 and excludes u = 1, so neighbouring shapes do not both claim a
    // shared edge. The soft test fades over one pixel outside the left edge: 0.5 pixel out leaves
    // 1 - 0.5 = 0.5, and 1.5 pixels out leaves 0.
    const Case cases[] =
    {
        { -50, -50, false, 1 },       // c0
        { 50, 50, false, 0 },         // c3: u = v = 1
        { 50, 0, true, 0 },           // u exactly 1
        { -50.5f, 0, true, 0.5f },    // half a pixel left of the left edge
        { -51.5f, 0, true, 0 },
        { 0, 0, true, 1 },
        { 500, 500, true, 0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (transformCoverage (t, c.x, c.y, c.soft), c.expected, 1e-5f) << c.x << "," << c.y;

    // This point is half a pixel outside the hard edge and still counts as contained, because its
    // soft coverage is 0.5.
    EXPECT_TRUE (transformContainsPoint (t, pt (-50.5f, 0)));
    EXPECT_FALSE (transformContainsPoint (t, pt (60, 0)));

    // A zero-size transform covers nothing.
    const SxTransform flat = makeTransform (0, 0, 0, 10);
    // With width 0 the unit mapping would have to divide by zero, so the answer must not depend on
    // it.
    EXPECT_EQ (transformCoverage (flat, 0, 0, true), 0.0f);
    EXPECT_FALSE (transformContainsPoint (flat, pt (0, 0)));
}

TEST (SxTransform, DragHandles)
{
    struct Case
    {
        const char* name;
        int handle;
        StrokePoint pointer;
        // On a corner, modifier gives both sides the larger size: 110 and 120 become 120 x 120. On
        // an edge it moves the opposite edge too, so pulling the bottom by 10 adds 20 and leaves
        // the centre alone. keepCenter keeps the centre, but the size is still measured from the
        // opposite corner.
        bool modifier, keepCenter;
        float w, h, cx, cy;
    };

    const StrokePoint minimum = pt (5, 5);
    // Rows start from the 100 x 100 square about (0, 0). Dragging corner 3 to (60, 70) keeps c0 at
    // (-50, -50), so the size is 60 + 50 = 110 by 70 + 50 = 120 and the centre moves by half the
    // growth, to (5, 10). A corner pulled past its anchor stops at the minimum of 5, with the
    // centre at -50 + 2.5 = -47.5. An unknown handle changes nothing.
    const Case cases[] =
    {
        { "corner 3",              3, pt (60, 70),   false, false, 110, 120, 5, 10 },
        { "corner 3 aspect",       3, pt (60, 70),   true,  false, 120, 120, 10, 10 },
        { "corner 3 keep centre",  3, pt (60, 70),   false, true,  110, 120, 0, 0 },
        { "corner 0",              0, pt (-60, -55), false, false, 110, 105, -5, -2.5f },
        { "corner 1",              1, pt (-70, 40),  false, false, 120, 90, -10, -5 },
        { "corner past anchor",    3, pt (-80, -80), false, false, 5, 5, -47.5f, -47.5f },
        { "bottom edge grow",      5, pt (0, 60),    true,  false, 100, 120, 0, 0 },
        { "bottom edge",           5, pt (0, 60),    false, false, 100, 110, 0, 5 },
        { "top edge",              4, pt (0, -70),   false, false, 100, 120, 0, -10 },
        { "left edge",             6, pt (-40, 0),   false, false, 90, 100, 5, 0 },
        { "right edge",            7, pt (70, 0),    false, false, 120, 100, 10, 0 },
        { "edge minimum grows",    7, pt (-100, 0),  true,  false, -90, 100, 0, 0 },
        { "unknown handle",        8, pt (70, 70),   false, false, 100, 100, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // dragHandle changes the transform in place, so each row needs its own.
        SxTransform t = makeTransform (0, 0, 100, 100);
        t.dragHandle (c.handle, c.pointer, c.modifier, c.keepCenter, minimum);
        EXPECT_FLOAT_EQ (t.scale.x, c.w) << c.name;
        EXPECT_FLOAT_EQ (t.scale.y, c.h) << c.name;
        EXPECT_NEAR (t.center.x, c.cx, 1e-4f) << c.name;
        EXPECT_NEAR (t.center.y, c.cy, 1e-4f) << c.name;
    }

    // On a turned transform the anchor corner stays where it was.
    SxTransform turned = makeTransform (200, 100, 80, 40, 0.6);
    // The corner is copied before the drag, because the drag and the update after it rewrite the
    // fields.
    const StrokePoint anchor = turned.c0;
    turned.dragHandle (3, pt (turned.c3.x + 7, turned.c3.y - 3), false, false, minimum);
    turned.updateCorners();
    expectPoint (turned.c0, anchor.x, anchor.y, 1e-3f, "anchor after drag");
    // The right handle leaves the left edge's middle in place, so that point serves as the anchor
    // of the second drag.
    const StrokePoint oppositeEdge = midpoint (turned.c0, turned.c1);
    SxTransform edge = turned;
    edge.dragHandle (7, pt (turned.c3.x + 20, turned.c3.y), false, false, minimum);
    edge.updateCorners();
    const StrokePoint after = midpoint (edge.c0, edge.c1);
    expectPoint (after, oppositeEdge.x, oppositeEdge.y, 1e-3f, "left edge after right drag");
}

TEST (SxTransform, RectangleHitTests)
{
    const SxTransform t = makeTransform (0, 0, 100, 100);
    struct Case { const char* name; PixelRect r; bool hit; };
    // The rows need three separate checks. A transform inside the rectangle shows by its own
    // corners, a rectangle inside the transform by the rectangle's corners, and the band has no
    // corner of either inside the other, so only crossing edges reveal it.
    const Case cases[] =
    {
        { "unset",                PixelRect(),                    false },
        { "holds a corner",       PixelRect (40, 40, 60, 60),     true },
        { "inside the transform", PixelRect (-10, -10, 10, 10),   true },
        { "band across",          PixelRect (-100, -5, 100, 5),   true },
        { "far away",             PixelRect (200, 200, 300, 300), false },
        { "holds everything",     PixelRect (-500, -500, 500, 500), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (t.intersectsRect (c.r), c.hit) << c.name;

    // A square against itself turned by 45 degrees: eight crossings, no corner inside the other.
    const SxTransform diamond = makeTransform (50, 50, 100, 100, pi / 4);
    EXPECT_TRUE (diamond.intersectsRect (PixelRect (0, 0, 100, 100)));

    // The unset rectangle against transforms anywhere within +-50000.
    for (float c : { -40000.0f, 0.0f, 49000.0f })
        EXPECT_FALSE (makeTransform (c, -c, 300, 200, 0.3).intersectsRect (PixelRect())) << c;
}

TEST (SxTransform, OverlapOfTransforms)
{
    const SxTransform a = makeTransform (0, 0, 100, 100);
    // Here right and bottom are the true limits of the shared area, 50 and not 49, unlike in
    // getBounds.
    EXPECT_EQ (a.overlapBounds (makeTransform (50, 50, 100, 100)), PixelRect (0, 0, 50, 50));
    EXPECT_EQ (a.overlapBounds (makeTransform (500, 0, 100, 100)), PixelRect());
    EXPECT_EQ (a.overlapBounds (makeTransform (100, 0, 100, 100)), PixelRect()) << "touching only";

    // The shared area is an octagon. The diamond reaches 70.7 along each axis and is cut at 50 by
    // the square.
    const PixelRect diamond = a.overlapBounds (makeTransform (0, 0, 100, 100, pi / 4));
    EXPECT_NEAR (diamond.left, -50, 1e-3);
    EXPECT_NEAR (diamond.bottom, 50, 1e-3);

    struct Case { const char* name; SxTransform b; bool overlap; };
    const Case cases[] =
    {
        { "contained",  makeTransform (10, 10, 20, 20, 0.4), true },
        { "containing", makeTransform (0, 0, 400, 400, 1.0), true },
        { "crossing",   makeTransform (60, 0, 50, 10, 0.1),  true },
        { "disjoint",   makeTransform (300, 0, 50, 50),      false },
        { "degenerate", makeTransform (300, 0, 0, 50),       false },
    };
    for (const auto& c : cases)
    {
        // Containment looks different from each side, so both orders are tried; checking one
        // shape's corners alone would miss one of them.
        EXPECT_EQ (transformsOverlap (a, c.b), c.overlap) << c.name;
        EXPECT_EQ (transformsOverlap (c.b, a), c.overlap) << c.name;
    }
}

TEST (SxTransform, MapAndRemap)
{
    SxTransform t = makeTransform (500, 500, 100, 50);
    // The new size comes first and the old one second. The centre's x becomes 500 * 2000 / 1000 =
    // 1000, while the size keeps its 100 x 50.
    t.mapBetweenSizes (pt (2000, 1000), pt (1000, 1000), 4);
    EXPECT_FLOAT_EQ (t.center.x, 1000.0f);
    EXPECT_FLOAT_EQ (t.center.y, 500.0f);
    EXPECT_FLOAT_EQ (t.scale.x, 100.0f) << "mode 4 scales the size as mode 3";
    EXPECT_FLOAT_EQ (t.scale.y, 50.0f);
    // Mode 1 scales each side by its own axis: 100 * 0.5 = 50 and 50 * 2 = 100. The size left by
    // the first call is the input here.
    t.mapBetweenSizes (pt (500, 2000), pt (1000, 1000), 1);
    EXPECT_FLOAT_EQ (t.scale.x, 50.0f);
    EXPECT_FLOAT_EQ (t.scale.y, 100.0f);

    // Unchanged references keep the transform; a doubled reference doubles it about its origin.
    const SxTransform reference = makeTransform (0, 0, 200, 200);
    // The new reference is passed before the old one. Doubling it about (0, 0) takes the centre
    // from (20, 10) to (40, 20) and the size from 60 x 30 to 120 x 60; moving it by 100 shifts the
    // centre alone.
    struct Case { const char* name; SxTransform placed; SxTransform newReference; float cx, cy, w, h; double angle; };
    const Case cases[] =
    {
        { "same reference", makeTransform (20, 10, 60, 30),  reference,                     20, 10, 60, 30, 0.0 },
        { "tall item",      makeTransform (20, 10, 30, 60),  reference,                     20, 10, 30, 60, 0.0 },
        { "doubled",        makeTransform (20, 10, 60, 30),  makeTransform (0, 0, 400, 400), 40, 20, 120, 60, 0.0 },
        { "moved",          makeTransform (20, 10, 60, 30),  makeTransform (100, 0, 200, 200), 120, 10, 60, 30, 0.0 },
    };
    for (const auto& c : cases)
    {
        SxTransform p = c.placed;
        p.remapBetweenReferences (c.newReference, reference);
        // The tolerances allow about half a pixel in the centre and one pixel in the size.
        EXPECT_NEAR (p.center.x, c.cx, 0.51f) << c.name;
        EXPECT_NEAR (p.center.y, c.cy, 0.51f) << c.name;
        EXPECT_NEAR (p.scale.x, c.w, 1.01f) << c.name;
        EXPECT_NEAR (p.scale.y, c.h, 1.01f) << c.name;
        EXPECT_NEAR (p.orientation, c.angle, 1e-3) << c.name;
        EXPECT_EQ (p.c0.x, p.origin.x) << c.name << ": corners refreshed";
    }
}

TEST (SxTransform, DrawAlphaImageAccumulates)
{
    auto source = sxAdopt (SxImageAlphaByte::createBlank (4, 4));
    std::fill (source->pixels, source->pixels + 16, (std::uint8_t) 255);
    auto target = sxAdopt (SxImageAlphaByte::createBlank (20, 20));

    SxTransform t (pt (10, 10), 0.0, pt (10, 10));
    t.drawAlphaImage (*target, *source, std::nullopt, false, false, 0.5f);
    // Pixels are indexed as y * width + x. Half of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ (target->pixels[10 * 20 + 10], 127);
    EXPECT_EQ (target->pixels[5 * 20 + 5], 127) << "c0 is inside";
    EXPECT_EQ (target->pixels[15 * 20 + 15], 0) << "c3 is outside";
    // The fifth argument switches on accumulation. 127 + 127 * (255 - 127) / 255 is 190.7, stored
    // as 190; a plain sum would give 254.
    t.drawAlphaImage (*target, *source, std::nullopt, false, true, 0.5f);
    EXPECT_EQ (target->pixels[10 * 20 + 10], 190);

    // A clip rectangle limits the pixels drawn; a transform off the target draws nothing.
    auto clipped = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    // The clip's right column 9 is still drawn and column 10 is not, so clip edges are included.
    t.drawAlphaImage (*clipped, *source, PixelRect (0, 0, 9, 19), false, false, 1.0f);
    EXPECT_EQ (clipped->pixels[10 * 20 + 9], 255);
    EXPECT_EQ (clipped->pixels[10 * 20 + 10], 0);

    auto untouched = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    SxTransform away (pt (500, -500), 0.3, pt (10, 10));
    away.drawAlphaImage (*untouched, *source, std::nullopt, true, true, 1.0f);
    SxTransform zero (pt (10, 10), 0.0, pt (0, 0));
    zero.drawAlphaImage (*untouched, *source, std::nullopt, true, false, 1.0f);
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 400 of them.
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ (untouched->pixels[i], 0);

    // Only pixels inside the unit square are drawn, so the soft edge adds no fringe here.
    auto soft = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    SxTransform half (pt (10.5f, 10), 0.0, pt (10, 10));   // left edge at x = 5.5
    // Pixel 5 lies half a pixel outside the edge and stays 0 even with the soft flag set, whereas
    // fillCoverage below does write such a fringe.
    half.drawAlphaImage (*soft, *source, std::nullopt, true, false, 1.0f);
    EXPECT_EQ (soft->pixels[10 * 20 + 5], 0);
    EXPECT_EQ (soft->pixels[10 * 20 + 6], 255);
}

TEST (SxTransform, OtherDrawingOperations)
{
    const std::uint32_t red = PackedArgb::fromArgb (255, 200, 10, 20);
    auto source = sxAdopt (SxImageRgbaBytes::createBlank (2, 2));
    for (int i = 0; i < 4; ++i)
        source->pixels[i] = red;

    auto target = sxAdopt (SxImageRgbaBytes::createBlank (10, 10));
    // The square spans 3 to 7 on both axes, so (4, 4) is drawn and (7, 7), on the excluded far
    // corner, is not.
    SxTransform t (pt (5, 5), 0.0, pt (4, 4));
    t.drawRgbaImage (*target, *source, std::nullopt, false, false, 1.0f);
    EXPECT_EQ (target->getPixel (4, 4), red);
    EXPECT_EQ (target->getPixel (7, 7), 0u);

    // Half opacity over transparent keeps the colour at half alpha.
    auto faint = sxAdopt (SxImageRgbaBytes::createBlank (10, 10));
    t.drawRgbaImage (*faint, *source, std::nullopt, false, false, 0.5f);
    EXPECT_EQ (faint->getPixel (4, 4), PackedArgb::withAlpha (red, 127));

    // Coloured alpha drawing: a full source with an opaque colour writes the colour.
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (2, 2));
    std::fill (mask->pixels, mask->pixels + 4, (std::uint8_t) 255);
    auto coloured = sxAdopt (SxImageRgbaBytes::createBlank (10, 10));
    drawAlphaImageColoured (t, *coloured, *mask, red, std::nullopt, false, false, 1.0f);
    EXPECT_EQ (coloured->getPixel (5, 5), red);
    EXPECT_EQ (coloured->getPixel (1, 1), 0u);

    // Masked drawing: only where the mask transform also covers.
    auto masked = sxAdopt (SxImageRgbaBytes::createBlank (10, 10));
    // The mask spans x from 3 to 5 with 5 excluded, so column 3 passes and column 5 is cut
    // although t covers it.
    SxTransform leftHalf (pt (4, 5), 0.0, pt (2, 4));
    leftHalf.updateCorners();
    drawRgbaImageMasked (t, *masked, *source, leftHalf, std::nullopt, false);
    EXPECT_EQ (masked->getPixel (3, 5), red);
    EXPECT_EQ (masked->getPixel (5, 5), 0u);

    // Coverage fill: the inside goes to 255, the soft fringe part way.
    auto cover = sxAdopt (SxImageAlphaByte::createBlank (10, 10));
    SxTransform box (pt (5, 5.5f), 0.0, pt (4, 4));   // top edge at y = 3.5
    fillCoverage (box, *cover, std::nullopt, true);
    EXPECT_EQ (cover->pixels[5 * 10 + 5], 255);
    // Row 3 lies half a pixel above the top edge, so its coverage is 0.5, stored as 127.
    EXPECT_EQ (cover->pixels[3 * 10 + 5], 127);
    EXPECT_EQ (cover->pixels[0], 0);

    // Border mask: the band along the edges is full, the middle empty.
    auto border = sxAdopt (SxImageAlphaByte::createBlank (100, 100));
    SxTransform frame (pt (50, 50), 0.0, pt (100, 100));
    frame.drawBorderMask (*border, 1.0f, std::nullopt);   // band = 100 * 20 * 0.004 = 8
    EXPECT_EQ (border->pixels[50 * 100 + 2], 255);
    EXPECT_EQ (border->pixels[50 * 100 + 50], 0);
    EXPECT_EQ (border->pixels[50 * 100 + 8], 255);   // du = 8, in the ramp: (1 - 0) * 255
    EXPECT_EQ (border->pixels[50 * 100 + 9], 0);
    // The target still holds the band of the first call, so the 0 below shows that drawing
    // overwrites old pixels even when there is no border.
    frame.drawBorderMask (*border, 0.01f, std::nullopt);  // no border below 0.05
    EXPECT_EQ (border->pixels[50 * 100 + 2], 0);
}
