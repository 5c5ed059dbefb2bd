#include "tests/layers/PaintingScene.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/glazed/GlazeDEffect.h"
#include "optional/imaging/smudge/SmudgeEffect.h"

#include "effects/allaprima/AllaPrimaEffect.h"
#include "layers/LayerRegistry.h"
#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/BrushStyleTable.h"

#include "core/raster/PackedArgb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

/* Glaze D and Background Paint as a stack paints them: over a 256 px nature photo with
   the built bundle, through the layer manager's composite. */

namespace
{
    /** A fixed look, so that two instances paint the same. */
    void fixLook (VelmoriaEffect& e)
    {
        e.look.seed = 42.0f;
        e.look.mBrushSize = 0.4f;
        e.look.brushThickness = 0.7f;
        e.look.mVariation = 0.3f;
        e.look.spill = 0.2f;
        e.look.saturation = 0.2f;
        e.look.overlayStrength = 0.0f;
        e.look.canvasDepth = 0.4f;
        e.look.bristleDepth = 0.2f;
        e.look.bristleStrength = 0.6f;
        e.look.strokeFillStyle = 0;
        e.look.conformToMask = false;
    }

    /** One effect of the table: its stored class name and a new instance with a fixed look. */
    struct EffectCase
    {
        const char* name;
        const char* className;
        std::function<std::unique_ptr<VelmoriaEffect>()> make;
        /** The renderer's tiles give the whole render's bytes. Not for the base
            pipeline's dab pass, which Background Paint paints with: it draws other
            bytes when the sprite renderer tiles (Alla Prima alike). */
        bool rendererTilesExact;
    };

    std::unique_ptr<VelmoriaEffect> glazeD (int style)
    {
        auto e = std::make_unique<GlazeDEffect>();
        fixLook (*e);
        e->glaze.glazeStyle = style;
        return e;
    }

    std::unique_ptr<VelmoriaEffect> smudge()
    {
        auto e = std::make_unique<SmudgeEffect>();
        fixLook (*e);
        e->look.brushStyle = 1;
        return e;
    }

    /** Glaze D with a normal sheet (palette knife) and without one (the original glaze
        sheet), and Background Paint. */
    const std::vector<EffectCase>& effectCases()
    {
        static const std::vector<EffectCase> cases {
            { "Glaze D, palette knife", "GlazeDEffect", [] { return glazeD (0); }, true },
            { "Glaze D, original glaze sheet", "GlazeDEffect", [] { return glazeD (4); }, true },
            { "Background Paint", "SmudgeEffect", [] { return smudge(); }, false },
        };
        return cases;
    }

    class GlazeSmudgeRender : public NaturePhotoPaintingTest
    {
    protected:
        /** The photo painted by the case's effect, the whole stack composited at once. */
        static SxRef<SxImageRgbaBytes> renderOnce (const EffectCase& c, SxRef<SxImageRgbaBytes> photo = cachedNaturePhoto (256))
        {
            PaintingScene scene (std::move (photo));
            scene.add (c.make());
            return scene.render();
        }
    };
}

//==============================================================================
TEST_F (GlazeSmudgeRender, EachEffectPaintsThePhotoAndRepeatsItsBytes)
{
    const auto photo = cachedNaturePhoto (256);
    for (const auto& c : effectCases())
    {
        auto first = renderOnce (c), second = renderOnce (c);
        ASSERT_TRUE (first != nullptr && second != nullptr) << c.name;
        ASSERT_EQ (first->width, photo->width) << c.name;
        EXPECT_TRUE (first->equals (*second)) << c.name << ": the same settings and photo give other bytes";
        // Painted, yet the photo's colours: most pixels move, none far on average.
        EXPECT_GT (countDifferent (*first, *photo, 2), (int) photo->getPixelCount() / 4) << c.name;
        double meanDifference = 0.0;
        for (size_t i = 0; i < photo->getPixelCount(); ++i)
            meanDifference += std::abs ((int) PackedArgb::getRed (first->pixels[i]) - (int) PackedArgb::getRed (photo->pixels[i]));
        EXPECT_LT (meanDifference / (double) photo->getPixelCount(), 40.0) << c.name << ": not the photo any more";
    }
}

