#include "tests/layers/PaintingScene.h"

#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/adaptiveoil/AdaptiveOilEffect.h"
#include "optional/imaging/adaptiveoil/AdaptiveOilRenderer.h"

#include "layers/LayerControls.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

/* The adaptive-oil effect: a 256 px render repeats its bytes, settles paint only when
   asked, paints the same bytes in one tile and in many; its keys round-trip and are
   held to their ranges on load; a saved stack naming it is re-created by class name;
   awkward photos (one colour, a pixel, a sliver, transparent) give defined bytes. */
namespace adaptiveoileffecttest
{
    /** A fixed look: knife chains above a quarter (the relief guide deepens), settling on. */
    void fixLook (AdaptiveOilEffect& e)
    {
        // The fixed seed is part of what makes two renders comparable. Changing any value in this
        // look also changes the hash expected by the last test.
        e.look.seed = 42.0f;
        e.look.brushStyle = 0;
        e.impressionism.bristleCanvasStyle = 0;
        e.look.canvasDepth = 0.3f;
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
        e.opacity = 1.0f;
        // Above zero and below the cap of 0.5, so the strokes run as chains and loading does not
        // alter the value.
        e.macchia.followContours = 0.4f;
        e.adaptiveOil.alongBleed = 0.8f;
        e.adaptiveOil.reliefBlend = 0.6f;
        e.adaptiveOil.bleedReach = 0.5f;
        // Held as a float like the other settings, though the renderer receives a whole number, 3.
        e.adaptiveOil.blendPasses = 3.0f;
    }

    SxPropertySet saved (Layer& e)
    {
        // Starts empty, so the result holds only what the layer itself writes.
        SxPropertySet set;
        e.saveSettings (set, nullptr);
        return set;
    }

    struct Painted
    {
        // Stored unchecked, so callers test it for null before reading pixels.
        SxRef<SxImageRgbaBytes> image;
        bool hadFlow = false;                          ///< the renderer was handed a flow image
        std::array<bool, 3> settled { false, false, false };   ///< colour, normals, height settled
        // What the effect handed its renderer.
        AdaptiveOilSettings settling;
        // The -1 stays if the effect's renderer is not an AdaptiveOilRenderer. A test that expects
        // 0, as for wetness, then fails instead of passing on an untouched field.
        float reliefBlend = -1.0f, followAmount = -1.0f, reliefFusion = -1.0f, wetness = -1.0f;
        bool refreshesWetCanvas = false;
        int refreshInterval = 0;
    };

    /** One render of the effect over the photo, with what its renderer did. */
    Painted paint (SxRef<SxImageRgbaBytes> photo, const std::function<void (AdaptiveOilEffect&)>& look = {})
    {
        PaintingScene scene (std::move (photo));
        auto* effect = scene.add (std::make_unique<AdaptiveOilEffect>());
        fixLook (*effect);
        // Runs after fixLook so that a test can override single values. The default is an empty
        // function, and calling that would throw.
        if (look)
            look (*effect);
        Painted p;
        p.image = scene.render();
        // Read after the render, when the renderer has done its work, and copied by value because
        // the scene that took the effect ends with this function.
        if (auto* r = dynamic_cast<AdaptiveOilRenderer*> (effect->getSpriteRenderer()))
        {
            p.hadFlow = r->hasTensorImage();
            // Only whether a texture exists is kept, since the handle itself is of no use once the
            // scene is gone.
            for (int f = 0; f < 3; ++f)
                p.settled[(size_t) f] = r->settledTexture (f) != 0;
            p.settling = r->getAdaptiveParameters();
            p.reliefBlend = r->reliefBlend;
            p.followAmount = r->followAmount;
            p.reliefFusion = r->reliefFusion;
            p.wetness = r->wetness;
            p.refreshesWetCanvas = r->alwaysRefreshWetCanvas;
            p.refreshInterval = r->wetCanvasRefreshInterval;
        }
        return p;
    }

