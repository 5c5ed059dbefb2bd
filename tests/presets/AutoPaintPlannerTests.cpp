/*
 * Checks the auto-paint planner in three ways: by properties that hold over many seeds, by pinned
 * results for a few seeds, and by tables altered to force a single outcome. A Scene goes through
 * inputsFor to become analysed inputs, and planAutoPaint turns those and a seeded generator into a
 * plan. Tests then read the plan's layers, and several first pass it to expectSoundPlan for the
 * rules common to all scenes. The inputs already hold a scene plan with random draws of its own,
 * so the test that compares exact numbers replaces it with a seeded one before planning. Two
 * smaller checks cover the spreading of seeds and the ranges in the engine's table.
 */
#include "presets/recipes/AutoPaintBuilder.h"
#include "presets/recipes/AutoPaintPlanner.h"
#include "presets/recipes/EffectKind.h"
#include "presets/recipes/RecipeEffectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

// The auto-paint planner over fixed analyses: a grid structure made from a drawn
// luminance, a square subject and face boxes, planned with many seeds.

namespace
{
    // Grid and photo share the 4:3 shape, so one grid cell stands for 10 by 10 photo pixels.
    constexpr int kGridW = 32, kGridH = 24;
    constexpr int kPhotoW = 320, kPhotoH = 240;

    // The rows below fill this by position as { category, faces, subjectSide, pet }, so a field
    // added or moved in the middle would silently change the meaning of every scene.
    struct Scene
    {
        int category = 0;
        int faces = 0;             ///< faces inside the subject
        float subjectSide = 0.0f;  ///< side of the centred square subject, 0 for none
        bool pet = false;          ///< the classifier saw a pet over the subject
    };

    // Builds the analysis results by hand, so no model or image file is needed. Only the
    // luminance, subject, boxes and sizes are fixed: the scene plan made at the end draws at
    // random, so two calls with the same scene can return different plans.
    AutoPaintInputs inputsFor (const Scene& s, int style = 0)
    {
        std::vector<float> luminance ((size_t) (kGridW * kGridH));
        // The remainder runs from 0 to 16, so dividing by 16 fills the range 0 to 1. The first
        // cells of the top row are 0, 7/16, 14/16 and then 21 % 17 = 4/16, which gives contrast
        // between neighbours all over the grid.
        for (int y = 0; y < kGridH; ++y)
            for (int x = 0; x < kGridW; ++x)
                luminance[(size_t) (y * kGridW + x)] = (float) ((x * 7 + y * 13) % 17) / 16.0f;
        // Stays empty when the scene has no subject, which is how the structure builder is told
        // that there is no mask, as opposed to a mask of zeros.
        std::vector<float> subject;
        if (s.subjectSide > 0.0f)
        {
            subject.assign (luminance.size(), 0.0f);
            for (int y = 0; y < kGridH; ++y)
                for (int x = 0; x < kGridW; ++x)
                {
                    // Cell centres are measured from the middle in units of the whole width and
                    // height, so the subject is square in those units but 4:3 in pixels. A side of
                    // 0.25 takes columns 12 to 19 and rows 9 to 14, which is 48 of the 768 cells.
                    const float u = ((float) x + 0.5f) / kGridW - 0.5f, v = ((float) y + 0.5f) / kGridH - 0.5f;
                    if (std::abs (u) < s.subjectSide * 0.5f && std::abs (v) < s.subjectSide * 0.5f)
                        subject[(size_t) (y * kGridW + x)] = 1.0f;
                }
        }
        std::vector<NormalisedFaceBox> boxes;
        AutoPaintInputs in;
        for (int i = 0; i < s.faces; ++i)
        {
            // Faces are 0.1 wide and stand edge to edge, and the row shifts left by 0.05 for each
            // extra one. One face starts at 0.4; three start at 0.3, 0.4 and 0.5 and end at 0.6,
            // still inside a subject of side 0.7, which spans 0.15 to 0.85.
            const float x0 = 0.4f + 0.1f * (float) i - 0.05f * (float) (s.faces - 1);
            boxes.push_back ({ x0, 0.4f, x0 + 0.1f, 0.55f });
            // The same box is given twice in different units: normalised for the structure grids,
            // and in photo pixels for the inputs. The single face is 128 to 160 across and 96 to
            // 132 down. Both must change together.
            in.faces.push_back ({ x0 * kPhotoW, 0.4f * kPhotoH, (x0 + 0.1f) * kPhotoW, 0.55f * kPhotoH });
        }
        in.structure = buildPhotoStructureGrids (kGridW, kGridH, luminance, subject, boxes);
        in.sourceWidth = kPhotoW;
        in.sourceHeight = kPhotoH;
        in.photoCategory = s.category;
        in.paintingStyle = style;
        in.analysis.hasFace = s.faces > 0;
        in.analysis.hasPet = s.pet;
        if (s.pet)
        {
            UnitBox box;
            // The pet box is 0.6 of the subject's side and shares its centre, so for a side of 0.6
            // it runs from 0.32 to 0.68, well within the subject's 0.2 to 0.8. With no subject it
            // shrinks to a point at the centre and has no mask beneath it.
            box.x0 = box.y0 = 0.5f - s.subjectSide * 0.3f;
            box.x1 = box.y1 = 0.5f + s.subjectSide * 0.3f;
            box.score = 0.9f;
            in.analysis.pets.push_back (box);
        }
        // Must come after the structure is built, since the scene plan reads it. With no generator
        // passed, the draws come from the process-wide one, so checks on these inputs have to hold
        // for whatever scene plan comes out.
        in.plan = computeRecipePlan (nullptr, paintingStyleTuning (style).forcedDetailLevel, &in.structure, s.category);
        return in;
    }

