#include "FinishingScene.h"

#include "finishing/FinishingRegistration.h"
#include "finishing/signature/SignatureBox.h"
#include "finishing/signature/SignatureMask.h"
#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
    /** The one font the signature tests set text in (Debian's fonts-dejavu-core). */
    constexpr const char* kTestFont = "DejaVu Sans";

    int testFontId()
    {
        return signatureFontItemId (kTestFont);
    }

    std::uint32_t fnv1a (const SxImageAlphaByte& mask)
    {
        std::uint32_t h = 2166136261u;
        for (size_t i = 0; i < (size_t) mask.width * (size_t) mask.height; ++i)
            h = (h ^ mask.pixels[i]) * 16777619u;
        return h;
    }

    struct InkBox
    {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, peak = 0;
        bool empty() const { return right < 0; }
    };

    InkBox inkBox (const SxImageAlphaByte& mask)
    {
        InkBox box;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                if (const int v = mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x]; v > 0)
                {
                    box.left = std::min (box.left, x);
                    box.right = std::max (box.right, x);
                    box.top = std::min (box.top, y);
                    box.bottom = std::max (box.bottom, y);
                    box.peak = std::max (box.peak, v);
                }
        return box;
    }

    SignatureSettings typed (const juce::String& text, int alignment)
    {
        SignatureSettings s;
        s.text = text;
        s.alignmentMode = alignment;
        s.currentSelectedFont = testFontId();
        return s;
    }
}

//==============================================================================
// The mask

TEST (SignatureMask, TypedTextIsStableAndSitsWhereItsAlignmentSays)
{
    if (testFontId() == 0)
        GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";

    juce::String message;
    auto first = makeSignatureMask (typed ("Velmoria", 0), 700, 250, &message);
    auto second = makeSignatureMask (typed ("Velmoria", 0), 700, 250, &message);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_TRUE (message.isEmpty()) << message;
    EXPECT_EQ (fnv1a (*first), fnv1a (*second));
    // Pinned for the DejaVu Sans of fonts-dejavu-core: a change here is a change of the set text.
    EXPECT_EQ (fnv1a (*first), 3880817415u) << "checksum of the typed mask";

    const auto left = inkBox (*first);
    ASSERT_FALSE (left.empty());
    EXPECT_EQ (left.peak, 170);                    // solid glyphs: the mean of (0, 255, 255)
    EXPECT_LT (left.left, 20);                     // left aligned
    EXPECT_LT (left.top, 250 / 4);                 // the block starts at the top
    EXPECT_LT (left.right - left.left, 700 * 95 / 100);

    const auto centred = inkBox (*makeSignatureMask (typed ("Velmoria", 1), 700, 250, nullptr));
    const auto right = inkBox (*makeSignatureMask (typed ("Velmoria", 2), 700, 250, nullptr));
    EXPECT_NEAR ((centred.left + centred.right) / 2, 350, 12);
    EXPECT_GT (right.right, 700 - 20);
    EXPECT_EQ (right.right - right.left, left.right - left.left);
    EXPECT_EQ (centred.top, left.top);
}

TEST (SignatureMask, FittingShrinksLongTextAndSpacingSetsTheLinePitch)
{
    if (testFontId() == 0)
        GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";
    const juce::Font font (kTestFont, 10.0f, juce::Font::plain);

    const float shortHeight = fitSignatureFontHeight (font, { "Ann" }, 0.65f, 700, 250);
    const float longHeight = fitSignatureFontHeight (font, { "Ann Velmoria, painted in the garden" }, 0.65f, 700, 250);
    EXPECT_LT (shortHeight, 250.0f * 0.95f);
    EXPECT_LT (longHeight, shortHeight);
    EXPECT_LT (juce::Font (font).withHeight (longHeight).getStringWidthFloat ("Ann Velmoria, painted in the garden"), 700.0f * 0.95f);
    // Each step is 5 %: the next larger height would not fit.
    EXPECT_GE (juce::Font (font).withHeight (longHeight / 0.95f).getStringWidthFloat ("Ann Velmoria, painted in the garden"),
               700.0f * 0.95f);

    // Text that never fits keeps the last height whose 95 % would be 7 or less.
    const float tiny = fitSignatureFontHeight (font, { juce::String::repeatedString ("W", 400) }, 0.65f, 100, 40);
    EXPECT_GT (tiny, 7.0f);
    EXPECT_LE (tiny * 0.95f, 7.0f);

    // Two lines: double spacing makes a taller block at the same font height.
    auto single = typed ("Ann\nVelmoria", 0);
    auto twice = single;
    twice.textSpacingMode = 1;
    const auto a = inkBox (*makeSignatureMask (single, 700, 700, nullptr));
    const auto b = inkBox (*makeSignatureMask (twice, 700, 700, nullptr));
    EXPECT_GT (b.bottom - b.top, a.bottom - a.top);
}

