#include "../layers/PaintingScene.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/Macchia.h"

#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"

#include <gtest/gtest.h>

#include <functional>

/* A painting is painted from the look as it was when its render started: a control
   moved while the render runs (here: from inside the render, at its first hook or
   half-way, once the colour source and the brush sheet are made and before the
   strokes are laid) leaves that picture as the old look paints it, and the next
   render paints the new look. */

namespace
{
    /** The effect with a hand on the live look while it renders: `moveControls` runs
        once, at the chosen moment of the next render. */
    template <typename Effect>
    class LookMovedDuringRender : public Effect
    {
    public:
        enum class Moment { atFirstHook, halfWay };

        Moment moment = Moment::atFirstHook;
        std::function<void (Effect&)> moveControls;

        void rasterizeManualStrokes (SxRef<SxImageAlphaByte>& mask, const RenderRequest& request) override
        {
            if (moment == Moment::atFirstHook)
                moveNow();
            Effect::rasterizeManualStrokes (mask, request);
        }

        void generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                              float sizeFactor, float densityFactor, float bristleFactor, const RenderRequest& request) override
        {
            if (moment == Moment::halfWay)
                moveNow();
            Effect::generateStrokes (list, colourSource, sheet, sizeFactor, densityFactor, bristleFactor, request);
        }

    protected:
        void moveNow()
        {
            if (moveControls == nullptr)
                return;
            auto move = std::move (moveControls);
            moveControls = nullptr;
            move (*this);
        }
    };

    /** The same for the Impressionism family, whose render starts at its colour
        source (it rasterizes no manual strokes of the base's kind). */
    template <typename Effect>
    class FamilyLookMovedDuringRender : public LookMovedDuringRender<Effect>
    {
    public:
        using Base = LookMovedDuringRender<Effect>;

        void prepareStrokeCanvas (const RenderRequest& request) override
        {
            if (this->moment == Base::Moment::atFirstHook)
                this->moveNow();
            Effect::prepareStrokeCanvas (request);
        }
    };

    void setStartLook (VelmoriaEffect& e)
    {
        e.look.seed = 42.0f;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.7f;
        e.look.brushStyle = 1;
        e.look.mVariation = 0.3f;
        e.look.spill = 0.3f;
        e.look.saturation = 0.2f;
        e.look.overlayStrength = 0.0f;
        e.look.canvasDepth = 0.4f;
        e.look.bristleDepth = 0.5f;
        e.look.bristleStrength = 0.6f;
        e.look.strokeFillStyle = 0;
    }

    void setStartLook (Impressionism& e)
    {
        setStartLook (static_cast<VelmoriaEffect&> (e));
        e.look.strokeColorShift = 0.2f;
        e.impressionism.paintDetail = 0.6f;
        e.impressionism.extraPaintDetail = 0.6f;
        e.impressionism.bristleCanvasStyle = 0;
    }

    void setStartLook (Macchia& e)
    {
        setStartLook (static_cast<Impressionism&> (e));
        e.macchia.wetness = 0.0f;   // a random Macchia look is wet one time in four
    }

    void setStartLook (GlazeEffect& e)
    {
        setStartLook (static_cast<VelmoriaEffect&> (e));
        e.glaze.glazeStyle = 0;
    }

    template <typename Effect = VelmoriaEffect>
    struct LookChange
    {
        const char* what;
        std::function<void (Effect&)> change;
    };

    /** Every look value the base's render reads, each moved far enough to show. */
    const std::vector<LookChange<>>& lookChanges()
    {
        static const std::vector<LookChange<>> changes {
            { "seed",            [] (VelmoriaEffect& e) { e.look.seed = 7.0f; } },
            { "stroke size",     [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.8f; } },
            { "stroke density",  [] (VelmoriaEffect& e) { e.look.brushThickness = 0.2f; } },
            { "brush style",     [] (VelmoriaEffect& e) { e.look.brushStyle = 4; } },
            { "size variation",  [] (VelmoriaEffect& e) { e.look.mVariation = 0.9f; } },
            { "colour enhance",  [] (VelmoriaEffect& e) { e.look.saturation = 0.9f; } },
            { "canvas depth",    [] (VelmoriaEffect& e) { e.look.canvasDepth = 1.0f; } },
            { "relief depth",    [] (VelmoriaEffect& e) { e.look.bristleDepth = 1.0f; } },
            { "bristle strength", [] (VelmoriaEffect& e) { e.look.bristleStrength = 0.0f; } },
            { "spill",           [] (VelmoriaEffect& e) { e.look.spill = 1.0f; } },
            { "fill style",      [] (VelmoriaEffect& e) { e.look.strokeFillStyle = 1; } },
        };
        return changes;
    }

    /** Renders the scene from the same state of the shared generator every time: the
        Impressionism family draws from it before its render seeds it. */
    SxRef<SxImageRgbaBytes> renderFromKnownDraws (PaintingScene& scene)
    {
        seedSystemRandom (20240517);
        seedSharedRandom (20240517);
        return scene.render();
    }

    template <typename Effect>
    SxRef<SxImageRgbaBytes> paintLook (const std::function<void (Effect&)>& change)
    {
        PaintingScene scene (cachedNaturePhoto (128));
        auto* effect = scene.add (std::make_unique<Effect>());
        setStartLook (*effect);
        if (change != nullptr)
            change (*effect);
        return renderFromKnownDraws (scene);
    }

    template <typename Effect, typename Changed, typename Moved = LookMovedDuringRender<Effect>>
    void expectTheRenderKeepsItsLook (const std::vector<LookChange<Changed>>& changes)
    {
        const auto before = paintLook<Effect> (nullptr);
        ASSERT_NE (before, nullptr);

        for (const auto& c : changes)
        {
            const auto after = paintLook<Effect> ([change = c.change] (Effect& e) { change (e); });
            ASSERT_NE (after, nullptr);
            EXPECT_FALSE (after->equals (*before)) << c.what << ": the change does not show in the painting";

            for (const auto moment : { Moved::Moment::atFirstHook, Moved::Moment::halfWay })
            {
                SCOPED_TRACE (juce::String (c.what) + (moment == Moved::Moment::halfWay ? ", half-way" : ", at the first hook"));
                PaintingScene scene (cachedNaturePhoto (128));
                auto* effect = scene.add (std::make_unique<Moved>());
                setStartLook (*effect);
                effect->moment = moment;
                effect->moveControls = [change = c.change] (Effect& e) { change (e); };

                const auto held = renderFromKnownDraws (scene);
                ASSERT_NE (held, nullptr);
                EXPECT_EQ (effect->moveControls, nullptr) << "the render did not reach the moment";
                EXPECT_TRUE (held->equals (*before)) << "the picture mixes the old look and the new";

                // The control's own render request: the next picture is the new look.
                effect->markDirty();
                const auto next = renderFromKnownDraws (scene);
                ASSERT_NE (next, nullptr);
                EXPECT_TRUE (next->equals (*after)) << "the next render lost the change";
            }
        }
    }

    class HeldLookRender : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            BuiltContentBundle::install();
            if (cachedNaturePhoto (128) == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
        }
    };
}

