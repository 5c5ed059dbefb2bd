/*
 * Pins down the behaviour of the Macchia family of brush effects without rendering a picture. Most
 * tests hold a table of expected values and send each row through a freshly made effect, so one
 * loop body serves several classes and the trace names the row that failed. The tests follow an
 * effect from its constructor and hook answers through brush loading, saving, loading and random
 * looks, and end with the prototype registry. The fixture installs the bundle first, because brush
 * sheets and normal maps are read from it, and empties the registry afterwards, because prototypes
 * are shared state that would reach the next test.
 */
#include "../layers/PaintingScene.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "layers/LayerPrototypeOrder.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <cmath>
#include <functional>

namespace
{
    /** A contour-following member of the family, as the knife classes are. */
    class ContourMacchia : public Macchia
    {
    public:
        // The base constructor has already run with Macchia's own traits, so the defaults it set
        // belong to a wet class. The row is therefore exchanged first and the defaults are taken
        // again.
        ContourMacchia()
        {
            // Plain auto makes a copy, so the changes below stay out of Macchia's own row.
            auto row = Macchia::traitsRow();
            row.wetMode = false;
            row.glossAndShadow = true;
            row.followsContours = true;
            useTraits (row);
            // Has to come after useTraits: the shadow defaults differ between wet and dry classes,
            // and the hook test expects the family's shadows here, not the soft ones. The
            // qualified name makes it a non-virtual call, which suits a constructor.
            ContourMacchia::resetToDefaults();
        }
        // Gives a newly constructed layer, not a copy of this one's settings.
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<ContourMacchia>(); }
    };

    using Make = std::function<std::unique_ptr<Macchia>()>;

    // Each call of the returned function builds a new object, so no row sees settings left by
    // another. The inner conversion to the base pointer compiles only for classes derived from
    // Macchia.
    template <typename T>
    Make maker()   { return [] { return std::unique_ptr<Macchia> (std::make_unique<T>()); }; }

    // The brace lists in this file fill the fields by position, so a new order here would silently
    // change the expected values.
    struct Shadows { float softness, relief, ao, crown; };

    // Uses EXPECT and not ASSERT, so one run reports all the shadow values that differ; the text
    // says at which stage they were read.
    void expectShadows (const Macchia& e, Shadows s, const char* what)
    {
        EXPECT_FLOAT_EQ (e.macchia.castShadowSoftness, s.softness) << what;
        EXPECT_FLOAT_EQ (e.macchia.castShadowRelief, s.relief) << what;
        EXPECT_FLOAT_EQ (e.macchia.castShadowAO, s.ao) << what;
        EXPECT_FLOAT_EQ (e.macchia.castShadowCrown, s.crown) << what;
    }

    // Macchia, Petal Stroke and Bokeh Impasto hold these values even after loading a preset that
    // stored others.
    constexpr Shadows kSoftShadows { 1.0f, 1.0f, 0.0f, 0.0f };
    // The starting point of Pointillism and of the contour class; Pointillism lets a preset
    // replace them.
    constexpr Shadows kFamilyShadows { 0.5f, 0.5f, 0.5f, 0.35f };

    class MacchiaFamily : public ::testing::Test
    {
    protected:
        void SetUp() override      { BuiltContentBundle::install(); }
        void TearDown() override   { clearLayerPrototypes(); }
    };
}

