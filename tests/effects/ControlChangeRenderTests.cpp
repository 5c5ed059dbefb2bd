/*
 * Drives one AllaPrimaEffect through look changes and compares its pictures with those a newly
 * built scene paints from the same settings. LookSettings carries the varied values, applyLook
 * writes them into the effect and the scene's document settings, and freshLookRender supplies the
 * reference picture. Between two renders of one scene the tests call markDirty, after the settings
 * or pixels have changed. The first test looks at pixels alone, the second also reads the counters
 * in renderStages to see which work was done again, and the third changes the source image under
 * the effect. Without a GPU context or the photo the tests skip.
 */
#include "../layers/PaintingScene.h"
#include "effects/allaprima/AllaPrimaEffect.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"

#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

#include <functional>

/* A control change re-renders the painting effect with what it kept from the render
   before (the canvas shade, its images): the result must be the very bytes a fresh
   effect paints with the final settings, whether the change left the kept work valid
   or not. */

namespace
{
    // The defaults are the start look; the tables below edit a copy of it, one field per row.
    struct LookSettings
    {
        float brushThickness = 0.5f, canvasDepth = 0.4f, seed = 42.0f, bristleDepth = 0.5f, brushSize = 0.4f;
        float saturation = 0.2f;
        int canvasStyle = 0;
        float canvasScale = 0.0f;
    };

    // Writes every field each time, so applying the start look again undoes an earlier change. The
    // fixed values are written too, so that two effects agree in them however they were
    // constructed. It does not mark the effect dirty: a caller that has already rendered must do
    // that itself.
    void applyLook (const LookSettings& s, VelmoriaEffect& effect, LayerManager& manager)
    {
        effect.look.seed = s.seed;
        effect.look.mBrushSize = s.brushSize;
        effect.look.brushThickness = s.brushThickness;
        effect.look.mVariation = 0.3f;
        effect.look.spill = 0.3f;
        effect.look.saturation = s.saturation;
        effect.look.overlayStrength = 0.0f;
        effect.look.canvasDepth = s.canvasDepth;
        effect.look.bristleDepth = s.bristleDepth;
        effect.look.bristleStrength = 0.6f;
        // Canvas style and scale go into the manager's document settings, not the effect's look,
        // so the manager has to be the one of the scene that holds this effect.
        manager.documentSettings.setInt ("velmoriaCanvasStyle", s.canvasStyle);
        manager.documentSettings.setFloat ("velmoriaCanvasScale", s.canvasScale);
    }

    // Scene and effect are local to the call, so the picture cannot draw on stages held by the
    // effect under test.
    SxRef<SxImageRgbaBytes> freshLookRender (const LookSettings& s)
    {
        PaintingScene scene (cachedNaturePhoto (200));
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        applyLook (s, *effect, scene.manager);
        return scene.render();
    }
}

TEST (ControlChangeRender, ARenderAfterAChangeEqualsAFreshRenderWithTheSameSettings)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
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
        { "relief depth (the relief's dabs stay)",        [] (LookSettings& s) { s.bristleDepth = 0.9f; } },
        { "brush size (new relief dabs)",                 [] (LookSettings& s) { s.brushSize = 0.6f; } },
        { "colour enhance (a new colour source)",         [] (LookSettings& s) { s.saturation = 0.6f; } },
    };

    // One reference for three checks in the loop: the first render equals it, the changed look
    // differs from it, and the way back returns to it.
    const auto before = freshLookRender (start);
    ASSERT_NE (before, nullptr);
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        // Every case starts from the start look, so changes do not add up: the canvas depth case
        // paints with depth 0.9 and the seed still at 42.
        LookSettings changed = start;
        c.change (changed);

        PaintingScene scene (cachedNaturePhoto (200));
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        applyLook (start, *effect, scene.manager);
        const auto first = scene.render();
        ASSERT_NE (first, nullptr);
        // Ties this scene to the reference before anything changes; a difference here would make
        // the later comparisons meaningless.
        EXPECT_TRUE (first->equals (*before));

        applyLook (changed, *effect, scene.manager);
        effect->markDirty();
        const auto afterChange = scene.render();
        const auto fresh = freshLookRender (changed);
        ASSERT_TRUE (afterChange != nullptr && fresh != nullptr);
        // Without this check a change with no visible effect would pass the next comparison even
        // if the re-render had ignored it.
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

