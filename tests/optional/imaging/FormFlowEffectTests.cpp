#include "tests/layers/PaintingScene.h"

#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/formflow/FormFlowEffect.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"

#include <cmath>
#include <limits>

/* The form-flow effect on the painting pipeline: a 256 px nature photo paints the same
   bytes twice, and other bytes without the form steps; a saved stack naming the class
   is made again by name and paints the same; the keys come back as saved and stored
   values out of range or no numbers load clamped or as their defaults; flat and tiny
   photos paint defined pixels; the fixed look paints its recorded bytes; no place of
   the picture stays bare. */
namespace formflowtest
{
    constexpr int photoSide = 256;

    /** The built bundle and a nature photo; skipped without GL or the photo. */
    class FormFlowEffectTest : public NaturePhotoPaintingTest
    {
    protected:
        FormFlowEffectTest() : NaturePhotoPaintingTest (photoSide) {}

        /** A new effect with a fixed look, so that two effects paint the same (a new
            layer and a reset draw a random look). */
        static std::unique_ptr<FormFlowEffect> fixedEffect()
        {
            seedSystemRandom (20261216);
            auto e = std::make_unique<FormFlowEffect>();
            fixLook (*e);
            return e;
        }

        static void fixLook (FormFlowEffect& e)
        {
            e.look.seed = 42.0f;
            e.look.mBrushSize = 0.4f;
            e.look.mVariation = 0.3f;
            e.look.spill = 0.3f;
            e.look.bristleDepth = 0.5f;
            e.look.bristleStrength = 0.6f;
            e.macchia.castShadowStrength = 0.4f;
        }

        /** The stack with one form-flow layer over the photo, composited. */
        static SxRef<SxImageRgbaBytes> paint (SxRef<SxImageRgbaBytes> photo)
        {
            PaintingScene scene (std::move (photo));
            scene.add (fixedEffect());
            return scene.render();
        }
    };

