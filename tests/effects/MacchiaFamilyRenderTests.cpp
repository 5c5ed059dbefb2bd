#include "NaturePhotoRender.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/PaintingEffectRegistration.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "effects/macchia/Macchia.h"
#include "effects/macchia/PetalStrokeEffect.h"
#include "effects/macchia/PointillismD.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"
#include "gpu/SpriteRendererWetOilBrush.h"
#include "gpu/SpriteSheetList.h"
#include "layers/LayerHost.h"

#include <cmath>
#include <functional>
#include <map>

namespace
{
    /** One class of the family with the look its render test paints. */
    struct FamilyCase
    {
        const char* className;
        std::function<std::unique_ptr<Macchia>()> make;
        std::function<void (Macchia&)> look;
    };

    void commonLook (Macchia& e)
    {
        e.look.seed = 42.0f;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.8f;
        e.look.mVariation = 0.3f;
        e.look.saturation = 0.2f;
        e.look.strokeColorShift = 0.2f;
        e.impressionism.bristleCanvasStyle = 1;
        e.look.bristleDepth = 0.5f;
        e.look.bristleStrength = 0.5f;
        e.look.canvasDepth = 0.3f;
        e.impressionism.paintDetail = 0.5f;
        e.impressionism.extraPaintDetail = 0.5f;
        e.macchia.paintGloss = 0.3f;
        e.macchia.castShadowStrength = 0.4f;
        e.look.overlayStrength = 0.0f;
        e.look.brushStyle = 1;
        e.look.spill = 0.4f;   // the classes without spill keep 0 whatever is set
    }

    std::vector<FamilyCase> familyCases()
    {
        return {
            { "Macchia", [] { return std::make_unique<Macchia>(); }, [] (Macchia& e) { e.macchia.wetness = 0.0f; } },
            { "Macchia (wet)", [] { return std::make_unique<Macchia>(); }, [] (Macchia& e) { e.macchia.wetness = 0.5f; } },
            { "PetalStrokeEffect", [] { return std::make_unique<PetalStrokeEffect>(); },
              [] (Macchia& e)
              {
                  auto& petals = dynamic_cast<PetalStrokeEffect&> (e);
                  petals.petal.strokeDirectionStyle = 0;
                  petals.petal.direction = 1.0f;
              } },
            { "PetalStrokeEffect (directional)", [] { return std::make_unique<PetalStrokeEffect>(); },
              [] (Macchia& e)
              {
                  auto& petals = dynamic_cast<PetalStrokeEffect&> (e);
                  petals.petal.strokeDirectionStyle = 1;
                  petals.petal.direction = 0.6f;
              } },
            { "PointillismD", [] { return std::make_unique<PointillismD>(); }, [] (Macchia& e) { e.look.brushStyle = 3; } },
            { "BokehImpastoEffect", [] { return std::make_unique<BokehImpastoEffect>(); }, [] (Macchia&) {} },
        };
    }

    class MacchiaFamilyRender : public NaturePhotoRender
    {
    protected:
        static SxRef<SxImageRgbaBytes> renderOnce (const FamilyCase& c)
        {
            PaintingScene scene (cachedNaturePhoto (256));
            auto* effect = scene.add (c.make());
            commonLook (*effect);
            c.look (*effect);
            return scene.render();
        }
    };
}

TEST_F (MacchiaFamilyRender, EachClassPaintsThePhotoAndRepeatsItsBytes)
{
    const auto original = cachedNaturePhoto (256);
    std::map<std::string, SxRef<SxImageRgbaBytes>> renders;
    for (const auto& c : familyCases())
    {
        SCOPED_TRACE (c.className);
        auto first = renderOnce (c);
        auto second = renderOnce (c);
        ASSERT_TRUE (first != nullptr && second != nullptr);
        ASSERT_EQ (first->width, original->width);
        ASSERT_EQ (first->height, original->height);
        EXPECT_TRUE (first->equals (*second)) << "the same settings and photo give other pixels";

        // Painted: many pixels move away from the photo, yet the picture keeps its colours.
        EXPECT_GT (countDifferent (*first, *original, 12), (int) first->getPixelCount() / 5);
        double meanDiff = 0.0;
        for (size_t i = 0; i < first->getPixelCount(); ++i)
            meanDiff += std::abs ((int) PackedArgb::getGreen (first->pixels[i]) - (int) PackedArgb::getGreen (original->pixels[i]));
        EXPECT_LT (meanDiff / (double) first->getPixelCount(), 45.0);
        renders[c.className] = std::move (first);
    }

    // Wet pick-up and one fixed stroke direction each change the painting.
    const int n = (int) original->getPixelCount();
    EXPECT_GT (countDifferent (*renders["Macchia"], *renders["Macchia (wet)"], 8), n / 50);
    EXPECT_GT (countDifferent (*renders["PetalStrokeEffect"], *renders["PetalStrokeEffect (directional)"], 8), n / 10);
}

