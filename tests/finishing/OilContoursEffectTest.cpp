#include "TrattoTestSupport.h"

#include "finishing/FinishingRegistration.h"
#include "finishing/contours/TrattoMask.h"

#include "effects/oilcontours/OilContoursEffect.h"
#include "layers/LayerRegistry.h"
#include "layers/RenderRequest.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

namespace
{
    /** The long side of the sample photo: large enough for a line drawing of its forms. */
    constexpr int kSide = 512;

    SxPropertySet savedKeys (Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, nullptr);
        return set;
    }

    /** Fixed look values, so renders don't depend on the random look. */
    void fixLook (OilContoursEffect& e)
    {
        e.look.seed = 42.0f;
        e.look.mVariation = 0.3f;
        e.look.mBrushSize = 0.1f;
        e.look.bristleDepth = 0.3f;
        e.look.bristleStrength = 0.4f;
        e.impressionism.bristleCanvasStyle = 0;
        e.opacity = 1.0f;
        e.contours.contourDetail = 0.6f;
        e.contours.contourWidth = 0.7f;
    }

    /** A button with the component ID the effect's handler reads. */
    struct NamedControl : juce::Component
    {
        explicit NamedControl (const char* id) { setComponentID (id); }
    };

    class OilContoursRender : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            BuiltContentBundle::install();
            installOilContourGuide();
            if (cachedNaturePhoto (kSide) == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
        }

        void TearDown() override
        {
            scene.reset();
            clearLayerPrototypes();
        }

        /** The photo painted by one fixed-look effect in a new scene (kept until the
            next paint); effect points at the scene's effect. */
        SxRef<SxImageRgbaBytes> paint (SxRef<SxImageRgbaBytes> photo)
        {
            scene = std::make_unique<PaintingScene> (std::move (photo));
            auto made = std::make_unique<OilContoursEffect>();
            fixLook (*made);
            effect = scene->add (std::move (made));
            return scene->render();
        }

        std::unique_ptr<PaintingScene> scene;
        OilContoursEffect* effect = nullptr;

        static int differingPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
        {
            int n = 0;
            for (size_t i = 0; i < a.getPixelCount(); ++i)
                n += a.pixels[i] != b.pixels[i] ? 1 : 0;
            return n;
        }
    };
}

