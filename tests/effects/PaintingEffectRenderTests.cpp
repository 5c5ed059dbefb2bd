#include "NaturePhotoRender.h"
#include "layers/effect/pipeline/StrokeScale.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "layers/effect/BundleImageCache.h"
#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/PaintingEffectRegistration.h"
#include "layers/effect/SelectiveMaskState.h"

#include "core/raster/PackedArgb.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"

#include <cmath>
#include <functional>
#include <utility>

namespace
{
    class PaintingRender : public NaturePhotoRender
    {
    protected:
        void TearDown() override
        {
            setLayerHost (nullptr);
            NaturePhotoRender::TearDown();
        }

        static SxRef<SxImageRgbaBytes> photo (int longSide = 256) { return cachedNaturePhoto (longSide); }

        /** A fixed look, so that two effects paint the same. */
        static void fixLook (VelmoriaEffect& e)
        {
            e.look.seed = 42.0f;
            e.look.mBrushSize = 0.4f;
            e.look.brushThickness = 0.7f;
            e.look.mVariation = 0.3f;
            e.look.spill = 0.3f;
            e.look.saturation = 0.2f;
            e.look.overlayStrength = 0.0f;
            e.look.canvasDepth = 0.4f;
            e.look.bristleDepth = 0.5f;
            e.look.bristleStrength = 0.6f;
            e.look.detailBrushSize = 0.2f;
        }

        template <typename Effect>
        static SxRef<SxImageRgbaBytes> renderOnce (int style = -1)
        {
            PaintingScene scene (photo());
            auto* effect = scene.add (std::make_unique<Effect>());
            fixLook (*effect);
            if (style >= 0)
                effect->look.brushStyle = style;
            return scene.render();
        }

        /** The bounds of the pixels that differ by more than the tolerance in a channel. */
        static PixelRect differenceBounds (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, int tolerance = 0)
        {
            PixelRect r;
            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                {
                    const auto p = a.getPixel (x, y), q = b.getPixel (x, y);
                    for (int shift = 0; shift < 32; shift += 8)
                        if (std::abs ((int) ((p >> shift) & 0xffu) - (int) ((q >> shift) & 0xffu)) > tolerance)
                            r.includePoint ((float) x, (float) y);
                }
            return r;
        }
    };
}

TEST_F (PaintingRender, EveryStylePaintsThePhotoAndRepeatsItsBytes)
{
    const auto original = photo();
    auto allaPrima = renderOnce<AllaPrimaEffect>();
    auto again = renderOnce<AllaPrimaEffect>();
    auto tache = renderOnce<ImpressionEffect> (8);
    auto enPleinAir = renderOnce<GardenVelmoriaEffect>();
    ASSERT_TRUE (allaPrima != nullptr && again != nullptr && tache != nullptr && enPleinAir != nullptr);
    EXPECT_TRUE (allaPrima->equals (*again)) << "the same settings and photo give other pixels";
    EXPECT_TRUE (allaPrima->equals (*enPleinAir)) << "En Plein Air paints as the base effect";
    EXPECT_FALSE (allaPrima->equals (*tache));

    for (const auto* painted : { allaPrima.get(), tache.get() })
    {
        ASSERT_EQ (painted->width, original->width);
        // Painted: most pixels move away from the photo, yet the picture keeps its colours.
        EXPECT_GT (countDifferent (*painted, *original, 12), (int) painted->getPixelCount() / 4);
        double meanDiff = 0.0;
        for (size_t i = 0; i < painted->getPixelCount(); ++i)
            meanDiff += std::abs ((int) PackedArgb::getRed (painted->pixels[i]) - (int) PackedArgb::getRed (original->pixels[i]));
        EXPECT_LT (meanDiff / (double) painted->getPixelCount(), 40.0) << "not the photo any more";
    }
}