TEST_F (HeldLookRender, AllaPrimaPaintsTheLookItStartedWith)
{
    expectTheRenderKeepsItsLook<AllaPrimaEffect> (lookChanges());
}

TEST_F (HeldLookRender, TachesOwnReliefPaintsTheLookItStartedWith)
{
    // Tache draws its relief in a hook of its own, from the render's copy too.
    const std::vector<LookChange<>> reliefChanges {
        { "stroke size",    [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.8f; } },
        { "brush style",    [] (VelmoriaEffect& e) { e.look.brushStyle = 9; } },
        { "size variation", [] (VelmoriaEffect& e) { e.look.mVariation = 0.9f; } },
        { "relief depth",   [] (VelmoriaEffect& e) { e.look.bristleDepth = 1.0f; } },
    };
    expectTheRenderKeepsItsLook<ImpressionEffect> (reliefChanges);
}

TEST_F (HeldLookRender, TachesOwnLookIsTheCopyTakenAsTheRenderStarted)
{
    // Tache's own look paints nothing yet, but it is held like every family look:
    // inside the render the copy answers, outside it the live value.
    PaintingScene scene (cachedNaturePhoto (128));
    auto* effect = scene.add (std::make_unique<LookMovedDuringRender<ImpressionEffect>>());
    setStartLook (*effect);
    effect->impression.strokeAngleAdjust = -0.05f;
    float seenInside = 0.0f;
    effect->moveControls = [&seenInside] (ImpressionEffect& e)
    {
        e.impression.strokeAngleAdjust = 0.1f;
        seenInside = e.impressionLook().strokeAngleAdjust;
    };

    ASSERT_NE (renderFromKnownDraws (scene), nullptr);
    EXPECT_EQ (effect->moveControls, nullptr) << "the render did not reach the moment";
    EXPECT_EQ (seenInside, -0.05f) << "the render read the live look";
    EXPECT_EQ (effect->impressionLook().strokeAngleAdjust, 0.1f) << "outside a render the live look counts";
}