//==============================================================================
TEST (OilContoursEffect, HookAnswersAndNewLayerValues)
{
    OilContoursEffect e;
    EXPECT_EQ (e.getDisplayName(), juce::String ("Oil Contours"));
    EXPECT_EQ (e.getTypeKey(), juce::String ("Oil Contours"));
    EXPECT_EQ (getLayerClassName (e), juce::String ("OilContoursEffect"));
    EXPECT_FALSE (e.showsFillStyle());
    EXPECT_FALSE (e.showsBristleDepth());
    EXPECT_TRUE (e.usesBristleControls());
    EXPECT_FLOAT_EQ (e.getMaxBristleDepth(), 1.0f);
    EXPECT_FLOAT_EQ (e.getMinDetailSize(), 0.02f);
    EXPECT_FLOAT_EQ (e.getMaxDetailSize(), 0.2f);
    EXPECT_FLOAT_EQ (e.getDetailDensityScale(), 1.2f);
    EXPECT_FLOAT_EQ (e.getShininess(), 14.0f);   // the oil-fusion family's

    // The size scale over the detail size's range, t = (size - 0.02) / 0.18 clamped.
    struct Row { float size, scale; };
    for (auto row : { Row { 0.02f, 0.15f * 1.18f }, Row { 0.11f, 0.15f * 1.14f * 1.125f },
                      Row { 0.2f, 0.15f * 1.10f * 1.25f }, Row { 0.5f, 0.15f * 1.10f * 1.25f } })
    {
        e.look.mBrushSize = row.size;
        EXPECT_NEAR (e.getDetailSizeScale(), row.scale, 1.0e-6f) << row.size;
    }

    OilContoursEffect fresh;
    EXPECT_FLOAT_EQ (fresh.contours.contourDetail, 0.65f);
    EXPECT_FLOAT_EQ (fresh.contours.contourWidth, 0.65f);
    EXPECT_EQ (fresh.contours.strokeVariationSeed, 0);
    EXPECT_EQ (fresh.look.strokeFillStyle, 2);
    EXPECT_FALSE (fresh.look.conformToMask);
    EXPECT_GE (fresh.look.mBrushSize, 0.02f);
    EXPECT_LE (fresh.look.mBrushSize, 0.2f);

    // Dabs fade with the outline; the seed adds the stroke variation to the rounded variation.
    EXPECT_FLOAT_EQ (fresh.maskOpacity (0), 0.0f);
    EXPECT_FLOAT_EQ (fresh.maskOpacity (51), 0.2f);
    EXPECT_FLOAT_EQ (fresh.maskOpacity (255), 1.0f);
    fresh.look.mVariation = 0.0125f;   // 12.5 rounds away from zero
    fresh.contours.strokeVariationSeed = 1000;
    EXPECT_EQ (fresh.strokeSeed(), 1013);

    // Reset and random looks keep the outline within the Part's spans.
    fresh.contours.contourDetail = 0.1f;
    fresh.contours.strokeVariationSeed = 5;
    fresh.look.strokeFillStyle = 0;
    fresh.resetToDefaults();
    EXPECT_FLOAT_EQ (fresh.contours.contourDetail, 0.65f);
    EXPECT_EQ (fresh.contours.strokeVariationSeed, 0);
    EXPECT_EQ (fresh.look.strokeFillStyle, 2);
    for (int i = 0; i < 20; ++i)
    {
        fresh.randomize();
        EXPECT_GE (fresh.contours.contourDetail, 0.45f);
        EXPECT_LE (fresh.contours.contourDetail, 0.85f);
        EXPECT_GE (fresh.contours.contourWidth, 0.35f);
        EXPECT_LE (fresh.contours.contourWidth, 0.8f);
        EXPECT_EQ (fresh.look.strokeFillStyle, 2);
    }
}

TEST (OilContoursEffect, ContourGuideIsThePenEngineUnderItsNestedClassName)
{
    OilContoursEffect::TrattoMask guide;
    EXPECT_EQ (getLayerClassName (guide), juce::String ("OilContoursEffect::TrattoMask"));
    EXPECT_EQ (guide.getDisplayName(), juce::String ("Tratto"));
    EXPECT_EQ (guide.getTypeKey(), juce::String ("Tratto"));
    EXPECT_EQ (getLayerClassName (*guide.createInstance()), juce::String ("Tratto"));   // shares the engine's entry

    // The guide's look is the line-art outline of the effect's detail and width.
    guide.settings.edgeType = 2;
    guide.settings.lostEdges = 0.5f;
    guide.setOutline (0.3f, 0.8f);
    EXPECT_EQ (guide.settings.edgeType, 6);
    EXPECT_FLOAT_EQ (guide.settings.smoothing, 0.3f);
    EXPECT_FLOAT_EQ (guide.settings.outlineSize, 0.8f);
    EXPECT_FLOAT_EQ (guide.settings.tensorSmoothing, 0.3f);
    EXPECT_FLOAT_EQ (guide.settings.lostEdges, 0.0f);

    // It traces the request's photo itself, not the source image.
    auto photo = discPhoto (64, 20.0f);
    RenderRequest request;
    request.baseImage = photo.get();
    request.belowImage = photo.get();
    EXPECT_EQ (guide.getContourSource (request), photo.get());
}

