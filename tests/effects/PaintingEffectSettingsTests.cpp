/*
 * Checks that painting effects keep their settings through saving and loading, and tests the small
 * helpers that strokes and the mask checkbox rely on. Most tests fill one effect, write it to an
 * SxPropertySet and load that set into a second effect, whose values must match. Positions in the
 * edits depend on the document size, so tests that need a size have the effect visit an owner
 * before it saves or loads. The manual brush settings, the layer prototypes and the random
 * generator live outside the effects, so tests that change them reset, clear or reseed them.
 */
#include "../layers/LayerFakes.h"
#include "effects/allaprima/AllaPrimaEffect.h"

#include "layers/effect/ClipToMaskCheckbox.h"
#include "effects/allaprima/GardenVelmoriaEffect.h"
#include "effects/allaprima/ImpressionEffect.h"
#include "effects/PaintingEffectRegistration.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/StrokeSampling.h"

#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    // Sets only x and y; the other fields keep what StrokePoint gives them. It also serves for
    // ellipse centres and radii, which are assigned from the same type.
    StrokePoint at (float x, float y)
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }

    /** Every stored look value set apart from its defaults. */
    void setDistinctLook (VelmoriaEffect& e)
    {
        // The fractions are sums of powers of two (0.375 is 3/8, 0.15625 is 5/32), so a float
        // holds them exactly and the tests can compare with EXPECT_EQ. No two float values here
        // are equal, so two swapped keys would show up.
        e.look.specialRecipeBlend = 0.375f;
        e.look.seed = 12.5f;
        e.look.mBrushSize = 0.625f;
        e.look.brushThickness = 0.4375f;
        e.look.brushStyle = 7;
        e.look.autoBrushSize = 3;
        e.look.strokeFillStyle = 2;
        e.look.conformToMask = true;
        e.look.initialFill = false;
        e.look.overlayStrength = 0.3125f;
        e.look.overlayTextureFileName = "Artistic_05";
        e.look.mVariation = 0.1875f;
        e.look.canvasDepth = 0.5625f;
        e.look.saturation = 0.6875f;
        e.look.hueShift = 0.0625f;
        e.look.strokeColorShift = 0.8125f;
        e.look.bristleDepth = 0.9375f;
        e.look.bristleStrength = 0.15625f;
        e.look.spill = 0.34375f;
        e.look.detailBrushSize = 0.28125f;
        e.opacity = 0.75f;
        e.getSelectiveMask().recipe.mode = 2;
        e.getSelectiveMask().recipe.bandCount = 1;
    }

    // Lists the pairs in the order the set holds them, so comparing two lists checks the order of
    // the keys as well as their values.
    std::vector<std::pair<juce::String, juce::String>> entriesOf (SxPropertySet& set)
    {
        std::vector<std::pair<juce::String, juce::String>> list;
        const auto& all = set.getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            list.emplace_back (all.getAllKeys()[i], all.getAllValues()[i]);
        return list;
    }

    /** A working image of the size, as the owner's document. */
    struct SizedOwner : FakeOwner
    {
        // The picture is opaque and of one colour, since only its width and height matter here.
        // The member reference keeps it alive for as long as the owner exists, and it is built
        // before the body reads it.
        SizedOwner (int w, int h) : image (makeImage (w, h, argb (255, 10, 20, 30))) { workingImage = image.get(); }
        SxRef<SxImageRgbaBytes> image;
    };
}

