#include "../layers/PaintingScene.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"

#include <cmath>
#include <map>
#include <typeinfo>

/* One table over every painting effect the application registers: a new effect is
   covered the day it is registered. Each effect paints a look drawn from fixed seeds
   over the whole picture; the same look paints the same bytes twice, a saved stack
   comes back by the effect's stored name and paints the same bytes, the result is a
   painting rather than the photo, and a bright marker of the photo is painted where
   the photo has it. */

namespace
{
    struct RegisteredEffect
    {
        juce::String storedName;
        const VelmoriaEffect* prototype;
    };

    /** Every prototype of the application's registries that is a painting effect. */
    std::vector<RegisteredEffect> registeredPaintingEffects()
    {
        clearLayerPrototypes();
        registerFinishingLayerPrototypes();
        registerPaintingEffectPrototypes();
        registerBrushEffectPrototypes();
        std::vector<RegisteredEffect> effects;
        for (auto* prototype : getLayerPrototypes())
            if (auto* effect = dynamic_cast<const VelmoriaEffect*> (prototype))
                effects.push_back ({ getLayerClassName (*prototype), effect });
        return effects;
    }

    /** A fresh instance of the prototype with a look drawn from fixed seeds, painting
        the whole picture at full opacity. */
    std::unique_ptr<VelmoriaEffect> seededEffect (const VelmoriaEffect& prototype)
    {
        seedSystemRandom (20240517);
        seedSharedRandom (20240517);
        auto layer = prototype.createInstance();
        layer->randomize();
        std::unique_ptr<VelmoriaEffect> effect (dynamic_cast<VelmoriaEffect*> (layer.release()));
        effect->seed = 7.0f;
        effect->strokeFillStyle = 0;
        effect->opacity = 1.0f;
        return effect;
    }

    int countDifferent (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int tolerance)
    {
        int n = 0;
        for (size_t i = 0; i < a.getPixelCount(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs ((int) ((a.pixels[i] >> shift) & 0xffu) - (int) ((b.pixels[i] >> shift) & 0xffu)) > tolerance)
                {
                    ++n;
                    break;
                }
        return n;
    }

    float luminance (uint32_t p)
    {
        return 0.299f * (float) PackedArgb::getRed (p) + 0.587f * (float) PackedArgb::getGreen (p)
             + 0.114f * (float) PackedArgb::getBlue (p);
    }

    /** Centre and area of the bright pixels (luminance above 160). */
    struct BrightBlob
    {
        double x = 0.0, y = 0.0;
        int area = 0;
    };

    BrightBlob brightBlob (const SxImageRgbaBytes& image)
    {
        BrightBlob b;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (luminance (image.getPixel (x, y)) > 160.0f)
                {
                    b.x += x;
                    b.y += y;
                    ++b.area;
                }
        if (b.area > 0)
        {
            b.x /= b.area;
            b.y /= b.area;
        }
        return b;
    }

    /** A dark green-grey photo with a soft diagonal shading and one bright square. */
    SxRef<SxImageRgbaBytes> markerPhoto (int width, int height, int left, int top, int side)
    {
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int shade = (x + 2 * y) * 30 / (width + 2 * height);
                uint32_t p = PackedArgb::fromArgb (255, (uint8_t) (55 + shade), (uint8_t) (75 + shade), (uint8_t) (65 + shade));
                if (x >= left && x < left + side && y >= top && y < top + side)
                    p = PackedArgb::fromArgb (255, 250, 240, 205);
                photo->setPixel (p, x, y);
            }
        return photo;
    }

    constexpr int kSide = 256;

    /** Renders of a nature photo with the built bundle; skipped without GL or photo. */
    class RegisteredEffectTable : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! GPUImageOpenGLESContext::isGpuAvailable())
                GTEST_SKIP() << "no GL context";
            BuiltContentBundle::install();
            if (cachedNaturePhoto (kSide) == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
        }

        void TearDown() override
        {
            clearLayerPrototypes();
            clearStrokeFields();
        }
    };
}

TEST_F (RegisteredEffectTable, EveryEffectRepeatsItsBytesComesBackByItsStoredNameAndPaintsThePhoto)
{
    const auto effects = registeredPaintingEffects();
    ASSERT_GE (effects.size(), 15u);
    const auto photo = cachedNaturePhoto (kSide);
    const int n = (int) photo->getPixelCount();

    for (const auto& registered : effects)
    {
        SCOPED_TRACE (registered.storedName.toStdString());
        SxRef<SxImageRgbaBytes> renders[2];
        SxPropertySet saved;
        bool paintsInsideItsMask = false;
        for (auto& render : renders)
        {
            PaintingScene scene (cachedNaturePhoto (kSide));
            auto* effect = scene.add (seededEffect (*registered.prototype));
            render = scene.render();
            ASSERT_NE (render, nullptr);
            saved = {};
            scene.manager.saveLayers (saved, nullptr);
            paintsInsideItsMask = effect->strokeFillStyle == 2;
        }
        EXPECT_TRUE (renders[0]->equals (*renders[1])) << "the same look and photo give other pixels";
        // An effect that keeps its strokes inside its own mask (an outline) paints a
        // few lines only; every other one paints the whole picture.
        EXPECT_GT (countDifferent (*renders[0], *photo, 0), paintsInsideItsMask ? 10 : n / 50) << "the painting is the photo";

        EXPECT_EQ (saved.getValue ("ClassName1"), registered.storedName);
        PaintingScene again (cachedNaturePhoto (kSide));
        EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
        ASSERT_EQ (again.manager.getNumLayers(), 2);
        auto* loaded = again.manager.getLayers()[1];
        EXPECT_TRUE (typeid (*loaded) == typeid (*registered.prototype)) << "another class came back";
        const auto reloaded = again.render();
        ASSERT_NE (reloaded, nullptr);
        EXPECT_TRUE (reloaded->equals (*renders[0])) << "the stored look paints other pixels";
    }
}