    // Adds nothing to its base; the separate name groups the tests that need to render.
    class AdaptiveOilEffectRender : public NaturePhotoPaintingTest
    {
    };
}

using namespace adaptiveoileffecttest;

//==============================================================================
TEST (AdaptiveOilEffect, KeysRoundTripAndLoadHeldToTheirRanges)
{
    BuiltContentBundle::install();

    // A random look writes a set that loads back into the same set, with the six keys.
    for (int i = 0; i < 5; ++i)
    {
        AdaptiveOilEffect a;
        a.randomize();
        // Set after randomize, so each round saves the same known seed.
        a.look.seed = 17.0f;
        auto first = saved (a);
        for (const char* key : { "adaptiveBleed", "adaptiveReach", "adaptiveEdgeProtection", "adaptiveColorTolerance",
                                 "adaptivePasses", "adaptiveRelief" })
            EXPECT_TRUE (first.containsKey (key)) << key;
        AdaptiveOilEffect b;
        b.loadSettings (first, nullptr);
        // Comparing whole sets covers each key the effect writes, so a setting that is saved but
        // not loaded shows up as soon as its value differs from the default.
        EXPECT_EQ (saved (b).getAllProperties(), first.getAllProperties());
        // The upper end, 0.475, lies under the 0.5 that loading holds this value to, so the clamp
        // cannot break the round trip above.
        EXPECT_TRUE (a.macchia.followContours >= 0.25f && a.macchia.followContours <= 0.475f) << a.macchia.followContours;
        EXPECT_TRUE (a.adaptiveOil.alongBleed >= 0.4f && a.adaptiveOil.alongBleed <= 0.9f) << a.adaptiveOil.alongBleed;
        EXPECT_TRUE (a.adaptiveOil.edgeProtection >= 0.7f && a.adaptiveOil.edgeProtection <= 1.0f) << a.adaptiveOil.edgeProtection;
        EXPECT_EQ (a.adaptiveOil.blendPasses, 4.0f);
    }

    // A set without the keys loads the defaults, except the relief, which older sets lack: 0.
    {
        AdaptiveOilEffect e;
        // Moved away from the defaults first, so the checks below pass only if loading an empty
        // set really writes these fields.
        e.adaptiveOil.alongBleed = e.adaptiveOil.bleedReach = e.adaptiveOil.edgeProtection = e.adaptiveOil.colourTolerance = e.adaptiveOil.reliefBlend = 0.1f;
        e.adaptiveOil.blendPasses = 7.0f;
        e.loadSettings (SxPropertySet(), nullptr);
        EXPECT_FLOAT_EQ (e.adaptiveOil.alongBleed, 0.65f);
        EXPECT_FLOAT_EQ (e.adaptiveOil.bleedReach, 0.4f);
        EXPECT_FLOAT_EQ (e.adaptiveOil.edgeProtection, 0.85f);
        EXPECT_FLOAT_EQ (e.adaptiveOil.colourTolerance, 0.45f);
        EXPECT_FLOAT_EQ (e.adaptiveOil.blendPasses, 4.0f);
        EXPECT_FLOAT_EQ (e.adaptiveOil.reliefBlend, 0.0f);
        // Relief has two defaults: 0 for a set without the key and 0.5 on reset. Resetting the
        // same object right after the load shows them apart.
        e.resetToDefaults();
        EXPECT_FLOAT_EQ (e.adaptiveOil.reliefBlend, 0.5f);
        EXPECT_FLOAT_EQ (e.macchia.followContours, 0.5f);
        EXPECT_FLOAT_EQ (e.macchia.paintGloss, 0.4f);
    }

    // Stored values out of range, not numbers, zero or huge counts.
    struct Case { const char* key; const char* stored; float AdaptiveOilLook::* member; float expected; };
    // Passes are rounded to the nearest whole number and held to 1 to 8: 2.49 gives 2, 3.5 gives
    // 4, and 8.7 ends at 8. 2147483648 is one more than a 32-bit int can hold and must still end
    // at 8, while 1e300, beyond the range of a float, gives the load default 4. Text such as
    // "junk" reads as the number 0, but "nan" and "inf" count as no number and give the load
    // default.
    const Case cases[] = {
        { "adaptivePasses", "0", &AdaptiveOilLook::blendPasses, 1.0f },
        { "adaptivePasses", "8.7", &AdaptiveOilLook::blendPasses, 8.0f },
        { "adaptivePasses", "3.5", &AdaptiveOilLook::blendPasses, 4.0f },
        { "adaptivePasses", "2.49", &AdaptiveOilLook::blendPasses, 2.0f },
        { "adaptivePasses", "-7", &AdaptiveOilLook::blendPasses, 1.0f },
        { "adaptivePasses", "2147483648", &AdaptiveOilLook::blendPasses, 8.0f },
        { "adaptivePasses", "1e300", &AdaptiveOilLook::blendPasses, 4.0f },
        { "adaptivePasses", "nan", &AdaptiveOilLook::blendPasses, 4.0f },
        { "adaptiveBleed", "nan", &AdaptiveOilLook::alongBleed, 0.65f },
        { "adaptiveBleed", "-2", &AdaptiveOilLook::alongBleed, 0.0f },
        { "adaptiveReach", "inf", &AdaptiveOilLook::bleedReach, 0.4f },
        { "adaptiveEdgeProtection", "5", &AdaptiveOilLook::edgeProtection, 1.0f },
        { "adaptiveColorTolerance", "junk", &AdaptiveOilLook::colourTolerance, 0.0f },
        { "adaptiveRelief", "nan", &AdaptiveOilLook::reliefBlend, 0.0f },
        { "adaptiveRelief", "0.3", &AdaptiveOilLook::reliefBlend, 0.3f },
    };
    for (const auto& c : cases)
    {
        // One key per set, so the other settings take their defaults and cannot affect the result.
        SxPropertySet set;
        set.setValue (c.key, c.stored);
        AdaptiveOilEffect e;
        e.loadSettings (set, nullptr);
        EXPECT_FLOAT_EQ (e.adaptiveOil.*(c.member), c.expected) << c.key << " = " << c.stored;
    }

    // Knife chains are held to 0.5 and saved so; the retired key is never carried on.
    {
        SxPropertySet set;
        set.setFloat ("followContours", 0.9f);
        set.setFloat ("adaptiveContourFill", 0.7f);
        AdaptiveOilEffect e;
        e.loadSettings (set, nullptr);
        EXPECT_FLOAT_EQ (e.macchia.followContours, 0.5f);
        // Saving goes into a copy that still holds the retired key, so the effect has to remove
        // it; merely not writing it would leave it in place.
        auto out = set;
        e.saveSettings (out, nullptr);
        // The fallback of -1 makes a missing key fail here.
        EXPECT_FLOAT_EQ ((float) out.getDoubleValue ("followContours", -1), 0.5f);
        EXPECT_FALSE (out.containsKey ("adaptiveContourFill"));
    }
}

