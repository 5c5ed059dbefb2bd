#include "tests/layers/PaintingScene.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"
#include "optional/imaging/formflow/FormFlowEffect.h"
#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/brushvariants/ImpressionismWithDepth.h"
#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"

#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/Macchia.h"
#include "core/system/SharedRandom.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

/* A picture larger than the GL's largest texture is painted tile by tile. Each dormant
   painting effect paints the 256 x 160 nature photo with its dab renderers cut into
   tiles of 64 (a texture limit of 160: 4 x 3 tiles) and in one pass; the two pictures
   must be the same bytes, or differ no more than the case says and why. The cases
   "nothing settles" leave the adaptive and form settling out. */

namespace dormanteffecttiletest
{
    constexpr int kTile = 64;

    /** Where a case has kRounding: a tile places a dab's corners relative to its own
        origin, so a few pixels may round the other way, as with the effects the product
        offers: at most 1 % of the pixels differ, and at most 32 by more than one step. */
    constexpr int kRounding = -1;

    /** One effect: a new instance with a fixed look, and how far its tiled picture may
        stray from the one-pass picture (pixels that differ at all, and by more than one
        step; a ceiling just above today's count), with the reason. */
    struct TileCase
    {
        const char* className;
        std::function<std::unique_ptr<VelmoriaEffect>()> make;
        int maxDiffering;
        int maxBeyondOneStep;
        const char* why;
    };

    /** The look every case shares: fixed seeds, full opacity, relief and gloss on. */
    void fixLook (VelmoriaEffect& e)
    {
        e.look.seed = 42.0f;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.7f;
        e.look.mVariation = 0.3f;
        e.look.spill = 0.2f;
        e.look.saturation = 0.2f;
        e.look.overlayStrength = 0.0f;
        e.look.canvasDepth = 0.3f;
        e.look.bristleDepth = 0.5f;
        e.look.bristleStrength = 0.5f;
        e.look.strokeFillStyle = 0;
        e.opacity = 1.0f;
        if (auto* thick = dynamic_cast<Macchia*> (&e))
        {
            thick->macchia.castShadowStrength = 0.4f;
            thick->macchia.paintGloss = 0.3f;
        }
    }

    template <typename Effect>
    std::unique_ptr<VelmoriaEffect> fixed (const std::function<void (Effect&)>& own = {})
    {
        auto e = std::make_unique<Effect>();
        fixLook (*e);
        if (own)
            own (*e);
        return e;
    }

    // The settling, run window by window, spreads the few differences of the dabs (the
    // form flow's pickup, the adaptive oil's wet paint), and a ray along the picture's
    // first row or column is cut where its texture coordinate rounds a hair outside in
    // one texture and not in the other.
    constexpr const char* kSettleRounding = "the settling spreads the dabs' few differences and rounds rays along the sides";

    const std::vector<TileCase>& tileCases()
    {
        static const std::vector<TileCase> cases {
            { "ImpressionismWithDepth", [] { return fixed<ImpressionismWithDepth>(); }, kRounding, kRounding, "" },
            { "PaletteKnife2Effect", [] { return fixed<PaletteKnife2Effect>(); }, kRounding, kRounding, "" },
            { "AdaptiveOilEffect, nothing settles",
              [] { return fixed<AdaptiveOilEffect> ([] (AdaptiveOilEffect& e) { e.adaptiveOil.alongBleed = 0.0f; e.adaptiveOil.reliefBlend = 0.0f; }); },
              kRounding, kRounding, "" },
            // Measured: 743 / 170.
            { "AdaptiveOilEffect", [] { return fixed<AdaptiveOilEffect>(); }, 800, 190, kSettleRounding },
            { "FormFlowEffect, nothing settles",
              [] { return fixed<FormFlowEffect> ([] (FormFlowEffect& e) { e.formFlow.formBleed = 0.0f; e.formFlow.formRelief = 0.0f; }); },
              kRounding, kRounding, "" },
            // Measured: 226 / 51.
            { "FormFlowEffect", [] { return fixed<FormFlowEffect>(); }, 260, 60, kSettleRounding },
            // Its buffers are prepared and lit as one tile whatever the texture limit.
            { "GlazeDEffect", [] { return fixed<GlazeDEffect>(); }, 0, 0, "" },
        };
        return cases;
    }

