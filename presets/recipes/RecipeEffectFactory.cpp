/*
 * Turns items of a recipe plan into randomised painting and finishing layers on a document's
 * stack. buildFinishingLayer is the main path: it creates the layer, gives it a regional mask,
 * drops it when the mask covers too little, then sets opacity, brush and impasto values, and last
 * its colour. Randomisation comes first because the later steps scale, cap or replace the random
 * values. The build context carries state from one layer to the next: the count of masked layers
 * and whether an overlay texture is already taken. Finishes can also live as sub-layers of a host,
 * either added directly or folded from separate stack layers.
 */
#include "presets/recipes/RecipeEffectFactory.h"

#include "app/shell/GenericAppComponent.h"
#include "core/system/SharedRandom.h"
#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/finedetail/OilDetailEffect.h"
#include "effects/glaze/GlazeEffect.h"
#include "effects/glaze/GlazeSubLayer.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "effects/oilcontours/OilContoursEffect.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/contours/Tratto.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "layers/LayerManager.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/recipes/RecipeMaskBuilders.h"
#include "presets/recipes/RecipePlan.h"

#include <algorithm>
#include <memory>

namespace
{
    float rand01()
    {
        return systemRandomFloat();
    }

    // The kind is normalised before the switch, and a value without a case of its own becomes an
    // ImpressionEffect, so the result is not null.
    std::unique_ptr<Layer> makeKindInstance (int kind)
    {
        switch (normalisedEffectKind (kind))
        {
            case effectKindVelmoria:        return std::make_unique<AllaPrimaEffect>();
            case effectKindImpressionism:   return std::make_unique<Impressionism>();
            case effectKindPointillismD:    return std::make_unique<PointillismD>();
            case effectKindGardenVelmoria:  return std::make_unique<GardenVelmoriaEffect>();
            case effectKindMacchia:         return std::make_unique<Macchia>();
            case effectKindPetalStroke:     return std::make_unique<PetalStrokeEffect>();
            case effectKindPaletteKnife:    return std::make_unique<PaletteKnifeEffect>();
            case effectKindFlatImpasto:     return std::make_unique<FlatImpastoEffect>();
            case effectKindOilFusion:       return std::make_unique<OilFusionEffect>();
            case effectKindMacchiaFusion:   return std::make_unique<MacchiaFusionEffect>();
            case effectKindBokehImpasto:    return std::make_unique<BokehImpastoEffect>();
            case effectKindAgedPaint:       return std::make_unique<AgedPaint>();
            case effectKindGlaze:           return std::make_unique<GlazeEffect>();
            // Both abrasion kinds share one class; createRecipeLayer tells them apart afterwards
            // through styleMode.
            case effectKindAbrasion:
            case effectKindAbrasionRelief:  return std::make_unique<AbrasionEffect>();
            case effectKindTratto:          return std::make_unique<Tratto>();
            case effectKindOilContours:     return std::make_unique<OilContoursEffect>();
            case effectKindOilDetail:       return std::make_unique<OilDetailEffect>();
            case effectKindMacchiaDetail:   return std::make_unique<MacchiaDetailEffect>();
            case effectKindSoftPaint:       return std::make_unique<OriginalLayer>();
            case effectKindImpression:
            default:                        return std::make_unique<ImpressionEffect>();
        }
    }

    // Tests the class rather than the kind, so classes derived from those listed qualify too.
    bool takesRegionalMask (const Layer& layer)
    {
        return dynamic_cast<const VelmoriaEffect*> (&layer) != nullptr || dynamic_cast<const OriginalLayer*> (&layer) != nullptr
            || dynamic_cast<const AgedPaint*> (&layer) != nullptr || dynamic_cast<const AbrasionEffect*> (&layer) != nullptr
            || dynamic_cast<const Tratto*> (&layer) != nullptr;
    }