TEST (SignatureMask, MissingFontFallsBackToTheNamedDefaultWithAMessage)
{
    if (testFontId() == 0)
        GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";
    auto settings = typed ("Velmoria", 0);
    settings.currentSelectedFont = installedSignatureFonts().size() + 50;
    juce::String message;
    auto fallback = makeSignatureMask (settings, 700, 250, &message);
    ASSERT_NE (fallback, nullptr);
    EXPECT_TRUE (message.contains (kTestFont)) << message;
    EXPECT_EQ (fnv1a (*fallback), fnv1a (*makeSignatureMask (typed ("Velmoria", 0), 700, 250, nullptr)));

    // Item 0 is the default font by choice: no message.
    settings.currentSelectedFont = 0;
    message = "unchanged";
    makeSignatureMask (settings, 700, 250, &message);
    EXPECT_TRUE (message.isEmpty());

    // No size, no mask (never an empty mask reported as made).
    EXPECT_EQ (makeSignatureMask (settings, 0, 250, nullptr), nullptr);
}

TEST (SignatureMask, ANewSignatureStartsInAFontThatDrawsItsLetters)
{
    // Every font a new layer can start with puts the name on the canvas: a symbol or
    // dingbat font among the installed ones left a new signature blank now and then.
    std::set<int> seen;
    for (int step = 0; step < 200; ++step)
    {
        const int id = startingSignatureFontItemId ((float) step / 200.0f);
        ASSERT_GE (id, 0);
        ASSERT_LE (id, installedSignatureFonts().size());
        if (! seen.insert (id).second)
            continue;
        auto settings = typed ("Ann Velmoria", 0);
        settings.currentSelectedFont = id;
        auto mask = makeSignatureMask (settings, 700, 250, nullptr);
        ASSERT_NE (mask, nullptr);
        EXPECT_FALSE (inkBox (*mask).empty()) << "font " << installedSignatureFonts()[id - 1];
    }
    EXPECT_EQ (startingSignatureFontItemId (0.0f), 0) << "the default font is among them";
    EXPECT_EQ (startingSignatureFontItemId (0.9999f), *seen.rbegin());
}

TEST (SignatureMask, DrawnStrokesAreScaledFromTheirFrameAndReachFullInk)
{
    SignatureSettings s;
    s.sigStyle = SignatureSettings::drawn;
    std::vector<StrokePoint> line;
    for (int i = 0; i <= 250; ++i)
        line.push_back ({ 100.0f + 2.0f * (float) i, 125.0f });
    s.drawLists = { line };
    auto mask = makeSignatureMask (s, 1400, 500, nullptr);
    ASSERT_NE (mask, nullptr);
    const auto box = inkBox (*mask);
    EXPECT_GE (box.peak, 250);   // overlapping dabs approach full ink (typed text stops at 170)
    EXPECT_NEAR (box.left, 200, 20);
    EXPECT_NEAR (box.right, 1200, 20);
    EXPECT_NEAR ((box.top + box.bottom) / 2, 250, 4);

    s.drawLists.clear();
    EXPECT_TRUE (inkBox (*makeSignatureMask (s, 700, 250, nullptr)).empty());
}

//==============================================================================
// Keys

