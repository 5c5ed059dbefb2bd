#include "RecipeScene.h"

#include "effects/macchia/Macchia.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/softpaint/OriginalLayer.h"
#include "finishing/stylize/StylizedColorEffect.h"
#include "layers/mask/ImageStamp.h"
#include "presets/analysis/PhotoStructure.h"
#include "presets/recipes/RandomPalette.h"
#include "presets/recipes/RecipeMaskBuilders.h"

#include <limits>

// The mask regeneration: only layers whose mask recipe was made on another photo are
// rebuilt, the same photo and analyses give the same masks and pixels, a second run
// finds nothing; and the stylized colour layer's palette generator.

namespace
{
    class RecipeRegenerationTest : public recipetest::RecipeLayerTest
    {
    };

    SelectMaskRecipe recipeOf (int mode, int stamp = 0)
    {
        SelectMaskRecipe r;
        r.mode = mode;
        r.sourceStamp = stamp;
        r.bandCount = 5;
        r.bandSpread = 35;
        r.intersect = mode == 2 ? 3 : 0;
        return r;
    }

    /** A portrait stack: base Macchia, then layers with and without recipes. */
    struct Stack
    {
        PaintingScene scene { recipetest::portraitPhoto() };
        Macchia* base = nullptr;
        Macchia* subjectBands = nullptr;    // mode 2, mask fill: rebuilt
        Macchia* faceBands = nullptr;       // mode 4, mask fill: rebuilt
        Macchia* fullFill = nullptr;        // mode 1 but full fill: left alone
        Macchia* handMade = nullptr;        // mode 0: left alone
        Macchia* current = nullptr;         // mode 1 with this photo's stamp: left alone
        AgedPaint* aged = nullptr;          // mode 1: rebuilt

        Stack()
        {
            seedSystemRandom (77);
            const int stamp = computeImageStamp (scene.photo.get());
            auto add = [&] (int mode, int fill, int recipeStamp, float size)
            {
                auto* m = scene.add (std::make_unique<Macchia>());
                m->look.seed = 11.0f;
                m->look.mBrushSize = size;
                m->look.strokeFillStyle = fill;
                setLayerSelectMaskRecipe (*m, recipeOf (mode, recipeStamp));
                return m;
            };
            base = add (0, 0, 0, 0.7f);
            subjectBands = add (2, 2, 0, 0.3f);
            faceBands = add (4, 2, 0, 0.08f);
            fullFill = add (1, 0, 0, 0.3f);
            handMade = add (0, 2, 0, 0.3f);
            current = add (1, 2, stamp, 0.3f);
            aged = scene.add (std::make_unique<AgedPaint>());
            setLayerSelectMaskRecipe (*aged, recipeOf (1));
        }
    };

    juce::String savedText (Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, nullptr);
        return set.createXml()->toString();
    }

    /** The layer's mask as the effect fills it (density bands or outlines). */
    SxRef<SxImageAlphaByte> maskOf (VelmoriaEffect& effect, int w, int h)
    {
        auto mask = sxAdopt (SxImageAlphaByte::createBlank (w, h));
        effect.getSelectiveMask().paintSelection (*mask);
        return mask;
    }
}