TEST (OilContoursEffect, KeysRoundTripAndHoldTheFixedValues)
{
    OilContoursEffect e;
    fixLook (e);
    e.contours.strokeVariationSeed = 321;
    e.look.strokeFillStyle = 0;     // a detail pass of this kind always strokes through its outline
    e.look.conformToMask = true;
    const auto set = savedKeys (e);
    EXPECT_EQ (set.getIntValue ("oilContourRendererVersion"), 3);
    EXPECT_FLOAT_EQ ((float) set.getDoubleValue ("contourDetail"), 0.6f);
    EXPECT_FLOAT_EQ ((float) set.getDoubleValue ("contourWidth"), 0.7f);
    EXPECT_EQ (set.getIntValue ("strokeVariationSeed"), 321);
    EXPECT_EQ (set.getIntValue ("strokeFillStyle", -1), 2);
    EXPECT_EQ (set.getIntValue ("conformToMask", -1), 0);
    EXPECT_TRUE (set.containsKey ("blendAcross"));   // the oil-fusion keys come first

    OilContoursEffect loaded;
    loaded.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (loaded.contours.contourDetail, 0.6f);
    EXPECT_FLOAT_EQ (loaded.contours.contourWidth, 0.7f);
    EXPECT_EQ (loaded.contours.strokeVariationSeed, 321);
    EXPECT_FLOAT_EQ (loaded.look.mBrushSize, e.look.mBrushSize);
    EXPECT_FLOAT_EQ (loaded.look.seed, 42.0f);
    const auto again = savedKeys (loaded);
    EXPECT_EQ (again.getPairMap(), set.getPairMap());

    // Out-of-range values are kept to their ranges; no number reads as the default.
    struct Case { const char* key; const char* stored; float detail, width; int variation; };
    for (auto c : { Case { "strokeVariationSeed", "2000000", 0.6f, 0.7f, 999999 },
                    Case { "strokeVariationSeed", "-4", 0.6f, 0.7f, 0 },
                    Case { "contourDetail", "7", 1.0f, 0.7f, 321 },
                    Case { "contourWidth", "-1", 0.6f, 0.0f, 321 },
                    Case { "contourWidth", "nan", 0.6f, 0.65f, 321 } })
    {
        SxPropertySet changed (set);
        changed.setString (c.key, c.stored);
        OilContoursEffect l;
        l.loadSettings (changed, nullptr);
        EXPECT_FLOAT_EQ (l.contours.contourDetail, c.detail) << c.key << " " << c.stored;
        EXPECT_FLOAT_EQ (l.contours.contourWidth, c.width) << c.key << " " << c.stored;
        EXPECT_EQ (l.contours.strokeVariationSeed, c.variation) << c.key << " " << c.stored;
    }

    // Vary Brush Strokes steps the variation round to 0 and records an undo state.
    PaintingScene scene (flatPhoto (8, 8, PackedArgb::fromArgb (255, 90, 90, 90)));
    auto* layer = scene.add (std::make_unique<OilContoursEffect>());
    SxPropertySet top (set);
    top.setInt ("strokeVariationSeed", 2000000);
    layer->loadSettings (top, nullptr);
    EXPECT_EQ (layer->contours.strokeVariationSeed, 999999);
    NamedControl vary ("varyBrushStrokesButton");
    const int undo = scene.undoSnapshots;
    layer->controlChanged (&vary);
    EXPECT_EQ (layer->contours.strokeVariationSeed, 0);
    EXPECT_EQ (scene.undoSnapshots, undo + 1);
    layer->controlChanged (&vary);
    EXPECT_EQ (layer->contours.strokeVariationSeed, 1);
}