TEST (PaintingEffectSettings, EveryKeyRoundTripsAndWritesTheSameSetAgain)
{
    AllaPrimaEffect source;
    setDistinctLook (source);
    // The manual brush belongs to no single effect but is saved with each one, so the test starts
    // it from its defaults and then sets only the four stored values.
    sharedManualBrush() = ManualBrushSettings();
    sharedManualBrush().brushSize = 77.0f;
    sharedManualBrush().paintOnOpacity = 0.25f;
    sharedManualBrush().paintOffOpacity = 0.5f;
    sharedManualBrush().multiBrushSize = 33.0f;
    SxPropertySet first;
    source.saveSettings (first, nullptr);
    // The key order is part of the stored form: the shared look starts with this key, and a
    // style's own keys follow at the end, as the Tache test checks.
    EXPECT_EQ (entriesOf (first).front().first, "specialRecipeBlend");

    // Without this reset the brush would still hold 77, 0.25, 0.5 and 33 from above, and the
    // checks below would pass even if loading ignored those keys.
    sharedManualBrush() = ManualBrushSettings();
    AllaPrimaEffect loaded;
    loaded.loadSettings (first, nullptr);

    // Field a is the expected value and b the loaded one. The manual brush rows use literals for
    // a, because source and loaded share one brush and have no separate copies to compare.
    struct Case { const char* key; float a, b; };
    const std::vector<Case> floats {
        { "specialRecipeBlend", source.look.specialRecipeBlend, loaded.look.specialRecipeBlend },
        { "seed", source.look.seed, loaded.look.seed },
        { "mBrushSize", source.look.mBrushSize, loaded.look.mBrushSize },
        { "brushThickness", source.look.brushThickness, loaded.look.brushThickness },
        { "overlayStrength", source.look.overlayStrength, loaded.look.overlayStrength },
        { "mVariation", source.look.mVariation, loaded.look.mVariation },
        { "canvasDepth", source.look.canvasDepth, loaded.look.canvasDepth },
        { "saturation", source.look.saturation, loaded.look.saturation },
        { "hueShift", source.look.hueShift, loaded.look.hueShift },
        { "strokeColorShift", source.look.strokeColorShift, loaded.look.strokeColorShift },
        { "bristleDepth", source.look.bristleDepth, loaded.look.bristleDepth },
        { "bristleStrength", source.look.bristleStrength, loaded.look.bristleStrength },
        { "spill", source.look.spill, loaded.look.spill },
        { "detailBrushSize", source.look.detailBrushSize, loaded.look.detailBrushSize },
        { "layerOpacity", source.opacity, loaded.opacity },
        { "manualBrushSize", 77.0f, sharedManualBrush().brushSize },
        { "manualBrushOpacity", 0.25f, sharedManualBrush().paintOnOpacity },
        { "manualBrushOffOpacity", 0.5f, sharedManualBrush().paintOffOpacity },
        { "multiBrushSize", 33.0f, sharedManualBrush().multiBrushSize },
    };
    for (const auto& c : floats)
        EXPECT_EQ (c.a, c.b) << c.key;
    EXPECT_EQ (loaded.look.brushStyle, 7);
    EXPECT_EQ (loaded.look.autoBrushSize, 3);
    EXPECT_EQ (loaded.look.strokeFillStyle, 2);
    EXPECT_TRUE (loaded.look.conformToMask);
    EXPECT_FALSE (loaded.look.initialFill);
    EXPECT_EQ (loaded.look.overlayTextureFileName, "Artistic_05");
    EXPECT_EQ (loaded.getSelectiveMask().recipe.mode, 2);
    EXPECT_EQ (loaded.getSelectiveMask().recipe.bandCount, 1);
    EXPECT_EQ (first.getIntValue ("initialFill", -1), 0); // stored as 0/1

    // Saving what was loaded must give the same list again. This also covers keys that have no row
    // in the table: one that is written but not read back would probably differ here.
    SxPropertySet second;
    loaded.saveSettings (second, nullptr);
    EXPECT_EQ (entriesOf (first), entriesOf (second));
    sharedManualBrush() = ManualBrushSettings();
}