TEST_F (PaintingRender, TheDabPassesReportAsSiblingPhases)
{
    // The phase split of a batch run lists each pass of the render at its own
    // level: a pass that began before the previous one ended would be shown, and
    // its time counted, inside it.
    PhaseTimes::reset();
    PhaseTimes::setEnabled (true);
    ASSERT_NE (renderOnce<AllaPrimaEffect>(), nullptr);
    PhaseTimes::setEnabled (false);
    const auto phases = PhaseTimes::snapshot();
    PhaseTimes::reset();
    auto depthOf = [&] (const std::string& name)
    {
        for (const auto& p : phases)
            if (p.name == name)
                return p.depth;
        ADD_FAILURE() << "no phase " << name;
        return -1;
    };
    const int setUp = depthOf ("dab pass: colour set-up");
    EXPECT_EQ (depthOf ("dab pass: colour"), setUp);
    EXPECT_EQ (depthOf ("dab pass: depth"), setUp);
    EXPECT_EQ (depthOf ("brush sheet"), depthOf ("canvas and fade sheets"));
}

TEST_F (PaintingRender, SavedStackIsRecreatedByClassNameAndPaintsTheSamePixels)
{
    registerPaintingEffectPrototypes();
    SxPropertySet saved;
    SxRef<SxImageRgbaBytes> before;
    {
        // Saved without a document, as a tool would: the stack must still load and render.
        PaintingScene scene (photo());
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        fixLook (*effect);
        auto* tache = scene.add (std::make_unique<ImpressionEffect>());
        fixLook (*tache);
        tache->opacity = 0.5f;
        before = scene.render();
        effect->visitOwner (nullptr);
        tache->visitOwner (nullptr);
        scene.manager.saveLayers (saved, nullptr);
    }

    PaintingScene again (photo());
    EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
    ASSERT_EQ (again.manager.getNumLayers(), 3);
    EXPECT_NE (dynamic_cast<VelmoriaEffect*> (again.manager.getLayers()[1]), nullptr);
    EXPECT_NE (dynamic_cast<ImpressionEffect*> (again.manager.getLayers()[2]), nullptr);
    auto after = again.render();
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (before->equals (*after));
}

TEST_F (PaintingRender, BrushFillWithoutEditsPaintsNoStrokes)
{
    PaintingScene scene (photo());
    auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
    fixLook (*effect);
    effect->look.strokeFillStyle = 1;
    auto result = scene.render();
    ASSERT_NE (effect->getStrokeImage(), nullptr);
    const auto* strokes = effect->getStrokeImage();
    for (size_t i = 0; i < strokes->getPixelCount(); ++i)
        ASSERT_EQ (PackedArgb::getAlpha (strokes->pixels[i]), 0) << i;
    // Only the canvas and relief shading lie over the photo.
    EXPECT_LT (countDifferent (*result, *scene.photo, 40), (int) result->getPixelCount() / 100);
}

