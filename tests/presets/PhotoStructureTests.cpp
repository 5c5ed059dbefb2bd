/*
 * Checks the small grids that describe where a photo has subject, faces, edges and fine detail,
 * and the helpers built around them. analysePhotoStructure starts from a photo, while
 * buildPhotoStructureGrids takes lightness and subject values directly, so most tests can feed it
 * arrays with known answers. The resulting structure then goes to recipeDensityWeights, which
 * spreads a budget over the cells for a given role. The remaining tests cover box means, the
 * merging of face boxes, local contrast, and mask thumbnails and coverage. Grids are stored row by
 * row, so cell x, y is at y * w + x.
 */
#include "AnalysisModelFixture.h"

#include "core/raster/SxImageAlphaByte.h"
#include "presets/analysis/PhotoStructure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

using namespace analysistest;

namespace
{
    // An empty grid gives 0 instead of a division by zero. The float start value matters, because
    // std::accumulate sums in the type of that value and an integer would cut off each fraction.
    float mean (const std::vector<float>& v)
    {
        return v.empty() ? 0.0f : std::accumulate (v.begin(), v.end(), 0.0f) / (float) v.size();
    }
}

TEST (PhotoStructure, GridSizes)
{
    struct Case { int w, h, gw, gh; };
    // The longer side is limited to 256: 4000 x 3000 gives 3000 * 256 / 4000 = 192 rows. A smaller
    // photo keeps its size, and 2 * 256 / 1000 = 0.512 still comes out as one row.
    const Case cases[] = { { 4000, 3000, 256, 192 }, { 100, 50, 100, 50 }, { 1000, 2, 256, 1 } };
    for (const auto& c : cases)
    {
        auto photo = makeFilled (c.w, c.h, 120, 90, 60);
        const auto p = analysePhotoStructure (photo.get(), nullptr, {});
        EXPECT_EQ (p.width, c.gw);
        EXPECT_EQ (p.height, c.gh);
        EXPECT_TRUE (p.isValid());
        EXPECT_EQ (p.focusGrid.size(), (size_t) c.gw * (size_t) c.gh);
    }
    // Without a photo the structure is invalid, but its scale is the neutral 1.
    const auto cleared = analysePhotoStructure (nullptr, nullptr, {});
    EXPECT_FALSE (cleared.isValid());
    EXPECT_FLOAT_EQ (cleared.subjectScale, 1.0f);
}

TEST (PhotoStructure, SubjectAcceptedOnlyBetweenHalfAPercentAndNinetyEight)
{
    const int w = 100, h = 100;
    std::vector<float> L ((size_t) w * h, 0.5f);
    struct Case { float value; bool accepted; };
    // A uniform subject value: its smoothed mean is the value itself.
    const Case cases[] = { { 0.004f, false }, { 0.005f, true }, { 0.98f, true }, { 0.99f, false } };
    // Both limits are inclusive: 0.005 and 0.98 are accepted, 0.004 and 0.99 are not.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        const std::vector<float> S ((size_t) w * h, c.value);
        const auto p = buildPhotoStructureGrids (w, h, L, S, {});
        EXPECT_EQ (p.hasSubject, c.accepted);
        EXPECT_NEAR (p.subjectCoverage, c.accepted ? c.value : 0.0f, 1e-4f);
        // A rejected subject must leave nothing in the grid. The helper's mean is 0 for an empty
        // grid as well as for one full of zeros, so either form passes.
        EXPECT_NEAR (mean (p.subjectGrid), c.accepted ? c.value : 0.0f, 1e-4f);
    }
}