    /** The case's effect alone over the photo, its dab renderers' tile edge given (0: the GL's own).
        The generators are seeded before the effect is made: its construction randomizes
        the parts of the look fixLook leaves (brush sheet, paint detail, colour shift ...). */
    SxRef<SxImageRgbaBytes> paint (const TileCase& c, int tile)
    {
        std::unique_ptr<ScopedMaxTextureSize> limit;
        if (tile > 0)
            limit = std::make_unique<ScopedMaxTextureSize> (tile + 96);
        seedSystemRandom (99);
        seedSharedRandom (99);
        PaintingScene scene (cachedNaturePhoto (256));
        scene.add (c.make());
        seedSystemRandom (99);
        seedSharedRandom (99);
        return scene.render();
    }

    class DormantEffectTiles : public NaturePhotoPaintingTest
    {
    };

    class DormantEffectFirstRender : public NaturePhotoPaintingTest
    {
    };

    /** Run in a process of its own, so that its first render is the process's (CTest runs
        short suites several to a process): each effect made fresh from the same seeded
        generators and rendered in a fresh scene, twice. Exits 0 when every first render
        paints the bytes of the second; otherwise names the effect and exits with its row
        (counted from 1). */
    void paintEachTwiceFromAFreshProcess (const std::vector<TileCase>& cases)
    {
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto first = paint (cases[i], 0);
            const auto second = paint (cases[i], 0);
            const int differ = first != nullptr && second != nullptr ? countDifferent (*first, *second) : -1;
            if (differ != 0)
            {
                std::fprintf (stderr, "%s: the first render paints %d pixels other than the second (-1: no picture)\n",
                              cases[i].className, differ);
                std::exit ((int) i + 1);
            }
        }
        std::exit (0);
    }
}

using namespace dormanteffecttiletest;

//==============================================================================
TEST_F (DormantEffectTiles, EachPaintsInTilesWhatItPaintsInOnePass)
{
    for (const auto& c : tileCases())
    {
        SCOPED_TRACE (c.className);
        const auto whole = paint (c, 0);
        const auto tiled = paint (c, kTile);
        ASSERT_TRUE (whole != nullptr && tiled != nullptr);
        ASSERT_GT (whole->width, kTile);
        const int differ = countDifferent (*whole, *tiled, 0), beyondOne = countDifferent (*whole, *tiled, 1);
        std::printf ("%-36s %6d differ, %6d by more than one step\n", c.className, differ, beyondOne);
        const int maxDiffering = c.maxDiffering == kRounding ? (int) whole->getPixelCount() / 100 : c.maxDiffering;
        const int maxBeyondOne = c.maxBeyondOneStep == kRounding ? 32 : c.maxBeyondOneStep;
        EXPECT_LE (differ, maxDiffering) << c.why;
        EXPECT_LE (beyondOne, maxBeyondOne) << c.why;
    }
}

TEST_F (DormantEffectFirstRender, AFreshEffectPaintsInItsFirstRenderWhatItPaintsLater)
{
    // Each effect made fresh from the same seeded generators and rendered in a fresh scene,
    // twice, in a process of its own: the first render (the first of the process, so brush
    // sheets, bundle caches and GL programs are filled by it) paints the bytes of the second.
    // Impressionism, the shipped parent of the depth variant, heads the table.
    const std::vector<TileCase> cases {
        { "Impressionism", [] { return fixed<Impressionism>(); }, 0, 0, "" },
        { "ImpressionismWithDepth", [] { return fixed<ImpressionismWithDepth>(); }, 0, 0, "" },
        { "PaletteKnife2Effect", [] { return fixed<PaletteKnife2Effect>(); }, 0, 0, "" },
        { "AdaptiveOilEffect", [] { return fixed<AdaptiveOilEffect>(); }, 0, 0, "" },
        { "FormFlowEffect", [] { return fixed<FormFlowEffect>(); }, 0, 0, "" },
        { "GlazeDEffect", [] { return fixed<GlazeDEffect>(); }, 0, 0, "" },
    };
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (paintEachTwiceFromAFreshProcess (cases), testing::ExitedWithCode (0), "");
}
