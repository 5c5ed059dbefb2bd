#include "RecipeScene.h"

#include "app/shell/FaceDetailPass.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/macchia/BokehImpastoEffect.h"
#include "finishing/abrasion/AbrasionEffect.h"
#include "finishing/canvas/CanvasEffectV2.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "gpu/SpriteList.h"
#include "layers/effect/VelmoriaEffect.h"
#include "presets/recipes/AutoPaintBuilder.h"
#include "presets/recipes/EffectKind.h"
#include "presets/recipes/ScatteredHighlights.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

// A whole auto-paint run on a stack: analysis (fixed by the test), plan and layers.
// The same seed gives the same stack and the same pixels; analyses that fail give
// the fallback painting, never a bare photo; faces found get a fine pass over them.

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
    // The small portrait: an unseeded draw or a setting that differs between two runs
    // shows in the stored stack and the pixels at any size.
    const auto portrait = recipetest::portraitPhoto (recipetest::smallPortraitWidth);
    // The other seed's stack differs already in its stored settings: only the two
    // runs of one seed are painted.
    const auto paint = [&] (int seed, juce::String& saved, bool shouldRender)
    {
        PaintingScene scene (SxRef<SxImageRgbaBytes> (portrait->clone()));
        const int count = autoPaintStack (requestFor (scene, recipetest::fixedServices (true), seed, 1));
        EXPECT_EQ (count, scene.manager.getNumLayers() - 1);
        expectPainting (scene.manager);
        saved = savedStack (scene.manager);
        return shouldRender ? scene.render() : SxRef<SxImageRgbaBytes>();
    };
    juce::String savedA, savedB, savedC;
    const auto a = paint (11, savedA, true);
    const auto b = paint (11, savedB, true);
    paint (12, savedC, false);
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
        // The small portrait: the analyses throw whatever the photo's size.
        { "the analyses fail", SxRef<SxImageRgbaBytes> (recipetest::portraitPhoto (recipetest::smallPortraitWidth)), throwing },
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

TEST_F (AutoPaintStackTest, WithoutAColourStyleTheStylizedColourKeepsEachRegionsOwnColour)
{
    // The stylized colour goes under every painting layer. Shuffling the regions'
    // colours, or mapping them to a random palette, swapped light and dark parts at
    // random: a photo of one hue came out a flat wash. Without a colour style only the
    // treatments that keep each region's colour are drawn; the colour styles keep
    // theirs. Seeds are tried until a few runs of each style drew the stylized colour.
    struct Case { const char* what; int style; std::vector<int> allowed; };
    const std::vector<Case> cases {
        { "Standard", 0, { StylizedColorSettings::saturatedOriginal, StylizedColorSettings::expressiveOriginal,
                           StylizedColorSettings::colorWash } },
        { "Fine Detail", 6, { StylizedColorSettings::saturatedOriginal, StylizedColorSettings::expressiveOriginal,
                              StylizedColorSettings::colorWash } },
    };
    const auto photo = recipetest::portraitPhoto (recipetest::smallPortraitWidth);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int stylizedRuns = 0;
        for (int seed = 1; seed <= 200 && stylizedRuns < 3; ++seed)
        {
            PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
            autoPaintStack (requestFor (scene, nothingFound(), seed, 0, c.style));
            bool stylized = false;
            for (Layer* layer : scene.manager.getLayers())
                for (Layer* sub : layer->getSubLayers())
                    if (auto* look = dynamic_cast<StylizedColorSubLayer*> (sub))
                    {
                        stylized = true;
                        EXPECT_FALSE (look->settings.customPalette) << "seed " << seed;
                        EXPECT_NE (std::find (c.allowed.begin(), c.allowed.end(), look->settings.colorMode), c.allowed.end())
                            << "seed " << seed << ": colour mode " << look->settings.colorMode;
                    }
            stylizedRuns += stylized ? 1 : 0;
        }
        EXPECT_EQ (stylizedRuns, 3);
    }
}

