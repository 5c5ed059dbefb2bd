/*
 * Checks that a recipe plan turns into the right layers of a real painting stack. The fixture
 * holds one scene made from a small nature photo, and skips the test when GL or the photo is
 * missing. Several tests take the same path: createRecipeLayer puts a layer of a kind on the
 * stack, the test gives it a start value, and configureRecipeLayer or tuneRecipeLayerColour then
 * rewrites it from a plan and a mask result. The regional mask tests pass a RecipeBuildContext
 * instead, which carries target, plan, structure and the count of masked layers from call to call.
 */
#include "RecipeScene.h"

#include "effects/PaintingEffectRegistration.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/glaze/GlazeSubLayer.h"
#include "effects/macchia/Macchia.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/recipes/RecipePlan.h"

// The effect factory: a layer of every kind in the stack, the opacity, brush size and
// colour rules of a planned layer, regional masks and the folding of finishing layers
// into finish sub-layers of their host.

namespace
{
    class RecipeFactoryTest : public ::testing::Test
    {
    protected:
        // GTEST_SKIP returns from SetUp at once and the test body does not run, so a test body can
        // use the scene without a null check.
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL";
            BuiltContentBundle::install();
            auto photo = cachedNaturePhoto (160);
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            scene = std::make_unique<PaintingScene> (std::move (photo));
            // Several values under test are drawn at random and checked against a range; the fixed
            // seed makes a run repeatable.
            seedSystemRandom (4242);
        }

        // Prototypes registered by one test must not reach the next. GoogleTest calls this after a
        // skipped SetUp as well, when the scene is still null, so nothing here may touch it.
        void TearDown() override   { clearLayerPrototypes(); }

        std::unique_ptr<PaintingScene> scene;
    };

    // Stands in for a real mask: the opacity and colour rules get a chosen coverage without any
    // photo analysis. No thumbnail is set, and a default RegionalMaskResult serves as "no mask" in
    // the tests below.
    RegionalMaskResult maskOf (float coverage, bool subjectPriority = false)
    {
        RegionalMaskResult r;
        r.applied = true;
        r.coverage = coverage;
        r.subjectPriority = subjectPriority;
        return r;
    }
}

TEST_F (RecipeFactoryTest, EveryKindBuildsItsClassInTheStack)
{
    // Stored names are the registered ones, as the program registers them at start.
    registerPaintingEffectPrototypes();
    const auto target = recipetest::targetOf (*scene);
    target.stack->clearLayers (false, true);
    // Kind -1 is part of the range and has to give a layer of its own class too, not null.
    for (int kind = -1; kind <= 21; ++kind)
    {
        SCOPED_TRACE (kind);
        Layer* layer = createRecipeLayer (target, kind);
        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (getLayerClassName (*layer), effectKindClassName (kind));
        // A new layer goes to the end of the stack, so its index is the count less one.
        EXPECT_EQ (scene->manager.findLayer (layer), scene->manager.getNumLayers() - 1);
        EXPECT_EQ (layer->getManager(), &scene->manager);
        EXPECT_EQ (layer->getOwner(), scene.get());
        // Not each kind need be a VelmoriaEffect; for those that are, spill has to be 0 straight
        // after creation.
        if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer))
            EXPECT_EQ (effect->look.spill, 0.0f);
        // Kinds 14 and 15 share the class AbrasionEffect, so the class name check above can't tell
        // them apart. The style mode does: 0 for kind 14, 1 for kind 15.
        if (kind == 14 || kind == 15)
            EXPECT_EQ (dynamic_cast<AbrasionEffect*> (layer)->settings.styleMode, kind == 14 ? 0 : 1);
        // Each layer goes before the next is made. The loop runs through 23 kinds, more than the
        // ten layers the stack takes, so without this creation would fail part way.
        scene->manager.deleteLayer (layer);
    }

    // The stack's limit: ten layers above the base, then none.
    for (int i = 0; i < 10; ++i)
        ASSERT_NE (createRecipeLayer (target, effectKindGlaze), nullptr);
    // A full stack answers with null, and so does a default target that names no stack, so callers
    // have to check the result.
    EXPECT_EQ (createRecipeLayer (target, effectKindGlaze), nullptr);
    EXPECT_EQ (createRecipeLayer (RecipeLayerTarget(), effectKindGlaze), nullptr);
}