//==============================================================================
TEST_F (MacchiaFamily, HookAnswersOfEachClass)
{
    // Filled by position in the table below. Shadow tuning has no column of its own, as the loop
    // derives it as the opposite of wet.
    struct Row
    {
        // Serves both as the trace label and as the class name the layer must report.
        const char* name;
        Make make;
        const char* displayName;
        bool wet, follows, glossAndShadow, detailPasses;
        float shininess, spillFactor, depthFactor;
        int sheets;
        float minStroke, maxStroke, dabSizeFactor;
        MacchiaRendererKind kind;
        Shadows shadows;   // after construction and after a reset
    };
    using K = MacchiaRendererKind;
    // Macchia is the one wet row and the one that expects the wet oil renderer; the three dry rows
    // do not follow contours and expect the dual pass.
    const Row rows[] = {
        { "Macchia", maker<Macchia>(), "Macchia", true, false, true, true, 18.0f, 0.5f, 0.25f, 5, 10.0f, 100.0f, 1.35f, K::wetOil, kSoftShadows },
        { "PetalStrokeEffect", maker<PetalStrokeEffect>(), "Petal Stroke", false, false, true, false, 12.0f, 0.0f, 1.0f, 1, 10.0f, 100.0f, 1.35f, K::dualPassSurface, kSoftShadows },
        { "PointillismD", maker<PointillismD>(), "Pointillism", false, false, false, false, 10.0f, 0.0f, 1.0f, 4, 5.0f, 35.0f, 1.5f, K::dualPassSurface, kFamilyShadows },
        { "BokehImpastoEffect", maker<BokehImpastoEffect>(), "Bokeh Impasto", false, false, true, false, 10.0f, 0.0f, 0.35f, 1, 10.0f, 100.0f, 1.35f, K::dualPassSurface, kSoftShadows },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto e = row.make();
        EXPECT_EQ (getLayerClassName (*e), row.name);
        EXPECT_EQ (e->getDisplayName(), row.displayName);
        EXPECT_EQ (e->getTypeKey(), row.displayName);
        EXPECT_EQ (e->isWetMode(), row.wet);
        EXPECT_EQ (e->followsContours(), row.follows);
        EXPECT_EQ (e->showsGlossAndShadow(), row.glossAndShadow);
        EXPECT_EQ (e->offersShadowTuning(), ! row.wet);
        EXPECT_FALSE (e->offersChainTuning());
        EXPECT_EQ (e->usesPaintDetailPasses(), row.detailPasses);
        // Exact comparison works here because these answers are constants, not results of
        // arithmetic that could round.
        EXPECT_EQ (e->getShininess(), row.shininess);
        EXPECT_EQ (e->getSpillFactor(), row.spillFactor);
        EXPECT_EQ (e->getDepthFactor(), row.depthFactor);
        EXPECT_EQ (countBrushSheets (*e), row.sheets);
        EXPECT_EQ (e->traits().minStrokeSize, row.minStroke);
        EXPECT_EQ (e->traits().maxStrokeSize, row.maxStroke);
        EXPECT_EQ (e->traits().dabSizeFactor, row.dabSizeFactor);
        EXPECT_EQ (e->getChainAmount(), 0.0f);
        EXPECT_TRUE (e->rendererKind() == row.kind);
        EXPECT_EQ (e->macchia.wetness, 0.0f) << "a new layer is never wet";
        // Shadows are checked before and after a reset, since a constructor that sets them and a
        // reset that does not would otherwise go unnoticed.
        expectShadows (*e, row.shadows, "constructed");
        e->resetToDefaults();
        expectShadows (*e, row.shadows, "reset");
        EXPECT_EQ (e->macchia.randomizedFoundationDensity, 1.0f);
        // The copy comes back as a plain Layer, so its class name is what shows that the class
        // overrides createInstance; an inherited one would report its parent's name.
        auto copy = e->createInstance();
        EXPECT_EQ (getLayerClassName (*copy), row.name);
    }

    // The chain renderer needs both the hook and a follow strength above 0.01.
    ContourMacchia chains;
    EXPECT_FLOAT_EQ (chains.macchia.followContours, 0.5f);
    EXPECT_TRUE (chains.rendererKind() == K::wetOilChains);
    EXPECT_FLOAT_EQ (chains.getChainAmount(), 0.5f);
    expectShadows (chains, kFamilyShadows, "no wet mode: the family's shadows");
    // Exactly on the limit: 0.01 must already count as chains off, while the default of 0.5 above
    // selects the chain renderer.
    chains.macchia.followContours = 0.01f;
    EXPECT_TRUE (chains.rendererKind() == K::dualPassSurface);
    // The overlap is scaled down from the fusion setting: a tuneChainFusion of 0.65 would give
    // 0.5525.
    EXPECT_EQ (chains.getStrokeChainParameters().overlap, chains.macchia.tuneChainFusion * 0.85f);
    // Despite its name the field carries a value, the depth fusion, so it cannot be dropped
    // without failing here.
    EXPECT_EQ (chains.getStrokeChainParameters().unused, chains.macchia.tuneDepthFusion);

    // Dab scales and sizes of the hooks.
    PointillismD dots;
    // The second scale entry depends on the brush style: 0.625 for style 3, 0.5 for style 1.
    dots.look.brushStyle = 3;
    EXPECT_EQ (dots.getDabScale()[1], 0.625f);
    dots.look.brushStyle = 1;
    EXPECT_EQ (dots.getDabScale()[1], 0.5f);
    EXPECT_EQ (dots.getDabScale()[0], 0.5f);
    PetalStrokeEffect petals;
    petals.petal.strokeDirectionStyle = 1;
    // Style 1 ignores the angle passed in and answers with the stored 0.25; style 0, further down,
    // hands the 2.0 straight through.
    petals.petal.direction = 0.25f;
    EXPECT_EQ (petals.strokeDirection().apply (2.0f), 0.25f);
    petals.petal.strokeDirectionStyle = 0;
    EXPECT_EQ (petals.strokeDirection().apply (2.0f), 2.0f);
    // Switching the style must not overwrite the stored angle, so a user can switch back to it.
    EXPECT_FLOAT_EQ (petals.petal.direction, 0.25f);
    // A new petal effect starts at a quarter turn, unlike one loaded from a preset without the
    // key, which gets 0.
    EXPECT_FLOAT_EQ (PetalStrokeEffect().petal.direction, 1.5707964f);
}

