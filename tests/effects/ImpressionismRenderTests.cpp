/*
 * Renders one effect over a 256-pixel nature photo and judges the picture, mostly by comparing
 * bytes. The central idea is a comparison between an effect that has rendered before and a new one
 * over the same pictures: both must paint the same, so nothing kept between renders may show. Each
 * scene holds the photo, the layer stack and the effects added to it, and the tests change effect
 * fields directly through the pointer that add returns. A changed scene is invalidated, or its
 * effect marked dirty, before it renders again. Counters for traced line masks and loaded relief
 * sheets show whether kept work was really reused.
 */
#include "ImpressionismTestLook.h"
#include "NaturePhotoRender.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "effects/BrushEffectRegistration.h"
#include "effects/impressionism/Impressionism.h"
#include "effects/finedetail/MacchiaDetailEffect.h"

#include "effects/PaintingEffectRegistration.h"
#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace
{
    class ImpressionismRender : public NaturePhotoRender
    {
    protected:
        // The strength 0.6 is relied on further down: the saved stack expects a paint detail of
        // 0.6, and the kept-images test returns to an extra detail of 0.6 to get its first picture
        // back. Changing it here means changing it there.
        static void fixLook (Impressionism& e)     { setImpressionismTestLook (e, 0.6f); }

        // Builds a new scene and a new effect on each call, so two results share no effect state.
        // The change runs after the fixed look and therefore overrides it. The returned reference
        // keeps the picture alive once the scene is gone.
        static SxRef<SxImageRgbaBytes> renderOnce (const std::function<void (Impressionism&)>& change = {})
        {
            PaintingScene scene (cachedNaturePhoto (256));
            auto* effect = scene.add (std::make_unique<Impressionism>());
            fixLook (*effect);
            // Calling an empty std::function throws, so the default argument has to be tested
            // first.
            if (change)
                change (*effect);
            return scene.render();
        }
    };
}

TEST_F (ImpressionismRender, PaintsThePhotoAndRepeatsItsBytes)
{
    const auto original = cachedNaturePhoto (256);
    auto first = renderOnce();
    auto second = renderOnce();
    ASSERT_TRUE (first != nullptr && second != nullptr);
    // Fatal on purpose: the loop below indexes both images with the first one's pixel count.
    ASSERT_EQ (first->width, original->width);
    EXPECT_TRUE (first->equals (*second)) << "the same settings and photo give other pixels";

    // Painted: most pixels move away from the photo, yet the picture keeps its colours.
    EXPECT_GT (countDifferent (*first, *original, 12), (int) first->getPixelCount() / 4);
    // Only the red channel is measured. A painted 120 over a photo's 150 adds 30, and the average
    // of these distances has to stay below 40 of 255.
    double meanDiff = 0.0;
    for (size_t i = 0; i < first->getPixelCount(); ++i)
        meanDiff += std::abs ((int) PackedArgb::getRed (first->pixels[i]) - (int) PackedArgb::getRed (original->pixels[i]));
    EXPECT_LT (meanDiff / (double) first->getPixelCount(), 40.0);
}