    /** Share of the set pixels of the mask that are also set in the accumulated mask. */
    float thumbnailOverlap (const SxImageAlphaByte* mask, const SxImageAlphaByte* accumulated)
    {
        // Pixels are compared by index, so both images must have the same size; a missing image or
        // a mismatch counts as no overlap.
        if (mask == nullptr || accumulated == nullptr || mask->width != accumulated->width
             || mask->height != accumulated->height || mask->pixels == nullptr || accumulated->pixels == nullptr)
            return 0.0f;
        size_t n = 0, k = 0;
        for (size_t i = 0, count = mask->getPixelCount(); i < count; ++i)
            if (mask->pixels[i] >= 128)
            {
                ++n;
                k += accumulated->pixels[i] >= 128 ? 1 : 0;
            }
        // The divisor is the new mask's own area, so the measure is not symmetric: 200 set pixels
        // of which 50 are already covered give 0.25, however large the accumulated mask is. An
        // empty mask gives 0.
        return n > 0 ? (float) ((double) k / (double) n) : 0.0f;
    }

    /** Attaches a new sub-layer to the host's stack and owner and adds it. */
    void attachToHost (Layer& host, Layer* sub)
    {
        sub->visitManager (host.getManager());
        sub->visitOwner (host.getOwner());
        host.addSubLayer (sub);
        host.subLayersShown = true;
    }

    Layer* addAgedPaintFinish (Layer& host)
    {
        auto* sub = new AgedPaintSubLayer();
        sub->visitManager (host.getManager());
        sub->visitOwner (host.getOwner());
        sub->randomizeForRecipe();
        sub->name = sub->getDisplayName();
        // The cap follows the randomisation, so a fainter random opacity is kept and a stronger
        // one is cut to 0.45.
        sub->opacity = std::min (sub->opacity, 0.45f);
        host.addSubLayer (sub);
        host.subLayersShown = true;
        return sub;
    }
}

//==============================================================================
RecipeLayerTarget recipeTargetOf (GenericAppComponent& component)
{
    RecipeLayerTarget target;
    target.stack = component.getLayerManager();
    target.owner = &component;
    target.workingImage = component.getWorkingImage();
    target.maxLayerCount = component.getProduct().maxLayerCount;
    return target;
}

Layer* createRecipeLayer (const RecipeLayerTarget& target, int kind)
{
    // The limit does not count the base layer, hence the + 1: with a maximum of 10, creation is
    // refused once the stack holds 11 layers.
    if (target.stack == nullptr || target.stack->getNumLayers() >= target.maxLayerCount + 1)
        return nullptr;

    std::unique_ptr<Layer> made = makeKindInstance (kind);
    made->randomize();   // as a prototype's clone is
    made->visitManager (target.stack);
    made->visitOwner (target.owner);
    made->sourceChanged (target.workingImage, false);
    made->setNeedsRender (true);
    // Ownership passes to the stack here; the raw pointer stays usable only until the stack
    // deletes the layer.
    Layer* layer = made.release();
    target.stack->addLayer (layer);
    target.stack->invalidateFrom (layer, false);

    // The qualified name runs the base class version even where a class overrides it. The
    // overrides below must stay after this call, or the randomisation could replace them.
    layer->Layer::randomizeForRecipe();   // the general recipe randomisation: the class's randomize
    if (auto* effect = dynamic_cast<VelmoriaEffect*> (layer))
        effect->look.spill = 0.0f;
    if (kind == effectKindAbrasion || kind == effectKindAbrasionRelief)
        if (auto* abrasion = dynamic_cast<AbrasionEffect*> (layer))
            abrasion->settings.styleMode = kind == effectKindAbrasion ? 0 : 1;
    // Soft paint also runs its own recipe randomisation, on top of the general one above.
    if (kind == effectKindSoftPaint)
        if (auto* soft = dynamic_cast<OriginalLayer*> (layer))
            soft->randomizeForRecipe();
    return layer;
}

//==============================================================================
RegionalMaskResult applyRegionalMaskIfSupported (RecipeBuildContext& context, Layer& layer, const RecipePlanItem& item)
{
    // An item without a mask, or a layer of another class, gets a cleared result; callers see
    // applied as false and treat the layer as unmasked.
    if (! item.usesMask || ! takesRegionalMask (layer))
        return {};
    return applyRegionalMask (context, layer, item);
}

