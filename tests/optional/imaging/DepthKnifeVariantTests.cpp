/*
 * Renders two brush effects next to their parents and checks pixels, saved keys and the dabs of
 * the depth pass. The DepthKnifeVariants tests mostly walk the table from variants(): make() gives
 * an effect with a fixed look, and paint() moves it into a scene of its own and returns the
 * picture. The DepthStrokes tests skip the full render: DepthProbe calls the depth stroke pass
 * directly and hands back its sprite list, so that dabs can be measured one by one. That pass
 * works from stroke fields kept outside the effect, so rebuildStrokeFields() has to run on the
 * photo before strokes() and clearStrokeFields() after the test.
 */
#include "tests/layers/PaintingScene.h"

#include "optional/imaging/DormantEffectRegistration.h"
#include "optional/imaging/brushvariants/ImpressionismWithDepth.h"
#include "optional/imaging/brushvariants/PaletteKnife2Effect.h"
#include "effects/paletteknife/PaletteKnifeEffect.h"

#include "layers/effect/kit/BrushStyleTable.h"
#include "layers/LayerRegistry.h"
#include "layers/RenderRequest.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"

#include <cmath>
#include <functional>
#include <typeinfo>

/* The depth variant of Impressionism and the second palette knife: one table over both
   for what every effect owes (the same bytes twice, keys that round-trip, a saved stack
   re-created by class name, defined pictures from flat photos and stored extremes),
   then what each does otherwise than its parent: the depth strokes and relief, the
   knife sheet. */

namespace
{
    constexpr int kSide = 256;

    /** One variant with its parent, both with the same fixed look. */
    struct Variant
    {
        // Compared literally with what saveLayers() writes under ClassName1, so this is a storage
        // name: renaming the class without it breaks the re-creation of saved stacks.
        const char* className;
        // Expected from both getDisplayName() and getTypeKey(), which for these two effects must
        // be the same text.
        const char* displayName;
        // A factory instead of an instance, because paint() takes the effect over and the tests
        // need several with the same look.
        std::function<std::unique_ptr<VelmoriaEffect>()> make;
        std::function<std::unique_ptr<VelmoriaEffect>()> makeParent;
    };

    /** A look that survives the six digits of stored numbers. */
    void fixLook (VelmoriaEffect& e)
    {
        e.look.seed = 42.0f;
        e.look.brushStyle = 1;
        e.look.mBrushSize = 0.375f;
        e.look.brushThickness = 0.75f;
        e.look.mVariation = 0.25f;
        e.look.saturation = 0.25f;
        e.look.strokeColorShift = 0.25f;
        e.look.bristleDepth = 0.5f;
        e.look.bristleStrength = 0.5f;
        e.look.canvasDepth = 0.25f;
        e.look.strokeFillStyle = 0;
        e.look.overlayStrength = 0.0f;
        e.opacity = 1.0f;
        // The cast gives null for an effect that does not derive from Impressionism, and the block
        // is then passed over. ImpressionismWithDepth does derive from it, so parent and variant
        // get the same paint detail and canvas style.
        if (auto* i = dynamic_cast<Impressionism*> (&e))
        {
            i->impressionism.paintDetail = 0.5f;
            i->impressionism.extraPaintDetail = 0.5f;
            i->impressionism.bristleCanvasStyle = 0;
        }
    }

    template <typename Effect>
    std::unique_ptr<VelmoriaEffect> fixed()
    {
        // The look is fixed after construction, so it replaces whatever the constructor put into
        // these fields. Fields that fixLook does not name keep the constructor's values.
        auto e = std::make_unique<Effect>();
        fixLook (*e);
        return e;
    }

    const std::vector<Variant>& variants()
    {
        // Built at the first call and shared from then on. The entries hold functions, so no
        // effect exists until a test calls make() or makeParent().
        static const std::vector<Variant> table {
            { "ImpressionismWithDepth", "Velmoria Pro 2 Depth", fixed<ImpressionismWithDepth>, fixed<Impressionism> },
            { "PaletteKnife2Effect", "Palette Knife 2", fixed<PaletteKnife2Effect>, fixed<PaletteKnifeEffect> },
        };
        return table;
    }