TEST (AdaptiveOilEffect, StyleRowChainsAndBrush)
{
    BuiltContentBundle::install();
    AdaptiveOilEffect e;
    EXPECT_EQ (e.getDisplayName(), juce::String ("Adaptive Oil"));
    EXPECT_EQ (e.getShininess(), 14.0f);
    EXPECT_FALSE (e.usesCombinedKnifeAtlas());
    const auto table = e.getBrushStyleTable();
    // Stops the test when the table is empty, because front() needs at least one row.
    ASSERT_EQ (table.size(), 1u);
    EXPECT_EQ (table.front().sheetEntry, juce::String ("PaletteKnife-1"));
    EXPECT_NEAR (table.front().density, 1.118034f, 1e-6f);

    // The fill compensation of long chains grows with the follow amount and is complete at 0.5.
    const float follows[] = { 0.0f, 0.1f, 0.3f, 0.5f, 0.9f };
    // Each weight is the follow amount divided by 0.5, at most 1: 0.1 gives 0.2, 0.3 gives 0.6,
    // and 0.9 stops at 1.
    const float weights[] = { 0.0f, 0.2f, 0.6f, 1.0f, 1.0f };
    for (size_t i = 0; i < std::size (follows); ++i)
    {
        // Written straight to the field, so 0.9 skips the clamp done on loading and reaches the
        // calculation as it is.
        e.macchia.followContours = follows[i];
        const auto p = e.getStrokeChainParameters();
        EXPECT_FLOAT_EQ (p.thinningRelief, weights[i]) << follows[i];
        EXPECT_FLOAT_EQ (p.thinningFullAmount, 0.5f);
        // Despite its name this field is not spare: it has to carry the depth fusion setting.
        EXPECT_FLOAT_EQ (p.unused, e.macchia.tuneDepthFusion);
    }
    e.macchia.followContours = 0.0f;
    EXPECT_EQ (e.rendererKind(), MacchiaRendererKind::wetOil);
    // The follow amount alone decides the renderer kind, with no other setting changed between the
    // two checks.
    e.macchia.followContours = 0.3f;
    EXPECT_EQ (e.rendererKind(), MacchiaRendererKind::wetOilChains);
}