RegionalMaskResult applyRegionalMask (RecipeBuildContext& context, Layer& layer, const RecipePlanItem& item)
{
    RegionalMaskResult result;
    if (context.structure == nullptr || ! context.structure->isValid() || item.role == regionalRoleNone)
        return result;

    SelectMaskRecipe recipe;
    resetSelectMaskRecipe (recipe);
    recipe.mode = 5;
    recipe.sourceStamp = context.imageStamp;
    // The role is kept within 0..7 before it is stored in the recipe; role 0 has already returned
    // above.
    recipe.regionalRole = std::clamp (item.role, 0, 7);
    recipe.regionalBudget = item.coverageBudget;

    // One call does three things: it builds the bands into the layer, returns the covered share
    // and fills the thumbnail that the overlap below is measured with.
    result.coverage = applyRegionalDensityBands (layer, *context.structure, context.source, recipe, &result.maskThumbnail);
    result.applied = true;
    result.subjectFound = context.structure->hasSubject;
    // Subject priority needs both a plan that reports a subject or faces and one of the roles 1, 2
    // or 5. It later lowers opacity and calms colour.
    result.subjectPriority = context.plan != nullptr && context.plan->hasSubjectOrFaces
                             && (item.role == 1 || item.role == 2 || item.role == 5);
    // The accumulated thumbnail is only read here; adding this layer's mask to it is left to the
    // caller.
    result.overlap = thumbnailOverlap (result.maskThumbnail.get(), context.accumulatedThumbnail);

    setLayerSelectMaskRecipe (layer, recipe);
    layer.name = layer.getDisplayName() + " / " + regionalRoleName (item.role);
    // buildFinishingLayer takes this count back when it drops the layer, so the two places must
    // change together.
    ++context.maskedLayerCount;
    return result;
}

//==============================================================================
Layer* buildFinishingLayer (RecipeBuildContext& context, const RecipePlanItem& item)
{
    // Stands in when the context has no plan, so that the code below can use a reference without
    // null checks.
    static const RecipePlan defaultPlan;
    const RecipePlan& plan = context.plan != nullptr ? *context.plan : defaultPlan;

    Layer* layer = createRecipeLayer (context.target, item.kind);
    if (layer == nullptr)
        return nullptr;

    RegionalMaskResult mask;
    if (item.usesMask)
        mask = applyRegionalMaskIfSupported (context, *layer, item);

    // With valid region maps even small regions count: a coverage of 0.01 is kept with them and
    // dropped without them. A layer that received no mask is not dropped, whatever its coverage
    // says.
    const float floor = plan.regionMapsValid ? 0.001f : 0.015f;
    if (mask.applied && mask.coverage < floor)
    {
        mask.maskThumbnail.reset();
        // The layer must not be touched after this call; the rest of the branch uses only the item
        // and the context.
        context.target.stack->deleteLayer (layer);
        if (context.maskedLayerCount > 0)
            --context.maskedLayerCount;
        // A dropped aged-paint layer lives on as a finish of the host. The function still returns
        // null, because the finish belongs to the host and is no stack layer.
        if (item.kind == effectKindAgedPaint && context.hostLayer != nullptr && context.hostLayer->acceptsAfterSubLayers())
        {
            Layer* finish = addAgedPaintFinish (*context.hostLayer);
            tuneRecipeLayerColour (plan, context.overlayInUse, *finish, RegionalMaskResult());
        }
        return nullptr;
    }

    configureRecipeLayer (plan, *layer, item, mask);
    tuneRecipeLayerColour (plan, context.overlayInUse, *layer, mask);
    return layer;
}

//==============================================================================
float recipeBrushSize (int kind, int tier, float x, bool reduce, int paintingStyle) noexcept
{
    // Clamps the size factor to the tier's range. Range and factor are narrowed alike, which
    // equals narrowing the clamped result: a knife kind at tier 1 with x 0.5 has the range
    // 0.224..0.384 and x 0.4, so it gets 0.384. Tiers other than 0 and 1 count as the finest.
    float lo, hi;
    if (paintingStyle == 6)
    {
        lo = tier == 0 ? 0.16f : tier == 1 ? 0.08f : 0.02f;
        hi = tier == 0 ? 0.3f : tier == 1 ? 0.18f : 0.08f;
    }
    else
    {
        lo = tier == 0 ? 0.62f : tier == 1 ? 0.28f : 0.06f;
        hi = tier == 0 ? 0.95f : tier == 1 ? 0.48f : 0.2f;
    }
    const float narrow = isKnifeOrFusionKind (kind) ? 0.8f : isPetalOrBokehKind (kind) ? 0.9f : 1.0f;
    lo *= narrow;
    hi *= narrow;
    x *= narrow;
    float size = x < lo ? lo : std::min (hi, x);
    // Applied after the clamp, so a reduced size may fall below the tier's lower bound: 0.06
    // becomes 0.039.
    if (reduce)
        size *= 0.65f;
    return size;
}

