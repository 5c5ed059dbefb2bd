/*
 * Checks the per-cell fields derived from a structure tensor image (orientation, coherence and
 * edge strength) and the stroke fields that are rebuilt from a photo. The first tests feed
 * hand-made tensors with channels Jxx, Jxy, Jyy, so each expected value can be worked out by hand.
 * The last test runs the chain from photo to lookup; its three fields are shared global state, so
 * it clears them before it starts and ends with an empty photo that removes them again.
 */
#include "imaging/fields/FloatField.h"
#include "imaging/fields/StrokeFields.h"
#include "imaging/TensorFields.h"
#include "imaging/cimg/CImgInstances.h"

#include "FilterTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using cimg_library::CImg;

namespace
{
    constexpr float kPi = 3.14159265358979f;

    /** A one-row tensor image holding the given (Jxx, Jxy, Jyy) triples. */
    CImg<float> tensorRow (std::initializer_list<std::array<float, 3>> tensors)
    {
        // One column per triple, with the three tensor components stored as channels 0 to 2.
        CImg<float> image ((unsigned) tensors.size(), 1, 1, 3, 0.0f);
        int x = 0;
        for (const auto& t : tensors)
        {
            for (int c = 0; c < 3; ++c)
                image (x, 0, 0, c) = t[(std::size_t) c];
            ++x;
        }
        return image;
    }
}