TEST_F (GlazeSmudgeRender, OneTileAndManyTilesGiveTheSameBytes)
{
    for (const auto& c : effectCases())
    {
        const auto whole = renderOnce (c);
        ASSERT_NE (whole, nullptr) << c.name;

        // The renderers' tiles: a texture edge that cuts the picture into 4 x 3 tiles of 64.
        if (c.rendererTilesExact)
        {
            const ScopedMaxTextureSize edge (96 + 64);
            const auto tiled = renderOnce (c);
            ASSERT_NE (tiled, nullptr) << c.name;
            EXPECT_EQ (maxByteDifference (*whole, *tiled), 0) << c.name << ": renderer tiles";
        }

        // The stack's tiles: 4 x 4 regions composited one by one (the first paints the layer).
        PaintingScene scene (cachedNaturePhoto (256));
        scene.add (c.make());
        const int w = scene.photo->width, h = scene.photo->height;
        SxImageRgbaBytes* result = nullptr;
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx)
            {
                PixelRect region ((float) (tx * w / 4), (float) (ty * h / 4),
                                  (float) ((tx + 1) * w / 4 - 1), (float) ((ty + 1) * h / 4 - 1));
                result = scene.manager.renderComposite (&region, false, false);
                ASSERT_NE (result, nullptr) << c.name;
            }
        EXPECT_EQ (maxByteDifference (*whole, *result), 0) << c.name << ": region tiles";
    }
}

TEST_F (GlazeSmudgeRender, GlazeDPaintsItsRecordedBytes)
{
    // The 256 px nature photo with each Glaze D case: any change to the strokes, the
    // height pass, the lighting or the composite shows as another hash.
    struct Recorded { int style; std::uint64_t hash; };
    const Recorded recorded[] { { 0, 15655471350903039829ull }, { 4, 10694926174412683737ull } };
    for (const auto& r : recorded)
    {
        PaintingScene scene (cachedNaturePhoto (256));
        scene.add (glazeD (r.style));
        const auto painted = scene.render();
        ASSERT_NE (painted, nullptr) << "style " << r.style;
        std::uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < painted->getPixelCount(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                h = (h ^ ((painted->pixels[i] >> shift) & 0xffu)) * 1099511628211ull;
        EXPECT_EQ (h, r.hash) << "style " << r.style;
    }
}

TEST_F (GlazeSmudgeRender, GlazeDPaintsTheLooksItsRenderStartedWith)
{
    // A control moved while Glaze D renders (here: as it reads its manual strokes,
    // before it picks its sheet and sizes its dabs) paints the next picture, not this one.
    struct MovedDuringRender : GlazeDEffect
    {
        std::function<void (GlazeDEffect&)> move;
        void rasterizeManualStrokes (SxRef<SxImageAlphaByte>& mask, const RenderRequest& request) override
        {
            if (auto m = std::move (move))
            {
                move = nullptr;
                m (*this);
            }
            GlazeDEffect::rasterizeManualStrokes (mask, request);
        }
    };
    struct Change { const char* what; std::function<void (GlazeDEffect&)> change; };
    const Change changes[] {
        { "glaze style",    [] (GlazeDEffect& e) { e.glaze.glazeStyle = 2; } },
        { "stroke size",    [] (GlazeDEffect& e) { e.look.mBrushSize = 0.8f; } },
        { "seed",           [] (GlazeDEffect& e) { e.look.seed = 7.0f; } },
        { "relief depth",   [] (GlazeDEffect& e) { e.look.bristleDepth = 1.0f; } },
    };

    const auto before = renderOnce (effectCases()[0]);
    ASSERT_NE (before, nullptr);
    for (const auto& c : changes)
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto made = std::make_unique<MovedDuringRender>();
        fixLook (*made);
        made->glaze.glazeStyle = 0;
        made->move = c.change;
        auto* effect = scene.add (std::move (made));

        const auto held = scene.render();
        ASSERT_NE (held, nullptr) << c.what;
        EXPECT_EQ (effect->move, nullptr) << c.what << ": the render did not read its manual strokes";
        EXPECT_TRUE (held->equals (*before)) << c.what << ": the picture mixes the old look and the new";

        effect->markDirty();
        const auto next = scene.render();
        ASSERT_NE (next, nullptr) << c.what;
        EXPECT_FALSE (next->equals (*before)) << c.what << ": the next render lost the change";
    }
}