TEST (SignatureKeys, RoundTripWithDrawnListsAndLoadDefaults)
{
    VelmoriaSignatureLayer layer;
    layer.settings.text = "Ann\nVelmoria";
    layer.settings.alignmentMode = 2;
    layer.settings.sigStyle = 1;
    layer.settings.sigColor = PackedArgb::fromArgb (255, 10, 20, 30);
    layer.settings.edgePlacement.createFromCentreScale ({ 300.0f, 200.0f }, { 350.0f, 125.0f }, 0.25);
    layer.settings.drawLists = { { { 1.0f, 2.0f } }, { { 3.0f, 4.0f }, { 5.0f, 6.0f } }, { { 7.0f, 8.0f } } };

    SxPropertySet set;
    layer.saveSettings (set, nullptr);
    EXPECT_EQ (set.getIntValue ("numOfDrawLists"), 3);
    for (const char* key : { "signatureDrawList:", "ignatureDrawList:", "gnatureDrawList:" })
        EXPECT_TRUE (set.containsKey (key)) << key;
    EXPECT_EQ (set.getIntValue ("sigColor.green"), 20);
    EXPECT_EQ (set.getIntValue ("sigColor.alpha"), 255);
    EXPECT_TRUE (set.containsKey ("seed") && set.containsKey ("sizeVariation"));

    VelmoriaSignatureLayer copy;
    copy.loadSettings (set, nullptr);
    SxPropertySet again;
    copy.saveSettings (again, nullptr);
    EXPECT_EQ (again.getPairMap(), set.getPairMap());
    ASSERT_EQ (copy.settings.drawLists.size(), 3u);
    EXPECT_FLOAT_EQ (copy.settings.drawLists[1][1].x, 5.0f);
    EXPECT_FLOAT_EQ (copy.settings.edgePlacement.center.x, 300.0f);
    EXPECT_NEAR (copy.settings.edgePlacement.orientation, 0.25, 1e-6);

    // Keys past the eighteenth list, and the load defaults.
    EXPECT_EQ (signatureDrawListKey (17), ":");
    EXPECT_EQ (signatureDrawListKey (18), "signatureDrawList18");

    SxPropertySet old;
    old.setString ("overlayTextureFileName", "Artistic_03.png");
    old.setInt ("numOfDrawLists", 2);   // the second list is missing
    old.setString ("signatureDrawList:", set.getValue ("signatureDrawList:"));
    VelmoriaSignatureLayer loaded;
    const float ownSeed = loaded.settings.seed, ownJitter = loaded.settings.sizeVariation;
    loaded.loadSettings (old, nullptr);
    EXPECT_EQ (loaded.settings.overlayTextureFileName, "Artistic_03");
    EXPECT_EQ (loaded.settings.seed, ownSeed);   // no dab seed and jitter stored: the layer keeps its own
    EXPECT_EQ (loaded.settings.sizeVariation, ownJitter);
    EXPECT_EQ (loaded.settings.sigColor, 0u);   // missing colour keys: fully transparent
    ASSERT_EQ (loaded.settings.drawLists.size(), 2u);
    EXPECT_EQ (loaded.settings.drawLists[0].size(), 1u);
    EXPECT_TRUE (loaded.settings.drawLists[1].empty());
    EXPECT_FLOAT_EQ (loaded.settings.edgePlacement.scale.x, 700.0f);
}

//==============================================================================
// The starting font

namespace
{
    /** Run in a process of its own: exits 0 when the layer prototypes and a new layer,
        reset, randomized and copied, left the installed fonts unsurveyed and the
        first save surveyed them once; otherwise the step that went wrong. */
    void surveyOnlyWhenTheFontIsRead()
    {
        registerFinishingLayerPrototypes();
        VelmoriaSignatureLayer layer;
        layer.resetToDefaults();
        layer.randomize();
        const SignatureSettings copy = layer.settings;
        const SignatureSettings look = storedSignatureLook (layer.settings);
        if (signatureFontSurveyCount() != 0)
            std::exit (1);
        if (! copy.currentSelectedFont.isPendingDraw() || ! look.currentSelectedFont.isPendingDraw())
            std::exit (2);
        SxPropertySet set;
        layer.saveSettings (set, nullptr);
        std::exit (signatureFontSurveyCount() == 1 ? 0 : 3);
    }
}

TEST (SignatureFont, ALayerNeverAskedForItsFontLeavesTheFontsUnsurveyed)
{
    // Every program start makes the layer prototypes: the survey lays out letters in
    // every installed font, and only a layer whose font is read may pay for it.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (surveyOnlyWhenTheFontIsRead(), testing::ExitedWithCode (0), "");
}

