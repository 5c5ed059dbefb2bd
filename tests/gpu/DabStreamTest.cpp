#include "gpu/SpriteRenderer2ColorBrush.h"

#include "core/raster/SxImageAlphaByte.h"
#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

namespace
{
    constexpr uint32_t kWhiteLight = 0xffffffffu;

    /** A second atlas laid out like the test atlas: frame 0 a left-to-right alpha ramp in
        orange, frame 1 a top-to-bottom alpha ramp in cyan. */
    std::unique_ptr<SpriteSheet> makeRampAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                picture->pixels[y * 64 + x] = PackedArgb::fromArgb ((uint8_t) (x * 8), 250, 140, 20);
                picture->pixels[y * 64 + 32 + x] = PackedArgb::fromArgb ((uint8_t) (y * 8), 20, 230, 240);
            }
        auto sheet = std::make_unique<SpriteSheet>();
        sheet->setImage (picture, true);
        sheet->setOwnsImage (true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (32 * i); f.y0 = 0.0f; f.x1 = (float) (32 * i + 31); f.y1 = 31.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    /** A fade atlas of two 8 x 8 frames: a horizontal and a vertical ramp. */
    SpriteSheet* makeRampFadeAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const auto v = (uint8_t) (x < 8 ? x * 36 : y * 36);
                picture->pixels[y * 16 + x] = PackedArgb::fromArgb (255, v, v, v);
            }
        auto* sheet = new SpriteSheet();
        sheet->setImage (picture, true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (8 * i); f.x1 = (float) (8 * i) + 7.0f; f.y0 = 0.0f; f.y1 = 7.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    SxRef<SxImageAlphaByte> makeCanvas()
    {
        SxRef<SxImageAlphaByte> c (SxImageAlphaByte::createBlank (5, 3));
        for (int i = 0; i < 15; ++i)
            c->pixels[i] = (uint8_t) (i * 17);
        return c;
    }

    struct DabStreamTest : TestAtlasRendererGlTest
    {
        std::unique_ptr<SpriteSheet> ramps = makeRampAtlas();

        void SetUp() override
        {
            TestAtlasRendererGlTest::SetUp();
            sheetList.add (ramps.get());
        }

        /** Overlapping dabs whose sheet, frame, colours, opacity, canvas strength,
            rotation and fade frames all change from one dab to the next. */
        void fillOverlappingDabs (SpriteList& list)
        {
            juce::Random random (99);
            for (int i = 0; i < 16; ++i)
            {
                auto* dab = addDab<Sprite3Color> (list, *atlas, i % 2, 4.0f + random.nextFloat() * 30.0f,
                                                  4.0f + random.nextFloat() * 30.0f, 10.0f + random.nextFloat() * 24.0f,
                                                  PackedArgb::fromArgb ((uint8_t) (100 + i * 9), (uint8_t) (i * 15), 90, (uint8_t) (250 - i * 12)),
                                                  random.nextFloat() * 3.0f, 0.4f + 0.6f * random.nextFloat());
                dab->sheetIndex = (i / 3) % 2;                 // runs of three dabs on one sheet
                dab->setSheetFrame (dab->sheetIndex == 0 ? *atlas : *ramps, i % 2);
                dab->colour2 = PackedArgb::fromArgb (255, (uint8_t) (250 - i * 15), 200, (uint8_t) (i * 15));
                dab->setCanvasStrength ((float) (i % 5) * 0.1f);
                dab->setFadeFrame1 ((i / 2) % 2);
            }
        }
    };
}

// All dabs of a list in one pass (runs of dabs per sheet) must give the pixels of drawing
// them one pass each into the same framebuffer: same order, each dab with its own values.
TEST_F (DabStreamTest, OnePassOfManyDabsEqualsOnePassPerDab)
{
    auto canvas = makeCanvas();
    std::unique_ptr<SpriteRenderer> renderers[] = {
        std::make_unique<SpriteRenderer> (sheetList),
        std::make_unique<SpriteRenderer2ColorBrush> (sheetList, canvas.get(), 1.5f, nullptr, makeRampFadeAtlas(), 0.0f,
                                                     -45.0f, 55.0f, 0.0f, kWhiteLight),
    };
    for (auto& renderer : renderers)
    {
        SpriteList all;
        fillOverlappingDabs (all);
        auto together = makeImage (64, 64, 0);
        PixelRect dirty;
        renderer->renderTile (together.get(), &all, true, nullptr, dirty, true, true, false, StrokePoint());

        auto apart = makeImage (64, 64, 0);
        for (int i = 0; i < all.size(); ++i)
        {
            SpriteList one;
            one.add (std::move (all.sprites[(size_t) i]));
            renderer->renderTile (apart.get(), &one, true, nullptr, dirty, i == 0, i == all.size() - 1, false, StrokePoint());
        }
        EXPECT_EQ (maxByteDifference (*together, *apart), 0);
    }
}

