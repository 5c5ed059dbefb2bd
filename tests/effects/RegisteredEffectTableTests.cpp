#include "NaturePhotoRender.h"
#include "../layers/LookMovedWhilePainting.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "finishing/FinishingRegistration.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"

#include <cmath>
#include <functional>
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

    constexpr int kSide = 256;

    class RegisteredEffectTable : public NaturePhotoRender
    {
    protected:
        void TearDown() override
        {
            NaturePhotoRender::TearDown();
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
            paintsInsideItsMask = effect->look.strokeFillStyle == 2;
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
    const auto photo = MarkerPhoto { 320, 200, 150, 70, 48 }.make();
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

namespace
{
    /** A fresh instance of the prototype with a second look, drawn from other seeds than
        seededEffect's: every value of the look its keys hold is drawn again. */
    std::unique_ptr<VelmoriaEffect> otherSeededEffect (const VelmoriaEffect& prototype)
    {
        seedSystemRandom (77031);
        seedSharedRandom (77031);
        auto layer = prototype.createInstance();
        layer->randomize();
        std::unique_ptr<VelmoriaEffect> effect (dynamic_cast<VelmoriaEffect*> (layer.release()));
        effect->look.seed = 29.0f;
        effect->look.strokeFillStyle = 0;
        effect->opacity = 1.0f;
        return effect;
    }
}

TEST_F (RegisteredEffectTable, EveryEffectPaintsTheLookItStartedWithWhateverMovesWhileItPaints)
{
    for (const auto& registered : registeredPaintingEffects())
    {
        SCOPED_TRACE (registered.storedName.toStdString());
        const auto& prototype = *registered.prototype;
        expectPaintsTheLookItStartedWith ([&prototype] { return seededEffect (prototype); },
                                          [&prototype] { return otherSeededEffect (prototype); }, kSide);
    }
}

TEST (RegisteredEffectTraits, EveryEffectAnswersTheNamesItsPresetsAreKeyedByFromItsOwnRow)
{
    // A style's names come from the traits row its constructor hands over: a class that
    // forgot its row would answer its parent's names and its presets would be lost.
    const std::map<juce::String, juce::String> typeKeys {
        { "VelmoriaEffect", "Alla Prima" },        { "GardenVelmoriaEffect", "En Plein Air" },
        { "ImpressionEffect", "Tache" },           { "GlazeEffect", "Glaze" },
        { "Impressionism", "Impressionism" },      { "PointillismD", "Pointillism" },
        { "Macchia", "Macchia" },                  { "PetalStrokeEffect", "Petal Stroke" },
        { "BokehImpastoEffect", "Bokeh Impasto" }, { "PaletteKnifeEffect", "Palette Knife" },
        { "FlatImpastoEffect", "Flat Impasto" },   { "OilFusionEffect", "Oil Fusion" },
        { "MacchiaFusionEffect", "Macchia Fusion" }, { "OilDetailEffect", "Oil Detail" },
        { "MacchiaDetailEffect", "Macchia Detail" }, { "OilContoursEffect", "Oil Contours" },
    };
    const auto effects = registeredPaintingEffects();
    ASSERT_EQ (effects.size(), typeKeys.size());

    std::map<juce::String, juce::String> seen;
    for (const auto& registered : effects)
    {
        SCOPED_TRACE (registered.storedName.toStdString());
        const auto expected = typeKeys.find (registered.storedName);
        ASSERT_NE (expected, typeKeys.end());
        EXPECT_EQ (registered.prototype->getTypeKey(), expected->second);
        EXPECT_EQ (registered.prototype->getDisplayName(), expected->second);
        EXPECT_EQ (std::string (registered.prototype->traits().displayName), expected->second.toStdString());
        const auto made = registered.prototype->createInstance();
        EXPECT_EQ (made->getTypeKey(), expected->second);
        EXPECT_TRUE (seen.emplace (registered.prototype->getTypeKey(), registered.storedName).second)
            << "type key shared with " << seen[registered.prototype->getTypeKey()].toStdString();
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