TEST (ControlChangeRender, ColourSourceReliefShadeAndFadeAtlasAreKeptOnlyWhileTheirInputsStay)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    BuiltContentBundle::install();
    if (cachedNaturePhoto (200) == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";

    PaintingScene scene (cachedNaturePhoto (200));
    auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
    // Not const, unlike the start look of the test above: the steps edit this one object in turn
    // and their changes pile up.
    LookSettings look;
    applyLook (look, *effect, scene.manager);
    ASSERT_NE (scene.render(), nullptr);
    // The first render has to make each of the three once. The counters only add up from here, so
    // the loop below compares differences.
    ASSERT_EQ (effect->renderStages().colourSource.made(), 1);
    ASSERT_EQ (effect->renderStages().relief.shadesDrawn(), 1);
    ASSERT_EQ (effect->renderStages().fades.drawn(), 1);

    // Each change, and how many relief shades and fade atlases the render after it draws.
    struct Step { const char* what; std::function<void (LookSettings&)> change; int colourMade, reliefDrawn, fadesDrawn; };
    // Order matters because the look carries over: the colour enhance step already paints with
    // canvas depth 0.8, relief depth 0.2 and brush size 0.7. Canvas depth moves none of the three
    // counters although it alters the painting. The last step restores the seed only, and it
    // expects new draws although seed 42 was drawn before: work replaced by another seed's is not
    // brought back.
    const Step steps[] = {
        { "nothing changed",    [] (LookSettings&) {},                            0, 0, 0 },
        { "stroke density",     [] (LookSettings& s) { s.brushThickness = 0.7f; }, 0, 0, 0 },
        { "canvas depth",       [] (LookSettings& s) { s.canvasDepth = 0.8f; },    0, 0, 0 },
        { "relief depth",       [] (LookSettings& s) { s.bristleDepth = 0.2f; },   0, 1, 0 },
        { "brush size",         [] (LookSettings& s) { s.brushSize = 0.7f; },      0, 1, 0 },
        { "colour enhance",     [] (LookSettings& s) { s.saturation = 0.6f; },     1, 0, 0 },
        { "seed",               [] (LookSettings& s) { s.seed = 9.0f; },           0, 1, 1 },
        { "seed back",          [] (LookSettings& s) { s.seed = 42.0f; },          0, 1, 1 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Read before the render, so that each step is charged only with its own work.
        const int colourBefore = effect->renderStages().colourSource.made();
        const int reliefBefore = effect->renderStages().relief.shadesDrawn(), fadesBefore = effect->renderStages().fades.drawn();
        step.change (look);
        applyLook (look, *effect, scene.manager);
        effect->markDirty();
        const auto painted = scene.render();
        ASSERT_NE (painted, nullptr);
        // Traced for the seed step: colour source, relief and fades stand at 2, 3 and 1 before it
        // and at 2, 4 and 2 after it, which gives the 0, 1, 1 of its row.
        EXPECT_EQ (effect->renderStages().colourSource.made() - colourBefore, step.colourMade);
        EXPECT_EQ (effect->renderStages().relief.shadesDrawn() - reliefBefore, step.reliefDrawn);
        EXPECT_EQ (effect->renderStages().fades.drawn() - fadesBefore, step.fadesDrawn);

        // Kept or drawn anew, the painting is the one a fresh effect paints.
        const auto fresh = freshLookRender (look);
        ASSERT_NE (fresh, nullptr);
        EXPECT_TRUE (painted->equals (*fresh));
    }
}

TEST (ControlChangeRender, APictureBelowThatChangesInPlaceGivesANewColourSource)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    BuiltContentBundle::install();
    const auto photo = cachedNaturePhoto (200);
    if (photo == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";

    // The layer below hands out the same image object, its pixels changed between renders.
    SxRef<SxImageRgbaBytes> below (photo->clone());
    // The scene gets a second reference to the very image the test keeps in `below`, so pixels
    // written through `below` are what the next render reads. Being a clone, it leaves the photo
    // from cachedNaturePhoto untouched.
    PaintingScene scene (sxRetain (below.get()));
    auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
    const LookSettings look;
    applyLook (look, *effect, scene.manager);
    const auto first = scene.render();
    ASSERT_NE (first, nullptr);

    // Inverts the colour in the upper half and keeps the top byte, the alpha: 0xff204060 becomes
    // 0xffdfbf9f.
    for (int y = 0; y < below->height / 2; ++y)
        for (int x = 0; x < below->width; ++x)
            below->setPixel (below->getPixel (x, y) ^ 0x00ffffffu, x, y);
    // Image object, size and look are the same as in the first render, so only the changed pixels
    // can tell the effect that its colour source is out of date.
    const int made = effect->renderStages().colourSource.made();
    effect->markDirty();
    const auto changed = scene.render();
    ASSERT_NE (changed, nullptr);
    EXPECT_EQ (effect->renderStages().colourSource.made(), made + 1);
    EXPECT_FALSE (changed->equals (*first));

    // The reference scene gets a clone, equal in pixels but another object, and an effect that
    // never saw the old pixels.
    PaintingScene freshScene (SxRef<SxImageRgbaBytes> (below->clone()));
    auto* fresh = freshScene.add (std::make_unique<AllaPrimaEffect>());
    applyLook (look, *fresh, freshScene.manager);
    const auto expected = freshScene.render();
    ASSERT_NE (expected, nullptr);
    EXPECT_TRUE (changed->equals (*expected));
}