TEST (OilContoursEffect, AContourOnlyLayoutLoadsWithANewDetailPassesValues)
{
    SxPropertySet set;
    set.setInt ("edgeType", 6);
    set.setFloat ("contourSeed", 7.0f);
    set.setFloat ("smoothing", 0.3f);
    set.setFloat ("layerOpacity", 0.5f);

    OilContoursEffect e;
    e.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (e.look.seed, 7.0f);
    EXPECT_FLOAT_EQ (e.look.mVariation, 0.5f);
    EXPECT_FLOAT_EQ (e.look.mBrushSize, 0.12f);
    EXPECT_FLOAT_EQ (e.look.bristleDepth, 0.18f);
    EXPECT_FLOAT_EQ (e.contours.contourDetail, 0.3f);
    EXPECT_FLOAT_EQ (e.contours.contourWidth, 0.65f);   // no "contourWidth", no "outlineSize"
    EXPECT_FLOAT_EQ (e.opacity, 0.5f);         // the set's own keys win
    EXPECT_FLOAT_EQ (e.look.saturation, 0.15f);     // the others are a new detail pass's
    EXPECT_FLOAT_EQ (e.oilFusion.reliefFusion, 0.2f);
    EXPECT_EQ (e.look.strokeFillStyle, 2);

    set.setFloat ("outlineSize", 0.9f);
    set.setFloat ("contourWidth", 0.4f);
    e.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (e.contours.contourWidth, 0.4f);    // the own key before the older one
}

//==============================================================================
TEST_F (OilContoursRender, PaintsAlongTheOutlineAndRepeatsItsBytes)
{
    const auto photo = cachedNaturePhoto (kSide);
    const auto a = paint (cachedNaturePhoto (kSide));
    ASSERT_NE (a, nullptr);
    ASSERT_NE (effect->getContourGuide(), nullptr);
    EXPECT_EQ (effect->getContourGuide()->getOutlineBuildCount(), 1);
    const auto b = paint (cachedNaturePhoto (kSide));
    ASSERT_NE (b, nullptr);
    EXPECT_TRUE (a->equals (*b)) << "the same settings and photo give other pixels";

    // The strokes change the photo near its outline only (the mask is the thin line art).
    const auto* outline = effect->getContourGuide()->getOutlineMask();
    ASSERT_NE (outline, nullptr);
    int lines = 0;
    for (size_t i = 0; i < (size_t) outline->width * (size_t) outline->height; ++i)
        lines += outline->pixels[i] > 0 ? 1 : 0;
    const int changed = differingPixels (*a, *photo);
    EXPECT_GT (lines, 0);
    EXPECT_GT (changed, lines / 4);
    EXPECT_LT (changed, (int) photo->getPixelCount() / 4);
}

TEST_F (OilContoursRender, AnotherStrokeVariationMovesTheStrokesAndKeepsTheOutline)
{
    const auto before = paint (cachedNaturePhoto (kSide));
    auto* e = effect;
    ASSERT_NE (before, nullptr);
    auto* guide = e->getContourGuide();
    ASSERT_NE (guide, nullptr);

    e->contours.strokeVariationSeed = 1;
    e->setNeedsRender (true);
    const auto after = scene->render();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (e->getContourGuide(), guide);
    EXPECT_EQ (guide->getOutlineBuildCount(), 1) << "the outline was traced again";
    EXPECT_FALSE (before->equals (*after));

    e->contours.contourWidth = 0.2f;   // an outline setting traces again
    e->setNeedsRender (true);
    ASSERT_NE (scene->render(), nullptr);
    EXPECT_EQ (guide->getOutlineBuildCount(), 2);
}

TEST_F (OilContoursRender, APhotoOfOneColourOrOnePixelComesBackUnpainted)
{
    for (auto size : { 96, 1 })
    {
        SCOPED_TRACE (size);
        const auto flat = flatPhoto (size, size, PackedArgb::fromArgb (255, 120, 140, 90));
        const auto result = paint (SxRef<SxImageRgbaBytes> (flat->clone()));
        auto* e = effect;
        ASSERT_NE (result, nullptr);
        EXPECT_TRUE (result->equals (*flat));
        ASSERT_NE (e->getContourGuide(), nullptr);
        auto* outline = e->getContourGuide()->getOutlineMask();
        ASSERT_NE (outline, nullptr);
        for (size_t i = 0; i < (size_t) outline->width * (size_t) outline->height; ++i)
            ASSERT_EQ (outline->pixels[i], 0);
    }
}