TEST_F (RecipeFactoryTest, TierTwoOpacityRules)
{
    // The target refers to the fixture's scene, so the layers made below land in scene->manager
    // and can be deleted from there.
    const auto target = recipetest::targetOf (*scene);
    struct Row { const char* what; RegionalMaskResult (*mask)(); bool valid, secondary, focus; int role; float over, expected; };
    // Where coverage sets the opacity, the product of the two is held at 0.45: coverage 0.9 gives
    // 0.45 / 0.9 = 0.5, and 0.46 gives about 0.978. The other rows are fixed values that ignore
    // coverage: 0.62 for focus or valid maps, 0.35 for a secondary item, 0.28 without a mask. An
    // override of 0.8 wins over the 0.62 its row would otherwise get.
    const Row rows[] = {
        { "coverage 0.9", [] { return maskOf (0.9f); }, false, false, false, 0, 0.0f, 0.5f },
        { "coverage 0.46", [] { return maskOf (0.46f); }, false, false, false, 0, 0.0f, 0.45f / 0.46f },
        { "no mask", [] { return RegionalMaskResult(); }, false, false, false, 0, 0.0f, 0.28f },
        { "focus", [] { return maskOf (0.2f); }, false, false, true, 0, 0.0f, 0.62f },
        { "secondary subject", [] { return maskOf (0.2f, true); }, false, true, false, 0, 0.0f, 0.35f },
        { "valid maps, secondary", [] { return maskOf (0.9f); }, true, true, false, 0, 0.0f, 0.35f },
        { "valid maps", [] { return maskOf (0.9f); }, true, false, false, 0, 0.0f, 0.62f },
        { "override", [] { return maskOf (0.9f); }, true, false, false, 0, 0.8f, 0.8f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        RecipePlan plan;
        plan.regionMapsValid = row.valid;
        RecipePlanItem item;
        item.tier = 2;
        item.kind = effectKindMacchia;
        item.secondary = row.secondary;
        item.focus = row.focus;
        item.role = row.role;
        item.opacityOverride = row.over;
        Layer* layer = createRecipeLayer (target, item.kind);
        // 0.77 matches no expected value in the table, so a row passes only if the rule really
        // wrote the opacity. The 0.46 row ends above it, which shows that the rule replaces the
        // old value and doesn't just cap it.
        layer->opacity = 0.77f;
        configureRecipeLayer (plan, *layer, item, row.mask());
        EXPECT_NEAR (layer->opacity, row.expected, 1.0e-5f);
        scene->manager.deleteLayer (layer);
    }

    // Coverage up to 0.45 keeps the drawn opacity; role 4 draws 0.3..0.45 whatever the tier.
    RecipePlan plan;
    RecipePlanItem item;
    item.tier = 2;
    item.kind = effectKindMacchia;
    Layer* layer = createRecipeLayer (target, item.kind);
    // The same mark again, but here it has to survive: coverage 0.3 is below the 0.45 limit and
    // the item is neither focus nor secondary.
    layer->opacity = 0.77f;
    configureRecipeLayer (plan, *layer, item, maskOf (0.3f));
    EXPECT_FLOAT_EQ (layer->opacity, 0.77f);
    item.role = regionalRoleQuietAreas;
    for (int tier : { 0, 1, 2 })
    {
        item.tier = tier;
        // The one layer is configured three times, each run replacing the last opacity. Coverage
        // 0.9 at tier 2 would give 0.5 by the table above, outside the range checked here, so
        // passing shows that the role goes before the coverage rule.
        configureRecipeLayer (plan, *layer, item, maskOf (0.9f));
        EXPECT_GE (layer->opacity, 0.3f);
        EXPECT_LE (layer->opacity, 0.45f);
    }
}

TEST_F (RecipeFactoryTest, BrushSizeDetailAndImpastoOfAPlannedLayer)
{
    const auto target = recipetest::targetOf (*scene);
    RecipePlan plan;
    plan.detailLevel = 0;
    RecipePlanItem item;
    item.tier = 0;
    item.kind = effectKindPaletteKnife;
    item.sizeFactor = 0.5f;
    auto* knife = dynamic_cast<Macchia*> (createRecipeLayer (target, item.kind));
    ASSERT_NE (knife, nullptr);
    // Empty braces pass a default mask result, so brush size, density and depth follow from plan
    // and item alone.
    configureRecipeLayer (plan, *knife, item, {});
    EXPECT_NEAR (knife->look.mBrushSize, 0.496f, 1.0e-5f);
    EXPECT_FLOAT_EQ (knife->macchia.randomizedFoundationDensity, 2.5f);
    // Tier 0 draws the depth in 0.8..1 and a knife kind spreads it to 0.9..1.
    EXPECT_GE (knife->look.bristleDepth, 0.9f - 1.0e-5f);
    // The lower bound has a small tolerance for float rounding at the end of the range; the upper
    // bound is exact.
    EXPECT_LE (knife->look.bristleDepth, 1.0f);

    // Paint detail of a base layer at detail level 0 (the knife family keeps its own).
    item.kind = effectKindMacchia;
    // The item keeps tier 0 and size factor 0.5 from the knife; only the kind changes, so the
    // paint detail below comes from the other branch of the same rule.
    auto* macchia = dynamic_cast<Macchia*> (createRecipeLayer (target, item.kind));
    configureRecipeLayer (plan, *macchia, item, {});
    EXPECT_GE (macchia->impressionism.paintDetail, 0.02f);
    EXPECT_LE (macchia->impressionism.paintDetail, 0.12f);
    EXPECT_GE (macchia->impressionism.extraPaintDetail, 0.02f);
    EXPECT_LE (macchia->impressionism.extraPaintDetail, 0.12f);

    // A focal detail layer follows the subject's scale; Fine Detail caps the detail kinds.
    plan.subjectScale = 0.5f;
    plan.paintingStyle = 6;
    // A fresh item drops the tier, the size factor and the kind of the base layer cases, which
    // would otherwise feed into the detail layer's size.
    item = RecipePlanItem();
    item.tier = 2;
    item.kind = effectKindMacchiaDetail;
    item.role = regionalRoleFocalDetail;
    auto* detail = dynamic_cast<VelmoriaEffect*> (createRecipeLayer (target, item.kind));
    // The start size lies far above the 0.04 expected below, so the check fails if the layer's own
    // size is left as it was.
    detail->look.mBrushSize = 0.2f;
    configureRecipeLayer (plan, *detail, item, {});
    EXPECT_FLOAT_EQ (detail->look.mBrushSize, 0.04f);

    // A finishing item: glaze at full opacity, aged paint held to 0.45 with valid maps.
    plan = RecipePlan();
    plan.regionMapsValid = true;
    item = RecipePlanItem();
    item.isFinish = true;
    item.kind = effectKindGlaze;
    Layer* glaze = createRecipeLayer (target, item.kind);
    // The two finishes start on opposite sides of their result: the glaze is raised from 0.3 to 1,
    // the aged paint lowered from 0.9 to 0.45. Neither passes by keeping its old opacity.
    glaze->opacity = 0.3f;
    configureRecipeLayer (plan, *glaze, item, {});
    EXPECT_FLOAT_EQ (glaze->opacity, 1.0f);
    item.kind = effectKindAgedPaint;
    Layer* aged = createRecipeLayer (target, item.kind);
    aged->opacity = 0.9f;
    configureRecipeLayer (plan, *aged, item, {});
    EXPECT_FLOAT_EQ (aged->opacity, 0.45f);
}

TEST_F (RecipeFactoryTest, ColourTuningAndOneOverlayTexturePerRun)
{
    const auto target = recipetest::targetOf (*scene);
    RecipePlan plan;
    plan.colourMode = 0;
    plan.saturationTarget = 0.2f;
    plan.colourShiftTarget = 0.2f;
    auto* macchia = dynamic_cast<VelmoriaEffect*> (createRecipeLayer (target, effectKindMacchia));
    macchia->look.saturation = 0.6f;
    // One flag for the whole run, passed by reference to each call. The first layer that keeps its
    // overlay texture sets it, and later layers read it, so the order of the calls decides which
    // one keeps the texture.
    bool overlayInUse = false;
    tuneRecipeLayerColour (plan, overlayInUse, *macchia, {});
    // The layer moves towards the target without reaching it: from 0.6 to 0.2 is a step of -0.4,
    // and 35 percent of that is -0.14, which leaves 0.46.
    EXPECT_NEAR (macchia->look.saturation, 0.46f, 1.0e-5f);
    EXPECT_FALSE (overlayInUse);

    auto* first = dynamic_cast<GlazeEffect*> (createRecipeLayer (target, effectKindGlaze));
    auto* second = dynamic_cast<GlazeEffect*> (createRecipeLayer (target, effectKindGlaze));
    first->look.overlayStrength = 0.9f;
    second->look.overlayStrength = 0.9f;
    tuneRecipeLayerColour (plan, overlayInUse, *first, {});
    tuneRecipeLayerColour (plan, overlayInUse, *second, {});
    EXPECT_TRUE (overlayInUse);
    // Both glazes start at 0.9. The first finds the flag clear and is lowered to 0.38; the second
    // finds it set and loses its overlay altogether.
    EXPECT_FLOAT_EQ (first->look.overlayStrength, 0.38f);
    EXPECT_FLOAT_EQ (second->look.overlayStrength, 0.0f);

    // A subject layer on a plan with faces keeps its colour calm.
    plan.hasFaces = true;
    plan.hasSubjectOrFaces = true;
    // The macchia was tuned before, so both values are raised again, well above the limits of 0.35
    // and 0.08 that the subject mask has to enforce.
    macchia->look.saturation = 0.9f;
    macchia->look.strokeColorShift = 0.9f;
    tuneRecipeLayerColour (plan, overlayInUse, *macchia, maskOf (0.3f, true));
    EXPECT_LE (macchia->look.strokeColorShift, 0.08f);
    EXPECT_LE (macchia->look.saturation, 0.35f);
}

TEST_F (RecipeFactoryTest, FinishingLayersFoldIntoTheirHost)
{
    // Gives up the unique_ptr's ownership, since addLayer takes a raw pointer. The test deletes
    // none of these layers itself.
    auto make = [] (auto layer) { return layer.release(); };
    Layer* hostA = make (std::make_unique<Macchia>());
    Layer* glaze1 = make (std::make_unique<GlazeEffect>());
    auto* wear = new AbrasionEffect();
    // Style 0 is the wear that stays a layer of its own; style 1, the relief further down, folds.
    wear->settings.styleMode = 0;
    Layer* glaze2 = make (std::make_unique<GlazeEffect>());
    Layer* hostB = make (std::make_unique<OilFusionEffect>());
    Layer* glaze3 = make (std::make_unique<GlazeEffect>());
    std::vector<Layer*> list { hostA, glaze1, wear, glaze2, hostB, glaze3 };
    for (auto* l : list)
        scene->manager.addLayer (l);

    const auto folded = createFinishSubLayers (list);
    // Of three glazes only glaze1 folds, the one directly after hostA. glaze2 follows the wear
    // layer, and glaze3 has no further host after it. hostB itself can take finishes, as the
    // second list shows.
    ASSERT_EQ (folded.size(), 1u);
    // The result names the stack layers that were folded, while the host holds a GlazeSubLayer in
    // their place.
    EXPECT_EQ (folded.front(), glaze1);
    ASSERT_EQ (hostA->getSubLayers().size(), 1u);
    EXPECT_NE (dynamic_cast<GlazeSubLayer*> (hostA->getSubLayers().front()), nullptr);
    EXPECT_TRUE (hostA->subLayersShown);
    EXPECT_TRUE (hostB->getSubLayers().empty());

    // Relief abrasion and aged paint fold too, and one host takes consecutive finishes.
    auto* relief = new AbrasionEffect();
    relief->settings.styleMode = 1;
    Layer* aged = new AgedPaint();
    Layer* hostC = make (std::make_unique<Macchia>());
    // The element type is spelled out because the pointers differ in type (AbrasionEffect* and
    // Layer*), and a plain braced list could not deduce one.
    for (Layer* l : std::initializer_list<Layer*> { relief, aged, hostC })
        scene->manager.addLayer (l);
    // hostC closes the list, so the two finishes stand between hosts; at the end of the list they
    // would stay layers, as glaze3 did.
    const auto more = createFinishSubLayers ({ hostB, relief, aged, hostC });
    EXPECT_EQ (more.size(), 2u);
    EXPECT_EQ (hostB->getSubLayers().size(), 2u);

    // Only host is the first layer: nothing folds.
    EXPECT_TRUE (createFinishSubLayers ({ hostA, glaze2 }).empty());
    EXPECT_TRUE (createFinishSubLayers ({}).empty());
}

TEST_F (RecipeFactoryTest, RegionalMaskOfAPlannedLayer)
{
    RecipeBuildContext context;
    context.target = recipetest::targetOf (*scene);
    RecipePlan plan;
    plan.hasSubjectOrFaces = true;
    // The context holds plain pointers to plan, structure and photo. They have to stay alive for
    // as long as the context is used, and a change to the plan is seen by the next call.
    context.plan = &plan;
    const PhotoStructure structure = analysePhotoStructure (scene->photo.get(), nullptr, {});
    ASSERT_TRUE (structure.isValid());
    context.structure = &structure;
    context.source = scene->photo.get();
    // An arbitrary stamp that has to come back in the mask recipe, which ties the mask to the
    // image it was made from.
    context.imageStamp = 77;

    RecipePlanItem item;
    item.tier = 2;
    item.kind = effectKindMacchia;
    item.usesMask = true;
    item.role = regionalRoleSupportingDetail;
    item.coverageBudget = 0.5f;
    Layer* layer = createRecipeLayer (context.target, item.kind);
    auto result = applyRegionalMaskIfSupported (context, *layer, item);
    ASSERT_TRUE (result.applied);
    EXPECT_GT (result.coverage, 0.0f);
    EXPECT_LE (result.coverage, 1.0f);
    EXPECT_NE (result.maskThumbnail, nullptr);
    EXPECT_FALSE (result.subjectPriority);
    // The count goes up once per applied mask. The refused calls below must leave it at 1.
    EXPECT_EQ (context.maskedLayerCount, 1);
    EXPECT_EQ (layer->name, "Macchia / Supporting Detail");
    auto* effect = dynamic_cast<VelmoriaEffect*> (layer);
    EXPECT_EQ (effect->look.strokeFillStyle, 2);
    EXPECT_EQ (effect->getSelectiveMask().densityBands.size(), 5u);
    EXPECT_EQ (effect->getSelectiveMask().recipe.mode, 5);
    EXPECT_EQ (effect->getSelectiveMask().recipe.sourceStamp, 77);

    // Role 0, no structure or an item without a mask: nothing.
    item.role = 0;
    EXPECT_FALSE (applyRegionalMask (context, *layer, item).applied);
    // A usable role again, so that the missing usesMask is the one reason for the refusal. That is
    // why this case goes through applyRegionalMaskIfSupported, while its neighbours call
    // applyRegionalMask directly.
    item.role = 1;
    item.usesMask = false;
    EXPECT_FALSE (applyRegionalMaskIfSupported (context, *layer, item).applied);
    PhotoStructure empty;
    context.structure = &empty;
    item.usesMask = true;
    EXPECT_FALSE (applyRegionalMask (context, *layer, item).applied);
    EXPECT_EQ (context.maskedLayerCount, 1);

    // A planned layer whose mask covers nothing is dropped, and the count stays at 0 or
    // more: soft paint on a photo without subject or faces has empty regional bands.
    context.structure = &structure;
    // Starting from 0 shows that dropping the layer doesn't push the count to -1.
    context.maskedLayerCount = 0;
    item.kind = effectKindSoftPaint;
    item.role = regionalRoleFocalDetail;
    // Taken before the call: a dropped layer has to leave the stack again, not just be missing
    // from the result.
    const int before = scene->manager.getNumLayers();
    EXPECT_EQ (buildFinishingLayer (context, item), nullptr);
    EXPECT_EQ (scene->manager.getNumLayers(), before);
    EXPECT_EQ (context.maskedLayerCount, 0);
}

TEST_F (RecipeFactoryTest, AnAgedPaintLayerWithoutRegionBecomesAFinishOfTheHost)
{
    RecipeBuildContext context;
    context.target = recipetest::targetOf (*scene);
    RecipePlan plan;
    context.plan = &plan;
    // A structure whose grids are all 0: no role finds anything.
    PhotoStructure structure;
    // 8 x 6 cells make the 48 values each grid gets below. The structure has its size and grids,
    // so it is the empty content, not a missing analysis, that leaves the role without a region.
    structure.width = 8;
    structure.height = 6;
    for (auto* grid : { &structure.subjectGrid, &structure.faceGrid, &structure.edgeGrid, &structure.fineGrid,
                        &structure.focusGrid, &structure.subjectEdgeGrid })
        grid->assign (48, 0.0f);
    context.structure = &structure;
    context.source = scene->photo.get();
    Layer* host = createRecipeLayer (context.target, effectKindMacchia);
    // buildFinishingLayer has no host argument; it finds the layer that takes the finish here.
    context.hostLayer = host;

    RecipePlanItem item;
    item.tier = 2;
    item.kind = effectKindAgedPaint;
    item.usesMask = true;
    item.role = regionalRoleSelectiveEdges;
    const int before = scene->manager.getNumLayers();
    // Null doesn't mean that nothing happened: the aged paint leaves the stack as a layer and
    // comes back as a sub-layer of the host.
    EXPECT_EQ (buildFinishingLayer (context, item), nullptr);
    EXPECT_EQ (scene->manager.getNumLayers(), before);
    ASSERT_EQ (host->getSubLayers().size(), 1u);
    auto* finish = dynamic_cast<AgedPaintSubLayer*> (host->getSubLayers().front());
    ASSERT_NE (finish, nullptr);
    EXPECT_LE (finish->opacity, 0.45f);
    EXPECT_EQ (finish->name, finish->getDisplayName());
    EXPECT_TRUE (host->subLayersShown);

    // Other kinds are only dropped; a host that takes no AFTER sub-layers gets nothing.
    item.kind = effectKindMacchia;
    EXPECT_EQ (buildFinishingLayer (context, item), nullptr);
    EXPECT_EQ (host->getSubLayers().size(), 1u);
    // A glaze refuses a finish, so null comes back. It lives on the test's stack and never enters
    // the layer manager.
    GlazeEffect glazeHost;
    EXPECT_EQ (addRecipeFinishSubLayer (glazeHost, recipeFinishGlaze), nullptr);
    EXPECT_EQ (addRecipeFinishSubLayer (*host, recipeFinishNone), nullptr);
    // Texture relief is an AbrasionEffect in style 1 whose depth is drawn in 0.2..0.55, hence a
    // range and not a value.
    auto* relief = dynamic_cast<AbrasionEffect*> (addRecipeFinishSubLayer (*host, recipeFinishTextureRelief));
    ASSERT_NE (relief, nullptr);
    EXPECT_EQ (relief->settings.styleMode, 1);
    EXPECT_GE (relief->settings.textureDepth, 0.2f);
    EXPECT_LE (relief->settings.textureDepth, 0.55f);
    EXPECT_EQ (relief->name, "Texture Relief");
    EXPECT_FLOAT_EQ (relief->opacity, 1.0f);
}

TEST_F (RecipeFactoryTest, BrushSizeIsAShareOfThePictureWhateverThePhotoSize)
{
    // The kind table's sizes are fractions of the picture: a small, a medium and a
    // large photo give every kind the same brush size for the same tier and factor.
    struct Row { int kind, tier; float factor; };
    const Row rows[] = { { effectKindMacchia, 0, 0.7f }, { effectKindPaletteKnife, 1, 0.4f },
                         { effectKindPetalStroke, 2, 0.15f }, { effectKindImpression, 1, 0.9f } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.kind);
        // The reference value takes no picture size at all, so agreement at three sizes shows that
        // the factory doesn't bring one in.
        const float expected = recipeBrushSize (row.kind, row.tier, row.factor, false, 0);
        for (const auto& size : { std::pair<int, int> { 64, 48 }, std::pair<int, int> { 640, 480 }, std::pair<int, int> { 1500, 1000 } })
        {
            // Each size gets its own scene and target; the fixture's photo plays no part. The
            // third size also has another shape, 3:2 instead of 4:3.
            PaintingScene sized (sxAdopt (SxImageRgbaBytes::createBlank (size.first, size.second)));
            RecipePlanItem item;
            item.kind = row.kind;
            item.tier = row.tier;
            item.sizeFactor = row.factor;
            auto* layer = dynamic_cast<VelmoriaEffect*> (createRecipeLayer (recipetest::targetOf (sized), row.kind));
            ASSERT_NE (layer, nullptr);
            // A default plan and no mask leave kind, tier and factor as the only inputs that
            // differ between rows.
            configureRecipeLayer (RecipePlan(), *layer, item, {});
            EXPECT_FLOAT_EQ (layer->look.mBrushSize, expected) << size.first;
        }
    }
}