    /** Renders the effect alone over the photo; the caller owns the copy. */
    SxRef<SxImageRgbaBytes> paint (std::unique_ptr<VelmoriaEffect> effect, SxRef<SxImageRgbaBytes> photo,
                                   VelmoriaEffect** kept = nullptr, std::unique_ptr<PaintingScene>* scene = nullptr)
    {
        auto own = std::make_unique<PaintingScene> (std::move (photo));
        // The scene takes the effect over, and e merely points into it. A caller that asks for
        // kept must therefore also take scene, or the pointer dangles as soon as paint() returns
        // and own is destroyed.
        auto* e = own->add (std::move (effect));
        auto result = own->render();
        if (kept != nullptr)
            *kept = e;
        if (scene != nullptr)
            *scene = std::move (own);
        return result;
    }

    class DepthKnifeVariants : public NaturePhotoPaintingTest
    {
    protected:
        DepthKnifeVariants() : NaturePhotoPaintingTest (kSide) {}

        void SetUp() override
        {
            // The base goes first because it may mark the test as skipped, in which case there is
            // nothing to seed. Seeding here gives each test the same start whatever ran before it
            // in the process.
            NaturePhotoPaintingTest::SetUp();
            if (! IsSkipped())
                seedSystemRandom (90106);
        }
    };
}

//==============================================================================
TEST_F (DepthKnifeVariants, EachRepeatsItsBytesAndPaintsThePhoto)
{
    for (const auto& v : variants())
    {
        SCOPED_TRACE (v.className);
        const auto first = paint (v.make(), cachedNaturePhoto (kSide));
        // The generators are seeded once in SetUp and not again between the two calls, so equal
        // bytes also show that the picture does not depend on how far the first render advanced
        // them.
        const auto second = paint (v.make(), cachedNaturePhoto (kSide));
        ASSERT_TRUE (first != nullptr && second != nullptr);
        EXPECT_TRUE (first->equals (*second)) << "the same look and photo give other pixels";
        // More than a quarter of the pixels must change: for a photo of 256 x 160, that is more
        // than 10240 of 40960.
        EXPECT_GT (countDifferent (*first, *cachedNaturePhoto (kSide)), (int) first->getPixelCount() / 4) << "the photo is not painted";
    }
}

TEST_F (DepthKnifeVariants, KeysRoundTripAndNameTheClass)
{
    for (const auto& v : variants())
    {
        SCOPED_TRACE (v.className);
        auto effect = v.make();
        EXPECT_EQ (effect->getDisplayName(), v.displayName);
        EXPECT_EQ (effect->getTypeKey(), v.displayName);

        // A look away from the defaults, saved, loaded into a fresh instance and saved again.
        effect->look.mBrushSize = 0.625f;
        // These values differ from the ones fixLook sets (variation 0.25, strength 0.5, style 1),
        // so a load that did nothing would show. Like 0.625 and 0.125, 0.875 is exact in binary
        // and short in decimal, which allows the comparison with == after the trip through text.
        effect->look.mVariation = 0.875f;
        effect->look.bristleStrength = 0.125f;
        effect->look.brushStyle = 3;
        SxPropertySet saved, again;
        effect->saveSettings (saved, nullptr);
        auto loaded = v.make();
        loaded->loadSettings (saved, nullptr);
        loaded->saveSettings (again, nullptr);
        // Comparing the two maps covers every stored key, including brushStyle, which has no check
        // of its own below. The three checks that follow make sure the values reached the look and
        // not just the map.
        EXPECT_EQ (saved.getPairMap(), again.getPairMap()) << "the keys do not come back as written";
        EXPECT_EQ (loaded->look.mBrushSize, 0.625f);
        EXPECT_EQ (loaded->look.mVariation, 0.875f);
        EXPECT_EQ (loaded->look.bristleStrength, 0.125f);

        // Exactly the parent's keys.
        SxPropertySet parentKeys;
        v.makeParent()->saveSettings (parentKeys, nullptr);
        const auto ownPairs = saved.getPairMap(), parentPairs = parentKeys.getPairMap();
        // Equal counts together with each parent key being present mean the two key sets are the
        // same: the variant neither adds nor drops one. The values are left out, since the look
        // was changed above.
        EXPECT_EQ (ownPairs.size(), parentPairs.size());
        for (const auto& pair : parentPairs)
            EXPECT_EQ (ownPairs.count (pair.first), 1u) << pair.first;
    }
}