TEST_F (MacchiaFamilyRender, SavedStackIsRecreatedByClassNameAndPaintsTheSamePixels)
{
    registerPaintingEffectPrototypes();
    registerBrushEffectPrototypes();
    for (const auto& c : familyCases())
    {
        SCOPED_TRACE (c.className);
        SxPropertySet saved;
        SxRef<SxImageRgbaBytes> before;
        {
            PaintingScene scene (cachedNaturePhoto (256));
            auto* effect = scene.add (c.make());
            commonLook (*effect);
            c.look (*effect);
            effect->opacity = 0.8f;
            before = scene.render();
            scene.manager.saveLayers (saved, nullptr);
        }
        PaintingScene again (cachedNaturePhoto (256));
        EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
        ASSERT_EQ (again.manager.getNumLayers(), 2);
        auto* loaded = dynamic_cast<Macchia*> (again.manager.getLayers()[1]);
        ASSERT_NE (loaded, nullptr);
        EXPECT_EQ (getLayerClassName (*loaded), getLayerClassName (*c.make()));
        auto after = again.render();
        ASSERT_TRUE (before != nullptr && after != nullptr);
        EXPECT_TRUE (before->equals (*after));
    }
}

TEST_F (MacchiaFamilyRender, WetModeDrawsWithTheWetRendererAndPreviewsUseQuarterSheets)
{
    PaintingScene scene (cachedNaturePhoto (256));
    auto* effect = scene.add (std::make_unique<Macchia>());
    commonLook (*effect);
    effect->macchia.wetness = 0.5f;
    effect->macchia.castShadowAO = 0.9f;
    ASSERT_NE (scene.render(), nullptr);
    auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (effect->getSpriteRenderer());
    ASSERT_NE (wet, nullptr);
    EXPECT_EQ (wet->wetness, 0.5f);
    // The render paints with the wet shadow rule from its copy of the look and writes no
    // setting; the rule holds for what is stored.
    EXPECT_EQ (effect->macchia.castShadowAO, 0.9f) << "the render wrote the user's setting";
    {
        SxPropertySet stored;
        effect->saveSettings (stored, nullptr);
        EXPECT_EQ (stored.getDoubleValue ("castShadowAO", -1.0), 0.0) << "the wet shadow rule is not stored";
    }
    ASSERT_NE (effect->getLitPaint(), nullptr);
    EXPECT_EQ (effect->getLitPaint()->width, scene.photo->width);

    // A preview paints with the quarter-size sheet and its quarter-scale frames.
    RenderRequest preview;
    preview.belowImage = scene.photo.get();
    preview.preview = 1;
    preview.scale = 0.25f;
    effect->render (preview);
    ASSERT_NE (effect->getStrokeImage(), nullptr);
    int painted = 0;
    for (size_t i = 0; i < effect->getStrokeImage()->getPixelCount(); ++i)
        painted += PackedArgb::getAlpha (effect->getStrokeImage()->pixels[i]) > 0 ? 1 : 0;
    EXPECT_GT (painted, (int) effect->getStrokeImage()->getPixelCount() / 4) << "previews still paint";
}

TEST_F (MacchiaFamilyRender, PartlyCoveredPaintKeepsItsColourInTheLitPaint)
{
    // Flat, unlit paint of one light grey over the same grey: wherever the dabs thin
    // out (dab rims, the canvas grain) the painting must keep the grey. Lighting the
    // dab pass's premultiplied colour darkened those pixels into a grey weave.
    SxRef<SxImageRgbaBytes> photo = sxAdopt (SxImageRgbaBytes::createBlank (256, 192));
    photo->fill (PackedArgb::fromArgb (255, 230, 230, 230));
    PaintingScene scene (std::move (photo));
    auto* effect = scene.add (std::make_unique<Macchia>());
    commonLook (*effect);
    effect->macchia.wetness = 0.0f;
    effect->look.bristleDepth = 0.0f;   // no relief light
    effect->macchia.paintGloss = 0.0f;
    effect->macchia.castShadowStrength = 0.0f;
    effect->look.saturation = 0.0f;
    effect->look.strokeColorShift = 0.0f;
    effect->opacity = 1.0f;
    const auto painted = scene.render();
    ASSERT_NE (painted, nullptr);
    ASSERT_NE (effect->getLitPaint(), nullptr);

    int partlyCovered = 0, darkened = 0;
    for (size_t i = 0; i < painted->getPixelCount(); ++i)
    {
        const auto a = PackedArgb::getAlpha (effect->getStrokeImage()->pixels[i]);
        if (a > 16 && a < 224)
            ++partlyCovered;
        if (PackedArgb::getGreen (painted->pixels[i]) < 210)
            ++darkened;
    }
    ASSERT_GT (partlyCovered, 500) << "the fixture has no thin paint to look at";
    EXPECT_LT (darkened, (int) painted->getPixelCount() / 1000) << darkened << " pixels came out darker than the grey";
}