TEST_F (ImpressionismRender, RendersAgainWithItsKeptWorkingImagesAsAFreshEffectDoes)
{
    // The detail lines' working images stay with the effect between renders: the
    // next render, with the same look or another detail threshold, must paint what a
    // new effect paints, lines included.
    const auto lineBytes = [] (const Impressionism& e)
    {
        // The bytes are copied because the mask belongs to the effect and the next render may
        // rewrite it. No mask gives an empty vector, which can't equal the lines of a real one.
        const auto* lines = e.getDetailLineMask();
        return lines == nullptr ? std::vector<std::uint8_t>()
                                : std::vector<std::uint8_t> (lines->pixels, lines->pixels + (size_t) lines->width * (size_t) lines->height);
    };
    // Returns the lines and hands the painting out through the reference. The lines have to be
    // copied inside, since the effect goes away with its scene when the lambda returns.
    const auto freshLines = [&] (float extraDetail, SxRef<SxImageRgbaBytes>& painted)
    {
        PaintingScene scene (cachedNaturePhoto (256));
        auto* effect = scene.add (std::make_unique<Impressionism>());
        fixLook (*effect);
        effect->impressionism.extraPaintDetail = extraDetail;
        painted = scene.render();
        return lineBytes (*effect);
    };

    PaintingScene scene (cachedNaturePhoto (256));
    auto* effect = scene.add (std::make_unique<Impressionism>());
    fixLook (*effect);
    const auto first = scene.render();
    ASSERT_NE (first, nullptr);
    const auto firstLines = lineBytes (*effect);
    // Two empty masks would compare equal, so the later comparisons mean something only if the
    // first render traced lines.
    ASSERT_FALSE (firstLines.empty());

    // Nothing has changed since the first render, so without this call the stack could answer with
    // the picture it already has and the effect's second pass would go untested.
    scene.manager.invalidateAll();
    const auto again = scene.render();
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->equals (*first)) << "the second render of one effect paints other pixels";
    EXPECT_EQ (lineBytes (*effect), firstLines);

    // Both ends of the range run on the same effect, one after the other. The pass at 0.0 starts
    // with working images filled at 1.0, so any leftovers would show against the new effect.
    for (const float extraDetail : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (extraDetail);
        effect->impressionism.extraPaintDetail = extraDetail;
        scene.manager.invalidateAll();
        const auto changed = scene.render();
        SxRef<SxImageRgbaBytes> fresh;
        const auto expectedLines = freshLines (extraDetail, fresh);
        ASSERT_TRUE (changed != nullptr && fresh != nullptr);
        EXPECT_TRUE (changed->equals (*fresh)) << "a kept working image carried the last render into this one";
        EXPECT_EQ (lineBytes (*effect), expectedLines);
    }

    // Freed caches are made again on the next render.
    effect->freeCachedImages();
    // Back to the value of the fixed look, because the picture is compared with the very first
    // render.
    effect->impressionism.extraPaintDetail = 0.6f;
    scene.manager.invalidateAll();
    const auto afterFree = scene.render();
    ASSERT_NE (afterFree, nullptr);
    EXPECT_TRUE (afterFree->equals (*first));
}

namespace
{
    /** A document whose owner also hands out an original photo beside the working image
        (none until the test sets one). */
    class OriginalPhotoScene : public PaintingScene
    {
    public:
        using PaintingScene::PaintingScene;
        // Lends the pointer without giving up ownership; null tells the caller that there is no
        // original photo.
        SxImageRgbaBytes* getOriginalImage() override   { return original.get(); }

        /** Puts another working image in place of the photo, in the stack's base layer too. */
        void replacePhoto (SxRef<SxImageRgbaBytes> image)
        {
            // The member is replaced first, so that the base layer takes its reference from the
            // new image. Scene and layer must hold the same object, or later in-place edits of the
            // photo would not reach the layer. The cast to a reference throws if layer 0 is of
            // another class.
            photo = std::move (image);
            dynamic_cast<FakeBaseLayer&> (*manager.getLayers()[0]).document = sxRetain (photo.get());
        }

        SxRef<SxImageRgbaBytes> original;
    };

    // Copies width times height bytes, as the rows follow one another without padding. Null
    // becomes an empty vector, distinct from any mask that has pixels.
    std::vector<std::uint8_t> maskBytes (const SxImageAlphaByte* mask)
    {
        return mask == nullptr ? std::vector<std::uint8_t>()
                               : std::vector<std::uint8_t> (mask->pixels, mask->pixels + (size_t) mask->width * (size_t) mask->height);
    }

