/*
 * Renders a painting, changes one setting, renders again with the same effect and compares the
 * bytes with those of a newly built scene. applyLook writes a complete set of settings into the
 * effect and its manager, and freshLookRender supplies the reference that has no earlier work to
 * draw on. Going back to the first settings is checked as well, so kept work has to be right in
 * both directions. The test needs a GL context and the nature photo, and is skipped without them.
 */
#include "PaintingScene.h"

#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

#include <functional>

/* A control change re-renders the painting effect with what it kept from the render
   before (the canvas shade, its images): the result must be the very bytes a fresh
   effect paints with the final settings, whether the change left the kept work valid
   or not. */

namespace
{
    // The defaults are the starting look; each change below alters one field of a copy.
    struct LookSettings
    {
        float brushThickness = 0.5f, canvasDepth = 0.4f, seed = 42.0f;
        int canvasStyle = 0;
        float canvasScale = 0.0f;
    };

    void applyLook (const LookSettings& s, VelmoriaEffect& effect, LayerManager& manager)
    {
        // Every setting is written on each call, the constant ones too, so applying the start look
        // again undoes any change. The canvas style and scale live in the document settings, not
        // in the effect.
        effect.seed = s.seed;
        effect.mBrushSize = 0.4f;
        effect.brushThickness = s.brushThickness;
        effect.mVariation = 0.3f;
        effect.spill = 0.3f;
        effect.saturation = 0.2f;
        effect.overlayStrength = 0.0f;
        effect.canvasDepth = s.canvasDepth;
        effect.bristleDepth = 0.5f;
        effect.bristleStrength = 0.6f;
        manager.documentSettings.setInt ("velmoriaCanvasStyle", s.canvasStyle);
        manager.documentSettings.setFloat ("velmoriaCanvasScale", s.canvasScale);
    }

    SxRef<SxImageRgbaBytes> freshLookRender (const LookSettings& s)
    {
        // The scene takes ownership of the effect, and the plain pointer is used only while the
        // scene exists.
        PaintingScene scene (cachedNaturePhoto (200));
        auto* effect = scene.add (std::make_unique<VelmoriaEffect>());
        applyLook (s, *effect, scene.manager);
        return scene.render();
    }
}

TEST (ControlChangeRender, ARenderAfterAChangeEqualsAFreshRenderWithTheSameSettings)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    // The bundle has to be in place before the photo is asked for on the next line.
    BuiltContentBundle::install();
    if (cachedNaturePhoto (200) == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";

    const LookSettings start;
    struct LookChange { const char* what; std::function<void (LookSettings&)> change; };
    const LookChange changes[] = {
        { "stroke density (the canvas shade stays valid)", [] (LookSettings& s) { s.brushThickness = 0.65f; } },
        { "seed",                                         [] (LookSettings& s) { s.seed = 7.0f; } },
        { "canvas depth",                                 [] (LookSettings& s) { s.canvasDepth = 0.9f; } },
        { "canvas texture",                               [] (LookSettings& s) { s.canvasStyle = 1; } },
        { "canvas scale",                                 [] (LookSettings& s) { s.canvasScale = 0.5f; } },
    };

    const auto before = freshLookRender (start);
    ASSERT_NE (before, nullptr);
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        LookSettings changed = start;
        c.change (changed);

        PaintingScene scene (cachedNaturePhoto (200));
        auto* effect = scene.add (std::make_unique<VelmoriaEffect>());
        applyLook (start, *effect, scene.manager);
        const auto first = scene.render();
        ASSERT_NE (first, nullptr);
        // Two separately built scenes must agree to the byte; without such repeatable painting the
        // comparisons below would prove nothing.
        EXPECT_TRUE (first->equals (*before));

        applyLook (changed, *effect, scene.manager);
        // applyLook only assigns values, so the effect is told separately that it has to paint
        // again.
        effect->markDirty();
        const auto afterChange = scene.render();
        const auto fresh = freshLookRender (changed);
        ASSERT_TRUE (afterChange != nullptr && fresh != nullptr);
        // If the change had no visible result, a stale re-render would pass the next check
        // unnoticed.
        EXPECT_FALSE (fresh->equals (*before)) << "the change does not show in the painting";
        EXPECT_TRUE (afterChange->equals (*fresh)) << "the re-render kept work the change made stale";

        // Back to the start: the first look again, byte for byte.
        applyLook (start, *effect, scene.manager);
        effect->markDirty();
        const auto back = scene.render();
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (back->equals (*before));
    }
}
