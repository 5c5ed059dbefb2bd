/*
 * Turns what is known of a photo into a list of paint layers by comparing random draws with the
 * chances in a table. planAutoPaint runs one Planner through its stages: finish, scene measures,
 * style, base family, then the base, blocking, detail and finishing layers, and sizes last. The
 * stages share the plan being built, the list of kinds placed so far and one random source. Later
 * stages read what earlier ones set, and some draws are taken only on certain branches, so
 * reordering stages or conditions changes the painting a given seed yields.
 */
#include "presets/recipes/AutoPaintPlanner.h"

#include "presets/analysis/UnitBox.h"
#include "presets/recipes/EffectKind.h"
#include "presets/recipes/RecipeEffectFactory.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Candidates = AutoPaintTable::Candidates;

    /** The families whose kinds are drawn, the painterly mix and the knife; the
        families between them paint their own kind. */
    constexpr int kMixedFamily = 0, kKnifeFamily = 4;

    bool isAnyOf (std::int32_t kind, const std::vector<std::int32_t>& kinds)
    {
        return std::find (kinds.begin(), kinds.end(), kind) != kinds.end();
    }

    // Filters into a new list and leaves the table's own list untouched, so one table can serve
    // many runs.
    Candidates without (const Candidates& list, std::int32_t kind)
    {
        Candidates c;
        for (const auto& e : list)
            if (e.kind != kind)
                c.push_back (e);
        return c;
    }

    // The size of 0.2 is provisional for base, blocking and detail items, which drawSizes
    // overwrites; finishing items keep it.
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

    // The classification's own face flag is enough; otherwise one detected rectangle of sufficient
    // size decides. On a photo 1000 by 1000, a face of 40 by 70 pixels gives width 0.04 and area
    // 0.0028, which passes the default limits of 0.035 and 0.0025.
    bool faceFound (const AutoPaintTable& t, const AutoPaintInputs& in)
    {
        if (in.analysis.hasFace)
            return true;
        // Without a photo size the rectangles can't be normalised, and the divisions below would
        // be by zero.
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
            box.score = t.face.score;
            const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
            if (isValidUnitBox (box) && bw >= t.face.minWidth && bw * bh >= t.face.minArea)
                return true;
        }
        return false;
    }

    // Needs a subject in the structure and at least one box that passes the size and score limits.
    // Boxes below the limits are merely skipped, but a single counted box that lies too little on
    // the subject rejects the whole photo, even if other boxes fit well.
    bool petConfirmed (const AutoPaintTable& t, const AutoPaintInputs& in)
    {
        if (! in.structure.hasSubject)
            return false;
        int counted = 0;
        for (const auto& box : in.analysis.pets)
        {
            const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
            if (! isValidUnitBox (box) || box.score < t.pet.minScore || bw < t.pet.minWidth || bw * bh < t.pet.minArea)
                continue;
            ++counted;
            const NormalisedFaceBox unit { box.x0, box.y0, box.x1, box.y1 };
            if (gridMeanInBox (in.structure.subjectGrid, in.structure.width, in.structure.height, unit) < t.pet.minSubjectCover)
                return false;
        }
        return counted > 0;
    }

    /** One planning run: the inputs, the table, the draws and the plan being built.
        Each stage draws in the order the engine does. */
    struct Planner
    {
        // Clamping category and style here keeps every later table index in range, whatever the
        // caller passed. The inputs, table and random source are held by reference, so they must
        // outlive the planner.
        Planner (const AutoPaintInputs& inputs, const AutoPaintTable& table, const RecipeRandom& source)
            : in (inputs), t (table), random (source),
              category (std::clamp (inputs.photoCategory, 0, 5)), style (std::clamp (inputs.paintingStyle, 0, 6))
        {
            plan = inputs.plan;
            kinds.plan = &plan;
            kinds.listB = t.listB;
            kinds.listC = t.listC;
            kinds.listD = t.listD;
            kinds.listE = t.listE;
        }

        const AutoPaintInputs& in;
        const AutoPaintTable& t;
        const RecipeRandom& random;
        const int category, style;
        AutoPaintPlan out;
        // An alias into out, and kinds.plan points to the same object, so changes made by any
        // stage are seen by the kind picks and end up in the result. A copied Planner would still
        // refer to the plan of the original.
        RecipePlan& plan = out.plan;
        RecipeKindContext kinds;
        bool quickDetail = false, mixedBlocking = false;

        float draw() const { return drawRecipeRandom (random); }

        // The bounds are cumulative, so the first one above the draw wins. With the default table
        // 0.01 gives aged paint as the finish, 0.025 no finish but a leading aged paint layer, 0.1
        // glaze, 0.3 texture relief, and 0.5 leaves the defaults of none.
        void drawFinish()
        {
            const float r = draw();
            for (const auto& band : t.finishBands)
                if (r < band.below)
                {
                    out.finishKind = band.finishKind;
                    out.agedPaintFirst = band.agedPaintFirst;
                    break;
                }
            // Tested after the draw rather than before it, so this style uses up one draw like the
            // others and the following stages start at the same point of the sequence.
            if (style == t.styleWithoutFinish)
            {
                out.finishKind = recipeFinishNone;
                out.agedPaintFirst = false;
            }
        }

        void readStructure (const PhotoCategoryTuning& categoryTuning)
        {
            const float limitLow = categoryTuning[2], limitHigh = categoryTuning[3], chanceSubject = categoryTuning[6];
            const PhotoStructure& structure = in.structure;
            plan.regionMapsValid = structure.isValid();
            plan.hasFaces = structure.hasFaces;
            plan.hasSubjectOrFaces = structure.hasSubject || structure.hasFaces;
            plan.subjectCoverage = structure.subjectCoverage;
            plan.subjectScale = structure.subjectScale;
            // Faces turn the subject masks on without a draw; a draw is taken only for a subject
            // without faces.
            if (structure.hasFaces)
                plan.useSubjectMasks = true;
            else
                plan.useSubjectMasks = plan.hasSubjectOrFaces && draw() < chanceSubject;
            // With the default factors, coverage 0.3 and weighted edges 0.4 give 0.06 + 0.12 +
            // 0.08 = 0.26, which is then held within the category's limits.
            const float v = plan.subjectCoverage * t.detailFromCoverage + t.detailBase + structure.weightedEdge * t.detailFromEdges;
            plan.detailStrength = v < limitLow ? limitLow : std::min (v, limitHigh);
        }

        /** Faces, pets, and whether soft paint leads the detail. */
        void confirmSubject()
        {
            const bool face = faceFound (t, in);
            const bool pet = petConfirmed (t, in);
            // A face must also be present in the structure, and if the classification reports a
            // pet as well, that pet must be confirmed too. Without a face, a confirmed pet is
            // enough. A face or pet that fails this test leads to soft paint instead, so
            // subjectConfirmed and softPaintFirst are never both true.
            if ((face && in.structure.hasFaces && (! in.analysis.hasPet || pet)) || (! face && in.analysis.hasPet && pet))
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

        // Must follow readStructure, because it scales the detail strength set there and holds it
        // within the style limits, which may lie outside the category's. The standard style
        // returns before any change or draw; of the others, only those that set a colour take one
        // draw.
        void applyStyle()
        {
            plan.photoCategory = category;
            plan.paintingStyle = style;
            if (style == 0)
                return;
            const PaintingStyleTuning tuning = paintingStyleTuning (style);
            plan.strokeScale = std::clamp (plan.strokeScale * tuning.strokeScaleFactor, t.minStrokeScale, t.maxStrokeScale);
            plan.detailStrength = std::clamp (plan.detailStrength * tuning.detailStrengthFactor,
                                              t.minStyledDetailStrength, t.maxStyledDetailStrength);
            const AutoPaintTable::StyleColour& colour = t.styleColours[(size_t) style];
            if (colour.setsColour)
            {
                plan.colourMode = colour.colourMode;
                plan.saturationTarget = colour.saturationBase + colour.saturationSpread * draw();
                plan.colourShiftTarget = colour.colourShift;
            }
        }

        /** The base family, weighted by the plan. */
        void drawBaseFamily()
        {
            // A weighted pick: the draw is scaled to the sum of the positive weights and used up
            // family by family in list order. If every plan weight were 1, the total would be
            // 7.625; a draw of 0.5 gives 3.8125, then 2.8125 after family 0, 0.8125 after family 1
            // and -1.1875 after family 3, which is chosen.
            const Candidates& families = t.listA;
            std::vector<float> weights (families.size());
            float total = 0.0f;
            for (size_t i = 0; i < families.size(); ++i)
            {
                weights[i] = baseFamilyWeight (plan, families[i].kind) * families[i].weight;
                if (weights[i] > 0.0f)
                    total += weights[i];
            }
            float x = draw() * total;
            for (size_t i = 0; i < families.size(); ++i)
            {
                if (! (weights[i] > 0.0f))
                    continue;
                // Stored before the subtraction, so if rounding leaves a small remainder the last
                // family with a positive weight stands. With no positive weight at all, family 0
                // remains.
                out.baseFamily = families[i].kind;
                x -= weights[i];
                if (x <= 0.0f)
                    break;
            }
        }

        int familyKind (int family) const
        {
            return t.familyKinds[(size_t) std::clamp (family, 0, (int) t.familyKinds.size() - 1)];
        }

        void place (int kind)
        {
            out.placed.push_back (kind);
        }

        int planBase()
        {
            const int family = out.baseFamily;
            const std::vector<std::int32_t> none;
            int baseKind = familyKind (family);
            if (family == kKnifeFamily)
                baseKind = pickPaintKind (kinds, true, false, none, random);
            else if (family == kMixedFamily)
                baseKind = pickPaintKind (kinds, false, false, none, random);
            out.base = makeItem (0, baseKind, false, false, false, false, false, 0, 1.0f, 0.0f);
            place (baseKind);
            // The next pickPaintKind call is handed kinds, so its list has to include the base
            // kind by then.
            kinds.placed = out.placed;
            return baseKind;
        }

        void planBlocking (int baseKind)
        {
            const int family = out.baseFamily;
            const std::vector<std::int32_t> none;
            const int level = plan.detailLevel == 0 ? 0 : plan.detailLevel == 2 ? 2 : 1;
            const bool blocking = plan.hasFaces || draw() < t.blockingChances[(size_t) level];
            // Decides on one variant kind, which goes to either the blocking layer or the first
            // detail layer, not both. Given a blocking layer, the defaults put it there with
            // chance 0.3 * 0.7 = 0.21 and in the detail with 0.09.
            quickDetail = draw() < t.quickDetailChance;
            mixedBlocking = quickDetail && blocking && draw() < t.mixedBlockingChance;
            if (blocking)
            {
                int kind;
                // The mixed case passes the opposite knife flag to the one the base family would
                // use, so the blocking kind is drawn by the other rule than a knife or mixed base.
                if (mixedBlocking)
                    kind = pickPaintKind (kinds, family != kKnifeFamily, false, none, random);
                else if (family == kMixedFamily || family == kKnifeFamily)
                    kind = pickPaintKind (kinds, family == kKnifeFamily, false, none, random);
                else
                    kind = familyKind (family);
                out.blocking.push_back (makeItem (1, kind, true, plan.hasSubjectOrFaces, false, true, false,
                                                  regionalRoleSubjectForms, 1.0f, 0.0f));
                place (kind);
                kinds.placed = out.placed;
            }
            // Independent of the blocking draw above, so this can be the only blocking layer. It
            // repeats the base kind, which is already in the placed list and so isn't added again.
            if (plan.regionMapsValid && draw() < t.quietAreasChance)
                out.blocking.push_back (makeItem (1, baseKind, true, false, false, true, false, regionalRoleQuietAreas, 1.0f, 0.0f));
        }

        void planDetail (float chanceFine, float chanceSecond)
        {
            const int family = out.baseFamily;
            int detailCount = 1;
            // The draw is skipped for the general category unless the detail level is 2, and such
            // a photo gets a single detail layer.
            if ((plan.detailLevel == 2 || category != 0) && draw() < chanceSecond)
                detailCount = 2;
            const Candidates painterlyOverSubject = without (t.listE, t.kindNotOverSubjects);
            const Candidates& painterly = plan.hasSubjectOrFaces ? painterlyOverSubject : t.listE;
            std::vector<std::int32_t> detailChosen;
            for (int l = 0; l < detailCount; ++l)
            {
                const bool variant = quickDetail && ! mixedBlocking && l == 0;
                int kind;
                bool fine;
                if (l == 0 && plan.softPaintFirst)
                {
                    kind = effectKindSoftPaint;
                    // The kind is already fixed, yet the fine draw is still taken, as in the other
                    // branch.
                    fine = draw() < chanceFine;
                }
                else
                {
                    // Fine detail takes precedence over the variant, and the variant over the
                    // family's own kind. The variant swaps the lists: a knife base normally draws
                    // from the painterly list and takes list B here, while a mixed base does the
                    // reverse.
                    fine = draw() < chanceFine;
                    if (fine)
                        kind = pickRecipeKind (t.listF, detailChosen, out.placed, plan, random);
                    else if (variant)
                        kind = pickRecipeKind (family == kKnifeFamily ? t.listB : painterly, detailChosen, out.placed, plan, random);
                    else if (family > kMixedFamily && family < kKnifeFamily)
                        kind = familyKind (family);
                    else
                        kind = pickRecipeKind (family == kMixedFamily ? t.listB : painterly, detailChosen, out.placed, plan, random);
                }

                const bool subjectAware = plan.hasSubjectOrFaces && ! isAnyOf (kind, t.unmaskedKinds);
                int role = regionalRoleSupportingDetail;
                if (l == 0)
                    role = regionalRoleFocalDetail;
                else if (plan.hasSubjectOrFaces && draw() < t.selectiveEdgesChance)
                    role = regionalRoleSelectiveEdges;
                // The role is settled by overrides in which the last match wins: a focal kind in
                // the second layer becomes focal even if it has just drawn selective edges, and
                // the soft paint rule below outranks both.
                if (isAnyOf (kind, t.focalKinds) && plan.hasSubjectOrFaces)
                    role = regionalRoleFocalDetail;
                if (kind == effectKindSoftPaint)
                    role = plan.hasSubjectOrFaces && ! plan.softPaintFirst ? regionalRoleFocalDetail : regionalRoleNone;

                const AutoPaintTable::DetailShare& share = detailCount == 1 ? t.onlyDetail
                                                         : l == 0 ? t.firstOfTwoDetails : t.secondOfTwoDetails;
                const float z = share.share;
                // At a detail strength of 0.31 a single layer gets 0.31 / 0.62 = 0.5. Of two
                // layers, the first gets 0.8 * 0.31 / 0.62 = 0.4 and the second 0.2 * 0.31 / 0.35,
                // about 0.18.
                const float budget = std::min (z * plan.detailStrength / share.coverage, 1.0f);
                RecipePlanItem item = makeItem (2, kind, true, subjectAware, false, l > 0, l == 0 && subjectAware, role, budget, 0.0f);
                // A layer over the whole image has no mask to limit it, so its strength is
                // expressed as opacity instead: a single layer at strength 0.4 is capped at 0.35.
                // Soft paint without a role gets here without a draw.
                if ((kind == effectKindSoftPaint && role == regionalRoleNone)
                    || (fine && ! plan.hasSubjectOrFaces && draw() < t.wholeImageFineChance))
                {
                    item.role = regionalRoleNone;
                    item.usesMask = item.subjectAware = item.focus = false;
                    item.opacityOverride = std::min (z * plan.detailStrength, t.wholeImageOpacityLimit);
                }
                out.detail.push_back (item);
                detailChosen.push_back (kind);
                place (kind);
            }
        }

        void planFinishing()
        {
            // Abrasion relief is also the value when there is no finish, but it is used only after
            // finishKind has been tested again below.
            const int finishOwnKind = out.finishKind == recipeFinishAgedPaint ? effectKindAgedPaint
                                    : out.finishKind == recipeFinishGlaze ? effectKindGlaze : effectKindAbrasionRelief;
            out.finishOnBlocking = out.finishKind != recipeFinishNone && ! out.blocking.empty() && draw() < t.finishOnBlockingChance;
            // With the default bounds a draw of 0.2 gives no finishing layer, 0.5 gives one and
            // 0.8 gives two; a leading aged paint raises none to one.
            const float r = draw();
            int count = 0;
            for (float bound : t.finishingCountBands)
            {
                if (r < bound)
                    break;
                ++count;
            }
            if (out.agedPaintFirst)
                count = std::max (count, 1);
            std::vector<std::int32_t> finishChosen;
            // The finish's own kind is entered before the loop, so the picks for the finishing
            // layers are told of it although it has no item in the list.
            if (out.finishKind != recipeFinishNone)
            {
                finishChosen.push_back (finishOwnKind);
                place (finishOwnKind);
            }
            for (int m = 0; m < count; ++m)
            {
                const int kind = out.agedPaintFirst && m == 0 ? effectKindAgedPaint
                                                              : pickRecipeKind (t.listG, finishChosen, out.placed, plan, random);
                RecipePlanItem item = makeItem (2, kind, false, false, true, true, false, regionalRoleNone, 1.0f, 0.0f);
                // Unmasked kinds keep the role none and cover the whole image. The others take the
                // finish role even when the mask draw fails, so role and mask must be read
                // separately.
                if (! isAnyOf (kind, t.unmaskedKinds))
                {
                    item.role = regionalRoleFinish;
                    if (plan.regionMapsValid || draw() < t.finishingMaskChance)
                    {
                        item.usesMask = true;
                        item.subjectAware = plan.hasSubjectOrFaces;
                    }
                }
                out.finishing.push_back (item);
                finishChosen.push_back (kind);
                place (kind);
            }
        }

        // Runs last because the sizes depend on the final roles and focus flags. Quiet areas reuse
        // the base size so that they match the base layer.
        void drawSizes()
        {
            const float baseSize = recipeSizeFactor (plan, 0, false, random);
            out.base.sizeFactor = baseSize;
            for (auto& item : out.blocking)
                item.sizeFactor = item.role == regionalRoleQuietAreas
                                      ? baseSize
                                      : recipeSizeFactor (plan, 1, item.subjectAware, random)
                                            * (plan.hasSubjectOrFaces ? std::max (plan.subjectScale, t.minBlockingSubjectScale) : 1.0f);
            for (auto& item : out.detail)
            {
                const float s2 = recipeSizeFactor (plan, 2, plan.hasSubjectOrFaces, random);
                // For a drawn size of 0.1, a focused layer gets 0.065, a focal layer without focus
                // keeps 0.1 and any other gets 0.135. Layers over the whole image have no role and
                // so take the last, larger size.
                if (item.role == regionalRoleFocalDetail)
                    item.sizeFactor = item.focus ? std::clamp (s2 * t.focusSizeFactor, t.minFocusSize, t.maxFocusSize) : s2;
                else
                    item.sizeFactor = std::min (s2 * t.supportingSizeFactor, t.maxSupportingSize);
            }
        }
    };
}

const AutoPaintTable& autoPaintTable()
{
    // Built once on first use and kept until the program ends, so the references a Planner holds
    // to it stay valid.
    static const AutoPaintTable table;
    return table;
}

// Leaves the face list empty and the photo size at zero, so faceFound can rely only on the
// analysis flag.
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
    return planAutoPaint (in, autoPaintTable(), random);
}

AutoPaintPlan planAutoPaint (const AutoPaintInputs& in, const AutoPaintTable& table, const RecipeRandom& random)
{
    Planner p (in, table, random);
    // Uses the planner's clamped category, not the raw input, so the tuning matches the category
    // the stages work with.
    const PhotoCategoryTuning& categoryTuning = photoCategoryTuning (p.category);
    p.drawFinish();
    p.readStructure (categoryTuning);
    p.confirmSubject();
    p.applyStyle();
    p.drawBaseFamily();
    const int baseKind = p.planBase();
    p.planBlocking (baseKind);
    p.planDetail (categoryTuning[4], categoryTuning[5]);
    p.planFinishing();
    p.drawSizes();
    return p.out;
}