TEST_F (DepthKnifeVariants, SavedStackIsRecreatedByClassNameAndPaintsTheSame)
{
    // Registration comes before loadLayers(), which has to turn a stored class name back into an
    // object.
    registerDormantEffects();
    registerDormantEffects();   // a second call registers nothing twice
    for (const auto& v : variants())
    {
        SCOPED_TRACE (v.className);
        std::unique_ptr<PaintingScene> scene;
        const auto before = paint (v.make(), cachedNaturePhoto (kSide), nullptr, &scene);
        SxPropertySet saved;
        scene->manager.saveLayers (saved, nullptr);
        // The first scene is gone before the second is built, so the loaded layer can rest on the
        // property set alone. The picture in before outlives the scene.
        scene.reset();
        EXPECT_EQ (saved.getValue ("ClassName1"), v.className);

        PaintingScene again (cachedNaturePhoto (kSide));
        EXPECT_EQ (again.manager.loadLayers (saved, &again, nullptr, false), 0);
        // The stack holds two layers and the effect is the upper one, at index 1 both in the key
        // ClassName1 and in getLayers(). Stopping here on a wrong count keeps the index below in
        // range.
        ASSERT_EQ (again.manager.getNumLayers(), 2);
        auto* loaded = again.manager.getLayers()[1];
        const auto prototype = v.make();
        // typeid on the dereferenced pointers compares the dynamic types exactly. A dynamic_cast
        // would also accept a class derived from the expected one.
        EXPECT_TRUE (typeid (*loaded) == typeid (*prototype)) << "another class came back";
        const auto after = again.render();
        ASSERT_TRUE (before != nullptr && after != nullptr);
        EXPECT_TRUE (before->equals (*after)) << "the stored look paints other pixels";
    }
    // Counts prototypes over the whole registry. The conditional applies to both comparisons
    // together, so a prototype adds 1 if it has either name; if the second registration had added
    // them again, the sum would be 4.
    int registered = 0;
    for (auto* prototype : getLayerPrototypes())
        registered += getLayerClassName (*prototype) == "ImpressionismWithDepth"
                      || getLayerClassName (*prototype) == "PaletteKnife2Effect" ? 1 : 0;
    EXPECT_EQ (registered, 2);
}

TEST_F (DepthKnifeVariants, EachPaintsOtherwiseThanItsParent)
{
    for (const auto& v : variants())
    {
        SCOPED_TRACE (v.className);
        const auto own = paint (v.make(), cachedNaturePhoto (kSide));
        const auto parent = paint (v.makeParent(), cachedNaturePhoto (kSide));
        ASSERT_TRUE (own != nullptr && parent != nullptr);
        // The bar is lower than against the bare photo, since variant and parent paint the same
        // subject with the same look: more than a tenth, or 4096 pixels at 256 x 160.
        EXPECT_GT (countDifferent (*own, *parent), (int) own->getPixelCount() / 10);
    }
}