TEST_F (RegisteredEffectTable, EveryEffectPaintsThePhotosMarkerWhereThePhotoHasIt)
{
    const auto effects = registeredPaintingEffects();
    const auto photo = markerPhoto (320, 200, 150, 70, 48);
    rebuildStrokeFields (*photo);
    const BrightBlob truth = brightBlob (*photo);
    for (const auto& registered : effects)
    {
        SCOPED_TRACE (registered.storedName.toStdString());
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        scene.add (seededEffect (*registered.prototype));
        const auto painting = scene.render();
        ASSERT_NE (painting, nullptr);
        const BrightBlob painted = brightBlob (*painting);
        ASSERT_GT (painted.area, 0) << "the marker was not painted at all";
        EXPECT_NEAR (painted.x, truth.x, 6.0);
        EXPECT_NEAR (painted.y, truth.y, 6.0);
        EXPECT_GT (painted.area, truth.area * 4 / 10);
        EXPECT_LT (painted.area, truth.area * 20 / 10);
    }
}

TEST (RegisteredStoredNames, EveryClassIsStoredUnderTheNameFilesAlreadyHold)
{
    // The names saved stacks and presets hold: each class's run-time name as earlier
    // builds wrote it. Registration names them explicitly; a renamed class keeps its name.
    const juce::StringArray storedLayers { "CanvasEffectV2", "StylizedColorEffect", "VelmoriaSignatureLayer",
                                           "OriginalLayer", "AgedPaint", "AbrasionEffect", "Tratto",
                                           "OilContoursEffect", "VelmoriaEffect", "GardenVelmoriaEffect",
                                           "ImpressionEffect", "GlazeEffect", "Impressionism", "PointillismD",
                                           "Macchia", "PetalStrokeEffect", "BokehImpastoEffect", "PaletteKnifeEffect",
                                           "FlatImpastoEffect", "OilFusionEffect", "MacchiaFusionEffect",
                                           "MacchiaDetailEffect", "OilDetailEffect" };
    const juce::StringArray storedSubLayers { "StylizedColorSubLayer", "TextureReliefSubLayer", "AgedPaintSubLayer",
                                              "GlazeSubLayer" };

    std::vector<LayerPrototypeMaker> layers;
    for (const auto& list : { finishingLayerPrototypeMakers(), paintingEffectPrototypeMakers(), brushEffectPrototypeMakers() })
        layers.insert (layers.end(), list.begin(), list.end());
    std::vector<SubLayerPrototypeMaker> subLayers;
    for (const auto& list : { finishingSubLayerPrototypeMakers(), paintingEffectSubLayerMakers() })
        subLayers.insert (subLayers.end(), list.begin(), list.end());

    juce::StringArray offered;
    for (const auto& maker : layers)
        offered.add (maker.className);
    EXPECT_EQ (offered, storedLayers);
    offered.clear();
    for (const auto& maker : subLayers)
        offered.add (maker.className);
    EXPECT_EQ (offered, storedSubLayers);

    clearLayerPrototypes();
    registerLayerPrototypesInOrder (layers);
    registerSubLayerPrototypesInOrder (subLayers);
    ASSERT_EQ (getLayerPrototypes().size(), layers.size());
    ASSERT_EQ (getSubLayerPrototypes().size(), subLayers.size());

    // Classes whose C++ name is not their stored name (the stored name is what files hold).
    const std::map<juce::String, juce::String> renamed { { "VelmoriaEffect", "AllaPrimaEffect" } };

    const auto check = [&renamed] (const juce::String& storedName, const Layer& made, bool isSubLayer)
    {
        SCOPED_TRACE (storedName.toStdString());
        const auto found = renamed.find (storedName);
        EXPECT_EQ (getRunTimeClassName (made), found != renamed.end() ? found->second : storedName);
        EXPECT_EQ (getLayerClassName (made), storedName);
        auto created = isSubLayer ? std::unique_ptr<Layer> (createSubLayerByClassName (storedName))
                                  : createLayerByClassName (storedName);
        ASSERT_NE (created, nullptr);
        EXPECT_TRUE (typeid (*created) == typeid (made));
        EXPECT_EQ (getLayerClassName (*created), storedName);
    };
    for (const auto& maker : layers)
        check (maker.className, *maker.make(), false);
    for (const auto& maker : subLayers)
        check (maker.className, *maker.make(), true);
    clearLayerPrototypes();
}