PaintingStyleTuning paintingStyleTuning (int style) noexcept
{
    // The values fill PaintingStyleTuning in the order its fields are declared, so reordering the
    // fields would silently swap them.
    switch (style)
    {
        case 3:  return { 1.1f, 1.0f, 1.35f, -1 };
        case 4:  return { 1.15f, 0.8f, 0.3f, -1 };
        case 5:  return { 1.2f, 0.8f, 1.0f, 0 };
        case 6:  return { 0.75f, 1.2f, 1.0f, 2 };
        default: return { 1.0f, 1.0f, 1.0f, -1 };
    }
}

// Works as a chain of early exits: finishes leave after their opacity, detail kinds after their
// brush cap, PointillismD after its own sizes, and layers that are no VelmoriaEffect before the
// brush step. Only the remaining painting effects reach the paint detail and impasto rules, so a
// rule meant for every layer has to stand above the first return.
void configureRecipeLayer (const RecipePlan& plan, Layer& layer, const RecipePlanItem& item, const RegionalMaskResult& mask)
{
    const int kind = item.kind;
    const bool fineDetail = plan.paintingStyle == 6;
    auto* effect = dynamic_cast<VelmoriaEffect*> (&layer);

    // Stands before the finish exit so that contour layers planned as finishes also get the thin
    // brush of 0.02..0.06.
    if (fineDetail && dynamic_cast<OilContoursEffect*> (&layer) != nullptr)
        effect->look.mBrushSize = rand01() * 0.04f + 0.02f;

    if (item.isFinish)
    {
        // Glaze and relief run at full opacity. Tratto and oil contours keep their random opacity,
        // and other finishes are capped at 0.45, but only when the region maps are valid.
        if (kind == effectKindGlaze || kind == effectKindAbrasionRelief)
            layer.opacity = 1.0f;
        else if (kind != effectKindTratto && kind != effectKindOilContours && plan.regionMapsValid)
            layer.opacity = std::min (layer.opacity, 0.45f);
        return;
    }

    // Tier 1 gets 0.55..0.7. Tier 0 has no branch and keeps its random opacity unless the
    // quiet-areas rule below replaces it.
    if (item.tier == 1)
        layer.opacity = rand01() * 0.15f + 0.55f;
    else if (item.tier == 2)
    {
        // The tier 2 rules run from general to specific and later ones overwrite earlier ones, so
        // their order is their priority; a positive opacityOverride comes last and wins.
        if (! mask.applied)
            layer.opacity = 0.28f;
        else if (mask.coverage > 0.45f)
            layer.opacity = std::min (1.0f, std::max (0.35f, 0.45f / mask.coverage));
        if (item.focus)
            layer.opacity = 0.62f;
        else if (item.secondary && mask.subjectPriority)
            layer.opacity = std::min (layer.opacity, 0.35f);
        if (plan.regionMapsValid)
            layer.opacity = item.secondary ? 0.35f : 0.62f;
        if (item.opacityOverride > 0.0f)
            layer.opacity = item.opacityOverride;
    }
    // Applies to any tier and stands after the tier rules, so for quiet areas it beats even
    // opacityOverride.
    if (item.role == regionalRoleQuietAreas)
        layer.opacity = rand01() * 0.15f + 0.3f;

    // The detail kinds keep their own random brush size instead of a tier size. The subject scale
    // is applied before the cap, so in style 6 the cap holds for any scale.
    if (kind == effectKindOilDetail || kind == effectKindMacchiaDetail)
    {
        if (effect != nullptr)
        {
            if (item.role == regionalRoleFocalDetail)
                effect->look.mBrushSize *= plan.subjectScale;
            if (fineDetail)
                effect->look.mBrushSize = std::min (effect->look.mBrushSize, kind == effectKindOilDetail ? 0.1f : 0.04f);
        }
        return;
    }

    // Quiet areas are painted with the broad strokes of tier 0, whatever tier the item has. The
    // opacity rules above still use the item's own tier.
    const int tier = item.role == regionalRoleQuietAreas ? 0 : item.tier;
    if (dynamic_cast<PointillismD*> (&layer) != nullptr)
    {
        float s;
        if (fineDetail)
            s = recipeBrushSize (kind, tier, item.sizeFactor, false, 6);
        else
        {
            if (item.tier == 0)        s = rand01() * 0.25f + 0.75f;
            else if (item.tier == 1)   s = rand01() * 0.12f + 0.32f;
            else if (item.focus)       s = rand01() * 0.025f + 0.045f;
            else if (item.secondary)   s = rand01() * 0.025f + 0.025f;
            else                       s = rand01() * 0.06f + 0.08f;
            // Replaces the tier's size for these roles: roles 3 and 5 get 0.1..0.18 and quiet
            // areas 0.65..0.85.
            if (item.role == 3 || item.role == 5)
                s = rand01() * 0.08f + 0.1f;
            else if (item.role == regionalRoleQuietAreas)
                s = rand01() * 0.2f + 0.65f;
        }
        if (item.role == regionalRoleFocalDetail)
            s *= plan.subjectScale;
        effect->mixDetailParameters (0.0f, s, 1.0f);
        return;
    }
    // From here on effect is used without a check, so this return must stay ahead of the brush
    // step.
    if (effect == nullptr)
        return;

    // Secondary detail is shrunk only without region maps.
    const bool reduce = item.tier == 2 && item.secondary && ! plan.regionMapsValid;
    float s = recipeBrushSize (kind, tier, item.sizeFactor, reduce, plan.paintingStyle);
    if (item.role == regionalRoleFocalDetail)
        s *= plan.subjectScale;
    effect->mixDetailParameters (0.0f, s, 1.0f);

    // The first matching row decides. In style 6 quiet areas are tested before tier 0, otherwise
    // after it, so a quiet item of tier 0 takes the tier 0 range there. A focus item ignores
    // detailLevel.
    if (auto* impressionism = dynamic_cast<Impressionism*> (&layer))
    {
        float lo, hi;
        if (fineDetail)
        {
            if (item.role == regionalRoleQuietAreas)  { lo = 0.3f;  hi = 0.5f; }
            else if (item.tier == 0)                  { lo = 0.45f; hi = 0.65f; }
            else if (item.tier == 1)                  { lo = 0.6f;  hi = 0.8f; }
            else                                      { lo = 0.8f;  hi = 1.0f; }
        }
        else if (item.tier == 0)                      { lo = 0.02f; hi = plan.detailLevel == 0 ? 0.12f : 0.22f; }
        else if (item.role == regionalRoleQuietAreas) { lo = 0.02f; hi = 0.16f; }
        else if (item.tier == 1)                      { lo = 0.25f; hi = plan.detailLevel == 0 ? 0.45f : 0.6f; }
        else if (item.focus)                          { lo = 0.65f; hi = 0.85f; }
        else if (plan.detailLevel == 0)               { lo = 0.4f;  hi = 0.65f; }
        else                                          { lo = 0.65f; hi = 0.95f; }
        impressionism->randomizePaintDetail (lo, hi);
    }

    if (auto* macchia = dynamic_cast<Macchia*> (&layer))
    {
        // The range the bristle depth is expected to lie in; the remapping below measures the
        // depth against it, so tier 0 must change both together.
        float lo = 0.35f, hi = 0.9f;
        if (item.tier == 0)
        {
            macchia->setRecipeScale (2.5f);
            lo = 0.8f;
            hi = 1.0f;
            macchia->look.bristleDepth = rand01() * 0.2f + 0.8f;
        }
        // Stretches the depth into a higher range while keeping its relative place. At tier 1 a
        // depth of 0.625 lies halfway in 0.35..0.9 and lands halfway in 0.394..1.0, at about
        // 0.697. Depths outside the range go to its nearer end.
        if (kind == effectKindPaletteKnife || kind == effectKindFlatImpasto || kind == effectKindOilFusion)
        {
            const float lo2 = std::min (1.125f * lo, 1.0f), hi2 = std::min (1.3f * hi, 1.0f);
            const float t = std::clamp ((macchia->look.bristleDepth - lo) / (hi - lo), 0.0f, 1.0f);
            macchia->look.bristleDepth = lo2 + (hi2 - lo2) * t;
        }
        // The style factor is applied after the remapping and clamped, so 0.9 in style 3 (factor
        // 1.35) ends at 1.0 rather than 1.215.
        if (plan.paintingStyle != 0)
        {
            const float f = paintingStyleTuning (plan.paintingStyle).impastoFactor;
            macchia->look.bristleDepth = std::clamp (macchia->look.bristleDepth * f, 0.0f, 1.0f);
            macchia->macchia.paintGloss = std::clamp (macchia->macchia.paintGloss * f, 0.0f, 1.0f);
            macchia->macchia.castShadowStrength = std::clamp (macchia->macchia.castShadowStrength * f, 0.0f, 1.0f);
        }
        // Damps gloss and cast shadow by tier but leaves the bristle depth alone; tier 1 keeps its
        // full values.
        const float shine = item.tier == 0 ? 0.65f : item.tier == 1 ? 1.0f : 0.75f;
        macchia->macchia.paintGloss *= shine;
        macchia->macchia.castShadowStrength *= shine;
        if (item.role == regionalRoleFocalDetail || item.role == regionalRoleSubjectForms)
            macchia->macchia.followContours = std::clamp (rand01() * 0.2f + 0.65f, 0.0f, 1.0f);
        // Comes last, so it multiplies what tier and style left: a quiet tier 0 layer ends with
        // 0.65 * 0.6 = 0.39 of its gloss. Focal detail is softened like this only when the plan
        // has faces.
        if (item.role == regionalRoleQuietAreas || (item.role == regionalRoleFocalDetail && plan.hasFaces))
        {
            macchia->look.bristleDepth *= 0.55f;
            macchia->macchia.paintGloss *= 0.6f;
            macchia->macchia.castShadowStrength *= 0.5f;
        }
    }
}