// A fresh pass keeps the framebuffer of the pass before when the size is the same; it must
// still start from the starting image or from transparent black.
TEST_F (DabStreamTest, FreshPassesOnAKeptFramebufferStartClean)
{
    SpriteRenderer renderer (sheetList);
    const uint32_t red = PackedArgb::fromArgb (255, 250, 0, 0), blue = PackedArgb::fromArgb (255, 0, 0, 250);
    SpriteList first, second;
    addDab (first, *atlas, 1, 0.0f, 0.0f, 32.0f, red);
    addDab (second, *atlas, 1, 32.0f, 32.0f, 32.0f, blue);

    PixelRect dirty;
    auto target = makeImage (64, 64, 0);
    renderer.renderTile (target.get(), &first, true, nullptr, dirty, true, false, false, StrokePoint());
    const unsigned int kept = renderer.getFramebuffer();

    auto clean = makeImage (64, 64, 0);
    renderer.renderTile (clean.get(), &second, true, nullptr, dirty, true, false, false, StrokePoint());
    EXPECT_EQ (renderer.getFramebuffer(), kept) << "the framebuffer of the same size is kept";
    auto all = makeImage (64, 64, 0);
    renderer.renderTile (all.get(), &second, true, nullptr, dirty, false, true, false, StrokePoint());
    EXPECT_EQ (all->pixels[10 * 64 + 10], 0u) << "the first pass's dab is gone";
    EXPECT_EQ (all->pixels[50 * 64 + 50], blue);

    auto start = makeImage (64, 64, PackedArgb::fromArgb (255, 0, 200, 0));
    renderer.renderTile (target.get(), &first, true, nullptr, dirty, true, false, false, StrokePoint());
    auto onStart = makeImage (64, 64, 0);
    renderer.renderTile (onStart.get(), &second, true, start.get(), dirty, true, true, false, StrokePoint());
    EXPECT_EQ (onStart->pixels[10 * 64 + 10], PackedArgb::fromArgb (255, 0, 200, 0));
    EXPECT_EQ (onStart->pixels[50 * 64 + 50], blue);

    // Another size gets a framebuffer of its own.
    auto small = makeImage (48, 40, 0);
    renderer.renderTile (small.get(), &first, true, nullptr, dirty, true, true, false, StrokePoint());
    EXPECT_EQ (small->pixels[10 * 48 + 10], red);
    EXPECT_EQ (small->pixels[35 * 48 + 40], 0u);
}

// The spill test is left out of the program while it cannot change a pixel; switching it
// on and off between passes of one renderer must switch the program with it.
TEST_F (DabStreamTest, SpillSwitchedBetweenPassesOfOneRenderer)
{
    auto white = makeImage (64, 64, 0xffffffffu);
    SpriteRenderer2ColorBrush renderer (sheetList, nullptr, 1.0f, white.get(), nullptr, 0.0f, -45.0f, 55.0f, 0.0f, kWhiteLight);
    const uint32_t black = PackedArgb::fromArgb (255, 0, 0, 0);
    for (const float spill : { 0.0f, 1.0f, 0.0f, 1.0f })
    {
        renderer.spill = spill;
        SpriteList list;
        addDab (list, *atlas, 1, 16.0f, 16.0f, 32.0f, black);
        auto target = makeImage (64, 64, 0);
        PixelRect dirty;
        renderer.renderTile (target.get(), &list, true, nullptr, dirty, true, true, false, StrokePoint());
        EXPECT_EQ (PackedArgb::getAlpha (target->pixels[32 * 64 + 32]), spill == 0.0f ? 255 : 0) << "spill " << spill;
    }
}

// A renderer that asks for batches gets each one handed back once it is drawn, in order and
// with a short last batch, and splitting the draws there leaves the pixels as they were.
TEST_F (DabStreamTest, ColourBatchesSplitTheDrawsWithoutChangingThePixels)
{
    struct BatchingRenderer : SpriteRenderer
    {
        using SpriteRenderer::SpriteRenderer;
        int batchLength = 0;
        std::vector<std::pair<int, int>> batches;
        int colourBatchLength() const override { return batchLength; }
        void colourBatchDrawn (SpriteList&, int first, int end) override { batches.emplace_back (first, end); }
    };

    BatchingRenderer renderer (sheetList);
    PixelRect dirty;
    SpriteList list;
    fillOverlappingDabs (list);
    auto whole = makeImage (64, 64, 0);
    renderer.renderTile (whole.get(), &list, true, nullptr, dirty, true, true, false, StrokePoint());
    EXPECT_TRUE (renderer.batches.empty());

    renderer.batchLength = 5;
    auto split = makeImage (64, 64, 0);
    renderer.renderTile (split.get(), &list, true, nullptr, dirty, true, true, false, StrokePoint());
    const std::vector<std::pair<int, int>> expected { { 0, 5 }, { 5, 10 }, { 10, 15 }, { 15, 16 } };
    EXPECT_EQ (renderer.batches, expected);
    EXPECT_EQ (maxByteDifference (*whole, *split), 0);
}