// A setting that can't be used must still load as a usable number: "nan" and "inf" become 0, and a
// blend of 5 is held at its upper limit of 1.
TEST (PaintingEffectSettings, MissingDamagedAndOldValuesLoadSensibly)
{
    SxPropertySet set;
    set.setString ("mBrushSize", "nan");
    set.setString ("seed", "inf");
    set.setString ("specialRecipeBlend", "5");
    set.setString ("manualBrushSize", "-inf");
    AllaPrimaEffect e;
    e.loadSettings (set, nullptr);
    // A new effect draws a brush size of at least 0.25, so a 0 here can only come from loading.
    EXPECT_EQ (e.look.mBrushSize, 0.0f);
    EXPECT_EQ (e.look.seed, 0.0f);
    EXPECT_EQ (e.look.specialRecipeBlend, 1.0f);
    // The manual brush size ends at 120 and not at 0, unlike the look values above.
    EXPECT_EQ (sharedManualBrush().brushSize, 120.0f);
    EXPECT_EQ (e.look.spill, 0.1f);                // load default differs from the reset value
    EXPECT_EQ (e.look.detailBrushSize, 0.15f);
    EXPECT_TRUE (e.focusEllipses.empty());
    EXPECT_TRUE (e.manualEdits.dabLists().empty());

    // The endings .PNG and .jpg are cut from the Artistic names, whatever their case, while
    // "canvas.tiff" keeps its ending. The same effect is loaded each time, so each name must
    // replace the one before it.
    struct Name { const char* stored; const char* loaded; };
    for (const auto& n : std::vector<Name> { { "Artistic_03.PNG", "Artistic_03" }, { "Artistic_02.jpg", "Artistic_02" },
                                             { "Artistic_04", "Artistic_04" }, { "canvas.tiff", "canvas.tiff" } })
    {
        SxPropertySet s;
        s.setString ("overlayTextureFileName", n.stored);
        e.loadSettings (s, nullptr);
        EXPECT_EQ (e.look.overlayTextureFileName, n.loaded) << n.stored;
    }
}

// Going from 200 x 100 to 400 x 300 scales x by 2 and y by 3. The factors differ on purpose, so
// that mixing up the axes gives wrong numbers.
TEST (PaintingEffectSettings, EditsAreRescaledFromTheSavedDocumentSize)
{
    // The owners are declared before the effects that visit them, so they are destroyed after
    // them.
    SizedOwner small (200, 100), large (400, 300);
    AllaPrimaEffect e;
    e.visitOwner (&small);

    auto list = std::make_unique<SpriteList>();
    auto dab = std::make_unique<Sprite3Color>();
    dab->setPosition (20.0f, 10.0f);
    dab->setSize (10.0f, 10.0f);
    list->add (std::move (dab));
    e.manualEdits.dabLists().push_back (std::move (list));
    // The values are the points, the brush size, a strength-like fraction that is not checked
    // here, and shouldRemove.
    e.manualEdits.maskStrokes().push_back ({ { at (100.0f, 50.0f) }, 20.0f, 0.5f, true });
    SxEllipse ellipse;
    ellipse.center = at (100.0f, 50.0f);
    ellipse.radii = at (20.0f, 10.0f);
    e.focusEllipses.push_back (ellipse);

    SxPropertySet set;
    e.saveSettings (set, nullptr);
    EXPECT_EQ (set.getDoubleValue ("docSize.x", 0), 200.0);
    // Ellipses are stored in a frame that does not depend on the document: 100 / 200 x 1000 = 500
    // for x, and 10 / 100 x 1000 = 100 for the y radius below.
    EXPECT_EQ (set.getDoubleValue ("ellipseXValue", 0), 500.0); // 1000 x 1000 frame
    EXPECT_EQ (set.getDoubleValue ("ellipseRadiusYValue", 0), 100.0);
    EXPECT_EQ (e.focusEllipses.front().center.x, 100.0f);       // mapped back after saving

    AllaPrimaEffect loaded;
    // The owner comes first, because loading needs the size of the new document to work out the
    // scale.
    loaded.visitOwner (&large);
    loaded.loadSettings (set, nullptr);
    ASSERT_EQ (loaded.manualEdits.dabLists().size(), 1u);
    const auto& d = *loaded.manualEdits.dabLists()[0]->sprites[0];
    EXPECT_FLOAT_EQ (d.position.x, 40.0f);
    EXPECT_FLOAT_EQ (d.position.y, 30.0f);
    // A dab's size scales per axis like its position, so the square 10 x 10 dab becomes 20 x 30.
    EXPECT_FLOAT_EQ (d.size.x, 20.0f);
    EXPECT_FLOAT_EQ (d.size.y, 30.0f);
    ASSERT_EQ (loaded.manualEdits.maskStrokes().size(), 1u);
    const auto& stroke = loaded.manualEdits.maskStrokes()[0];
    ASSERT_EQ (stroke.points.size(), 1u);
    EXPECT_FLOAT_EQ (stroke.points[0].x, 200.0f);
    EXPECT_FLOAT_EQ (stroke.points[0].y, 150.0f);
    // A brush has one size for both axes, and it follows the width: 20 x 400 / 200 = 40. The
    // height would have given 60.
    EXPECT_FLOAT_EQ (stroke.brushSize, 40.0f);
    EXPECT_TRUE (stroke.shouldRemove);
    ASSERT_EQ (loaded.focusEllipses.size(), 1u);
    EXPECT_FLOAT_EQ (loaded.focusEllipses[0].center.x, 200.0f);
    EXPECT_FLOAT_EQ (loaded.focusEllipses[0].radii.y, 30.0f);

    // rescaleEditsFrom / rescaleEditsTo undo each other.
    loaded.rescaleEditsFrom (large.image.get(), small.image.get());
    // Back from 400 to 200 wide: 40 x 200 / 400 = 20.
    EXPECT_FLOAT_EQ (loaded.manualEdits.dabLists()[0]->sprites[0]->position.x, 20.0f);
    EXPECT_FLOAT_EQ (loaded.manualEdits.maskStrokes()[0].brushSize, 20.0f);
    // Both calls take the images in the same order. The first maps from the large picture to the
    // small one, the second from the small one back to the large.
    loaded.rescaleEditsTo (large.image.get(), small.image.get());
    EXPECT_FLOAT_EQ (loaded.manualEdits.dabLists()[0]->sprites[0]->position.x, 40.0f);
    EXPECT_FLOAT_EQ (loaded.focusEllipses[0].center.y, 150.0f);
}

