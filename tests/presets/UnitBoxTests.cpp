/*
 * Pins down the rules for boxes in unit coordinates with a score: which are valid, how a new box
 * joins a list, and how much area a list covers. Merging edits the caller's vector in place, so
 * the merge test's steps build on each other and their order matters.
 */
#include "presets/analysis/UnitBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (UnitBox, ValidityTable)
{
    // Comparisons with NaN are false, so a range check written as "reject if below or above" would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { UnitBox box; bool valid; };
    // Fields run x0, y0, x1, y1, score. The second row shows that the limits 0 and 1 themselves
    // are allowed.
    const Case cases[] = {
        { { 0.1f, 0.1f, 0.5f, 0.5f, 0.9f }, true },
        { { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f }, true },
        { { 0.5f, 0.1f, 0.5f, 0.5f, 0.9f }, false },   // zero width
        { { 0.1f, 0.6f, 0.5f, 0.5f, 0.9f }, false },   // upside down
        { { -0.1f, 0.1f, 0.5f, 0.5f, 0.9f }, false },
        { { 0.1f, 0.1f, 1.1f, 0.5f, 0.9f }, false },
        { { 0.1f, 0.1f, 0.5f, 0.5f, 1.5f }, false },
        { { 0.1f, nan, 0.5f, 0.5f, 0.5f }, false },
        { { 0.1f, 0.1f, 0.5f, 0.5f, nan }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isValidUnitBox (c.box), c.valid) << c.box.x0 << " " << c.box.y0 << " " << c.box.x1 << " " << c.box.y1;
}

TEST (UnitBox, MergeKeepsOneBoxPerOverlapWithTheHigherScore)
{
    std::vector<UnitBox> boxes;
    mergeUnitBox (boxes, { 0.0f, 0.0f, 0.4f, 0.4f, 0.7f });
    // Intersection 0.3 x 0.4 = 0.12, union 0.16 + 0.16 - 0.12 = 0.20. The new x0 below shows that
    // the whole box is replaced, not just its score.
    mergeUnitBox (boxes, { 0.1f, 0.0f, 0.5f, 0.4f, 0.9f });   // IoU 0.6 -> replaces
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_FLOAT_EQ (boxes[0].score, 0.9f);
    EXPECT_FLOAT_EQ (boxes[0].x0, 0.1f);
    mergeUnitBox (boxes, { 0.1f, 0.0f, 0.5f, 0.4f, 0.5f });   // lower score -> dropped
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_FLOAT_EQ (boxes[0].score, 0.9f);
    // A low score does not matter when nothing overlaps.
    mergeUnitBox (boxes, { 0.6f, 0.6f, 0.9f, 0.9f, 0.2f });   // apart -> appended
    EXPECT_EQ (boxes.size(), 2u);
}

TEST (UnitBox, UnionAreaCountsOverlapsOnce)
{
    EXPECT_FLOAT_EQ (boxUnionArea ({}), 0.0f);
    EXPECT_NEAR (boxUnionArea ({ { 0.0f, 0.0f, 0.5f, 0.5f, 1.0f } }), 0.25f, 1e-6f);
    // Two 0.5 x 0.5 squares overlapping in 0.25 x 0.5: 0.25 + 0.25 - 0.125.
    EXPECT_NEAR (boxUnionArea ({ { 0.0f, 0.0f, 0.5f, 0.5f, 1.0f }, { 0.25f, 0.0f, 0.75f, 0.5f, 1.0f } }), 0.375f, 1e-6f);
    // A box inside another adds nothing; a disjoint one adds its area.
    EXPECT_NEAR (boxUnionArea ({ { 0.0f, 0.0f, 0.5f, 0.5f, 1.0f }, { 0.1f, 0.1f, 0.2f, 0.2f, 1.0f },
                                 { 0.6f, 0.6f, 0.8f, 0.7f, 1.0f } }), 0.27f, 1e-6f);
}