    /** Mirrors the image left to right in place (the object stays the same). */
    SxImageRgbaBytes& mirror (SxImageRgbaBytes& image)
    {
        // Reverses each row on its own. With a width of 4, row 1 covers pixels 4 to 7, and the
        // order 4, 5, 6, 7 becomes 7, 6, 5, 4. A second call restores the image.
        for (int y = 0; y < image.height; ++y)
            std::reverse (image.pixels + (size_t) y * (size_t) image.width, image.pixels + (size_t) (y + 1) * (size_t) image.width);
        return image;
    }
}

// Runs a list of changes on one effect and checks three things after each: how many masks were
// traced, whether the held lines match a new effect's, and whether the painting does too.
TEST_F (ImpressionismRender, DetailLinesAreKeptOnlyWhileThePhotoSizesAndThresholdStay)
{
    // The traced detail lines are kept from the render before while everything they are
    // traced from is the same. After each change the effect must paint, and hold, the
    // lines a new effect traces for the new state; a kept mask that went stale would
    // place the extra-detail dabs along the old photo's lines.
    // The fine-detail class holds its extra detail at 0: the threshold never moves there,
    // and its lines (traced with the coarsest threshold) place no dabs.
    struct Effect { const char* name; std::function<std::unique_ptr<Impressionism>()> make; bool holdsExtraDetail; };
    const Effect effects[] = {
        { "Impressionism",       [] { return std::make_unique<Impressionism>(); },       false },
        { "MacchiaDetailEffect", [] { return std::make_unique<MacchiaDetailEffect>(); }, true },
    };
    // The extra detail is set after the fixed look, which would otherwise put its own value back.
    // Old and new effects both pass through here, so they differ only in what they have kept.
    const auto setLook = [] (Impressionism& e)
    {
        fixLook (e);
        e.opacity = 1.0f;            // the fine-detail class draws its own at random
        e.impressionism.extraPaintDetail = 1.0f;   // fine lines: every traced outline is kept
    };
    // The traced field is the number of new masks the next render must make: 0 means the kept mask
    // has to serve again.
    struct Change { const char* what; std::function<void (OriginalPhotoScene&, Impressionism&)> apply; int traced;
                    // Marks the steps that alter only the threshold. They cost no trace in a class
                    // that holds its extra detail at 0.
                    bool movesThreshold = false; };
    // The steps build on one another, so their order matters. While an original is handed out the
    // lines come from it, which is why mirroring the working photo then costs no trace. Another
    // working size does cost one, even with the original unchanged. Taking the original away makes
    // the working photo the source again.
    const Change changes[] = {
        { "nothing",                              [] (OriginalPhotoScene&, Impressionism&) {},                    0 },
        { "extra detail (the line threshold)",    [] (OriginalPhotoScene&, Impressionism& e) { e.impressionism.extraPaintDetail = 0.8f; }, 1, true },
        { "extra detail back",                    [] (OriginalPhotoScene&, Impressionism& e) { e.impressionism.extraPaintDetail = 1.0f; }, 1, true },
        { "working photo's pixels, in place",     [] (OriginalPhotoScene& s, Impressionism&) { mirror (*s.photo); }, 1 },
        { "an original photo handed out",         [] (OriginalPhotoScene& s, Impressionism&)
                                                  {
                                                      // At 400 the original differs in size from the 256
                                                      // working photo, so the lines are traced from a
                                                      // picture that does not match the canvas pixel for
                                                      // pixel.
                                                      s.original = SxRef<SxImageRgbaBytes> (cachedNaturePhoto (400));
                                                  }, 1 },
        { "original photo's pixels, in place",    [] (OriginalPhotoScene& s, Impressionism&) { mirror (*s.original); }, 1 },
        { "working photo beside an original",     [] (OriginalPhotoScene& s, Impressionism&) { mirror (*s.photo); }, 0 },
        { "another working size",                 [] (OriginalPhotoScene& s, Impressionism&) { s.replacePhoto (sxRetain (&mirror (*cachedNaturePhoto (200)))); }, 1 },
        { "no original any more",                 [] (OriginalPhotoScene& s, Impressionism&) { s.original = nullptr; }, 1 },
    };

    /** What a new effect paints over the pictures of one state: its painting and its lines. */
    struct NewEffectRender { SxRef<SxImageRgbaBytes> painting; std::vector<std::uint8_t> lines; };
    using State = std::tuple<std::vector<std::uint32_t>, std::vector<std::uint32_t>, float>;
    // The key holds the full pixels of both pictures and not their addresses, because several
    // changes edit an image in place. A null original becomes an empty vector and so keys
    // differently from a picture.
    const auto stateOf = [] (const OriginalPhotoScene& s, const Impressionism& e)
    {
        const auto bytes = [] (const SxImageRgbaBytes* image)
        {
            return image == nullptr ? std::vector<std::uint32_t>()
                                    : std::vector<std::uint32_t> (image->pixels, image->pixels + image->getPixelCount());
        };
        return State { bytes (s.photo.get()), bytes (s.original.get()), e.impressionism.extraPaintDetail };
    };

    for (const auto& kind : effects)
    {
        SCOPED_TRACE (kind.name);
        OriginalPhotoScene scene (cachedNaturePhoto (256));
        auto* effect = scene.add (kind.make());
        setLook (*effect);
        const auto firstPainting = scene.render();
        ASSERT_NE (firstPainting, nullptr);
        // The changes below count from here: one render, one trace.
        ASSERT_EQ (effect->getDetailLineMasksTraced(), 1);

        // A new effect paints the same over the same pictures whenever it is asked, so
        // each state's is made once: the changes come back to earlier states ("extra
        // detail back"), and the first render is a new effect's over the first state.
        std::map<State, NewEffectRender> newEffectRenders;
        // The record gets its own copy of the painting, apart from the image that render returned.
        // The key is read after the render, as it is for the later states, so both see the extra
        // detail as the effect left it.
        newEffectRenders[stateOf (scene, *effect)] = { SxRef<SxImageRgbaBytes> (firstPainting->clone()),
                                                       maskBytes (effect->getDetailLineMask()) };

        for (const auto& change : changes)
        {
            SCOPED_TRACE (change.what);
            change.apply (scene, *effect);
            // Counter and lines are read between the change and the render, so the difference
            // belongs to this one step.
            const int tracedBefore = effect->getDetailLineMasksTraced();
            const auto linesBefore = maskBytes (effect->getDetailLineMask());
            scene.manager.invalidateAll();
            const auto painted = scene.render();
            ASSERT_NE (painted, nullptr);
            // For the step to 0.8 this gives 1 for Impressionism and 0 for MacchiaDetailEffect;
            // for a mirrored photo it gives 1 for both.
            const int traced = change.movesThreshold && kind.holdsExtraDetail ? 0 : change.traced;
            EXPECT_EQ (effect->getDetailLineMasksTraced() - tracedBefore, traced);

            // A new effect over copies of the same pictures, with the same look.
            auto& expected = newEffectRenders[stateOf (scene, *effect)];
            // The lookup above inserts an empty record for a state not met before, and the null
            // painting shows that it still has to be filled. The step that changes nothing finds
            // the record of the first render.
            if (expected.painting == nullptr)
            {
                // Clones have the same pixels but are other objects, so the new scene shares no
                // image with the old one.
                OriginalPhotoScene freshScene (SxRef<SxImageRgbaBytes> (scene.photo->clone()));
                if (scene.original != nullptr)
                    freshScene.original = SxRef<SxImageRgbaBytes> (scene.original->clone());
                auto* fresh = freshScene.add (kind.make());
                setLook (*fresh);
                // Has to follow setLook, which sets 1.0: in the step to 0.8 the new effect would
                // otherwise paint another state.
                fresh->impressionism.extraPaintDetail = effect->impressionism.extraPaintDetail;
                expected.painting = freshScene.render();
                ASSERT_NE (expected.painting, nullptr);
                expected.lines = maskBytes (fresh->getDetailLineMask());
            }
            const auto lines = maskBytes (effect->getDetailLineMask());
            ASSERT_FALSE (lines.empty());
            EXPECT_TRUE (lines == expected.lines) << "the kept detail lines went stale";
            // Checks the test itself. If a change left the traced lines equal, an outdated mask
            // would pass the comparison above. The class with the held threshold is left out.
            if (traced > 0 && ! kind.holdsExtraDetail)
                EXPECT_FALSE (lines == linesBefore) << "the change leaves the lines as they were: a stale mask could not show";
            EXPECT_TRUE (painted->equals (*expected.painting)) << "the painting differs from a new effect's";
        }

        // Freed with the other kept images, and traced again by the next render.
        effect->freeCachedImages();
        EXPECT_EQ (effect->getDetailLineMask(), nullptr);
        // Read after the caches are freed, so the extra trace counted below can only come from the
        // next render.
        const int tracedBefore = effect->getDetailLineMasksTraced();
        scene.manager.invalidateAll();
        ASSERT_NE (scene.render(), nullptr);
        EXPECT_EQ (effect->getDetailLineMasksTraced(), tracedBefore + 1);
    }
}