//==============================================================================
void tuneRecipeLayerColour (const RecipePlan& plan, bool& overlayInUse, Layer& layer, const RegionalMaskResult& mask)
{
    auto* effect = dynamic_cast<VelmoriaEffect*> (&layer);
    if (effect == nullptr || dynamic_cast<OilContoursEffect*> (&layer) != nullptr)
        return;

    // The weight is the share of the way moved towards the target. In colour mode 0 a saturation
    // of 0.8 with target 0.4 becomes 0.66, so some of the random variety survives.
    const float w = plan.colourMode == 0 ? 0.35f : plan.colourMode == 1 ? 0.6f : 0.75f;
    effect->look.saturation += (plan.saturationTarget - effect->look.saturation) * w;
    effect->look.strokeColorShift += (plan.colourShiftTarget - effect->look.strokeColorShift) * w;

    // An unmasked layer also paints over the subject, so it gets the same cap as a subject layer.
    // PointillismD is exempt here, though not from the face rule below.
    if ((mask.subjectPriority || (plan.hasSubjectOrFaces && ! mask.applied))
         && dynamic_cast<PointillismD*> (&layer) == nullptr)
        effect->look.strokeColorShift = std::min (0.1f, effect->look.strokeColorShift);

    // First come, first served: the flag is shared through the reference, so the first layer with
    // an overlay keeps it, capped, and later ones lose theirs. The order in which layers are built
    // therefore decides.
    if (effect->traits().overlayTexture && effect->look.overlayStrength > 0.0f)
    {
        if (overlayInUse)
            effect->look.overlayStrength = 0.0f;
        else
        {
            overlayInUse = true;
            effect->look.overlayStrength = std::min (effect->look.overlayStrength, plan.colourMode == 2 ? 0.55f : 0.38f);
        }
    }

    // Tighter caps for faces, placed last so that the steps above cannot raise the values again.
    // Styles 1 and 2 keep their saturation.
    if (plan.hasFaces && mask.subjectPriority)
    {
        effect->look.strokeColorShift = std::min (0.08f, effect->look.strokeColorShift);
        if (plan.paintingStyle != 1 && plan.paintingStyle != 2)
            effect->look.saturation = std::min (0.35f, effect->look.saturation);
        effect->look.overlayStrength = std::min (0.15f, effect->look.overlayStrength);
    }
}

