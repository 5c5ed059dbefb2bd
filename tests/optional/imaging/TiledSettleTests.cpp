#include "SettlePassSupport.h"

#include "optional/imaging/adaptiveoil/AdaptiveOilRenderer.h"
#include "optional/imaging/formflow/FormFlowField.h"
#include "optional/imaging/formflow/FormFlowRenderer.h"

#include "core/system/SharedRandom.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

/* A picture larger than the GL's largest texture is painted tile by tile and finished
   window by window. The settle passes of the form-flow and adaptive-oil renderers walk
   several pixels from each pixel and again in every pass: on a picture drawn in tiles
   each window must settle the paint, normals and relief that one pass settles there,
   reading the photo, the form analysis or the flow (and the relief guide) under it. */
namespace tiledsettletest
{
    using namespace settletest;

    constexpr int kSide = 160;
    constexpr int kTile = 48;   // 4 x 4 tiles, a texture limit of 144

    /** The photo: four soft regions with a ripple, so paint settles within them and stops at their borders. */
    SxRef<SxImageRgbaBytes> makeRegionPhoto()
    {
        return makePicture (kSide, kSide, [] (int x, int y) {
            const int region = (x * 2 / kSide) + 2 * (y * 2 / kSide);
            const auto ripple = (uint8_t) ((x * 5 + y * 3) % 9);
            const uint8_t r[] { 200, 40, 90, 220 }, g[] { 60, 170, 60, 200 }, b[] { 50, 60, 200, 90 };
            return PackedArgb::fromArgb (255, (uint8_t) (r[region] + ripple), g[region], (uint8_t) (b[region] + ripple));
        });
    }

    /** The flow of the adaptive renderer (red - blue, green - alpha): round the picture's centre. */
    SxRef<SxImageRgbaBytes> makeSwirl (int side)
    {
        return makePicture (side, side, [side] (int x, int y) {
            const float dx = (float) x - 0.5f * (float) side + 0.5f, dy = (float) y - 0.5f * (float) side + 0.5f;
            const float r = std::max (std::sqrt (dx * dx + dy * dy), 1.0f);
            const auto byte = [] (float v) { return (uint8_t) std::clamp ((int) std::lround (128.0f + 127.0f * v), 0, 255); };
            return PackedArgb::fromArgb (byte (-dx / r), byte (-dy / r), byte (dx / r), byte (dy / r));
        });
    }

    /** Differing pixels at least `border` from the picture's sides, and the largest
        difference of one byte among them. */
    std::pair<int, int> compare (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int border = 0)
    {
        int pixels = 0, worst = 0;
        for (int y = border; y < a.height - border; ++y)
            for (int x = border; x < a.width - border; ++x)
            {
                const uint32_t p = a.pixels[y * a.width + x], q = b.pixels[y * a.width + x];
                if (p == q)
                    continue;
                ++pixels;
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max (worst, std::abs ((int) ((p >> shift) & 0xffu) - (int) ((q >> shift) & 0xffu)));
            }
        return { pixels, worst };
    }

    struct TiledSettleTest : TestAtlasRendererGlTest
    {
        SxRef<SxImageRgbaBytes> photo = makeRegionPhoto();

        /** Dabs of both frames in many colours over the whole picture and every tile edge. */
        void fillList (SpriteList& list)
        {
            for (int i = 0; i < 90; ++i)
            {
                const float x = (float) ((i * 37) % (kSide + 16)) - 16.0f, y = (float) ((i * 71) % (kSide + 16)) - 16.0f;
                auto* dab = addDab<Sprite3Color> (list, *atlas, i % 2, x, y, 16.0f + (float) (i % 5) * 6.0f,
                                                  PackedArgb::fromArgb (255, (uint8_t) (i * 41), (uint8_t) (200 - i), 90),
                                                  (float) i * 0.37f, 1.0f);
                dab->colour2 = PackedArgb::fromArgb (255, 20, (uint8_t) (i * 3), 200);
            }
        }