namespace adaptiveoileffecttest
{
    /** A page that builds nothing and records the rows, slider ranges and row visibility asked of it. */
    struct RecordingPage : LayerTabPage
    {
        void update() override {}
        void deleteAllControls() override {}
        juce::Component* addRow (const LayerControlRow& row, Layer&) override
        {
            // Keyed by id, so a later row with the same id replaces the earlier record, including
            // any tooltip set on it.
            for (const auto& c : row.controls)
                controls[c.id] = c;
            // No component is made, so the panel code under test has to work with a null result.
            return nullptr;
        }
        // The parameter hides the map of the same name, hence this->. The last call for an id
        // wins.
        void setRowShown (const juce::String& id, bool shown) override  { this->shown[id] = shown; }
        void setSliderRange (const juce::String& id, double, double maximum, double) override  { maxima[id] = maximum; }
        // An id without a row gets a blank entry here, so a recorded tooltip alone does not prove
        // that the control was added.
        void setControlTooltip (const juce::String& id, const juce::String& tooltip) override  { controls[id].tooltip = tooltip; }
        std::map<juce::String, LayerControlSpec> controls;
        std::map<juce::String, bool> shown;
        std::map<juce::String, double> maxima;
    };

    struct RecordingFactory : LayerControlFactory
    {
        std::unique_ptr<juce::Component> createPanel() override { return nullptr; }
        std::unique_ptr<LayerTabPage> createTabPage (int, int) override
        {
            auto page = std::make_unique<RecordingPage>();
            // The caller receives ownership, and the factory keeps only a plain pointer for the
            // test to look through. It can be used only while the effect's panel keeps the page
            // alive.
            pages.push_back (page.get());
            return page;
        }
        std::unique_ptr<juce::Component> createLayerItem (Layer&, bool, bool) override { return nullptr; }
        std::vector<RecordingPage*> pages;
    };
}

