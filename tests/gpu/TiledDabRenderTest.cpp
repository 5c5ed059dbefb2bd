#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"
#include "gpu/SpriteRendererWetOilBrush.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "GpuTestSupport.h"
#include "SpriteRendererTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// A render cut into tiles must paint the picture the one-pass render paints: whatever a
// pass draws per dab at random is drawn once for the whole list, whatever scales with
// the picture takes the whole target's size, and a texture anchored to the picture (the
// canvas grain) is read at the whole picture's coordinates in every tile.
namespace
{
    constexpr int kSide = 256;
    constexpr int kTile = 64;
    constexpr uint32_t kWhiteLight = 0xffffffffu;

    /** A 37 x 29 canvas of uneven grain: no tile edge falls on one of its periods. */
    SxRef<SxImageAlphaByte> makeGrain()
    {
        SxRef<SxImageAlphaByte> c (SxImageAlphaByte::createBlank (37, 29));
        for (int i = 0; i < 37 * 29; ++i)
            c->pixels[i] = (uint8_t) ((i * 7919u + (unsigned) (i / 37) * 104729u) % 251u);
        return c;
    }

    /** A photo: a colour ramp with a ripple, w x h. */
    SxRef<SxImageRgbaBytes> makePhoto (int w, int h)
    {
        auto photo = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->pixels[y * w + x] = PackedArgb::fromArgb (255, (uint8_t) (x * 255 / w), (uint8_t) (255 - y * 255 / h),
                                                                 (uint8_t) ((x * 7 + y * 5) % 256));
        return photo;
    }

    /** A photo of smooth ramps, w x h, whose linear reads between texels change by
        about a step at most from one texel to the next. */
    SxRef<SxImageRgbaBytes> makeSmoothPhoto (int w, int h)
    {
        auto photo = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                photo->pixels[y * w + x] = PackedArgb::fromArgb (255, (uint8_t) (x * 255 / w), (uint8_t) (255 - y * 255 / h),
                                                                 (uint8_t) ((x + y) * 255 / (w + h)));
        return photo;
    }

