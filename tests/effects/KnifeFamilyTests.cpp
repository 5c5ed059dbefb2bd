/*
 * Checks how the knife and oil classes derived from Macchia answer their hooks, hold and store
 * settings, load brushes and paint. A table of factories supplies new objects, and much of the
 * settings work reads values back through a save, because saving also brings an object's values
 * into its class's ranges. The painting tests fix one look, render a cached nature photo and
 * compare pixels or inspect the renderer left behind. One render per class is kept for the whole
 * process, so tests that share it depend on the same fixed look. The registry test empties the
 * shared prototype list before and after its work.
 */
#include "NaturePhotoRender.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/finedetail/MacchiaDetailEffect.h"
#include "effects/finedetail/OilDetailEffect.h"
#include "effects/oilcontours/OilContoursEffect.h"
#include "effects/oilfusion/MacchiaFusionEffect.h"
#include "effects/oilfusion/OilFusionEffect.h"
#include "effects/paletteknife/FlatImpastoEffect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "effects/PaintingEffectRegistration.h"
#include "layers/LayerRegistry.h"
#include "layers/RenderRequest.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "gpu/SpriteRendererWetOilBrush.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace
{
    using Factory = std::function<std::unique_ptr<Macchia>()>;

    struct FamilyMember
    {
        // Must match the registered class name exactly: the registry test creates layers by it,
        // the render cache uses it as its key, and the pixel test looks at its ending to recognise
        // a detail pass.
        const char* className;
        // Returns a new object on every call, so a test can change its member without affecting
        // the next one.
        Factory make;
    };

    // The order matters in one place: the detail line test takes front() as the palette knife and
    // asserts that it is, so that entry has to stay first.
    const std::vector<FamilyMember>& knifeFamily()
    {
        static const std::vector<FamilyMember> members {
            { "PaletteKnifeEffect", [] { return std::make_unique<PaletteKnifeEffect>(); } },
            { "FlatImpastoEffect", [] { return std::make_unique<FlatImpastoEffect>(); } },
            { "OilFusionEffect", [] { return std::make_unique<OilFusionEffect>(); } },
            { "MacchiaFusionEffect", [] { return std::make_unique<MacchiaFusionEffect>(); } },
            { "MacchiaDetailEffect", [] { return std::make_unique<MacchiaDetailEffect>(); } },
            { "OilDetailEffect", [] { return std::make_unique<OilDetailEffect>(); } },
        };
        return members;
    }

    // Takes a non-const layer because saving may change it: out-of-range values are pulled into
    // range in the object as well as in the set. Tests call it for that side effect too and then
    // ignore the result.
    SxPropertySet saved (Layer& e)
    {
        SxPropertySet set;
        e.saveSettings (set, nullptr);
        return set;
    }
}