TEST_F (PaintingRender, AwkwardSettingsAndMissingInputsRenderWithoutFailing)
{
    struct Case { const char* name; std::function<void (VelmoriaEffect&)> set; };
    const std::vector<Case> cases {
        { "style beyond the table", [] (VelmoriaEffect& e) { e.look.brushStyle = 99; } },
        { "negative style", [] (VelmoriaEffect& e) { e.look.brushStyle = -3; } },
        { "huge strokes (grid count 0)", [] (VelmoriaEffect& e) { e.look.mBrushSize = 1.0e9f; } },
        { "stroke size no number", [] (VelmoriaEffect& e) { e.look.mBrushSize = std::nanf (""); } },
        { "thickness no number", [] (VelmoriaEffect& e) { e.look.brushThickness = std::numeric_limits<float>::infinity(); } },
        { "selective fill without a mask", [] (VelmoriaEffect& e) { e.look.strokeFillStyle = 2; e.look.conformToMask = true; } },
    };
    for (const auto& c : cases)
    {
        PaintingScene scene (photo (64));
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        fixLook (*effect);
        c.set (*effect);
        auto result = scene.render();
        ASSERT_NE (result, nullptr) << c.name;
        EXPECT_EQ (result->width, scene.photo->width) << c.name;
    }

    // Without an orientation field strokes take a defined angle.
    {
        PaintingScene scene (photo (64));
        clearStrokeFields();
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        fixLook (*effect);
        EXPECT_NE (scene.render(), nullptr);
    }

    // Without a content bundle: no sheet, no fades, no canvas; the layers below show through.
    {
        struct EmptyBundle : AppEnvironmentDelegate
        {
            std::unique_ptr<juce::InputStream> openContentBundleStream() const override
            {
                return std::make_unique<juce::MemoryInputStream> (nullptr, 0, false);
            }
        } empty;
        AppEnvironment::setDelegate (&empty);
        ContentBundle::loadBundleIndex();
        BundleImageCache::clear();
        PaintingScene scene (photo (64));
        auto* effect = scene.add (std::make_unique<ImpressionEffect>());
        fixLook (*effect);
        auto result = scene.render();
        ASSERT_NE (result, nullptr);
        EXPECT_LT (countDifferent (*result, *scene.photo, 8), (int) result->getPixelCount() / 100);
        BundleImageCache::clear();
        BuiltContentBundle::install();
    }
}

//==============================================================================
namespace
{
    /** Paints one scripted manual stroke through the effect's tool callbacks. */
    void paintStroke (VelmoriaEffect& effect, LayerTool* tool, bool erase, const std::vector<StrokePoint>& points)
    {
        ASSERT_TRUE (effect.manualEdits.canPaint());
        StrokePoint previous = points.front();
        for (const auto& p : points)
        {
            effect.paintSegment (tool, p, previous, nullptr, erase);
            effect.manualEdits.strokeStep();
            previous = p;
        }
        effect.manualEdits.strokeFinished (tool, points);
    }

    StrokePoint at (float x, float y)
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }

    /** The glaze family's behaviour: manual edits are mask strokes. */
    class MaskModeEffect : public VelmoriaEffect
    {
    public:
        MaskModeEffect()
        {
            PaintingEffectTraits row;
            row.compactMaskBar = true;
            useTraits (row);
        }
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<MaskModeEffect>(); }
    };
}

TEST_F (PaintingRender, DabModeStrokesChangeOnlyTheirOwnRegion)
{
    FakeHost host;
    setLayerHost (&host);
    sharedManualBrush().brushSize = 24.0f;
    sharedManualBrush().multiBrushSize = 20.0f;

    for (const bool erase : { false, true })
    {
        PaintingScene scene (photo());
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        fixLook (*effect);
        if (! erase)
            effect->look.strokeFillStyle = 1; // brush-on paints onto the unpainted photo
        FakeTool on (nullptr, ! erase), off (nullptr, erase);
        effect->toolStrip.setBrushTools (&on, &off);
        auto before = scene.render();
        ASSERT_NE (before, nullptr);

        const std::vector<StrokePoint> points { at (60, 60), at (70, 62), at (80, 64) };
        paintStroke (*effect, erase ? (LayerTool*) &off : (LayerTool*) &on, erase, points);
        ASSERT_EQ (effect->manualEdits.dabLists().size(), 1u) << erase;
        EXPECT_EQ (effect->manualEdits.dabLists()[0]->erase, erase);
        EXPECT_FALSE (host.regions.empty());
        EXPECT_EQ (scene.undoSnapshots, 1);

        effect->markDirty();
        auto after = scene.render();
        ASSERT_GT (countDifferent (*before, *after), 20) << "erase " << erase;
        const auto changed = differenceBounds (*before, *after);
        // Dabs reach at most the brush's scatter plus a dab around the stroke.
        const float reach = erase ? 24.0f : 24.0f * 0.75f * 0.65f + 20.0f * 2.0f;
        EXPECT_GE (changed.left, 60.0f - reach) << erase;
        EXPECT_LE (changed.right, 80.0f + reach) << erase;
        EXPECT_GE (changed.top, 60.0f - reach) << erase;
        EXPECT_LE (changed.bottom, 64.0f + reach) << erase;

        // The manual dabs survive a save and load.
        SxPropertySet saved;
        effect->saveSettings (saved, nullptr);
        AllaPrimaEffect loaded;
        loaded.visitOwner (&scene);
        loaded.loadSettings (saved, nullptr);
        ASSERT_EQ (loaded.manualEdits.dabLists().size(), 1u);
        EXPECT_EQ (loaded.manualEdits.dabLists()[0]->size(), effect->manualEdits.dabLists()[0]->size());
    }
}