TEST_F (DepthKnifeVariants, FlatPhotosAndStoredExtremesPaintDefinedPictures)
{
    // The one-colour photo meets every stored case, the one-pixel photo the stored look only.
    struct Photo { const char* name; int width, height; bool flat; };
    const Photo photos[] = {
        { "one colour", 96, 64, true },
        { "one pixel", 1, 1, false },
    };
    struct Stored { const char* name; std::vector<std::pair<const char*, const char*>> values; };
    // Each case lists just the keys it replaces, as text, the way a stored file would hold them.
    // The counts reach the ends of a 32-bit int, and 3e38 is still a finite float, so overflow is
    // met separately from nan and inf.
    const std::vector<Stored> storedCases {
        { "as painted", {} },
        { "sizes and variation at zero, counts at zero",
          { { "mBrushSize", "0" }, { "mVariation", "0" }, { "brushThickness", "0" }, { "bristleStrength", "0" },
            { "StrokeListSize", "0" }, { "pointMaskListCount", "0" }, { "numberEllipses", "0" } } },
        { "huge sizes, variation and counts",
          { { "mBrushSize", "1e30" }, { "mVariation", "3e38" }, { "brushThickness", "1e30" }, { "brushStyle", "2147483647" },
            { "bristleCanvasStyle", "-2147483648" }, { "StrokeListSize", "2147483647" },
            { "pointMaskListCount", "2000000000" }, { "numberEllipses", "2147483647" } } },
        { "values that are no numbers", { { "mBrushSize", "nan" }, { "mVariation", "inf" }, { "bristleDepth", "-inf" } } },
    };

    for (const auto& v : variants())
        for (const auto& stored : storedCases)
        {
            SxPropertySet set;
            // A full set of keys is saved first and the case's values are written over it, so
            // anything the case does not name keeps the fixed look.
            v.make()->saveSettings (set, nullptr);
            for (const auto& [key, value] : stored.values)
                set.setString (key, value);

            for (const auto& p : photos)
            {
                // Leaves the one-pixel photo with the empty case, "as painted". That makes five
                // renders in pairs for each variant: four stored cases on the flat photo and one
                // on the single pixel.
                if (! p.flat && ! stored.values.empty())
                    continue;
                SCOPED_TRACE (juce::String (v.className) + ", " + stored.name + ", " + p.name);
                auto photo = sxAdopt (SxImageRgbaBytes::createBlank (p.width, p.height));
                for (int y = 0; y < p.height; ++y)
                    for (int x = 0; x < p.width; ++x)
                        photo->setPixel (p.flat ? PackedArgb::fromArgb (255, 90, 140, 60)
                                                : PackedArgb::fromArgb (255, (std::uint8_t) (x * 80), (std::uint8_t) (y), 128), x, y);
                // The fields belong to one photo, so they are rebuilt for each new one before
                // anything is painted from it.
                rebuildStrokeFields (*photo);
                SxRef<SxImageRgbaBytes> renders[2];
                for (auto& render : renders)
                {
                    auto effect = v.make();
                    effect->loadSettings (set, nullptr);
                    // Each render gets a new effect and its own clone of the photo, so the first
                    // cannot pass anything to the second through either of them.
                    render = paint (std::move (effect), SxRef<SxImageRgbaBytes> (photo->clone()));
                }
                ASSERT_TRUE (renders[0] != nullptr && renders[1] != nullptr);
                EXPECT_EQ (renders[0]->width, p.width);
                EXPECT_EQ (renders[0]->height, p.height);
                EXPECT_TRUE (renders[0]->equals (*renders[1])) << "the same stored look paints other pixels";
            }
        }
    clearStrokeFields();
}

//==============================================================================
namespace
{
    /** An effect of the family whose depth strokes are laid over a canvas of the test's. */
    template <typename Effect>
    class DepthProbe : public Effect
    {
    public:
        DepthProbe()
        {
            // The base depends on the template parameter, so its members are not found by plain
            // name; this-> delays the lookup until Effect is known. Tests may overwrite these
            // values before calling strokes().
            this->look.mBrushSize = 0.5f;
            this->look.mVariation = 0.5f;
            this->look.bristleStrength = 0.625f;
            this->look.strokeFillStyle = 0;
        }

        /** The depth strokes over a canvas of the size, with the photo as colour source. */
        std::unique_ptr<SpriteList> strokes (int canvasWidth, int canvasHeight, const SxImageRgbaBytes& source, const SpriteSheet& sheet,
                            float scale, bool highResolution)
        {
            // The effect keeps the blank canvas in strokeImage, and the request borrows a plain
            // pointer to it. The canvas therefore lives through the pass, and the next call to
            // strokes() replaces it.
            this->strokeImage = sxAdopt (SxImageRgbaBytes::createBlank (canvasWidth, canvasHeight));
            RenderRequest request;
            request.scale = scale;
            request.belowImage = this->strokeImage.get();
            request.highResolution = highResolution ? 1 : 0;
            auto list = std::make_unique<SpriteList>();
            // The 0.3 is the bristle factor: Impressionism's dabs give it back as
            // canvasStrength(), while the depth variant's dabs carry look.bristleStrength, 0.625
            // here. The two differ so that a test can tell which one was used.
            this->paintDepthStrokePass (*list, source, sheet, 1.0f, 2.1f, 0.3f, request);
            return list;
        }
    };

    /** A sheet of four square frames of 64 pixels. */
    std::unique_ptr<SpriteSheet> squareSheet()
    {
        auto* picture = SxImageRgbaBytes::createBlank (128, 128);
        picture->fill (PackedArgb::fromArgb (255, 255, 255, 255));
        auto sheet = std::make_unique<SpriteSheet>();
        // The sheet becomes the owner of the picture, so this function does not release the raw
        // pointer.
        sheet->setImage (picture, true);
        sheet->setOwnsImage (true);
        for (int i = 0; i < 4; ++i)
        {
            SpriteFrame f;
            // Column from i % 2, row from i / 2. Frame 3 starts at 64, 64 and ends at 127, 127:
            // the far corner is the last pixel inside, hence 63 and not 64.
            f.x0 = (float) ((i % 2) * 64);
            f.y0 = (float) ((i / 2) * 64);
            f.x1 = f.x0 + 63.0f;
            f.y1 = f.y0 + 63.0f;
            sheet->addFrame (f, i);
        }
        return sheet;
    }