TEST_F (MacchiaFamilyRender, FullSizeRenderFreesTheRendererAndPaintsTheSamePixels)
{
    // A render for saving frees the stroke image, the lit paint and the renderer with its
    // full-size GL buffers once the layer is composited; the pixels are those of a render
    // that keeps them, and the next render builds everything again.
    const auto cases = familyCases();
    for (const auto& c : cases)
    {
        const std::string name = c.className;
        if (name != "Macchia" && name != "Macchia (wet)" && name != "PointillismD")
            continue;
        SCOPED_TRACE (name);
        const auto kept = renderOnce (c);
        ASSERT_NE (kept, nullptr);

        PaintingScene scene (cachedNaturePhoto (256));
        auto* effect = scene.add (c.make());
        commonLook (*effect);
        c.look (*effect);
        RenderRequest request;
        request.scale = scene.getRenderScale();
        request.highResolution = 1;
        scene.manager.setPendingRenderParams (request);
        const auto saved = scene.render();
        ASSERT_NE (saved, nullptr);
        EXPECT_TRUE (saved->equals (*kept)) << "freeing the render objects changed the pixels";
        EXPECT_EQ (effect->getSpriteRenderer(), nullptr);
        EXPECT_EQ (effect->getLitPaint(), nullptr);
        EXPECT_EQ (effect->getStrokeImage(), nullptr);

        request.highResolution = 0;
        scene.manager.setPendingRenderParams (request);
        effect->setNeedsRender (true);
        const auto again = scene.render();
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (again->equals (*kept)) << "the render after a full-size one";
        EXPECT_NE (effect->getSpriteRenderer(), nullptr);
    }
}

namespace
{
    /** Macchia noting the canvas weave its renderer is handed: the width one tile of the
        weave is drawn at, in painting pixels. */
    class WeaveProbe : public Macchia
    {
    public:
        float drawnWeaveWidth = 0.0f;

    protected:
        std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> createSpriteRenderer (const MacchiaRendererSettings& settings) override
        {
            drawnWeaveWidth = settings.canvas != nullptr ? (float) settings.canvas->width * settings.canvasScale : 0.0f;
            return Macchia::createSpriteRenderer (settings);
        }
    };
}

TEST_F (MacchiaFamilyRender, PaintingBeyondTheWorkingImageKeepsTheWeaveFineAndTheShadowsWithTheDabs)
{
    // The working image is 128 px (the host's brush reference); the painting for saving
    // has four times its side. The canvas weave behind the bristles stays as fine as at
    // the working size (drawn at the painting's own scale, it grew into a grid of dots
    // over all thin paint at 100 %); the dabs' cast shadows grow with the dabs, by the
    // square root of the extra size.
    ScopedWorkingSizeHost host (127.0f);
    struct Painted { float weave = 0.0f; float shadowScale = 0.0f; };
    const auto paint = [] (int longSide)
    {
        PaintingScene scene (cachedNaturePhoto (longSide));
        auto* effect = scene.add (std::make_unique<WeaveProbe>());
        commonLook (*effect);
        effect->macchia.wetness = 0.0f;
        Painted painted;
        if (scene.render() == nullptr)
            return painted;
        painted.weave = effect->drawnWeaveWidth;
        if (auto* dual = dynamic_cast<SpriteRendererMultiColorDualPassSurfaceNormalBrush*> (effect->getSpriteRenderer()))
            painted.shadowScale = dual->reliefStepScale;
        return painted;
    };
    const auto working = paint (128);
    const auto large = paint (512);
    ASSERT_GT (working.weave, 0.0f);
    ASSERT_GT (working.shadowScale, 0.0f);
    EXPECT_NEAR (large.weave / working.weave, 1.0f, 0.01f);
    EXPECT_NEAR (large.shadowScale / working.shadowScale, 2.0f, 0.01f);

    // At and below the working size both follow the painting's own size.
    const auto half = paint (64);
    EXPECT_NEAR (half.weave / working.weave, 0.5f, 0.02f);
    EXPECT_NEAR (half.shadowScale / working.shadowScale, 0.5f, 0.01f);
}
