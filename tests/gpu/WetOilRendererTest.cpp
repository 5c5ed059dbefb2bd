#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "gpu/FramebufferHelpers.h"
#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/ShaderText.h"
#include "gpu/SecondGLDisplayContext.h"
#include "gpu/SpareTexturePool.h"
#include "gpu/SpriteRendererWetOilBrush.h"

#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{
    constexpr uint32_t kWhiteLight = 0xffffffffu;

    struct WetOilRendererTest : TestAtlasRendererGlTest
    {
        std::unique_ptr<SpriteRendererWetOilBrush> makeRenderer()
        {
            return std::make_unique<SpriteRendererWetOilBrush> (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr,
                                                                0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
        }

        /** A red dab on the left, then a blue dab over its right half: the second
            dab's colour where both overlap (image 64 x 32, GPU read-back). */
        uint32_t overlapColour (SpriteRendererWetOilBrush& r)
        {
            SpriteList list;
            addDab (list, *atlas, 1, 4.0f, 4.0f, 24.0f, PackedArgb::fromArgb (255, 250, 0, 0));
            addDab (list, *atlas, 1, 16.0f, 4.0f, 24.0f, PackedArgb::fromArgb (255, 0, 0, 250));
            auto target = makeImage (64, 32, 0);
            r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
            return target->getPixel (22, 16);
        }
    };
}

TEST_F (WetOilRendererTest, LaterDabsPickUpTheWetPaintTheyCross)
{
    auto dry = makeRenderer();
    const uint32_t plain = overlapColour (*dry);
    EXPECT_LT (PackedArgb::getRed (plain), 5) << "without wetness the second dab covers the first";
    EXPECT_EQ (dry->getWetCanvasRefreshCount(), 0) << "no wetness: the canvas is never refreshed";

    auto wet = makeRenderer();
    wet->wetness = 0.8f;
    const uint32_t mixed = overlapColour (*wet);
    EXPECT_GT (PackedArgb::getRed (mixed), 100) << "the blue dab picked up red";
    EXPECT_EQ (wet->getWetCanvasRefreshCount(), 2) << "interval 1: a refresh after every dab";
}

TEST_F (WetOilRendererTest, RefreshCadenceFollowsTheInterval)
{
    for (int interval : { 1, 4, 16 })
    {
        auto r = makeRenderer();
        r->wetness = 0.5f;
        r->wetCanvasRefreshInterval = interval;
        SpriteList list;
        for (int i = 0; i < 40; ++i)
            addDab (list, *atlas, 0, (float) (i % 8) * 6.0f, (float) (i / 8) * 5.0f, 12.0f, PackedArgb::fromArgb (255, 10, 200, 30));
        auto target = makeImage (64, 48, 0);
        r->render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        EXPECT_EQ (r->getWetCanvasRefreshCount(), 40 / interval) << "interval " << interval;
    }

    auto always = makeRenderer();
    always->alwaysRefreshWetCanvas = true;
    EXPECT_NE (PackedArgb::getAlpha (overlapColour (*always)), 0);
    EXPECT_EQ (always->getWetCanvasRefreshCount(), 2) << "kept current at wetness 0 when asked";
}

namespace
{
    /** The wet-oil renderer refreshing the whole wet canvas after every whole batch: what
        the dabs pick up when the canvas is always the framebuffer as the last batch left it. */
    struct WholeCanvasRefresh : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        int width = 0, height = 0;

        /** List order: the batches one after the other. */
        bool colourDrawOrder (const SpriteList&, int, std::vector<int>&) override { return false; }

        void colourBatchDrawn (SpriteList&, int first, int end) override
        {
            if (end - first == std::max (wetCanvasRefreshInterval, 1))
                copyRectToWetCanvas (PixelRect (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f));
        }
    };

    /** Dabs of many sizes and angles far apart and overlapping, some over the edges. */
    void addScatteredDabs (SpriteList& list, const SpriteSheet& atlas, int w, int h)
    {
        for (int i = 0; i < 90; ++i)
        {
            const float x = (float) ((i * 53) % (w + 30)) - 20.0f + 0.37f * (float) (i % 5);
            const float y = (float) ((i * 29) % (h + 24)) - 16.0f + 0.61f * (float) (i % 3);
            const float size = 5.0f + (float) ((i * 7) % 23) + 0.45f * (float) (i % 4);
            const uint32_t colour = PackedArgb::fromArgb (255, (uint8_t) (40 + (i * 67) % 200), (uint8_t) ((i * 31) % 255),
                                                          (uint8_t) (250 - (i * 13) % 200));
            addDab (list, atlas, i % 2, x, y, size, colour, 0.37f * (float) i, 0.6f + 0.4f * (float) (i % 2));
        }
    }
}

TEST_F (WetOilRendererTest, RefreshingTheDabBoxesPicksUpWhatAWholeCanvasRefreshDoes)
{
    const int w = 150, h = 110;
    SpriteList list;
    addScatteredDabs (list, *atlas, w, h);   // 90 dabs: a partial last batch for intervals 4 and 16
    const auto paint = [&] (SpriteRendererWetOilBrush& r, float wetness, int interval)
    {
        r.fetchWetPaint = false;   // the wet canvas
        r.wetness = wetness;
        r.wetCanvasRefreshInterval = interval;
        auto target = makeImage (w, h, 0);
        r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
        return target;
    };
    const auto wetCanvasOf = [&] (SpriteRendererWetOilBrush& r)
    {
        auto canvas = makeImage (w, h, 0);
        readTextureIntoImageRaw (0, r.getWetCanvasTexture(), *canvas);
        return canvas;
    };
    auto dryRenderer = makeRenderer();
    const auto dry = paint (*dryRenderer, 0.0f, 4);
    for (int interval : { 1, 3, 4, 16 })
    {
        auto boxes = makeRenderer();
        const auto picked = paint (*boxes, 0.7f, interval);
        WholeCanvasRefresh whole (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
        whole.width = w;
        whole.height = h;
        const auto reference = paint (whole, 0.7f, interval);
        EXPECT_GT (maxByteDifference (*picked, *dry), 20) << "the dabs pick up wet paint, interval " << interval;
        EXPECT_EQ (maxByteDifference (*picked, *reference), 0) << "interval " << interval;
        EXPECT_EQ (maxByteDifference (*wetCanvasOf (*boxes), *wetCanvasOf (whole)), 0)
            << "the canvas as the last whole batch left the framebuffer, interval " << interval;
        // A batch whose brushes draw nowhere on the canvas (the dabs' quads cut down to
        // where the brush draws lie off it) has no area to refresh; every other one does.
        EXPECT_LE (boxes->getWetCanvasRefreshCount(), whole.getWetCanvasRefreshCount()) << "interval " << interval;
        EXPECT_GE (boxes->getWetCanvasRefreshCount(), whole.getWetCanvasRefreshCount() * 9 / 10) << "interval " << interval;
    }
}

namespace
{
    /** The wet-oil renderer drawing its batches in list order, the canvas refreshed after
        every whole batch over the boxes of its dabs. */
    struct ListOrderRenderer : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        bool colourDrawOrder (const SpriteList&, int, std::vector<int>&) override { return false; }
    };

    /** The wet-oil renderer keeping the drawing order of its last colour pass. */
    struct OrderKept : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        std::vector<int> lastOrder;
        bool colourDrawOrder (const SpriteList& list, int batchLength, std::vector<int>& order) override
        {
            const bool ordered = SpriteRendererWetOilBrush::colourDrawOrder (list, batchLength, order);
            lastOrder = ordered ? order : std::vector<int>();
            return ordered;
        }
    };
}