TEST (SignatureFont, TheStartingDrawSavesRendersAndEditsAsTheFontItNames)
{
    std::set<int> named;
    for (const std::int64_t seed : { 1, 2, 3, 5, 8, 13, 21, 34, 55, 89 })
    {
        SCOPED_TRACE (seed);
        seedSystemRandom (seed);
        VelmoriaSignatureLayer layer;
        const float next = systemRandomFloat();

        // The layer's draws in order: the alignment, the font, then the random look's six.
        seedSystemRandom (seed);
        systemRandomFloat();
        const int expected = startingSignatureFontItemId (systemRandomFloat());
        EXPECT_EQ (layer.settings.mBrushSize, 0.125f + 0.25f * systemRandomFloat());
        for (int i = 1; i < 6; ++i)
            systemRandomFloat();
        EXPECT_EQ (systemRandomFloat(), next) << "the draws after the layer's are those they were";
        named.insert (expected);

        ASSERT_TRUE (layer.settings.currentSelectedFont.isPendingDraw());
        EXPECT_EQ (layer.settings.currentSelectedFont.itemId(), expected);
        SxPropertySet saved;
        layer.saveSettings (saved, nullptr);
        EXPECT_EQ (saved.getIntValue ("currentSelectedFont", -1), expected);

        // The draw renders the mask of the font it names.
        auto drawn = layer.settings;
        drawn.sigStyle = SignatureSettings::typed;
        drawn.text = "Ann Velmoria";
        auto chosen = drawn;
        chosen.currentSelectedFont = expected;
        EXPECT_EQ (fnv1a (*makeSignatureMask (drawn, 700, 250, nullptr)), fnv1a (*makeSignatureMask (chosen, 700, 250, nullptr)));

        // The font box edits the named font and keeps it.
        auto edited = layer.settings;
        int& boxValue = edited.currentSelectedFont.editableItemId();
        EXPECT_EQ (boxValue, expected);
        EXPECT_FALSE (edited.currentSelectedFont.isPendingDraw());
        boxValue = expected + 1;
        EXPECT_EQ (edited.currentSelectedFont.itemId(), expected + 1);

        // A stored font wins over a new layer's draw; none stored loads the default font.
        saved.setInt ("currentSelectedFont", expected + 2);
        VelmoriaSignatureLayer loaded;
        loaded.loadSettings (saved, nullptr);
        EXPECT_FALSE (loaded.settings.currentSelectedFont.isPendingDraw());
        EXPECT_EQ (loaded.settings.currentSelectedFont.itemId(), expected + 2);
        VelmoriaSignatureLayer unstored;
        unstored.loadSettings (SxPropertySet(), nullptr);
        EXPECT_EQ (unstored.settings.currentSelectedFont.itemId(), 0);
    }
    if (installedSignatureFonts().size() > 10)
        EXPECT_GT (named.size(), 2u) << "the seeds start in several fonts";
}

//==============================================================================
// The render

namespace
{
    class SignatureRenderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (testFontId() == 0)
                GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";
            BuiltContentBundle::install();
            photo = cachedNaturePhoto (256);
            if (photo == nullptr)
                GTEST_SKIP() << "mate-backgrounds is not installed";
            scene = std::make_unique<PaintingScene> (SxRef<SxImageRgbaBytes> (photo->clone()));
            layer = scene->add (std::make_unique<VelmoriaSignatureLayer>());
            typedLook();
        }

        /** Blue "Velmoria" in full strength with small dense dabs, at the lower right. */
        void typedLook()
        {
            layer->settings = typed ("Velmoria", 0);
            layer->settings.sigColor = PackedArgb::fromArgb (255, 20, 20, 160);
            layer->settings.sigColorStrength = 1.0f;
            layer->settings.mBrushSize = 0.0f;
            layer->settings.brushThickness = 1.0f;
            layer->settings.seed = 42.0f;
            place (photo->width * 0.7f, photo->height * 0.8f);
        }

        void place (float cx, float cy)
        {
            layer->settings.edgePlacement.createFromCentreScale ({ cx, cy }, { photo->width * 0.5f, photo->height * 0.2f }, 0.0);
        }

        SxRef<SxImageRgbaBytes> renderOnce()
        {
            layer->markDirty();
            auto* result = layer->getRenderedImage (requestOver (*scene, photo.get()));
            return SxRef<SxImageRgbaBytes> (result != nullptr ? result->clone() : nullptr);
        }

        SxRef<SxImageRgbaBytes> photo;
        std::unique_ptr<PaintingScene> scene;
        VelmoriaSignatureLayer* layer = nullptr;
    };
}

TEST_F (SignatureRenderTest, PaintsTheSameDabsTwiceInsideThePlacement)
{
    const auto first = renderOnce();
    const auto second = renderOnce();
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (sameBytes (*first, *second));
    EXPECT_GT (layer->getLastDabCount(), 10);

    // The placed mask lies inside the placement's rectangle, and so does the paint.
    const auto* placed = layer->getPlacedMask();
    ASSERT_NE (placed, nullptr);
    const auto ink = inkBox (*placed);
    const auto bounds = layer->settings.edgePlacement.getBounds();
    ASSERT_FALSE (ink.empty());
    EXPECT_GE (ink.left, (int) bounds.left - 1);
    EXPECT_LE (ink.right, (int) bounds.right + 1);
    EXPECT_GE (ink.top, (int) bounds.top - 1);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width; ++x)
        {
            const bool differs = first->getPixel (x, y) != photo->getPixel (x, y);
            const bool near = x >= ink.left - 12 && x <= ink.right + 12 && y >= ink.top - 12 && y <= ink.bottom + 12;
            (near ? changedInside : changedOutside) += differs ? 1 : 0;
        }
    EXPECT_GT (changedInside, 50);
    EXPECT_EQ (changedOutside, 0);

    // Moving the placement moves the mask by the same offset.
    place (photo->width * 0.4f, photo->height * 0.3f);
    renderOnce();
    const auto moved = inkBox (*layer->getPlacedMask());
    const int dx = (int) (photo->width * 0.4f) - (int) (photo->width * 0.7f);
    const int dy = (int) (photo->height * 0.3f) - (int) (photo->height * 0.8f);
    EXPECT_NEAR (moved.left, ink.left + dx, 2);
    EXPECT_NEAR (moved.top, ink.top + dy, 2);
}

