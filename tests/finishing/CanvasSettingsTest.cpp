/*
 * Checks how canvas settings are read from and written to a property set, and how dominant colours
 * are picked from an image. Loading repairs bad values and fills in missing ones, with the image
 * size deciding the default placement; saving and loading again must give the same settings and
 * the same stored text. The colour test paints plain areas into a small image, so the expected
 * picks are known exactly.
 */
#include "finishing/canvas/CanvasSettings.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

namespace
{
    // Loads into newly constructed settings for a 400 x 300 image, so a field that loading leaves
    // alone shows its construction value.
    CanvasSettings loadFrom (const SxPropertySet& set)
    {
        CanvasSettings s;
        loadCanvasSettings (set, s, { 400.0f, 300.0f });
        return s;
    }
}

TEST (CanvasSettings, LoadRepairsOutOfRangeValues)
{
    struct Case { const char* key; const char* text; int CanvasSettings::* field; int expected; };
    // Each row names a key, its stored text and the field it ends up in. The repairs differ: an
    // edge style of 2 or above 3 becomes 3 and a negative one 0; an underpaint style outside its
    // range falls back to 5, not to the nearest bound; a colour choice is clamped, so 5 gives 2
    // and -2 gives 0.
    const Case cases[] = {
        { "edgeStyleMode", "2", &CanvasSettings::edgeStyle, 3 },
        { "edgeStyleMode", "7", &CanvasSettings::edgeStyle, 3 },
        { "edgeStyleMode", "-1", &CanvasSettings::edgeStyle, 0 },
        { "edgeStyleMode", "1", &CanvasSettings::edgeStyle, 1 },
        { "oilStudyGroundStyle", "0", &CanvasSettings::underpaintStyle, 5 },
        { "oilStudyGroundStyle", "11", &CanvasSettings::underpaintStyle, 5 },
        { "oilStudyGroundStyle", "10", &CanvasSettings::underpaintStyle, 10 },
        { "canvasColorChoice", "5", &CanvasSettings::canvasColorChoice, 2 },
        { "canvasColorChoice", "-2", &CanvasSettings::canvasColorChoice, 0 },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setValue (c.key, c.text);
        EXPECT_EQ (loadFrom (set).*c.field, c.expected) << c.key << " = " << c.text;
    }

    SxPropertySet strength;
    strength.setValue ("oilStudyGroundStrength", "1.7");
    EXPECT_EQ (loadFrom (strength).underpaintStrength, 1.0f);
    // Replaces the value under the same key. Comparisons with NaN are false, so a plain clamp
    // could let it through; loading has to turn it into 0.
    strength.setValue ("oilStudyGroundStrength", "nan");
    EXPECT_EQ (loadFrom (strength).underpaintStrength, 0.0f);
}

TEST (CanvasSettings, MissingKeysTakeTheirLoadDefaults)
{
    // These fields start with unusual values to show which ones loading overwrites. The depth of
    // 0.8 and the underpaint colour are replaced, while stroke size and blend keep 0.33 and 0.44.
    CanvasSettings s;
    s.canvasDepth = 0.8f;
    s.edgeStrokeSize = 0.33f;
    s.edgeBlend = 0.44f;
    s.underpaintColor = PackedArgb::fromArgb (255, 1, 2, 3);
    loadCanvasSettings (SxPropertySet(), s, { 400.0f, 300.0f });

    // A missing edge style gives 3, unlike a stored negative one, which gives 0.
    EXPECT_EQ (s.edgeStyle, 3);
    EXPECT_FLOAT_EQ (s.edgeVariation, 0.1f);
    EXPECT_EQ (s.canvasDepth, 0.0f);            // the load default, not the construction value
    EXPECT_FLOAT_EQ (s.canvasScale, 0.5f);
    EXPECT_EQ (s.underpaintStyle, 5);
    EXPECT_EQ (s.underpaintStrength, 0.0f);
    EXPECT_EQ (s.underpaintColor, PackedArgb::fromArgb (255, 176, 116, 64));
    EXPECT_EQ (s.canvasColor, 0u);
    EXPECT_FLOAT_EQ (s.edgeStrokeSize, 0.33f);  // kept when absent
    EXPECT_FLOAT_EQ (s.edgeBlend, 0.44f);
    // Without a stored placement the edge covers the whole image: the centre is at 400 / 2 = 200
    // and the scale is the full size, 300 high.
    EXPECT_FLOAT_EQ (s.edgePlacement.center.x, 200.0f);
    EXPECT_FLOAT_EQ (s.edgePlacement.scale.y, 300.0f);
}