TEST_F (GlazeSmudgeRender, GlazeDsRendererDrawsTheReducedHeightPassOnlyWithoutCanvasAndFusion)
{
    // The recorded bytes above come from the reduced height pass only while it draws:
    // Glaze D's renderer (no canvas, no fusion) draws it; with fusion the base's text
    // (wetness can then change a pixel) draws instead.
    auto sheet = makeTestAtlas();
    SpriteSheetList sheets;
    sheets.add (sheet.get());
    GlazeDRenderer::KeptStream stream;
    GlazeDRenderer renderer (sheets, 1.0f, nullptr, nullptr, 0.0f, -0.375f, 0.5f, 0.7f, 0xffffffffu, stream);
    EXPECT_TRUE (renderer.drawsReducedHeightPass());
    EXPECT_TRUE (renderer.heightPassShader().contains ("discard"));
    renderer.depthFusion = 0.2f;
    EXPECT_FALSE (renderer.drawsReducedHeightPass());
    EXPECT_EQ (renderer.heightPassShader(), renderer.SpriteRendererMultiColorDualPassSurfaceNormalBrush::heightPassShader());
}

TEST_F (GlazeSmudgeRender, GlazeDsHeightPassReadsTheNormalAtlasAloneOnlyWhereItCarriesTheBrushCoverage)
{
    // A soft-edged brush atlas and a normal atlas drawn over its coverage. The second
    // normal atlas differs in one alpha byte that frame 0's fetches never reach, so it
    // takes the two-fetch pass: the one-fetch pass must light the same bytes. A normal
    // atlas of another size, or none, keeps the two fetches (or the plain text).
    auto brush = makeBlobAtlas();
    SpriteSheetList sheets;
    sheets.add (brush.get());
    const auto normalAtlas = [&brush] (int alteredAlphaAt)
    {
        // The brush picture is in upload order (alpha last); the new one is made in the
        // pictures' order and converted by the sheet.
        const auto* b = brush->getImage();
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (b->pixels);
        auto* picture = SxImageRgbaBytes::createBlank (b->width, b->height);
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
            {
                const int i = y * b->width + x;
                const auto a = bytes[(size_t) i * 4 + 3];
                picture->pixels[i] = PackedArgb::fromArgb (a, (std::uint8_t) (96 + x * 2), (std::uint8_t) (160 - y * 3), 230);
            }
        if (alteredAlphaAt >= 0)
            picture->pixels[alteredAlphaAt] ^= PackedArgb::fromArgb (1, 0, 0, 0);
        return makeTwoFrameSheet (picture).release();
    };
    const auto lit = [&sheets] (SpriteSheet* normals, bool expectShared)
    {
        GlazeDRenderer::KeptStream stream;
        SxRef<SxImageRgbaBytes> result;
        {
            GlazeDRenderer r (sheets, 1.0f, nullptr, normals, 0.0f, -0.375f, 0.5f, 0.7f, 0xffffffffu, stream);
            EXPECT_EQ (r.normalsCarryCoverage(), expectShared);
            EXPECT_EQ (r.heightPassShader().contains ("texture2D (u_brushTexture"), ! expectShared);
            SpriteList dabs;
            for (int k = 0; k < 24; ++k)
                addDab (dabs, *sheets[0], 0, (float) (k % 6) * 9.0f - 6.0f, (float) (k / 6) * 13.0f - 4.0f,
                        18.0f + (float) (k % 5) * 4.0f, 0xff808080u, 0.4f * (float) k, 0.35f + 0.025f * (float) k);
            auto painting = makeImage (56, 48, PackedArgb::fromArgb (255, 180, 120, 60));
            SpriteList empty;
            r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().startingFresh());
            PixelRect all;
            r.updateColorTexture (painting.get(), all);
            r.renderHeightPass (painting.get(), &dabs, StrokePoint());
            result = SxRef<SxImageRgbaBytes> (painting->clone());
            PixelRect unused;
            r.finishPasses (result.get(), unused);
            r.render (painting.get(), &empty, nullptr, SpriteRenderOptions().releasingAfter());
            stream.release();
        }
        return result;
    };

    const auto shared = lit (normalAtlas (-1), true);
    const auto twoFetches = lit (normalAtlas (10 * 64 + 48), false);
    ASSERT_NE (shared, nullptr);
    ASSERT_NE (twoFetches, nullptr);
    EXPECT_EQ (maxByteDifference (*shared, *twoFetches), 0);
    auto flat = makeImage (56, 48, PackedArgb::fromArgb (255, 180, 120, 60));
    EXPECT_GT (maxByteDifference (*shared, *flat), 8) << "the dabs light the picture";

    // Another size: the frames would map to other texels.
    auto* wider = SxImageRgbaBytes::createBlank (128, 32);
    wider->fill (0);
    auto widerSheet = std::make_unique<SpriteSheet>();
    widerSheet->setImage (wider, true);
    widerSheet->setOwnsImage (true);
    GlazeDRenderer::KeptStream stream;
    EXPECT_FALSE (GlazeDRenderer (sheets, 1.0f, nullptr, widerSheet.release(), 0.0f, 0.0f, 0.5f, 0.7f, 0xffffffffu, stream)
                      .normalsCarryCoverage());
    GlazeDRenderer plain (sheets, 1.0f, nullptr, nullptr, 0.0f, 0.0f, 0.5f, 0.7f, 0xffffffffu, stream);
    EXPECT_FALSE (plain.normalsCarryCoverage());
    EXPECT_TRUE (plain.heightPassShader().contains ("t.rgb"));
}

