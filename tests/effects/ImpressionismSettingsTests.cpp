/*
 * Checks the effect's settings without rendering a picture. Looks travel through a property set in
 * both directions, and the tests compare what was written, what is read back and what damaged
 * input turns into. Further tests hold random looks to their ranges, pin the number laws of the
 * helper methods and make the effect from its registered name. Tests that load, save or reset a
 * look install the built content bundle before they make an effect.
 */
#include "../layers/PaintingScene.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/impressionism/Impressionism.h"

#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    /** A look with every field of the family set away from its default. */
    void setUnusualLook (Impressionism& e)
    {
        e.impressionism.paintDetail = 0.37f;
        e.impressionism.extraPaintDetail = 0.81f;
        // Canvas style 4 and brush style 7 lie outside what a reset draws (0 or 1, and 0 to 6), so
        // a loaded effect can't show them by chance.
        e.impressionism.bristleCanvasStyle = 4;
        e.look.brushStyle = 7;
        e.look.mBrushSize = 0.61f;
        e.look.mVariation = 0.44f;
        e.look.seed = 12.5f;
        e.look.saturation = 0.3f;
        e.look.bristleStrength = 0.9f;
    }

    // Returns the values along with the keys, so comparing two results compares the complete saved
    // look.
    juce::StringPairArray keysOf (Impressionism& e)
    {
        SxPropertySet set;
        e.saveSettings (set, nullptr);
        return set.getAllProperties();
    }

    /** An effect that shares spill, as the family's spilling members do. */
    class SpillingEffect : public Impressionism
    {
    public:
        SpillingEffect()
        {
            // Changes a copy of the parent's row and then installs it; the parent's constructor
            // has already run by then. The factor only has to differ from zero for spill to be
            // shared.
            auto row = Impressionism::traitsRow();
            row.spillFactor = 0.5f;
            useTraits (row);
        }
    };
}

TEST (ImpressionismSettings, KeysRoundTripAndWriteTheSameSetAgain)
{
    BuiltContentBundle::install();
    Impressionism a;
    setUnusualLook (a);
    SxPropertySet set;
    a.saveSettings (set, nullptr);
    for (const char* key : { "paintDetail", "extraPaintDetail", "bristleCanvasStyle", "brushStyle", "seed" })
        EXPECT_TRUE (set.containsKey (key)) << key;

    Impressionism b;
    b.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (b.impressionism.paintDetail, 0.37f);
    EXPECT_FLOAT_EQ (b.impressionism.extraPaintDetail, 0.81f);
    EXPECT_EQ (b.impressionism.bristleCanvasStyle, 4);
    EXPECT_EQ (b.look.brushStyle, 7);
    EXPECT_FLOAT_EQ (b.look.mBrushSize, 0.61f);
    EXPECT_FLOAT_EQ (b.look.seed, 12.5f);
    EXPECT_EQ (keysOf (b), set.getAllProperties());
}

TEST (ImpressionismSettings, MissingAndDamagedValuesReadAsZero)
{
    BuiltContentBundle::install();
    struct Case { const char* name; const char* paintDetail; const char* extra; };
    // Null strings leave the keys out of the set; the other case stores text that parses to no
    // finite number.
    for (const auto& c : { Case { "absent", nullptr, nullptr }, Case { "no number", "nan", "inf" } })
    {
        SxPropertySet set;
        if (c.paintDetail != nullptr)
        {
            set.setValue ("paintDetail", c.paintDetail);
            set.setValue ("extraPaintDetail", c.extra);
        }
        Impressionism e;
        e.loadSettings (set, nullptr);
        // Exact comparison also rejects NaN, which equals nothing.
        EXPECT_EQ (e.impressionism.paintDetail, 0.0f) << c.name;
        EXPECT_EQ (e.impressionism.extraPaintDetail, 0.0f) << c.name;
        EXPECT_EQ (e.impressionism.bristleCanvasStyle, 0) << c.name;
        EXPECT_EQ (e.look.seed, 0.0f) << c.name;
    }
}

TEST (ImpressionismSettings, SpillStaysZeroUnlessTheEffectSharesIt)
{
    BuiltContentBundle::install();
    SxPropertySet set;
    set.setValue ("spill", 0.45);

    Impressionism plain;
    plain.loadSettings (set, nullptr);
    EXPECT_EQ (plain.look.spill, 0.0f);
    // Writes the field directly, past the loading rule, to show that saving applies the rule as
    // well.
    plain.look.spill = 0.3f;
    SxPropertySet saved;
    plain.saveSettings (saved, nullptr);
    // The fallback of -1 tells a stored zero from a key that was not written.
    EXPECT_EQ (saved.getDoubleValue ("spill", -1.0), 0.0);
    for (int i = 0; i < 20; ++i)
    {
        plain.randomize();
        ASSERT_EQ (plain.look.spill, 0.0f);
    }

    SpillingEffect spilling;
    spilling.loadSettings (set, nullptr);
    // The loaded value stays 0.45 and is not scaled by the factor 0.5, which would give 0.225.
    EXPECT_FLOAT_EQ (spilling.look.spill, 0.45f);
}