TEST (PhotoStructure, SubjectScaleFromFacesOrSubject)
{
    const int w = 64, h = 64;
    std::vector<float> L ((size_t) w * h, 0.5f);
    // The expected scale is the root of 0.3, about 0.548. The larger face in the next check
    // reaches 1.
    EXPECT_NEAR (buildPhotoStructureGrids (w, h, L, {}, { { 0.4f, 0.4f, 0.5f, 0.6f } }).subjectScale, std::sqrt (0.12f / 0.4f), 1e-4f);
    EXPECT_NEAR (buildPhotoStructureGrids (w, h, L, {}, { { 0.2f, 0.2f, 0.7f, 0.7f } }).subjectScale, 1.0f, 1e-6f);
    // A subject covering 0.1 gives the root of 0.1 / 0.4, which is 0.5. By the same rule 0.02
    // would give about 0.22, but the result is held at 0.45.
    EXPECT_NEAR (buildPhotoStructureGrids (w, h, L, std::vector<float> ((size_t) w * h, 0.1f), {}).subjectScale, 0.5f, 1e-3f);
    EXPECT_NEAR (buildPhotoStructureGrids (w, h, L, std::vector<float> ((size_t) w * h, 0.02f), {}).subjectScale, 0.45f, 1e-6f);
    // A face box of no size is skipped.
    const auto none = buildPhotoStructureGrids (w, h, L, {}, { { 0.3f, 0.3f, 0.3f, 0.6f } });
    EXPECT_FALSE (none.hasFaces);
    EXPECT_FLOAT_EQ (none.subjectScale, 1.0f);
}

TEST (PhotoStructure, FaceGridIsFullInsideAndFallsToTheRim)
{
    const int w = 100, h = 100;
    std::vector<float> L ((size_t) w * h, 0.5f);
    // Face box 0.3..0.7 both ways: rx = 0.24, ry = 0.26 around (0.5, 0.5).
    const auto p = buildPhotoStructureGrids (w, h, L, {}, { { 0.3f, 0.3f, 0.7f, 0.7f } });
    // The box is 0.4 wide and high, so the ellipse reaches 0.6 of the width sideways and 0.65 of
    // the height up and down, a little past the box on each side.
    ASSERT_TRUE (p.hasFaces);
    auto at = [&] (int x, int y) { return p.faceGrid[(size_t) y * w + x]; };
    EXPECT_FLOAT_EQ (at (50, 50), 1.0f);
    EXPECT_FLOAT_EQ (at (50 + 14, 50), 1.0f);       // d = 0.605: inside the inner 65 %
    EXPECT_GT (at (50 + 20, 50), 0.0f);             // d = 0.85: on the slope
    EXPECT_LT (at (50 + 20, 50), 1.0f);
    // Distances count from cell centres: column 75 lies at 0.755, and 0.255 / 0.24 is about 1.06,
    // just outside.
    EXPECT_FLOAT_EQ (at (50 + 25, 50), 0.0f);       // past the rim
    EXPECT_FLOAT_EQ (at (2, 2), 0.0f);
    // The focus is at least the face.
    EXPECT_GE (p.focusGrid[(size_t) 50 * w + 50], 1.0f);
}

TEST (PhotoStructure, EdgesOfADrawnStepAndWeightedEdge)
{
    const int w = 64, h = 32;
    std::vector<float> L ((size_t) w * h, 0.0f);
    // The right half is white from column 32 on, so the only edge is the vertical line there and
    // column 2 lies in flat black.
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            L[(size_t) y * w + x] = 1.0f;
    const auto p = buildPhotoStructureGrids (w, h, L, {}, {});
    EXPECT_GT (p.edgeGrid[(size_t) 16 * w + 32], 0.9f);
    EXPECT_FLOAT_EQ (p.edgeGrid[(size_t) 16 * w + 2], 0.0f);
    // No subject and no faces: every cell weighs 1.
    EXPECT_NEAR (p.weightedEdge, mean (p.edgeGrid), 1e-5f);
    EXPECT_FLOAT_EQ (p.fineGrid[(size_t) 16 * w + 2], 0.0f);
}