//==============================================================================
TEST (KnifeFamily, HookAnswersOfEveryClass)
{
    BuiltContentBundle::install();
    struct Row
    {
        const char* className; const char* name; bool wet; bool contours; bool gloss; float shininess;
        // kindAtChains is the renderer expected once followContours has been set to 0.4, not the
        // one a new object would choose.
        float depthFactor; bool detailPasses; MacchiaRendererKind kindAtChains;
    };
    using K = MacchiaRendererKind;
    // Both detail classes expect plain wetOil even with a chain amount set. Oil Detail does so
    // although it follows contours, so followsContours() alone does not decide the renderer.
    const Row rows[] = {
        { "PaletteKnifeEffect", "Palette Knife", false, true, true, 8.0f, 1.0f, false, K::wetOilChains },
        { "FlatImpastoEffect", "Flat Impasto", false, true, true, 8.0f, 1.0f, false, K::wetOilChains },
        { "OilFusionEffect", "Oil Fusion", false, true, true, 14.0f, 1.0f, false, K::wetOilChains },
        { "MacchiaFusionEffect", "Macchia Fusion", false, true, true, 14.0f, 1.0f, false, K::wetOilChains },
        { "MacchiaDetailEffect", "Macchia Detail", true, false, true, 18.0f, 0.375f, true, K::wetOil },
        { "OilDetailEffect", "Oil Detail", false, true, true, 14.0f, 1.5f, false, K::wetOil },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.className);
        std::unique_ptr<Macchia> e;
        // Rows are matched to factories by name rather than by position, so the two tables may be
        // ordered differently.
        for (const auto& m : knifeFamily())
            if (juce::String (m.className) == row.className)
                e = m.make();
        // A row whose name matches no factory leaves e null. The assertion ends the test there,
        // before the pointer is used.
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->getDisplayName(), juce::String (row.name));
        EXPECT_EQ (e->getTypeKey(), juce::String (row.name));
        EXPECT_EQ (e->isWetMode(), row.wet);
        EXPECT_EQ (e->followsContours(), row.contours);
        EXPECT_EQ (e->showsGlossAndShadow(), row.gloss);
        EXPECT_FALSE (e->offersChainTuning());
        EXPECT_FLOAT_EQ (e->getShininess(), row.shininess);
        EXPECT_FLOAT_EQ (e->getDepthFactor(), row.depthFactor);
        EXPECT_EQ (e->usesPaintDetailPasses(), row.detailPasses);
        // Only the dry classes are required to have no spill; the wet row, Macchia Detail, is left
        // unchecked.
        if (! row.wet)
            EXPECT_EQ (e->getSpillFactor(), 0.0f);
        // 0.4 lies above the 0.01 chain threshold and below the 0.5 limit of the palette knife, so
        // the save on the next line does not cut it down for that class.
        e->macchia.followContours = 0.4f;
        saved (*e);   // a save holds each class's values in its ranges, as a render does
        EXPECT_EQ (e->rendererKind(), row.kindAtChains);
        auto copy = e->createInstance();
        // typeid on the dereferenced pointers compares the dynamic types. A class that inherited
        // createInstance() from its base unchanged would hand back a base object and fail here.
        EXPECT_EQ (typeid (*copy), typeid (*e));
    }

    // The knife branch: chains only above 0.01 draw with the wet renderer in chain mode.
    PaletteKnifeEffect knife;
    // Exactly 0.01 still counts as no chains, so the comparison has to be a strict one. Above it,
    // as with 0.4 in the table, the same class answers wetOilChains.
    knife.macchia.followContours = 0.01f;
    EXPECT_EQ (knife.rendererKind(), MacchiaRendererKind::dualPassSurface);
    OilFusionEffect oil;
    // Without chains oil fusion stays on the wet renderer, where the palette knife falls back to
    // the dual-pass surface.
    oil.macchia.followContours = 0.0f;
    EXPECT_EQ (oil.rendererKind(), MacchiaRendererKind::wetOil);

    // Chain records: oil fusion thins long chains by its chain amount; the oil detail
    // pass shortens and narrows them; macchia fusion always thins them fully.
    oil.macchia.followContours = 0.3f;
    EXPECT_FLOAT_EQ (oil.getStrokeChainParameters().thinningRelief, 0.3f);
    OilDetailEffect detail;
    const auto d = detail.getStrokeChainParameters();
    EXPECT_FLOAT_EQ (d.lengthGain, 0.45f);
    // The width gain is the product of two factors, 0.65 * 0.25 = 0.1625.
    EXPECT_FLOAT_EQ (d.widthGain, 0.65f * 0.25f);
    EXPECT_FLOAT_EQ (d.overlap, 0.0f);
    MacchiaFusionEffect fusion;
    fusion.macchia.followContours = 0.2f;
    EXPECT_FLOAT_EQ (fusion.getStrokeChainParameters().thinningRelief, 1.0f);
    // The chain amount goes to a different field here: with followContours at 0.2 the relief stays
    // 1.0 and the full amount becomes 0.2, while oil fusion puts its chain amount into the relief
    // itself.
    EXPECT_FLOAT_EQ (fusion.getStrokeChainParameters().thinningFullAmount, 0.2f);
    EXPECT_FLOAT_EQ (fusion.getPatternReachBoost(), 0.85f);
    EXPECT_NE (fusion.getStrokeMixSetting(), nullptr);
    EXPECT_EQ (oil.getStrokeMixSetting(), nullptr);
}

