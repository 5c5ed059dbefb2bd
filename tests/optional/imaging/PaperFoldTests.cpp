#include "optional/imaging/creases/PaperFolds.h"
#include "optional/ui/creases/SxCreaseData.h"

#include "core/geometry/SxSegment.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

/* Paper folds: the fold line reaches the border, the side towards the nearer border
   is cut away and comes back mirrored as a flap with a ridge under it. */
namespace foldtest
{
    using PackedArgb::fromArgb;

    SxSegment segment (float x1, float y1, float x2, float y2)
    {
        return SxSegment (StrokePoint { x1, y1 }, StrokePoint { x2, y2 });
    }

    SxCreaseData fold (float depth)
    {
        SxCreaseData crease;
        crease.mCreaseType = 3;
        crease.mDepth = depth;
        crease.mUneven = 0.0f;
        return crease;
    }

    /** An opaque picture whose green byte counts the columns. */
    SxRef<SxImageRgbaBytes> columnsPicture (int w, int h)
    {
        auto image = sxAdopt (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel (fromArgb (255, 40, (std::uint8_t) (2 * x), 90), x, y);
        return image;
    }

    struct Folded
    {
        SxRef<SxImageRgbaBytes> image, overlay;
        SxImageAlphaFloat height;
    };

    Folded folded (int w, int h, const SxSegment& line, float amount)
    {
        Folded f { columnsPicture (w, h), sxAdopt (SxImageRgbaBytes::createBlank (w, h)), SxImageAlphaFloat (w, h) };
        renderPaperFolds (*f.image, *f.overlay, f.height, { line }, { fold (0.5f) }, nullptr, amount);
        return f;
    }
}

using namespace foldtest;

TEST (PaperFolds, FoldLinesReachTheBorderAndFaceTheNearerSide)
{
    // A short vertical line at column 20 of a 100 x 50 picture: extended to the top and
    // bottom rows, turned to run up so that the narrow left side is the one folded.
    SxSegment line = segment (20.0f, 20.0f, 20.0f, 30.0f);
    SxCreaseData crease = fold (0.5f);
    EXPECT_EQ (prepareFold (line, crease, 100, 50), 20);
    EXPECT_NEAR (line.mPt1.x, 20.0f, 0.02f);
    EXPECT_EQ (line.mPt1.y, 49.0f);
    EXPECT_EQ (line.mPt2.y, 0.0f);

    // The same line near the right border folds the right side over; its reach, from
    // column 80 to column 98 (the last column is not measured), is cut to 17 by the
    // 0.01 that moves the ends of an upright line apart.
    SxSegment right = segment (80.0f, 40.0f, 80.0f, 10.0f);
    EXPECT_EQ (prepareFold (right, crease, 100, 50), 17);
    EXPECT_LT (right.mPt1.y, right.mPt2.y);

    // A midpoint outside the rectangle leaves the segment where it was.
    SxSegment outside = segment (150.0f, 10.0f, 160.0f, 20.0f);
    extendSegmentToRect (outside, PixelRect (0.0f, 0.0f, 99.0f, 49.0f));
    EXPECT_EQ (outside.mPt1.x, 150.0f);
    EXPECT_EQ (outside.mPt2.y, 20.0f);

    // The walk's border point: a horizontal line at row 10 is nearest the top edge.
    SxSegment level = segment (10.0f, 10.0f, 90.0f, 10.01f);
    level.updateMetrics();
    const auto border = farthestBorderPoint (level, PixelRect (0.0f, 0.0f, 99.0f, 49.0f), 1.0f);
    EXPECT_EQ (border.y, 0.0f);
    EXPECT_EQ (farthestBorderPoint (level, PixelRect (0.0f, 0.0f, 99.0f, 49.0f), 0.0f).x, 10.0f);
}

TEST (PaperFolds, TheFoldedSideComesBackAsAFlapWithARidge)
{
    const auto f = folded (100, 50, segment (20.0f, 20.0f, 20.0f, 30.0f), 1.0f);
    for (int y = 2; y < 48; ++y)
    {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (f.image->getPixel (x, y), 0u) << x << ", " << y;
        for (int x = 21; x < 100; ++x)
            ASSERT_EQ (f.image->getPixel (x, y), fromArgb (255, 40, (std::uint8_t) (2 * x), 90)) << x << ", " << y;
        for (int x = 22; x < 39; ++x)
            ASSERT_EQ (f.overlay->getPixel (x, y), fromArgb (255, 255, 0, 0)) << x << ", " << y;
        for (int x = 41; x < 100; ++x)
        {
            ASSERT_EQ (f.overlay->getPixel (x, y), 0u) << x << ", " << y;
            ASSERT_EQ (f.height.getRow (y)[x], 0.0f) << x << ", " << y;
        }
        // The ridge is k × (0.65 × 0.5 + 0.25) × 7 with k = (u³ + u² + u⁴ + u⁵) × 4.5 and
        // u = |F| / 20 - 1.
        for (const auto& [x, k] : { std::pair<int, float> { 25, 0.98876953f }, { 30, 0.703125f }, { 35, 0.22412109f } })
            EXPECT_NEAR (f.height.getRow (y)[x], k * 4.025f, 0.02f) << x << ", " << y;
    }
}

TEST (PaperFolds, FoldAmountZeroOnlyCutsAndOtherTypesAreNoFolds)
{
    // A diagonal line: its box covers the whole picture, so the cut reaches every
    // pixel on the folded side.
    const auto f = folded (40, 40, segment (0.0f, 30.0f, 30.0f, 0.0f), 0.0f);
    int cut = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            ASSERT_EQ (f.overlay->getPixel (x, y), 0u);
            ASSERT_EQ (f.height.getRow (y)[x], 0.0f);
            cut += f.image->getPixel (x, y) == 0u ? 1 : 0;
            if (x + y < 28)
                ASSERT_EQ (f.image->getPixel (x, y), 0u) << x << ", " << y;
            if (x + y > 31)
                ASSERT_NE (f.image->getPixel (x, y), 0u) << x << ", " << y;
        }
    EXPECT_GT (cut, 400);

    // A crease of another type, or maps of another size, fold nothing.
    auto image = columnsPicture (30, 30);
    auto overlay = sxAdopt (SxImageRgbaBytes::createBlank (30, 30));
    SxImageAlphaFloat height (30, 30), smallHeight (10, 10);
    SxCreaseData crease = fold (0.5f);
    crease.mCreaseType = 1;
    renderPaperFolds (*image, *overlay, height, { segment (10, 0, 10, 29) }, { crease }, nullptr, 1.0f);
    renderPaperFolds (*image, *overlay, smallHeight, { segment (10, 0, 10, 29) }, { fold (0.5f) }, nullptr, 1.0f);
    EXPECT_NE (image->getPixel (2, 15), 0u);
}