    // The cast is unchecked: it holds as long as the depth pass adds nothing but Sprite3Color to
    // the list. The reference is good while the list lives.
    Sprite3Color& dabAt (const SpriteList& list, size_t i)    { return static_cast<Sprite3Color&> (*list.sprites[i]); }

    class DepthStrokes : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            photo = loadNaturePhoto ("Garden.jpg", 256);
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            // Has to precede any call to strokes(), and uses the same photo the tests pass as
            // colour source.
            rebuildStrokeFields (*photo);
            sheet = squareSheet();
        }
        // GoogleTest also runs this after a skip in SetUp, when no fields were built, so clearing
        // must work in that state too.
        void TearDown() override   { clearStrokeFields(); }

        SxRef<SxImageRgbaBytes> photo;
        std::unique_ptr<SpriteSheet> sheet;
    };
}

TEST_F (DepthStrokes, DabSizesFollowTheBrushSizeAndTheVariation)
{
    struct Case { float brushSize, variation, scale, smallest, largest; };
    // g = (125 b + 15) (1.25 - 0.25 b) s; no variation: every dab is g; full variation: 0.25 g .. 1.5 g.
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f, 18.75f, 18.75f },
        { 1.0f, 0.0f, 1.0f, 140.0f, 140.0f },
        { 1.0f, 0.0f, 0.5f, 70.0f, 70.0f },
        { 0.5f, 1.0f, 0.25f, 0.25f * 0.25f * 87.1875f, 1.5f * 0.25f * 87.1875f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.brushSize) + ", " + juce::String (c.variation) + ", " + juce::String (c.scale));
        DepthProbe<ImpressionismWithDepth> effect;
        effect.look.mBrushSize = c.brushSize;
        effect.look.mVariation = c.variation;
        const auto listOwner = effect.strokes (photo->width, photo->height, *photo, *sheet, c.scale, false);
        const auto& list = *listOwner;
        // Also keeps the loop from being empty, which would leave lo and hi at their starting
        // values.
        ASSERT_GT (list.size(), 10);
        float lo = 1.0e9f, hi = 0.0f;
        for (size_t i = 0; i < (size_t) list.size(); ++i)
        {
            const auto& dab = dabAt (list, i);
            EXPECT_FLOAT_EQ (dab.size.x, dab.size.y);
            lo = std::min (lo, dab.size.x);
            hi = std::max (hi, dab.size.x);
            // Opaque inside the mask, the layer's bristle strength, a drawn second option below 0.7.
            EXPECT_EQ (dab.opacity, 1.0f);
            EXPECT_EQ (dab.canvasStrength(), 0.625f);
            EXPECT_GE (dab.options[1], 0.0f);
            EXPECT_LT (dab.options[1], 0.7f);
        }
        // The small margins allow for float rounding in the pass. In the last case g is 77.5 x
        // 1.125 x 0.25 = 21.797, so sizes must lie between about 5.449 and 32.695.
        EXPECT_GE (lo, c.smallest * 0.9999f);
        EXPECT_LE (hi, c.largest * 1.0001f);
        // Without variation smallest equals largest, and the strict comparisons below could not
        // hold: 18.75 is not less than 18.75.
        if (c.variation == 0.0f)
            continue;
        // Full variation reaches close to both ends.
        EXPECT_LT (lo, c.smallest + (c.largest - c.smallest) * 0.1f);
        EXPECT_GT (hi, c.largest - (c.largest - c.smallest) * 0.1f);
    }
}