TEST (KnifeFamily, SettingsRoundTripAndTheValuesEachClassHolds)
{
    BuiltContentBundle::install();

    // Every class writes a set that loads back into the same set.
    for (const auto& m : knifeFamily())
    {
        SCOPED_TRACE (m.className);
        auto a = m.make();
        // Random values exercise more of the stored keys than defaults would, since a key that is
        // written but not loaded would come back as the default and make the two sets differ.
        a->randomize();
        a->look.seed = 17.0f;
        // The first save has already brought the values into range, so the second object is loaded
        // with values it should not need to alter.
        auto first = saved (*a);
        auto b = m.make();
        b->loadSettings (first, nullptr);
        EXPECT_EQ (saved (*b).getAllProperties(), first.getAllProperties());
    }

    // Knife chains are kept at 0.5; a preset's shadow tuning gives way to the knife's.
    {
        SxPropertySet set;
        // 0.8 is above the limit, so it shows the clamp at work: loading leaves 0.5 in the object,
        // and the save below writes 0.5 and not the original 0.8.
        set.setFloat ("followContours", 0.8f);
        set.setFloat ("castShadowAO", 0.7f);
        set.setFloat ("castShadowSoftness", 0.2f);
        PaletteKnifeEffect e;
        e.loadSettings (set, nullptr);
        EXPECT_FLOAT_EQ (e.macchia.followContours, 0.5f);
        EXPECT_FLOAT_EQ (e.macchia.castShadowAO, 0.0f);
        EXPECT_FLOAT_EQ (e.macchia.castShadowSoftness, 1.0f);
        EXPECT_FLOAT_EQ (saved (e).getDoubleValue ("followContours", 0), 0.5);
    }
    {
        FlatImpastoEffect e;
        e.resetToDefaults();
        EXPECT_FLOAT_EQ (e.macchia.paintGloss, 0.35f);
        EXPECT_FLOAT_EQ (e.macchia.castShadowStrength, 0.3f);
        EXPECT_FLOAT_EQ (e.macchia.castShadowRelief, 1.0f);
        EXPECT_FLOAT_EQ (e.macchia.castShadowCrown, 0.0f);
    }
    // One draw could land inside the range by luck, so each class is randomized 40 times. The
    // bounds are inclusive, and a failure prints the value that fell outside.
    for (int i = 0; i < 40; ++i)
    {
        PaletteKnifeEffect knife;
        knife.randomize();
        EXPECT_TRUE (knife.macchia.followContours >= 0.15f && knife.macchia.followContours <= 0.45f) << knife.macchia.followContours;
        OilFusionEffect oil;
        oil.randomize();
        EXPECT_TRUE (oil.macchia.followContours >= 0.25f && oil.macchia.followContours <= 0.475f) << oil.macchia.followContours;
    }

    // Oil fusion: absent keys load their defaults, a stored 0 stays 0, retired keys save as 0.
    {
        OilFusionEffect e;
        // Moves the field away from its default first. If loading an empty set merely skipped
        // absent keys, 0.9 would survive and the check for 0.55 would fail.
        e.oilFusion.blendAcross = 0.9f;
        e.loadSettings (SxPropertySet(), nullptr);
        EXPECT_FLOAT_EQ (e.oilFusion.blendAcross, 0.55f);
        EXPECT_FLOAT_EQ (e.oilFusion.reliefFusion, 0.35f);
        SxPropertySet damaged;
        // Text that reads as a non-finite number has to end at the same defaults as an absent key,
        // so that neither NaN nor infinity reaches the blend.
        damaged.setValue ("blendAcross", "nan");
        damaged.setValue ("reliefFusion", "inf");
        e.loadSettings (damaged, nullptr);
        EXPECT_FLOAT_EQ (e.oilFusion.blendAcross, 0.55f);
        EXPECT_FLOAT_EQ (e.oilFusion.reliefFusion, 0.35f);
        SxPropertySet zero;
        // A stored zero is a real choice by the user. Treating it like an absent key would turn it
        // into 0.55 here and 0.35 for the relief.
        zero.setFloat ("blendAcross", 0.0f);
        zero.setFloat ("reliefFusion", 0.0f);
        // furrowStrength is one of the retired keys: the 0.8 given here must not come back out,
        // and the save below is expected to write 0.
        zero.setFloat ("furrowStrength", 0.8f);
        e.loadSettings (zero, nullptr);
        EXPECT_EQ (e.oilFusion.blendAcross, 0.0f);
        EXPECT_EQ (e.oilFusion.reliefFusion, 0.0f);
        const auto out = saved (e);
        for (const char* key : { "blendStreak", "alongBleed", "colorCouple", "fingerWidth", "reliefDrag", "furrowStrength" })
        {
            EXPECT_TRUE (out.containsKey (key)) << key;
            // The fallback of 1.0 differs from the expected 0, so a key that is missing or
            // unreadable cannot pass as a stored zero.
            EXPECT_EQ (out.getDoubleValue (key, 1.0), 0.0) << key;
        }
    }

    // Macchia fusion: brush style held at 0; a set without the mix key turns mixing off.
    {
        SxPropertySet set;
        set.setInt ("brushStyle", 3);
        MacchiaFusionEffect e;
        // A new object mixes by default, but loading a set without the key gives 0. The
        // constructor default and the load default differ on purpose in this test, so they cannot
        // be merged into one value.
        EXPECT_EQ (e.macchiaFusion.mixKnifeStrokes, 1);
        e.loadSettings (set, nullptr);
        EXPECT_EQ (e.look.brushStyle, 0);
        EXPECT_EQ (e.macchiaFusion.mixKnifeStrokes, 0);
        EXPECT_FALSE (e.usesCombinedKnifeAtlas());
        EXPECT_EQ (e.getKnifeSheetName (0), juce::String ("MultiColor-1"));
        // The same set is loaded again with only this key added, so the change of atlas can come
        // from nothing else.
        set.setInt ("mixKnifeStrokes", 1);
        e.loadSettings (set, nullptr);
        EXPECT_TRUE (e.usesCombinedKnifeAtlas());
    }

    // Detail passes: the size is held in its range and the fixed look values are saved.
    struct DetailCase { const char* what; std::function<std::unique_ptr<Macchia>()> make; float stored, expected; float bristle; };
    // The two sizes test opposite ends of a range: 0.5 is too large for Macchia Detail and drops
    // to 0.08, while 0.01 is too small for Oil Detail and rises to 0.06.
    const DetailCase details[] = {
        { "Macchia Detail", [] { return std::make_unique<MacchiaDetailEffect>(); }, 0.5f, 0.08f, 0.35f },
        { "Oil Detail", [] { return std::make_unique<OilDetailEffect>(); }, 0.01f, 0.06f, 0.9f },
    };
    for (const auto& c : details)
    {
        SCOPED_TRACE (c.what);
        SxPropertySet set;
        set.setFloat ("mBrushSize", c.stored);
        // This value and those below it are chosen to differ from what the detail passes hold, so
        // a setting that was simply passed through would be noticed: saturation 0.9 has to be
        // saved as 0.15.
        set.setFloat ("saturation", 0.9f);
        set.setFloat ("strokeColorShift", 0.9f);
        set.setFloat ("spill", 0.9f);
        set.setFloat ("brushThickness", 0.1f);
        set.setInt ("brushStyle", 5);
        set.setFloat ("bristleStrength", 0.9f);
        auto e = c.make();
        e->loadSettings (set, nullptr);
        const auto out = saved (*e);
        // The fallback of -1 is no expected value in this block, so a key left out of the save
        // fails instead of passing by accident.
        EXPECT_FLOAT_EQ ((float) out.getDoubleValue ("mBrushSize", -1), c.expected);
        EXPECT_FLOAT_EQ ((float) out.getDoubleValue ("saturation", -1), 0.15f);
        EXPECT_FLOAT_EQ ((float) out.getDoubleValue ("strokeColorShift", -1), 0.05f);
        EXPECT_FLOAT_EQ ((float) out.getDoubleValue ("spill", -1), 0.0f);
        EXPECT_FLOAT_EQ ((float) out.getDoubleValue ("brushThickness", -1), 0.65f);
        EXPECT_EQ (out.getIntValue ("brushStyle", -1), 0);
        // The stored 0.9 is replaced by 0.35 in Macchia Detail but is still 0.9 in Oil Detail, so
        // the bristle strength is not held alike by both classes.
        EXPECT_FLOAT_EQ (e->look.bristleStrength, c.bristle);
        e->randomize();
        EXPECT_TRUE (e->opacity >= 0.45f && e->opacity <= 0.6f) << e->opacity;
    }
}