    /** A fade atlas of two 8 x 8 frames: 0 a white-to-black ramp, 1 black. */
    SpriteSheet* makeFadeAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                picture->pixels[y * 16 + x] = x < 8 ? PackedArgb::fromArgb (255, (uint8_t) (255 - x * 30), 255, 255)
                                                    : PackedArgb::fromArgb (255, 0, 0, 0);
        auto* sheet = new SpriteSheet();
        sheet->setImage (picture, true);
        for (int i = 0; i < 2; ++i)
        {
            SpriteFrame f;
            f.x0 = (float) (8 * i) + 1.0f; f.x1 = (float) (8 * i) + 6.0f; f.y0 = 1.0f; f.y1 = 6.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    /** A normal atlas like the test atlas (two 32 x 32 frames) whose normals tilt across
        each frame, so that the shading differs from pixel to pixel. */
    SpriteSheet* makeTiltedNormalAtlas()
    {
        SxImageRgbaBytes* picture = SxImageRgbaBytes::createBlank (64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                picture->pixels[y * 64 + x] = PackedArgb::fromArgb (255, (uint8_t) (128 + (x % 32 - 16) * 6),
                                                                    (uint8_t) (128 + (y - 16) * 6), 230);
        return makeTwoFrameSheet (picture).release();
    }

    /** Pixels whose bytes differ, and the largest difference of one byte. */
    std::pair<int, int> compare (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
    {
        int pixels = 0;
        for (int i = 0; i < a.width * a.height; ++i)
            pixels += a.pixels[i] != b.pixels[i] ? 1 : 0;
        return { pixels, maxByteDifference (a, b) };
    }

    struct TiledDabRenderTest : TestAtlasRendererGlTest
    {
        SxRef<SxImageAlphaByte> grain = makeGrain();
        SxRef<SxImageRgbaBytes> photo = makePhoto (kSide, kSide);   // larger than the tiles' texture limit: cut per tile
        SxRef<SxImageRgbaBytes> smallPhoto = makePhoto (150, 120);  // taken whole by every tile, read between texels
        SxRef<SxImageRgbaBytes> largePhoto = makeSmoothPhoto (1000, 700);  // cut per tile, read between texels

        /** Sixty dabs of both frames spread over the target and over every tile edge, with
            the canvas at several strengths. */
        void fillList (SpriteList& list)
        {
            for (int i = 0; i < 60; ++i)
            {
                const float x = (float) ((i * 53) % (kSide + 20)) - 20.0f, y = (float) ((i * 97) % (kSide + 20)) - 20.0f;
                auto* dab = addDab<Sprite3Color> (list, *atlas, i % 2, x, y, 18.0f + (float) (i % 7) * 9.0f,
                                                  PackedArgb::fromArgb (255, (uint8_t) (i * 41), (uint8_t) (200 - i), 90),
                                                  (float) i * 0.41f, 0.4f + (float) (i % 4) * 0.15f);
                dab->setFadeFrame1 (i % 3 == 0 ? -1 : i % 2);
                dab->setCanvasStrength ((float) (i % 5) * 0.2f);
                dab->colour2 = PackedArgb::fromArgb (255, 20, (uint8_t) (i * 3), 200);
            }
        }

        /** The render of the list by the renderer, seeded, with the tile edge given (0: one pass). */
        SxRef<SxImageRgbaBytes> paint (SpriteRenderer& renderer, int tile, float& randomAfter)
        {
            SpriteList list;
            fillList (list);
            ScopedMaxTextureSize limit (tile > 0 ? 96 + tile : 16384);
            seedSharedRandom (4242);
            // Both start from the same paper (a fresh one-pass render would start transparent).
            auto paper = makeImage (kSide, kSide, PackedArgb::fromArgb (255, 240, 235, 220));
            paper->pixels[0] = PackedArgb::fromArgb (255, 1, 2, 3);   // not one colour: uploaded, not cleared
            auto target = makeImage (kSide, kSide, 0);
            renderer.render (target.get(), &list, paper.get(), SpriteRenderOptions().startingFresh().releasingAfter());
            randomAfter = sharedRandomFloat();
            return target;
        }

        /** What a thick-paint layer does with the renderer, with the tile edge given (0:
            one pass): a fresh empty pass prepares the buffers, two passes go on from it
            (colour, heights and relief of the dabs, the second over the first's), the
            painted colour is uploaded and lit into a copy, and a last empty pass lets go. */
        struct LitPaint { SxRef<SxImageRgbaBytes> strokes, painting, lit; bool keptInTiles = false; };
        LitPaint paintAndLight (SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer, int tile)
        {
            SpriteList first, second;
            fillList (first);
            for (int i = 0; i < first.size(); ++i)
                first.sprites[(size_t) i]->setOptions ((float) (i % 3) * 0.3f, 0.0f, i % 2 == 0 ? 0.001f : 0.0f);
            for (int i = first.size() / 2; i < first.size(); ++i)
                second.add (std::move (first.sprites[(size_t) i]));
            first.sprites.resize ((size_t) first.size() / 2);
            ScopedMaxTextureSize limit (tile > 0 ? 96 + tile : 16384);
            seedSharedRandom (4242);
            LitPaint result;
            result.strokes = makeImage (kSide, kSide, 0);
            SpriteList none;
            renderer.render (result.strokes.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
            renderer.render (result.strokes.get(), &first, nullptr, SpriteRenderOptions());
            renderer.render (result.strokes.get(), &second, nullptr, SpriteRenderOptions());
            // The colour the shading lights: the strokes over an opaque ramp.
            auto painting = makePhoto (kSide, kSide);
            for (int i = 0; i < kSide * kSide; ++i)
                if (PackedArgb::getAlpha (result.strokes->pixels[i]) > 0)
                    painting->pixels[i] = result.strokes->pixels[i] | 0xff000000u;
            PixelRect all;
            renderer.updateColorTexture (painting.get(), all);
            result.lit = SxRef<SxImageRgbaBytes> (painting->clone());
            result.painting = std::move (painting);
            PixelRect unused;
            renderer.finishPasses (result.lit.get(), unused);
            result.keptInTiles = renderer.keepsTiledBuffers();
            renderer.render (result.strokes.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
            EXPECT_FALSE (renderer.keepsTiledBuffers());
            return result;
        }
    };
}

TEST_F (TiledDabRenderTest, TiledRenderPaintsTheBytesOfTheOnePassRender)
{
    using Make = std::function<std::unique_ptr<SpriteRenderer> (TiledDabRenderTest&)>;
    struct Case { const char* name; bool randomOffset; Make make; int pixelsAllowed = 16; };
    const Case cases[] = {
        { "textured, canvas at the dab", false, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, grainPaint (t.grain.get(), 1.5f)); } },
        { "textured, random canvas offset", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, grainPaint (t.grain.get(), 1.5f)); } },
        { "spill, random canvas offset", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, spillPaint (t.grain.get(), 0.7f, t.photo.get(), 0.5f,
                                                                   -45.0f, 55.0f, 0.0f, kWhiteLight)); } },
        { "spill, photo of another size", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, spillPaint (t.grain.get(), 0.7f, t.smallPhoto.get(), 0.8f,
                                                                   -45.0f, 55.0f, 0.0f, kWhiteLight)); } },
        // A photo the tiles cannot take whole is read in each tile from the samples the one
        // pass's linear reads take at the pixels' centres, kept in eight bits where the GL
        // hands the shader the unrounded blend: the spill may then round the other way in
        // a pixel of a few hundred.
        { "spill, photo larger than the limit and than the picture", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, spillPaint (t.grain.get(), 0.7f, t.largePhoto.get(), 0.8f,
                                                                   -45.0f, 55.0f, 0.0f, kWhiteLight)); }, 160 },
        { "two colour, photo larger than the limit and than the picture", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, t.grain.get(), 1.0f, t.largePhoto.get(), nullptr,
                                                                0.6f, -45.0f, 55.0f, 0.0f, kWhiteLight); }, 160 },
        { "two colour, random canvas offset", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, t.grain.get(), 1.0f, t.photo.get(), nullptr, 0.3f,
                                                                -45.0f, 55.0f, 0.0f, kWhiteLight); } },
        { "two colour, fade frames and bump light", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, t.grain.get(), 0.4f, t.photo.get(), makeFadeAtlas(),
                                                                0.3f, -45.0f, 55.0f, 0.6f, kWhiteLight); } },
        { "multi colour, random canvas offset", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, brushMixPaint (t.grain.get(), 1.0f, nullptr, nullptr, 0.0f,
                                                                    -45.0f, 55.0f, 0.0f, kWhiteLight)); } },
        { "surface normal, random canvas offset", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRenderer2ColorBrush> (t.sheetList, surfaceNormalPaint (t.grain.get(), 1.0f, nullptr,
                                                                                 nullptr, nullptr, 0.0f, -45.0f, 55.0f, 0.0f,
                                                                                 kWhiteLight)); } },
        { "wet oil, random canvas offset", true, [] (TiledDabRenderTest& t)
          { return std::make_unique<SpriteRendererWetOilBrush> (t.sheetList, t.grain.get(), 1.0f, nullptr, nullptr, nullptr,
                                                                0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight); } },
        // The dabs pick up the paint under them with a dither hashed from the pixel's
        // place in the whole picture.
        { "wet oil, dabs picking up wet paint", true, [] (TiledDabRenderTest& t)
          { auto r = std::make_unique<SpriteRendererWetOilBrush> (t.sheetList, t.grain.get(), 1.0f, nullptr, nullptr, nullptr,
                                                                  0.0f, 0.1f, 0.3f, 0.0f, kWhiteLight);
            r->wetness = 0.6f;
            return r; } },
    };
    for (const auto& c : cases)
    {
        float randomWhole = 0.0f, randomTiled = 0.0f;
        auto wholeRenderer = c.make (*this);
        auto tiledRenderer = c.make (*this);
        for (auto* r : { wholeRenderer.get(), tiledRenderer.get() })
            if (auto* textured = dynamic_cast<SpriteRenderer2ColorBrush*> (r))
                textured->setRandomCanvasOffset (c.randomOffset);
        const auto whole = paint (*wholeRenderer, 0, randomWhole);
        const auto tiled = paint (*tiledRenderer, kTile, randomTiled);
        // A tile places the dabs' corners relative to its own origin, so the GL's
        // interpolation of the brush coordinates may round the other way now and then:
        // one step in a few pixels at most, never a look of its own.
        const auto [pixels, worst] = compare (*whole, *tiled);
        EXPECT_LE (worst, 1) << c.name << ": " << pixels << " pixels differ, by up to " << worst;
        EXPECT_LE (pixels, c.pixelsAllowed) << c.name << ": " << pixels << " pixels differ, by up to " << worst;
        // The tiles draw from the shared generator what the one pass draws, no more.
        EXPECT_EQ (randomWhole, randomTiled) << c.name;
    }
}