TEST_F (SignatureRenderTest, NoDabsAtZeroStrengthAndNoInkWithoutText)
{
    layer->settings.sigColorStrength = 0.005f;
    EXPECT_TRUE (sameBytes (*renderOnce(), *photo));
    EXPECT_EQ (layer->getLastDabCount(), 0);

    layer->settings.sigColorStrength = 1.0f;
    layer->settings.text = {};
    EXPECT_TRUE (sameBytes (*renderOnce(), *photo));
    EXPECT_EQ (layer->getLastDabCount(), 0);
}

TEST_F (SignatureRenderTest, HighResolutionCompositeFreesTheSignatureAndThePreviewRebuildsIt)
{
    const auto preview = renderOnce();
    auto request = requestOver (*scene, photo.get(), true);
    layer->getRenderedImage (request);
    EXPECT_EQ (layer->getSignatureImage(), nullptr);
    auto* again = layer->getRenderedImage (requestOver (*scene, photo.get()));
    ASSERT_NE (layer->getSignatureImage(), nullptr);
    EXPECT_TRUE (sameBytes (*again, *preview));
}

TEST_F (SignatureRenderTest, AnyRegionGivesTheWholeImageOfAWholeRender)
{
    // A region over the whole image is written from the image below and the signature
    // alone; a smaller one keeps what the render laid down around it. A render of the
    // signature elsewhere comes first each time, so nothing left from it may show.
    const auto expected = renderOnce();
    ASSERT_NE (expected, nullptr);
    const float w = (float) photo->width, h = (float) photo->height;
    const PixelRect regions[] = { PixelRect(), PixelRect::ofSize (photo->width, photo->height),
                                  PixelRect (-5.0f, -5.0f, w + 5.0f, h + 5.0f), PixelRect (0.0f, 0.0f, w * 0.5f, h - 1.0f),
                                  PixelRect (0.0f, h * 0.75f, w - 1.0f, h * 0.85f), PixelRect (1.0f, 0.0f, w - 1.0f, h - 1.0f) };
    for (const auto& region : regions)
    {
        SCOPED_TRACE (juce::String (region.left) + "," + juce::String (region.top) + " .. " + juce::String (region.right)
                      + "," + juce::String (region.bottom));
        place (w * 0.3f, h * 0.2f);
        renderOnce();
        typedLook();
        layer->markDirty();
        auto request = requestOver (*scene, photo.get());
        request.region = region;
        const auto* result = layer->getRenderedImage (request);
        ASSERT_NE (result, nullptr);
        EXPECT_TRUE (sameBytes (*result, *expected));
    }
}

TEST_F (SignatureRenderTest, ResetButtonRecentresWithoutARenderAndOtherControlsApply)
{
    renderOnce();
    layer->editText ("Ann");
    EXPECT_TRUE (layer->hasUnappliedEdits());
    const int undoBefore = scene->undoSnapshots;

    juce::Component reset;
    reset.setComponentID ("resetImageToolButton");
    layer->controlChanged (&reset);
    EXPECT_FLOAT_EQ (layer->settings.edgePlacement.center.x, photo->width / 2.0f);
    EXPECT_FLOAT_EQ (layer->settings.edgePlacement.scale.x, 700.0f);
    EXPECT_FALSE (layer->needsRender());
    EXPECT_EQ (scene->undoSnapshots, undoBefore);

    juce::Component apply;
    apply.setComponentID ("applyButton");
    layer->controlChanged (&apply);
    EXPECT_FALSE (layer->hasUnappliedEdits());
    EXPECT_TRUE (layer->needsRender());
    EXPECT_EQ (scene->undoSnapshots, undoBefore + 1);
}

