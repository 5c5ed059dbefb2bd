/*
 * Checks the mask builders and mask conversions on small synthetic pictures whose right answer can
 * be worked out by hand. The edge and detail tests draw a photo, hand it to a builder with a mask
 * of equal size, and probe single pixels inside, near and far from the drawn shape. The conversion
 * test follows values between photo, trimap, GrabCut labels and alpha. The stamping test writes a
 * value straight into a mask. Masks are allocated by the caller and filled in place, so their size
 * must be right beforehand.
 */
#include "AnalysisModelFixture.h"

#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/analysis/SelectiveMaskOperations.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

using namespace analysistest;

namespace
{
    // Pixels are stored row by row without padding, so (x, y) sits at y * width + x. There is no
    // bounds check: x and y must lie inside the mask.
    std::uint8_t at (const SxImageAlphaByte& m, int x, int y)
    {
        return m.pixels[(size_t) y * (size_t) m.width + (size_t) x];
    }
}

TEST (SelectiveMaskOperations, EdgeMaskOutlinesADrawnBox)
{
    auto photo = makeFilled (120, 80, 20, 20, 20);
    fillRect (*photo, 40, 20, 80, 60, 230, 230, 230);
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (120, 80));
    buildCannyEdgeMask (photo.get(), mask.get());
    EXPECT_EQ (at (*mask, 40, 40), 255);   // on the left side of the box
    EXPECT_EQ (at (*mask, 79, 40), 255);
    EXPECT_EQ (at (*mask, 38, 40), 255);   // within the dilation
    EXPECT_EQ (at (*mask, 60, 40), 0);     // inside the box
    EXPECT_EQ (at (*mask, 5, 5), 0);       // far outside
    for (size_t i = 0; i < mask->getPixelCount(); ++i)
        ASSERT_TRUE (mask->pixels[i] == 0 || mask->pixels[i] == 255);

    // A flat photo has no edges.
    auto flat = makeFilled (60, 40, 128, 128, 128);
    auto flatMask = sxAdopt (SxImageAlphaByte::createBlank (60, 40));
    // Starting from 77 rather than 0 shows that the builder overwrites old content even when it
    // finds nothing; an early return would leave the 77s behind.
    flatMask->fill (77);
    buildCannyEdgeMask (flat.get(), flatMask.get());
    EXPECT_FLOAT_EQ (maskCoverage (*flatMask), 0.0f);
}

TEST (SelectiveMaskOperations, DetailMaskCoversTheTexturedPatch)
{
    auto photo = makeFilled (160, 120, 100, 100, 100);
    // A one-pixel checkerboard of 250 on 100 fills x 60..99, y 40..79, so direct neighbours inside
    // it differ by 150. The probe at (80, 60) is its centre; the other two lie in flat grey.
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 100; ++x)
            if ((x + y) % 2 == 0)
                photo->pixels[(size_t) y * 160 + (size_t) x] = PackedArgb::fromArgb (255, 250, 250, 250);
    auto mask = sxAdopt (SxImageAlphaByte::createBlank (160, 120));
    buildDetailMask (photo.get(), mask.get());
    EXPECT_EQ (at (*mask, 80, 60), 255);
    EXPECT_EQ (at (*mask, 5, 5), 0);
    EXPECT_EQ (at (*mask, 155, 115), 0);
}

TEST (SelectiveMaskOperations, MissingOrMismatchedImagesAreLeftAlone)
{
    auto photo = makeFilled (30, 20, 0, 0, 0);
    fillRect (*photo, 10, 5, 20, 15, 255, 255, 255);
    // One pixel wider than the 30-pixel photo. The 9s must survive at both ends of the buffer,
    // which shows that a size mismatch writes nothing.
    auto wrong = sxAdopt (SxImageAlphaByte::createBlank (31, 20));
    wrong->fill (9);
    buildCannyEdgeMask (photo.get(), wrong.get());
    buildDetailMask (photo.get(), wrong.get());
    EXPECT_EQ (wrong->pixels[0], 9);
    EXPECT_EQ (wrong->pixels[wrong->getPixelCount() - 1], 9);
    // A null photo or mask must simply return; these two calls pass by not crashing.
    buildCannyEdgeMask (nullptr, wrong.get());
    buildDetailMask (photo.get(), nullptr);
}