// The first scene ends before the second begins, so the look can reach the new stack only through
// the property set.
TEST_F (ImpressionismRender, SavedStackIsRecreatedByClassNameAndPaintsTheSamePixels)
{
    // Loading makes each layer from its class name, so the prototypes of both families have to be
    // registered first.
    registerPaintingEffectPrototypes();
    registerBrushEffectPrototypes();
    SxPropertySet saved;
    SxRef<SxImageRgbaBytes> before;
    {
        PaintingScene scene (cachedNaturePhoto (256));
        // Stored numbers keep six digits: the layer below gets a look that survives them.
        auto* underpaint = scene.add (std::make_unique<AllaPrimaEffect>());
        // Short decimals come back unchanged from six digits. A drawn value such as 0.12345678
        // would return as 0.123457 and could paint other pixels.
        underpaint->look.seed = 3.0f;
        underpaint->look.mBrushSize = 0.5f;
        underpaint->look.brushThickness = 0.6f;
        underpaint->look.mVariation = 0.25f;
        underpaint->look.canvasDepth = 0.3f;
        underpaint->look.saturation = 0.1f;
        underpaint->look.bristleDepth = 0.4f;
        underpaint->look.bristleStrength = 0.5f;
        underpaint->look.spill = 0.25f;
        underpaint->look.detailBrushSize = 0.2f;
        auto* effect = scene.add (std::make_unique<Impressionism>());
        fixLook (*effect);
        // Below full opacity the underpaint shows through, so the final comparison covers its
        // restored look as well.
        effect->opacity = 0.8f;
        before = scene.render();
        scene.manager.saveLayers (saved, nullptr);
    }

    PaintingScene again (cachedNaturePhoto (256));
    EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
    // Base layer, underpaint and effect make three, which puts the effect at index 2. Fatal,
    // because that index is used next.
    ASSERT_EQ (again.manager.getNumLayers(), 3);
    auto* loaded = dynamic_cast<Impressionism*> (again.manager.getLayers()[2]);
    ASSERT_NE (loaded, nullptr);
    EXPECT_FLOAT_EQ (loaded->impressionism.paintDetail, 0.6f);
    auto after = again.render();
    ASSERT_NE (after, nullptr);
    EXPECT_TRUE (before->equals (*after));
}

