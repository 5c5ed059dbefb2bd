#include "optional/imaging/sprites/SpriteRenderer2NormalBrush.h"
#include "optional/imaging/sprites/SpriteRendererCharcoal.h"
#include "optional/imaging/sprites/SpriteRendererColorBrush.h"

#include "core/raster/SxImageAlphaByte.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include <functional>
#include <memory>

namespace
{
    constexpr uint32_t kWhiteLight = 0xffffffffu;

    /** A w x h canvas whose value at column x is 0 for x % 4 < 2, else 255. */
    SxRef<SxImageAlphaByte> makeStripedCanvas (int w = 4, int h = 4)
    {
        SxRef<SxImageAlphaByte> c (SxImageAlphaByte::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c->pixels[y * w + x] = (x % 4) < 2 ? 0 : 255;
        return c;
    }

    /** A 3 x 3 canvas of distinct grey steps: a grain whose period no tile edge divides. */
    SxRef<SxImageAlphaByte> makeOddCanvas()
    {
        SxRef<SxImageAlphaByte> c (SxImageAlphaByte::createBlank (3, 3));
        for (int i = 0; i < 9; ++i)
            c->pixels[i] = (uint8_t) (i * 28);
        return c;
    }

    /** A fade atlas of two 8 x 8 frames: 0 white, 1 black. */
    SpriteSheet* makeFadeAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                picture->pixels[y * 16 + x] = x < 8 ? 0xffffffffu : PackedArgb::fromArgb (255, 0, 0, 0);
        auto* sheet = new SpriteSheet();
        sheet->setImage (picture, true);
        sheet->setOwnsImage (true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (8 * i) + 2.0f; f.x1 = (float) (8 * i) + 5.0f; f.y0 = 2.0f; f.y1 = 5.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    /** Photo of the target's size: colours vary across it so the spill test bites. */
    SxRef<SxImageRgbaBytes> makePhoto()
    {
        auto photo = makeImage (64, 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                photo->pixels[y * 64 + x] = PackedArgb::fromArgb (255, (uint8_t) (x * 4), (uint8_t) (x * 4), (uint8_t) (y * 4));
        return photo;
    }

    struct ExtraBrushRendererTest : RendererGlTest
    {
        std::unique_ptr<SpriteSheet> blobs = makeBlobAtlas();   // coloured texels: red and green vary (normals)
        std::unique_ptr<SpriteSheet> atlas = makeTestAtlas();   // frame 1 opaque over the whole quad
        SpriteSheetList blobList, atlasList;
        SxRef<SxImageRgbaBytes> photo = makePhoto();
        SxRef<SxImageAlphaByte> striped = makeStripedCanvas();
        SxRef<SxImageAlphaByte> odd = makeOddCanvas();

        void SetUp() override
        {
            RendererGlTest::SetUp();
            blobList.add (blobs.get());
            atlasList.add (atlas.get());
        }

        /** Overlapping two-colour dabs of both frames, turned, with canvas strengths,
            options and fade frames that differ from dab to dab. */
        void fillDabs (SpriteList& list, const SpriteSheet& sheet)
        {
            for (int i = 0; i < 9; ++i)
            {
                auto* dab = addDab<Sprite3Color> (list, sheet, i % 2, 2.0f + 6.0f * (float) i, 3.0f + 5.0f * (float) (i % 5), 22.0f,
                                                  PackedArgb::fromArgb (230, (uint8_t) (30 * i), 200, 90), 0.35f * (float) i,
                                                  0.5f + 0.05f * (float) i);
                dab->colour2 = PackedArgb::fromArgb (255, 20, (uint8_t) (20 * i), 220);
                dab->setCanvasStrength (0.12f * (float) i);
                dab->setOptions (0.0f, 0.3f + 0.1f * (float) i, 0.0f);
                dab->setFadeFrame1 (i % 2);
            }
        }

        /** One dab of the atlas's opaque frame over (16, 16) .. (47, 47), drawn with the
            GPU read-back into a transparent 64 x 64 image. */
        SxRef<SxImageRgbaBytes> drawOpaqueDab (SpriteRenderer& renderer, const SpriteSheet& sheet, int frame, uint32_t colour,
                                               float canvasStrength, float lightStrength = 0.0f, int fadeFrame = -1,
                                               uint32_t colour2 = 0, float x = 16.0f)
        {
            SpriteList list;
            auto* dab = addDab<Sprite3Color> (list, sheet, frame, x, 16.0f, 32.0f, colour);
            dab->setCanvasStrength (canvasStrength);
            dab->setOptions (0.0f, lightStrength, 0.0f);
            dab->colour2 = colour2;
            dab->setFadeFrame1 (fadeFrame >= 0 ? fadeFrame : 1);
            auto target = makeImage (64, 64, 0);
            renderer.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
            return target;
        }
    };
}

// Every renderer, with everything it can use switched on: the same list gives the same
// bytes twice, and the same bytes drawn in one tile and in 4 x 4 tiles of 20 pixels (the
// charcoal grain on a 3-texel canvas, whose period no tile edge divides).
TEST_F (ExtraBrushRendererTest, EachRendererRepeatsItsBytesAndTilesWithoutSeams)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<SpriteRenderer>()> make;
    };
    const Case cases[] = {
        { "normal brush", [&] { return std::make_unique<SpriteRenderer2NormalBrush> (blobList, striped.get(), 1.0f, photo.get(), makeFadeAtlas(), 0.4f, -45.0f, 55.0f, 1.0f, kWhiteLight); } },
        { "normal brush, plain", [&] { return std::make_unique<SpriteRenderer2NormalBrush> (blobList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 30.0f, 20.0f, 0.7f, PackedArgb::fromArgb (200, 255, 220, 180)); } },
        { "charcoal", [&] { return std::make_unique<SpriteRendererCharcoal> (blobList, odd.get(), 1.0f, StrokePoint { 7.0f, 2.0f }, photo.get(), 0.4f); } },
        { "charcoal, scaled grain", [&] { return std::make_unique<SpriteRendererCharcoal> (blobList, odd.get(), 3.0f, StrokePoint(), nullptr, 0.0f); } },
        { "colour brush", [&] { return std::make_unique<SpriteRendererColorBrush> (blobList, 0.6f); } },
        { "colour brush, canvas", [&] { return std::make_unique<SpriteRendererColorBrush> (blobList, 0.3f, striped.get(), 1.0f); } },
    };
    SpriteList list;
    fillDabs (list, *blobs);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto renderer = c.make();
        auto first = makeImage (64, 64, 0), second = makeImage (64, 64, 0), tiled = makeImage (64, 64, 0);
        {
            ScopedMaxTextureSize limit (16384);
            renderer->render (first.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
            c.make()->render (second.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        }
        {
            ScopedMaxTextureSize limit (96 + 20);
            renderer->render (tiled.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        }
        EXPECT_EQ (maxByteDifference (*first, *second), 0);
        EXPECT_EQ (maxByteDifference (*first, *tiled), 0);
        int covered = 0;
        for (int i = 0; i < 64 * 64; ++i)
            covered += PackedArgb::getAlpha (first->pixels[i]) > 0 ? 1 : 0;
        EXPECT_GT (covered, 300) << "the dabs were drawn";
    }
}

TEST_F (ExtraBrushRendererTest, NormalBrushIsUnlitAtDepthZeroOrStrengthZeroAndLitOtherwise)
{
    const uint32_t colour = PackedArgb::fromArgb (255, 120, 120, 120);
    const auto draw = [&] (float depth, float strength)
    {
        SpriteRenderer2NormalBrush renderer (blobList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.1f, 0.3f, depth, kWhiteLight);
        return drawOpaqueDab (renderer, *blobs, 0, colour, 0.0f, strength);
    };
    auto flatNormal = draw (0.0f, 1.0f), noLight = draw (1.0f, 0.0f), lit = draw (1.0f, 1.0f);
    EXPECT_EQ (maxByteDifference (*flatNormal, *noLight), 0);
    EXPECT_EQ (flatNormal->pixels[32 * 64 + 32], colour);
    EXPECT_GT (maxByteDifference (*flatNormal, *lit), 20) << "the sheet's normals light and shade the dab";
}

TEST_F (ExtraBrushRendererTest, NormalBrushMixesHalfWayToColourTwoUnderAWhiteFadeFrame)
{
    const uint32_t c1 = PackedArgb::fromArgb (255, 200, 20, 20), c2 = PackedArgb::fromArgb (255, 20, 20, 200);
    struct Case { int fadeFrame; int red, blue; };
    for (const Case c : { Case { 0, 110, 110 }, Case { 1, 200, 20 } })
    {
        SpriteRenderer2NormalBrush renderer (atlasList, nullptr, 1.0f, nullptr, makeFadeAtlas(), 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
        const uint32_t p = drawOpaqueDab (renderer, *atlas, 1, c1, 0.0f, 0.0f, c.fadeFrame, c2)->pixels[32 * 64 + 32];
        EXPECT_NEAR (PackedArgb::getRed (p), c.red, 1) << "fade frame " << c.fadeFrame;
        EXPECT_NEAR (PackedArgb::getBlue (p), c.blue, 1) << "fade frame " << c.fadeFrame;
    }
}

// The striped canvas is 0 in columns 0-1 (full grain value t = 1) and 255 in 2-3 (t = 0).
TEST_F (ExtraBrushRendererTest, CharcoalGrainKeepsATenthAtStrengthZeroAndIsAnchoredAtTheCanvasOffset)
{
    const uint32_t colour = PackedArgb::fromArgb (255, 40, 40, 40);
    struct Case { float strength, offsetX, dabX; int keptAlpha; };
    const Case cases[] = {
        { 0.0f, 0.0f, 16.0f, 73 },    // (0.1 / 0.35) x 255
        { 1.0f, 0.0f, 16.0f, 255 },
        { 1.0f, 0.0f, 17.0f, 255 },   // the dab moved: the grain did not
        { 1.0f, 1.0f, 16.0f, 255 },   // the anchor moved: the grain did
    };
    for (const auto& c : cases)
    {
        SpriteRendererCharcoal renderer (atlasList, striped.get(), 1.0f, StrokePoint { c.offsetX, 0.0f }, nullptr, 0.0f);
        auto img = drawOpaqueDab (renderer, *atlas, 1, colour, c.strength, 0.0f, -1, 0, c.dabX);
        for (int x = 20; x < 44; ++x)
        {
            const bool kept = ((x + (int) c.offsetX) % 4) < 2;
            EXPECT_NEAR (PackedArgb::getAlpha (img->pixels[30 * 64 + x]), kept ? c.keptAlpha : 0, 1)
                << "strength " << c.strength << " offset " << c.offsetX << " dab " << c.dabX << " x " << x;
        }
    }
}

TEST_F (ExtraBrushRendererTest, ColourBrushTonesTheBrushTowardTheDabColourBySepiaStrength)
{
    // The blob atlas's frame 0 is opaque at its centre; its 31-texel frame stretched over
    // 32 pixels puts (255, 116, 116) under pixel (31, 31).
    const uint32_t dabColour = PackedArgb::fromArgb (255, 10, 200, 60);
    struct Case { float sepia; int red, green, blue; };
    for (const Case c : { Case { 0.0f, 255, 116, 116 }, Case { 1.0f, 10, 200, 60 }, Case { 0.5f, 133, 158, 88 } })
    {
        SpriteRendererColorBrush renderer (blobList, c.sepia);
        const uint32_t p = drawOpaqueDab (renderer, *blobs, 0, dabColour, 0.0f)->pixels[31 * 64 + 31];
        EXPECT_EQ (PackedArgb::getAlpha (p), 255) << "sepia " << c.sepia;
        EXPECT_NEAR (PackedArgb::getRed (p), c.red, 1) << "sepia " << c.sepia;
        EXPECT_NEAR (PackedArgb::getGreen (p), c.green, 1) << "sepia " << c.sepia;
        EXPECT_NEAR (PackedArgb::getBlue (p), c.blue, 1) << "sepia " << c.sepia;
    }
    // With a canvas the dab's own texture strength applies the grain at the dab's place.
    for (float strength : { 0.0f, 1.0f })
    {
        SpriteRendererColorBrush renderer (atlasList, 1.0f, striped.get(), 1.0f);
        auto img = drawOpaqueDab (renderer, *atlas, 1, dabColour, strength);
        for (int x = 20; x < 44; ++x)
        {
            const bool kept = strength == 0.0f || ((x + 16) % 4) < 2;
            EXPECT_EQ (PackedArgb::getAlpha (img->pixels[30 * 64 + x]), kept ? 255 : 0) << "strength " << strength << " x " << x;
        }
    }
}