TEST_F (GlazeSmudgeRender, EachBundledNormalSheetOfGlazeDCarriesItsBrushsCoverage)
{
    // The bundle draws every normal sheet over its brush's coverage, so Glaze D's height
    // pass reads one atlas for each style with normals (a sheet that lost the match
    // would still paint the same, with twice the fetches).
    for (const auto& row : GlazeDEffect::bristleSheets())
    {
        if (! row.hasNormalSheet)
            continue;
        const juce::String frameList = loadBundleText (row.folder, juce::String (row.sheet) + "_Atlas");
        const auto load = [&] (const juce::String& name)
        {
            auto sheet = std::make_unique<SpriteSheet>();
            sheet->loadAtlas (BundleImageCache::copyImage (row.folder, name), frameList, 1.0f);
            return sheet;
        };
        auto brush = load (row.sheet);
        ASSERT_GT (brush->getNumFrames(), 0) << row.sheet;
        SpriteSheetList sheets;
        sheets.add (brush.get());
        GlazeDRenderer::KeptStream stream;
        GlazeDRenderer renderer (sheets, 1.0f, nullptr, load (juce::String (row.sheet) + "_n").release(), 0.0f, -0.375f,
                                 0.5f, 0.7f, 0xffffffffu, stream);
        EXPECT_TRUE (renderer.normalsCarryCoverage()) << row.sheet;
    }
}

TEST_F (GlazeSmudgeRender, KeysRoundTripAndStoredValuesAreHeldToTheirRanges)
{
    for (const auto& c : effectCases())
    {
        auto original = c.make();
        original->look.mBrushSize = 0.61f;
        original->look.seed = 17.0f;
        original->look.bristleDepth = 0.27f;
        if (auto* g = dynamic_cast<GlazeDEffect*> (original.get()))
            g->glaze.glazeStyle = 2;
        EXPECT_EQ (getLayerClassName (*original), c.className);
        SxPropertySet saved;
        original->saveSettings (saved, nullptr);

        auto loaded = c.make();
        loaded->randomize();
        loaded->loadSettings (saved, nullptr);
        SxPropertySet again;
        loaded->saveSettings (again, nullptr);
        EXPECT_EQ (saved.getPairMap(), again.getPairMap()) << c.name;
        EXPECT_FLOAT_EQ (loaded->look.mBrushSize, 0.61f) << c.name;
        if (auto* g = dynamic_cast<GlazeDEffect*> (loaded.get()))
            EXPECT_EQ (g->glaze.glazeStyle, 2);

        // Zero, huge and no numbers: held to the panel's ranges, and the look paints.
        SxPropertySet awkward;
        original->saveSettings (awkward, nullptr);
        awkward.setValue ("mBrushSize", "1e30");
        awkward.setValue ("brushThickness", "0");
        awkward.setValue ("seed", "-1e30");
        awkward.setValue ("mVariation", "nan");
        awkward.setValue ("bristleDepth", "inf");
        awkward.setValue ("brushStyle", "2147483647");
        awkward.setValue ("strokeFillStyle", "-2147483648");
        auto held = c.make();
        held->loadSettings (awkward, nullptr);
        EXPECT_FLOAT_EQ (held->look.mBrushSize, 1.0f) << c.name;
        EXPECT_FLOAT_EQ (held->look.brushThickness, 0.0f) << c.name;
        EXPECT_FLOAT_EQ (held->look.seed, 0.0f) << c.name;
        EXPECT_TRUE (held->look.mVariation >= 0.0f && held->look.mVariation <= 1.0f) << c.name;
        EXPECT_TRUE (held->look.bristleDepth >= 0.0f && held->look.bristleDepth <= 1.0f) << c.name;

        PaintingScene scene (cachedNaturePhoto (64));
        auto* layer = scene.add (c.make());
        layer->loadSettings (awkward, nullptr);
        const auto first = scene.render();
        ASSERT_NE (first, nullptr) << c.name;
        layer->markDirty();
        const auto second = scene.render();
        ASSERT_NE (second, nullptr) << c.name;
        EXPECT_TRUE (first->equals (*second)) << c.name;
    }
}

