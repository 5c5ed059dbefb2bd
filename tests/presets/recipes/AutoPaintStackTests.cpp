#include "RecipeScene.h"

#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "presets/recipes/AutoPaintBuilder.h"

#include <functional>
#include <stdexcept>

// A whole auto-paint run on a stack: analysis (fixed by the test), plan and layers.
// The same seed gives the same stack and the same pixels; analyses that fail give
// the fallback painting, never a bare photo.

namespace
{
    class AutoPaintStackTest : public recipetest::RecipeLayerTest
    {
    protected:
        static AutoPaintRequest requestFor (PaintingScene& scene, RecipeRegenerationServices services, int seed,
                                            int category = 0, int style = 0)
        {
            AutoPaintRequest request;
            request.target = recipetest::targetOf (scene);
            request.source = scene.photo.get();
            request.photoCategory = category;
            request.paintingStyle = style;
            request.services = std::move (services);
            seedSystemRandom (seed);   // the layers' own randomisation
            request.random = seededRecipeRandom (seed);
            return request;
        }

        static juce::String savedStack (const LayerManager& stack)
        {
            SxPropertySet set;
            stack.saveLayers (set, nullptr);
            const auto xml = set.createXml();
            return xml != nullptr ? xml->toString() : juce::String();
        }

        /** The stack is a painting: the canvas first, then at least the base. */
        static void expectPainting (const LayerManager& stack)
        {
            const auto layers = stack.getLayers();
            ASSERT_GE (layers.size(), 3u);
            EXPECT_NE (dynamic_cast<CanvasEffectV2*> (layers[1]), nullptr);
            EXPECT_TRUE (layers.back()->isSelected());
        }
    };

    RecipeRegenerationServices nothingFound()
    {
        RecipeRegenerationServices services;
        services.subjectMask = [] (const SxImageRgbaBytes&, bool) { return SxRef<SxImageAlphaByte>(); };
        services.faces = [] (const SxImageRgbaBytes&) { return std::vector<PixelRect>(); };
        return services;
    }
}

TEST_F (AutoPaintStackTest, SameSeedSameStackAndPixelsAnotherSeedAnotherPainting)
{
    const auto portrait = recipetest::portraitPhoto();
    const auto paint = [&] (int seed, juce::String& saved)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (portrait->clone()));
        const int count = autoPaintStack (requestFor (scene, recipetest::fixedServices (true), seed, 1));
        EXPECT_EQ (count, scene.manager.getNumLayers() - 1);
        expectPainting (scene.manager);
        saved = savedStack (scene.manager);
        return scene.render();
    };
    juce::String savedA, savedB, savedC;
    const auto a = paint (11, savedA);
    const auto b = paint (11, savedB);
    const auto c = paint (12, savedC);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (savedA, savedB);
    EXPECT_TRUE (recipetest::sameImages (*a, *b));
    EXPECT_NE (savedA, savedC);

    int changed = 0;
    for (size_t i = 0; i < a->getPixelCount(); ++i)
        changed += a->pixels[i] != portrait->pixels[i] ? 1 : 0;
    EXPECT_GT (changed, (int) a->getPixelCount() / 2);
}

TEST_F (AutoPaintStackTest, FailedAnalysesGiveTheFallbackPainting)
{
    struct Case { const char* what; SxRef<SxImageRgbaBytes> photo; RecipeRegenerationServices services; };
    auto flat = sxAdopt (SxImageRgbaBytes::createBlank (200, 150));
    std::fill (flat->pixels, flat->pixels + flat->getPixelCount(), PackedArgb::fromArgb (255, 90, 120, 160));
    auto dot = sxAdopt (SxImageRgbaBytes::createBlank (1, 1));
    dot->pixels[0] = PackedArgb::fromArgb (255, 10, 200, 30);

    RecipeRegenerationServices throwing;
    throwing.subjectMask = [] (const SxImageRgbaBytes&, bool) -> SxRef<SxImageAlphaByte> { throw std::runtime_error ("undecodable"); };
    throwing.faces = [] (const SxImageRgbaBytes&) -> std::vector<PixelRect> { throw std::runtime_error ("undecodable"); };

    Case cases[] = {
        { "one colour, nothing found", SxRef<SxImageRgbaBytes> (flat->clone()), nothingFound() },
        { "a 1 x 1 photo", SxRef<SxImageRgbaBytes> (dot->clone()), nothingFound() },
        { "the analyses fail", SxRef<SxImageRgbaBytes> (recipetest::portraitPhoto()), throwing },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (int seed = 1; seed <= 2; ++seed)
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (c.photo->clone()));
            EXPECT_GE (autoPaintStack (requestFor (scene, c.services, seed)), 2);
            expectPainting (scene.manager);
            EXPECT_NE (scene.render(), nullptr);
        }
    }

    // No source at all: still the fallback stack.
    PaintingScene scene { SxRef<SxImageRgbaBytes> (recipetest::portraitPhoto()) };
    AutoPaintRequest request = requestFor (scene, nothingFound(), 5);
    request.source = nullptr;
    EXPECT_GE (autoPaintStack (request), 2);
    expectPainting (scene.manager);
}