TEST_F (SignatureRenderTest, ALayerMadeByClassNameFromTheSavedSettingsPaintsTheSameBytes)
{
    // Undo across a change of the chosen layer, and every project or preset opened,
    // re-create the layer from its class name and load its saved settings into it:
    // the new layer's own random look must not leak into the paint.
    registerFinishingLayerPrototypes();
    struct Look
    {
        const char* name;
        void (*apply) (VelmoriaSignatureLayer&);
    };
    const Look looks[] = {
        { "the fixture's typed look", [] (VelmoriaSignatureLayer&) {} },
        { "a random look", [] (VelmoriaSignatureLayer& l) { l.randomize(); } },
        { "drawn strokes, half strength", [] (VelmoriaSignatureLayer& l)
          {
              l.randomize();
              l.settings.sigStyle = SignatureSettings::drawn;
              // A wave across the frame, one point every few pixels as the editor records them.
              std::vector<StrokePoint> wave;
              for (float x = 40.0f; x <= 660.0f; x += 3.0f)
                  wave.push_back ({ x, 125.0f + 90.0f * std::sin (x / 60.0f) });
              l.settings.drawLists = { wave };
              l.settings.sigColorStrength = 0.55f;
              l.settings.edgePlacement.createFromCentreScale ({ 128.0f, 100.0f }, { 230.0f, 80.0f }, 0.0);
          } },
        // A drag leaves a placement finer than the six digits it is stored with.
        { "a dragged placement", [] (VelmoriaSignatureLayer& l)
          {
              l.settings.edgePlacement.createFromCentreScale ({ 140.123456f, 120.987654f }, { 150.234567f, 41.3456789f }, 0.0123456789);
          } },
        // A document stored against another size: the load maps the placement to the
        // working image, to values finer than the six digits the next save keeps.
        { "a placement loaded from another size", [] (VelmoriaSignatureLayer& l)
          {
              SxPropertySet set;
              l.saveSettings (set, nullptr);
              SxPlacement stored;
              stored.createFromCentreScale ({ 480.0f, 370.0f }, { 380.0f, 136.0f }, 0.0);
              stored.saveToPropertySet (set, "edgePlacement", { 700.0f, 460.0f }, 0);
              l.loadSettings (set, nullptr);
          } },
    };
    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        typedLook();
        look.apply (*layer);
        const auto original = renderOnce();
        ASSERT_NE (original, nullptr);
        ASSERT_GT (layer->getLastDabCount(), 10);
        SxPropertySet saved;
        layer->saveSettings (saved, nullptr);

        auto made = createLayerByClassName (getLayerClassName (*layer));
        auto* copy = dynamic_cast<VelmoriaSignatureLayer*> (made.get());
        ASSERT_NE (copy, nullptr);
        copy->visitManager (&scene->manager);
        copy->visitOwner (scene.get());
        copy->loadSettings (saved, nullptr);
        auto* again = copy->getRenderedImage (requestOver (*scene, photo.get()));
        ASSERT_NE (again, nullptr);
        EXPECT_EQ (copy->getLastDabCount(), layer->getLastDabCount());
        EXPECT_TRUE (sameBytes (*original, *again));
    }
}

//==============================================================================
// The signature kept whole inside the picture

TEST (SignatureMask, TypedInkStaysWholeInsideTheMask)
{
    if (testFontId() == 0)
        GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";
    // Glyphs whose ink reaches past their advance at the start or end of a line, an
    // accent over the ascent, and a text too long for the smallest fitted height.
    struct Case
    {
        const char* text;
        int alignment, width, height;
    };
    const Case cases[] = {
        { "jojo", 0, 700, 250 },
        { "Ann Velmoria", 2, 380, 100 },
        { "\xc3\x85sa \xc3\x85ngstr\xc3\xb6m", 0, 700, 120 },
        { "Velmoria", 1, 90, 20 },
        { "Ann Velmoria, painted in the garden by the sea, in the summer of the year", 2, 60, 14 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (c.text) + " in " + juce::String (c.width) + " x " + juce::String (c.height));
        auto mask = makeSignatureMask (typed (juce::String::fromUTF8 (c.text), c.alignment), c.width, c.height, nullptr);
        ASSERT_NE (mask, nullptr);
        const auto ink = inkBox (*mask);
        ASSERT_FALSE (ink.empty());
        // Ink cut by the mask's edge runs up to it: whole text keeps off the outermost pixels.
        EXPECT_GE (ink.left, 1);
        EXPECT_GE (ink.top, 1);
        EXPECT_LE (ink.right, c.width - 2);
        EXPECT_LE (ink.bottom, c.height - 2);
    }
}