TEST (ImpressionismSettings, ResetAndRandomLooksStayInTheirRanges)
{
    BuiltContentBundle::install();
    Impressionism e;
    // The looks are random, so one draw proves little; the assertions stop at the first value out
    // of range.
    for (int i = 0; i < 200; ++i)
    {
        e.resetToDefaults();
        ASSERT_GE (e.look.brushStyle, 0);
        ASSERT_LE (e.look.brushStyle, 6) << "the last brush style is never drawn";
        ASSERT_TRUE (e.impressionism.bristleCanvasStyle == 0 || e.impressionism.bristleCanvasStyle == 1);
        ASSERT_GE (e.impressionism.paintDetail, 0.2f);
        ASSERT_LE (e.impressionism.paintDetail, 1.0f);
        ASSERT_GE (e.look.mBrushSize, 0.25f);
        ASSERT_LE (e.look.mBrushSize, 0.9f);
        ASSERT_EQ (e.look.strokeFillStyle, 0);
        ASSERT_EQ (e.getShading().lights.size(), 1u);
    }
    // Eight sheets fill indexes 0 to 7, so the style that a reset never draws still has its table
    // entry.
    EXPECT_EQ (countBrushSheets (e), 8);
    EXPECT_EQ (e.getBrushStyleTable()[7].atlasEntry, "Velmo_Brush_Ver_2_2_Atlas");
}

TEST (ImpressionismSettings, RecipeHelpersAndSizeLaw)
{
    Impressionism e;
    // A first argument within 0 to 1 is taken as it stands for both amounts; the 0.5 shows in
    // neither. The call with -1 must still end within 0 to 1.
    e.randomizePaintDetail (0.8f, 0.5f);
    EXPECT_EQ (e.impressionism.paintDetail, 0.8f);
    EXPECT_EQ (e.impressionism.extraPaintDetail, 0.8f);
    e.randomizePaintDetail (-1.0f, 7.0f);
    EXPECT_GE (e.impressionism.paintDetail, 0.0f);
    EXPECT_LE (e.impressionism.paintDetail, 1.0f);

    // Starts from zero so that the lower bounds below can come only from the mixing, not from the
    // values set above.
    e.impressionism.paintDetail = 0.0f;
    e.impressionism.extraPaintDetail = 0.0f;
    e.mixDetailParameters (1.0f, 0.5f, 1.0f);
    EXPECT_GE (e.impressionism.paintDetail, 0.7f);
    EXPECT_GE (e.impressionism.extraPaintDetail, 0.65f);

    e.look.mBrushSize = 0.5f;
    // At brush size 0.5 this is 1.125 * 19 = 21.375, doubled by the argument to 42.75.
    EXPECT_FLOAT_EQ (e.updateStrokeSize (2.0f), (1.25f - 0.125f) * 19.0f * 2.0f);
    e.look.mVariation = 0.4995f;
    // A thousand times 0.4995 is 499.5, so 500 shows rounding where cutting off would give 499.
    // NaN must give a fixed seed of 0.
    EXPECT_EQ (e.strokeSeed(), 500);
    e.look.mVariation = std::nanf ("");
    EXPECT_EQ (e.strokeSeed(), 0);
    // A hard step with nothing in between: 199 is fully out, 200 fully in.
    EXPECT_EQ (e.maskOpacity (199), 0.0f);
    EXPECT_EQ (e.maskOpacity (200), 1.0f);
}

TEST (ImpressionismSettings, RegisteredUnderItsClassName)
{
    // Starts from an empty registry, so the name can be known only through the call below. The
    // registry is emptied again at the end, which keeps these prototypes from later tests.
    clearLayerPrototypes();
    registerBrushEffectPrototypes();
    EXPECT_TRUE (isRegisteredLayerClassName ("Impressionism"));
    auto made = createLayerByClassName ("Impressionism");
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (getLayerClassName (*made), "Impressionism");
    EXPECT_EQ (made->getDisplayName(), "Impressionism");
    EXPECT_EQ (made->getTypeKey(), "Impressionism");
    clearLayerPrototypes();
}