TEST_F (GlazeSmudgeRender, AStoredBristleStyleOutsideTheFourNormalSheetsSelectsTheOriginalGlaze)
{
    struct Case { const char* stored; int style; };
    const Case cases[] { { "0", 0 }, { "3", 3 }, { "2.4", 2 }, { "4", 4 }, { "7", 4 }, { "-1", 4 },
                         { "1e30", 4 }, { "-1e30", 4 }, { "4294967297", 4 }, { "nan", 4 } };
    for (const auto& c : cases)
    {
        GlazeDEffect effect;
        effect.glaze.glazeStyle = 1;
        SxPropertySet set;
        effect.saveSettings (set, nullptr);
        set.setValue ("bristleStyle", c.stored);
        effect.loadSettings (set, nullptr);
        EXPECT_EQ (effect.glaze.glazeStyle, c.style) << c.stored;
        EXPECT_STREQ (GlazeDEffect::bristleSheetFor (effect.glaze.glazeStyle).sheet,
                      c.style == 4 ? "Velmoria_2_Brush_1" : GlazeDEffect::bristleSheets()[(size_t) c.style].sheet);
    }

    // Absent, the style of the layer stays.
    GlazeDEffect effect;
    effect.glaze.glazeStyle = 3;
    SxPropertySet set;
    effect.saveSettings (set, nullptr);
    set.removeValue ("bristleStyle");
    set.setInt ("glazeStyle", 3);
    effect.glaze.glazeStyle = 1;
    effect.loadSettings (set, nullptr);
    EXPECT_EQ (effect.glaze.glazeStyle, 3);
}

TEST_F (GlazeSmudgeRender, ASavedStackNamingTheClassesIsRecreatedAfterRegistrationAndPaintsTheSame)
{
    SxPropertySet saved;
    SxRef<SxImageRgbaBytes> before;
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto* glaze = scene.add (glazeD (1));
        auto* background = scene.add (smudge());
        background->opacity = 0.7f;
        before = scene.render();
        glaze->visitOwner (nullptr);
        background->visitOwner (nullptr);
        scene.manager.saveLayers (saved, nullptr);
    }
    ASSERT_NE (before, nullptr);

    // Nothing in the program registers them: unregistered, the stack loses both.
    {
        PaintingScene unregistered (cachedNaturePhoto (256));
        unregistered.manager.loadLayers (saved, &unregistered, nullptr, false);
        EXPECT_EQ (unregistered.manager.getNumLayers(), 1);
    }

    registerDormantEffects();
    registerDormantEffects();   // a second call registers nothing twice
    const auto prototypes = getLayerPrototypes();
    EXPECT_EQ (std::count_if (prototypes.begin(), prototypes.end(),
                              [] (Layer* l) { return dynamic_cast<GlazeDEffect*> (l) != nullptr; }), 1);

    PaintingScene again (cachedNaturePhoto (256));
    EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
    ASSERT_EQ (again.manager.getNumLayers(), 3);
    auto* glaze = dynamic_cast<GlazeDEffect*> (again.manager.getLayers()[1]);
    auto* background = dynamic_cast<SmudgeEffect*> (again.manager.getLayers()[2]);
    ASSERT_TRUE (glaze != nullptr && background != nullptr);
    EXPECT_EQ (glaze->glaze.glazeStyle, 1);
    EXPECT_EQ (getLayerClassName (*glaze), "GlazeDEffect");
    EXPECT_EQ (getLayerClassName (*background), "SmudgeEffect");
    EXPECT_EQ (glaze->getTypeKey(), "Glaze D");
    EXPECT_EQ (background->getTypeKey(), "Background Paint");
    const auto after = again.render();
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (before->equals (*after));
}

