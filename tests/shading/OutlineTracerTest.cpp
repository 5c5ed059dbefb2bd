/*
 * Checks the tracing of a byte mask into Bezier curves, and the filling of a second mask from such
 * outlines. The main subject is a ring, because it yields both an outline and a hole, and their
 * order and opposite winding are what the filling relies on to cut the hole out again. Further
 * cases pin down which pixel values count as inside, and that tracing appends to the caller's
 * list.
 */
#include "core/raster/SxImageAlphaByte.h"
#include "shading/OutlineTracer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Owns its image through one release in the destructor, so it is passed by reference and never
    // copied.
    struct Mask
    {
        SxImageAlphaByte* image;
        Mask (int w, int h, std::uint8_t fill = 0) : image (SxImageAlphaByte::createBlank (w, h)) { image->fill (fill); }
        ~Mask() { image->release(); }
        std::uint8_t& at (int x, int y) { return image->pixels[y * image->width + x]; }
    };

    /** A ring of value v: outer radius 12, inner 6, centred in 40 x 40. */
    void drawRing (Mask& m, std::uint8_t v)
    {
        for (int y = 0; y < m.image->height; ++y)
            for (int x = 0; x < m.image->width; ++x)
            {
                // Measured from the pixel centre. The ring's own centre (20, 20) is a corner
                // between four pixels, which keeps the ring symmetric.
                const float d = std::hypot (x + 0.5f - 20.0f, y + 0.5f - 20.0f);
                if (d < 12.0f && d >= 6.0f)
                    m.at (x, y) = v;
            }
    }

    /** Signed area (shoelace) of the flattened curve. */
    double signedArea (const SxBezierCurve& c)
    {
        std::vector<StrokePoint> pts;
        c.flattenToPoints (pts, 16.0f);
        double a = 0;
        const size_t n = pts.size();
        for (size_t i = 0; i < n; ++i)
        {
            const auto& p = pts[i];
            // The wrap to index 0 closes the polygon, so curves not marked as closed are measured
            // correctly too. An empty curve skips the loop and has area 0.
            const auto& q = pts[(i + 1) % n];
            a += (double) p.x * q.y - (double) q.x * p.y;
        }
        return a / 2;
    }
}

TEST (OutlineTracer, RingGivesAnOutlineAndAHoleOfOppositeWinding)
{
    Mask m (40, 40);
    drawRing (m, 200);
    for (int variant = 0; variant < 2; ++variant)
    {
        std::vector<SxBezierCurve> curves;
        if (variant == 0)
            traceAlphaToBezierCurves (curves, *m.image, 0, -1, 0, 1.0f);
        else
            traceAlphaToClosedCurves (curves, *m.image, 0, -1, 0);
        // The outline comes first and its hole second.
        ASSERT_EQ (curves.size(), 2u);
        EXPECT_TRUE (curves[0].positivePath);
        EXPECT_FALSE (curves[1].positivePath);
        EXPECT_EQ (curves[0].closed, variant == 1);

        const double outer = signedArea (curves[0]), inner = signedArea (curves[1]);
        // The areas of the two circles are about 452 and 113. The tolerance allows for pixel steps
        // and curve fitting.
        EXPECT_NEAR (std::abs (outer), M_PI * 144, 80.0);
        EXPECT_NEAR (std::abs (inner), M_PI * 36, 40.0);
        // The product is negative only if the two signs differ, whichever direction the outline
        // takes.
        EXPECT_LT (outer * inner, 0.0) << "outline and hole wind in opposite directions";
        // Outlines come out with a positive shoelace sum in (column, row)
        // coordinates: clockwise as seen on screen, holes counter-clockwise.
        EXPECT_GT (outer, 0.0);

        for (const auto& c : curves)
            for (const auto& a : c.anchors)
            {
                EXPECT_EQ (a.anchor.pressure, 1.0f);
                EXPECT_GE (a.anchor.x, 0.0f);
                EXPECT_LE (a.anchor.x, 40.0f);
            }
        // Only this variant is checked for a first anchor whose handles lie on the anchor itself.
        if (variant == 0)
        {
            const auto& first = curves[0].anchors[0];
            EXPECT_EQ (first.handle1.x, first.anchor.x);
            EXPECT_EQ (first.handle2.y, first.anchor.y);
        }
    }
}