TEST (SelectiveMaskOperations, ConversionsAndLabelRules)
{
    auto photo = makeFilled (3, 2, 10, 20, 30);
    // Alpha 7 has no place in a three-channel Mat, so the way back can only supply a fixed alpha.
    photo->pixels[1] = PackedArgb::fromArgb (7, 200, 100, 50);
    cv::Mat bgr;
    rgbaToBgrMat (*photo, bgr);
    // OpenCV indexes by (row, column) and stores blue first: pixels[1] is at (0, 1), and its 200,
    // 100, 50 reads as 50, 100, 200.
    EXPECT_EQ (bgr.at<cv::Vec3b> (0, 0), cv::Vec3b (30, 20, 10));
    EXPECT_EQ (bgr.at<cv::Vec3b> (0, 1), cv::Vec3b (50, 100, 200));
    auto back = makeFilled (3, 2, 0, 0, 0);
    bgrMatToRgba (bgr, *back);
    EXPECT_EQ (back->pixels[1], PackedArgb::fromArgb (255, 200, 100, 50));   // alpha becomes 255

    auto trimap = sxAdopt (SxImageAlphaByte::createBlank (5, 1));
    // In the trimap 128 means certain background, 255 certain foreground, and the rest undecided;
    // 77 counts as undecided just as 0 does.
    const std::uint8_t values[] = { 128, 255, 0, 0, 77 };
    std::copy (std::begin (values), std::end (values), trimap->pixels);
    auto hint = sxAdopt (SxImageAlphaByte::createBlank (5, 1));
    hint->pixels[2] = 128;
    hint->pixels[3] = 127;
    hint->pixels[4] = 255;

    cv::Mat labels;
    trimapToGrabCutLabels (*trimap, labels);
    // GrabCut's labels: 0 background, 1 foreground, 2 probably background, 3 probably foreground.
    const uchar plain[] = { 0, 1, 2, 2, 2 };
    cv::Mat hinted;
    trimapToGrabCutLabelsWithHint (*trimap, hint.get(), hinted);
    // The hint decides only undecided pixels, from 128 up: 128 gives 3, 127 stays 2. The marked
    // pixels keep 0 and 1 whatever the hint says.
    const uchar withHint[] = { 0, 1, 3, 2, 3 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (labels.at<uchar> (0, i), plain[i]) << i;
        EXPECT_EQ (hinted.at<uchar> (0, i), withHint[i]) << i;
    }

    cv::Mat fourLabels = (cv::Mat_<uchar> (1, 4) << 0, 1, 2, 3);
    auto alpha = sxAdopt (SxImageAlphaByte::createBlank (4, 1));
    grabCutLabelsToAlpha (fourLabels, *alpha);
    const std::uint8_t alphaExpected[] = { 0, 255, 0, 255 };
    auto tri = sxAdopt (SxImageAlphaByte::createBlank (4, 1));
    grabCutLabelsToTrimap (fourLabels, *tri);
    // Both probable labels return to 0, so a trimap cannot tell 2 from 3; alpha keeps that
    // difference as 0 and 255.
    const std::uint8_t triExpected[] = { 128, 255, 0, 0 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (alpha->pixels[i], alphaExpected[i]) << i;
        EXPECT_EQ (tri->pixels[i], triExpected[i]) << i;
    }

    cv::Mat m;
    alphaToMat (*tri, m);
    auto copy = sxAdopt (SxImageAlphaByte::createBlank (4, 1));
    matToAlpha (m, *copy);
    EXPECT_EQ (std::vector<std::uint8_t> (copy->pixels, copy->pixels + 4), std::vector<std::uint8_t> (tri->pixels, tri->pixels + 4));
}

TEST (SelectiveMaskOperations, StampBrushValueSetsTheDabAndClips)
{
    SxBrush hard (9.0f, 0.05f, 1.0f);
    auto image = sxAdopt (SxImageAlphaByte::createBlank (20, 20));
    StrokePoint centre;
    centre.x = 10.0f;
    centre.y = 10.0f;
    stampBrushValue (*image, centre, 128, hard);
    EXPECT_EQ (at (*image, 10, 10), 128);
    EXPECT_EQ (at (*image, 0, 0), 0);
    EXPECT_EQ (at (*image, 19, 10), 0);

    StrokePoint corner;   // at (0, 0): half the dab is outside
    stampBrushValue (*image, corner, 255, hard);
    EXPECT_EQ (at (*image, 1, 1), 255);
    // The second dab must leave the first one's value in place.
    EXPECT_EQ (at (*image, 10, 10), 128);
}