    /** A w x h picture of the colour words the function gives. */
    SxRef<SxImageRgbaBytes> makePicture (int w, int h, const std::function<uint32_t (int, int)>& word)
    {
        auto image = makeImage (w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->pixels[(size_t) y * (size_t) w + (size_t) x] = word (x, y);
        return image;
    }
}

using namespace formflowtest;

TEST_F (FormFlowEffectTest, PaintsThePhotoAndRepeatsItsBytes)
{
    const auto photo = cachedNaturePhoto (photoSide);
    auto first = paint (cachedNaturePhoto (photoSide));
    auto second = paint (cachedNaturePhoto (photoSide));
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EXPECT_TRUE (first->equals (*second)) << "the same settings and photo give other pixels";
    EXPECT_GT (countDifferent (*first, *photo), (int) first->getPixelCount() / 4) << "hardly painted";

    // The settle passes and the form change the picture: with neither, other pixels.
    PaintingScene plain (cachedNaturePhoto (photoSide));
    auto* still = plain.add (fixedEffect());
    still->formFlow.formFollow = still->formFlow.formBleed = still->formFlow.formRelief = 0.0f;
    auto unsettled = plain.render();
    ASSERT_NE (unsettled, nullptr);
    EXPECT_FALSE (first->equals (*unsettled));
}

TEST_F (FormFlowEffectTest, PaintsItsRecordedBytes)
{
    // The 256 px nature photo at the fixed look (wet pickup, colour, normals and height
    // settled): any change to the dabs, the pickup, the settling or the rest of the render
    // shows as another hash. (Recorded again when the pinholes the grid left were
    // covered: the covering dabs change the picture around them.)
    const auto painted = paint (cachedNaturePhoto (photoSide));
    ASSERT_NE (painted, nullptr);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < painted->getPixelCount(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            h = (h ^ ((painted->pixels[i] >> shift) & 0xffu)) * 1099511628211ull;
    EXPECT_EQ (h, 3607077674534437595ull);
}

TEST_F (FormFlowEffectTest, AFullCoatLeavesNoPinholesAndThinPaintKeepsItsGaps)
{
    // The grid places every dab on its own: without the covering rounds a full coat left
    // specks and slivers under no dab's paint (about one place in a thousand), where the
    // layer below showed through. Thin paint leaves wide gaps between its dabs by design:
    // those stay.
    struct Case { const char* name; float thickness, density, follow, bleed; bool fullCoat; } cases[] = {
        { "full coat", 1.0f, 2.0f, 0.65f, 0.65f, true },
        { "full coat, no form steps", 1.0f, 2.0f, 0.0f, 0.0f, true },
        { "thin paint", 0.0f, 1.0f, 0.65f, 0.65f, false },
    };
    for (const auto& c : cases)
    {
        PaintingScene scene (cachedNaturePhoto (photoSide));
        auto* effect = scene.add (fixedEffect());
        effect->look.brushThickness = c.thickness;
        effect->macchia.randomizedFoundationDensity = c.density;
        effect->formFlow.formFollow = c.follow;
        effect->formFlow.formBleed = c.bleed;
        ASSERT_NE (scene.render(), nullptr) << c.name;
        const auto* strokes = effect->getStrokeImage();
        ASSERT_NE (strokes, nullptr) << c.name;
        int bare = 0;
        for (size_t i = 0; i < strokes->getPixelCount(); ++i)
            bare += PackedArgb::getAlpha (strokes->pixels[i]) < 128 ? 1 : 0;
        if (c.fullCoat)
            EXPECT_EQ (bare, 0) << c.name;
        else
            EXPECT_GT (bare, (int) strokes->getPixelCount() / 5) << c.name;
    }
}

TEST_F (FormFlowEffectTest, KeysComeBackAsSavedAndStoredValuesLoadInRange)
{
    FormFlowEffect saved;
    saved.formFlow.formFollow = 0.2f;
    saved.formFlow.formBleed = 0.3f;
    saved.formFlow.formRelief = 0.9f;
    saved.formFlow.formReach = 0.1f;
    saved.formFlow.formProtection = 0.75f;
    saved.formFlow.formTolerance = 0.6f;
    saved.formFlow.formPasses = 7.0f;
    SxPropertySet set;
    saved.saveSettings (set, nullptr);
    EXPECT_EQ (set.getIntValue ("formFlowVersion", 0), 2);

    FormFlowEffect loaded;
    loaded.loadSettings (set, nullptr);
    EXPECT_EQ (loaded.formFlow.formFollow, 0.2f);
    EXPECT_EQ (loaded.formFlow.formBleed, 0.3f);
    EXPECT_EQ (loaded.formFlow.formRelief, 0.9f);
    EXPECT_EQ (loaded.formFlow.formReach, 0.1f);
    EXPECT_EQ (loaded.formFlow.formProtection, 0.75f);
    EXPECT_EQ (loaded.formFlow.formTolerance, 0.6f);
    EXPECT_EQ (loaded.formFlow.formPasses, 7.0f);
    SxPropertySet again;
    loaded.saveSettings (again, nullptr);
    EXPECT_EQ (again.createXml()->toString(), set.createXml()->toString());

    // Stored values beyond their ranges, no numbers or missing.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* key; float stored; bool present; float FormFlowLook::*member; float expected; };
    const Case cases[] = {
        { "formPasses", 0.0f, true, &FormFlowLook::formPasses, 1.0f },
        { "formPasses", 9.7f, true, &FormFlowLook::formPasses, 8.0f },
        { "formPasses", 2.5f, true, &FormFlowLook::formPasses, 3.0f },
        { "formPasses", 1.0e30f, true, &FormFlowLook::formPasses, 8.0f },
        { "formPasses", -2147483648.0f, true, &FormFlowLook::formPasses, 1.0f },
        { "formPasses", nan, true, &FormFlowLook::formPasses, 4.0f },
        { "formPasses", inf, true, &FormFlowLook::formPasses, 4.0f },
        { "formPasses", 0.0f, false, &FormFlowLook::formPasses, 4.0f },
        { "formFollow", 2.0f, true, &FormFlowLook::formFollow, 1.0f },
        { "formBleed", -1.0f, true, &FormFlowLook::formBleed, 0.0f },
        { "formRelief", inf, true, &FormFlowLook::formRelief, 0.5f },
        { "formReach", nan, true, &FormFlowLook::formReach, 0.4f },
        { "formProtection", 0.0f, false, &FormFlowLook::formProtection, 0.85f },
        { "formTolerance", -inf, true, &FormFlowLook::formTolerance, 0.45f },
    };
    for (const auto& c : cases)
    {
        SxPropertySet stored = set;
        stored.removeValue (c.key);
        if (c.present)
            stored.setFloat (c.key, c.stored);
        FormFlowEffect e;
        e.loadSettings (stored, nullptr);
        EXPECT_EQ (e.formFlow.*(c.member), c.expected) << c.key << " stored as " << c.stored << (c.present ? "" : " (missing)");
    }
}

TEST_F (FormFlowEffectTest, SavedStackIsMadeAgainByClassNameAndPaintsTheSame)
{
    registerDormantEffects();
    SxPropertySet saved;
    SxRef<SxImageRgbaBytes> before;
    {
        PaintingScene scene (cachedNaturePhoto (photoSide));
        auto* effect = scene.add (fixedEffect());
        effect->formFlow.formPasses = 2.0f;
        before = scene.render();
        effect->visitOwner (nullptr);
        scene.manager.saveLayers (saved, nullptr);
    }
    EXPECT_EQ (saved.getValue ("ClassName1"), "FormFlowEffect");

    PaintingScene again (cachedNaturePhoto (photoSide));
    EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
    ASSERT_EQ (again.manager.getNumLayers(), 2);
    auto* loaded = dynamic_cast<FormFlowEffect*> (again.manager.getLayers()[1]);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (loaded->formFlow.formPasses, 2.0f);
    auto after = again.render();
    ASSERT_TRUE (before != nullptr && after != nullptr);
    EXPECT_TRUE (before->equals (*after));
}

TEST_F (FormFlowEffectTest, FlatAndTinyPhotosPaintDefinedPixels)
{
    struct Case { const char* name; int w, h; bool flat; };
    const Case cases[] = { { "one colour", 96, 64, true }, { "one pixel", 1, 1, false }, { "one row", 40, 1, false } };
    for (const auto& c : cases)
    {
        auto make = [&]
        {
            return makePicture (c.w, c.h, [&] (int x, int y) {
                return c.flat ? PackedArgb::fromArgb (255, 90, 140, 60)
                              : PackedArgb::fromArgb (255, (uint8_t) (x * 6), (uint8_t) (y * 6), 100);
            });
        };
        auto first = paint (make());
        auto second = paint (make());
        ASSERT_TRUE (first != nullptr && second != nullptr) << c.name;
        EXPECT_EQ (first->width, c.w) << c.name;
        EXPECT_TRUE (first->equals (*second)) << c.name;
    }
}