TEST (AdaptiveOilEffect, PanelBindsTheSixSettingsAndShowsTheSharedOnesWhileAnythingSettles)
{
    BuiltContentBundle::install();
    RecordingFactory factory;
    // Registers a pointer to a local object, which is why it is set back to null at the end of the
    // test.
    setLayerControlFactory (&factory);
    // Either amount above zero is enough to show the shared sliders; they are hidden only when
    // both are zero.
    struct Case { float bleed, relief; bool shown; } cases[] = { { 0.5f, 0.0f, true }, { 0.0f, 0.3f, true }, { 0.0f, 0.0f, false } };
    for (const auto& c : cases)
    {
        // The pointers from the previous round belong to a panel that has been destroyed, so they
        // are dropped before a new one is built.
        factory.pages.clear();
        AdaptiveOilEffect e;
        e.adaptiveOil.alongBleed = c.bleed;
        e.adaptiveOil.reliefBlend = c.relief;
        // Above the knife's limit on purpose: building the panel must lower the setting itself,
        // not just the end of the slider.
        e.macchia.followContours = 0.8f;
        e.createControls();
        ASSERT_FALSE (factory.pages.empty());
        const auto& page = *factory.pages.front();
        EXPECT_FLOAT_EQ (e.macchia.followContours, 0.5f) << "follow contours held to the knife's range before the panel";
        // Checked before at(), which throws when the id is missing.
        ASSERT_TRUE (page.maxima.count ("followContoursSlider") == 1);
        EXPECT_EQ (page.maxima.at ("followContoursSlider"), 0.5);
        ASSERT_TRUE (page.controls.count ("followContoursSlider") == 1);
        EXPECT_EQ (page.controls.at ("followContoursSlider").tooltip,
                   "Strokes follow the image flow up to 0.5; fill increases automatically. With smoothing on, depth "
                   "and shadows grow from 0.25 to 0.5") << "the knife's help text kept";
        const std::pair<const char*, float*> bound[] = {
            { "adaptiveBleedSlider", &e.adaptiveOil.alongBleed }, { "adaptiveReliefSlider", &e.adaptiveOil.reliefBlend },
            { "adaptiveReachSlider", &e.adaptiveOil.bleedReach }, { "adaptivePassesSlider", &e.adaptiveOil.blendPasses },
            { "adaptiveEdgeSlider", &e.adaptiveOil.edgeProtection }, { "adaptiveColorSlider", &e.adaptiveOil.colourTolerance },
        };
        for (const auto& [id, value] : bound)
        {
            const auto found = page.controls.find (id);
            ASSERT_NE (found, page.controls.end()) << id;
            // Compares addresses, not values: the slider has to edit this effect's own field, and
            // a copy with an equal value would not do.
            EXPECT_EQ (found->second.floatValue, value) << id;
        }
        const auto& passes = page.controls.at ("adaptivePassesSlider");
        EXPECT_EQ (passes.minimum, 1.0);
        EXPECT_EQ (passes.maximum, 8.0);
        EXPECT_EQ (passes.interval, 1.0);
        // The bleed and relief sliders are left out because they are what switches settling on.
        // The count check requires visibility to be set explicitly, even where the row is shown.
        for (const char* id : { "adaptiveReachSlider", "adaptivePassesSlider", "adaptiveEdgeSlider", "adaptiveColorSlider" })
        {
            ASSERT_TRUE (page.shown.count (id) == 1) << id;
            EXPECT_EQ (page.shown.at (id), c.shown) << id << " bleed " << c.bleed << " relief " << c.relief;
        }
        // Comes after the last use of page, which refers to an object of the panel being taken
        // down.
        e.destroyControls();
    }
    setLayerControlFactory (nullptr);
}