TEST (FloatField, StartsAtZeroAndOrientationIsTheTensorAppliedToTheXAxis)
{
    FloatField empty (3, 2);
    ASSERT_EQ (empty.getCellCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (empty.data[i], 0.0f);
    // A negative side has to count as no cells, not as -4 * 5 = -20.
    FloatField negative (-4, 5);
    EXPECT_EQ (negative.getCellCount(), 0);

    // The angle is that of the vector (jxx, jxy), so (1, -1) gives -pi/4. The values 5 and 9 for
    // jyy must have no influence.
    struct Case { float jxx, jxy, jyy, angle; };
    const Case cases[] = {
        { 0.0f, 1.0f, 5.0f, kPi / 2.0f },   // (0, 1)
        { -1.0f, 0.0f, 0.0f, kPi },          // (-1, 0)
        { 2.0f, 0.0f, 9.0f, 0.0f },
        { 1.0f, -1.0f, 0.0f, -kPi / 4.0f },
    };
    CImg<float> tensors (4, 1, 1, 3, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        tensors (i, 0, 0, 0) = cases[i].jxx;
        tensors (i, 0, 0, 1) = cases[i].jxy;
        tensors (i, 0, 0, 2) = cases[i].jyy;
    }
    const auto field = FloatField::fromVectorField (tensors);
    ASSERT_EQ (field->width, 4);
    ASSERT_EQ (field->height, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (field->at (i, 0), cases[i].angle, 1e-6f) << i;
}

TEST (FloatField, CoherenceTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Coherence is ((Jxx - Jyy)^2 + 4 Jxy^2) / (Jxx + Jyy)^2, with a small term that keeps the
    // divisor above zero. A NaN in the tensor has to come out as 0.
    const auto tensors = tensorRow ({ { 3.0f, 0.0f, 3.0f },     // uniform: 0
                                      { 4.0f, 0.0f, 0.0f },     // one direction: 1
                                      { 0.0f, 0.0f, 0.0f },     // all zero: 0 through the 1e-8 term
                                      { 3.0f, 1.0f, 1.0f },     // (4 + 4) / 16
                                      { nan, 0.0f, 1.0f } });
    FloatField field (5, 1);
    computeCoherenceMap (field, tensors);
    const float expected[] = { 0.0f, 1.0f, 0.0f, 0.5f, 0.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (field.data[i], expected[i], 1e-6f) << i;

    FloatField other (4, 1);
    // The 7 is a marker: this field has 4 cells and the tensors 5, and both functions must return
    // without writing.
    other.data[0] = 7.0f;
    computeCoherenceMap (other, tensors);   // another size: untouched
    computeEdgeStrengthMap (other, tensors);
    EXPECT_EQ (other.data[0], 7.0f);
}

TEST (FloatField, EdgeStrengthScalesByTheNinetyNinthPercentile)
{
    // 100 cells with s = 0..99 (trace s^2, in a shuffled order): index 99 of 100 is the largest.
    CImg<float> tensors (10, 10, 1, 3, 0.0f);
    for (int i = 0; i < 100; ++i)
    {
        // 37 and 100 have no common factor, so s takes each value from 0 to 99 exactly once. The
        // cell's strength is the root of the trace, 0.25 s^2 + 0.75 s^2, which is s again.
        const int s = (i * 37) % 100;
        tensors (i % 10, i / 10, 0, 0) = (float) (s * s) * 0.25f;
        tensors (i % 10, i / 10, 0, 2) = (float) (s * s) * 0.75f;
    }
    FloatField field (10, 10);
    computeEdgeStrengthMap (field, tensors);
    for (int i = 0; i < 100; ++i)
        EXPECT_NEAR (field.data[i], (float) ((i * 37) % 100) / 99.0f, 1e-5f);

    // 200 cells: index 198 holds the second largest value, so the largest saturates.
    CImg<float> wide (200, 1, 1, 3, 0.0f);
    for (int i = 0; i < 200; ++i)
        wide (i, 0, 0, 0) = (float) (i * i);
    FloatField wideField (200, 1);
    computeEdgeStrengthMap (wideField, wide);
    // The strengths are 0..199 and the divisor is 198. Cell 199 would give 199 / 198, so it is
    // clamped to 1.
    EXPECT_NEAR (wideField.data[100], 100.0f / 198.0f, 1e-6f);
    EXPECT_EQ (wideField.data[199], 1.0f);

    // A flat photo stays all zero; negative traces count as 0.
    const auto flat = tensorRow ({ { 0.0f, 3.0f, 0.0f }, { -2.0f, 0.0f, 1.0f } });
    FloatField flatField (2, 1);
    computeEdgeStrengthMap (flatField, flat);
    EXPECT_EQ (flatField.data[0], 0.0f);
    EXPECT_EQ (flatField.data[1], 0.0f);

    // Below the 1e-8 limit the raw values stay.
    const auto tiny = tensorRow ({ { 1e-18f, 0.0f, 0.0f } });
    FloatField tinyField (1, 1);
    computeEdgeStrengthMap (tinyField, tiny);
    // The root of 1e-18 is 1e-9. Scaling by the percentile would have lifted this to 1 and shown
    // noise as a full edge.
    EXPECT_NEAR (tinyField.data[0], 1e-9f, 1e-12f);
}

TEST (StrokeFields, RebuildFromAPhotoAndDefinedAngleWithoutAField)
{
    // Without fields a lookup answers 0. The clearing matters because the fields outlive a single
    // test.
    clearStrokeFields();
    EXPECT_EQ (strokeAngleAt (5.0f, 5.0f, 10, 10), 0.0f);

    // Vertical stripes: edges run up and down, so every strong edge has one direction.
    auto photo = filtertest::blankRgba (40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            photo->setPixel ((x / 5) % 2 ? 0xffffffffu : 0x000000ffu, x, y);
    rebuildStrokeFields (*photo);
    ASSERT_NE (strokeAngleField, nullptr);
    ASSERT_NE (strokeCoherenceField, nullptr);
    ASSERT_NE (strokeEdgeField, nullptr);
    int w = 0, h = 0;
    tensorWorkingSize (40, 20, w, h);
    EXPECT_EQ (strokeAngleField->width, w);
    EXPECT_EQ (strokeAngleField->height, h);
    EXPECT_EQ (strokeCoherenceField->width, strokeEdgeField->width);

    float maxEdge = 0.0f, maxCoherence = 0.0f;
    for (int i = 0; i < strokeEdgeField->getCellCount(); ++i)
    {
        maxEdge = std::max (maxEdge, strokeEdgeField->data[i]);
        maxCoherence = std::max (maxCoherence, strokeCoherenceField->data[i]);
        ASSERT_GE (strokeCoherenceField->data[i], 0.0f);
        ASSERT_LE (strokeCoherenceField->data[i], 1.0f);
    }
    // The percentile is never above the largest strength, so after scaling and clamping at least
    // one cell is exactly 1.
    EXPECT_EQ (maxEdge, 1.0f);
    EXPECT_GT (maxCoherence, 0.9f);

    // Lookups map the image position into the field and clamp.
    const float inside = strokeAngleAt (12.0f, 7.0f, 40, 20);
    EXPECT_EQ (inside, strokeAngleField->at ((int) (12.0f * (float) w / 40.0f), (int) (7.0f * (float) h / 20.0f)));
    // Column -50 is held at 0 and the huge row at h - 1.
    EXPECT_EQ (strokeAngleAt (-50.0f, 1e9f, 40, 20), strokeAngleField->at (0, h - 1));
    // NaN has no cell to be clamped to, so the lookup gives the same 0 as without a field.
    EXPECT_EQ (strokeAngleAt (std::nanf (""), 3.0f, 40, 20), 0.0f);

    auto empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    // An empty photo must drop the fields of the previous one, or lookups would go on using old
    // angles.
    rebuildStrokeFields (*empty);
    EXPECT_EQ (strokeAngleField, nullptr);
    EXPECT_EQ (strokeAngleAt (1.0f, 1.0f, 40, 20), 0.0f);
}