TEST_F (ImpressionismRender, RegionRecompositeMatchesTheFullRender)
{
    PaintingScene scene (cachedNaturePhoto (256));
    auto* effect = scene.add (std::make_unique<Impressionism>());
    fixLook (*effect);
    auto full = scene.render();
    ASSERT_NE (full, nullptr);
    // The full render must leave both the relief shade and the line mask behind.
    ASSERT_NE (effect->getDepthShade(), nullptr);
    ASSERT_NE (effect->getDetailLineMask(), nullptr);

    // The stroke image is kept: a region is composited again without drawing.
    PixelRect region;
    region.left = 40.0f;
    region.top = 30.0f;
    region.right = 120.0f;
    region.bottom = 90.0f;
    // The region is 80 by 60 pixels, but the whole picture is compared: pixels outside it must
    // keep their earlier values too.
    auto* again = scene.manager.renderComposite (&region, false, false);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (full->equals (*again));
}

// Asks only for a picture of the right width, not for a certain look: indexes beyond their lists,
// NaN and huge numbers must not stop the render.
TEST_F (ImpressionismRender, AwkwardSettingsRenderWithoutFailing)
{
    struct Case { const char* name; std::function<void (Impressionism&)> set; };
    // Each case bundles several awkward values, so that few renders cover them all.
    const std::vector<Case> cases {
        { "style and canvas style beyond their lists, no light, detail no number",
          [] (Impressionism& e) { e.look.brushStyle = 99; e.impressionism.bristleCanvasStyle = 6; e.getShading().clearLights();
                                  e.impressionism.extraPaintDetail = std::nanf (""); } },
        { "negative style, no detail, stroke size no number",
          [] (Impressionism& e) { e.look.brushStyle = -3; e.impressionism.paintDetail = 0.0f; e.impressionism.extraPaintDetail = 0.0f;
                                  e.look.mBrushSize = std::nanf (""); } },
        { "blank fill, huge strokes", [] (Impressionism& e) { e.look.strokeFillStyle = 1; e.look.mBrushSize = 1.0e9f; } },
        { "variation far out of range", [] (Impressionism& e) { e.look.mVariation = 1.0e30f; } },
    };
    for (const auto& c : cases)
    {
        // The case runs on top of the fixed look, so only the values it names are awkward.
        auto result = renderOnce (c.set);
        ASSERT_NE (result, nullptr) << c.name;
        EXPECT_EQ (result->width, cachedNaturePhoto (256)->width) << c.name;
    }
}