//==============================================================================
TEST_F (AdaptiveOilEffectRender, RepeatsItsBytesAndSettlesOnlyWhenAsked)
{
    const auto photo = cachedNaturePhoto (256);
    const auto first = paint (cachedNaturePhoto (256));
    const auto second = paint (cachedNaturePhoto (256));
    ASSERT_TRUE (first.image != nullptr && second.image != nullptr);
    ASSERT_EQ (first.image->width, photo->width);
    ASSERT_EQ (first.image->height, photo->height);
    EXPECT_TRUE (first.image->equals (*second.image)) << "the same settings and photo give other pixels";
    // The limits below are shares of the pixel count. At 256 x 256 there are 65536 pixels, so more
    // than 6553 must differ from the photo.
    const int n = (int) photo->getPixelCount();
    EXPECT_GT (countDifferent (*first.image, *photo, 12), n / 10) << "the painting is the photo";
    EXPECT_TRUE (first.hadFlow);
    EXPECT_TRUE (first.settled[0]) << "colour not settled";
    EXPECT_TRUE (first.settled[2]) << "relief height not settled";

    // The renderer gets the look: settling, follow amount, the chains' pick-up and fusion.
    EXPECT_FLOAT_EQ (first.settling.bleed, 0.8f);
    // Bleed, reach and passes come from the fixed look. Protection 0.85 and tolerance 0.45 are not
    // set there, so they show the effect's own starting values reaching the renderer.
    EXPECT_FLOAT_EQ (first.settling.reach, 0.5f);
    EXPECT_FLOAT_EQ (first.settling.protection, 0.85f);
    EXPECT_FLOAT_EQ (first.settling.tolerance, 0.45f);
    EXPECT_EQ (first.settling.passes, 3);
    EXPECT_FLOAT_EQ (first.reliefBlend, 0.6f);
    EXPECT_FLOAT_EQ (first.followAmount, 0.4f);
    EXPECT_FLOAT_EQ (first.reliefFusion, 0.6f);   // the chains' depth fusion
    EXPECT_EQ (first.wetness, 0.0f);
    EXPECT_TRUE (first.refreshesWetCanvas);
    EXPECT_EQ (first.refreshInterval, 1) << "the manual dabs after the strokes pick up dab by dab";
    // 0.01 and not 0, so the follow amount can be seen to arrive while the chains stay off.
    const auto straight = paint (cachedNaturePhoto (256), [] (AdaptiveOilEffect& e) { e.macchia.followContours = 0.01f; });
    EXPECT_FALSE (straight.refreshesWetCanvas) << "no chains, yet pick-up on";
    EXPECT_FLOAT_EQ (straight.followAmount, 0.01f);

    // No bleed and no relief blend: no flow image, nothing settled, another painting.
    const auto still = paint (cachedNaturePhoto (256), [] (AdaptiveOilEffect& e) { e.adaptiveOil.alongBleed = 0.0f; e.adaptiveOil.reliefBlend = 0.0f; });
    ASSERT_NE (still.image, nullptr);
    // Needs both amounts at zero: with relief blend alone, as below, the flow image is still made.
    EXPECT_FALSE (still.hadFlow);
    EXPECT_EQ (still.settled, (std::array<bool, 3> { false, false, false }));
    // At 65536 pixels this asks for more than 1310 changed ones.
    EXPECT_GT (countDifferent (*first.image, *still.image, 4), n / 50) << "settling changed nothing";

    // Relief blend alone settles the relief, not the colour.
    const auto reliefOnly = paint (cachedNaturePhoto (256), [] (AdaptiveOilEffect& e) { e.adaptiveOil.alongBleed = 0.0f; });
    EXPECT_TRUE (reliefOnly.hadFlow);
    EXPECT_FALSE (reliefOnly.settled[0]);
    EXPECT_TRUE (reliefOnly.settled[2]);
}

TEST_F (AdaptiveOilEffectRender, OneTileAndManyTilesGiveTheSameBytes)
{
    // The flow image the settling follows is made by tiled GPU operations: cut into tiles
    // of 64 (4 x 4 at this size, with margins) it must give the painting of one tile.
    SxRef<SxImageRgbaBytes> renders[2];
    // 64 forces small tiles, and 0 is also the value put back after each render.
    const int edges[] = { 0, 64 };
    for (int i = 0; i < 2; ++i)
    {
        setTiledOperationTileEdgeForTesting (edges[i]);
        renders[i] = paint (cachedNaturePhoto (256)).image;
        // Put back before the assertion, because a failed ASSERT leaves the test at once and later
        // tests would run with small tiles.
        setTiledOperationTileEdgeForTesting (0);
        ASSERT_NE (renders[i], nullptr);
    }
    EXPECT_TRUE (renders[0]->equals (*renders[1])) << countDifferent (*renders[0], *renders[1], 0) << " pixels differ";
}