TEST (SignatureBox, FittingMovesOrShrinksOnlyWhatLeavesTheRoom)
{
    struct Case
    {
        const char* name;
        StrokePoint centre, size;
        double orientation;
        bool unchanged;
    };
    const Case cases[] = {
        { "inside", { 500.0f, 300.0f }, { 200.0f, 60.0f }, 0.0, true },
        { "over the lower right corner", { 780.0f, 590.0f }, { 200.0f, 60.0f }, 0.0, false },
        { "over the top left corner", { 10.0f, 5.0f }, { 200.0f, 60.0f }, 0.0, false },
        { "wider than the picture", { 400.0f, 300.0f }, { 1200.0f, 300.0f }, 0.0, false },
        { "turned across the right edge", { 760.0f, 300.0f }, { 200.0f, 60.0f }, 0.6, false },
    };
    const int W = 800, H = 600;
    const float inset = 12.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPlacement placement;
        placement.createFromCentreScale (c.centre, c.size, c.orientation);
        const SxPlacement fitted = fitPlacementInside (placement, W, H, inset);
        for (const auto* corner : { &fitted.c0, &fitted.c1, &fitted.c2, &fitted.c3 })
        {
            EXPECT_GE (corner->x, inset - 1e-3f);
            EXPECT_GE (corner->y, inset - 1e-3f);
            EXPECT_LE (corner->x, (float) W - 1.0f - inset + 1e-3f);
            EXPECT_LE (corner->y, (float) H - 1.0f - inset + 1e-3f);
        }
        // The shape and turn are kept; a box that fits keeps its size.
        EXPECT_NEAR (fitted.scale.x / fitted.scale.y, c.size.x / c.size.y, 1e-3);
        EXPECT_EQ (fitted.orientation, c.orientation);
        if (c.unchanged)
        {
            EXPECT_EQ (fitted.center.x, c.centre.x);
            EXPECT_EQ (fitted.center.y, c.centre.y);
        }
        if (c.size.x < (float) W - 2.0f * inset && c.orientation == 0.0)
            EXPECT_FLOAT_EQ (fitted.scale.x, c.size.x);
    }
}

namespace
{
    /** A picture of the size: a smooth colour ramp, opaque. */
    SxRef<SxImageRgbaBytes> rampPicture (int w, int h)
    {
        SxRef<SxImageRgbaBytes> picture (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture->setPixel (PackedArgb::fromArgb (255, (std::uint8_t) (40 + 150 * x / w), (std::uint8_t) (60 + 120 * y / h), 90),
                                   x, y);
        return picture;
    }

    /** A signature as a person types one in: right-aligned, the largest and most varied
        dabs the look allows (they reach furthest past the text). */
    void signedLook (VelmoriaSignatureLayer& layer, const juce::String& text)
    {
        layer.settings = typed (text, 2);
        layer.settings.sigColor = PackedArgb::fromArgb (255, 245, 240, 228);
        layer.settings.sigColorStrength = 1.0f;
        layer.settings.mBrushSize = 1.0f;
        layer.settings.brushThickness = 0.6f;
        layer.settings.sizeVariation = 0.6f;
        layer.settings.seed = 7.0f;
    }

    /** The placements that used to cut a signature at the picture's edge: at the lower
        right as paint.sh's --signature puts it, over the lower right corner (a drag, or a
        stored placement loaded into a picture of another shape), and larger than the picture. */
    struct EdgePlacement
    {
        const char* name;
        void (*place) (SxPlacement&, int w, int h);
    };

    const EdgePlacement edgePlacements[] = {
        { "at the lower right", [] (SxPlacement& p, int w, int h) { placeSignatureLowerRight (p, { (float) w, (float) h }); } },
        { "over the lower right corner", [] (SxPlacement& p, int w, int h)
          { p.createFromCentreScale ({ (float) w * 0.92f, (float) h * 0.97f }, { (float) w * 0.3f, (float) h * 0.1f }, 0.0); } },
        { "larger than the picture", [] (SxPlacement& p, int w, int h)
          { p.createFromCentreScale ({ (float) w * 0.5f, (float) h * 0.5f }, { (float) w * 1.3f, (float) h * 0.5f }, 0.0); } },
    };

    /** Every corner of the box inside the picture, at least margin pixels off the edge. */
    void expectBoxInside (const SxPlacement& box, int w, int h, float margin)
    {
        for (const auto* corner : { &box.c0, &box.c1, &box.c2, &box.c3 })
        {
            EXPECT_GE (corner->x, margin);
            EXPECT_GE (corner->y, margin);
            EXPECT_LE (corner->x, (float) w - 1.0f - margin);
            EXPECT_LE (corner->y, (float) h - 1.0f - margin);
        }
    }
}

TEST (SignatureFitting, PaintedSignaturesKeepOffTheEdgeOfSmallAndMidSizePictures)
{
    if (testFontId() == 0)
        GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";
    BuiltContentBundle::install();
    const struct { int w, h; } sizes[] = { { 256, 192 }, { 192, 256 }, { 1500, 1000 }, { 1000, 1500 } };
    for (const auto& size : sizes)
    {
        PaintingScene scene (rampPicture (size.w, size.h));
        auto* layer = scene.add (std::make_unique<VelmoriaSignatureLayer>());
        for (const auto& where : edgePlacements)
        {
            SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h) + ", " + where.name);
            signedLook (*layer, "Ann Velmoria");
            where.place (layer->settings.edgePlacement, size.w, size.h);
            layer->markDirty();
            ASSERT_NE (layer->getRenderedImage (requestOver (scene, scene.photo.get())), nullptr);
            const auto* paint = layer->getSignatureImage();
            const auto* placed = layer->getPlacedMask();
            ASSERT_NE (paint, nullptr);
            ASSERT_NE (placed, nullptr);
            EXPECT_GT (layer->getLastDabCount(), 20);

            // No paint on the picture's outermost pixels: nothing ran into the edge.
            int edgeInk = 0;
            for (int x = 0; x < size.w; ++x)
                for (int y : { 0, size.h - 1 })
                    edgeInk += PackedArgb::getAlpha (paint->getPixel (x, y)) != 0 ? 1 : 0;
            for (int y = 0; y < size.h; ++y)
                for (int x : { 0, size.w - 1 })
                    edgeInk += PackedArgb::getAlpha (paint->getPixel (x, y)) != 0 ? 1 : 0;
            EXPECT_EQ (edgeInk, 0);

            // The box painted in lies inside, and the text's ink inside the box.
            const SxPlacement box = layer->paintedPlacement (size.w, size.h, scene.getRenderScale());
            expectBoxInside (box, size.w, size.h, 1.0f);
            const auto ink = inkBox (*placed);
            ASSERT_FALSE (ink.empty());
            EXPECT_GE ((float) ink.left, std::floor (std::min (box.c0.x, box.c1.x)));
            EXPECT_LE ((float) ink.right, std::ceil (std::max (box.c2.x, box.c3.x)));
            EXPECT_GE ((float) ink.top, std::floor (std::min (box.c0.y, box.c2.y)));
            EXPECT_LE ((float) ink.bottom, std::ceil (std::max (box.c1.y, box.c3.y)));
        }
    }
}