TEST_F (PaintingRender, UndoOfADabStrokePaintsTheBytesOfBeforeTheStroke)
{
    // The document's undo: a nested snapshot of the stack before the stroke, loaded
    // back into the same layer. The picture must be the one before the stroke, byte
    // for byte, and the one a fresh stack loaded from that snapshot paints. The look
    // is a new layer's random one with a control then moved to a value of many
    // digits, as people get them (a snapshot keeps six).
    FakeHost host;
    setLayerHost (&host);
    sharedManualBrush().brushSize = 24.0f;
    sharedManualBrush().multiBrushSize = 20.0f;
    LayerSaveOptions nested;
    nested.nestedChildSets = 1;
    const auto snapshotOf = [&] (LayerManager& stack)
    {
        SxPropertySet snapshot;
        stack.saveLayers (snapshot, &nested);
        snapshot.setValue ("ActiveUndoLayer", stack.getSelectedLayerIndex());
        return snapshot;
    };

    for (const bool erase : { false, true })
    {
        registerPaintingEffectPrototypes();
        PaintingScene scene (photo());
        seedSystemRandom (1234);
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        scene.manager.selectLayer (effect, true);
        effect->look.saturation = 0.31415927f;
        juce::Component slider;
        slider.setComponentID ("colorEnhanceSlider");
        effect->controlChanged (&slider);
        FakeTool on (nullptr, ! erase), off (nullptr, erase);
        effect->toolStrip.setBrushTools (&on, &off);
        const SxPropertySet beforeStroke = snapshotOf (scene.manager);
        auto before = scene.render();
        ASSERT_NE (before, nullptr);

        paintStroke (*effect, erase ? (LayerTool*) &off : (LayerTool*) &on, erase,
                     { at (60, 60), at (70, 62), at (80, 64), at (90, 70) });
        effect->markDirty();
        auto painted = scene.render();
        ASSERT_GT (countDifferent (*before, *painted), 20) << "erase " << erase;

        ASSERT_EQ (scene.manager.loadLayers (beforeStroke, &scene, &nested, true), 0);
        ASSERT_EQ (scene.manager.getLayers()[1], effect) << "the undo reloads the layer in place";
        EXPECT_TRUE (effect->manualEdits.dabLists().empty());
        auto undone = scene.render();
        ASSERT_NE (undone, nullptr);
        EXPECT_EQ (countDifferent (*before, *undone), 0) << "erase " << erase;
        // A render again after the undo repeats its bytes.
        effect->markDirty();
        auto again = scene.render();
        EXPECT_EQ (countDifferent (*undone, *again), 0) << "erase " << erase;

        PaintingScene fresh (photo());
        ASSERT_EQ (fresh.manager.loadLayers (beforeStroke, &fresh, &nested, false), 0);
        auto freshRender = fresh.render();
        ASSERT_NE (freshRender, nullptr);
        EXPECT_EQ (countDifferent (*freshRender, *undone), 0) << "erase " << erase;
        clearLayerPrototypes();
    }
}

