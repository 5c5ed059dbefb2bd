#include "DormantOperationSupport.h"

#include "optional/imaging/gpu/shadow/HeightFieldShadows.h"

#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

/* Shadows of height fields: they fall on the side away from the light, leave what
   they must leave (no strength, opaque cut-outs), lay their colour by the 8-bit
   rules, and come out the same twice and in tiles. */
namespace shadowtest
{
    /** A field of height 0 with a raised square plateau (height 40) in the middle. */
    SxImageAlphaFloat makePlateau (int w, int h)
    {
        SxImageAlphaFloat field (w, h);
        for (int y = h / 3; y < 2 * h / 3; ++y)
            for (int x = w / 3; x < 2 * w / 3; ++x)
                field.getRow (y)[x] = 40.0f;
        return field;
    }

    /** A shading whose lights stand at the azimuths (fractions of a turn), low enough
        to cast long shadows, each with a dark blue shadow of the strength. */
    SxShading makeShading (std::initializer_list<float> azimuths, float strength)
    {
        SxShading shading;
        shading.lights.clear();
        for (float azimuth : azimuths)
        {
            auto light = std::make_unique<SxLight> (azimuth, 0.3f, PackedArgb::fromArgb (255, 255, 255, 255));
            light->shadowColor = PackedArgb::fromArgb (255, 10, 20, 90);
            light->shadowStrength = strength;
            light->shadowRadius = 4.0f;
            shading.lights.push_back (std::move (light));
        }
        return shading;
    }

    SxRef<SxImageRgbaBytes> paperShadow (const SxImageRgbaBytes& picture, const SxImageAlphaFloat& field, const SxShading& shading,
                                         int tileEdgeLimit = 0)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        SxRef<SxImageRgbaBytes> image (picture.clone());
        gpuRenderPaperShadow (*image, field, shading, 0, 3.0f);
        setTiledOperationTileEdgeForTesting (0);
        return image;
    }

    SxRef<SxImageRgbaBytes> dualShadow (const SxImageRgbaBytes& picture, const SxImageAlphaFloat& caster,
                                        const SxImageAlphaFloat& receiver, const SxShading& shading, float displacement,
                                        int tileEdgeLimit = 0)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        SxRef<SxImageRgbaBytes> image (picture.clone());
        gpuRenderPaperShadowDualDepth (*image, caster, receiver, shading, 0, displacement);
        setTiledOperationTileEdgeForTesting (0);
        return image;
    }

    /** The two-map displacement whose shadow is as long as the one-map shadow's at
        paperDisplacement: range x 5.5 x doc scale x d = range x 0.1 x paperDisplacement. */
    float dualDisplacementMatching (float paperDisplacement, const SxImageAlphaFloat& field)
    {
        const float docScale = (float) std::max (field.width, field.height) / 1024.0f;
        return paperDisplacement * 0.1f / (5.5f * docScale);
    }

    /** Pixels where the two images differ. */
    std::vector<bool> changedPixels (const SxImageRgbaBytes& image, const SxImageRgbaBytes& original)
    {
        std::vector<bool> changed (image.getPixelCount());
        for (size_t i = 0; i < changed.size(); ++i)
            changed[i] = image.pixels[i] != original.pixels[i];
        return changed;
    }

    /** A cut-out: an opaque disc on a transparent ground. */
    SxRef<SxImageRgbaBytes> makeCutOut (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (std::hypot ((float) x - (float) w / 2.0f, (float) y - (float) h / 2.0f) < (float) h / 4.0f)
                    image->setPixel (PackedArgb::fromArgb (255, 230, 120, 40), x, y);
        return image;
    }

    SxRef<SxImageRgbaBytes> dropShadow (const SxImageRgbaBytes& picture, const SxShading& shading, int tileEdgeLimit = 0)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        SxRef<SxImageRgbaBytes> image (picture.clone());
        SxImageAlphaFloat field (picture.width, picture.height);
        gpuRenderDropShadow (*image, field, shading, 60.0f, 1.0f);
        setTiledOperationTileEdgeForTesting (0);
        return image;
    }
}