TEST (KnifeFamily, OnlyTheFineDetailPassesHoldTheirLookAroundAControlChange)
{
    // The family holds a detail pass's look where its traits row has a detail row; a
    // member without one keeps every value a control or a caller wrote.
    BuiltContentBundle::install();
    // heldFillStyle is -1 where no particular fill style is expected, and otherwise the style that
    // the class forces.
    struct Case { const char* what; std::function<std::unique_ptr<Macchia>()> make; bool holds; int heldFillStyle; };
    const Case cases[] = {
        { "Macchia", [] { return std::make_unique<Macchia>(); }, false, -1 },
        { "Palette Knife", [] { return std::make_unique<PaletteKnifeEffect>(); }, false, -1 },
        { "Oil Fusion", [] { return std::make_unique<OilFusionEffect>(); }, false, -1 },
        { "Macchia Fusion", [] { return std::make_unique<MacchiaFusionEffect>(); }, false, -1 },
        { "Macchia Detail", [] { return std::make_unique<MacchiaDetailEffect>(); }, true, -1 },
        { "Oil Detail", [] { return std::make_unique<OilDetailEffect>(); }, true, -1 },
        { "Oil Contours", [] { return std::make_unique<OilContoursEffect>(); }, true, 2 },
    };
    // A bare component stands in for the control that changed. It carries no value of its own, so
    // the differences seen afterwards come from the hold and not from a setting being read.
    juce::Component none;
    none.setComponentID ("none");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto e = c.make();
        EXPECT_EQ (e->isFineDetail(), c.holds);
        // The fields are written directly, past any control, with values the detail passes do not
        // accept. This way a held value and an untouched one can be told apart.
        e->look.brushStyle = 3;
        e->macchia.paintGloss = 0.9f;
        e->macchia.castShadowStrength = 0.8f;
        e->look.saturation = 0.7f;
        e->look.strokeFillStyle = 0;
        e->look.mBrushSize = 0.9f;
        e->controlChanged (&none);
        if (c.holds)
        {
            EXPECT_EQ (e->look.brushStyle, 0);
            EXPECT_FLOAT_EQ (e->macchia.paintGloss, 0.15f);
            EXPECT_FLOAT_EQ (e->macchia.castShadowStrength, 0.15f);
            EXPECT_FLOAT_EQ (e->look.saturation, 0.15f);
            // The 0.9 written above has to come down to the class's own upper limit, which is
            // asked for here so that each class may have a different one.
            EXPECT_FLOAT_EQ (e->look.mBrushSize, e->getMaxDetailSize());
            // With -1 the expected style is 0, the value written before the call; Oil Contours has
            // to turn that 0 into 2.
            EXPECT_EQ (e->look.strokeFillStyle, c.heldFillStyle >= 0 ? c.heldFillStyle : 0);
        }
        else
        {
            EXPECT_EQ (e->look.brushStyle, 3);
            EXPECT_FLOAT_EQ (e->macchia.paintGloss, 0.9f);
            EXPECT_FLOAT_EQ (e->macchia.castShadowStrength, 0.8f);
            EXPECT_FLOAT_EQ (e->look.saturation, 0.7f);
            EXPECT_FLOAT_EQ (e->look.mBrushSize, 0.9f);
        }
    }
}