// With no document the saved size is 0, and a scale worked out from it would divide by zero.
// Loading must then leave the edits as stored: x stays 20 even in a picture 400 wide.
TEST (PaintingEffectSettings, AnEffectWithoutADocumentSavesASizeThatLoadsBack)
{
    AllaPrimaEffect e;
    auto list = std::make_unique<SpriteList>();
    auto dab = std::make_unique<Sprite3Color>();
    dab->setPosition (20.0f, 10.0f);
    list->add (std::move (dab));
    e.manualEdits.dabLists().push_back (std::move (list));
    e.manualEdits.maskStrokes().push_back ({ { at (5.0f, 6.0f) }, 20.0f, 0.5f, false });
    SxPropertySet set;
    e.saveSettings (set, nullptr);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ (set.getDoubleValue ("docSize.x", -1), 0.0);

    SizedOwner owner (400, 300);
    AllaPrimaEffect loaded;
    loaded.visitOwner (&owner);
    loaded.loadSettings (set, nullptr);
    ASSERT_EQ (loaded.manualEdits.dabLists().size(), 1u);
    EXPECT_EQ (loaded.manualEdits.dabLists()[0]->sprites[0]->position.x, 20.0f);
    ASSERT_EQ (loaded.manualEdits.maskStrokes().size(), 1u);
    EXPECT_EQ (loaded.manualEdits.maskStrokes()[0].points[0].x, 5.0f);
    EXPECT_EQ (loaded.manualEdits.maskStrokes()[0].brushSize, 20.0f);
}

