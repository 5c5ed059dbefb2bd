/*
 * Checks a brush stroke's defaults, its nested property set, its rescaling, and two helpers that
 * work on lists of strokes. Loading has two outcomes: if no nested set can be read the stroke
 * stays untouched, but if one exists each field absent from it takes a load default. Those load
 * defaults are not the same as the values of a new stroke.
 */
#include "core/raster/SxImageRgbaBytes.h"
#include "core/formats/SxPropertySet.h"
#include "shading/SxStroke.h"

#include <gtest/gtest.h>

TEST (SxStroke, DefaultsAndRoundTrip)
{
    SxStroke fresh;
    EXPECT_EQ (fresh.colour(), 0xFFFFFFFFu);
    EXPECT_EQ (fresh.diameter(), 10.0f);
    EXPECT_EQ (fresh.softness(), 1.0f);
    EXPECT_EQ (fresh.opacity(), 1.0f);

    // The second point gives only x and y, so its pressure of 1 after the round trip comes from
    // the point's default.
    SxStroke s ({ { 1, 2, 0.5f, 0.25f, 0.125f, 2.0f }, { 3, 4 } }, PackedArgb::fromArgb (10, 20, 30, 40), 0.75f);
    s.setDiameter (12.5f);
    s.setSoftness (0.25f);
    s.strokeStyle = 1;

    SxPropertySet set;
    s.saveToPropertySet (set, "stroke");
    const auto nested = set.getChildSetValue ("stroke");
    // Colour is stored as separate decimal channels. The arguments of fromArgb begin with alpha,
    // so 10 is alpha and 20 is red.
    EXPECT_EQ (nested.getValue ("mColor.red"), "20");
    EXPECT_EQ (nested.getValue ("mColor.alpha"), "10");
    EXPECT_EQ (nested.getValue ("mDiameter"), "12.5");
    EXPECT_EQ (nested.getValue ("strokeStyle"), "1");

    SxStroke back;
    back.loadFromPropertySet (set, "stroke");
    EXPECT_EQ (back.colour(), s.colour());
    EXPECT_EQ (back.opacity(), 0.75f);
    EXPECT_EQ (back.diameter(), 12.5f);
    EXPECT_EQ (back.softness(), 0.25f);
    EXPECT_EQ (back.strokeStyle, 1);
    ASSERT_EQ (back.points.size(), 2u);
    EXPECT_EQ (back.points[0].tiltY, 2.0f);
    EXPECT_EQ (back.points[1].pressure, 1.0f);
}

TEST (SxStroke, LoadingMissingOrPartialSets)
{
    SxStroke s ({ { 5, 6 } }, 0x11223344u, 0.3f);
    s.setDiameter (7.0f);
    const SxStroke before = s;

    SxPropertySet set;
    s.loadFromPropertySet (set, "missing");
    // This value exists but is a block and not a nested set, and it must be treated like a missing
    // key.
    set.setString ("notXml", "8.AgEAAAAAAAAA");
    s.loadFromPropertySet (set, "notXml");
    EXPECT_EQ (s.colour(), before.colour());
    EXPECT_EQ (s.diameter(), 7.0f);
    EXPECT_EQ (s.points.size(), 1u);

    SxPropertySet nested;
    nested.setInt ("mColor.red", 0x1ff);   // low 8 bits are kept
    nested.setFloat ("mOpacity", 0.5f);
    set.setChildSetValue ("partial", nested);
    s.loadFromPropertySet (set, "partial");
    // A diameter missing from a stored set reads 50, whereas a new stroke starts with 10. Changing
    // either one to match the other would alter how partial sets load.
    EXPECT_EQ (s.diameter(), 50.0f);
    EXPECT_EQ (s.softness(), 1.0f);
    EXPECT_EQ (s.opacity(), 0.5f);
    // 0x1ff cut to its low 8 bits is 255, and the channels that are missing read 255 as well.
    EXPECT_EQ (s.colour(), PackedArgb::fromArgb (255, 255, 255, 255));
    EXPECT_TRUE (s.points.empty());
    EXPECT_EQ (s.strokeStyle, 0);
}

TEST (SxStroke, RescaleHalvesXAndDiameter)
{
    SxStroke s ({ { 100, 50, 0.4f, 1, 2, 3 } }, 0xFFFFFFFFu, 1.0f);
    s.setDiameter (20.0f);
    // The new size comes first and the old one second: x is scaled by 500 / 1000 and y by 1. The
    // diameter goes from 20 to 10, although the height does not change, and the pen values stay.
    s.rescale ({ 500, 500 }, { 1000, 500 });
    EXPECT_EQ (s.points[0].x, 50.0f);
    EXPECT_EQ (s.points[0].y, 50.0f);
    EXPECT_EQ (s.points[0].pressure, 0.4f);
    EXPECT_EQ (s.points[0].tiltY, 3.0f);
    EXPECT_EQ (s.diameter(), 10.0f);
}

TEST (SxStroke, ShuffleIsSeededAndColouringUsesTheMiddlePoint)
{
    std::vector<SxStroke> one (1);
    one[0].setDiameter (3.0f);
    // The return value is one less than the number of strokes, so 0 here and 5 for six strokes
    // below.
    EXPECT_EQ (shuffleStrokes (one, 7), 0);
    EXPECT_EQ (one[0].diameter(), 3.0f);

    auto make = []
    {
        std::vector<SxStroke> list (6);
        for (int i = 0; i < 6; ++i)
            list[(size_t) i].setDiameter ((float) i);
        return list;
    };
    // Both lists start in the same order, so with the same seed they must end in the same order.
    auto a = make(), b = make();
    EXPECT_EQ (shuffleStrokes (a, 42), 5);
    EXPECT_EQ (shuffleStrokes (b, 42), 5);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ (a[i].diameter(), b[i].diameter());
    EXPECT_EQ (a.back().diameter(), 5.0f) << "the last index is never drawn";

    auto* image = SxImageRgbaBytes::createBlank (4, 4);
    image->setPixel (0x0A0B0C0Du, 3, 0);
    image->setPixel (0x01020304u, 1, 1);
    std::vector<SxStroke> strokes (3);
    // Of three points the one at index 1 is used, and its coordinates are cut to whole pixels:
    // (1.9, 1.2) reads (1, 1).
    strokes[0].points = { { 0, 0 }, { 1.9f, 1.2f }, { 0, 0 } };  // middle (1, 1)
    strokes[1].points = { { 99, -5 } };                         // clamped to (3, 0)
    strokes[2].setColour (0x55u);                               // no points: kept
    colourStrokesFromImage (*image, strokes);
    EXPECT_EQ (strokes[0].colour(), 0x01020304u);
    EXPECT_EQ (strokes[1].colour(), 0x0A0B0C0Du);
    EXPECT_EQ (strokes[2].colour(), 0x55u);
    image->release();
}