    /** The kind of the finish sub-layer itself. */
    int finishOwnKind (int finishKind)
    {
        return finishKind == recipeFinishAgedPaint ? effectKindAgedPaint
             : finishKind == recipeFinishGlaze ? effectKindGlaze : effectKindAbrasionRelief;
    }

    /** What holds for every plan, whatever was drawn. */
    void expectSoundPlan (const AutoPaintPlan& p)
    {
        // The base kind follows its family.
        switch (p.baseFamily)
        {
            case 1: EXPECT_EQ (p.base.kind, 1); break;
            case 2: EXPECT_EQ (p.base.kind, 2); break;
            case 3: EXPECT_EQ (p.base.kind, 5); break;
            case 4: EXPECT_TRUE (std::set<int> ({ 6, 7, 8, 9, 10, 11, 4 }).count (p.base.kind)) << p.base.kind; break;
            default: EXPECT_TRUE (std::set<int> ({ 0, 1, 3, 4 }).count (p.base.kind)) << p.base.kind; break;
        }
        EXPECT_EQ (p.base.tier, 0);
        EXPECT_LE (p.blocking.size(), 2u);
        EXPECT_GE (p.detail.size(), 1u);
        EXPECT_LE (p.detail.size(), 2u);
        EXPECT_LE (p.finishing.size(), 2u);
        // Putting the finish on the blocking layer needs both a blocking layer and a finish, so
        // the flag must stay off when either is absent.
        if (p.blocking.empty() || p.finishKind == recipeFinishNone)
            EXPECT_FALSE (p.finishOnBlocking);
        // The size is asserted before the index, because reading the first item of an empty list
        // would be undefined behaviour.
        if (p.agedPaintFirst)
        {
            ASSERT_FALSE (p.finishing.empty());
            EXPECT_EQ (p.finishing[0].kind, effectKindAgedPaint);
        }
        std::set<int> finishing;
        for (const auto& item : p.finishing)
        {
            EXPECT_TRUE (item.isFinish);
            EXPECT_TRUE (finishing.insert (item.kind).second) << "kind " << item.kind << " twice";
            // The finish sub-layer already brings its own kind, so a finishing layer of that kind
            // would paint the effect twice. Without the guard, a plan with no finish would wrongly
            // be barred from abrasion relief.
            if (p.finishKind != recipeFinishNone)
                EXPECT_NE (item.kind, finishOwnKind (p.finishKind));
            if (item.kind == 15 || item.kind == 16 || item.kind == 17)
                EXPECT_FALSE (item.usesMask);
        }
        std::set<int> detail;
        for (const auto& item : p.detail)
        {
            // Drawn kinds come once; the impressionism, pointillism and macchia
            // families repeat their own kind.
            const bool familyKind = (p.baseFamily == 1 && item.kind == 1) || (p.baseFamily == 2 && item.kind == 2)
                                 || (p.baseFamily == 3 && item.kind == 5);
            // The family's own kind is never put into the set, so it may repeat freely. Kind 1
            // twice passes under family 1 but fails under family 0 or 4.
            if (! familyKind)
                EXPECT_TRUE (detail.insert (item.kind).second) << "detail kind " << item.kind << " twice";
            EXPECT_GE (item.coverageBudget, 0.0f);
            EXPECT_LE (item.coverageBudget, 1.0f);
            // A positive override marks a layer laid over the whole image at a fixed opacity. It
            // therefore has no mask, and the 0.35 cap keeps it from hiding the layers below.
            if (item.opacityOverride > 0.0f)
            {
                EXPECT_FALSE (item.usesMask);
                EXPECT_LE (item.opacityOverride, 0.35f);
            }
        }
        for (const auto& item : p.blocking)
            EXPECT_EQ (item.tier, 1);
    }
}