// The first ellipse's keys have no number; the next ones end in 1, 2 and so on. An effect without
// ellipses writes neither the count nor any position.
TEST (PaintingEffectSettings, FocusEllipseKeys)
{
    // A document of 1000 x 1000 matches the stored frame, so stored values and pixel positions are
    // the same numbers.
    SizedOwner owner (1000, 1000);
    AllaPrimaEffect none;
    none.visitOwner (&owner);
    SxPropertySet empty;
    none.saveSettings (empty, nullptr);
    EXPECT_FALSE (empty.containsKey ("numberEllipses"));
    EXPECT_FALSE (empty.containsKey ("ellipseXValue"));

    SxPropertySet set;
    set.setInt ("numberEllipses", 3);
    set.setFloat ("ellipseXValue", 100.0f);                   // ellipse 0 without radii: dropped
    // Only the x radius is given, which is enough to keep an ellipse.
    for (int i : { 1, 2 })
    {
        set.setFloat ("ellipseXValue" + juce::String (i), 100.0f * (float) i);
        set.setFloat ("ellipseRadiusXValue" + juce::String (i), 10.0f);
    }
    AllaPrimaEffect e;
    e.visitOwner (&owner);
    e.loadSettings (set, nullptr);
    // Ellipses 0 and 1 both have x at 100, so it is the 200 in second place that shows the dropped
    // one was ellipse 0. The loop must go on past it to reach the others.
    ASSERT_EQ (e.focusEllipses.size(), 2u);
    EXPECT_EQ (e.focusEllipses[0].center.x, 100.0f);
    EXPECT_EQ (e.focusEllipses[1].center.x, 200.0f);
    EXPECT_FALSE (e.focusEllipses[0].selected);
}

// A new effect draws its look at random within fixed ranges, each including its lower end but not
// its upper one. Brush style is not drawn and starts at 1.
TEST (PaintingEffectSettings, LooksAreRandomAndResetRestoresTheDefaults)
{
    AllaPrimaEffect a, b;
    EXPECT_NE (a.look.seed, b.look.seed);
    for (auto* e : { &a, &b })
    {
        EXPECT_GE (e->look.seed, 0.0f);
        EXPECT_LT (e->look.seed, 100.0f);
        EXPECT_GE (e->look.mBrushSize, 0.25f);
        EXPECT_LT (e->look.mBrushSize, 0.6f);
        EXPECT_EQ (e->look.brushStyle, 1);
        // The overlay is either off or clearly visible; values between 0 and 0.2 must not occur.
        EXPECT_TRUE (e->look.overlayStrength == 0.0f || (e->look.overlayStrength >= 0.2f && e->look.overlayStrength < 0.5f));
        ASSERT_EQ (e->getShading().lights.size(), 1u);
        EXPECT_TRUE (e->getShading().lights[0]->selected);
    }
    a.look.specialRecipeBlend = 0.5f;
    a.focusEllipses.push_back (SxEllipse());
    a.look.brushStyle = 4;
    a.resetToDefaults();
    EXPECT_EQ (a.look.specialRecipeBlend, 0.0f);
    EXPECT_TRUE (a.focusEllipses.empty());
    EXPECT_EQ (a.look.brushStyle, 1);

    // The size moves from start towards target by weight: 0.2 + 0.5 x (0.8 - 0.2) = 0.5. A
    // negative weight means the fallback is used, and a target above 1 counts as 1: 0.2 + 0.25 x
    // (1 - 0.2) = 0.4. A weight of 3 counts as 1 and lands on the target, 0.6.
    struct Mix { float fallback, target, weight, start, expected; };
    for (const auto& m : std::vector<Mix> { { 0.5f, 0.8f, 0.5f, 0.2f, 0.5f }, { 0.25f, 2.0f, -1.0f, 0.2f, 0.4f },
                                            { 0.0f, 0.6f, 3.0f, 0.1f, 0.6f } })
    {
        a.look.mBrushSize = m.start;
        a.mixDetailParameters (m.fallback, m.target, m.weight);
        EXPECT_FLOAT_EQ (a.look.mBrushSize, m.expected);
    }
}