TEST_F (AutoPaintStackTest, ARunReplacesTheStackAndArtisticColoursStylizeEveryPaintingLayer)
{
    const auto portrait = recipetest::portraitPhoto();
    PaintingScene scene (SxRef<SxImageRgbaBytes> (portrait->clone()));
    autoPaintStack (requestFor (scene, recipetest::fixedServices (true), 3, 1, 2));
    const int first = scene.manager.getNumLayers();
    autoPaintStack (requestFor (scene, recipetest::fixedServices (true), 3, 1, 2));
    EXPECT_EQ (scene.manager.getNumLayers(), first);   // replaced, not stacked on top

    int painting = 0;
    const auto layers = scene.manager.getLayers();
    for (size_t i = 2; i < layers.size(); ++i)
    {
        Layer* layer = layers[i];
        if (! layer->acceptsBeforeSubLayers()
            || (dynamic_cast<VelmoriaEffect*> (layer) == nullptr && dynamic_cast<OriginalLayer*> (layer) == nullptr))
            continue;
        ++painting;
        int stylized = 0;
        for (Layer* sub : layer->getSubLayers())
            stylized += dynamic_cast<StylizedColorSubLayer*> (sub) != nullptr ? 1 : 0;
        EXPECT_EQ (stylized, 1) << layer->name;
        EXPECT_TRUE (layer->subLayersShown);
    }
    EXPECT_GT (painting, 0);
}

TEST_F (AutoPaintStackTest, TheBareCanvasShowsNowhereAndItsPlacementFramesTheWorkingImage)
{
    // Broken strokes leave gaps: over a bare canvas they flecked every painting with
    // canvas colour, and a drawn edge cut a frame of canvas out of the border. The
    // painting lies on a full, opaque soft-paint underpainting and draws no edge, so
    // a canvas of a marker colour shows in no pixel. Built outside the window (the
    // batch script's tool has no document behind the layers), the canvas's edge
    // placement still covers the working image, ready for an edge chosen later.
    const auto portrait = recipetest::portraitPhoto();
    const auto isMarker = [] (std::uint32_t p)
    {
        return PackedArgb::getRed (p) > 225 && PackedArgb::getGreen (p) < 45 && PackedArgb::getBlue (p) > 225;
    };
    for (int seed = 1; seed <= 4; ++seed)
    {
        SCOPED_TRACE (seed);
        PaintingScene scene (SxRef<SxImageRgbaBytes> (portrait->clone()));
        AutoPaintRequest request = requestFor (scene, recipetest::fixedServices (seed % 2 == 0), seed, seed % 2);
        request.target.owner = nullptr;
        autoPaintStack (request);
        const auto layers = scene.manager.getLayers();
        ASSERT_GE (layers.size(), 4u);
        auto* canvas = dynamic_cast<CanvasEffectV2*> (layers[1]);
        ASSERT_NE (canvas, nullptr);
        EXPECT_EQ (canvas->settings.edgeStyle, 0);
        EXPECT_FLOAT_EQ (canvas->settings.edgePlacement.scale.x, (float) portrait->width);
        EXPECT_FLOAT_EQ (canvas->settings.edgePlacement.scale.y, (float) portrait->height);
        EXPECT_FLOAT_EQ (canvas->settings.edgePlacement.center.x, (float) portrait->width / 2.0f);
        auto* ground = dynamic_cast<OriginalLayer*> (layers[2]);
        ASSERT_NE (ground, nullptr);
        EXPECT_TRUE (ground->maskEdits.initialFill);
        EXPECT_FLOAT_EQ (ground->opacity, 1.0f);

        // Any texture relief is a shallow weave under the paint: a deeper one covered
        // smooth skies and water like sacking.
        std::function<void (Layer&)> checkRelief = [&checkRelief] (Layer& layer)
        {
            if (auto* relief = dynamic_cast<AbrasionEffect*> (&layer); relief != nullptr && relief->settings.styleMode == 1)
                EXPECT_LE (relief->settings.textureDepth, 0.02f) << layer.name;
            for (Layer* sub : layer.getSubLayers())
                if (sub != nullptr)
                    checkRelief (*sub);
        };
        for (Layer* layer : layers)
            if (layer != nullptr)
                checkRelief (*layer);

        canvas->settings.canvasColorFromImage = false;
        canvas->settings.canvasColor = PackedArgb::fromArgb (255, 255, 0, 255);
        canvas->settings.canvasColorStrength = 1.0f;
        scene.manager.invalidateAll();
        const auto painting = scene.render();
        ASSERT_NE (painting, nullptr);
        int bare = 0;
        for (size_t i = 0; i < painting->getPixelCount(); ++i)
            bare += isMarker (painting->pixels[i]) ? 1 : 0;
        EXPECT_EQ (bare, 0);
    }
}