TEST (KnifeFamily, KnifeBrushIsTheCombinedAtlasWithItsNormalMapHandedOverOnce)
{
    BuiltContentBundle::install();
    RenderRequest request;
    PaletteKnifeEffect knife;
    // This call has to come before loadNormalMapImage(): loading the combined atlas is what leaves
    // its matching normal map ready for the next request.
    auto brush = knife.loadMacchiaBrush (request);
    ASSERT_NE (brush.sheet.image, nullptr) << "the bundle holds both knife sheets";
    SxRef<SxImageRgbaBytes> picture (brush.sheet.image);
    SxPropertySet frames;
    // If the atlas text does not parse, the set stays empty, count falls back to 0 and the check
    // for more than one frame fails.
    if (auto root = SafeXml::parse (brush.sheet.atlasText))
        frames.readFromXml (*root);
    const int count = frames.getIntValue ("count", 0);
    EXPECT_GT (count, 1);
    // Frames are numbered from 1. The first name coming from the palette knife sheet and the last
    // from the flat sheet shows that both were joined, in that order.
    EXPECT_TRUE (frames.getValue ("1_name").startsWith ("PaletteKnife-1_"));
    EXPECT_TRUE (frames.getValue (juce::String (count) + "_name").startsWith ("Flat-1_"));
    EXPECT_FLOAT_EQ (brush.sheet.size, 0.45f);
    EXPECT_FLOAT_EQ (brush.softenNormals, 0.2f);
    EXPECT_FLOAT_EQ (brush.dampenNormals, 0.4f);
    // The first request receives the combined map, whose width equals that of the atlas picture.
    // It is used up by this, so the second request below falls back to the map of the single
    // sheet.
    SxRef<SxImageRgbaBytes> normals (knife.loadNormalMapImage());
    ASSERT_NE (normals, nullptr);
    EXPECT_EQ (normals->width, picture->width);
    SxRef<SxImageRgbaBytes> plain (knife.loadNormalMapImage());   // the single sheet's own
    ASSERT_NE (plain, nullptr);
    // The differing width is the evidence that the combined map was not handed out a second time.
    EXPECT_NE (plain->width, picture->width);

    // The flat effect draws its one sheet; oil fusion the knife atlas a little denser.
    FlatImpastoEffect flat;
    auto flatBrush = flat.loadMacchiaBrush (request);
    SxRef<SxImageRgbaBytes> flatPicture (flatBrush.sheet.image);
    EXPECT_EQ (flatBrush.name, juce::String ("Flat-1"));
    EXPECT_FLOAT_EQ (flatBrush.sheet.size, 0.54f);
    OilFusionEffect oil;
    auto oilBrush = oil.loadMacchiaBrush (request);
    SxRef<SxImageRgbaBytes> oilPicture (oilBrush.sheet.image);
    EXPECT_NEAR (oilBrush.sheet.density, 1.118034f, 1e-5f);
}