TEST_F (HeldLookRender, GlazePaintsTheLooksItStartedWith)
{
    // The glaze holds its own look beside the base's.
    const std::vector<LookChange<GlazeEffect>> glazeChanges {
        { "glaze style",    [] (GlazeEffect& e) { e.glaze.glazeStyle = 3; } },
        { "stroke size",    [] (GlazeEffect& e) { e.look.mBrushSize = 0.8f; } },
        { "size variation", [] (GlazeEffect& e) { e.look.mVariation = 0.9f; } },
        { "stroke density", [] (GlazeEffect& e) { e.look.brushThickness = 0.1f; } },
        { "seed",           [] (GlazeEffect& e) { e.look.seed = 7.0f; } },
        { "relief depth",   [] (GlazeEffect& e) { e.look.bristleDepth = 1.0f; } },
    };
    expectTheRenderKeepsItsLook<GlazeEffect> (glazeChanges);
}

TEST_F (HeldLookRender, ImpressionismAndMacchiaPaintTheLookTheyStartedWith)
{
    // Their own render and hooks read the base's look: the colour source, the stroke
    // layout and sizes, the dab colours, the renderer's spill and depth, the seed.
    const std::vector<LookChange<>> familyChanges {
        { "seed",             [] (VelmoriaEffect& e) { e.look.seed = 7.0f; } },
        { "stroke size",      [] (VelmoriaEffect& e) { e.look.mBrushSize = 0.8f; } },
        { "stroke density",   [] (VelmoriaEffect& e) { e.look.brushThickness = 0.2f; } },
        { "brush style",      [] (VelmoriaEffect& e) { e.look.brushStyle = 2; } },
        { "size variation",   [] (VelmoriaEffect& e) { e.look.mVariation = 0.9f; } },
        { "colour enhance",   [] (VelmoriaEffect& e) { e.look.saturation = 0.9f; } },
        { "colour variation", [] (VelmoriaEffect& e) { e.look.strokeColorShift = 0.9f; } },
        { "bristle strength", [] (VelmoriaEffect& e) { e.look.bristleStrength = 0.0f; } },
    };
    {
        SCOPED_TRACE ("Impressionism");
        expectTheRenderKeepsItsLook<Impressionism, VelmoriaEffect, FamilyLookMovedDuringRender<Impressionism>> (familyChanges);
    }

    // Macchia's renderer also takes the relief depth and the spill (Impressionism's
    // traits row gives its renderer neither).
    auto macchiaChanges = familyChanges;
    macchiaChanges.push_back ({ "relief depth", [] (VelmoriaEffect& e) { e.look.bristleDepth = 1.0f; } });
    macchiaChanges.push_back ({ "spill",        [] (VelmoriaEffect& e) { e.look.spill = 1.0f; } });
    // ... and its own look's wet pick-up, held beside the base's.
    macchiaChanges.push_back ({ "wetness",      [] (VelmoriaEffect& e) { static_cast<Macchia&> (e).macchia.wetness = 0.6f; } });
    {
        SCOPED_TRACE ("Macchia");
        expectTheRenderKeepsItsLook<Macchia, VelmoriaEffect, FamilyLookMovedDuringRender<Macchia>> (macchiaChanges);
    }
}

TEST_F (HeldLookRender, OutsideARenderTheLiveLookCounts)
{
    // The copy held for the render before answers for nobody once that render is
    // done: the fill mask follows a fill style chosen since.
    PaintingScene scene (cachedNaturePhoto (128));
    auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
    setStartLook (*effect);
    ASSERT_NE (scene.render(), nullptr);

    RenderRequest request;
    struct Case { int fillStyle; std::uint8_t expected; };
    for (const auto c : { Case { 1, 0 }, Case { 0, 255 } })
    {
        effect->look.strokeFillStyle = c.fillStyle;
        SxRef<SxImageAlphaByte> mask (effect->buildMask (request));
        ASSERT_NE (mask, nullptr);
        EXPECT_EQ ((int) mask->pixels[(size_t) (mask->height / 2) * (size_t) mask->width + (size_t) (mask->width / 2)], (int) c.expected) << "fill style " << c.fillStyle;
    }
}