TEST_F (GpuOperationTest, PaperShadowFallsAwayFromTheLight)
{
    using namespace shadowtest;
    const auto picture = gpuoptest::makePicture (96, 72, true);
    const auto field = makePlateau (96, 72);
    const auto shading = makeShading ({ 0.0f }, 0.8f);
    const auto shaded = paperShadow (*picture, field, shading);

    std::array<float, 2> away { 0.0f, 0.0f };
    shading.shadowOffset (0.0f, away, 40.0f * 0.1f * 3.0f);
    ASSERT_GT (std::hypot (away[0], away[1]), 3.0f) << "the test light casts no usable shadow";
    const float length = std::hypot (away[0], away[1]);
    // Just past the plateau's rim, on the far side from the light and on the near side.
    const auto pixelBeyondRim = [&] (float direction)
    {
        float x = 48.0f, y = 36.0f;
        while (x >= 32.0f && x < 64.0f && y >= 24.0f && y < 48.0f)
        {
            x += direction * away[0] / length;
            y += direction * away[1] / length;
        }
        return std::pair<int, int> ((int) (x + direction * away[0] / length * 2.0f), (int) (y + direction * away[1] / length * 2.0f));
    };
    const auto [fx, fy] = pixelBeyondRim (1.0f);
    const auto [nx, ny] = pixelBeyondRim (-1.0f);
    EXPECT_GT (maxByteDifference (shaded->getPixel (fx, fy), picture->getPixel (fx, fy)), 20) << "no shadow at " << fx << "," << fy;
    EXPECT_EQ (shaded->getPixel (nx, ny), picture->getPixel (nx, ny)) << "shadow towards the light at " << nx << "," << ny;
    EXPECT_EQ (shaded->getPixel (2, 2), picture->getPixel (2, 2)) << "shadow far from the plateau";

    // No strength, no shadow.
    EXPECT_TRUE (paperShadow (*picture, field, makeShading ({ 0.0f }, 0.0f))->equals (*picture));
}