//==============================================================================
Layer* addRecipeFinishSubLayer (Layer& host, int finishKind)
{
    if (! host.acceptsAfterSubLayers())
        return nullptr;
    if (finishKind == recipeFinishAgedPaint)
        return addAgedPaintFinish (host);

    Layer* sub = nullptr;
    if (finishKind == recipeFinishTextureRelief)
        sub = new TextureReliefSubLayer();
    else if (finishKind == recipeFinishGlaze)
        sub = new GlazeSubLayer();
    else
        return nullptr;

    sub->visitManager (host.getManager());
    sub->visitOwner (host.getOwner());
    // Name and opacity are set after the randomisation so that it cannot undo them; for texture
    // relief the tuning call replaces the name as well.
    sub->randomizeForRecipe();
    sub->name = sub->getDisplayName();
    if (finishKind == recipeFinishTextureRelief)
        tuneTextureReliefForRecipe (*sub);
    else
        sub->opacity = 1.0f;
    host.addSubLayer (sub);
    host.subLayersShown = true;
    return sub;
}

void tuneTextureReliefForRecipe (Layer& subLayer)
{
    if (auto* abrasion = dynamic_cast<AbrasionEffect*> (&subLayer))
    {
        abrasion->settings.styleMode = 1;
        abrasion->settings.textureDepth = std::clamp (rand01() * 0.35f + 0.2f, 0.0f, 1.0f);
    }
    // These values are set on any layer passed in, even one that is no AbrasionEffect.
    subLayer.setNeedsRender (true);
    subLayer.opacity = 1.0f;
    subLayer.name = "Texture Relief";
}