TEST_F (DepthStrokes, AreTheSameOnEveryRunAndAHighResolutionRenderScalesThePreviewsUp)
{
    // The preview: the working image itself at its render scale.
    DepthProbe<ImpressionismWithDepth> effect;
    PaintingScene owner (SxRef<SxImageRgbaBytes> (photo->clone()));
    // Gives the effect a scene whose photo has the preview's size, so that there is a working
    // image for the high-resolution call to be four times as large as.
    effect.visitOwner (&owner);
    // A longest side of 1024 counts as scale 1, so a photo with a longest side of 256 gives 0.25.
    const float previewScale = (float) std::max (photo->width, photo->height) / 1024.0f;
    const auto previewOwner = effect.strokes (photo->width, photo->height, *photo, *sheet, previewScale, false);
    const auto againOwner = effect.strokes (photo->width, photo->height, *photo, *sheet, previewScale, false);
    const auto& preview = *previewOwner;
    const auto& again = *againOwner;
    ASSERT_GT (preview.size(), 20);
    ASSERT_EQ (preview.size(), again.size());

    // Four times the working image: the same strokes at four times their places and sizes
    // (the scale handed in is the canvas's own and is not used).
    const auto fullOwner = effect.strokes (photo->width * 4, photo->height * 4, *photo, *sheet, previewScale * 4.0f, true);
    const auto& full = *fullOwner;
    // The count must not grow with the canvas, or dab i of one list would no longer be the same
    // stroke as dab i of the other.
    ASSERT_EQ (preview.size(), full.size());
    for (size_t i = 0; i < (size_t) preview.size(); ++i)
    {
        const auto& p = dabAt (preview, i);
        const auto& a = dabAt (again, i);
        const auto& f = dabAt (full, i);
        // Two runs at one size must match to the bit, hence ==. The enlarged strokes are compared
        // with EXPECT_FLOAT_EQ in place and size, where another scale may round differently, but
        // exactly in rotation and third colour, which do not depend on the canvas size.
        EXPECT_TRUE (p.position.x == a.position.x && p.position.y == a.position.y && p.size.x == a.size.x
                     && p.rotation == a.rotation && p.colour1 == a.colour1 && p.colour2 == a.colour2 && p.colour3 == a.colour3
                     && p.options == a.options) << "dab " << i << " differs on a second run";
        EXPECT_FLOAT_EQ (f.position.x, p.position.x * 4.0f) << i;
        EXPECT_FLOAT_EQ (f.position.y, p.position.y * 4.0f) << i;
        EXPECT_FLOAT_EQ (f.size.x, p.size.x * 4.0f) << i;
        EXPECT_FLOAT_EQ (f.size.y, p.size.y * 4.0f) << i;
        EXPECT_EQ (f.rotation, p.rotation) << i;
        EXPECT_EQ (f.colour3, p.colour3) << i;
    }
}

TEST_F (DepthStrokes, DifferFromImpressionismsOwnDepthStrokesAndDrawAFlatterRelief)
{
    DepthProbe<ImpressionismWithDepth> variant;
    DepthProbe<Impressionism> parent;
    // Both probes have the same look, photo, sheet and scale, so a difference in the dabs comes
    // from the class's own pass.
    const auto ownOwner = variant.strokes (photo->width, photo->height, *photo, *sheet, 0.25f, false);
    const auto theirsOwner = parent.strokes (photo->width, photo->height, *photo, *sheet, 0.25f, false);
    const auto& own = *ownOwner;
    const auto& theirs = *theirsOwner;
    ASSERT_GT (own.size(), 10);
    ASSERT_GT (theirs.size(), 10);
    // Impressionism's relief dabs are translucent and carry the bristle factor it is handed.
    for (size_t i = 0; i < (size_t) theirs.size(); ++i)
    {
        EXPECT_LE (dabAt (theirs, i).opacity, 0.3f);
        EXPECT_EQ (dabAt (theirs, i).canvasStrength(), 0.3f);
    }
    for (size_t i = 0; i < (size_t) own.size(); ++i)
        EXPECT_EQ (dabAt (own, i).opacity, 1.0f);
    // The grid's dab size: (125 b + 15) against Impressionism's (35 b + 45), b = 0.5.
    float ownLargest = 0.0f, theirLargest = 0.0f;
    // For b = 0.5 the two terms are 77.5 and 62.5. Variation is 0.5 here, so sizes within each
    // list spread, and the largest dabs are compared instead of single ones.
    for (size_t i = 0; i < (size_t) own.size(); ++i)
        ownLargest = std::max (ownLargest, dabAt (own, i).size.x);
    for (size_t i = 0; i < (size_t) theirs.size(); ++i)
        theirLargest = std::max (theirLargest, dabAt (theirs, i).size.x);
    EXPECT_GT (ownLargest, theirLargest);

    EXPECT_EQ (variant.getDepthFactor(), 1.0f);
    EXPECT_EQ (parent.getDepthFactor(), 1.5f);
}