TEST_F (MacchiaFamily, RecipeScaleFoundationAndBrushFactors)
{
    Macchia e;
    struct Scale { float in, stored; };
    // The stored scale is held between 1 and 3: 0.5 rises to 1, 2.25 stays, 7 falls to 3. NaN
    // compares false with everything, so it needs a case of its own; it must end as 1.
    for (auto c : { Scale { 0.5f, 1.0f }, Scale { 2.25f, 2.25f }, Scale { 7.0f, 3.0f }, Scale { NAN, 1.0f } })
    {
        e.setRecipeScale (c.in);
        EXPECT_EQ (e.macchia.randomizedFoundationDensity, c.stored) << c.in;
    }
    e.setRecipeScale (2.5f);
    EXPECT_EQ (e.getFoundationDensity(), 2.5f);
    // Only the answer changes, for the 2.5 was set just before; a fill style overrides the stored
    // scale.
    e.look.strokeFillStyle = 1;
    EXPECT_EQ (e.getFoundationDensity(), 1.0f) << "a fill style keeps the foundation at 1";

    // Brush factors by style: 2 gives size 0.6, an unknown style keeps the caller's 1.0.
    RenderRequest plain;
    e.look.mBrushSize = 0.5f;
    struct Style { int style; float density, size; };
    // With a brush size of 0.5 the style factor is multiplied by 0.9: style 0 gives 0.585, style 2
    // gives 0.54, and the unknown style 7 gives 0.9.
    for (auto c : { Style { 0, 0.75f, 0.65f }, Style { 2, 0.75f, 0.6f }, Style { 4, 0.75f, 0.65f }, Style { 7, 1.0f, 1.0f } })
    {
        e.look.brushStyle = c.style;
        auto brush = e.loadMacchiaBrush (plain);
        EXPECT_FLOAT_EQ (brush.sheet.density, c.density) << c.style;
        EXPECT_FLOAT_EQ (brush.sheet.size, c.size * 0.9f) << c.style;
        EXPECT_EQ (brush.name, "MultiColor-1");
        EXPECT_EQ (brush.normalMapName, "MultiColor-1_n");
        // An ASSERT, because the release below would go through a null pointer if the sheet were
        // absent.
        ASSERT_NE (brush.sheet.image, nullptr) << "the bundle holds the multi-colour sheet";
        EXPECT_TRUE (brush.sheet.atlasText.isNotEmpty());
        // The brush holds a raw image pointer, and the caller gives its reference back by hand on
        // each round.
        brush.sheet.image->release();
    }
    SxRef<SxImageRgbaBytes> normals (e.loadNormalMapImage());
    EXPECT_NE (normals, nullptr) << "the bundle holds the multi-colour normal map";

    // Pointillism: the row of the style, row 0 out of range, dampened normals, depth fusion 3.
    PointillismD dots;
    struct Dot { int style; const char* sheet; float size; };
    // Styles 9 and -2 lie on either side of the table and must both fall back to row 0, not read
    // outside it. Style 3 also has a size of its own, 0.225 against 0.15.
    for (auto c : { Dot { 0, "Pointillism-1", 0.15f }, Dot { 1, "Pointillism-2", 0.15f }, Dot { 3, "Pointillism-3", 0.225f },
                    Dot { 9, "Pointillism-1", 0.15f }, Dot { -2, "Pointillism-1", 0.15f } })
    {
        dots.look.brushStyle = c.style;
        auto brush = dots.loadMacchiaBrush (plain);
        EXPECT_EQ (brush.name, c.sheet) << c.style;
        EXPECT_EQ (brush.group, "Pointillism_Brushes");
        EXPECT_EQ (brush.normalMapName, juce::String (c.sheet) + "_n");
        EXPECT_FLOAT_EQ (brush.sheet.size, c.size);
        EXPECT_FLOAT_EQ (brush.sheet.density, 4.5f);
        EXPECT_FLOAT_EQ (brush.dampenNormals, 0.65f);
        // Reading an empty optional is undefined behaviour, so its presence is asserted before the
        // value is compared.
        ASSERT_TRUE (brush.depthFusion.has_value());
        EXPECT_EQ (*brush.depthFusion, 3.0f);
        ASSERT_NE (brush.sheet.image, nullptr) << c.sheet;
        brush.sheet.image->release();
    }

    // Petal and bokeh sheets with their normal maps.
    PetalStrokeEffect petals;
    petals.look.mBrushSize = 0.4f;
    auto petal = petals.loadMacchiaBrush (plain);
    EXPECT_EQ (petal.name, "PetalStroke-1");
    // Worked through: 0.4 * 0.25 + 0.5 is 0.6, and times 0.9 that makes 0.54.
    EXPECT_FLOAT_EQ (petal.sheet.size, (0.4f * 0.25f + 0.5f) * 0.9f);
    EXPECT_FLOAT_EQ (petal.sheet.density, 1.4142135f);
    ASSERT_NE (petal.sheet.image, nullptr);
    petal.sheet.image->release();
    BokehImpastoEffect bokeh;
    EXPECT_EQ (bokeh.brushName, "CircularDabs-1");
    auto circle = bokeh.loadMacchiaBrush (plain);
    EXPECT_FLOAT_EQ (circle.sheet.size, 1.25f);
    ASSERT_NE (circle.sheet.image, nullptr);
    circle.sheet.image->release();
    // One bokeh effect loads both maps just by changing its map name, so the name field decides
    // which picture is read, whatever the class.
    for (const char* name : { "PetalStroke-1_n", "CircularDabs-1_n" })
    {
        bokeh.normalMapName = name;
        SxRef<SxImageRgbaBytes> map (bokeh.loadNormalMapImage());
        EXPECT_NE (map, nullptr) << name;
    }

    // A missing sheet or normal map gives no picture, not a crash.
    bokeh.brushFolderName = "No_Such_Group";
    // The map name is still the valid one from the loop's last round, so the unknown folder alone
    // has to make the load return null.
    EXPECT_EQ (bokeh.loadNormalMapImage(), nullptr);
}