TEST_F (TiledDabRenderTest, TiledThickPaintIsLitAsTheOnePassLightsIt)
{
    // The shadow step marches towards the light over the relief of the dabs around a
    // pixel, and the shading softens the normals around it: in tiles, both must still
    // see the whole picture's heights, drawn by every pass so far.
    using Make = std::function<std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (TiledDabRenderTest&)>;
    // The dab passes cut each dab's quad down to where its brush draws: where such an
    // edge runs through a pixel's centre, the tile's own rounding of the corners may take
    // the pixel in where the one pass leaves it out, a step of up to what the brush lays
    // there, in a few pixels.
    struct Case { const char* name; Make make; int worstStep; };
    const auto shaded = [] (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r, float shadowScale)
    {
        r.castShadowStrength = 0.8f;
        r.aoStrength = 0.6f;
        r.shadowSoftness = 0.3f;
        r.reliefDepth = 0.7f;
        r.reliefStepScale = shadowScale;
        r.softenSurfaceNormals = 1.5f;
        r.dampenSurfaceNormals = 0.2f;
        r.specularStrength = 0.5f;
        r.shininess = 12.0f;
        r.depthFusion = 0.3f;
        r.heightCrown = 0.4f;
        r.lightAdjuster = 1.0f;
        r.shadowAdjuster = 1.0f;
    };
    const Case cases[] = {
        { "normals, no relief", [] (TiledDabRenderTest& t)
          { auto r = std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                t.sheetList, t.grain.get(), 1.0f, nullptr, nullptr, makeTiltedNormalAtlas(), 0.0f, -45.0f, 55.0f, 0.8f, kWhiteLight);
            r->specularStrength = 0.4f;
            return r; }, 12 },
        { "normals, relief with cast shadow reaching over a tile", [shaded] (TiledDabRenderTest& t)
          { auto r = std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                t.sheetList, t.grain.get(), 1.0f, nullptr, nullptr, makeTiltedNormalAtlas(), 0.0f, -45.0f, 35.0f, 0.8f, kWhiteLight);
            shaded (*r, 1.0f);
            return r; }, 12 },
        { "plain, relief with a long shadow", [shaded] (TiledDabRenderTest& t)
          { auto r = std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                t.sheetList, nullptr, 1.0f, nullptr, nullptr, 0.0f, 30.0f, 25.0f, 1.0f, kWhiteLight);
            shaded (*r, 1.5f);
            return r; }, 12 },
        { "wet oil, relief", [shaded] (TiledDabRenderTest& t) -> std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush>
          { auto r = std::make_unique<SpriteRendererWetOilBrush> (t.sheetList, t.grain.get(), 1.0f, nullptr, nullptr,
                                                                  makeTiltedNormalAtlas(), 0.0f, -45.0f, 40.0f, 0.8f, kWhiteLight);
            shaded (*r, 1.0f);
            return r; }, 12 },
    };
    for (const auto& c : cases)
    {
        auto wholeRenderer = c.make (*this);
        auto tiledRenderer = c.make (*this);
        for (auto* r : { wholeRenderer.get(), tiledRenderer.get() })
            r->setRandomCanvasOffset (true);
        const auto whole = paintAndLight (*wholeRenderer, 0);
        const auto tiled = paintAndLight (*tiledRenderer, kTile);
        EXPECT_FALSE (whole.keptInTiles) << c.name;
        EXPECT_TRUE (tiled.keptInTiles) << c.name;
        // The lighting changed the painting: the comparison is of lit pictures.
        EXPECT_GT (compare (*whole.lit, *whole.painting).first, kSide * kSide / 20) << c.name;
        const auto [strokePixels, strokeWorst] = compare (*whole.strokes, *tiled.strokes);
        EXPECT_LE (strokeWorst, c.worstStep) << c.name << ": " << strokePixels << " stroke pixels differ";
        EXPECT_LE (strokePixels, 16) << c.name << ": " << strokePixels << " stroke pixels differ";
        // A window reads the relief between texels from its own corner, so the filter may
        // round a shadow the other way now and then: one step in a few pixels at most.
        const auto [pixels, worst] = compare (*whole.lit, *tiled.lit);
        std::printf ("%-54s strokes: %2d pixels differ, by up to %2d; lit: %2d, by up to %2d\n", c.name, strokePixels,
                     strokeWorst, pixels, worst);
        EXPECT_LE (worst, c.worstStep) << c.name << ": " << pixels << " lit pixels differ, by up to " << worst;
        EXPECT_LE (pixels, 32) << c.name << ": " << pixels << " lit pixels differ, by up to " << worst;
    }
}