//==============================================================================
namespace
{
    class KnifeFamilyRender : public NaturePhotoRender
    {
    protected:
        // Sets the seed and the look values so that two objects of one class paint alike. Opacity
        // is not among them, so a test that compares pixels has to set it itself, to the same
        // value on both sides.
        static void fixLook (Macchia& e)
        {
            e.look.seed = 42.0f;
            e.look.brushStyle = 0;
            e.impressionism.bristleCanvasStyle = 0;
            e.look.canvasDepth = 0.3f;
            e.impressionism.paintDetail = 0.5f;
            e.impressionism.extraPaintDetail = 0.5f;
            e.macchia.wetness = 0.0f;
            e.look.mBrushSize = 0.35f;
            e.look.brushThickness = 0.7f;
            e.look.mVariation = 0.3f;
            e.look.saturation = 0.2f;
            e.look.strokeColorShift = 0.2f;
            e.look.bristleDepth = 0.5f;
            e.look.bristleStrength = 0.4f;
            e.macchia.paintGloss = 0.3f;
            e.macchia.castShadowStrength = 0.4f;
            e.look.overlayStrength = 0.0f;
            // Macchia Detail does not follow contours and keeps its own chain value. For the
            // others 0.35 is above the 0.01 threshold, so the knife paints in chain mode.
            if (e.followsContours())
                e.macchia.followContours = 0.35f;
        }

        /** What a render of the member's fixed look at full opacity left behind. */
        struct FixedLookRender
        {
            // Stays null until the look has been rendered, which is how fixedLookRender() knows
            // that there is still work to do.
            SxRef<SxImageRgbaBytes> picture;
            bool tracedDetailLines = false, usesDetailPasses = false;
        };

        /** The member's fixed look painted once per process: the cases that read the
            same look read this one render (a second render of it is a case of its own). */
        static const FixedLookRender& fixedLookRender (const FamilyMember& m)
        {
            // Lives until the process ends, so raw pointers to its pictures stay valid across
            // tests. Adding entries to a std::map does not move the existing ones, so references
            // returned earlier remain good too.
            static std::map<std::string, FixedLookRender> renders;
            auto& r = renders[m.className];
            // A render that returned null is not remembered as finished: the next call for that
            // class tries again, and callers must check the picture themselves.
            if (r.picture == nullptr)
            {
                PaintingScene scene (cachedNaturePhoto (256));
                auto e = m.make();
                fixLook (*e);
                e->opacity = 1.0f;
                // The scene takes ownership and e is empty afterwards, so the returned pointer is
                // used instead. It is valid only inside this block, which is why the two flags are
                // copied before the scene goes away.
                auto* effect = scene.add (std::move (e));
                r.picture = scene.render();
                r.tracedDetailLines = effect->getDetailLineMask() != nullptr;
                r.usesDetailPasses = effect->usesPaintDetailPasses();
            }
            return r;
        }
    };
}