TEST_F (MacchiaFamily, ManualBrushNeverLaysMoreThanFourHundredDabsAStep)
{
    // Equal limits demand an exact count, while a wider pair leaves room for a change in the
    // spacing. The case with zero diameter still demands at least one dab.
    struct Case { float diameter, scale, r; int atLeast, atMost; };
    for (auto c : { Case { 1.0e6f, 1.0f, 1.0f, 400, 400 }, Case { 0.0f, 40.0f, 0.0f, 1, 2 },
                    Case { 120.0f, 40.0f, 0.5f, 10, 40 }, Case { NAN, 40.0f, 0.5f, 400, 400 },
                    Case { 120.0f, 0.0f, 1.0f, 400, 400 } })
    {
        // A zero scale, NaN and a huge diameter all have to end at the cap of 400. Converting a
        // NaN or an out-of-range float to int is undefined in C++, so such values must be caught
        // before the count becomes an integer.
        const int n = macchiaManualDabCount (c.diameter, c.scale, c.r);
        EXPECT_GE (n, c.atLeast) << c.diameter << " " << c.scale;
        EXPECT_LE (n, c.atMost) << c.diameter << " " << c.scale;
    }
}

//==============================================================================
TEST_F (MacchiaFamily, KeysRoundTripAndEachClassWritesItsOwnSet)
{
    // Each flag works both ways: true demands that the key is written, false that it is absent.
    struct Row { const char* name; Make make; bool wetKey, chainKeys, directionKeys; };
    const Row rows[] = {
        { "Macchia", maker<Macchia>(), true, false, false },
        { "PetalStrokeEffect", maker<PetalStrokeEffect>(), false, false, true },
        { "PointillismD", maker<PointillismD>(), false, false, false },
        { "BokehImpastoEffect", maker<BokehImpastoEffect>(), false, false, false },
        { "contour-following", [] { return std::unique_ptr<Macchia> (std::make_unique<ContourMacchia>()); }, false, true, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto a = row.make();
        // Set on every class, although only the wet one saves it; the dry ones must come back with
        // 0.
        a->macchia.wetness = 0.42f;
        a->macchia.randomizedFoundationDensity = 2.5f;
        a->macchia.paintGloss = 0.33f;
        a->macchia.castShadowStrength = 0.61f;
        a->macchia.castShadowSoftness = 0.71f;
        a->macchia.castShadowRelief = 0.22f;
        a->macchia.castShadowAO = 0.18f;
        a->macchia.castShadowCrown = 0.27f;
        a->macchia.followContours = 0.77f;
        a->macchia.tuneChainFusion = 0.31f;
        a->macchia.tuneDepthFusion = 0.29f;
        a->macchia.tuneChainLength = 0.9f;   // no control: saved at its fixed value
        a->impressionism.paintDetail = 0.37f;
        a->look.brushStyle = 2;
        // The cast gives null for the other classes, which have no direction settings to fill.
        if (auto* p = dynamic_cast<PetalStrokeEffect*> (a.get()))
        {
            p->petal.strokeDirectionStyle = 1;
            p->petal.direction = 0.8f;
        }
        SxPropertySet set;
        a->saveSettings (set, nullptr);

        EXPECT_EQ (set.containsKey ("wetness"), row.wetKey);
        EXPECT_EQ (set.containsKey ("followContours"), row.chainKeys);
        EXPECT_EQ (set.containsKey ("tuneChainRelief"), row.chainKeys);
        EXPECT_EQ (set.containsKey ("strokeDirectionStyle"), row.directionKeys);
        for (const char* key : { "randomizedFoundationDensity", "paintGloss", "castShadowStrength", "castShadowSoftness",
                                 "castShadowRelief", "castShadowAO", "castShadowCrown", "paintDetail", "brushStyle" })
            EXPECT_TRUE (set.containsKey (key)) << key;
        // The 0.0 is the answer for a missing key, so it cannot be mistaken for the expected 0.5.
        if (row.chainKeys)
            EXPECT_EQ (set.getDoubleValue ("tuneChainLength", 0.0), 0.5);

        // A second, untouched object, so that matching values can only have come through the
        // property set or from its own defaults.
        auto b = row.make();
        b->loadSettings (set, nullptr);
        EXPECT_FLOAT_EQ (b->macchia.randomizedFoundationDensity, 2.5f);
        EXPECT_FLOAT_EQ (b->macchia.paintGloss, 0.33f);
        EXPECT_FLOAT_EQ (b->macchia.castShadowStrength, 0.61f);
        EXPECT_FLOAT_EQ (b->macchia.wetness, row.wetKey ? 0.42f : 0.0f);
        EXPECT_FLOAT_EQ (b->impressionism.paintDetail, 0.37f);
        EXPECT_EQ (b->look.brushStyle, 2);
        // Compared with the saved layer and not with 0.71. For the classes with fixed soft shadows
        // a load forces softness 1 and crown 0, so the two layers agree only if saving has brought
        // the first one to those values too.
        EXPECT_FLOAT_EQ (b->macchia.castShadowSoftness, a->macchia.castShadowSoftness) << "the saved shadow shape";
        EXPECT_FLOAT_EQ (b->macchia.castShadowCrown, a->macchia.castShadowCrown);
        if (row.chainKeys)
        {
            EXPECT_FLOAT_EQ (b->macchia.followContours, 0.77f);
            EXPECT_FLOAT_EQ (b->macchia.tuneChainFusion, 0.31f);
            EXPECT_FLOAT_EQ (b->macchia.tuneDepthFusion, 0.29f);
        }
        if (auto* p = dynamic_cast<PetalStrokeEffect*> (b.get()))
        {
            EXPECT_EQ (p->petal.strokeDirectionStyle, 1);
            EXPECT_FLOAT_EQ (p->petal.direction, 0.8f);
        }

        // Writing the loaded layer again gives the same set.
        SxPropertySet again;
        b->saveSettings (again, nullptr);
        // Comparing the whole set also catches keys the checks above do not name, and values that
        // would drift a little with each save and load.
        EXPECT_EQ (again.getAllProperties(), set.getAllProperties());
    }
}

TEST_F (MacchiaFamily, LoadForcesTheFamilyRulesOnStoredValues)
{
    SxPropertySet set;
    set.setValue ("randomizedFoundationDensity", 7.0);
    // Above the range on purpose: a wet class must cut it to 1, and a dry one must ignore it and
    // stay at 0.
    set.setValue ("wetness", 2.0);
    set.setValue ("castShadowSoftness", 0.2);
    set.setValue ("castShadowRelief", 0.3);
    set.setValue ("castShadowAO", 0.9);
    set.setValue ("castShadowCrown", 0.9);
    // Stored as text, as a damaged preset might hold it; it must not reach the gloss as NaN.
    set.setValue ("paintGloss", "nan");
    set.setValue ("tuneChainLength", 0.05);

    // Wet mode and the fixed soft shadows win over what a preset stored.
    for (auto make : { maker<Macchia>(), maker<BokehImpastoEffect>(), maker<PetalStrokeEffect>() })
    {
        // Each class gets a new object but the same set, so differences in the result come from
        // the class alone.
        auto e = make();
        e->loadSettings (set, nullptr);
        SCOPED_TRACE (getLayerClassName (*e).toStdString());
        EXPECT_EQ (e->macchia.randomizedFoundationDensity, 3.0f);
        EXPECT_EQ (e->macchia.wetness, e->isWetMode() ? 1.0f : 0.0f);
        EXPECT_EQ (e->macchia.paintGloss, 0.0f) << "no number reads as the default";
        // The set holds 0.2, 0.3, 0.9 and 0.9, yet 1, 1, 0 and 0 must come out.
        expectShadows (*e, kSoftShadows, "loaded");
    }
    PointillismD dots;
    dots.loadSettings (set, nullptr);
    expectShadows (dots, { 0.2f, 0.3f, 0.9f, 0.9f }, "pointillism keeps the stored shape");

    // Too small a density reads as 1; a contour class without "followContours" loads with chains off.
    set.setValue ("randomizedFoundationDensity", 0.2);
    ContourMacchia chains;
    chains.loadSettings (set, nullptr);
    EXPECT_EQ (chains.macchia.randomizedFoundationDensity, 1.0f);
    // A missing key does not mean the constructor's default here: a new object has 0.5, a loaded
    // one gets 0, which is below the renderer's limit and so selects the dual pass.
    EXPECT_EQ (chains.macchia.followContours, 0.0f);
    EXPECT_TRUE (chains.rendererKind() == MacchiaRendererKind::dualPassSurface);
    EXPECT_EQ (chains.macchia.tuneChainLength, 0.5f) << "the fixed chain values are not read";
    EXPECT_EQ (chains.macchia.tuneChainFusion, 0.65f);

    // A petal preset without the direction keys: Dynamic at 0 radians.
    PetalStrokeEffect petals;
    petals.loadSettings (SxPropertySet(), nullptr);
    EXPECT_EQ (petals.petal.strokeDirectionStyle, 0);
    EXPECT_EQ (petals.petal.direction, 0.0f);
}

TEST_F (MacchiaFamily, RandomLooksStayInTheirRanges)
{
    int wet = 0;
    // No seed is set, so the ranges have to hold for any draw; 64 rounds make a value outside them
    // likely to show.
    for (int i = 0; i < 64; ++i)
    {
        Macchia m;
        m.randomize();
        // Wetness has a gap: a look is either quite dry at 0 or at least 0.3, with nothing
        // between.
        EXPECT_TRUE (m.macchia.wetness == 0.0f || (m.macchia.wetness >= 0.3f && m.macchia.wetness <= 0.65f)) << m.macchia.wetness;
        wet += m.macchia.wetness > 0.0f ? 1 : 0;
        expectShadows (m, kSoftShadows, "wet mode");
        EXPECT_GE (m.macchia.paintGloss, 0.15f);
        EXPECT_LE (m.macchia.paintGloss, 0.55f);
        // Zero counts as positive for this JUCE function, so styles 0 to 3 pass.
        EXPECT_TRUE (juce::isPositiveAndBelow (m.look.brushStyle, 4));
        EXPECT_EQ (m.macchia.randomizedFoundationDensity, 1.0f);

        PetalStrokeEffect p;
        p.randomize();
        EXPECT_EQ (p.look.spill, 0.0f);
        EXPECT_GE (p.look.bristleStrength, 0.3f);
        EXPECT_LE (p.look.bristleStrength, 0.65f);
        expectShadows (p, kSoftShadows, "petal");

        PointillismD d;
        // Given a known value first, so that the exact comparison after randomize would reveal any
        // write to it.
        d.macchia.paintGloss = 0.12f;
        d.randomize();
        EXPECT_TRUE (juce::isPositiveAndBelow (d.look.brushStyle, 4));
        EXPECT_EQ (d.macchia.paintGloss, 0.12f) << "the dots' random look leaves the gloss";
        EXPECT_EQ (d.look.spill, 0.0f);

        BokehImpastoEffect b;
        b.randomize();
        EXPECT_GE (b.look.bristleStrength, 0.2f);
        EXPECT_LE (b.look.bristleStrength, 0.5f);
    }
    // One in four of 64 draws makes about 16; the limits lie far from that, so chance alone will
    // hardly fail the test.
    EXPECT_GT (wet, 2) << "about one Macchia in four is wet";
    EXPECT_LT (wet, 40);
}

//==============================================================================
TEST_F (MacchiaFamily, RegistryListsThePrototypesInTheApplicationsOrder)
{
    std::vector<LayerPrototypeMaker> offered;
    // The offers are joined by list, brush effects first, which need not be the application's
    // order; the registration has to sort them.
    for (auto list : { brushEffectPrototypeMakers(), paintingEffectPrototypeMakers() })
        offered.insert (offered.end(), list.begin(), list.end());
    registerLayerPrototypesInOrder (offered);
    registerLayerPrototypesInOrder (offered);   // a second run registers nothing twice

    // The classes built in this library, in the application's order (the finishing
    // layers between them come from their own library).
    const juce::StringArray expected { "VelmoriaEffect", "Impressionism", "PointillismD", "GardenVelmoriaEffect",
                                       "ImpressionEffect", "Macchia", "OilDetailEffect", "PetalStrokeEffect",
                                       "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
                                       "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect",
                                       "GlazeEffect" };
    juce::StringArray registered;
    for (auto* prototype : getLayerPrototypes())
        registered.add (getLayerClassName (*prototype));
    // Equality of string arrays covers order and length as well, so a duplicate from the second
    // run would fail too.
    EXPECT_EQ (registered, expected);

    for (const auto& maker : offered)
    {
        // Compares two ways to a layer: the maker builds it directly, while createLayerByClassName
        // looks the name up among the registered classes and so needs the registration above.
        auto made = maker.make();
        EXPECT_EQ (getLayerClassName (*made), maker.className) << "the offered name is the stored name";
        auto created = createLayerByClassName (maker.className);
        ASSERT_NE (created, nullptr) << maker.className;
        EXPECT_EQ (getLayerClassName (*created), maker.className);
    }
    EXPECT_EQ (createLayerByClassName ("macchia"), nullptr) << "names are case-sensitive";
    EXPECT_EQ (createSubLayerByClassName ("Macchia"), nullptr) << "a layer class is no sub-layer";

    // A class the order does not list comes after the listed ones.
    clearLayerPrototypes();
    // The contour class is offered first on purpose: Macchia can only end up in front if the
    // listed order is applied.
    registerLayerPrototypesInOrder ({ prototypeMaker<ContourMacchia> ("(anonymous namespace)::ContourMacchia"),
                                      prototypeMaker<Macchia> ("Macchia") });
    const auto prototypes = getLayerPrototypes();
    // Asserted before the first entry is read, which would not exist in an empty list.
    ASSERT_EQ (prototypes.size(), 2u);
    EXPECT_EQ (getLayerClassName (*prototypes[0]), "Macchia");
}