TEST_F (PaintingRender, MaskModeStrokesChangeOnlyTheirOwnRegion)
{
    FakeHost host;
    setLayerHost (&host);
    sharedManualBrush().brushSize = 20.0f;
    sharedManualBrush().paintOffOpacity = 1.0f;

    PaintingScene scene (photo (128));
    auto* effect = scene.add (std::make_unique<MaskModeEffect>());
    fixLook (*effect);
    FakeTool on (nullptr, false), off (nullptr, true);
    effect->toolStrip.setBrushTools (&on, &off);
    scene.render();
    ASSERT_NE (effect->manualEdits.mask(), nullptr);
    SxRef<SxImageAlphaByte> before (effect->manualEdits.mask()->clone());
    for (size_t i = 0; i < before->getPixelCount(); ++i)
        ASSERT_EQ (before->pixels[i], 255); // full fill

    paintStroke (*effect, &off, true, { at (40, 40), at (50, 40) });
    ASSERT_EQ (effect->manualEdits.maskStrokes().size(), 1u);
    EXPECT_TRUE (effect->manualEdits.maskStrokes()[0].shouldRemove);

    auto check = [&] (const SxImageAlphaByte& mask, const char* when)
    {
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
            {
                const bool far = x < 40 - 14 || x > 50 + 14 || y < 40 - 14 || y > 40 + 14;
                if (far)
                    ASSERT_EQ (mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x], 255) << when << " " << x << "," << y;
            }
        EXPECT_EQ (mask.pixels[40 * (size_t) mask.width + 40], 0) << when; // under a dab's centre
    };
    check (*effect->manualEdits.mask(), "after the stroke");

    // The stored stroke gives the same mask at the next render; inverting turns it into an addition.
    effect->markDirty();
    scene.render();
    check (*effect->manualEdits.mask(), "after a render");
    effect->manualEdits.invert();
    effect->markDirty();
    scene.render();
    for (size_t i = 0; i < effect->manualEdits.mask()->getPixelCount(); ++i)
        ASSERT_EQ (effect->manualEdits.mask()->pixels[i], 255);
}

TEST_F (PaintingRender, ClipToMaskRestoresTheLayersBelowOutsideTheSelectiveMask)
{
    PaintingScene scene (photo (128));
    auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
    fixLook (*effect);
    effect->look.strokeFillStyle = 2;
    effect->look.conformToMask = true;
    // A square outline over the left half.
    SxBezierCurve square;
    for (auto p : { at (0, 0), at (60, 0), at (60, 80), at (0, 80) })
        square.anchors.push_back ({ p, p, p });
    square.closed = true;
    square.positivePath = true;
    effect->getSelectiveMask().selectMask.curves.push_back (square);
    auto result = scene.render();
    for (int y = 0; y < result->height; ++y)
        for (int x = 64; x < result->width; ++x)
            ASSERT_EQ (result->getPixel (x, y), scene.photo->getPixel (x, y)) << x << "," << y;
    EXPECT_GT (countDifferent (*result, *scene.photo, 12), 500);
}

TEST_F (PaintingRender, BrushPreviewIsRepeatableAndFitsItsImage)
{
    AllaPrimaEffect effect;
    juce::Image none;
    EXPECT_FALSE (effect.brushPreview.renderBrushPreview (none, 0, 40, false, false));

    sharedManualBrush().brushSize = 120.0f;
    juce::Image a, b;
    ASSERT_TRUE (effect.brushPreview.renderBrushPreview (a, 96, 64, true, false));
    ASSERT_TRUE (effect.brushPreview.renderBrushPreview (b, 96, 64, true, false));
    ASSERT_EQ (a.getWidth(), 96);
    bool same = true, painted = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            same = same && a.getPixelAt (x, y) == b.getPixelAt (x, y);
            painted = painted || a.getPixelAt (x, y).getAlpha() > 0;
        }
    EXPECT_TRUE (same);
    EXPECT_TRUE (painted);

    // A huge dab is shrunk to 95 % of the preview width: the border columns stay clear.
    sharedManualBrush().multiBrushSize = 5000.0f;
    juce::Image single;
    ASSERT_TRUE (effect.brushPreview.renderBrushPreview (single, 64, 64, false, false));
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ (single.getPixelAt (0, y).getAlpha(), 0);
    sharedManualBrush().multiBrushSize = 45.0f;
}