TEST (PhotoStructure, BoxMeansAndGridMeanInBox)
{
    // The ones form a plus sign with a sum of 5, so the centre, the corner and the whole grid have
    // means that are easy to tell apart.
    const std::vector<float> grid { 0, 1, 0, 1, 1, 1, 0, 1, 0 };
    const auto m = boxMeanGrid (grid, 3, 3, 1);
    EXPECT_NEAR (m[4], 5.0f / 9.0f, 1e-6f);   // centre: all nine
    // The window is cut at the border and divided by the cells that remain: 0, 1, 1 and 1 make
    // 3/4, where dividing by nine would give 1/3.
    EXPECT_NEAR (m[0], 3.0f / 4.0f, 1e-6f);   // corner: the four inside
    // A large radius costs the same and gives the overall mean everywhere.
    EXPECT_NEAR (boxMeanGrid (grid, 3, 3, 10)[8], 5.0f / 9.0f, 1e-6f);

    EXPECT_NEAR (gridMeanInBox (grid, 3, 3, { 0.0f, 0.0f, 1.0f, 1.0f }), 5.0f / 9.0f, 1e-6f);
    // On a grid of 3 the box spans 1.02 to 1.8 across and 0 to 0.9 down, which is the single cell
    // in the middle of the top row.
    EXPECT_NEAR (gridMeanInBox (grid, 3, 3, { 0.34f, 0.0f, 0.6f, 0.3f }), 1.0f, 1e-6f);
    // A grid of ones means that a result of 0 can only come from the box being refused.
    const std::vector<float> ones (25, 1.0f);
    EXPECT_FLOAT_EQ (gridMeanInBox (ones, 5, 5, { 0.2f, 0.2f, 0.2f, 0.6f }), 0.0f);   // no width
    EXPECT_FLOAT_EQ (gridMeanInBox (ones, 5, 5, { 0.2f, 0.2f, 0.4f, 0.6f }), 1.0f);
    EXPECT_FLOAT_EQ (gridMeanInBox (grid, 3, 3, { std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 1.0f }), 0.0f);
    // Nine values can't be a 4 x 3 grid, so the answer is 0 and nothing is read past the end.
    EXPECT_FLOAT_EQ (gridMeanInBox (grid, 4, 3, { 0.0f, 0.0f, 1.0f, 1.0f }), 0.0f);
}

TEST (PhotoStructure, DensityWeightsFitTheBudget)
{
    const int w = 40, h = 40;
    std::vector<float> L ((size_t) w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            L[(size_t) y * w + x] = ((x / 4 + y / 4) % 2) ? 0.9f : 0.1f;   // a checkerboard: edges everywhere
    std::vector<float> S ((size_t) w * h, 0.0f);
    // The square covers 400 of 1600 cells, a share of 0.25 that lies well inside the accepted
    // range.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            S[(size_t) y * w + x] = 1.0f;
    const auto p = buildPhotoStructureGrids (w, h, L, S, {});
    ASSERT_TRUE (p.hasSubject);

    for (int role = 1; role <= 7; ++role)
    {
        SCOPED_TRACE (role);
        // A share of 1 allows every cell its full weight, so this is the unlimited result that the
        // fitted one is compared with.
        const auto raw = recipeDensityWeights (p, role, 1.0f);
        ASSERT_EQ (raw.size(), (size_t) w * h);
        for (float v : raw)
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f);
        const auto none = recipeDensityWeights (p, role, 0.0f);
        for (float v : none)
            ASSERT_FLOAT_EQ (v, 0.0f);
        const float rawSum = std::accumulate (raw.begin(), raw.end(), 0.0f);
        // The budget is 0.05 * 1600 = 80.
        const auto fitted = recipeDensityWeights (p, role, 0.05f);
        const float fittedSum = std::accumulate (fitted.begin(), fitted.end(), 0.0f);
        EXPECT_LE (fittedSum, std::max (rawSum, 0.05f * (float) (w * h)) + 1e-3f);
        // Only a role whose raw sum exceeds 80 has to be reduced. It may then end at most at 80 *
        // 1.05 + 1 = 85, which leaves room for an approximate fit.
        if (rawSum > 0.05f * (float) (w * h))
            EXPECT_LE (fittedSum, 0.05f * (float) (w * h) * 1.05f + 1.0f);
    }
    // Focal detail follows the subject; quiet areas avoid it.
    const auto focal = recipeDensityWeights (p, regionalRoleFocalDetail, 1.0f);
    const auto quiet = recipeDensityWeights (p, regionalRoleQuietAreas, 1.0f);
    // Cell 20, 20 lies inside the subject square and cell 2, 2 outside it.
    EXPECT_GE (focal[(size_t) 20 * w + 20], 0.5f);
    EXPECT_FLOAT_EQ (focal[(size_t) 2 * w + 2], 0.0f);
    EXPECT_NEAR (quiet[(size_t) 20 * w + 20], 0.0f, 1e-6f);
    // A role outside 1 to 7 gives a grid of full size with zeros, so callers can still index it.
    EXPECT_TRUE (recipeDensityWeights (p, 9, 1.0f) == std::vector<float> ((size_t) w * h, 0.0f));
}