TEST_F (RecipeRegenerationTest, RebuildsOnlyTheLayersMadeOnAnotherPhotoTheSameWayTwice)
{
    Stack a, b;
    const auto untouched = { a.base, a.fullFill, a.handMade, a.current };
    std::vector<juce::String> before;
    for (auto* layer : untouched)
        before.push_back (savedText (*layer));

    std::vector<Layer*> taken;
    bool needsSubject = false;
    ASSERT_TRUE (collectRecipeLayersToRegenerate (a.scene.manager, a.scene.photo.get(), taken, needsSubject));
    EXPECT_EQ (taken, (std::vector<Layer*> { a.subjectBands, a.faceBands, a.aged }));
    EXPECT_TRUE (needsSubject);

    const auto services = recipetest::fixedServices (true);
    EXPECT_EQ (regenerateRecipeLayers (a.scene.manager, a.scene.photo.get(), nullptr, services), 3);
    EXPECT_EQ (regenerateRecipeLayers (b.scene.manager, b.scene.photo.get(), nullptr, services), 3);

    const int stamp = computeImageStamp (a.scene.photo.get());
    for (Layer* layer : taken)
        EXPECT_EQ (getLayerSelectMaskRecipe (*layer).sourceStamp, stamp);
    EXPECT_EQ (a.subjectBands->getSelectiveMask().densityBands.size(), 5u);
    EXPECT_EQ (a.faceBands->getSelectiveMask().densityBands.size(), 5u);
    EXPECT_FALSE (a.aged->maskEdits.selectMask.curves.empty());
    size_t i = 0;
    for (auto* layer : untouched)
        EXPECT_EQ (savedText (*layer), before[i++]) << layer->name;

    // A second run on the same photo finds nothing.
    EXPECT_FALSE (collectRecipeLayersToRegenerate (a.scene.manager, a.scene.photo.get(), taken, needsSubject));
    EXPECT_EQ (regenerateRecipeLayers (a.scene.manager, a.scene.photo.get(), nullptr, services), 0);

    // Same photo, same analyses, same seeds: the same masks and the same pixels (of the
    // rebuilt layers; the others are hidden to keep the render short).
    EXPECT_EQ (savedText (*a.subjectBands), savedText (*b.subjectBands));
    EXPECT_EQ (savedText (*a.faceBands), savedText (*b.faceBands));
    EXPECT_EQ (savedText (*a.aged), savedText (*b.aged));
    for (Stack* s : { &a, &b })
        for (Layer* layer : std::initializer_list<Layer*> { s->base, s->fullFill, s->handMade, s->current })
            layer->setVisible (false);
    const auto first = a.scene.render();
    const auto second = b.scene.render();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (recipetest::sameImages (*first, *second));
}

TEST_F (RecipeRegenerationTest, FaceBandsCoverTheFaceAndNotTheBackground)
{
    // The fine face-band layer (detail size) paints over the face only: its mask is set
    // at the face's centre and clear in the corners and far below the face.
    Stack a;
    regenerateRecipeLayers (a.scene.manager, a.scene.photo.get(), nullptr, recipetest::fixedServices (true));
    const int w = a.scene.photo->width, h = a.scene.photo->height;
    const auto face = recipetest::portraitFace();
    const auto mask = maskOf (*a.faceBands, w, h);
    auto at = [&] (int x, int y) { return (int) mask->pixels[(size_t) y * (size_t) w + (size_t) x]; };
    EXPECT_GE (at (face.centreX, face.centreY), 200);
    EXPECT_EQ (at (5, 5), 0);
    EXPECT_EQ (at (w - 5, h - 5), 0);
    EXPECT_EQ (at (5, h - 5), 0);
    EXPECT_LT (a.faceBands->look.mBrushSize, a.base->look.mBrushSize);

    // The subject bands follow the subject mask: inside its ellipse, not in the corners.
    const auto subject = maskOf (*a.subjectBands, w, h);
    EXPECT_GT (subject->pixels[(size_t) (face.centreY + 40) * (size_t) w + (size_t) face.centreX], 0);
    EXPECT_EQ (subject->pixels[5], 0);

    // Without faces or subject (a landscape), the face layer's masks are empty and the
    // subject layer falls back to empty bands: nothing paints where nothing was found.
    Stack b;
    regenerateRecipeLayers (b.scene.manager, b.scene.photo.get(), nullptr, recipetest::fixedServices (false));
    const auto none = maskOf (*b.subjectBands, w, h);
    EXPECT_EQ (maskCoverage (*none), 0.0f);
}