TEST (OutlineTracer, ThresholdsBandsAndAppending)
{
    struct Case { std::uint8_t fill; int lo, hi; size_t curves; };
    // With lo at -1 a fixed cut applies: 75 is outside and 76 inside. Otherwise lo to hi is a band
    // whose lower end is inclusive: 25 is in and 24 is out. A value of 100 lies above the band 0
    // to 99 and gives no curve.
    const Case cases[] = { { 75, -1, 0, 0 }, { 76, -1, 0, 1 }, { 25, 25, 256, 1 }, { 24, 25, 256, 0 },
                           { 255, 25, 256, 1 }, { 100, 0, 99, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fill " << (int) c.fill << " band " << c.lo << ".." << c.hi);
        Mask m (16, 12, c.fill);
        std::vector<SxBezierCurve> curves;
        traceAlphaToBezierCurves (curves, *m.image, 0, c.lo, c.hi, 0.4f);
        ASSERT_EQ (curves.size(), c.curves);
        if (c.curves == 1)
        {
            float maxX = 0, maxY = 0;
            for (const auto& a : curves[0].anchors)
            {
                maxX = std::max (maxX, a.anchor.x);
                maxY = std::max (maxY, a.anchor.y);
            }
            // Outlines follow the outer pixel edges, so a full 16 x 12 mask reaches 16 and 12, not
            // 15 and 11.
            EXPECT_EQ (maxX, 16.0f);
            EXPECT_EQ (maxY, 12.0f);
        }
    }

    Mask specks (30, 30);
    // Each speck is a single pixel, below the size limit of 2 passed to the call.
    specks.at (5, 5) = 255;
    specks.at (20, 20) = 255;
    std::vector<SxBezierCurve> curves;
    traceAlphaToBezierCurves (curves, *specks.image, 2, -1, 0, 1.0f);
    EXPECT_TRUE (curves.empty()) << "specks within turdsize are dropped";

    Mask ring (40, 40);
    drawRing (ring, 255);
    traceAlphaToBezierCurves (curves, *ring.image, 0, -1, 0, 1.0f);
    // The same call again must add two more curves behind the first two, with the same anchor
    // counts.
    traceAlphaToBezierCurves (curves, *ring.image, 0, -1, 0, 1.0f);
    ASSERT_EQ (curves.size(), 4u);
    EXPECT_EQ (curves[2].anchors.size(), curves[0].anchors.size());

    // A mask without pixels adds nothing and leaves the four curves in place.
    Mask empty (0, 0);
    traceAlphaToBezierCurves (curves, *empty.image, 0, -1, 0, 1.0f);
    EXPECT_EQ (curves.size(), 4u);
}

TEST (OutlineTracer, FillingRebuildsTheRing)
{
    Mask source (40, 40);
    drawRing (source, 255);
    Mask target (40, 40);
    traceAndFillOutlines (*source.image, *target.image, 0, -1, 0, 0.5f);

    EXPECT_EQ (target.at (20, 20), 0) << "the hole is cleared again";
    // The centre of this pixel is about 8.5 from the middle, well between the radii 6 and 12.
    EXPECT_EQ (target.at (20, 11), 255);
    EXPECT_EQ (target.at (2, 2), 0);
    int differing = 0;
    // Compares only zero against non-zero. The two circles have about 113 pixels of edge, so the
    // limit of 80 leaves room for small shifts but not for a lost hole.
    for (int i = 0; i < 40 * 40; ++i)
        differing += (source.image->pixels[i] != 0) != (target.image->pixels[i] != 0);
    EXPECT_LT (differing, 80) << "only edge pixels may differ";

    // band mode leaves the frame background: a full mask fills inside it only
    Mask full (10, 10, 200);
    Mask filled (10, 10);
    traceAndFillOutlines (*full.image, *filled.image, 0, 100, 255, 0.0f);
    EXPECT_EQ (filled.at (5, 5), 255);
    // The corner belongs to the frame, so it keeps its 0 although the source value 200 lies within
    // the band.
    EXPECT_EQ (filled.at (0, 0), 0);
}