TEST_F (AdaptiveOilEffectRender, SavedStackIsRecreatedByClassNameAndPaintsTheSameBytes)
{
    registerDormantEffects();
    registerDormantEffects();   // again: nothing registered twice
    EXPECT_TRUE (isRegisteredLayerClassName ("AdaptiveOilEffect"));

    SxPropertySet stack;
    // Lives outside the block so that the first scene is gone before the second is built. Only the
    // saved stack and this image carry over.
    SxRef<SxImageRgbaBytes> before;
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto* effect = scene.add (std::make_unique<AdaptiveOilEffect>());
        fixLook (*effect);
        // Differs from the 1.0 of the fixed look, so the opacity has to survive saving too if the
        // bytes are to match.
        effect->opacity = 0.8f;
        EXPECT_EQ (getLayerClassName (*effect), juce::String ("AdaptiveOilEffect"));
        before = scene.render();
        scene.manager.saveLayers (stack, nullptr);
    }
    PaintingScene again (cachedNaturePhoto (256));
    EXPECT_EQ (again.manager.loadLayers (stack, &again, nullptr, false), 0);
    // Must hold before layer 1 is fetched by index below.
    ASSERT_EQ (again.manager.getNumLayers(), 2);
    auto* loaded = dynamic_cast<AdaptiveOilEffect*> (again.manager.getLayers()[1]);
    // The cast gives null if the saved class name produced a layer of another type.
    ASSERT_NE (loaded, nullptr);
    EXPECT_FLOAT_EQ (loaded->adaptiveOil.alongBleed, 0.8f);
    EXPECT_FLOAT_EQ (loaded->adaptiveOil.blendPasses, 3.0f);
    auto after = again.render();
    ASSERT_TRUE (before != nullptr && after != nullptr);
    EXPECT_TRUE (before->equals (*after));
}

TEST_F (AdaptiveOilEffectRender, AwkwardPhotosGiveDefinedBytes)
{
    // The pixel function gives the colour at x, y, so each photo is described by a rule and needs
    // no image file.
    struct Case { const char* what; int w, h; std::function<std::uint32_t (int, int)> pixel; };
    const Case cases[] = {
        { "one colour", 64, 48, [] (int, int) { return PackedArgb::fromArgb (255, 120, 140, 90); } },
        { "one pixel", 1, 1, [] (int, int) { return PackedArgb::fromArgb (255, 200, 30, 30); } },
        { "a sliver", 3, 200, [] (int, int y) { return PackedArgb::fromArgb (255, (std::uint8_t) y, 80, 160); } },
        { "transparent", 40, 40, [] (int, int) { return 0u; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Builds a new image on each call, so the two renders compared below share no photo
        // object.
        auto make = [&] {
            SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (c.w, c.h));
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    photo->setPixel (c.pixel (x, y), x, y);
            return photo;
        };
        // The same bytes twice is what counts as defined here; how the painting looks is not
        // judged.
        const auto a = paint (make()), b = paint (make());
        ASSERT_TRUE (a.image != nullptr && b.image != nullptr);
        EXPECT_EQ (a.image->width, c.w);
        EXPECT_EQ (a.image->height, c.h);
        EXPECT_TRUE (a.image->equals (*b.image));
    }
}


TEST_F (AdaptiveOilEffectRender, PaintsItsRecordedBytes)
{
    // The 256 px nature photo at the fixed look: any change to the settling's arithmetic,
    // walk or sampling (or the rest of the render) shows as another hash.
    const auto painted = paint (cachedNaturePhoto (256));
    ASSERT_NE (painted.image, nullptr);
    // Takes each pixel's four bytes from the lowest up, mixing each in by XOR and then
    // multiplying, with unsigned overflow wrapping. The order matters, so two differing pixels
    // that change places also alter the result. Shifting the packed value, instead of reading
    // memory, keeps the hash independent of the machine's byte order.
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < painted.image->getPixelCount(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            h = (h ^ ((painted.image->pixels[i] >> shift) & 0xffu)) * 1099511628211ull;
    // Belongs to this photo, size, look and hash loop together, so an intended change to any of
    // them calls for a newly recorded number.
    EXPECT_EQ (h, 10535492472700916618ull);
}