TEST_F (AutoPaintStackTest, TheBareCanvasShowsNowhereAndItsPlacementFramesTheWorkingImage)
{
    // Broken strokes leave gaps: over a bare canvas they flecked every painting with
    // canvas colour, and a drawn edge cut a frame of canvas out of the border. The
    // painting lies on a full, opaque soft-paint underpainting and draws no edge, so
    // a canvas of a marker colour shows in no pixel. Built outside the window (the
    // batch script's tool has no document behind the layers), the canvas's edge
    // placement still covers the working image, ready for an edge chosen later. The
    // small portrait: strokes scale with the picture, so their gaps show at any size.
    const auto portrait = recipetest::portraitPhoto (recipetest::smallPortraitWidth);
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

TEST_F (AutoPaintStackTest, FacesFoundGetTheFineFacePassAndTheRestOfThePaintingStays)
{
    // The plan's focal detail lies over a face at part opacity over broad strokes,
    // which left the eyes and the mouth smeared: a found face gets the fine pass over
    // it, on face bands made for this photo; a photo without a face gets none.
    const auto portrait = recipetest::portraitPhoto();
    struct Case { const char* what; bool faceFound; int seed; int style; };
    const Case cases[] = { { "a face, standard", true, 11, 0 }, { "a face, artistic colours", true, 3, 2 },
                           { "no face", false, 11, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PaintingScene scene (SxRef<SxImageRgbaBytes> (portrait->clone()));
        autoPaintStack (requestFor (scene, recipetest::fixedServices (c.faceFound), c.seed, 1, c.style));
        const auto layers = scene.manager.getLayers();
        Layer* pass = nullptr;
        size_t passIndex = 0;
        for (size_t i = 1; i < layers.size(); ++i)
            if (FaceDetailPass::isFaceDetailPass (*layers[i]))
            {
                EXPECT_EQ (pass, nullptr) << "a second face pass";
                pass = layers[i];
                passIndex = i;
            }
        if (! c.faceFound)
        {
            EXPECT_EQ (pass, nullptr);
            continue;
        }
        ASSERT_NE (pass, nullptr);
        // The stylized colours stay over it: the face is stylized with the rest.
        for (size_t i = 1; i < passIndex; ++i)
            EXPECT_EQ (dynamic_cast<StylizedColorEffect*> (layers[i]), nullptr) << layers[i]->name;
        auto& effect = dynamic_cast<VelmoriaEffect&> (*pass);
        EXPECT_EQ (effect.look.strokeFillStyle, 2);
        EXPECT_GE (effect.getSelectiveMask().densityBands.size(), 2u);
        // Made for this photo: opening it again regenerates nothing.
        std::vector<Layer*> stale;
        bool needsSubject = false;
        collectRecipeLayersToRegenerate (scene.manager, scene.photo.get(), stale, needsSubject);
        EXPECT_EQ (std::count (stale.begin(), stale.end(), pass), 0);

        // Painted, the pass changes the face alone: beyond the face box the painting
        // is the one without it, and over the eyes it is nearer the photo. (Stylized
        // colours are drawn from the whole picture: the standard style is painted.)
        if (c.style != 0)
            continue;
        const auto withPass = scene.render();
        ASSERT_NE (withPass, nullptr);
        pass->setVisible (false);
        scene.manager.invalidateFrom (pass, false);
        const auto without = scene.render();
        ASSERT_NE (without, nullptr);
        const PixelRect box = recipetest::portraitFaceBox();
        const float reach = 0.2f * (box.right - box.left);
        double nearWith = 0.0, nearWithout = 0.0;
        long long changedAway = 0;
        const auto f = recipetest::portraitFace();
        const cv::Point eyes[] = { facefixture::leftEye (f), facefixture::rightEye (f) };
        for (int y = 0; y < portrait->height; ++y)
            for (int x = 0; x < portrait->width; ++x)
            {
                const size_t i = (size_t) y * (size_t) portrait->width + (size_t) x;
                const bool away = (float) x < box.left - reach || (float) x > box.right + reach
                               || (float) y < box.top - reach || (float) y > box.bottom + reach;
                if (away)
                    changedAway += withPass->pixels[i] != without->pixels[i] ? 1 : 0;
                for (const auto& eye : eyes)
                    if (std::abs (x - eye.x) <= f.width / 8 && std::abs (y - eye.y) <= f.width / 12)
                        for (int shift = 0; shift < 24; shift += 8)
                        {
                            const int p = (int) ((portrait->pixels[i] >> shift) & 0xffu);
                            nearWith += std::abs ((int) ((withPass->pixels[i] >> shift) & 0xffu) - p);
                            nearWithout += std::abs ((int) ((without->pixels[i] >> shift) & 0xffu) - p);
                        }
            }
        EXPECT_EQ (changedAway, 0);
        EXPECT_LT (nearWith, nearWithout * 0.85);
    }
}

TEST_F (AutoPaintStackTest, ScatteredHighlightsOnlyForCalmSceneriesWithoutFacesPetsOrPointillism)
{
    // The highlight step over a canvas and a base, with its one chance draw fixed by
    // the test and the rest from a seed: a layer of placed bokeh dabs is added only
    // for General, Landscape and Still Life photos without faces or pets, under a
    // 5 % draw and with no pointillism above the canvas. The draw is made whenever
    // there is a source and the style is not Fine Detail, so that one condition more
    // or less does not shift every draw after it.
    const auto photo = cachedNaturePhoto (320);
    ASSERT_NE (photo, nullptr);
    struct Case
    {
        const char* what;
        int category, style;
        bool face, pet, pointillism, source;
        float chance;
        bool built;
        int draws;   ///< draws taken when nothing is built
    };
    const Case cases[] = {
        { "general",             0, 0, false, false, false, true,  0.01f,  true,  0 },
        { "landscape",           4, 3, false, false, false, true,  0.049f, true,  0 },
        { "still life",          5, 1, false, false, false, true,  0.0f,   true,  0 },
        { "a 5 % draw",          0, 0, false, false, false, true,  0.05f,  false, 1 },
        { "portrait",            1, 0, false, false, false, true,  0.01f,  false, 1 },
        { "animals",             3, 0, false, false, false, true,  0.01f,  false, 1 },
        { "a face",              0, 0, true,  false, false, true,  0.01f,  false, 1 },
        { "a pet",               4, 0, false, true,  false, true,  0.01f,  false, 1 },
        { "pointillism",         0, 0, false, false, true,  true,  0.01f,  false, 1 },
        { "fine detail",         0, 6, false, false, false, true,  0.01f,  false, 0 },
        { "no source",           0, 0, false, false, false, false, 0.01f,  false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PaintingScene scene (SxRef<SxImageRgbaBytes> (photo->clone()));
        const auto target = recipetest::targetOf (scene);
        seedSystemRandom (9);
        scene.add (std::make_unique<CanvasEffectV2>());
        Layer* base = createRecipeLayer (target, c.pointillism ? effectKindPointillismD : effectKindOilFusion);
        ASSERT_NE (base, nullptr);
        const int before = scene.manager.getNumLayers();

        AutoPaintInputs inputs;
        inputs.photoCategory = c.category;
        inputs.paintingStyle = c.style;
        inputs.analysis.hasFace = c.face;
        inputs.analysis.hasPet = c.pet;
        inputs.sourceWidth = photo->width;
        inputs.sourceHeight = photo->height;
        int draws = 0;
        const auto seeded = seededRecipeRandom (5);
        const RecipeRandom random = [&] { return draws++ == 0 ? c.chance : seeded(); };

        Layer* layer = addScatteredHighlights (target, inputs, c.source ? scene.photo.get() : nullptr, base, random);
        if (! c.built)
        {
            EXPECT_EQ (layer, nullptr);
            EXPECT_EQ (scene.manager.getNumLayers(), before);
            EXPECT_EQ (draws, c.draws);
            continue;
        }

        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (scene.manager.getNumLayers(), before + 1);
        EXPECT_EQ (scene.manager.getLayers().back(), layer);
        auto* bokeh = dynamic_cast<BokehImpastoEffect*> (layer);
        ASSERT_NE (bokeh, nullptr);
        EXPECT_EQ (bokeh->look.strokeFillStyle, 1);   // no strokes of its own: only the placed dabs
        EXPECT_FLOAT_EQ (bokeh->opacity, 1.0f);
        EXPECT_GE (bokeh->look.bristleDepth, 0.75f);
        EXPECT_LE (bokeh->look.bristleDepth, 0.95f);
        EXPECT_GE (bokeh->look.bristleStrength, 0.1f);
        EXPECT_LE (bokeh->look.bristleStrength, 0.25f);
        EXPECT_EQ (bokeh->look.saturation, 0.0f);
        EXPECT_EQ (bokeh->look.strokeColorShift, 0.0f);
        EXPECT_EQ (bokeh->look.overlayStrength, 0.0f);
        EXPECT_EQ (bokeh->impressionism.paintDetail, 0.0f);
        EXPECT_EQ (bokeh->impressionism.extraPaintDetail, 0.0f);
        EXPECT_EQ (bokeh->macchia.followContours, 0.0f);

        // Its dabs are the scattered points of the same draws, W across at most.
        const float dab = scatterDabSize (photo->width, photo->height, dynamic_cast<VelmoriaEffect*> (base)->estimateStrokeSize());
        const auto points = scatterHighlightPoints (*photo, {}, dab, seededRecipeRandom (5));
        ASSERT_EQ (bokeh->manualEdits.dabLists().size(), 1u);
        const auto& dabs = *bokeh->manualEdits.dabLists()[0];
        ASSERT_EQ (dabs.size(), (int) points.size());
        ASSERT_GE (dabs.size(), 40);
        for (int i = 0; i < dabs.size(); ++i)
        {
            const auto& d = *dabs.sprites[(size_t) i];
            EXPECT_NEAR (d.position.x + d.size.x / 2.0f, points[(size_t) i].x * photo->width, 1e-2f);
            EXPECT_NEAR (d.position.y + d.size.y / 2.0f, points[(size_t) i].y * photo->height, 1e-2f);
            EXPECT_NEAR (std::max (d.size.x, d.size.y), dab * points[(size_t) i].size, 1e-2f);
        }

        // The dabs paint: the stack with them differs from the stack without. (The
        // layers below keep their renders: the deletion invalidates what it must.)
        const auto with = scene.render();
        scene.manager.deleteLayer (layer);
        const auto without = scene.render();
        ASSERT_TRUE (with != nullptr && without != nullptr);
        int changed = 0;
        for (size_t i = 0; i < with->getPixelCount(); ++i)
            changed += with->pixels[i] != without->pixels[i] ? 1 : 0;
        EXPECT_GT (changed, (int) with->getPixelCount() / 50);
    }
}