TEST_F (WetOilRendererTest, BatchesDrawnInRoundsPaintTheBytesOfListOrder)
{
    const int w = 190, h = 130;
    auto rings = makeRingAtlas();
    sheetList.add (rings.get());
    auto canvas = makeGrainCanvas();
    SpriteList list;
    addDabChains (list, *atlas, w, h);
    const int count = list.size();

    const auto paint = [&] (SpriteRendererWetOilBrush& r, float wetness, int interval)
    {
        r.fetchWetPaint = false;   // the wet canvas
        r.wetness = wetness;
        r.alwaysRefreshWetCanvas = true;
        r.wetCanvasRefreshInterval = interval;
        r.setRandomCanvasOffset (true);   // values drawn from the shared sequence, dab by dab in list order
        seedSharedRandom (1234);
        auto target = makeImage (w, h, 0);
        r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
        auto wetCanvas = makeImage (w, h, 0);
        readTextureIntoImageRaw (0, r.getWetCanvasTexture(), *wetCanvas);
        return std::make_pair (std::move (target), std::move (wetCanvas));
    };
    for (const float wetness : { 0.0f, 0.6f })
        for (int interval : { 1, 4, 7 })
        {
            OrderKept rounds (sheetList, canvas.get(), 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
            ListOrderRenderer inOrder (sheetList, canvas.get(), 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
            const auto drawn = paint (rounds, wetness, interval);
            const auto reference = paint (inOrder, wetness, interval);
            const auto context = ::testing::Message() << "wetness " << wetness << ", interval " << interval;
            EXPECT_EQ (maxByteDifference (*drawn.first, *reference.first), 0) << context;
            EXPECT_EQ (maxByteDifference (*drawn.second, *reference.second), 0) << "the wet canvas, " << context;
            EXPECT_EQ (rounds.getWetCanvasRefreshCount(), inOrder.getWetCanvasRefreshCount()) << context;

            // Every dab once, whole batches kept together, the partial batch last, and
            // fewer rounds (each in list order) than batches.
            const auto& order = rounds.lastOrder;
            ASSERT_EQ ((int) order.size(), count) << context;
            std::vector<int> seen ((size_t) count, 0);
            int roundCount = 1;
            for (int k = 0; k < count; ++k)
            {
                ++seen[(size_t) order[(size_t) k]];
                if (k % interval != 0)
                    EXPECT_EQ (order[(size_t) k], order[(size_t) k - 1] + 1) << context;
                else if (k > 0 && order[(size_t) k] < order[(size_t) k - 1])
                    ++roundCount;
            }
            EXPECT_EQ (*std::min_element (seen.begin(), seen.end()), 1) << context;
            EXPECT_EQ (*std::max_element (seen.begin(), seen.end()), 1) << context;
            if (count % interval != 0)
                EXPECT_EQ (order.back(), count - 1) << context;
            EXPECT_LT (roundCount, (count + interval - 1) / interval / 2) << context;
        }

    // The picked-up paint shows: wet and dry differ.
    OrderKept wet (sheetList, canvas.get(), 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    ListOrderRenderer dry (sheetList, canvas.get(), 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    wet.wetCanvasRefreshInterval = 4;
    const auto wetPaint = paint (wet, 0.6f, 4);
    seedSharedRandom (1234);
    dry.setRandomCanvasOffset (true);
    auto dryPaint = makeImage (w, h, 0);
    dry.render (dryPaint.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
    EXPECT_GT (maxByteDifference (*wetPaint.first, *dryPaint), 20);
}

TEST_F (WetOilRendererTest, DabsReadingTheFramebufferPaintTheBytesOfTheWetCanvas)
{
    if (! SpriteRendererWetOilBrush (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f,
                                     kWhiteLight).fetchesWetPaint())
        GTEST_SKIP() << "the GL can't read the framebuffer in a fragment";
    // Dabs twice the chains' size, over 256 of them: batch numbers of two bytes.
    const float scale = 2.0f;
    const int w = (int) (190 * scale), h = (int) (130 * scale);
    auto rings = makeRingAtlas();
    sheetList.add (rings.get());
    auto canvas = makeGrainCanvas();
    SpriteList list;
    addDabChains (list, *atlas, 190, 130, scale, 48);
    ASSERT_GT (list.size(), 256);
    // A start that is not empty: a pass over a painting, and a second pass over the first.
    auto start = makeImage (w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            start->pixels[y * w + x] = PackedArgb::fromArgb ((uint8_t) (x * 255 / w), (uint8_t) (y * 2), 90, (uint8_t) (x + y));

    struct Case { float wetness; bool always; int interval; bool withStart; };
    const Case cases[] = { { 0.0f, false, 16, false },   // no refresh: every dab picks up what the pass started on
                           { 0.0f, false, 4, true },
                           { 0.0f, true, 4, false },     // the chains' refresh at wetness 0
                           { 0.6f, false, 1, false },
                           { 0.6f, false, 7, true },
                           { 0.6f, false, 16, false } };
    for (const auto& c : cases)
    {
        const auto paint = [&] (bool fetched, int& refreshes)
        {
            SpriteRendererWetOilBrush r (sheetList, canvas.get(), 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
            r.fetchWetPaint = fetched;
            r.wetness = c.wetness;
            r.alwaysRefreshWetCanvas = c.always;
            r.wetCanvasRefreshInterval = c.interval;
            r.setRandomCanvasOffset (true);
            seedSharedRandom (99);
            auto target = makeImage (w, h, 0);
            r.render (target.get(), &list, c.withStart ? start.get() : nullptr, SpriteRenderOptions().startingFresh());
            // A second pass over the first, which picks up what the first left.
            r.render (target.get(), &list, nullptr, SpriteRenderOptions());
            refreshes = r.getWetCanvasRefreshCount();
            return target;
        };
        int fetchedRefreshes = 0, canvasRefreshes = 0;
        const auto fetched = paint (true, fetchedRefreshes);
        const auto reference = paint (false, canvasRefreshes);
        const auto context = ::testing::Message() << "wetness " << c.wetness << ", always " << c.always << ", interval "
                                                  << c.interval << ", start " << c.withStart;
        EXPECT_EQ (maxByteDifference (*fetched, *reference), 0) << context;
        EXPECT_EQ (fetchedRefreshes, canvasRefreshes) << context;
    }
}

TEST_F (WetOilRendererTest, DabsWhoseBoxesMeetButNotTheirQuadsShareARound)
{
    // Three long, thin dabs on parallel diagonals: the second crosses the first; the third
    // lies 30 pixels beside both, inside their boxes but clear of their quads. Drawn one a
    // batch, the third goes with the first and the second comes after: the bytes of list
    // order all the same.
    const int w = 200, h = 200;
    SpriteList list;
    const float quarterTurn = 0.785398163f;
    const float places[3][2] = { { 40.0f, 90.0f }, { 46.0f, 90.0f }, { 61.0f, 69.0f } };
    for (int i = 0; i < 3; ++i)
    {
        auto* dab = addDab (list, *atlas, 1, places[i][0], places[i][1], 100.0f,
                            PackedArgb::fromArgb (255, (uint8_t) (60 + 90 * i), 40, (uint8_t) (220 - 90 * i)), quarterTurn);
        dab->setSize (100.0f, 6.0f);
    }
    const auto paint = [&] (SpriteRendererWetOilBrush& r)
    {
        r.fetchWetPaint = false;   // the wet canvas and its rounds
        r.wetness = 0.7f;
        r.wetCanvasRefreshInterval = 1;
        auto target = makeImage (w, h, 0x80204060u);
        r.render (target.get(), &list, target.get(), SpriteRenderOptions().startingFresh().releasingAfter());
        return target;
    };
    OrderKept rounds (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    ListOrderRenderer inOrder (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    const auto drawn = paint (rounds);
    EXPECT_EQ (rounds.lastOrder, (std::vector<int> { 0, 2, 1 }));
    EXPECT_EQ (maxByteDifference (*drawn, *paint (inOrder)), 0);
}

namespace
{
    /** The wet-oil renderer whose dab text keeps the spill step even at spill 0. */
    struct SpillStepKept : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        SpriteShaderBlocks::Steps paintedSteps() const override
        {
            auto steps = SpriteRendererWetOilBrush::paintedSteps();
            steps.spill = true;
            return steps;
        }
    };

    /** Overlapping dabs of several colours over a photo, wet: what they paint. */
    SxRef<SxImageRgbaBytes> paintOverlappingWetDabs (SpriteRendererWetOilBrush& r, SpriteSheet& atlas)
    {
        r.wetness = 0.6f;
        r.wetCanvasRefreshInterval = 2;
        SpriteList list;
        for (int i = 0; i < 12; ++i)
            addDab (list, atlas, i % 2, 3.0f + 4.0f * (float) i, 2.0f + 2.0f * (float) (i % 5), 18.0f,
                    PackedArgb::fromArgb (255, (uint8_t) (20 * i), (uint8_t) (240 - 15 * i), (uint8_t) (60 + 10 * i)));
        auto target = makeImage (64, 32, 0);
        r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        return target;
    }
}

TEST_F (WetOilRendererTest, SpillStepIsLeftOutOnlyWhereItCannotChangeAPixel)
{
    // A photo of varied colour: the spill step compares every dab with it.
    auto photo = makeImage (64, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            photo->pixels[y * 64 + x] = PackedArgb::fromArgb (255, (uint8_t) (x * 4), (uint8_t) (y * 8), 128);

    // At spill 0 the text without the step paints the bytes of the text with it.
    SpriteRendererWetOilBrush leftOut (sheetList, nullptr, 1.0f, photo.get(), nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    SpillStepKept kept (sheetList, nullptr, 1.0f, photo.get(), nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    auto withoutStep = paintOverlappingWetDabs (leftOut, *atlas);
    EXPECT_EQ (maxByteDifference (*withoutStep, *paintOverlappingWetDabs (kept, *atlas)), 0);

    // Switched on and off between passes of one renderer, the step comes and goes with it:
    // a black dab over a white photo loses its paint at spill 1.
    auto white = makeImage (64, 64, 0xffffffffu);
    SpriteRendererWetOilBrush r (sheetList, nullptr, 1.0f, white.get(), nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    for (const float spill : { 0.0f, 1.0f, 0.0f, 1.0f })
    {
        r.spill = spill;
        SpriteList list;
        addDab (list, *atlas, 1, 16.0f, 16.0f, 32.0f, PackedArgb::fromArgb (255, 0, 0, 0));
        auto target = makeImage (64, 64, 0);
        r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        if (spill == 0.0f)
            EXPECT_GT (PackedArgb::getAlpha (target->pixels[32 * 64 + 32]), 200) << "spill 0";
        else
            EXPECT_EQ (PackedArgb::getAlpha (target->pixels[32 * 64 + 32]), 0) << "spill 1";
    }
}

TEST_F (WetOilRendererTest, SettersOwnTheirImagesAndClampTheBoosts)
{
    auto r = makeRenderer();
    r->setPatternBoosts (2.0f, -1.0f, 0.9f);
    EXPECT_EQ (r->patternParticipationBoost, 1.0f);
    EXPECT_EQ (r->patternReachBoost, 0.0f);
    EXPECT_EQ (r->patternOverlapRelaxation, 0.75f);

    // Handing the image already held keeps it; another one replaces (and frees) it.
    auto* flow = SxImageRgbaBytes::createBlank (8, 8);
    r->setTensorField (flow, 0.5f);
    r->setTensorField (flow, 0.7f);
    r->setTensorField (SxImageRgbaBytes::createBlank (4, 4), 0.2f);
    auto* gating = SxImageRgbaBytes::createBlank (8, 8);
    r->setGatingImage (gating);
    r->setGatingImage (gating);
    r->setStripeImage (SxImageRgbaBytes::createBlank (2, 2));
    r->setStripeImage (SxImageRgbaBytes::createBlank (2, 2));
    EXPECT_EQ (r->bleed, 0.2f);
}


TEST_F (WetOilRendererTest, BrushPatternPassFillsThePatternBuffer)
{
    // The test atlas serves as its own normal atlas (the renderer takes it over).
    SpriteRendererWetOilBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f,
                                 0.0f, kWhiteLight);
    r.patternEnabled = true;
    r.setCrossBleedAndStreak (0.5f, 0.2f);
    SpriteList list;
    addDab (list, *atlas, 1, 8.0f, 8.0f, 24.0f, PackedArgb::fromArgb (255, 90, 90, 90))->setOptions (0.0f, 1.0f, 0.0f);
    auto target = makeImage (48, 40, 0);
    // The extra passes run while the pass's buffers are kept (no release after).
    r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
    ASSERT_NE (r.getPatternTexture(), 0u);

    auto pattern = makeImage (48, 40, 0);
    readTextureIntoImageRaw (0, r.getPatternTexture(), *pattern);
    EXPECT_GT (PackedArgb::getAlpha (pattern->getPixel (20, 20)), 200) << "covered under the dab";
    EXPECT_EQ (PackedArgb::getAlpha (pattern->getPixel (44, 36)), 0) << "empty elsewhere";
}

namespace
{
    /** A painting: left half red, right half blue, opaque. */
    SxRef<SxImageRgbaBytes> makeTwoColourPainting (int w, int h)
    {
        auto img = makeImage (w, h, PackedArgb::fromArgb (255, 230, 20, 20));
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                img->setPixel (PackedArgb::fromArgb (255, 20, 20, 230), x, y);
        return img;
    }

    /** Renders nothing onto the painting, hands it over as the colour texture and finishes. */
    SxRef<SxImageRgbaBytes> finishWith (SpriteRendererWetOilBrush& r, const SxImageRgbaBytes& painting, uint32_t& colourTexture)
    {
        SxRef<SxImageRgbaBytes> canvas (painting.clone());
        SpriteList empty;
        r.render (canvas.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        PixelRect all;
        r.updateColorTexture (canvas.get(), all);
        auto out = SxRef<SxImageRgbaBytes> (canvas->clone());
        PixelRect unused;
        r.finishPasses (out.get(), unused);
        colourTexture = r.getColorTexture();
        auto colour = makeImage (painting.width, painting.height, 0);
        readTextureIntoImageRaw (0, colourTexture, *colour);
        return colour;
    }
}

TEST_F (WetOilRendererTest, PostPassesReplaceTheColourOnlyWhenTheyRun)
{
    const int w = 48, h = 32;
    const auto painting = makeTwoColourPainting (w, h);
    const uint32_t flowAlongRows = PackedArgb::fromArgb (0, 255, 0, 0);   // R - B = 1, G - A = 0

    // Bleed 0.01 runs nothing: the getter answers the dual-pass colour texture.
    SpriteRendererWetOilBrush idle (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    idle.setTensorField (makeImage (w, h, flowAlongRows).release(), 0.01f);
    uint32_t idleTexture = 0;
    const auto plain = finishWith (idle, *painting, idleTexture);

    // A strong bleed along the rows smears the colours across the red/blue border.
    SpriteRendererWetOilBrush bleeding (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    bleeding.setTensorField (makeImage (w, h, flowAlongRows).release(), 1.0f);
    uint32_t bleedTexture = 0;
    const auto smeared = finishWith (bleeding, *painting, bleedTexture);
    EXPECT_NE (bleedTexture, idleTexture);
    for (int x : { w / 2 - 2, w / 2 + 1 })
        EXPECT_GT (maxByteDifference (*makeImage (1, 1, plain->getPixel (x, 16)), *makeImage (1, 1, smeared->getPixel (x, 16))), 40)
            << "the colours mix beside the border at " << x;
    EXPECT_EQ (smeared->getPixel (2, 16), plain->getPixel (2, 16)) << "far from the border the colour stays";

    // Cross-bleed without stripe image or pattern leaves the colour as it is.
    SpriteRendererWetOilBrush cross (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    cross.setTensorField (makeImage (w, h, flowAlongRows).release(), 0.0f);
    cross.setCrossBleedAndStreak (0.6f, 0.3f);
    uint32_t crossTexture = 0;
    const auto same = finishWith (cross, *painting, crossTexture);
    EXPECT_LE (maxByteDifference (*same, *plain), 1);
}

TEST_F (WetOilRendererTest, FinishedPaintShowsTheBleed)
{
    // finishPasses writes the lit paint: it must light the post passes' results
    // (the getters' textures), not the colour and height as the dabs laid them.
    const int w = 48, h = 32;
    const auto painting = makeTwoColourPainting (w, h);
    const uint32_t flowAlongRows = PackedArgb::fromArgb (0, 255, 0, 0);
    const auto litWith = [&] (float bleedStrength)
    {
        SpriteRendererWetOilBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
        r.setTensorField (makeImage (w, h, flowAlongRows).release(), bleedStrength);
        SxRef<SxImageRgbaBytes> canvas (painting->clone());
        SpriteList empty;
        r.render (canvas.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
        PixelRect all, unused;
        r.updateColorTexture (canvas.get(), all);
        auto lit = SxRef<SxImageRgbaBytes> (canvas->clone());
        r.finishPasses (lit.get(), unused);
        return lit;
    };
    const auto plain = litWith (0.0f);
    const auto bled = litWith (1.0f);
    for (int x : { w / 2 - 2, w / 2 + 1 })
        EXPECT_GT (maxByteDifference (*makeImage (1, 1, plain->getPixel (x, 16)), *makeImage (1, 1, bled->getPixel (x, 16))), 40)
            << "the lit paint kept the unbled colour beside the border at " << x;
    EXPECT_LE (maxByteDifference (*makeImage (1, 1, plain->getPixel (2, 16)), *makeImage (1, 1, bled->getPixel (2, 16))), 1)
        << "far from the border the lit colour stays";
}

TEST_F (WetOilRendererTest, PostPassesFallBackWhenAnInputIsMissing)
{
    const int w = 32, h = 24;
    const auto painting = makeTwoColourPainting (w, h);

    // No flow image: no post pass runs even at full strength.
    SpriteRendererWetOilBrush noFlow (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    noFlow.bleed = 1.0f;
    noFlow.setCrossBleedAndStreak (1.0f, 0.5f);
    noFlow.setFieldStrength (1.0f);
    uint32_t texture = 0;
    finishWith (noFlow, *painting, texture);
    EXPECT_EQ (texture, noFlow.SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture());

    // No output image: the same.
    SpriteRendererWetOilBrush noOutput (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    noOutput.setTensorField (makeImage (w, h, PackedArgb::fromArgb (0, 255, 0, 0)).release(), 1.0f);
    SxRef<SxImageRgbaBytes> canvas (painting->clone());
    SpriteList empty;
    noOutput.render (canvas.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
    PixelRect all, unused;
    noOutput.updateColorTexture (canvas.get(), all);
    noOutput.finishPasses (nullptr, unused);
    EXPECT_EQ (noOutput.getColorTexture(), noOutput.SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture());
}

namespace
{
    /** An opaque grey field of disk dabs over the whole image, row by row, and one bright
        block of dabs whose square the test knows: the dabs the wet-oil and dual-pass
        renderers draw alike. */
    void addDabField (SpriteList& list, const SpriteSheet& atlas, int w, int h, int markerLeft, int markerTop, int markerSide)
    {
        for (int y = -8; y < h; y += 10)
            for (int x = -8; x < w; x += 10)
            {
                const bool marker = x + 8 >= markerLeft && x + 8 < markerLeft + markerSide
                                    && y + 8 >= markerTop && y + 8 < markerTop + markerSide;
                addDab (list, atlas, 0, (float) x, (float) y, 16.0f,
                        marker ? PackedArgb::fromArgb (255, 250, 250, 250) : PackedArgb::fromArgb (255, 70, 90, 80))
                    ->setOptions (0.5f, 1.0f, 0.3f);
            }
    }

    /** The dab pass as the brush effects run it (a fresh empty pass, then the dabs onto
        the kept framebuffer), the colour image handed back and finished. */
    SxRef<SxImageRgbaBytes> paintAndFinish (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r, SpriteList& dabs, int w, int h,
                                            std::vector<unsigned int>* drawTextures = nullptr)
    {
        auto strokes = makeImage (w, h, 0);
        SpriteList none;
        r.render (strokes.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
        r.render (strokes.get(), &dabs, nullptr, SpriteRenderOptions());
        if (drawTextures != nullptr)
        {
            // The last finish of a full-size render: what only the draw used is let go first.
            auto& wet = dynamic_cast<SpriteRendererWetOilBrush&> (r);
            *drawTextures = { wet.getWetCanvasTexture(), wet.getTargetTexture() };
            wet.releaseDabDrawResources();
            wet.finishingForGood = true;
        }
        PixelRect all;
        r.updateColorTexture (strokes.get(), all);
        auto lit = SxRef<SxImageRgbaBytes> (strokes->clone());
        PixelRect unused;
        r.finishPasses (lit.get(), unused);
        r.render (strokes.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
        return lit;
    }

    struct Coverage
    {
        double markerX = 0.0, markerY = 0.0;
        int markerPixels = 0, unpainted = 0, dark = 0;
    };

    Coverage measure (const SxImageRgbaBytes& image)
    {
        Coverage c;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint32_t p = image.getPixel (x, y);
                if (PackedArgb::getAlpha (p) < 128)
                    ++c.unpainted;
                else if (PackedArgb::getGreen (p) < 40)
                    ++c.dark;
                else if (PackedArgb::getGreen (p) > 180)
                {
                    c.markerX += x;
                    c.markerY += y;
                    ++c.markerPixels;
                }
            }
        if (c.markerPixels > 0)
        {
            c.markerX /= c.markerPixels;
            c.markerY /= c.markerPixels;
        }
        return c;
    }
}

namespace
{
    /** The wet-oil renderer whose field pass keeps the finger pulls in its program even without drag. */
    struct FieldPullsKept : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        bool fieldPassDrags() const override { return true; }
    };

    /** A diagonal flow that turns across the picture, a stripe and a gating image of
        varied values: every input the field pass and its pulls read. */
    SxImageRgbaBytes* makeVariedImage (int w, int h, int seed)
    {
        auto* img = SxImageRgbaBytes::createBlank (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img->pixels[y * w + x] = PackedArgb::fromArgb ((uint8_t) ((x * 7 + y * 3 + seed) & 255), (uint8_t) ((x * 5 + seed * 3) & 255),
                                                               (uint8_t) ((y * 9 + seed) & 255), (uint8_t) ((x * y + seed * 7) & 255));
        return img;
    }

    /** The field pass at the drag given, over painted dabs with a cast shadow: the lit paint. */
    SxRef<SxImageRgbaBytes> litWithField (SpriteRendererWetOilBrush& r, const SpriteSheet& atlas, float drag,
                                          std::vector<unsigned int>* drawTextures = nullptr)
    {
        const int w = 64, h = 48;
        r.castShadowStrength = 0.5f;
        r.patternEnabled = true;
        r.setTensorField (makeVariedImage (w, h, 1), 0.0f);
        r.setStripeImage (makeVariedImage (w, h, 2));
        r.setGatingImage (makeVariedImage (w, h, 3));
        r.setCrossBleedAndStreak (0.6f, 0.2f);
        r.setFieldStrength (0.6f);
        r.reliefDrag = drag;
        r.furrow = 0.5f;
        SpriteList dabs;
        addDabField (dabs, atlas, w, h, 24, 16, 12);
        return paintAndFinish (r, dabs, w, h, drawTextures);
    }
}

TEST_F (WetOilRendererTest, LastFinishDrawsIntoTheDrawsTexturesAndLightsTheSameBytes)
{
    // The last finish of a full-size render hands the wet canvas, the framebuffer's
    // texture, the colour and the height, relief and pattern buffers on to the post
    // passes' targets as each is spent: the lit bytes must be those of a finish that
    // makes every target new, with the fields melted together and in a run each.
    for (const float drag : { 0.0f, 1.0f })
    {
        SpriteRendererWetOilBrush plain (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                         0.3f, 0.5f, kWhiteLight);
        SpriteRendererWetOilBrush last (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                        0.3f, 0.5f, kWhiteLight);
        const auto reference = litWithField (plain, *atlas, drag);
        std::vector<unsigned int> drawTextures;
        const auto lit = litWithField (last, *atlas, drag, &drawTextures);
        EXPECT_EQ (maxByteDifference (*lit, *reference), 0) << "drag " << drag;
        EXPECT_NE (drawTextures[0], 0u);
        EXPECT_NE (drawTextures[1], 0u);
        EXPECT_FALSE (last.finishingForGood) << "the flag holds for one finish";
    }

    // The textures the draw used are the ones the post passes draw into.
    SpriteRendererWetOilBrush last (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f,
                                    0.5f, kWhiteLight);
    const int w = 64, h = 48;
    last.setTensorField (makeVariedImage (w, h, 1), 0.0f);
    last.setCrossBleedAndStreak (0.6f, 0.2f);
    auto strokes = makeImage (w, h, 0);
    SpriteList none, dabs;
    addDabField (dabs, *atlas, w, h, 24, 16, 12);
    last.render (strokes.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
    last.render (strokes.get(), &dabs, nullptr, SpriteRenderOptions());
    const unsigned int wetCanvas = last.getWetCanvasTexture(), drawn = last.getTargetTexture();
    last.releaseDabDrawResources();
    EXPECT_EQ (last.getWetCanvasTexture(), 0u);
    EXPECT_EQ (last.getTargetTexture(), 0u);
    PixelRect all;
    last.updateColorTexture (strokes.get(), all);
    EXPECT_EQ (last.SpriteRendererMultiColorDualPassSurfaceNormalBrush::getColorTexture(), drawn)
        << "the colour, uploaded whole, goes into the framebuffer's texture";
    auto lit = SxRef<SxImageRgbaBytes> (strokes->clone());
    PixelRect unused;
    last.finishPasses (lit.get(), unused);
    EXPECT_EQ (last.getColorTexture(), wetCanvas) << "the cross-bleed draws into the wet canvas";

    // A render after the draw's resources went makes them again.
    const auto again = makeImage (w, h, 0);
    last.render (again.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
    last.render (again.get(), &dabs, nullptr, SpriteRenderOptions());
    EXPECT_EQ (maxByteDifference (*again, *strokes), 0);
    EXPECT_NE (last.getWetCanvasTexture(), 0u);
}

TEST_F (WetOilRendererTest, BuffersTheLastRendererLeftLightTheBytesOfNewOnes)
{
    // A renderer's buffers go on to the next renderer (the next layer's) holding the
    // bytes of its painting: the height, relief, pattern and wet-paint buffers taken
    // from there must be cleared or drawn whole before anything reads them.
    const int w = 64, h = 48;
    const auto makeLitRenderer = [this]
    {
        return std::make_unique<SpriteRendererWetOilBrush> (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(),
                                                            0.0f, 0.1f, 0.3f, 0.5f, kWhiteLight);
    };
    for (const float drag : { 0.0f, 1.0f })
    {
        SpareTexturePool::clear();
        const auto reference = litWithField (*makeLitRenderer(), *atlas, drag);

        SpareTexturePool::clear();
        {
            // Another painting, wet, with bright dabs over all of it.
            auto other = makeLitRenderer();
            other->wetness = 0.8f;
            other->castShadowStrength = 0.9f;
            other->patternEnabled = true;
            other->setFieldStrength (0.3f);
            SpriteList dabs;
            for (int y = -6; y < h; y += 7)
                for (int x = -6; x < w; x += 7)
                    addDab (dabs, *atlas, 1, (float) x, (float) y, 20.0f, PackedArgb::fromArgb (255, 240, 30 + x, 200 - y))
                        ->setOptions (0.9f, 0.2f, 0.8f);
            paintAndFinish (*other, dabs, w, h);
        }
        ASSERT_EQ (SpareTexturePool::getKeptCount(), SpareTexturePool::kCapacity) << "drag " << drag;
        const int taken = SpareTexturePool::getTakenCount();
        const auto lit = litWithField (*makeLitRenderer(), *atlas, drag);
        EXPECT_GE (SpareTexturePool::getTakenCount(), taken + SpareTexturePool::kCapacity)
            << "drag " << drag << ": the next renderer takes what the last one left";
        EXPECT_EQ (maxByteDifference (*lit, *reference), 0) << "drag " << drag;
    }
    SpareTexturePool::clear();
}

TEST_F (WetOilRendererTest, FieldPassWithoutDragLightsTheSameBytesAsTheOneWithThePulls)
{
    // At drag 0 the field program leaves the pulls out: the lit bytes must be those of
    // the program that keeps them. One renderer switched between drags must switch its
    // program with them.
    SpriteRendererWetOilBrush switching (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                         0.3f, 0.5f, kWhiteLight);
    for (const float drag : { 0.0f, 1.0f, 0.0f })
    {
        FieldPullsKept kept (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f,
                             kWhiteLight);
        SpriteRendererWetOilBrush plain (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                         0.3f, 0.5f, kWhiteLight);
        const auto reference = litWithField (kept, *atlas, drag);
        EXPECT_EQ (maxByteDifference (*litWithField (plain, *atlas, drag), *reference), 0) << "drag " << drag;
        EXPECT_EQ (maxByteDifference (*litWithField (switching, *atlas, drag), *reference), 0) << "drag " << drag << ", switched";
    }
}

namespace
{
    /** The wet-oil renderer whose field pass melts the height and the relief in a run each. */
    struct OneFieldRunEach : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        bool fieldsTogetherByDrawBuffers() const override { return false; }
    };

    /** The wet-oil renderer counting the field passes that melted both fields at once. */
    struct FieldsTogether : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        mutable int asked = 0;
        bool fieldsTogetherByDrawBuffers() const override { ++asked; return true; }
    };
}

TEST_F (WetOilRendererTest, FieldsMeltedInOnePassLightTheSameBytesAsARunEach)
{
    // Without drag the field pass melts the height and the relief in one pass into two
    // draw buffers: the lit bytes (which read both melted fields) must be those of a run
    // for each field, the same again after a run with drag (a run each, its own program).
    FieldsTogether switching (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f,
                              kWhiteLight);
    for (const float drag : { 0.0f, 1.0f, 0.0f })
    {
        OneFieldRunEach apart (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f,
                               kWhiteLight);
        FieldsTogether together (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f,
                                 0.5f, kWhiteLight);
        const auto reference = litWithField (apart, *atlas, drag);
        EXPECT_EQ (maxByteDifference (*litWithField (together, *atlas, drag), *reference), 0) << "drag " << drag;
        EXPECT_EQ (together.asked, drag > 0.0f ? 0 : 1) << "drag " << drag;
        EXPECT_EQ (maxByteDifference (*litWithField (switching, *atlas, drag), *reference), 0) << "drag " << drag << ", switched";
    }
    // The melting shows in the lit bytes: without a field strength they differ.
    OneFieldRunEach unmelted (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f,
                              kWhiteLight);
    FieldsTogether melted (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f,
                           kWhiteLight);
    auto meltedLit = litWithField (melted, *atlas, 0.0f);
    unmelted.setFieldStrength (0.0f);
    const int w = 64, h = 48;
    unmelted.castShadowStrength = 0.5f;
    unmelted.patternEnabled = true;
    unmelted.setTensorField (makeVariedImage (w, h, 1), 0.0f);
    unmelted.setStripeImage (makeVariedImage (w, h, 2));
    unmelted.setGatingImage (makeVariedImage (w, h, 3));
    unmelted.setCrossBleedAndStreak (0.6f, 0.2f);
    SpriteList dabs;
    addDabField (dabs, *atlas, w, h, 24, 16, 12);
    EXPECT_GT (maxByteDifference (*paintAndFinish (unmelted, dabs, w, h), *meltedLit), 0);
}

namespace
{
    /** The wet-oil renderer whose cross-bleed runs the whole text, both sides of every
        test of the pattern's presence and the debug view in. */
    struct CrossBleedWholeText : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        juce::String crossBleedShader (bool) const override { return crossBleedWholeShader(); }
    };

    /** The cross-bleed (with or without the brush pattern) and the field pass over painted
        dabs with a cast shadow: the lit paint. */
    SxRef<SxImageRgbaBytes> litWithCrossBleed (SpriteRendererWetOilBrush& r, const SpriteSheet& atlas, bool withPattern)
    {
        const int w = 64, h = 48;
        r.castShadowStrength = 0.5f;
        r.patternEnabled = withPattern;
        r.setTensorField (makeVariedImage (w, h, 1), 0.0f);
        r.setStripeImage (makeVariedImage (w, h, 2));
        r.setGatingImage (makeVariedImage (w, h, 3));
        r.setCrossBleedAndStreak (0.6f, 0.2f);
        r.setPatternBoosts (0.3f, 0.4f, 0.2f);
        r.setFieldStrength (0.6f);
        SpriteList dabs;
        addDabField (dabs, atlas, w, h, 24, 16, 12);
        return paintAndFinish (r, dabs, w, h);
    }
}

TEST_F (WetOilRendererTest, CrossBleedTextsForThePatternLightTheSameBytesAsTheWholeText)
{
    // The cross-bleed program takes the pattern's presence as given and leaves out the
    // debug view: with and without a pattern the lit bytes must be those of the whole
    // text. One renderer switched between the two must switch its program with them.
    SpriteRendererWetOilBrush switching (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                         0.3f, 0.5f, kWhiteLight);
    SxRef<SxImageRgbaBytes> withPattern, withoutPattern;
    for (const bool pattern : { true, false, true })
    {
        CrossBleedWholeText whole (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f,
                                   0.5f, kWhiteLight);
        SpriteRendererWetOilBrush plain (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                         0.3f, 0.5f, kWhiteLight);
        auto reference = litWithCrossBleed (whole, *atlas, pattern);
        EXPECT_EQ (maxByteDifference (*litWithCrossBleed (plain, *atlas, pattern), *reference), 0) << "pattern " << pattern;
        EXPECT_EQ (maxByteDifference (*litWithCrossBleed (switching, *atlas, pattern), *reference), 0)
            << "pattern " << pattern << ", switched";
        (pattern ? withPattern : withoutPattern) = std::move (reference);
    }
    // The pattern steers the pulls: both sides of its tests were drawn.
    EXPECT_GT (maxByteDifference (*withPattern, *withoutPattern), 0);
}

namespace
{
    /** The wet-oil renderer that draws the height, relief and pattern passes one by one. */
    struct OnePassEach : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        bool drawExtraPassesTogether (SxImageRgbaBytes*, SpriteList*, StrokePoint) override { return false; }
        bool colourPassCanDrawExtras (SxImageRgbaBytes*, SpriteList*, bool, bool) override { return false; }
    };

    /** The wet-oil renderer counting the passes it drew into all three buffers at once. */
    struct PassesTogether : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        int drawnTogether = 0;
        bool drawExtraPassesTogether (SxImageRgbaBytes* target, SpriteList* list, StrokePoint offset) override
        {
            const bool drawn = SpriteRendererWetOilBrush::drawExtraPassesTogether (target, list, offset);
            drawnTogether += drawn ? 1 : 0;
            return drawn;
        }
    };
}

TEST_F (WetOilRendererTest, ExtraPassesDrawnTogetherGiveTheBytesOfOnePassEach)
{
    // Chains of dabs with canvas grain, continuation and single-dab wetness, a height
    // crown and depth fusion, in a whole pass and in a tile far from the origin, with
    // and without the brush pattern: the height, relief and pattern buffers hold the
    // same bytes drawn one pass each, together on the second display, together on the
    // shared context, and beside the colour of dabs that read the framebuffer.
    const int w = 190, h = 130;
    auto rings = makeRingAtlas();
    sheetList.add (rings.get());
    auto canvas = makeGrainCanvas();
    struct Buffers { SxRef<SxImageRgbaBytes> height, relief, pattern; };
    const auto paint = [&] (SpriteRendererWetOilBrush& r, const StrokePoint& offset, bool pattern)
    {
        // The dabs lie in the tile the offset moves to the origin.
        SpriteList list;
        addDabChains (list, *atlas, w, h);
        for (auto& dab : list.sprites)
            dab->setPosition (dab->position.x - offset.x, dab->position.y - offset.y);
        r.patternEnabled = pattern;
        r.setCrossBleedAndStreak (0.5f, 0.2f);
        r.castShadowStrength = 0.6f;
        r.heightCrown = 0.4f;
        r.depthFusion = 0.7f;
        auto target = makeImage (w, h, 0);
        PixelRect dirty = PixelRect::ofSize (w, h);
        r.renderTile (target.get(), &list, true, nullptr, dirty, true, false, false, offset);
        Buffers b { makeImage (w, h, 0), makeImage (w, h, 0), makeImage (w, h, 0) };
        EXPECT_TRUE (r.hasHeightBufferNow() && r.hasReliefBufferNow());
        EXPECT_EQ (r.getPatternTexture() != 0u, pattern);
        readTextureIntoImageRaw (0, r.getHeightTexture(), *b.height);
        readTextureIntoImageRaw (0, r.getReliefTexture(), *b.relief);
        if (pattern)
            readTextureIntoImageRaw (0, r.getPatternTexture(), *b.pattern);
        SpriteList none;
        r.render (target.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
        return b;
    };
    StrokePoint farTile;
    farTile.x = -3000.0f;
    farTile.y = -2000.0f;
    for (const bool pattern : { true, false })
        for (const StrokePoint& offset : { StrokePoint(), farTile })
        {
            SCOPED_TRACE (juce::String (pattern ? "with" : "without") + " the pattern, tile offset " + juce::String (offset.x)
                          + ", " + juce::String (offset.y));
            // The normal atlas is laid out like the brush atlas (the renderers take it over).
            PassesTogether together (sheetList, canvas.get(), 1.0f, nullptr, nullptr, makeRingAtlas().release(), 0.0f, 0.1f,
                                     0.3f, 0.0f, kWhiteLight);
            PassesTogether here (sheetList, canvas.get(), 1.0f, nullptr, nullptr, makeRingAtlas().release(), 0.0f, 0.1f, 0.3f,
                                 0.0f, kWhiteLight);
            PassesTogether withColour (sheetList, canvas.get(), 1.0f, nullptr, nullptr, makeRingAtlas().release(), 0.0f,
                                       0.1f, 0.3f, 0.0f, kWhiteLight);
            // Beside the wet canvas's colour pass: on the second display, or here.
            together.extraPassesBesideColour = true;   // whatever the machine's processors
            together.fetchWetPaint = false;
            here.extraPassesBesideColour = false;
            here.fetchWetPaint = false;
            OnePassEach apart (sheetList, canvas.get(), 1.0f, nullptr, nullptr, makeRingAtlas().release(), 0.0f, 0.1f, 0.3f,
                               0.0f, kWhiteLight);
            const Buffers one = paint (together, offset, pattern), each = paint (apart, offset, pattern),
                          shared = paint (here, offset, pattern), besideColour = paint (withColour, offset, pattern);
            EXPECT_EQ (together.drawnTogether, 1);
            EXPECT_EQ (here.drawnTogether, 1);
            // With the pattern: drawn on the second display beside the colour pass where
            // there is one, on the shared context when told not to. Without: the height
            // and relief in one draw of their own.
            EXPECT_EQ (together.getSecondDisplayPassCount(), pattern && SecondGLDisplayContext::isAvailable() ? 1 : 0);
            EXPECT_EQ (here.getSecondDisplayPassCount(), 0);
            EXPECT_EQ (here.getTogetherPassCount(), pattern ? 0 : 1);
            EXPECT_EQ (apart.getTogetherPassCount(), 0);
            // Beside the colour of dabs reading the framebuffer (where the GL lets them).
            if (withColour.fetchesWetPaint())
            {
                EXPECT_EQ (withColour.getExtrasWithColourCount(), 1);
                EXPECT_EQ (withColour.drawnTogether, 0);
            }
            for (const Buffers* b : { &each, &shared, &besideColour })
            {
                EXPECT_EQ (maxByteDifference (*one.height, *b->height), 0) << "height";
                EXPECT_EQ (maxByteDifference (*one.relief, *b->relief), 0) << "relief";
                EXPECT_EQ (maxByteDifference (*one.pattern, *b->pattern), 0) << "pattern";
            }
            // Something was drawn into each of them.
            const auto blank = makeImage (w, h, 0);
            EXPECT_GT (maxByteDifference (*one.height, *blank), 50);
            EXPECT_GT (maxByteDifference (*one.relief, *blank), 50);
            if (pattern)
                EXPECT_GT (maxByteDifference (*one.pattern, *blank), 50);
        }

    // The lit paint of the post passes, which read all three buffers.
    PassesTogether lit (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f, kWhiteLight);
    OnePassEach litApart (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f, 0.3f, 0.5f,
                          kWhiteLight);
    EXPECT_EQ (maxByteDifference (*litWithField (lit, *atlas, 0.5f), *litWithField (litApart, *atlas, 0.5f)), 0);
    EXPECT_EQ (lit.drawnTogether + lit.getExtrasWithColourCount(), 1);
}

TEST_F (WetOilRendererTest, ExtraPassesDrawnBesideOnlyOverFreshlyClearedBuffers)
{
    // The second display's buffers start cleared: a pass that draws over what an earlier
    // pass left in the height, relief and pattern buffers draws them on the shared
    // context, and every buffer ends as a renderer that never uses the second display
    // leaves it.
    const int w = 120, h = 90;
    auto canvas = makeGrainCanvas();
    const auto paintTwice = [&] (SpriteRendererWetOilBrush& r)
    {
        r.patternEnabled = true;
        r.setCrossBleedAndStreak (0.5f, 0.2f);
        r.castShadowStrength = 0.6f;
        r.depthFusion = 0.7f;
        SpriteList first, second;
        addDabChains (first, *atlas, w, h);
        addDabField (second, *atlas, w, h, 40, 30, 20);
        auto target = makeImage (w, h, 0);
        PixelRect dirty = PixelRect::ofSize (w, h);
        r.renderTile (target.get(), &first, true, nullptr, dirty, true, false, false, {});
        const int afterFirst = r.getSecondDisplayPassCount();
        r.renderTile (target.get(), &second, true, nullptr, dirty, false, false, false, {});
        EXPECT_EQ (r.getSecondDisplayPassCount(), afterFirst) << "the second pass draws over the first one's buffers";
        std::array<SxRef<SxImageRgbaBytes>, 4> b { std::move (target), makeImage (w, h, 0), makeImage (w, h, 0), makeImage (w, h, 0) };
        readTextureIntoImageRaw (0, r.getHeightTexture(), *b[1]);
        readTextureIntoImageRaw (0, r.getReliefTexture(), *b[2]);
        readTextureIntoImageRaw (0, r.getPatternTexture(), *b[3]);
        return b;
    };
    SpriteRendererWetOilBrush beside (sheetList, canvas.get(), 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                      0.3f, 0.0f, kWhiteLight);
    SpriteRendererWetOilBrush here (sheetList, canvas.get(), 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                    0.3f, 0.0f, kWhiteLight);
    beside.extraPassesBesideColour = true;
    beside.fetchWetPaint = false;   // beside the wet canvas's colour pass
    here.extraPassesBesideColour = false;
    const auto drawnBeside = paintTwice (beside), drawnHere = paintTwice (here);
    EXPECT_EQ (beside.getSecondDisplayPassCount(), SecondGLDisplayContext::isAvailable() ? 1 : 0);
    const char* names[4] = { "colour", "height", "relief", "pattern" };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (maxByteDifference (*drawnBeside[(size_t) k], *drawnHere[(size_t) k]), 0) << names[k];
}

TEST_F (WetOilRendererTest, WetPaintLandsWhereTheDualPassRendererPutsIt)
{
    // Sizes around the ones the effects paint: a dab list of thousands of dabs, drawn
    // in refresh batches that copy into the wet canvas between them. The largest reaches
    // pixels whose dither hash once overflowed the GL's sine and painted them black.
    struct Shape { int w, h, left, top, side; };
    for (const Shape s : { Shape { 96, 64, 50, 20, 20 }, Shape { 640, 400, 420, 90, 60 }, Shape { 1200, 750, 1000, 600, 100 } })
    {
        SCOPED_TRACE (juce::String (s.w) + " x " + juce::String (s.h));
        SpriteList dabs;
        addDabField (dabs, *atlas, s.w, s.h, s.left, s.top, s.side);

        SpriteRendererMultiColorDualPassSurfaceNormalBrush dual (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.1f, 0.3f,
                                                                 0.0f, kWhiteLight);
        const Coverage reference = measure (*paintAndFinish (dual, dabs, s.w, s.h));
        ASSERT_EQ (reference.unpainted, 0);
        ASSERT_EQ (reference.dark, 0);
        ASSERT_GT (reference.markerPixels, s.side * s.side / 2);

        for (int interval : { 1, 4, 16 })
        {
            SCOPED_TRACE ("refresh interval " + juce::String (interval));
            auto wet = makeRenderer();
            wet->alwaysRefreshWetCanvas = true;
            wet->wetCanvasRefreshInterval = interval;
            const Coverage painted = measure (*paintAndFinish (*wet, dabs, s.w, s.h));
            EXPECT_EQ (painted.unpainted, 0) << "part of the picture is left unpainted";
            EXPECT_EQ (painted.dark, 0) << "part of the picture is painted black";
            EXPECT_NEAR (painted.markerX, reference.markerX, 1.0);
            EXPECT_NEAR (painted.markerY, reference.markerY, 1.0);
            EXPECT_NEAR (painted.markerPixels, reference.markerPixels, reference.markerPixels / 20);
        }
    }
}

namespace
{
    /** The dual-pass renderer with its shadow (red) and occlusion (green) texture in view. */
    struct ShadowProbe : SpriteRendererMultiColorDualPassSurfaceNormalBrush
    {
        using SpriteRendererMultiColorDualPassSurfaceNormalBrush::SpriteRendererMultiColorDualPassSurfaceNormalBrush;
        unsigned int shadowTexture() const noexcept { return shadowTextureName; }
    };

    /** True where the shaders' pixel hash takes the sine of more than 2^16 for the
        fragment at (x, row), rows counted as GL counts them. */
    bool hashPastTheSineRange (int x, int row)
    {
        return (x + 0.5) * 12.9898 + (row + 0.5) * 78.233 >= 65536.0;
    }
}

TEST_F (WetOilRendererTest, ShadowAndOcclusionHoldAcrossLargeImages)
{
    // A regular field of separate dabs (a 20 px period) as large as the pictures the
    // effects paint: the shadow step's dither hash passes the GL's sine range in the far
    // corner, which once dropped the shadow and occlusion there. Every pixel must match
    // the one a multiple of the period away.
    const int w = 1200, h = 750, shift = 300, margin = 40;
    SpriteList dabs;
    for (int y = -8; y < h; y += 20)
        for (int x = -8; x < w; x += 20)
            addDab (dabs, *atlas, 0, (float) x, (float) y, 16.0f, PackedArgb::fromArgb (255, 70, 90, 80))
                ->setOptions (0.5f, 1.0f, 0.3f);
    ShadowProbe dual (sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 1.0f, kWhiteLight);
    dual.castShadowStrength = 0.8f;
    dual.aoStrength = 0.8f;

    auto strokes = makeImage (w, h, 0);
    SpriteList none;
    dual.render (strokes.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
    dual.render (strokes.get(), &dabs, nullptr, SpriteRenderOptions());
    PixelRect all;
    dual.updateColorTexture (strokes.get(), all);
    auto lit = SxRef<SxImageRgbaBytes> (strokes->clone());
    PixelRect unused;
    dual.finishPasses (lit.get(), unused);
    ASSERT_NE (dual.shadowTexture(), 0u);
    auto shadow = makeImage (w, h, 0);
    readTextureIntoImageRaw (0, dual.shadowTexture(), *shadow);
    dual.render (strokes.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());

    // Means over the part past the line and over the same part a period multiple earlier.
    double past[2] = {}, before[2] = {};
    int pastPixels = 0;
    for (int row = shift + margin; row < h - margin; ++row)
        for (int x = margin; x < w - margin; ++x)
            if (hashPastTheSineRange (x, row))
            {
                ASSERT_FALSE (hashPastTheSineRange (x, row - shift));
                const uint32_t p = shadow->getPixel (x, row), q = shadow->getPixel (x, row - shift);
                past[0] += PackedArgb::getRed (p);
                past[1] += PackedArgb::getGreen (p);
                before[0] += PackedArgb::getRed (q);
                before[1] += PackedArgb::getGreen (q);
                ++pastPixels;
            }
    ASSERT_GT (pastPixels, 10000) << "the image reaches past the line";
    for (int c = 0; c < 2; ++c)
    {
        past[c] /= pastPixels;
        before[c] /= pastPixels;
    }
    std::printf ("[ measure  ] shadow mean %.2f before the line, %.2f past it; occlusion %.2f, %.2f (%d pixels)\n",
                 before[0], past[0], before[1], past[1], pastPixels);
    EXPECT_GT (before[0] + before[1], 2.0) << "the field casts shadow or occlusion at all";
    EXPECT_NEAR (past[0], before[0], 0.5) << "shadow";
    EXPECT_NEAR (past[1], before[1], 0.5) << "occlusion";

    // The lit picture (in whatever row order) repeats with the field.
    int worst = 0;
    for (int y = shift + margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x)
        {
            const uint32_t a = lit->getPixel (x, y), b = lit->getPixel (x, y - shift);
            for (int bit = 0; bit < 32; bit += 8)
                worst = std::max (worst, std::abs ((int) ((a >> bit) & 0xffu) - (int) ((b >> bit) & 0xffu)));
        }
    EXPECT_LE (worst, 2) << "the shading changes across the line";
}

TEST_F (WetOilRendererTest, BrushPatternCharacterVariesOnFarTiles)
{
    // One 64 px tile of a very large picture, at the origin and far along the diagonal: the
    // pattern's cells are 4 x the tile's document scale (its size / 1024), so the far tile
    // hashes cell numbers past the GL's sine range. Its dabs' random values must spread as
    // the near tile's do, not collapse to one value.
    const int side = 64;
    for (int tile : { 0, 3, 8 })
    {
        SCOPED_TRACE ("tile " + juce::String (tile));
        const float left = (float) (tile * side), top = (float) (tile * side);
        SpriteRendererWetOilBrush r (sheetList, nullptr, 1.0f, nullptr, nullptr, makeTestAtlas().release(), 0.0f, 0.1f,
                                     0.3f, 0.0f, kWhiteLight);
        r.patternEnabled = true;
        r.setCrossBleedAndStreak (0.5f, 0.2f);
        SpriteList list;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                addDab (list, *atlas, 1, left + 16.0f * (float) i + 2.0f, top + 16.0f * (float) j + 2.0f, 12.0f,
                        PackedArgb::fromArgb (255, 90, 90, 90))->setOptions (0.0f, 1.0f, 0.0f);
        auto target = makeImage (side, side, 0);
        PixelRect dirty = PixelRect::ofSize (side, side);
        StrokePoint offset;
        offset.x = -left;
        offset.y = -top;
        r.renderTile (target.get(), &list, true, nullptr, dirty, true, false, false, offset);
        ASSERT_NE (r.getPatternTexture(), 0u);
        auto pattern = makeImage (side, side, 0);
        readTextureIntoImageRaw (0, r.getPatternTexture(), *pattern);
        SpriteList none;
        r.render (target.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());

        std::set<int> values;
        double sum = 0.0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
            {
                const uint32_t p = pattern->getPixel (16 * i + 8, 16 * j + 8);
                ASSERT_GT (PackedArgb::getAlpha (p), 200) << "covered under the dab";
                values.insert (PackedArgb::getBlue (p));
                sum += PackedArgb::getBlue (p);
            }
        std::printf ("[ measure  ] tile %d: %d distinct character values, mean %.1f\n", tile, (int) values.size(), sum / 16.0);
        EXPECT_GE (values.size(), 8u);
        EXPECT_NEAR (sum / 16.0, 127.5, 70.0);
    }
}

namespace
{
    /** The wet-oil renderer whose dab text works the dither hash out itself. */
    struct HashWorkedOut : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        juce::String fragmentShader() const override
        {
            return SpriteRendererWetOilBrush::fragmentShader().replace ("#define DITHER_HASH_TEXTURE\n", "");
        }
    };

    /** The wet-oil renderer whose dabs pick up paint without the dither. */
    struct Undithered : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        juce::String fragmentShader() const override
        {
            return SpriteRendererWetOilBrush::fragmentShader().replace ("(ditherHash() - 0.5) / 255.0", "0.0");
        }
    };
}

TEST_F (WetOilRendererTest, DabsFetchingTheDitherHashPaintTheBytesOfDabsWorkingItOut)
{
    // Wet dabs of many sizes and angles over a picture wider than 2048 pixels and
    // taller than 1024, where the GL rounds the position of the hash more coarsely.
    const int w = 2200, h = 1100;
    SpriteList list;
    for (int i = 0; i < 700; ++i)
    {
        const float x = (float) ((i * 389) % (w + 60)) - 40.0f + 0.31f * (float) (i % 7);
        const float y = (float) ((i * 211) % (h + 50)) - 30.0f + 0.57f * (float) (i % 3);
        const uint32_t colour = PackedArgb::fromArgb (255, (uint8_t) (30 + (i * 71) % 220), (uint8_t) ((i * 37) % 255),
                                                      (uint8_t) (240 - (i * 17) % 200));
        addDab (list, *atlas, i % 2, x, y, 30.0f + (float) ((i * 13) % 90), colour, 0.41f * (float) i, 0.5f + 0.5f * (float) (i % 2))
            ->setOptions (0.5f, 0.4f, (float) (i % 4) * 0.2f);
    }
    const auto paint = [&] (SpriteRendererWetOilBrush& r)
    {
        r.wetness = 0.4f;
        r.wetCanvasRefreshInterval = 4;
        auto target = makeImage (w, h, 0);
        r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh());
        return target;
    };

    auto fetching = makeRenderer();
    const auto fetched = paint (*fetching);
    EXPECT_NE (fetching->getDitherHashTexture(), 0u) << "the GL draws the hash into a float texture";
    SpriteList none;
    auto scratch = makeImage (w, h, 0);
    fetching->render (scratch.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
    EXPECT_EQ (fetching->getDitherHashTexture(), 0u) << "released with the pass's textures";

    HashWorkedOut working (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    EXPECT_EQ (maxByteDifference (*fetched, *paint (working)), 0);

    // The dither changes bytes here: without it they differ.
    Undithered undithered (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    EXPECT_GT (maxByteDifference (*fetched, *paint (undithered)), 0);
}

namespace
{
    /** The wet-oil renderer whose dabs fetch the wet canvas with linear filtering. */
    struct FilteredWetCanvas : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        void setupUniforms (SxImageRgbaBytes& target, bool fresh, SpriteUniformTable& uniforms) override
        {
            SpriteRendererWetOilBrush::setupUniforms (target, fresh, uniforms);
            glActiveTexture (GL_TEXTURE7);
            glBindTexture (GL_TEXTURE_2D, getWetCanvasTexture());
            setLinearClampSampling();
            glActiveTexture (GL_TEXTURE4);
        }
    };

    /** Draws a texture of random bytes into a framebuffer of its size, every pixel
        fetching at its centre (its position over the size, as the wet-oil dabs fetch
        the wet canvas), and returns how many bytes differ from the texture's. */
    size_t centreFetchDifferences (int width, int height, GLint filter)
    {
        const auto bytes = makePatternPixels (width, height, (uint32_t) (width * 7 + height));
        GLuint texture = 0, target = 0, framebuffer = 0;
        glActiveTexture (GL_TEXTURE0);
        glGenTextures (1, &texture);
        glBindTexture (GL_TEXTURE_2D, texture);
        setLinearClampSampling();
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        createFramebufferTexture (framebuffer, target, width, height);

        GLProgram program (gpuImageVertexShaderText(),
                           "precision highp float;\nuniform sampler2D u_texture;\nuniform vec2 u_resolution;\n"
                           "void main() { gl_FragColor = texture2D (u_texture, gl_FragCoord.xy / u_resolution); }\n");
        program.addAttribute ("position");
        program.addAttribute ("inputTextureCoordinate");
        EXPECT_TRUE (program.link()) << program.fragmentShaderLog();
        program.use();
        glActiveTexture (GL_TEXTURE0);
        glBindTexture (GL_TEXTURE_2D, texture);
        glUniform1i (program.uniformIndex ("u_texture"), 0);
        glUniform2f (program.uniformIndex ("u_resolution"), (float) width, (float) height);
        glDisable (GL_BLEND);
        drawFullTargetQuad (width, height);

        std::vector<uint8_t> drawn (bytes.size());
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());
        glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei (GL_PACK_ALIGNMENT, 4);
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        glDeleteTextures (1, &target);
        glDeleteTextures (1, &texture);
        size_t differing = 0;
        for (size_t i = 0; i < bytes.size(); ++i)
            differing += bytes[i] != drawn[i] ? 1 : 0;
        return differing;
    }
}

TEST_F (WetOilRendererTest, FilteredFetchAtAPixelCentreIsTheTexelItself)
{
    // The dabs fetch the wet canvas with the nearest texel because a filtered fetch at
    // the pixel's centre gives that very texel: on every row and column of every size
    // a pass can have, up to the largest texture (odd sizes, powers of two and one less).
    GLint widest = 0;
    glGetIntegerv (GL_MAX_TEXTURE_SIZE, &widest);
    for (const int size : { 1, 2, 3, 255, 1023, 1024, 1201, 2047, 3000, 4000, 4097, 6000, 8191, 9999, (int) widest - 1, (int) widest })
    {
        if (size > widest)
            continue;
        for (const GLint filter : { GL_LINEAR, GL_NEAREST })
        {
            const char* name = filter == GL_LINEAR ? "linear" : "nearest";
            EXPECT_EQ (centreFetchDifferences (size, 3, filter), 0u) << size << " wide, " << name;
            EXPECT_EQ (centreFetchDifferences (3, size, filter), 0u) << size << " tall, " << name;
        }
    }
}

TEST_F (WetOilRendererTest, NearestWetCanvasPaintsTheBytesOfAFilteredOne)
{
    // Wet dabs of many sizes and angles, drawn in rounds: each one picks up paint from
    // the canvas, fetched with the nearest texel and with linear filtering.
    const int w = 1501, h = 777;
    SpriteList list;
    for (int i = 0; i < 600; ++i)
    {
        const float x = (float) ((i * 389) % (w + 60)) - 40.0f + 0.37f * (float) (i % 5);
        const float y = (float) ((i * 211) % (h + 50)) - 30.0f + 0.53f * (float) (i % 3);
        const uint32_t colour = PackedArgb::fromArgb (255, (uint8_t) (20 + (i * 71) % 230), (uint8_t) ((i * 37) % 255),
                                                      (uint8_t) (250 - (i * 17) % 210));
        addDab (list, *atlas, i % 2, x, y, 24.0f + (float) ((i * 13) % 100), colour, 0.29f * (float) i, 0.5f + 0.5f * (float) (i % 2))
            ->setOptions (0.5f, 0.4f, (float) (i % 4) * 0.25f);
    }
    const auto paint = [&] (SpriteRendererWetOilBrush& r, float wetness)
    {
        r.fetchWetPaint = false;   // the wet canvas
        r.wetness = wetness;
        r.wetCanvasRefreshInterval = 4;
        auto target = makeImage (w, h, 0);
        r.render (target.get(), &list, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
        return target;
    };

    auto nearest = makeRenderer();
    FilteredWetCanvas filtered (sheetList, nullptr, 1.0f, nullptr, nullptr, nullptr, 0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
    const auto picked = paint (*nearest, 0.6f);
    EXPECT_EQ (maxByteDifference (*picked, *paint (filtered, 0.6f)), 0);
    EXPECT_GT (maxByteDifference (*picked, *paint (*makeRenderer(), 0.0f)), 20) << "the dabs pick up wet paint";
}

namespace
{
    /** The wet-oil renderer drawing every dab's whole quad. */
    struct WholeQuads : SpriteRendererWetOilBrush
    {
        using SpriteRendererWetOilBrush::SpriteRendererWetOilBrush;
        bool trimsDabQuads() const override { return false; }
    };
}

TEST_F (WetOilRendererTest, DabsCutToWhereTheBrushDrawsPaintWhatTheirWholeQuadsPaint)
{
    // Brush pictures in wide empty margins, dabs turned and sized every way, canvas grain,
    // with and without the global wetness: the colour and the height, relief and pattern
    // buffers come out as with whole quads, but for the odd step where the GL interpolates
    // the cut quad's texture coordinates a rounding apart. A cut that took away any drawn
    // texel would lose dabs' edges, where the blobs' alpha climbs by 60 a texel. The
    // continuing dabs pick up the paint under them (their own wetness), divided by its
    // alpha: a step in a faint alpha there comes back larger, in a few pixels.
    const int w = 190, h = 130;
    auto blobs = makeBlobAtlas();
    SpriteSheetList blobSheets;
    blobSheets.add (blobs.get());
    auto canvas = makeGrainCanvas();
    struct Painted { SxRef<SxImageRgbaBytes> colour, height, relief, pattern; };
    const auto paint = [&] (SpriteRendererWetOilBrush& r, float wetness)
    {
        SpriteList list;
        addDabChains (list, *blobs, w, h);
        for (auto& dab : list.sprites)
            dab->sheetIndex = 0;
        r.wetness = wetness;
        r.wetCanvasRefreshInterval = 4;
        r.patternEnabled = true;
        r.heightCrown = 0.4f;
        r.depthFusion = 0.7f;
        r.setRandomCanvasOffset (true);
        seedSharedRandom (99);
        Painted p { makeImage (w, h, 0), makeImage (w, h, 0), makeImage (w, h, 0), makeImage (w, h, 0) };
        PixelRect dirty = PixelRect::ofSize (w, h);
        r.renderTile (p.colour.get(), &list, true, nullptr, dirty, true, false, false, StrokePoint());
        readTextureIntoImageRaw (0, r.getTargetTexture(), *p.colour);
        readTextureIntoImageRaw (0, r.getHeightTexture(), *p.height);
        readTextureIntoImageRaw (0, r.getReliefTexture(), *p.relief);
        readTextureIntoImageRaw (0, r.getPatternTexture(), *p.pattern);
        SpriteList none;
        r.render (p.colour.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
        return p;
    };
    for (const float wetness : { 0.0f, 0.6f })
    {
        SpriteRendererWetOilBrush cut (blobSheets, canvas.get(), 1.0f, nullptr, nullptr, makeBlobAtlas().release(), 0.0f,
                                       0.1f, 0.3f, 0.0f, kWhiteLight);
        WholeQuads whole (blobSheets, canvas.get(), 1.0f, nullptr, nullptr, makeBlobAtlas().release(), 0.0f, 0.1f, 0.3f,
                          0.0f, kWhiteLight);
        const Painted a = paint (cut, wetness), b = paint (whole, wetness);
        const auto blank = makeImage (w, h, 0);
        const std::pair<const char*, const SxImageRgbaBytes*> buffers[][2] = {
            { { "colour", a.colour.get() }, { "", b.colour.get() } },
            { { "height", a.height.get() }, { "", b.height.get() } },
            { { "relief", a.relief.get() }, { "", b.relief.get() } },
            { { "pattern", a.pattern.get() }, { "", b.pattern.get() } },
        };
        for (const auto& pair : buffers)
        {
            const auto context = ::testing::Message() << pair[0].first << ", wetness " << wetness;
            const bool pickedUp = pair == buffers[0];
            EXPECT_LE (maxByteDifference (*pair[0].second, *pair[1].second), pickedUp ? 16 : 3) << context;
            EXPECT_LT (pixelsApartByMoreThan (*pair[0].second, *pair[1].second, 1), w * h / 200) << context;
            EXPECT_GT (maxByteDifference (*pair[1].second, *blank), 50) << context << ": something was drawn";
        }
    }
}