TEST (CanvasSettings, SaveAndLoadRoundTrip)
{
    // Wherever the previous test shows a load default, the value chosen here differs from it, so a
    // key lost in saving cannot pass unnoticed. The edge variation, for example, is 0.625 against
    // 0.1.
    CanvasSettings s;
    s.edgeStrokeSize = 0.3f;
    s.edgeBlend = 0.9f;
    s.edgeStyle = 1;
    s.underpaintColor = PackedArgb::fromArgb (255, 10, 20, 30);
    s.underpaintStrength = 0.4f;
    s.underpaintStyle = 7;
    s.edgeVariation = 0.625f;
    s.canvasColor = PackedArgb::fromArgb (200, 240, 230, 220);
    s.canvasColorStrength = 0.5f;
    s.canvasColorFromImage = true;
    s.canvasColorChoice = 2;
    s.canvasDepth = 0.25f;
    s.canvasScale = 0.75f;
    s.canvasStyle = 1;
    s.artisticEdge = 0.3f;
    s.edgePlacement.createFromCentreScale ({ 150.0f, 120.0f }, { 380.0f, 290.0f }, 0.0);
    // Brings the corners in line with the centre and scale set just before, so the placement is
    // consistent when it is saved.
    s.edgePlacement.updateCorners();

    SxPropertySet set;
    saveCanvasSettings (set, s, { 400.0f, 300.0f });
    // Nothing above sets these two; saving writes them all the same.
    EXPECT_EQ (set.getValue ("paintedEdgeStrength"), "1");
    EXPECT_EQ (set.getValue ("oilStudyExposure"), "0");

    const auto back = loadFrom (set);
    EXPECT_FLOAT_EQ (back.edgeStrokeSize, 0.3f);
    EXPECT_FLOAT_EQ (back.edgeBlend, 0.9f);
    EXPECT_EQ (back.edgeStyle, 1);
    EXPECT_EQ (back.underpaintColor, s.underpaintColor);
    EXPECT_FLOAT_EQ (back.underpaintStrength, 0.4f);
    EXPECT_EQ (back.underpaintStyle, 7);
    EXPECT_FLOAT_EQ (back.edgeVariation, 0.625f);
    EXPECT_EQ (back.canvasColor, s.canvasColor);
    EXPECT_FLOAT_EQ (back.canvasColorStrength, 0.5f);
    EXPECT_TRUE (back.canvasColorFromImage);
    EXPECT_EQ (back.canvasColorChoice, 2);
    EXPECT_FLOAT_EQ (back.canvasDepth, 0.25f);
    EXPECT_FLOAT_EQ (back.canvasScale, 0.75f);
    EXPECT_EQ (back.canvasStyle, 1);
    EXPECT_FLOAT_EQ (back.artisticEdge, 0.3f);
    // The placement may be off by a thousandth of a pixel; the other floats must agree to within a
    // few rounding steps.
    EXPECT_NEAR (back.edgePlacement.center.x, 150.0f, 1e-3f);
    EXPECT_NEAR (back.edgePlacement.scale.y, 290.0f, 1e-3f);

    // Saving the loaded settings again and comparing the full text also covers keys that have no
    // check of their own above.
    SxPropertySet again;
    saveCanvasSettings (again, back, { 400.0f, 300.0f });
    EXPECT_EQ (again.getAllProperties().getDescription(), set.getAllProperties().getDescription());

    SxPropertySet document;
    writeDocumentCanvasKeys (document, s, true);
    EXPECT_EQ (document.getIntValue ("velmoriaCanvasStyle"), 1);
    EXPECT_FLOAT_EQ ((float) document.getDoubleValue ("velmoriaCanvasScale"), 0.75f);
    EXPECT_FLOAT_EQ ((float) document.getDoubleValue ("artisticEdge"), 0.3f);
}

TEST (CanvasSettings, DominantColoursFromThePhoto)
{
    const auto argb = [] (int a, int r, int g, int b) { return PackedArgb::fromArgb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b); };
    SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (64, 64));

    // Two areas: the larger one comes first.
    image->fill (argb (255, 200, 40, 40));
    // The blue area takes about 20 of the 64 rows, less than a third of the image, so red has to
    // come first.
    image->fillRect ({ 0.0f, 0.0f, 63.0f, 19.0f }, argb (255, 30, 60, 220));
    auto picks = pickDominantColours (*image);
    // Just two picks are returned for two colours: the list is not padded to a fixed length. Each
    // area is uniform, so its pick must equal the painted colour exactly.
    ASSERT_EQ (picks.size(), 2u);
    EXPECT_EQ (picks[0], argb (255, 200, 40, 40));
    EXPECT_EQ (picks[1], argb (255, 30, 60, 220));

    // All dark: the brightness filter is off and the dark colour is still picked.
    image->fill (argb (255, 20, 20, 20));
    picks = pickDominantColours (*image);
    ASSERT_EQ (picks.size(), 1u);
    EXPECT_EQ (picks[0], argb (255, 20, 20, 20));

    // Fully transparent: nothing to pick.
    image->fill (argb (0, 200, 200, 200));
    // The hidden colour is a bright 200 grey, so it is the alpha of 0 and not darkness that rules
    // these pixels out.
    EXPECT_TRUE (pickDominantColours (*image).empty());
}