TEST_F (KnifeFamilyRender, EachClassPaintsThePhotoAndRepeatsItsBytes)
{
    const auto photo = cachedNaturePhoto (256);
    for (const auto& m : knifeFamily())
    {
        SCOPED_TRACE (m.className);
        // The shared render of the look, and a second one of a new effect here.
        const SxImageRgbaBytes* shared = fixedLookRender (m).picture.get();
        ASSERT_NE (shared, nullptr);
        SxRef<SxImageRgbaBytes> again;
        int covered = 0;
        {
            PaintingScene scene (cachedNaturePhoto (256));
            auto e = m.make();
            fixLook (*e);
            e->opacity = 1.0f;
            auto* effect = scene.add (std::move (e));
            again = scene.render();
            ASSERT_NE (again, nullptr);
            ASSERT_NE (effect->getStrokeImage(), nullptr);
            // Counts the pixels with any paint at all from the layer's stroke image. This has to
            // happen inside the block, while the scene still owns the effect.
            for (size_t i = 0; i < effect->getStrokeImage()->getPixelCount(); ++i)
                covered += PackedArgb::getAlpha (effect->getStrokeImage()->pixels[i]) > 0 ? 1 : 0;
        }
        EXPECT_TRUE (shared->equals (*again)) << "the same settings and photo give other pixels";
        const int n = (int) photo->getPixelCount();
        EXPECT_GT (covered, n / 4) << "nothing was painted";
        // The fine-detail passes lay the photo's own colours in small dabs: at this size
        // they stay close to it, where the broad knife strokes move many pixels far off.
        const bool detailPass = juce::String (m.className).endsWith ("DetailEffect");
        // A detail pass is compared with threshold 4 and a broad knife with 12, and in both cases
        // more than a tenth of the pixels must differ from the photo.
        EXPECT_GT (countDifferent (*again, *photo, detailPass ? 4 : 12), n / 10) << "the painting is the photo";
    }
}

TEST_F (KnifeFamilyRender, OilFusionHandsTheRendererItsGuideImagesAndBlend)
{
    PaintingScene scene (cachedNaturePhoto (256));
    auto* oil = scene.add (std::make_unique<OilFusionEffect>());
    fixLook (*oil);
    oil->oilFusion.blendAcross = 1.0f;
    oil->oilFusion.reliefFusion = 0.5f;
    ASSERT_NE (scene.render(), nullptr);
    // The renderer is fetched after the render because rendering is what creates it. The cast also
    // confirms that the fixed look, with its chains at 0.35, is drawn by the wet renderer.
    auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (oil->getSpriteRenderer());
    ASSERT_NE (wet, nullptr);
    // The single blendAcross setting feeds two renderer values: at 1.0 it gives a cross bleed of
    // 0.3 and a streak of 0.2. The relief fusion of 0.5 arrives unchanged as the field strength.
    EXPECT_FLOAT_EQ (wet->crossBleed, 0.3f);
    EXPECT_FLOAT_EQ (wet->streak, 0.2f);
    EXPECT_FLOAT_EQ (wet->fieldStrength, 0.5f);
    EXPECT_TRUE (wet->patternEnabled);
}

TEST_F (KnifeFamilyRender, OilFusionWetBlendingShowsInThePainting)
{
    // The blend across the strokes and the melted relief are post passes of the wet
    // renderer: the lit paint must be shaded from their results, not from the dabs
    // as they were laid.
    SxRef<SxImageRgbaBytes> renders[2];
    // The two renders differ in this value alone, with the relief fusion at 0 in both, so a pixel
    // difference can be put down to the blend.
    const float blends[2] = { 0.0f, 1.0f };
    for (int i = 0; i < 2; ++i)
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto* oil = scene.add (std::make_unique<OilFusionEffect>());
        fixLook (*oil);
        oil->opacity = 1.0f;
        oil->oilFusion.blendAcross = blends[i];
        oil->oilFusion.reliefFusion = 0.0f;
        renders[i] = scene.render();
        ASSERT_NE (renders[i], nullptr);
    }
    const int n = (int) renders[0]->getPixelCount();
    EXPECT_GT (countDifferent (*renders[0], *renders[1], 8), n / 50) << "the blend across the strokes changed nothing";

    // Compared with renders[0], which also has no blend, so that only the relief fusion differs
    // between the two pictures.
    SxRef<SxImageRgbaBytes> melted;
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto* oil = scene.add (std::make_unique<OilFusionEffect>());
        fixLook (*oil);
        oil->opacity = 1.0f;
        oil->oilFusion.blendAcross = 0.0f;
        oil->oilFusion.reliefFusion = 1.0f;
        melted = scene.render();
        ASSERT_NE (melted, nullptr);
    }
    // The melt moves the normals a little: a faint change of light over many pixels.
    EXPECT_GT (countDifferent (*renders[0], *melted, 0), n / 25) << "the melted relief changed nothing";
}