TEST (AutoPaintPlanner, PlansFromFixedAnalysesTable)
{
    // Expected outcomes for one scene. The first three flags are compared in both directions, but
    // alwaysBlocks is only checked when true: false means that blocking is left to chance, not
    // that it is absent.
    struct Row
    {
        const char* what;
        Scene scene;
        bool softPaintFirst, subjectConfirmed, hasSubjectOrFaces, alwaysBlocks;
    };
    // Found and confirmed are separate results: the small landscape subject counts as found but
    // not as confirmed. Soft paint is expected first in categories 1 to 3 when nothing confirms
    // the subject. A pet over the subject confirms it but, unlike a face, does not force blocking.
    const Row rows[] = {
        { "general, nothing found",                 { 0, 0, 0.0f, false }, false, false, false, false },
        { "portrait without a face",                { 1, 0, 0.0f, false }, true,  false, false, false },
        { "pets without a pet",                     { 2, 0, 0.0f, false }, true,  false, false, false },
        { "portrait, one face in a large subject",  { 1, 1, 0.6f, false }, false, true,  true,  true  },
        { "general, three faces in a subject",      { 0, 3, 0.7f, false }, false, true,  true,  true  },
        { "landscape, small subject, no face",      { 4, 0, 0.25f, false }, false, false, true, false },
        { "pets, a pet over the subject",           { 2, 0, 0.6f, true  }, false, true,  true,  false },
        { "animals, a pet the subject misses",      { 3, 0, 0.0f, true  }, true,  false, false, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Built once per row, so the 300 plans share one scene plan and differ only through the
        // planner's own generator.
        const AutoPaintInputs in = inputsFor (row.scene);
        int twoDetails = 0, withBlocking = 0;
        for (int seed = 1; seed <= 300; ++seed)
        {
            const AutoPaintPlan p = planAutoPaint (in, seededRecipeRandom (seed));
            SCOPED_TRACE (seed);
            expectSoundPlan (p);
            EXPECT_EQ (p.plan.softPaintFirst, row.softPaintFirst);
            EXPECT_EQ (p.plan.subjectConfirmed, row.subjectConfirmed);
            EXPECT_EQ (p.plan.hasSubjectOrFaces, row.hasSubjectOrFaces);
            // Holds even for rows with no subject and no face, because the region maps can be made
            // from luminance alone.
            EXPECT_EQ (p.plan.regionMapsValid, true);
            if (row.scene.faces > 0)
                EXPECT_TRUE (p.plan.useSubjectMasks);
            if (row.alwaysBlocks)
            {
                ASSERT_FALSE (p.blocking.empty());
                EXPECT_EQ (p.blocking[0].role, regionalRoleSubjectForms);
                EXPECT_TRUE (p.blocking[0].subjectAware);
            }
            if (row.softPaintFirst)
            {
                // Soft paint leads, over the whole image.
                EXPECT_EQ (p.detail[0].kind, effectKindSoftPaint);
                EXPECT_EQ (p.detail[0].role, regionalRoleNone);
                EXPECT_GT (p.detail[0].opacityOverride, 0.0f);
            }
            if (row.hasSubjectOrFaces)
                for (const auto& item : p.detail)
                    EXPECT_NE (item.kind, effectKindPetalStroke);
            if (row.scene.category == 0 && p.plan.detailLevel < 2)
                EXPECT_EQ (p.detail.size(), 1u);
            twoDetails += p.detail.size() == 2 ? 1 : 0;
            withBlocking += p.blocking.empty() ? 0 : 1;
        }
        // The draws are live: some plans of a category take a second detail layer,
        // and some plans block in forms.
        if (row.scene.category != 0)
            EXPECT_GT (twoDetails, 0);
        EXPECT_GT (withBlocking, 0);
    }
}

TEST (AutoPaintPlanner, PaintingStylesSteerFinishAndColour)
{
    // The same landscape in styles 0, 4 and 1. Each call makes its own scene plan, so only
    // properties of a style are compared, never values between the three.
    const AutoPaintInputs standard = inputsFor ({ 4, 0, 0.3f, false }, 0);
    const AutoPaintInputs soft = inputsFor ({ 4, 0, 0.3f, false }, 4);
    const AutoPaintInputs colourful = inputsFor ({ 4, 0, 0.3f, false }, 1);
    std::set<int> families;
    int finishes = 0;
    for (int seed = 1; seed <= 300; ++seed)
    {
        SCOPED_TRACE (seed);
        const AutoPaintPlan s = planAutoPaint (standard, seededRecipeRandom (seed));
        // Style 0 must hand the scene plan's stroke scale through unchanged, whereas style 1 below
        // may alter it within limits.
        EXPECT_FLOAT_EQ (s.plan.strokeScale, standard.plan.strokeScale);
        families.insert (s.baseFamily);
        finishes += s.finishKind != recipeFinishNone ? 1 : 0;

        const AutoPaintPlan a = planAutoPaint (soft, seededRecipeRandom (seed));
        EXPECT_EQ (a.finishKind, recipeFinishNone);
        EXPECT_FALSE (a.agedPaintFirst);
        EXPECT_EQ (a.plan.colourMode, 0);
        EXPECT_GE (a.plan.saturationTarget, 0.08f);
        EXPECT_LE (a.plan.saturationTarget, 0.18f);

        const AutoPaintPlan c = planAutoPaint (colourful, seededRecipeRandom (seed));
        EXPECT_EQ (c.plan.colourMode, 2);
        EXPECT_FLOAT_EQ (c.plan.colourShiftTarget, 0.3f);
        EXPECT_GE (c.plan.strokeScale, 0.2f);
        EXPECT_LE (c.plan.strokeScale, 0.95f);
        EXPECT_GE (c.plan.detailStrength, 0.12f);
        EXPECT_LE (c.plan.detailStrength, 0.48f);
    }
    // Guards against a draw that has got stuck: the checks inside the loop would still pass if
    // every seed gave the same family or no finish at all.
    EXPECT_GE (families.size(), 3u);
    EXPECT_GT (finishes, 0);
}

TEST (AutoPaintPlanner, NearbySeedsDrawApart)
{
    // paint.sh --auto --seed 1, 2, 3 ...: seeded as they are, the framework's generator
    // gives first draws below 0.002 for every seed up to 16, and paintings that looked
    // alike. Spread, each of the first draws ranges over the interval.
    for (int draw = 0; draw < 3; ++draw)
    {
        // Starting at opposite ends of the interval lets the first value replace both.
        float low = 1.0f, high = 0.0f;
        for (int seed = 1; seed <= 16; ++seed)
        {
            // A new generator is made for each draw position and run forward, keeping the last
            // value: for draw 2 it is called three times and the third result counts. Each
            // position is thus compared across seeds, not along one sequence.
            auto random = seededRecipeRandom (spreadRecipeSeed (seed));
            float value = 0.0f;
            for (int i = 0; i <= draw; ++i)
                value = random();
            low = std::min (low, value);
            high = std::max (high, value);
        }
        // Both ends are needed, since values bunched anywhere would fail one of them. Unspread
        // first draws below 0.002 would pass this line and fail the next.
        EXPECT_LT (low, 0.25f) << "draw " << draw;
        EXPECT_GT (high, 0.75f) << "draw " << draw;
    }
    EXPECT_NE (spreadRecipeSeed (1), spreadRecipeSeed (2));
    EXPECT_EQ (spreadRecipeSeed (7), spreadRecipeSeed (7));
}

TEST (AutoPaintPlanner, SameSeedSamePlanAndTheFallbackIsNeverEmpty)
{
    // One inputs object serves both plans. Calling inputsFor twice would bring in two separate
    // scene plans, and equal seeds could then still give different results.
    const AutoPaintInputs in = inputsFor ({ 1, 1, 0.5f, false });
    const AutoPaintPlan a = planAutoPaint (in, seededRecipeRandom (77));
    const AutoPaintPlan b = planAutoPaint (in, seededRecipeRandom (77));
    EXPECT_EQ (a.placed, b.placed);
    EXPECT_EQ (a.finishKind, b.finishKind);
    EXPECT_FLOAT_EQ (a.base.sizeFactor, b.base.sizeFactor);

    // Nothing analysed (no models, no photo): a cleared structure still gives a
    // base and a detail layer, and no regional item.
    for (int category = 0; category < 6; ++category)
        for (int seed = 1; seed <= 40; ++seed)
        {
            const AutoPaintPlan p = planAutoPaint (fallbackAutoPaintInputs (category, 0), seededRecipeRandom (seed));
            expectSoundPlan (p);
            EXPECT_FALSE (p.plan.regionMapsValid);
            EXPECT_FALSE (p.plan.hasSubjectOrFaces);
            // Quiet areas are located from the region maps, which are not valid here, so no
            // blocking layer may ask for them. Other blocking roles remain allowed.
            for (const auto& item : p.blocking)
                EXPECT_NE (item.role, regionalRoleQuietAreas);
        }
}

TEST (AutoPaintPlanner, RepresentativePlansArePinned)
{
    // Plans of the engine's table for fixed analyses and seeds: a changed threshold,
    // list weight or draw order changes some row.
    struct Row
    {
        const char* what;
        Scene scene;
        int style;
        std::int64_t seed;
        bool nothingAnalysed;
        int baseFamily, finishKind;
        std::vector<std::int32_t> placed;
        size_t blocking, detail, finishing;
        float detailStrength, saturationTarget, baseSize, firstDetailBudget;
    };
    // Rows that share a scene and seed, such as the two portraits or the two landscapes with a
    // small subject, differ only in style. With a single detail layer the budget works out as the
    // detail strength divided by 0.62, for example 0.28 / 0.62 = 0.4516. The pet row has two
    // detail layers and does not follow this: 0.27 gives 0.3484.
    const Row rows[] = {
        { "general, nothing found",          { 0, 0, 0.0f, false },  0, 300007,  false, 3, 0, { 5, 9, 5, 17 },        1, 1, 1, 0.159999996f, 0.145950675f,  0.767669857f, 0.258064508f },
        { "general, nothing found",          { 0, 0, 0.0f, false },  0, 1100011, false, 3, 0, { 5, 5, 5, 17 },        1, 1, 1, 0.159999996f, 0.11081475f,   0.692333162f, 0.258064508f },
        { "portrait, one face",              { 1, 1, 0.6f, false },  0, 5000011, false, 4, 0, { 7, 6, 19 },           2, 1, 0, 0.280000001f, 0.0846280009f, 0.488574982f, 0.45161289f  },
        { "portrait, one face, fine detail", { 1, 1, 0.6f, false },  6, 5000011, false, 4, 0, { 7, 10, 18 },          2, 1, 0, 0.336000025f, 0.386967033f,  0.286207378f, 0.541935503f },
        { "landscape, small subject, vivid", { 4, 0, 0.25f, false }, 1, 7000003, false, 3, 3, { 5, 20, 13, 15 },      0, 1, 1, 0.180000007f, 0.651811182f,  0.930575311f, 0.290322602f },
        { "landscape, small subject, soft",  { 4, 0, 0.25f, false }, 4, 7000003, false, 3, 0, { 5, 20, 17 },          0, 1, 1, 0.144000009f, 0.155905575f,  0.949999988f, 0.232258081f },
        { "pets, a pet over the subject",    { 2, 0, 0.6f, true },   2, 900001,  false, 1, 0, { 1, 8, 1, 1, 13, 17 }, 1, 2, 2, 0.270000011f, 0.683087409f,  0.492666185f, 0.348387092f },
        { "three faces",                     { 0, 3, 0.7f, false },  3, 2100001, false, 4, 3, { 9, 7, 20, 13 },       2, 1, 0, 0.236914292f, 0.251675308f,  0.6042822f,   0.382119834f },
        { "nothing analysed, landscape",     { 4, 0, 0.0f, false },  5, 1300003, true,  3, 0, { 5, 7, 13 },           0, 1, 1, 0.144000009f, 0.562214017f,  0.949999988f, 0.232258081f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        AutoPaintInputs in = row.nothingAnalysed ? fallbackAutoPaintInputs (row.scene.category, row.style)
                                                 : inputsFor (row.scene, row.style);
        // The scene plan's own draws from a seed too, not from the process-wide generator.
        in.plan = computeRecipePlan (nullptr, paintingStyleTuning (row.style).forcedDetailLevel,
                                     row.nothingAnalysed ? nullptr : &in.structure, row.scene.category,
                                     seededRecipeRandom (row.seed + 1));
        const AutoPaintPlan p = planAutoPaint (in, seededRecipeRandom (row.seed));
        expectSoundPlan (p);
        EXPECT_EQ (p.baseFamily, row.baseFamily);
        EXPECT_EQ (p.finishKind, row.finishKind);
        EXPECT_EQ (p.placed, row.placed);
        EXPECT_EQ (p.blocking.size(), row.blocking);
        EXPECT_EQ (p.detail.size(), row.detail);
        EXPECT_EQ (p.finishing.size(), row.finishing);
        // The floats are written with enough digits to restore the exact value, and the comparison
        // allows a few units in the last place, so tiny rounding differences do not fail a row.
        EXPECT_FLOAT_EQ (p.plan.detailStrength, row.detailStrength);
        EXPECT_FLOAT_EQ (p.plan.saturationTarget, row.saturationTarget);
        EXPECT_FLOAT_EQ (p.base.sizeFactor, row.baseSize);
        // Stops the test before the index below if there is no detail layer, as a failed check in
        // expectSoundPlan would not.
        ASSERT_FALSE (p.detail.empty());
        EXPECT_FLOAT_EQ (p.detail[0].coverageBudget, row.firstDetailBudget);
    }
}

TEST (AutoPaintPlanner, EachPartOfTheTableSteersThePlan)
{
    // A table changed so that one decision can go only one way: every plan drawn
    // with it must show that outcome.
    using Change = std::function<void (AutoPaintTable&)>;
    using Check = std::function<bool (const AutoPaintPlan&)>;
    // Some of the checks below capture this by reference, so it has to be declared before the rows
    // and outlive them.
    const auto hasRole = [] (const std::vector<RecipePlanItem>& items, int role)
    {
        return std::any_of (items.begin(), items.end(), [role] (const RecipePlanItem& i) { return i.role == role; });
    };
    const Scene nothing { 0, 0, 0.0f, false }, portrait { 1, 1, 0.6f, false }, pets { 2, 0, 0.6f, true };
    struct Row
    {
        const char* what;
        Scene scene;
        int style;
        Change change;
        Check check;
    };
    // Chances of 0 and 1 remove the luck from a draw. All three blocking chances are set together
    // so that the scene's detail level does not matter. A finish band ending at 1 catches every
    // draw, and one ending at 0 catches none, leaving no finish. Count bands of { 1, 1 } draw no
    // finishing layer, so the single one under "aged paint always leads" is the leading layer
    // itself; { 0, 0 } gives two. A minimum cover of 1.5 is more than a full cover, so even a pet
    // inside the subject cannot reach it.
    const Row rows[] = {
        { "blocking never drawn", nothing, 0, [] (AutoPaintTable& t) { t.blockingChances = { 0.0f, 0.0f, 0.0f }; },
          [&] (const AutoPaintPlan& p) { return ! hasRole (p.blocking, regionalRoleSubjectForms); } },
        { "blocking always drawn", nothing, 0, [] (AutoPaintTable& t) { t.blockingChances = { 1.0f, 1.0f, 1.0f }; },
          [&] (const AutoPaintPlan& p) { return ! p.blocking.empty() && p.blocking[0].role == regionalRoleSubjectForms; } },
        { "faces block whatever the chance", portrait, 0, [] (AutoPaintTable& t) { t.blockingChances = { 0.0f, 0.0f, 0.0f }; },
          [&] (const AutoPaintPlan& p) { return hasRole (p.blocking, regionalRoleSubjectForms); } },
        { "quiet areas always", nothing, 0, [] (AutoPaintTable& t) { t.quietAreasChance = 1.0f; },
          [] (const AutoPaintPlan& p) { return ! p.blocking.empty() && p.blocking.back().role == regionalRoleQuietAreas
                                                && p.blocking.back().kind == p.base.kind; } },
        { "quiet areas never", nothing, 0, [] (AutoPaintTable& t) { t.quietAreasChance = 0.0f; },
          [&] (const AutoPaintPlan& p) { return ! hasRole (p.blocking, regionalRoleQuietAreas); } },
        { "every finish a glaze", nothing, 0,
          [] (AutoPaintTable& t) { t.finishBands.fill ({ 1.0f, recipeFinishGlaze, false }); },
          [] (const AutoPaintPlan& p) { return p.finishKind == recipeFinishGlaze && ! p.agedPaintFirst; } },
        { "the style without finish keeps none", nothing, 4,
          [] (AutoPaintTable& t) { t.finishBands.fill ({ 1.0f, recipeFinishGlaze, true }); },
          [] (const AutoPaintPlan& p) { return p.finishKind == recipeFinishNone && ! p.agedPaintFirst; } },
        { "aged paint always leads", nothing, 0,
          [] (AutoPaintTable& t) { t.finishBands.fill ({ 1.0f, recipeFinishNone, true }); t.finishingCountBands = { 1.0f, 1.0f }; },
          [] (const AutoPaintPlan& p) { return p.finishing.size() == 1 && p.finishing[0].kind == effectKindAgedPaint; } },
        { "two finishing layers", nothing, 0, [] (AutoPaintTable& t) { t.finishingCountBands = { 0.0f, 0.0f }; },
          [] (const AutoPaintPlan& p) { return p.finishing.size() == 2; } },
        { "no finishing layer", nothing, 0,
          [] (AutoPaintTable& t) { t.finishBands.fill ({ 0.0f, recipeFinishNone, true }); t.finishingCountBands = { 1.0f, 1.0f }; },
          [] (const AutoPaintPlan& p) { return p.finishing.empty() && p.finishKind == recipeFinishNone; } },
        { "a style's colour row", nothing, 3,
          [] (AutoPaintTable& t) { t.styleColours[3] = { true, 1, 0.3f, 0.0f, 0.25f }; },
          [] (const AutoPaintPlan& p) { return p.plan.colourMode == 1 && p.plan.saturationTarget == 0.3f
                                               && p.plan.colourShiftTarget == 0.25f; } },
        { "a single detail's budget", nothing, 0, [] (AutoPaintTable& t) { t.onlyDetail = { 1.0f, 2.0f }; },
          [] (const AutoPaintPlan& p) { return p.detail.size() != 1 || p.detail[0].opacityOverride > 0.0f
                                               || p.detail[0].coverageBudget == p.plan.detailStrength / 2.0f; } },
        { "the focus size limits", portrait, 0, [] (AutoPaintTable& t) { t.minFocusSize = t.maxFocusSize = 0.1f; },
          [] (const AutoPaintPlan& p) { return ! p.detail[0].focus || p.detail[0].sizeFactor == 0.1f; } },
        { "the supporting size limit", nothing, 0, [] (AutoPaintTable& t) { t.maxSupportingSize = 0.01f; },
          [] (const AutoPaintPlan& p) { return std::all_of (p.detail.begin(), p.detail.end(), [] (const RecipePlanItem& i)
                                               { return i.role == regionalRoleFocalDetail || i.sizeFactor <= 0.01f; }); } },
        { "a pet off the subject is not confirmed", pets, 0, [] (AutoPaintTable& t) { t.pet.minSubjectCover = 1.5f; },
          [] (const AutoPaintPlan& p) { return ! p.plan.subjectConfirmed && p.plan.softPaintFirst; } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A fresh table for each row keeps one row's change from reaching the next.
        AutoPaintTable table;
        row.change (table);
        const AutoPaintInputs in = inputsFor (row.scene, row.style);
        for (int seed = 1; seed <= 120; ++seed)
        {
            // The overload that takes a table is used, so the engine's shared one stays untouched.
            // Multiplying by 7919 sets the seeds far apart, from 7919 to 950280, because small
            // neighbouring seeds begin with nearly equal draws.
            const AutoPaintPlan p = planAutoPaint (in, table, seededRecipeRandom (seed * 7919));
            // A failure ends the whole test at the first bad seed, so later rows are not run.
            ASSERT_TRUE (row.check (p)) << "seed " << seed * 7919;
        }
    }
}

TEST (AutoPaintPlanner, TheEnginesTableHoldsOrderedChancesAndUsableLists)
{
    const AutoPaintTable& t = autoPaintTable();
    float previous = 0.0f;
    for (const auto& band : t.finishBands)
    {
        // Bands are upper limits tried in order, so each must lie strictly above the one before or
        // it could never be chosen. With limits of 0.2 and 0.5, a draw of 0.3 takes the second.
        // The last may end below 1, and draws beyond it give no finish.
        EXPECT_GT (band.below, previous);
        EXPECT_LE (band.below, 1.0f);
        previous = band.below;
    }
    // Strictly less, so that the middle outcome keeps some room between the two limits.
    EXPECT_LT (t.finishingCountBands[0], t.finishingCountBands[1]);
    for (float chance : { t.blockingChances[0], t.blockingChances[1], t.blockingChances[2], t.quickDetailChance,
                          t.mixedBlockingChance, t.quietAreasChance, t.selectiveEdgesChance, t.wholeImageFineChance,
                          t.finishOnBlockingChance, t.finishingCountBands[1], t.finishingMaskChance })
    {
        EXPECT_GE (chance, 0.0f);
        EXPECT_LE (chance, 1.0f);
    }
    // More detail, more blocking.
    EXPECT_LT (t.blockingChances[0], t.blockingChances[1]);
    EXPECT_LT (t.blockingChances[1], t.blockingChances[2]);
    // Equal limits are allowed and pin the focus size to one value.
    EXPECT_LE (t.minFocusSize, t.maxFocusSize);
    // These two belong together, so an entry added to one needs its partner in the other.
    EXPECT_EQ (t.listA.size(), t.familyKinds.size());
    for (const auto* list : { &t.listA, &t.listB, &t.listC, &t.listD, &t.listE, &t.listF, &t.listG })
    {
        EXPECT_FALSE (list->empty());
        // An entry with zero weight would sit in its list without ever being drawn.
        for (const auto& c : *list)
            EXPECT_GT (c.weight, 0.0f) << c.kind;
    }
}