TEST_F (TiledDabRenderTest, TiledWetOilFinishReadsAcrossTheTileEdgesAsTheOnePass)
{
    // The wet-oil finish smears the painted colour along a flow image, pulls it across
    // the flow in fingers (from a stripe image or from the brush pattern the dabs drew)
    // and melts and drags the heights: the pulls reach over the tile edges, so on a
    // picture drawn in tiles every window of the finish must read the colour, heights,
    // pattern and guide images of the whole picture around its pixels.
    // The guide images stretch over the picture whatever their size, as the photo's do.
    const auto swirl = [] (int w, int h)
    {
        auto flow = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float dx = (float) x - 0.5f * (float) w + 0.5f, dy = (float) y - 0.5f * (float) h + 0.5f;
                const float r = std::max (std::sqrt (dx * dx + dy * dy), 1.0f);
                const auto byte = [] (float v) { return (uint8_t) std::clamp ((int) std::lround (128.0f + 127.0f * v), 0, 255); };
                // Red - blue and green - alpha: the flow runs round the centre.
                flow->pixels[y * w + x] = PackedArgb::fromArgb (byte (-dx / r), byte (-dy / r), byte (dx / r), byte (dy / r));
            }
        return flow;
    };
    const auto stripes = [] (int w, int h)
    {
        auto image = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[y * w + x] = PackedArgb::fromArgb (255, (uint8_t) ((x * 3 + y * 7) % 256), 128,
                                                                 (uint8_t) ((x * 5 + (y / 9) * 31) % 256));
        return image;
    };
    const auto gating = [] (int w, int h)
    {
        // Coherent everywhere but a band; an edge across another band stops the fingers.
        auto image = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[y * w + x] = PackedArgb::fromArgb (255, (uint8_t) (y * 16 / h == 5 ? 20 : 230),
                                                                 (uint8_t) (x * 16 / w == 9 ? 250 : 10), 0);
        return image;
    };
    struct Case { const char* name; bool pattern, stripes; int guideSide; float bleed, crossBleed, field, drag; int maxPixels, worstStep; };
    const Case cases[] = {
        { "bleed and melt, guides of three quarters' size", false, false, kSide * 3 / 4, 1.0f, 0.0f, 0.8f, 0.0f, 64, 2 },
        { "cross-bleed by the brush pattern, melt and drag", true, false, kSide, 0.0f, 0.9f, 0.8f, 0.9f, 64, 3 },
        // The stripes' fingers jitter their rows by a hash of the pixel's position as the
        // texture coordinate gives it, unrounded: a window works that position out with
        // other rounding, and the jitter of a finger's edge lands elsewhere in a few
        // pixels of a hundred.
        { "bleed and cross-bleed by the stripes, guides of twice the size", false, true, kSide * 2, 0.5f, 0.8f, 0.0f, 0.0f, 2700, 190 },
    };
    for (const auto& c : cases)
    {
        const auto make = [&] (bool withPasses)
        {
            auto r = std::make_unique<SpriteRendererWetOilBrush> (sheetList, grain.get(), 1.0f, nullptr, nullptr,
                                                                  makeTiltedNormalAtlas(), 0.0f, -45.0f, 40.0f, 0.8f, kWhiteLight);
            r->castShadowStrength = 0.6f;
            r->reliefDepth = 0.5f;
            r->specularStrength = 0.3f;
            r->setRandomCanvasOffset (true);
            r->patternEnabled = c.pattern;
            if (withPasses)
            {
                r->setTensorField (swirl (c.guideSide, c.guideSide).release(), c.bleed);
                r->setCrossBleedAndStreak (c.crossBleed, 0.4f);
                r->setGatingImage (gating (c.guideSide * 9 / 10, c.guideSide).release());
                if (c.stripes)
                    r->setStripeImage (stripes (c.guideSide / 2, c.guideSide / 2).release());
                r->setFieldStrength (c.field);
                r->reliefDrag = c.drag;
            }
            return r;
        };
        auto plainRenderer = make (false), wholeRenderer = make (true), tiledRenderer = make (true);
        const auto plain = paintAndLight (*plainRenderer, 0);
        const auto whole = paintAndLight (*wholeRenderer, 0);
        const auto tiled = paintAndLight (*tiledRenderer, kTile);
        EXPECT_TRUE (tiled.keptInTiles) << c.name;
        // The passes moved much of the paint, far more than the tiles may differ in.
        EXPECT_GT (compare (*whole.lit, *plain.lit).first, kSide * kSide / 10) << c.name;
        const auto [pixels, worst] = compare (*whole.lit, *tiled.lit);
        std::printf ("%-54s lit: %3d pixels differ, by up to %2d\n", c.name, pixels, worst);
        EXPECT_LE (pixels, c.maxPixels) << c.name << ": by up to " << worst;
        EXPECT_LE (worst, c.worstStep) << c.name << ": " << pixels << " pixels differ";
    }
}