TEST (KnifeFamily, RegistryListsTheBrushPrototypesInTheApplicationsOrder)
{
    BuiltContentBundle::install();
    // The prototype list is shared by the whole process. Emptying it first keeps classes
    // registered by an earlier test out of the comparison.
    clearLayerPrototypes();
    std::vector<LayerPrototypeMaker> offered;
    for (auto list : { brushEffectPrototypeMakers(), paintingEffectPrototypeMakers() })   // offered out of order
        offered.insert (offered.end(), list.begin(), list.end());
    registerLayerPrototypesInOrder (offered);

    juce::StringArray names;
    for (auto* prototype : getLayerPrototypes())
        names.add (getLayerClassName (*prototype));
    // The whole list is compared, so a newly registered brush or painting class has to be entered
    // here at its proper place. OilDetailEffect follows Macchia directly and is not grouped with
    // the other knife classes.
    const juce::StringArray expected { "VelmoriaEffect", "Impressionism", "PointillismD", "GardenVelmoriaEffect",
                                       "ImpressionEffect", "Macchia", "OilDetailEffect", "PetalStrokeEffect",
                                       "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
                                       "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect", "GlazeEffect" };
    EXPECT_EQ (names, expected) << names.joinIntoString (", ");

    // Each is created by its class name as a new default object of its class.
    for (const auto& m : knifeFamily())
    {
        auto created = createLayerByClassName (m.className);
        ASSERT_NE (created, nullptr) << m.className;
        EXPECT_EQ (getLayerClassName (*created), juce::String (m.className));
    }
    clearLayerPrototypes();
}

namespace
{
    /** The palette knife with the photo's detail lines traced where the render would
        trace them (the step before the brush is loaded), as for the detail passes. */
    struct TracingPaletteKnife : PaletteKnifeEffect
    {
        MacchiaBrush loadMacchiaBrush (const RenderRequest& request) const override
        {
            // The cast is needed because this hook is const while building the mask changes the
            // object. It is well defined as long as the object itself was not created const, which
            // holds for the one made in the test below.
            const_cast<TracingPaletteKnife*> (this)->buildDetailLineMask (request);
            return PaletteKnifeEffect::loadMacchiaBrush (request);
        }
    };
}

TEST_F (KnifeFamilyRender, DetailLinesAreTracedOnlyForTheDetailPasses)
{
    // Only the extra-detail pass places dabs by the traced lines: a class without the
    // detail passes leaves the tracing out, and the lines change none of its pixels.
    for (const auto& m : knifeFamily())
    {
        SCOPED_TRACE (m.className);
        const auto& r = fixedLookRender (m);
        ASSERT_NE (r.picture, nullptr);
        // Both flags were noted during the shared render, so this compares what the render really
        // traced with what the class says it uses, in both directions.
        EXPECT_EQ (r.tracedDetailLines, r.usesDetailPasses);
    }

    // The knife's own render of the look, and the knife that traces the lines.
    ASSERT_EQ (juce::String (knifeFamily().front().className), "PaletteKnifeEffect");
    const SxImageRgbaBytes* plain = fixedLookRender (knifeFamily().front()).picture.get();
    ASSERT_NE (plain, nullptr);
    SxRef<SxImageRgbaBytes> traced;
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto e = std::make_unique<TracingPaletteKnife>();
        // The look and the opacity have to match those of fixedLookRender(), otherwise the byte
        // comparison at the end would show a difference unrelated to the tracing.
        fixLook (*e);
        e->opacity = 1.0f;
        auto* effect = scene.add (std::move (e));
        traced = scene.render();
        ASSERT_NE (traced, nullptr);
        // Proves that the mask was really built. Without this check, equal pixels could simply
        // mean that no lines had been traced.
        EXPECT_NE (effect->getDetailLineMask(), nullptr);
    }
    EXPECT_TRUE (plain->equals (*traced)) << "the traced lines changed the knife's pixels";
}