//==============================================================================
std::vector<Layer*> createFinishSubLayers (const std::vector<Layer*>& layers)
{
    std::vector<Layer*> folded;
    int last = -1;
    // Finds the last host from the top end. For host A, aged paint, glaze, host B, aged paint this
    // is index 3: the first two finishes fold into A and the final one stays a layer.
    for (int i = (int) layers.size() - 1; i >= 0; --i)
        if (layers[(size_t) i] != nullptr && layers[(size_t) i]->acceptsAfterSubLayers())
        {
            last = i;
            break;
        }
    // Covers both no host at all (-1) and a host at index 0, which has nothing before it to fold.
    if (last <= 0)
        return folded;

    Layer* host = nullptr;
    for (int i = 0; i < last; ++i)
    {
        Layer* layer = layers[(size_t) i];
        if (layer == nullptr)
            continue;
        if (layer->acceptsAfterSubLayers())
        {
            host = layer;
            continue;
        }
        if (host == nullptr)
            continue;
        // A layer with sub-layers of its own or at another stage cannot be folded. It also ends
        // the run, because folding later finishes past it would change the order in which they
        // apply.
        if (! layer->getSubLayers().empty() || layer->getSubLayerStage() != Layer::stageBefore)
        {
            host = nullptr;
            continue;
        }

        Layer* sub = nullptr;
        if (dynamic_cast<AgedPaint*> (layer) != nullptr)
            sub = new AgedPaintSubLayer();
        else if (auto* abrasion = dynamic_cast<AbrasionEffect*> (layer); abrasion != nullptr && abrasion->settings.styleMode == 1)
            sub = new TextureReliefSubLayer();
        else if (dynamic_cast<GlazeEffect*> (layer) != nullptr)
            sub = new GlazeSubLayer();
        else
        {
            // Any other kind of layer, such as abrasion with another style mode, ends the run for
            // the same reason; folding resumes at the next host.
            host = nullptr;
            continue;
        }
        sub->visitManager (host->getManager());
        sub->visitOwner (host->getOwner());
        sub->copySettingsFrom (layer);
        attachToHost (*host, sub);
        // The original is still in the stack, so its finish would apply twice if the caller did
        // not remove the returned layers.
        folded.push_back (layer);
    }
    return folded;
}