TEST_F (GlazeSmudgeRender, BackgroundPaintTakesItsColoursFromThePictureBelowNotThePhoto)
{
    // A red photo under a layer that paints it blue: strokes from the photo are red,
    // strokes from the picture below are blue.
    const auto red = argb (255, 200, 40, 40), blue = argb (255, 40, 60, 200);
    const auto redPixels = [] (const SxImageRgbaBytes& image)
    {
        int n = 0;
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            n += PackedArgb::getRed (image.pixels[i]) > PackedArgb::getBlue (image.pixels[i]) ? 1 : 0;
        return n;
    };
    const auto paint = [&] (std::unique_ptr<VelmoriaEffect> effect)
    {
        PaintingScene scene (makeImage (96, 64, red));
        auto cover = std::make_unique<PaintLayer>();
        cover->colour = blue;
        scene.add (std::move (cover));
        fixLook (*effect);
        effect->look.overlayStrength = 0.0f;
        effect->look.strokeColorShift = 0.0f;
        scene.add (std::move (effect));
        return scene.render();
    };

    const auto fromPhoto = paint (std::make_unique<AllaPrimaEffect>());
    const auto fromBelow = paint (std::make_unique<SmudgeEffect>());
    ASSERT_TRUE (fromPhoto != nullptr && fromBelow != nullptr);
    EXPECT_GT (redPixels (*fromPhoto), (int) fromPhoto->getPixelCount() / 2) << "the fixture does not tell the two apart";
    EXPECT_EQ (redPixels (*fromBelow), 0);
    // And it painted: the flat blue is broken by strokes and canvas.
    EXPECT_GT (countDifferent (*fromBelow, *makeImage (96, 64, blue), 4), (int) fromBelow->getPixelCount() / 5);
}

TEST_F (GlazeSmudgeRender, EmptyAndOneColourPhotosGiveDefinedPictures)
{
    for (const auto& c : effectCases())
        for (const auto& [w, h] : { std::pair { 1, 1 }, std::pair { 2, 1 }, std::pair { 40, 30 } })
        {
            const auto grey = argb (255, 128, 128, 128);
            auto first = renderOnce (c, makeImage (w, h, grey));
            auto second = renderOnce (c, makeImage (w, h, grey));
            ASSERT_TRUE (first != nullptr && second != nullptr) << c.name << " " << w << " x " << h;
            EXPECT_EQ (first->width, w);
            EXPECT_TRUE (first->equals (*second)) << c.name << " " << w << " x " << h;
            for (size_t i = 0; i < first->getPixelCount(); ++i)
                ASSERT_EQ (PackedArgb::getAlpha (first->pixels[i]), 255) << c.name << " " << w << " x " << h;
        }
}

TEST_F (GlazeSmudgeRender, RandomLooksKeepTheirFixedValues)
{
    for (int i = 0; i < 8; ++i)
    {
        SmudgeEffect background;
        background.randomize();
        EXPECT_EQ (background.look.strokeFillStyle, 0);
        EXPECT_FALSE (background.look.conformToMask);
        EXPECT_EQ (background.look.spill, 0.0f);
        EXPECT_EQ (background.look.brushThickness, 1.0f);
        EXPECT_FALSE (background.traits().ellipseTool);
        EXPECT_TRUE (background.traits().overlayTexture);

        GlazeDEffect glaze;
        glaze.randomize();
        EXPECT_TRUE (glaze.glaze.glazeStyle >= 0 && glaze.glaze.glazeStyle <= 4);
    }
}