TEST_F (PaintingRender, RecipeLayersAboveShareThePictureWithTheLayersBelow)
{
    // lower is hidden by the full recipe layer above it; middle's walk ends at the
    // layer of another kind, so middle paints at its share; top has nothing above.
    PaintingScene scene (photo (128));
    auto* lower = scene.add (std::make_unique<AllaPrimaEffect>());
    auto* middle = scene.add (std::make_unique<AllaPrimaEffect>());
    scene.add (std::make_unique<PaintLayer>())->setVisible (false);
    auto* top = scene.add (std::make_unique<AllaPrimaEffect>());
    float seed = 1.0f;
    for (auto* e : { lower, middle, top })
    {
        fixLook (*e);
        e->look.seed = seed++;
        e->look.specialRecipeBlend = 0.5f;
        e->opacity = 0.5f;
    }
    auto result = scene.render();
    ASSERT_NE (lower->getOutputImage(), nullptr);
    EXPECT_TRUE (lower->getOutputImage()->equals (*scene.photo));
    EXPECT_GT (countDifferent (*middle->getOutputImage(), *scene.photo, 12), 100);
    EXPECT_GT (countDifferent (*result, *middle->getOutputImage(), 12), 100);
}

TEST_F (PaintingRender, FocusEllipsesAddDetailDabsOnlyAroundThemselves)
{
    SxRef<SxImageRgbaBytes> plain, detailed, detailedOtherSize;
    for (int pass = 0; pass < 3; ++pass)
    {
        PaintingScene scene (photo (128));
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        fixLook (*effect);
        if (pass > 0)
        {
            SxEllipse e;
            e.center = at (60.0f, 40.0f);
            e.radii = at (24.0f, 16.0f);
            e.inner = 0.4;
            effect->focusEllipses.push_back (e);
            effect->look.detailBrushSize = pass == 1 ? 0.5f : 0.9f;
        }
        (pass == 0 ? plain : pass == 1 ? detailed : detailedOtherSize) = scene.render();
    }
    // Detail dabs go where the ellipse mask beats a random draw: inside the ellipse,
    // and now and then where the mask's dither leaves a low value outside it.
    auto split = [] (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, float margin)
    {
        int inside = 0, outside = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const auto p = a.getPixel (x, y), q = b.getPixel (x, y);
                bool differs = false;
                for (int shift = 0; shift < 32; shift += 8)
                    differs = differs || std::abs ((int) ((p >> shift) & 0xffu) - (int) ((q >> shift) & 0xffu)) > 2;
                if (! differs)
                    continue;
                const bool near = std::abs ((float) x - 60.0f) <= 24.0f + margin && std::abs ((float) y - 40.0f) <= 16.0f + margin;
                ++(near ? inside : outside);
            }
        return std::make_pair (inside, outside);
    };
    const auto added = split (*plain, *detailed, 8.0f);
    EXPECT_GT (added.first, 50);
    EXPECT_LT (added.second, added.first / 5);
    // The detail size changes only the detail dabs: the main pass is reseeded apart.
    const auto resized = split (*detailed, *detailedOtherSize, 12.0f);
    EXPECT_GT (resized.first, 50);
    EXPECT_LT (resized.second, resized.first / 5);
}

