#include "presets/recipes/AutoPaintPlanner.h"

#include "presets/analysis/UnitBox.h"
#include "presets/recipes/EffectKind.h"
#include "presets/recipes/RecipeEffectFactory.h"
#include "presets/recipes/RecipeKindChoice.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Candidates = std::vector<RecipeKindCandidate>;

    // The engine's candidate lists (kind, weight), in draw order.
    const Candidates& listA() { static const Candidates l { { 0, 1.0f }, { 1, 2.0f }, { 3, 2.0f }, { 2, 0.625f }, { 4, 2.0f } }; return l; }
    const Candidates& listB() { static const Candidates l { { 1, 2.25f }, { 0, 1.0f }, { 4, 1.0f }, { 3, 0.6f } }; return l; }
    const Candidates& listC() { static const Candidates l { { 0, 2.0f }, { 4, 1.75f }, { 3, 1.25f }, { 1, 1.5f } }; return l; }
    const Candidates& listD() { static const Candidates l { { 7, 1.5f }, { 8, 1.5f }, { 9, 1.5f }, { 10, 1.5f }, { 6, 0.5625f }, { 11, 0.1f } }; return l; }
    const Candidates& listE() { static const Candidates l { { 7, 1.0f }, { 8, 1.0f }, { 9, 1.0f }, { 10, 1.0f }, { 6, 0.25f }, { 11, 0.05f }, { 20, 1.0f } }; return l; }
    const Candidates& listF() { static const Candidates l { { 18, 2.0f }, { 19, 2.0f }, { 20, 2.0f } }; return l; }
    const Candidates& listG() { static const Candidates l { { 13, 1.5f }, { 16, 0.4f }, { 17, 4.8f }, { 14, 0.05f }, { 15, 0.5f } }; return l; }

    const Candidates& listEWithoutSix()
    {
        static const Candidates l = []
        {
            Candidates c;
            for (const auto& e : listE())
                if (e.kind != 6)
                    c.push_back (e);
            return c;
        }();
        return l;
    }

    /** The base kind of the families that do not draw: impressionism, pointillism, macchia. */
    int familyKind (int family) noexcept
    {
        return family == 1 ? 1 : family == 2 ? 2 : family == 3 ? 5 : 4;
    }

    RecipePlanItem makeItem (int tier, int kind, bool usesMask, bool subjectAware, bool isFinish, bool secondary,
                             bool focus, int role, float coverageBudget, float opacityOverride)
    {
        RecipePlanItem item;
        item.tier = tier;
        item.kind = kind;
        item.usesMask = usesMask;
        item.subjectAware = subjectAware;
        item.isFinish = isFinish;
        item.secondary = secondary;
        item.focus = focus;
        item.sizeFactor = 0.2f;
        item.role = role;
        item.coverageBudget = coverageBudget;
        item.opacityOverride = opacityOverride;
        return item;
    }

    bool faceFound (const AutoPaintInputs& in)
    {
        if (in.analysis.hasFace)
            return true;
        if (in.sourceWidth <= 0 || in.sourceHeight <= 0)
            return false;
        const float w = (float) in.sourceWidth, h = (float) in.sourceHeight;
        for (const auto& face : in.faces)
        {
            UnitBox box;
            box.x0 = face.left / w;
            box.y0 = face.top / h;
            box.x1 = face.right / w;
            box.y1 = face.bottom / h;
            box.score = 0.8f;
            const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
            if (isValidUnitBox (box) && bw >= 0.035f && bw * bh >= 0.0025f)
                return true;
        }
        return false;
    }

    bool petConfirmed (const AutoPaintInputs& in)
    {
        if (! in.structure.hasSubject)
            return false;
        int counted = 0;
        for (const auto& box : in.analysis.pets)
        {
            const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
            if (! isValidUnitBox (box) || box.score < 0.6f || bw < 0.055f || bw * bh < 0.015f)
                continue;
            ++counted;
            const NormalisedFaceBox unit { box.x0, box.y0, box.x1, box.y1 };
            if (gridMeanInBox (in.structure.subjectGrid, in.structure.width, in.structure.height, unit) < 0.35f)
                return false;
        }
        return counted > 0;
    }
}