TEST_F (DepthKnifeVariants, TheDepthVariantsReliefIsItsOwn)
{
    VelmoriaEffect* own = nullptr;
    VelmoriaEffect* parent = nullptr;
    // The scenes are kept because own and parent, and the depth shades read from them, live inside
    // them. The pictures themselves are not needed.
    std::unique_ptr<PaintingScene> scenes[2];
    paint (fixed<ImpressionismWithDepth>(), cachedNaturePhoto (kSide), &own, &scenes[0]);
    paint (fixed<Impressionism>(), cachedNaturePhoto (kSide), &parent, &scenes[1]);
    const auto* ownShade = dynamic_cast<Impressionism*> (own)->getDepthShade();
    const auto* parentShade = dynamic_cast<Impressionism*> (parent)->getDepthShade();
    ASSERT_TRUE (ownShade != nullptr && parentShade != nullptr);
    int differing = 0;
    // One index runs over both shades, which relies on their having the same size; both effects
    // painted the same photo.
    for (size_t i = 0; i < (size_t) ownShade->width * (size_t) ownShade->height; ++i)
        differing += ownShade->pixels[i] != parentShade->pixels[i] ? 1 : 0;
    EXPECT_GT (differing, ownShade->width * ownShade->height / 4);

    // The detail sheet the class offers.
    const auto detail = dynamic_cast<ImpressionismWithDepth*> (own)->loadDetailSheet (RenderRequest());
    ASSERT_NE (detail.image, nullptr);
    EXPECT_TRUE (detail.atlasText.isNotEmpty());
    EXPECT_EQ (detail.density, 2.0f);
    EXPECT_EQ (detail.size, 0.75f);
    // The sheet's image comes as a plain pointer that the caller has to release, once the checks
    // on it are done.
    detail.image->release();
}

TEST_F (DepthKnifeVariants, TheSecondKnifePaintsWithItsOwnSheetAsAPlainSheet)
{
    PaletteKnife2Effect knife;
    PaletteKnifeEffect parent;
    // The flag decides how the atlas is made: false leaves the sheet's text as stored in the
    // bundle, true packs several sheets into one text. The checks on atlasText below follow from
    // it.
    EXPECT_FALSE (knife.usesCombinedKnifeAtlas());
    EXPECT_TRUE (parent.usesCombinedKnifeAtlas());

    const auto brush = knife.loadMacchiaBrush (RenderRequest());
    ASSERT_NE (brush.sheet.image, nullptr);
    EXPECT_EQ (brush.group, "Velmoria_2_Brushes");
    EXPECT_EQ (brush.name, "PaletteKnife-2");
    EXPECT_EQ (brush.normalMapName, "PaletteKnife-2_n");
    // Equality with the text loaded straight from the bundle shows that nothing was packed in. The
    // next check is still needed, since two empty texts would be equal as well.
    EXPECT_EQ (brush.sheet.atlasText, loadBundleText ("Velmoria_2_Brushes", "PaletteKnife-2_Atlas"));
    EXPECT_TRUE (brush.sheet.atlasText.isNotEmpty());
    EXPECT_EQ (brush.sheet.size, 0.45f);
    EXPECT_EQ (brush.sheet.bristle, 0.45f);
    EXPECT_EQ (knife.getKnifeBrushName(), "PaletteKnife-2");
    brush.sheet.image->release();

    // The parent packs the first knife and the flat sheet into one atlas.
    const auto packed = parent.loadMacchiaBrush (RenderRequest());
    ASSERT_NE (packed.sheet.image, nullptr);
    EXPECT_EQ (packed.name, "PaletteKnife-1");
    // The packed text names its sheets, so finding Flat-1 shows that the flat sheet was joined in,
    // and the absence of PaletteKnife-2 that the second knife stays out of the parent's atlas.
    EXPECT_TRUE (packed.sheet.atlasText.contains ("Flat-1"));
    EXPECT_FALSE (packed.sheet.atlasText.contains ("PaletteKnife-2"));
    packed.sheet.image->release();
    // Held in an SxRef, so this image needs no release by hand, unlike the two sheets above.
    SxRef<SxImageRgbaBytes> normals (parent.loadNormalMapImage());
}
