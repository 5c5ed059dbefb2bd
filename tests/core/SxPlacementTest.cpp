/*
 * Checks how a placement is saved to a property set, read back for an image of another size, and
 * moved along with a reference transform. The last argument of save and load selects the
 * coordinate mode: 1 stores thousandths of the frame, 4 stores pixels and fits them into the
 * current image, 0 loads the values as they stand. The mode is not among the stored keys, so the
 * caller has to pass a matching one when loading.
 */
#include "core/geometry/SxPlacement.h"

#include "core/formats/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
    StrokePoint pt (float x, float y)   { StrokePoint p; p.x = x; p.y = y; return p; }

    SxPlacement makePlacement (float cx, float cy, float w, float h, double angle = 0.0)
    {
        SxPlacement p;
        p.createFromCentreScale (pt (cx, cy), pt (w, h), angle);
        return p;
    }
}

TEST (SxPlacement, StoredKeysRelativeToTheReferenceFrame)
{
    SxPropertySet parent;
    SxPlacement p = makePlacement (200, 100, 100, 50, 0.25);
    p.isSelected = true;
    // Each coordinate is stored as value * 1000 / frame size: 200 * 1000 / 400 = 500 for the
    // centre and 100 * 1000 / 400 = 250 for the width. The angle is stored unchanged.
    p.saveToPropertySet (parent, "frame", pt (400, 200), 1);

    auto nested = parent.getChildSetValue ("frame");
    struct { const char* key; const char* value; } expected[] =
    {
        { "origImageSize.x", "400" }, { "origImageSize.y", "200" },
        { "transform.center.x", "500" }, { "transform.center.y", "500" },
        { "transform.scale.x", "250" }, { "transform.scale.y", "250" },
        { "transform.orientation", "0.25" }, { "isSelected", "1" },
    };
    for (const auto& e : expected)
        EXPECT_EQ (nested.getValue (e.key), juce::String (e.value)) << e.key;
    EXPECT_EQ (nested.getAllProperties().size(), 8);

    SxPlacement loaded;
    // The frame is twice as large here, so the centre becomes 500 * 800 / 1000 = 400 and the width
    // 250 * 800 / 1000 = 200.
    loaded.loadFromPropertySet (parent, "frame", pt (800, 400), 1);
    EXPECT_FLOAT_EQ (loaded.center.x, 400.0f);
    EXPECT_FLOAT_EQ (loaded.center.y, 200.0f);
    EXPECT_FLOAT_EQ (loaded.scale.x, 200.0f);
    EXPECT_FLOAT_EQ (loaded.scale.y, 100.0f);
    EXPECT_EQ (loaded.orientation, 0.25);
    EXPECT_TRUE (loaded.isSelected);
    SxTransform expectedCorners (loaded.center, loaded.orientation, loaded.scale);
    expectedCorners.updateCorners();
    EXPECT_EQ (loaded.c0.x, expectedCorners.c0.x) << "corners refreshed by the loader";
    EXPECT_EQ (loaded.c3.y, expectedCorners.c3.y);
}

TEST (SxPlacement, PixelRecordsFitIntoTheCurrentImage)
{
    SxPropertySet parent;
    makePlacement (150, 60, 80, 40).saveToPropertySet (parent, "signature", pt (400, 200), 4);
    const auto nested = parent.getChildSetValue ("signature");
    EXPECT_EQ (nested.getValue ("transform.center.x"), "150");
    EXPECT_EQ (nested.getValue ("transform.scale.y"), "40");
    EXPECT_EQ (nested.getValue ("isSelected"), "0");

    struct Case { const char* name; StrokePoint image; float cx, cy, w, h; };
    // The factor r is the smaller of the two size ratios, and the scaled old frame is centred in
    // the new image. For 800 x 200, r = min (2, 1) = 1 and the x offset is (800 - 400) / 2 = 200,
    // so 150 becomes 350.
    const Case cases[] =
    {
        { "same size",         pt (400, 200), 150, 60, 80, 40 },
        { "twice as large",    pt (800, 400), 300, 120, 160, 80 },
        { "wider only (r = 1)", pt (800, 200), 350, 60, 80, 40 },
        { "taller only",       pt (400, 400), 150, 160, 80, 40 },
    };
    for (const auto& c : cases)
    {
        SxPlacement loaded;
        loaded.loadFromPropertySet (parent, "signature", c.image, 4);
        EXPECT_FLOAT_EQ (loaded.center.x, c.cx) << c.name;
        EXPECT_FLOAT_EQ (loaded.center.y, c.cy) << c.name;
        EXPECT_FLOAT_EQ (loaded.scale.x, c.w) << c.name;
        EXPECT_FLOAT_EQ (loaded.scale.y, c.h) << c.name;
    }
}

