#include "AnalysisModelFixture.h"

#include "presets/recipes/AutoPaintBuilder.h"
#include "presets/recipes/ScatteredHighlights.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace analysistest;

// The scattered highlights of an automatic painting over drawn photos with fixed
// seeds: how many points, where they may go and how large they are.

namespace
{
    /** Black and white stripes two pixels wide: busy everywhere it covers. */
    void stripe (SxImageRgbaBytes& image, int x0, int x1)
    {
        fillRect (image, x0, 0, x1, image.height, 0, 0, 0);
        for (int x = x0; x < x1; x += 4)
            fillRect (image, x, 0, std::min (x + 2, x1), image.height, 255, 255, 255);
    }
}

TEST (ScatteredHighlights, FewLargeDabsOnACalmPhotoMoreAndSmallerWhereItIsBusy)
{
    constexpr int kW = 400, kH = 300;
    const float dab = scatterDabSize (kW, kH, 0.0f);
    EXPECT_NEAR (dab, 0.04f * std::sqrt ((float) (kW * kH)), 1e-3f);
    EXPECT_NEAR (scatterDabSize (kW, kH, 40.0f), 2.5f * 0.575f * 40.0f, 1e-3f);   // a base of larger strokes

    auto calm = makeFilled (kW, kH, 120, 140, 160);
    auto busy = makeFilled (kW, kH, 0, 0, 0);
    stripe (*busy, 0, kW);

    // A drawn budget of 300..1000 thinned by the dab size: on a calm photo every
    // dab is as large as it gets (1.25) and the thinning (0.4 cubed) leaves 40..64;
    // on a busy one the dabs are small (1..1.1) and 40..125 remain.
    struct Case { const char* what; const SxImageRgbaBytes* photo; int minCount, maxCount; float minSize, maxSize; };
    const Case cases[] = {
        { "calm", calm.get(), 40, 64, 1.25f, 1.25f },
        { "busy", busy.get(), 40, 125, 1.0f, 1.1f },
    };
    for (const auto& c : cases)
        for (int seed = 1; seed <= 6; ++seed)
        {
            SCOPED_TRACE (juce::String (c.what) + " seed " + juce::String (seed));
            const auto points = scatterHighlightPoints (*c.photo, {}, dab, seededRecipeRandom (seed));
            EXPECT_GE ((int) points.size(), c.minCount);
            EXPECT_LE ((int) points.size(), c.maxCount);
            for (const auto& p : points)
            {
                ASSERT_TRUE (p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f) << p.x << ", " << p.y;
                ASSERT_GE (p.size, c.minSize - 1e-5f);
                ASSERT_LE (p.size, c.maxSize + 1e-5f);
            }
        }

    // Half calm, half busy: the calm half gets the larger dabs.
    auto half = makeFilled (kW, kH, 120, 140, 160);
    stripe (*half, kW / 2, kW);
    const auto points = scatterHighlightPoints (*half, {}, dab, seededRecipeRandom (3));
    float calmLeft = 0.0f, busyRight = 0.0f;
    int left = 0, right = 0;
    for (const auto& p : points)
    {
        if (p.x < 0.4f)
            calmLeft += p.size, ++left;
        else if (p.x > 0.6f)
            busyRight += p.size, ++right;
    }
    ASSERT_GT (left, 5);
    ASSERT_GT (right, 5);
    EXPECT_GT (calmLeft / (float) left, busyRight / (float) right + 0.1f);

    // Without a dab size the factors are the raw 0.35..0.9.
    for (const auto& p : scatterHighlightPoints (*half, {}, 0.0f, seededRecipeRandom (4)))
    {
        ASSERT_GE (p.size, 0.35f);
        ASSERT_LE (p.size, 0.9f);
    }
}

TEST (ScatteredHighlights, FacesStayClearAndTheSameSeedGivesTheSamePoints)
{
    constexpr int kW = 400, kH = 300;
    auto photo = makeFilled (kW, kH, 90, 110, 70);
    // Two faces in image pixels; each is kept clear with 6 % of the image around it.
    const std::vector<PixelRect> faces { { 100.0f, 60.0f, 200.0f, 180.0f }, { 280.0f, 200.0f, 340.0f, 260.0f } };
    const float dab = scatterDabSize (kW, kH, 0.0f);

    int total = 0;
    for (int seed = 1; seed <= 8; ++seed)
    {
        const auto points = scatterHighlightPoints (*photo, faces, dab, seededRecipeRandom (seed));
        total += (int) points.size();
        for (const auto& p : points)
            for (const auto& f : faces)
            {
                const bool inside = p.x >= f.left / kW - 0.06f && p.x <= f.right / kW + 0.06f
                                 && p.y >= f.top / kH - 0.06f && p.y <= f.bottom / kH + 0.06f;
                ASSERT_FALSE (inside) << "seed " << seed << ": " << p.x << ", " << p.y;
            }
    }
    EXPECT_GE (total, 8 * 40);   // the faces leave enough room for the whole count

    const auto key = [] (const std::vector<ScatterPoint>& points)
    {
        std::vector<float> values;
        for (const auto& p : points)
            values.insert (values.end(), { p.x, p.y, p.size });
        return values;
    };
    const auto a = scatterHighlightPoints (*photo, faces, dab, seededRecipeRandom (21));
    const auto b = scatterHighlightPoints (*photo, faces, dab, seededRecipeRandom (21));
    const auto c = scatterHighlightPoints (*photo, faces, dab, seededRecipeRandom (22));
    EXPECT_EQ (key (a), key (b));
    EXPECT_NE (key (a), key (c));

    // A face over the whole photo leaves no room: nothing is placed (the search is bounded).
    EXPECT_TRUE (scatterHighlightPoints (*photo, { { 0.0f, 0.0f, (float) kW, (float) kH } }, dab, seededRecipeRandom (1)).empty());
}