TEST_F (ImpressionismRender, DetailLinesFollowTheDarkLinesOfThePhoto)
{
    PaintingScene scene (cachedNaturePhoto (256));
    auto* effect = scene.add (std::make_unique<Impressionism>());
    fixLook (*effect);
    effect->impressionism.extraPaintDetail = 1.0f;
    scene.render();
    const auto* lines = effect->getDetailLineMask();
    ASSERT_NE (lines, nullptr);
    // The loop reads photo and mask at the same coordinates, so the two must have one size.
    ASSERT_EQ (lines->width, scene.photo->width);

    // Covered pixels are darker than the photo's mean, and they are a minority.
    double coveredLight = 0.0, allLight = 0.0;
    int covered = 0;
    for (int y = 0; y < lines->height; ++y)
        for (int x = 0; x < lines->width; ++x)
        {
            const auto p = scene.photo->getPixel (x, y);
            // Plain mean of the three channels: 30, 60 and 90 give 60.
            const double l = (PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3.0;
            allLight += l;
            // Only full coverage counts as a line. Softer edge pixels still enter the mean of the
            // whole photo.
            if (lines->pixels[(size_t) y * (size_t) lines->width + (size_t) x] == 255)
            {
                coveredLight += l;
                ++covered;
            }
        }
    const int n = lines->width * lines->height;
    // Also guards the division by the covered count below.
    ASSERT_GT (covered, 0);
    EXPECT_LT (covered, n / 2);
    EXPECT_LT (coveredLight / covered, allLight / n);
}

namespace
{
    /** Impressionism with the dabs of the pending step counted. */
    class CountingEffect : public Impressionism
    {
    public:
        // Reads the inherited list that paintSegment fills and strokeStep empties.
        size_t pendingDabs() const { return stepDabs.size(); }
    };
}

// A manual stroke has two stages: paintSegment queues dabs, and strokeStep draws them into the
// stroke image. The test looks at the queue between the two and at the alpha afterwards.
TEST_F (ImpressionismRender, ManualBrushPaintsAndErasesAroundThePoint)
{
    PaintingScene scene (cachedNaturePhoto (256));
    auto* effect = scene.add (std::make_unique<CountingEffect>());
    fixLook (*effect);
    effect->look.strokeFillStyle = 1; // blank: only the manual strokes paint
    scene.render();
    ASSERT_NE (effect->getStrokeImage(), nullptr);
    // Asks for the stroke image on each call, so a step that replaces it is still read correctly.
    const auto alphaAt = [&] (int x, int y) { return (int) PackedArgb::getAlpha (effect->getStrokeImage()->getPixel (x, y)); };
    ASSERT_EQ (alphaAt (128, 80), 0);

    auto& shared = sharedManualBrush();
    // The brush is shared beyond this test, so it is copied here and put back at the end. Only
    // EXPECT checks stand in between: a failing ASSERT would return early and leave the altered
    // brush to later tests.
    const auto saved = shared;
    shared.brushSize = 60.0f;
    StrokePoint centre;
    centre.x = 128.0f;
    centre.y = 80.0f;
    // Start and end are the same point, so this is a single touch. The last argument chooses
    // between painting (false) and erasing (true).
    effect->paintSegment (nullptr, centre, centre, nullptr, false);
    EXPECT_GT (effect->pendingDabs(), 0u);
    effect->manualEdits.strokeStep();
    EXPECT_EQ (effect->pendingDabs(), 0u);
    EXPECT_GT (alphaAt (128, 80), 0) << "brush-on painted nothing under the point";
    // The corner point lies about 144 pixels from the centre (123 across, 75 down), well beyond a
    // brush of size 60.
    EXPECT_EQ (alphaAt (5, 5), 0) << "brush-on painted far from the point";

    effect->paintSegment (nullptr, centre, centre, nullptr, true);
    effect->manualEdits.strokeStep();
    // Erasing need not reach zero: a faint rest below 16 of 255 is accepted.
    EXPECT_LT (alphaAt (128, 80), 16) << "brush-off left the paint";

    // Dabs of no size ask for an unbounded scatter: the step stays bounded.
    shared.multiBrushSize = 0.0f;
    effect->paintSegment (nullptr, centre, centre, nullptr, false);
    EXPECT_LE (effect->pendingDabs(), 1024u);
    // Draws the queued dabs while the zero size is still set, so the step itself has to cope with
    // it too.
    effect->manualEdits.strokeStep();
    shared = saved;
}

TEST_F (ImpressionismRender, ReliefSheetIsLoadedOnceAndAReRenderPaintsTheBytesOfAFreshEffect)
{
    struct Change { const char* what; std::function<void (Impressionism&)> set; };
    const Change changes[] = {
        { "stroke density", [] (Impressionism& e) { e.look.brushThickness = 0.4f; } },
        { "brush size", [] (Impressionism& e) { e.look.mBrushSize = 0.6f; } },
        { "paint detail", [] (Impressionism& e) { e.impressionism.paintDetail = 0.95f; } },
    };
    PaintingScene scene (cachedNaturePhoto (256));
    auto* effect = scene.add (std::make_unique<Impressionism>());
    fixLook (*effect);
    const auto first = scene.render();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (effect->getDepthSheetLoadCount(), 1);

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        // Undoes the change of the round before. Each round then differs from the fixed look in
        // one field, just as the new effect from renderOnce does.
        fixLook (*effect);
        c.set (*effect);
        effect->markDirty();
        const auto changed = scene.render();
        const auto fresh = renderOnce (c.set);
        ASSERT_TRUE (changed != nullptr && fresh != nullptr);
        // Without a visible difference from the first picture, the match with the new effect would
        // say nothing about the change.
        EXPECT_FALSE (changed->equals (*first)) << "the change does not show";
        EXPECT_TRUE (changed->equals (*fresh)) << "the kept relief sheet paints other bytes than a loaded one";
    }
    // Four renders of this effect, one load.
    EXPECT_EQ (effect->getDepthSheetLoadCount(), 1) << "the relief sheet was loaded again";
}