TEST (SignatureFitting, TheBoxOfATwelveMegapixelPictureKeepsTheTextAndItsDabsInside)
{
    if (testFontId() == 0)
        GTEST_SKIP() << kTestFont << " is not installed (fonts-dejavu-core)";
    BuiltContentBundle::install();
    // The reach of the dabs from their definition: half the diagonal of the largest
    // frame of the brush sheet at the dab size, at the most size jitter.
    SpriteSheet sheet;
    const auto atlas = ContentBundle::readBundleEntry ("Brushes_02", "Brushes_05_Atlas");
    ASSERT_TRUE (atlas.has_value());
    sheet.loadAtlas (nullptr, juce::String::createStringFromData (atlas->getData(), (int) atlas->getSize()), 1.0f);
    ASSERT_GT (sheet.getNumFrames(), 0);

    for (const auto& size : { std::pair<int, int> { 4000, 3000 }, std::pair<int, int> { 3000, 4000 } })
    {
        const int w = size.first, h = size.second;
        const float scale = (float) std::max (w, h) / 1024.0f;
        VelmoriaSignatureLayer layer;
        for (const auto& where : edgePlacements)
        {
            SCOPED_TRACE (juce::String (w) + " x " + juce::String (h) + ", " + where.name);
            signedLook (layer, "Signature");
            where.place (layer.settings.edgePlacement, w, h);
            const SxPlacement box = layer.paintedPlacement (w, h, scale);
            const float z = std::min (std::max (box.scale.x / (float) w, 0.15f), 1.0f);
            const float dab = ((layer.settings.mBrushSize * 1.5f + 0.125f) * 25.0f + 15.0f) * z * scale
                            * (1.0f + 0.2f * layer.settings.sizeVariation);
            float reach = 0.0f;
            for (int i = 0; i < sheet.getNumFrames(); ++i)
            {
                const auto d = sheet.dabSizeForFrame (i, { dab, dab });
                reach = std::max (reach, 0.5f * std::hypot (d.x, d.y));
            }
            expectBoxInside (box, w, h, reach + 1.0f);

            // The whole word in the box: its mask, at the box's size, keeps its ink off its edges.
            auto mask = makeSignatureMask (storedSignatureLook (layer.settings), (int) box.scale.x, (int) box.scale.y, nullptr);
            ASSERT_NE (mask, nullptr);
            const auto ink = inkBox (*mask);
            ASSERT_FALSE (ink.empty());
            EXPECT_GE (ink.left, 1);
            EXPECT_GE (ink.top, 1);
            EXPECT_LE (ink.right, mask->width - 2);
            EXPECT_LE (ink.bottom, mask->height - 2);
        }
    }
}