TEST_F (OilContoursRender, SourceImageIsThePhotoAtTheSizeBelowAndOpaque)
{
    OilContoursEffect e;
    RenderRequest none;
    EXPECT_EQ (e.selectSourceImage (none), nullptr);

    SxRef<SxImageRgbaBytes> photo (flatPhoto (40, 20, PackedArgb::fromArgb (0, 200, 10, 10)));
    SxRef<SxImageRgbaBytes> below (SxImageRgbaBytes::createBlank (80, 40));
    RenderRequest request;
    request.baseImage = photo.get();
    request.belowImage = below.get();
    auto* source = e.selectSourceImage (request);
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->width, 80);
    EXPECT_EQ (source->height, 40);
    EXPECT_EQ (source->getPixel (79, 39), PackedArgb::fromArgb (255, 200, 10, 10));

    // Without an image below, the photo's own size.
    request.belowImage = nullptr;
    source = e.selectSourceImage (request);
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->width, 40);

    // The effect mask is the outline at the size below; all 0 without a guide's outline.
    request.belowImage = below.get();
    SxRef<SxImageAlphaByte> mask (e.buildMask (request));
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->width, 80);
    EXPECT_EQ (mask->height, 40);
}

TEST_F (OilContoursRender, SavedStackIsRecreatedByClassNameAndPaintsTheSamePixels)
{
    registerFinishingLayerPrototypes();
    SxPropertySet stack;
    SxRef<SxImageRgbaBytes> before;
    {
        PaintingScene scene (cachedNaturePhoto (kSide));
        auto e = std::make_unique<OilContoursEffect>();
        fixLook (*e);
        e->contours.strokeVariationSeed = 17;
        scene.add (std::move (e));
        before = scene.render();
        scene.manager.saveLayers (stack, nullptr);
    }
    EXPECT_EQ (stack.getValue ("ClassName1"), juce::String ("OilContoursEffect"));
    PaintingScene again (cachedNaturePhoto (kSide));
    EXPECT_EQ (again.manager.loadLayers (stack, &again, nullptr, false), 0);
    ASSERT_EQ (again.manager.getNumLayers(), 2);
    auto after = again.render();
    ASSERT_TRUE (before != nullptr && after != nullptr);
    EXPECT_TRUE (before->equals (*after));
}

TEST_F (OilContoursRender, DabsFadedByTheOutlineKeepThePaintsBrightness)
{
    // A light and a dark half meeting along a slanted line, of one green: any paint taken from
    // the photo has that green, and a dab faded by the soft outline must lay it over
    // the same green. Laid over as straight colour, the premultiplied paint took its
    // fade twice: a dab at half strength kept three quarters of the green (dark specks).
    constexpr int side = 384;
    SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (side, side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            photo->setPixel (x < side / 2 + (y - side / 2) / 3 ? PackedArgb::fromArgb (255, 240, 150, 90)
                                                                : PackedArgb::fromArgb (255, 30, 150, 120), x, y);
    const auto painted = paint (SxRef<SxImageRgbaBytes> (photo->clone()));
    ASSERT_NE (painted, nullptr);

    int changed = 0, darkened = 0;
    double green = 0.0;
    for (size_t i = 0; i < photo->getPixelCount(); ++i)
        if (painted->pixels[i] != photo->pixels[i])
        {
            const int g = PackedArgb::getGreen (painted->pixels[i]);
            ++changed;
            green += g;
            darkened += g < 125 ? 1 : 0;
        }
    ASSERT_GT (changed, side);
    EXPECT_GT (green / changed, 143.0) << "the painted outline is darker than its paint";
    EXPECT_LT (darkened, changed / 50) << darkened << " of " << changed << " painted pixels lost a sixth of their green";
}