TEST_F (GpuOperationTest, ShadowLayingFollowsTheEightBitRules)
{
    const uint32_t shadow = PackedArgb::fromArgb (255, 10, 20, 90);
    struct Case { const char* name; uint32_t pixel; uint8_t mask; uint8_t strength; uint32_t paper; uint32_t under; };
    const Case cases[] = {
        // full coverage replaces the pixel by the opaque shadow colour
        { "full", PackedArgb::fromArgb (255, 200, 100, 0), 255, 255, PackedArgb::fromArgb (255, 10, 20, 90), PackedArgb::fromArgb (255, 200, 100, 0) },
        // no mask keeps the pixel
        { "none", PackedArgb::fromArgb (128, 200, 100, 0), 0, 255, PackedArgb::fromArgb (128, 200, 100, 0), PackedArgb::fromArgb (128, 200, 100, 0) },
        // a transparent pixel takes the shadow at its coverage (a = 255 x 0.5 truncated)
        { "transparent", PackedArgb::fromArgb (0, 0, 0, 0), 255, 127,
          PackedArgb::fromArgb (127, 10, 20, 90), PackedArgb::fromArgb (127, 10, 20, 90) },
        // partial: a = 127, E = mul255(128, 255) = 128, A' = 255; channels (d E + c a) / 255
        { "partial", PackedArgb::fromArgb (255, 200, 100, 0), 255, 127,
          PackedArgb::fromArgb (255, (uint8_t) ((200 * 128 + 10 * 127) / 255), (uint8_t) ((100 * 128 + 20 * 127) / 255), (uint8_t) ((0 * 128 + 90 * 127) / 255)),
          PackedArgb::fromArgb (255, 200, 100, 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto mask = makeUniformImage (1, 1, PackedArgb::fromArgb (255, c.mask, c.mask, c.mask));
        const auto paper = makeUniformImage (1, 1, c.pixel);
        layPaperShadow (*paper, *mask, PackedArgb::withAlpha (shadow, c.strength));
        EXPECT_EQ (paper->pixels[0], c.paper);
        const auto under = makeUniformImage (1, 1, c.pixel);
        layUnderShadow (*under, *mask, PackedArgb::withAlpha (shadow, c.strength));
        EXPECT_EQ (under->pixels[0], c.under);
    }
    EXPECT_EQ (mul255 (255, 255), 255);
    EXPECT_EQ (mul255 (128, 255), 128);
    EXPECT_EQ (mul255 (0, 200), 0);
}

TEST_F (GpuOperationTest, DropShadowKeepsTheCutOutAndShadesTheGroundBeside)
{
    using namespace shadowtest;
    const auto cutOut = makeCutOut (96, 72);
    for (const auto& azimuths : { std::vector<float> { 0.0f }, std::vector<float> { 0.0f, 0.5f } })
    {
        SCOPED_TRACE (std::to_string (azimuths.size()) + " lights");
        SxShading shading = makeShading ({}, 0.7f);
        for (float azimuth : azimuths)
        {
            // Low and high above the ground: a shadow several pixels long.
            auto light = std::make_unique<SxLight> (azimuth, 0.0f, PackedArgb::fromArgb (255, 255, 255, 255));
            light->shadowColor = PackedArgb::fromArgb (255, 10, 20, 90);
            light->shadowStrength = 0.7f;
            light->shadowRadius = 2.0f;
            light->shadowHeight = 40.0f;
            shading.lights.push_back (std::move (light));
        }
        const auto shaded = dropShadow (*cutOut, shading);
        int shadedGround = 0;
        for (size_t i = 0; i < cutOut->getPixelCount(); ++i)
        {
            const uint32_t before = cutOut->pixels[i], after = shaded->pixels[i];
            if (PackedArgb::getAlpha (before) == 255)
                ASSERT_EQ (after, before) << "an opaque pixel changed at " << i;
            else if (PackedArgb::getAlpha (after) > 0)
            {
                ++shadedGround;
                ASSERT_EQ (after & 0xffffff00u, PackedArgb::fromArgb (0, 10, 20, 90)) << "the ground took another colour at " << i;
            }
        }
        EXPECT_GT (shadedGround, 50);
        EXPECT_EQ (PackedArgb::getAlpha (shaded->getPixel (0, 0)), 0) << "the far corner took shade";
    }
}

TEST_F (GpuOperationTest, ShadowsGiveTheSameBytesTwiceAndInTiles)
{
    using namespace shadowtest;
    const auto picture = gpuoptest::makePicture (96, 72, true);
    const auto field = makePlateau (96, 72);
    const auto shading = makeShading ({ 0.1f, 0.6f }, 0.8f);
    const auto paper = paperShadow (*picture, field, shading);
    EXPECT_TRUE (paper->equals (*paperShadow (*picture, field, shading)));
    EXPECT_TRUE (paper->equals (*paperShadow (*picture, field, shading, 40))) << "paper shadow in tiles of 40";
    EXPECT_TRUE (paper->equals (*paperShadow (*picture, field, shading, 23))) << "paper shadow in tiles of 23";

    const auto cutOut = makeCutOut (96, 72);
    const auto drop = dropShadow (*cutOut, shading);
    EXPECT_TRUE (drop->equals (*dropShadow (*cutOut, shading)));
    EXPECT_TRUE (drop->equals (*dropShadow (*cutOut, shading, 40))) << "drop shadow in tiles of 40";
}

TEST_F (GpuOperationTest, DualDepthShadowFallsAwayFromTheLightOntoTheReceivingRelief)
{
    using namespace shadowtest;
    const auto picture = gpuoptest::makePicture (96, 72, true);
    const auto plateau = makePlateau (96, 72);
    const SxImageAlphaFloat ground (96, 72);
    const auto shading = makeShading ({ 0.0f }, 0.8f);
    const float displacement = dualDisplacementMatching (3.0f, plateau);
    const auto shaded = dualShadow (*picture, plateau, ground, shading, displacement);

    std::array<float, 2> away { 0.0f, 0.0f };
    shading.shadowOffset (0.0f, away, 40.0f * 0.1f * 3.0f);
    const float length = std::hypot (away[0], away[1]);
    ASSERT_GT (length, 3.0f) << "the test light casts no usable shadow";
    const float ux = away[0] / length, uy = away[1] / length;
    // Walks from the plateau's centre out past its rim, then on by the steps.
    const auto beyondRim = [&] (float direction, float steps)
    {
        float x = 48.0f, y = 36.0f;
        while (x >= 32.0f && x < 64.0f && y >= 24.0f && y < 48.0f)
            x += direction * ux, y += direction * uy;
        return std::pair<int, int> ((int) (x + direction * ux * steps), (int) (y + direction * uy * steps));
    };
    const auto [fx, fy] = beyondRim (1.0f, 2.0f);
    const auto [nx, ny] = beyondRim (-1.0f, 2.0f);
    const auto [ex, ey] = beyondRim (1.0f, length + 3.0f);
    EXPECT_GT (maxByteDifference (shaded->getPixel (fx, fy), picture->getPixel (fx, fy)), 20) << "no shadow at " << fx << "," << fy;
    EXPECT_EQ (shaded->getPixel (nx, ny), picture->getPixel (nx, ny)) << "shadow towards the light at " << nx << "," << ny;
    EXPECT_EQ (shaded->getPixel (ex, ey), picture->getPixel (ex, ey)) << "shadow longer than the light casts at " << ex << "," << ey;
    EXPECT_EQ (shaded->getPixel (2, 2), picture->getPixel (2, 2)) << "shadow far from the plateau";

    // A receiving relief as high as the plateau everywhere is above the whole shadow.
    SxImageAlphaFloat high (96, 72);
    std::fill_n (high.data, high.getValueCount(), 40.0f);
    EXPECT_TRUE (dualShadow (*picture, plateau, high, shading, displacement)->equals (*picture)) << "shade above the caster";

    // Nothing to cast, or nothing to show: the picture stays.
    struct Case { const char* name; float strength; float displacement; bool flatCaster; };
    const Case unchanged[] = {
        { "strength 0", 0.0f, displacement, false },
        { "displacement 0", 0.8f, 0.0f, false },
        { "flat casting relief", 0.8f, displacement, true },
    };
    for (const auto& c : unchanged)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (dualShadow (*picture, c.flatCaster ? ground : plateau, ground, makeShading ({ 0.0f }, c.strength), c.displacement)
                         ->equals (*picture));
    }
}

TEST_F (GpuOperationTest, DualDepthShadowWithOneMapTwiceCastsTheOneMapShadowUnblurred)
{
    // With B = A the two-map shadow is the one-map shadow of the same length without
    // its blur (a light of shadow radius 0 has none). The one-map ray takes 32 steps
    // and fades its shade in over 4 % of the range, the two-map ray one step per depth
    // step over 4 / 255, so their rims and tails differ a little: the shaded areas must
    // overlap by 90 % of their union, at most 15 % of them may differ by more than 24
    // levels (measured: 0 to 9 %), and the plateau's top stays unshaded.
    using namespace shadowtest;
    const auto picture = gpuoptest::makePicture (96, 72, true);
    const auto plateau = makePlateau (96, 72);
    for (float azimuth : { 0.0f, 0.3f, 0.7f })
    {
        SCOPED_TRACE ("azimuth " + std::to_string (azimuth));
        auto shading = makeShading ({ azimuth }, 0.8f);
        shading.lights[0]->shadowRadius = 0.0f;
        SxRef<SxImageRgbaBytes> one (picture->clone());
        gpuRenderPaperShadow (*one, plateau, shading, 0, 3.0f);
        const auto two = dualShadow (*picture, plateau, plateau, shading, dualDisplacementMatching (3.0f, plateau));

        const auto inOne = changedPixels (*one, *picture), inTwo = changedPixels (*two, *picture);
        int both = 0, either = 0, farApart = 0;
        for (size_t i = 0; i < inOne.size(); ++i)
        {
            both += inOne[i] && inTwo[i];
            either += inOne[i] || inTwo[i];
            farApart += maxByteDifference (one->pixels[i], two->pixels[i]) > 24;
        }
        ASSERT_GT (either, 60) << "no shadow to compare";
        EXPECT_GE (both * 10, either * 9) << both << " shaded by both of " << either;
        EXPECT_LE (farApart * 100, either * 15) << farApart << " pixels shaded differently";
        EXPECT_EQ (two->getPixel (48, 36), picture->getPixel (48, 36)) << "the plateau shades its own top";
    }
}

TEST_F (GpuOperationTest, DualDepthShadowGivesTheSameBytesTwiceAndInTiles)
{
    using namespace shadowtest;
    const auto picture = gpuoptest::makePicture (96, 72, true);
    // A plateau on a hillside: every tile sees another range of heights, so a tile
    // measured by its own range would cast other shadows.
    auto plateau = makePlateau (96, 72);
    for (int y = 0; y < plateau.height; ++y)
        for (int x = 0; x < plateau.width; ++x)
            plateau.getRow (y)[x] += (float) y * 0.3f;
    // A receiving relief that slopes up to the right and is smaller than the caster:
    // both bytes of the depth image vary, and the part beyond it reads as 0.
    SxImageAlphaFloat slope (90, 70);
    for (int y = 0; y < slope.height; ++y)
        for (int x = 0; x < slope.width; ++x)
            slope.getRow (y)[x] = (float) x * 0.2f;
    const auto shading = makeShading ({ 0.1f, 0.6f }, 0.8f);
    const float displacement = dualDisplacementMatching (3.0f, plateau);
    const auto whole = dualShadow (*picture, plateau, slope, shading, displacement);
    EXPECT_FALSE (whole->equals (*picture));
    EXPECT_TRUE (whole->equals (*dualShadow (*picture, plateau, slope, shading, displacement)));
    for (int edge : { 40, 23 })
        EXPECT_TRUE (whole->equals (*dualShadow (*picture, plateau, slope, shading, displacement, edge))) << "in tiles of " << edge;
}