        /** The renderer's render of the dabs with the tile edge given (0: one pass), lit
            over the photo's colours by its finishing. */
        SxRef<SxImageRgbaBytes> paintAndFinish (SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer, int tile,
                                                bool& keptInTiles)
        {
            SpriteList list, none;
            fillList (list);
            ScopedMaxTextureSize limit (tile > 0 ? 96 + tile : 16384);
            seedSharedRandom (4242);
            auto strokes = makeImage (kSide, kSide, 0);
            renderer.render (strokes.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
            renderer.render (strokes.get(), &list, nullptr, SpriteRenderOptions());
            SxRef<SxImageRgbaBytes> lit (photo->clone());
            for (int i = 0; i < kSide * kSide; ++i)
                if (PackedArgb::getAlpha (strokes->pixels[i]) > 0)
                    lit->pixels[i] = strokes->pixels[i] | 0xff000000u;
            PixelRect all, unused;
            renderer.updateColorTexture (lit.get(), all);
            renderer.finishPasses (lit.get(), unused);
            keptInTiles = renderer.keepsTiledBuffers();
            renderer.render (strokes.get(), &none, nullptr, SpriteRenderOptions().releasingAfter());
            return lit;
        }
    };
}

using namespace tiledsettletest;

TEST_F (TiledSettleTest, TiledFinishSettlesAcrossTheTileEdgesAsTheOnePass)
{
    using Make = std::function<std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (TiledSettleTest&, bool settles)>;
    const auto shaded = [] (SpriteRendererMultiColorDualPassSurfaceNormalBrush& r)
    {
        r.castShadowStrength = 0.5f;
        r.aoStrength = 0.3f;
        r.reliefDepth = 0.5f;
        r.specularStrength = 0.3f;
        r.sizeScale = 1.0f;
        // A short shadow march: the windows' margin holds the settle passes' whole reach.
        r.reliefStepScale = 0.25f;
    };
    // The painting alone, tiled, differs from one pass in a few pixels by up to four steps
    // (a dab's corners rounded from its tile's origin); the settling spreads them a little.
    struct Case { const char* name; Make make; int maxPixels, worstStep; };
    const Case cases[] = {
        { "form flow: paint, normals and relief along the form", [shaded] (TiledSettleTest& t, bool settles)
          {
              auto r = std::make_unique<FormFlowRenderer> (t.sheetList, nullptr, 1.0f, t.photo.get(), nullptr, nullptr, 0.0f,
                                                           -45.0f, 40.0f, 0.8f, 0xffffffffu);
              shaded (*r);
              // A grid coarser than the picture: the window reads it between cells.
              r->setFormAnalysis (buildFormFlowField (*t.photo, 4.0f, 64));
              FormSettleSettings s;
              s.bleed = settles ? 1.0f : 0.0f;
              s.relief = settles ? 1.0f : 0.0f;
              s.reach = 1.0f;
              s.protection = 0.3f;
              s.tolerance = 1.0f;
              s.passes = 5;
              r->setSettleParameters (s);
              return std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (std::move (r));
          }, 16, 4 },
        { "adaptive oil: paint, normals and relief along the flow, the relief guide deepening", [shaded] (TiledSettleTest& t, bool settles)
          {
              auto r = std::make_unique<AdaptiveOilRenderer> (t.sheetList, nullptr, 1.0f, t.photo.get(), nullptr, nullptr, 0.0f,
                                                              -45.0f, 40.0f, 0.8f, 0xffffffffu);
              shaded (*r);
              AdaptiveOilSettings s;
              s.bleed = settles ? 1.0f : 0.0f;
              s.reach = 0.4f;
              s.protection = 0.4f;
              s.tolerance = 0.9f;
              s.passes = 3;
              // A flow of another size than the picture, stretched over it.
              r->setAdaptiveParameters (makeSwirl (kSide * 3 / 4).release(), s);
              r->reliefBlend = settles ? 0.9f : 0.0f;
              r->followAmount = 0.5f;
              return std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (std::move (r));
          }, 24, 4 },
    };
    for (const auto& c : cases)
    {
        auto plainRenderer = c.make (*this, false), wholeRenderer = c.make (*this, true), tiledRenderer = c.make (*this, true);
        bool plainKept = false, wholeKept = false, tiledKept = false;
        const auto plain = paintAndFinish (*plainRenderer, 0, plainKept);
        const auto whole = paintAndFinish (*wholeRenderer, 0, wholeKept);
        const auto tiled = paintAndFinish (*tiledRenderer, kTile, tiledKept);
        EXPECT_FALSE (wholeKept) << c.name;
        EXPECT_TRUE (tiledKept) << c.name;
        // The settling moved much of the paint, far more than the tiles may differ in.
        const auto settledPixels = compare (*whole, *plain).first;
        EXPECT_GT (settledPixels, kSide * kSide / 10) << c.name;
        // A ray that leaves a pixel on the picture's first row or column along it is cut
        // where its texture coordinate, rounded one way in the picture's texture and
        // another in a window's, falls a hair outside: the two rows at the sides are left out.
        const auto [pixels, worst] = compare (*whole, *tiled, 2);
        const auto sides = compare (*whole, *tiled);
        std::printf ("%-84s settled %5d; tiled: %3d pixels differ inside, by up to %2d (%3d, by up to %2d with the sides)\n",
                     c.name, settledPixels, pixels, worst, sides.first, sides.second);
        EXPECT_LE (pixels, c.maxPixels) << c.name << ": by up to " << worst;
        EXPECT_LE (worst, c.worstStep) << c.name << ": " << pixels << " pixels differ";
    }
}