TEST (PhotoStructure, FaceBoxMerging)
{
    auto photo = makeFilled (1000, 500, 0, 0, 0);
    PhotoAnalysis analysis;
    analysis.faceStatus = analysisStatusRan;
    // The same face twice from the detector (IoU 0.5 after normalising), and from the
    // classification one more face plus one below the 0.7 score.
    std::vector<PixelRect> faces { { 100, 100, 200, 200 }, { 133, 100, 233, 200 } };
    // These boxes are fractions of the photo while the detector's are pixels. In a 1000 x 500
    // photo the left edge 0.6 becomes 600 and the bottom 0.8 becomes 400.
    analysis.faces = { { 0.6f, 0.6f, 0.7f, 0.8f, 0.9f }, { 0.8f, 0.1f, 0.9f, 0.3f, 0.65f } };
    mergeFaceBoxes (analysis, photo.get(), faces);
    ASSERT_EQ (faces.size(), 2u);
    // Of the doubled face the first box stays, and the one from the classification is added after
    // it.
    EXPECT_NEAR (faces[0].left, 100.0f, 1e-3f);
    EXPECT_NEAR (faces[1].left, 600.0f, 1e-3f);
    EXPECT_NEAR (faces[1].bottom, 400.0f, 1e-3f);

    std::vector<PixelRect> untouched { { 1, 2, 3, 4 } };
    // Without a photo there is no size to scale by, so the list is left as it was.
    mergeFaceBoxes (analysis, nullptr, untouched);
    EXPECT_EQ (untouched.size(), 1u);
}

TEST (PhotoStructure, LocalContrastThumbnailAndCoverage)
{
    auto flat = makeFilled (200, 200, 128, 128, 128);
    EXPECT_FLOAT_EQ (sampleLocalContrast (*flat, 0.5f, 0.5f), 0.0f);
    auto stripes = makeFilled (200, 200, 0, 0, 0);
    // White stripes two pixels wide alternate with black ones of the same width.
    for (int x = 0; x < 200; x += 4)
        fillRect (*stripes, x, 0, x + 2, 200, 255, 255, 255);
    EXPECT_GT (sampleLocalContrast (*stripes, 0.5f, 0.5f), 0.0f);
    EXPECT_LE (sampleLocalContrast (*stripes, 0.5f, 0.5f), 1.0f);

    auto mask = sxAdopt (SxImageAlphaByte::createBlank (2000, 100));
    auto thumb = sxAdopt (binaryMaskThumbnail (mask.get()));
    ASSERT_NE (thumb, nullptr);
    EXPECT_EQ (thumb->width, 96);
    // 100 * 96 / 2000 is 4.8, so the height is rounded down.
    EXPECT_EQ (thumb->height, 4);
    auto one = sxAdopt (SxImageAlphaByte::createBlank (2, 1));
    // The thumbnail splits between 128 and 129: 128 becomes 0 and 129 becomes 255.
    one->pixels[0] = 128;
    one->pixels[1] = 129;
    auto oneThumb = sxAdopt (binaryMaskThumbnail (one.get()));
    EXPECT_EQ (oneThumb->pixels[0], 0);
    EXPECT_EQ (oneThumb->pixels[1], 255);
    EXPECT_EQ (binaryMaskThumbnail (nullptr), nullptr);

    auto cov = sxAdopt (SxImageAlphaByte::createBlank (4, 1));
    cov->pixels[0] = 127;
    cov->pixels[1] = 128;
    cov->pixels[2] = 255;
    // Coverage splits one step lower than the thumbnail: 128 counts here and 127 doesn't, so two
    // of four pixels give 0.5.
    EXPECT_FLOAT_EQ (maskCoverage (*cov), 0.5f);
    // A mask without pixels has coverage 0 and not the result of dividing by zero.
    auto empty = sxAdopt (SxImageAlphaByte::createEmpty());
    EXPECT_FLOAT_EQ (maskCoverage (*empty), 0.0f);
}