AutoPaintInputs fallbackAutoPaintInputs (int photoCategory, int paintingStyle)
{
    AutoPaintInputs inputs;
    inputs.photoCategory = photoCategory;
    inputs.paintingStyle = paintingStyle;
    inputs.plan = computeRecipePlan (nullptr, paintingStyleTuning (paintingStyle).forcedDetailLevel, nullptr, photoCategory);
    return inputs;
}

AutoPaintPlan planAutoPaint (const AutoPaintInputs& in, const RecipeRandom& random)
{
    const auto draw = [&random] { return drawRecipeRandom (random); };
    const int category = std::clamp (in.photoCategory, 0, 5);
    const int style = std::clamp (in.paintingStyle, 0, 6);

    AutoPaintPlan out;
    RecipePlan& plan = out.plan;
    plan = in.plan;

    // The finish sub-layer and whether aged paint leads the finishing layers.
    {
        const float r = draw();
        if (r < 1.0f / 60.0f)             out.finishKind = recipeFinishAgedPaint;
        else if (r < 1.0f / 30.0f)        out.agedPaintFirst = true;
        else if (r < 0.22083333f)         out.finishKind = recipeFinishGlaze;
        else if (r < 0.40833333f)         out.finishKind = recipeFinishTextureRelief;
        if (style == 4)
        {
            out.finishKind = recipeFinishNone;
            out.agedPaintFirst = false;
        }
    }

    const PaintingStyleTuning tuning = paintingStyleTuning (style);
    const PhotoCategoryTuning& categoryTuning = photoCategoryTuning (category);
    const float limitLow = categoryTuning[2], limitHigh = categoryTuning[3];
    const float chanceFine = categoryTuning[4], chanceSecond = categoryTuning[5], chanceSubject = categoryTuning[6];

    // What the structure says about the photo.
    const PhotoStructure& structure = in.structure;
    plan.regionMapsValid = structure.isValid();
    plan.hasFaces = structure.hasFaces;
    plan.hasSubjectOrFaces = structure.hasSubject || structure.hasFaces;
    plan.subjectCoverage = structure.subjectCoverage;
    plan.subjectScale = structure.subjectScale;
    if (structure.hasFaces)
        plan.useSubjectMasks = true;
    else
        plan.useSubjectMasks = plan.hasSubjectOrFaces && draw() < chanceSubject;
    {
        const float v = plan.subjectCoverage * 0.2f + 0.12f + structure.weightedEdge * 0.2f;
        plan.detailStrength = v < limitLow ? limitLow : std::min (v, limitHigh);
    }

    // Faces, pets, and whether soft paint leads the detail.
    {
        const bool face = faceFound (in);
        const bool pet = petConfirmed (in);
        if ((face && structure.hasFaces && (! in.analysis.hasPet || pet)) || (! face && in.analysis.hasPet && pet))
        {
            plan.subjectConfirmed = true;
            plan.softPaintFirst = false;
        }
        else
        {
            plan.subjectConfirmed = false;
            plan.softPaintFirst = face || in.analysis.hasPet || category == 1 || category == 2;
        }
    }

    // The painting style.
    plan.photoCategory = category;
    plan.paintingStyle = style;
    if (style != 0)
    {
        plan.strokeScale = std::clamp (plan.strokeScale * tuning.strokeScaleFactor, 0.2f, 0.95f);
        plan.detailStrength = std::clamp (plan.detailStrength * tuning.detailStrengthFactor, 0.12f, 0.48f);
        if (style == 1 || style == 2 || style == 5)
        {
            plan.colourMode = style == 5 ? 1 : 2;
            plan.saturationTarget = 0.5f + 0.2f * draw();
            plan.colourShiftTarget = style == 1 ? 0.3f : 0.5f;
        }
        else if (style == 4)
        {
            plan.colourMode = 0;
            plan.saturationTarget = 0.08f + 0.1f * draw();
            plan.colourShiftTarget = 0.08f;
        }
    }

    RecipeKindContext kinds;
    kinds.plan = &plan;
    kinds.listB = listB();
    kinds.listC = listC();
    kinds.listD = listD();
    kinds.listE = listE();

    // The base family, weighted by the plan.
    {
        float weights[5] {};
        float total = 0.0f;
        for (size_t i = 0; i < listA().size(); ++i)
        {
            weights[i] = baseFamilyWeight (plan, listA()[i].kind) * listA()[i].weight;
            if (weights[i] > 0.0f)
                total += weights[i];
        }
        float x = draw() * total;
        for (size_t i = 0; i < listA().size(); ++i)
        {
            if (! (weights[i] > 0.0f))
                continue;
            out.baseFamily = listA()[i].kind;
            x -= weights[i];
            if (x <= 0.0f)
                break;
        }
    }
    const int family = out.baseFamily;

    // The base layer.
    const std::vector<std::int32_t> none;
    int baseKind = familyKind (family);
    if (family == 4)
        baseKind = pickPaintKind (kinds, true, false, none, random);
    else if (family == 0)
        baseKind = pickPaintKind (kinds, false, false, none, random);
    out.base = makeItem (0, baseKind, false, false, false, false, false, 0, 1.0f, 0.0f);
    out.placed.push_back (baseKind);
    kinds.placed = out.placed;

    // Blocking layers.
    const float blockingChance = plan.detailLevel == 0 ? 0.25f : plan.detailLevel == 2 ? 0.9f : 0.75f;
    const bool blocking = plan.hasFaces || draw() < blockingChance;
    const bool quickDetail = draw() < 0.3f;
    const bool mixedBlocking = quickDetail && blocking && draw() < 0.7f;
    if (blocking)
    {
        int kind;
        if (mixedBlocking)
            kind = pickPaintKind (kinds, family != 4, false, none, random);
        else if (family == 0 || family == 4)
            kind = pickPaintKind (kinds, family == 4, false, none, random);
        else
            kind = familyKind (family);
        out.blocking.push_back (makeItem (1, kind, true, plan.hasSubjectOrFaces, false, true, false,
                                          regionalRoleSubjectForms, 1.0f, 0.0f));
        out.placed.push_back (kind);
        kinds.placed = out.placed;
    }
    if (plan.regionMapsValid && draw() < 0.35f)
        out.blocking.push_back (makeItem (1, baseKind, true, false, false, true, false, regionalRoleQuietAreas, 1.0f, 0.0f));

    // Detail layers.
    int detailCount = 1;
    if ((plan.detailLevel == 2 || category != 0) && draw() < chanceSecond)
        detailCount = 2;
    std::vector<std::int32_t> detailChosen;
    for (int l = 0; l < detailCount; ++l)
    {
        const bool variant = quickDetail && ! mixedBlocking && l == 0;
        const Candidates& painterly = plan.hasSubjectOrFaces ? listEWithoutSix() : listE();
        int kind;
        bool fine;
        if (l == 0 && plan.softPaintFirst)
        {
            kind = effectKindSoftPaint;
            fine = draw() < chanceFine;
        }
        else
        {
            fine = draw() < chanceFine;
            if (fine)
                kind = pickRecipeKind (listF(), detailChosen, out.placed, plan, random);
            else if (variant)
                kind = pickRecipeKind (family == 4 ? listB() : painterly, detailChosen, out.placed, plan, random);
            else if (family >= 1 && family <= 3)
                kind = familyKind (family);
            else
                kind = pickRecipeKind (family == 0 ? listB() : painterly, detailChosen, out.placed, plan, random);
        }

        const bool subjectAware = plan.hasSubjectOrFaces && kind != 15 && kind != 16 && kind != 17;
        int role = regionalRoleSupportingDetail;
        if (l == 0)
            role = regionalRoleFocalDetail;
        else if (plan.hasSubjectOrFaces && draw() < 0.5f)
            role = regionalRoleSelectiveEdges;
        if ((kind == 18 || kind == 19) && plan.hasSubjectOrFaces)
            role = regionalRoleFocalDetail;
        if (kind == effectKindSoftPaint)
            role = plan.hasSubjectOrFaces && ! plan.softPaintFirst ? regionalRoleFocalDetail : regionalRoleNone;

        const float z = detailCount == 1 ? 1.0f : l == 0 ? 0.8f : 0.2f;
        const float q = l == 0 ? 0.62f : 0.35f;
        const float budget = std::min (z * plan.detailStrength / q, 1.0f);
        RecipePlanItem item = makeItem (2, kind, true, subjectAware, false, l > 0, l == 0 && subjectAware, role, budget, 0.0f);
        if ((kind == effectKindSoftPaint && role == regionalRoleNone)
            || (fine && ! plan.hasSubjectOrFaces && draw() < 0.35f))
        {
            item.role = regionalRoleNone;
            item.usesMask = item.subjectAware = item.focus = false;
            item.opacityOverride = std::min (z * plan.detailStrength, 0.35f);
        }
        out.detail.push_back (item);
        detailChosen.push_back (kind);
        out.placed.push_back (kind);
    }

    // Finishing layers.
    {
        const int finishOwnKind = out.finishKind == recipeFinishAgedPaint ? effectKindAgedPaint
                                : out.finishKind == recipeFinishGlaze ? effectKindGlaze : effectKindAbrasionRelief;
        out.finishOnBlocking = out.finishKind != recipeFinishNone && ! out.blocking.empty() && draw() < 0.5f;
        const float r = draw();
        int count = r < 0.3f ? 0 : r < 0.75f ? 1 : 2;
        if (out.agedPaintFirst)
            count = std::max (count, 1);
        std::vector<std::int32_t> finishChosen;
        if (out.finishKind != recipeFinishNone)
        {
            finishChosen.push_back (finishOwnKind);
            out.placed.push_back (finishOwnKind);
        }
        for (int m = 0; m < count; ++m)
        {
            const int kind = out.agedPaintFirst && m == 0 ? effectKindAgedPaint
                                                          : pickRecipeKind (listG(), finishChosen, out.placed, plan, random);
            RecipePlanItem item = makeItem (2, kind, false, false, true, true, false, regionalRoleNone, 1.0f, 0.0f);
            if (kind != 15 && kind != 16 && kind != 17)
            {
                item.role = regionalRoleFinish;
                if (plan.regionMapsValid || draw() < 0.5f)
                {
                    item.usesMask = true;
                    item.subjectAware = plan.hasSubjectOrFaces;
                }
            }
            out.finishing.push_back (item);
            finishChosen.push_back (kind);
            out.placed.push_back (kind);
        }
    }

    // Size factors.
    const float baseSize = recipeSizeFactor (plan, 0, false, random);
    out.base.sizeFactor = baseSize;
    for (auto& item : out.blocking)
        item.sizeFactor = item.role == regionalRoleQuietAreas
                              ? baseSize
                              : recipeSizeFactor (plan, 1, item.subjectAware, random)
                                    * (plan.hasSubjectOrFaces ? std::max (plan.subjectScale, 0.65f) : 1.0f);
    for (auto& item : out.detail)
    {
        const float s2 = recipeSizeFactor (plan, 2, plan.hasSubjectOrFaces, random);
        if (item.role == regionalRoleFocalDetail)
            item.sizeFactor = item.focus ? std::clamp (s2 * 0.65f, 0.045f, 0.13f) : s2;
        else
            item.sizeFactor = std::min (s2 * 1.35f, 0.4f);
    }
    return out;
}