TEST (SxPlacement, MissingOrRelativeRecords)
{
    // "origImageSize.x" 0: the values are read as 1000 x 1000-relative.
    SxPropertySet nested;
    nested.setFloat ("origImageSize.x", 0.0f);
    nested.setFloat ("origImageSize.y", 500.0f);
    nested.setFloat ("transform.center.x", 500.0f);
    nested.setFloat ("transform.center.y", 500.0f);
    nested.setFloat ("transform.scale.x", 100.0f);
    nested.setFloat ("transform.scale.y", 100.0f);
    SxPropertySet parent;
    parent.setChildSetValue ("item", nested);

    SxPlacement p;
    // Here r = min (2000 / 1000, 1000 / 1000) = 1 with an x offset of 500, so the centre is 500 +
    // 500 = 1000. The unchanged scale shows that the frame is fitted, not stretched, and that the
    // stored height of 500 is ignored.
    p.loadFromPropertySet (parent, "item", pt (2000, 1000), 4);
    EXPECT_FLOAT_EQ (p.center.x, 1000.0f);
    EXPECT_FLOAT_EQ (p.center.y, 500.0f);
    EXPECT_FLOAT_EQ (p.scale.x, 100.0f);
    EXPECT_FLOAT_EQ (p.scale.y, 100.0f);

    // A missing key: centre (0, 0), size 0, not selected, mapped from the frame.
    SxPlacement missing = makePlacement (10, 10, 10, 10);
    // Other values beforehand show that the loader resets the fields instead of skipping an absent
    // record.
    missing.isSelected = true;
    missing.loadFromPropertySet (parent, "absent", pt (2000, 1000), 4);
    EXPECT_FLOAT_EQ (missing.center.x, 500.0f);   // fit and centre offsets (2000 - 1000) / 2
    EXPECT_FLOAT_EQ (missing.center.y, 0.0f);
    EXPECT_EQ (missing.scale.x, 0.0f);
    EXPECT_FALSE (missing.isSelected);

    SxPlacement asRead;
    asRead.loadFromPropertySet (parent, "item", pt (2000, 1000), 0);
    EXPECT_FLOAT_EQ (asRead.center.x, 500.0f) << "mode 0 leaves the values as read";
}

TEST (SxPlacement, FollowsItsReference)
{
    SxTransform oldReference (pt (100, 100), 0.0, pt (200, 100));
    oldReference.updateCorners();
    SxTransform newReference (pt (300, 200), 0.5, pt (400, 100));
    newReference.updateCorners();

    SxPlacement p = makePlacement (150, 120, 20, 10, 0.1);
    // The old reference spans 0 to 200 in x and 50 to 150 in y, so the centre (150, 120) has the
    // unit position (0.75, 0.7). The size grows by 400 / 200 = 2 and 100 / 100 = 1, and the angle
    // by 0.5 - 0.
    p.followReference (newReference, oldReference);
    EXPECT_FLOAT_EQ (p.scale.x, 40.0f);
    EXPECT_FLOAT_EQ (p.scale.y, 10.0f);
    EXPECT_DOUBLE_EQ (p.orientation, 0.1 + 0.5);

    // The centre keeps its unit position in the reference.
    float u = p.center.x, v = p.center.y;
    newReference.canvasToUnit (u, v);
    EXPECT_NEAR (u, 0.75f, 1e-5f);
    EXPECT_NEAR (v, 0.7f, 1e-5f);
    EXPECT_EQ (p.origin.x, p.c0.x);

    SxPlacement copy;
    copy.assign (p);
    // Derived fields are copied as well, so the copy needs no updateCorners.
    EXPECT_EQ (copy.c3.x, p.c3.x);
    EXPECT_EQ (copy.k3, p.k3);
}