TEST_F (RecipeRegenerationTest, MaskBuildersMendAwkwardPhotos)
{
    // A 1 x 1 photo, a one-colour photo and no photo: defined results, nothing breaks.
    for (const auto& size : { std::pair<int, int> { 1, 1 }, std::pair<int, int> { 64, 48 } })
    {
        SCOPED_TRACE (size.first);
        auto photo = sxAdopt (SxImageRgbaBytes::createBlank (size.first, size.second));
        photo->fill (PackedArgb::fromArgb (255, 90, 120, 200));
        PaintingScene scene (std::move (photo));
        auto* effect = scene.add (std::make_unique<Macchia>());
        EXPECT_EQ (applyEdgeDetailMask (*effect, scene.photo.get(), true, false), 0.0f);
        EXPECT_NEAR (applyEdgeDetailMask (*effect, scene.photo.get(), true, true), 1.0f, 1.0e-6f);
        auto subject = sxAdopt (SxImageAlphaByte::createBlank (size.first, size.second));
        SubjectBandOptions options;
        options.bandCount = 0;          // counts as one band
        options.bandSpread = 100000;    // thresholds stay in 60..200
        options.intersect = 3;
        EXPECT_EQ (applySubjectDensityBands (*effect, scene.photo.get(), *subject, options), 0.0f);
        EXPECT_EQ (effect->getSelectiveMask().densityBands.size(), 1u);
        options.bandCount = 1 << 30;    // bounded
        applySubjectDensityBands (*effect, scene.photo.get(), *subject, options);
        EXPECT_LE (effect->getSelectiveMask().densityBands.size(), 16u);
        options.bandSpread = std::numeric_limits<int>::max();   // no overflow of the thresholds
        applySubjectDensityBands (*effect, scene.photo.get(), *subject, options);
        applyFaceDensityBands (*effect, scene.photo.get(), { PixelRect { -50.0f, -50.0f, 1.0e6f, 1.0e6f }, PixelRect {},
                                                             PixelRect { -3.0e38f, -3.0e38f, 3.0e38f, 3.0e38f } }, nullptr);
        const PhotoStructure structure = analysePhotoStructure (scene.photo.get(), nullptr, {});
        SelectMaskRecipe recipe = recipeOf (5);
        recipe.regionalRole = 3;
        const float coverage = applyRegionalDensityBands (*effect, structure, scene.photo.get(), recipe);
        EXPECT_GE (coverage, 0.0f);
        EXPECT_LE (coverage, 1.0f);
        EXPECT_EQ (applyRegionalDensityBands (*effect, PhotoStructure(), scene.photo.get(), recipe), 0.0f);
    }
    Macchia loose;
    EXPECT_EQ (applyEdgeDetailMask (loose, nullptr, true, false), 0.0f);
    std::vector<Layer*> taken;
    bool needsSubject = true;
    LayerManager empty;
    EXPECT_FALSE (collectRecipeLayersToRegenerate (empty, nullptr, taken, needsSubject));
    EXPECT_FALSE (needsSubject);
}

TEST_F (RecipeRegenerationTest, StylizedColourRandomizeChangesThePaletteOnceTheGeneratorIsInstalled)
{
    StylizedColorEffect layer;
    layer.settings.customPalette = true;
    const auto original = layer.settings.palette;

    setStylizedPaletteGenerator ({});
    layer.randomizePalette();
    EXPECT_EQ (layer.settings.palette, original);   // nothing installed: the colours stay

    installStylizedPaletteGenerator();
    auto previous = layer.settings.palette;
    for (int i = 0; i < 6; ++i)
    {
        layer.randomizePalette();
        const auto& palette = layer.settings.palette;
        EXPECT_NE (palette, previous);
        ASSERT_GE (palette.size(), 5u);
        ASSERT_LE (palette.size(), 20u);
        EXPECT_NE (palette.size(), previous.size());   // a new palette never keeps the old count
        for (auto colour : palette)
            EXPECT_EQ (PackedArgb::getAlpha (colour), 255);
        previous = palette;
    }

    // The layer's seeded generator: the same seed gives the same palette.
    StylizedColorEffect again;
    again.settings.customPalette = true;
    again.randomizePalette();
    StylizedColorEffect twin;
    twin.settings.customPalette = true;
    twin.randomizePalette();
    EXPECT_EQ (again.settings.palette, twin.settings.palette);

    // The adapter continues the framework generator's sequence and leaves it where the draws ended.
    juce::Random a (5), b (5);
    SeededRandom s (5);
    EXPECT_EQ (generateRandomPaletteWith ({}, a, 20), generateRandomPalette ({}, s, 20));
    EXPECT_EQ (a.getSeed(), s.getState());
    generateRandomPaletteWith ({}, b, 20);
    EXPECT_EQ (a.nextInt(), b.nextInt());
    setStylizedPaletteGenerator ({});
}