TEST (PaintingEffectSettings, TacheAndEnPleinAirIdentitiesAndKeys)
{
    ImpressionEffect tache;
    // The angle is 0 until the effect is randomised; after that it lies within 0.15 either side of
    // 0.
    EXPECT_EQ (tache.impression.strokeAngleAdjust, 0.0f);
    tache.randomize(); // the layer code randomises every clone of a prototype
    EXPECT_EQ (tache.getDisplayName(), "Tache");
    EXPECT_EQ (tache.getTypeKey(), "Tache");
    EXPECT_FALSE (tache.traits().ellipseTool);
    EXPECT_EQ (tache.look.brushStyle, 8);
    EXPECT_GE (tache.impression.strokeAngleAdjust, -0.15f);
    EXPECT_LT (tache.impression.strokeAngleAdjust, 0.15f);
    EXPECT_GE (tache.look.mBrushSize, 0.65f);
    EXPECT_GE (tache.look.brushThickness, 0.7f);

    SxPropertySet set;
    tache.impression.strokeAngleAdjust = 0.125f;
    tache.saveSettings (set, nullptr);
    EXPECT_EQ (entriesOf (set).back().first, "strokeAngleAdjust");
    ImpressionEffect loaded;
    loaded.loadSettings (set, nullptr);
    EXPECT_EQ (loaded.impression.strokeAngleAdjust, 0.125f);
    // An empty set must bring the angle back to 0, not leave the 0.125 from the load before.
    loaded.loadSettings (SxPropertySet(), nullptr);
    EXPECT_EQ (loaded.impression.strokeAngleAdjust, 0.0f);

    GardenVelmoriaEffect garden;
    EXPECT_EQ (garden.getDisplayName(), "En Plein Air");
    EXPECT_EQ (garden.getTypeKey(), "En Plein Air");
    EXPECT_EQ (AllaPrimaEffect().getTypeKey(), "Alla Prima");

    registerPaintingEffectPrototypes();
    // Registering a second time must not add the prototypes again, so the count below stays at
    // four.
    registerPaintingEffectPrototypes();
    EXPECT_EQ (getLayerPrototypes().size(), 4u);   // with the glaze
    // These are stored names. "VelmoriaEffect" is the one AllaPrimaEffect is registered under, so
    // creation must look up the registered name and not the C++ class name.
    for (const char* name : { "VelmoriaEffect", "GardenVelmoriaEffect", "ImpressionEffect" })
    {
        auto made = createLayerByClassName (name);
        ASSERT_NE (made, nullptr) << name;
        EXPECT_EQ (getLayerClassName (*made), name);
        EXPECT_TRUE (made->acceptsBeforeSubLayers() && made->acceptsAfterSubLayers());
        EXPECT_EQ (made->getControlPanelStyle(), 1);
        EXPECT_FALSE (made->dependsOnLowerLayers);
    }
    // The registry outlives the test, so it is emptied for the tests that follow.
    clearLayerPrototypes();
}

TEST (PaintingEffectSettings, StrokeHelpers)
{
    struct Count { float d, s, density; int limit, expected; };
    // The third row comes out at its limit of 60, and the last one, with d and s both 0, must
    // still give a finite count.
    for (const auto& c : std::vector<Count> { { 100.0f, 10.0f, 0.25f, 36, 20 }, { 10.0f, 100.0f, 0.25f, 36, 1 },
                                              { 1000.0f, 1.0f, 3.0f, 60, 60 }, { 0.0f, 0.0f, 1.0f, 36, 2 } })
        EXPECT_EQ (multiBrushDabCount (c.d, c.s, c.density, c.limit), c.expected) << c.d << " " << c.s;

    // Anything below 1, NaN and infinity give 0, 7.9 is cut to 7, and a huge finite value stops at
    // the limit of 256. Converting NaN or an out-of-range float to int is undefined in C++, so
    // these cases have to be caught before the conversion.
    for (const auto& g : std::vector<std::pair<float, int>> { { 0.5f, 0 }, { -3.0f, 0 }, { std::nanf (""), 0 },
                                                              { INFINITY, 0 }, { 7.9f, 7 }, { 1.0e9f, 256 } })
        EXPECT_EQ (safeGridCount (g.first, 256), g.second) << g.first;

    // The shuffle is a permutation fixed by the seed.
    auto shuffled = []
    {
        SpriteList list;
        for (int i = 0; i < 50; ++i)
        {
            auto dab = std::make_unique<Sprite>();
            dab->frameIndex = i;
            list.add (std::move (dab));
        }
        // Seeding right before the shuffle makes both runs draw the same numbers. Each dab carries
        // its starting place in frameIndex, so the result can be read back as an order.
        seedSharedRandom (5);
        shuffleSpriteList (list);
        std::vector<int> order;
        for (auto& d : list.sprites)
            order.push_back (d->frameIndex);
        return order;
    };
    const auto a = shuffled(), b = shuffled();
    EXPECT_EQ (a, b);
    // Sorted, the order must be 0 to 49 again, which proves no dab was lost or doubled. The last
    // check then makes sure the list was really moved around.
    auto sorted = a;
    std::sort (sorted.begin(), sorted.end());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (sorted[(size_t) i], i);
    EXPECT_NE (a, sorted);

    EXPECT_NEAR (perceivedBrightness (argb (255, 255, 255, 255)), 1.0f, 1e-6f);
    EXPECT_EQ (perceivedBrightness (argb (255, 0, 0, 0)), 0.0f);
    // Full green gives the square root of its weight, about 0.831, and not the weight 0.691
    // itself.
    EXPECT_NEAR (perceivedBrightness (argb (255, 0, 255, 0)), std::sqrt (0.691f), 1e-5f);
}