TEST_F (PaintingRender, BrushFillWithFocusEllipsesRepeatsItsBytes)
{
    // Tache and En Plein Air with brush fill and focus ellipses, set on the layer or loaded
    // from stored settings that also carry mask strokes: only the detail dabs paint, and
    // they must land the same on every run, whatever drew random numbers between.
    using Factory = std::function<std::unique_ptr<VelmoriaEffect>()>;
    const auto lookWithEdits = [] (VelmoriaEffect& effect, bool withMaskStrokes)
    {
        fixLook (effect);
        effect.look.strokeFillStyle = 1;
        for (const auto& [cx, cy] : { std::pair<float, float> { 110.0f, 110.0f }, { 260.0f, 150.0f } })
        {
            SxEllipse e;
            e.center = at (cx, cy);
            e.radii = at (90.0f, 60.0f);
            e.inner = 0.1;
            effect.focusEllipses.push_back (e);
        }
        if (withMaskStrokes)
            for (const bool remove : { false, true })
            {
                ManualMaskStroke stroke;
                stroke.points = { at (60.0f, 80.0f), at (140.0f, 120.0f), at (240.0f, 160.0f) };
                stroke.brushSize = remove ? 30.0f : 50.0f;
                stroke.brushOpacity = 0.75f;
                stroke.shouldRemove = remove;
                effect.manualEdits.maskStrokes().push_back (stroke);
            }
    };
    const auto paint = [&] (const Factory& make, bool loaded, int drawsBefore)
    {
        for (int i = 0; i < drawsBefore; ++i)
        {
            systemRandomFloat();
            sharedRandomFloat();
        }
        // Big enough that thousands of detail cells fall on the ellipses' soft ramps, where
        // a dither that changes from run to run flips some of them.
        PaintingScene scene (photo (384));
        auto* effect = scene.add (make());
        if (! loaded)
        {
            lookWithEdits (*effect, false);
            return scene.render();
        }
        // Stored by a layer of the same document, loaded into a new one as a document or
        // preset load does.
        auto stored = make();
        stored->visitOwner (&scene);
        lookWithEdits (*stored, true);
        SxPropertySet settings;
        stored->saveSettings (settings, nullptr);
        effect->loadSettings (settings, nullptr);
        EXPECT_EQ (effect->manualEdits.maskStrokes().size(), 2u);
        EXPECT_EQ (effect->focusEllipses.size(), 2u);
        return scene.render();
    };
    const Factory tache = [] { return std::make_unique<ImpressionEffect>(); };
    const Factory enPleinAir = [] { return std::make_unique<GardenVelmoriaEffect>(); };
    struct Case { const char* name; const Factory& make; bool loaded; int drawsBetween; };
    for (const auto& c : { Case { "Tache", tache, false, 7 }, Case { "En Plein Air", enPleinAir, false, 13 },
                           Case { "Tache loaded with mask strokes", tache, true, 5 },
                           Case { "En Plein Air loaded with mask strokes", enPleinAir, true, 11 } })
    {
        const auto first = paint (c.make, c.loaded, 0);
        const auto second = paint (c.make, c.loaded, c.drawsBetween);
        ASSERT_TRUE (first != nullptr && second != nullptr) << c.name;
        EXPECT_TRUE (first->equals (*second)) << c.name << ": " << countDifferent (*first, *second) << " pixels differ";
        EXPECT_GT (countDifferent (*first, *photo (384), 12), 1000) << c.name << ": no detail dabs painted";
    }
}

TEST_F (PaintingRender, RecipeDabsBecomeAManualDabList)
{
    PaintingScene scene (photo());
    auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
    EXPECT_FALSE (effect->manualEdits.addRecipeDabs ({}, 20.0f));
    AllaPrimaEffect orphan;
    EXPECT_FALSE (orphan.manualEdits.addRecipeDabs ({ { 0.5f, 0.5f, 0.5f, 0.0f } }, 20.0f));
    EXPECT_EQ (orphan.estimateStrokeSize(), 0.0f);

    ASSERT_TRUE (effect->manualEdits.addRecipeDabs ({ { 0.5f, 0.25f, 0.5f, 0.3f }, { 0.1f, 0.9f, 1.0f, 0.0f } }, 20.0f));
    ASSERT_EQ (effect->manualEdits.dabLists().size(), 1u);
    const auto& list = *effect->manualEdits.dabLists()[0];
    ASSERT_EQ (list.size(), 2);
    const auto& dab = *list.sprites[0];
    EXPECT_NEAR (std::max (dab.size.x, dab.size.y), 10.0f, 1e-3f);
    EXPECT_NEAR (dab.position.x + dab.size.x / 2.0f, scene.photo->width * 0.5f, 1e-3f);
    EXPECT_NEAR (dab.position.y + dab.size.y / 2.0f, scene.photo->height * 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ (dab.rotation, 0.3f);
    EXPECT_EQ (dab.colour1, scene.photo->getPixel (scene.photo->width / 2, scene.photo->height / 4));
    EXPECT_TRUE (effect->needsRender());
    EXPECT_GT (effect->estimateStrokeSize(), 0.0f);
}

TEST_F (PaintingRender, ThumbnailAndFullSizeRequests)
{
    struct Case { const char* name; bool preview, highResolution; };
    for (const auto& c : { Case { "preset thumbnail", true, false }, Case { "full size for saving", false, true } })
    {
        PaintingScene scene (photo (64));
        auto* effect = scene.add (std::make_unique<AllaPrimaEffect>());
        fixLook (*effect);
        SxEllipse e;
        e.center = at (32.0f, 20.0f);
        e.radii = at (10.0f, 8.0f);
        effect->focusEllipses.push_back (e);
        RenderRequest request;
        request.scale = scene.getRenderScale();
        request.preview = c.preview ? 1 : 0;
        request.highResolution = c.highResolution ? 1 : 0;
        scene.manager.setPendingRenderParams (request);
        auto result = scene.render();
        ASSERT_NE (result, nullptr) << c.name;
        EXPECT_GT (countDifferent (*result, *scene.photo, 12), (int) result->getPixelCount() / 10) << c.name;
        // A full-size render frees its stroke image at once; a thumbnail keeps it.
        EXPECT_EQ (effect->getStrokeImage() == nullptr, c.highResolution) << c.name;
    }
}

namespace
{
    /** A host whose brush reference is a square of the given span. */
    class ReferenceHost : public FakeHost
    {
    public:
        explicit ReferenceHost (float span) : span (span) {}
        PixelRect getBrushReferenceBounds() const override { return { 0.0f, 0.0f, span, span }; }
        float span;
    };
}

TEST (PaintingStrokeScale, StrokesGrowWithTheWorkingImageAndByTheSquareRootBeyondIt)
{
    // The render scale is the long side over 1024; the working image's long side is the
    // reference span plus one (a 4000 x 3000 photo in the 1500 bound works at 1501).
    for (const float span : { 1500.0f, 300.0f })
    {
        ReferenceHost host (span);
        setLayerHost (&host);
        const float working = (span + 1.0f) / 1024.0f;
        struct Case { float longSide; float expected; };
        const Case cases[] = {
            { 64.0f, 64.0f / 1024.0f },                        // a thumbnail-sized photo
            { span * 0.5f, span * 0.5f / 1024.0f },
            { span + 1.0f, working },                           // the working image itself
            { (span + 1.0f) * 4.0f, working * 2.0f },           // four times the side: strokes twice the size
            { (span + 1.0f) * 9.0f, working * 3.0f },
        };
        for (const auto& c : cases)
            EXPECT_NEAR (paintingStrokeScale (c.longSide / 1024.0f), c.expected, 1.0e-5f)
                << "reference " << span << ", long side " << c.longSide;
        // Larger renders never get smaller strokes, and the law meets the working size without a step.
        float before = 0.0f;
        for (float side = 16.0f; side < 20000.0f; side *= 1.25f)
        {
            const float s = paintingStrokeScale (side / 1024.0f);
            EXPECT_GE (s, before) << side;
            before = s;
        }
        EXPECT_NEAR (paintingStrokeScale (working * 1.0001f), working, 1.0e-3f);
    }
    setLayerHost (nullptr);
}