TEST (PaintingEffectSettings, ClipToMaskCheckboxPictures)
{
    const auto on = makeClipToMaskCheckboxImage (true), off = makeClipToMaskCheckboxImage (false);
    ASSERT_EQ (on.getWidth(), 32);
    ASSERT_EQ (on.getHeight(), 32);
    EXPECT_EQ (on.getPixelAt (0, 0).getAlpha(), 0);                          // outside the scaled square
    // The colours are compared with their alpha, so the fill must be fully opaque too.
    EXPECT_EQ (on.getPixelAt (10, 10).getARGB(), juce::Colour (65, 210, 220).getARGB());
    EXPECT_EQ (off.getPixelAt (10, 10).getARGB(), juce::Colour (28, 28, 28).getARGB());
    // The same point is read in both pictures: without the tick it shows the plain fill, with it a
    // dark colour. JUCE takes brightness from the largest channel, so the bright fill would give
    // 220 / 255, about 0.86, far above the limit of 0.3.
    EXPECT_EQ (off.getPixelAt (14, 19).getARGB(), juce::Colour (28, 28, 28).getARGB());
    EXPECT_LT (on.getPixelAt (14, 19).getBrightness(), 0.3f);                // on the tick
}

TEST (PaintingEffectSettings, AMaskStrokeCountLargerThanTheStoredStrokesAddsNothing)
{
    // The effects and soft paint share one loader: it stops at the first stroke whose
    // point list and brush size are both missing (no empty strokes, no unbounded loop).
    AllaPrimaEffect e;
    e.manualEdits.maskStrokes().push_back ({ { at (5.0f, 6.0f) }, 20.0f, 0.5f, false });
    e.manualEdits.maskStrokes().push_back ({ { at (7.0f, 8.0f) }, 30.0f, 0.25f, true });
    SxPropertySet set;
    e.saveSettings (set, nullptr);

    // A count of 2 is correct, 3 is one too many, and a billion would never finish in reasonable
    // time if the loader trusted it. Only the count is changed; the keys of the two strokes stay
    // as saved.
    for (const int count : { 2, 3, 1000000000 })
    {
        set.setInt ("pointMaskListCount", count);
        AllaPrimaEffect loaded;
        loaded.loadSettings (set, nullptr);
        ASSERT_EQ (loaded.manualEdits.maskStrokes().size(), 2u) << count;
        // No document was visited, so the sizes are not scaled and the second stroke keeps its 30.
        EXPECT_FLOAT_EQ (loaded.manualEdits.maskStrokes()[1].brushSize, 30.0f);
        EXPECT_TRUE (loaded.manualEdits.maskStrokes()[1].shouldRemove);
    }
}
