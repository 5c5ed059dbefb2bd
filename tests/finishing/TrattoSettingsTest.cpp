/*
 * Checks the data behind a contour layer: the pen-mask edits, the settings with their saved keys,
 * and the keyboard and brush input that changes them. The mask tests turn edits into a byte mask
 * and read single pixels, while the settings tests pass values through a property set and look at
 * what comes back. The last tests join the two, following a painted stroke from its live display
 * to a stored edit and a rebuilt mask. Those tests change a brush shared by all layers, so they
 * put its size back at the end.
 */
#include "TrattoTestSupport.h"

#include "layers/mask/EffectMask.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"

#include <cmath>

namespace
{
    ManualMaskStroke stroke (std::vector<StrokePoint> points, float size, float opacity, bool remove)
    {
        ManualMaskStroke edit;
        edit.points = std::move (points);
        edit.brushSize = size;
        edit.brushOpacity = opacity;
        edit.shouldRemove = remove;
        return edit;
    }

    // Builds the mask over a filled one. The value 77 is neither empty nor full, so a pixel that
    // buildMask() fails to write would show up in the checks.
    SxRef<SxImageAlphaByte> built (const EffectMask& edits, int w, int h)
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (w, h));
        mask->fill (77);
        edits.buildMask (*mask);
        return mask;
    }
}

//==============================================================================
// Pen-mask edit data

TEST (PenMaskEdits, StrokesPaintOnAndOffWithTheirOpacity)
{
    EffectMask edits;
    edits.initialFill = false;
    edits.strokes.push_back (stroke ({ { 20.0f, 20.0f } }, 10.0f, 0.75f, false));
    auto mask = built (edits, 64, 48);
    // Pixels are addressed as row * width + column. 255 x 0.75 is 191.25, and the fraction is cut
    // off, not rounded.
    EXPECT_EQ (mask->pixels[20 * 64 + 20], 191) << "int(255 x 0.75) over a cleared mask";
    EXPECT_EQ (mask->pixels[40 * 64 + 50], 0);

    edits.initialFill = true;
    // Assigning the list replaces the earlier stroke, so only the removing one acts on the full
    // base.
    edits.strokes = { stroke ({ { 30.0f, 30.0f } }, 10.0f, 1.0f, true) };
    mask = built (edits, 64, 48);
    EXPECT_EQ (mask->pixels[30 * 64 + 30], 0) << "a paint-off stroke of opacity 1 over a full mask";
    EXPECT_EQ (mask->pixels[5 * 64 + 5], 255);

    edits.strokes.push_back (stroke ({}, 10.0f, 1.0f, false));
    EXPECT_TRUE (sameBytes (*built (edits, 64, 48), *mask)) << "a stroke without points changes nothing";

    // After Invert a stroke painted with the paint-on tool removes contours.
    edits.strokes = { stroke ({ { 30.0f, 30.0f } }, 10.0f, 1.0f, false) };
    // Inverting flips the base fill as well as the direction of the stroke. Flipping only one of
    // them would not give the opposite mask.
    edits.invertStrokes();
    EXPECT_FALSE (edits.initialFill);
    EXPECT_TRUE (edits.strokes[0].shouldRemove);
}

TEST (PenMaskEdits, OutlinesAndBandsMakeTheBase)
{
    EffectMask edits;
    edits.initialFill = false;
    // The first outline adds and the second, passed with false, cuts. (10, 10) lies in the first
    // alone, (30, 30) in both, and (60, 2) in neither.
    edits.selectMask.curves = { square (4, 4, 40, 40, true), square (20, 20, 60, 60, false) };
    ASSERT_TRUE (edits.hasSelectMask());
    auto mask = built (edits, 64, 64);
    EXPECT_EQ (mask->pixels[10 * 64 + 10], 255) << "inside the first outline";
    EXPECT_EQ (mask->pixels[30 * 64 + 30], 0) << "the second outline cuts a hole where they overlap";
    EXPECT_EQ (mask->pixels[2 * 64 + 60], 0);

    // Swaps the sign of the outlines. The first one now cuts, so the 255 found at (10, 10) below
    // has to come from the band.
    edits.invertSelectMask();
    EXPECT_FALSE (edits.selectMask.curves[0].positivePath);
    EXPECT_TRUE (edits.selectMask.curves[1].positivePath);

    SelectMaskData band;
    band.curves = { square (0, 0, 63, 31, true) };
    // The band covers rows 0 to 31: row 10 is inside it and row 50 outside.
    edits.densityBands = { band };
    mask = built (edits, 64, 64);
    EXPECT_EQ (mask->pixels[10 * 64 + 10], 255) << "bands come before the outlines";
    EXPECT_EQ (mask->pixels[50 * 64 + 10], 0);
    // With bands present, inverting also sets their flag, and the two pixels checked before trade
    // values.
    edits.invertSelectMask();
    EXPECT_TRUE (edits.densityBandsInverted);
    mask = built (edits, 64, 64);
    EXPECT_EQ (mask->pixels[10 * 64 + 10], 0);
    EXPECT_EQ (mask->pixels[50 * 64 + 10], 255);

    // Applying a selective mask drops the bands and the painted strokes.
    edits.strokes = { stroke ({ { 5.0f, 5.0f } }, 8.0f, 1.0f, false) };
    SelectMaskData applied;
    applied.curves = { square (1, 1, 9, 9, true) };
    edits.setSelectMask (applied);
    EXPECT_TRUE (edits.strokes.empty());
    EXPECT_TRUE (edits.densityBands.empty());
    // The flag is reset together with the bands; left on, it would turn round the next bands
    // added.
    EXPECT_FALSE (edits.densityBandsInverted);
    EXPECT_EQ (edits.selectMask.curves.size(), 1u);
}

TEST (PenMaskEdits, SaveAndLoadRoundTripAndMapToTheWorkingImage)
{
    EffectMask edits;
    edits.initialFill = false;
    // The two strokes differ in point count, size, opacity and direction, so a mix-up between
    // their numbered keys would show.
    edits.strokes = { stroke ({ { 100.0f, 50.0f, 0.5f }, { 400.0f, 600.0f } }, 80.0f, 0.6f, false),
                      stroke ({ { 10.0f, 20.0f } }, 30.0f, 1.0f, true) };
    edits.selectMask.curves = { square (200, 100, 600, 500, true) };
    SelectMaskData band;
    band.curves = { square (0, 0, 1000, 400, true) };
    edits.densityBands = { band };
    edits.densityBandsInverted = true;
    edits.recipe.mode = 2;

    SxPropertySet set;
    edits.save (set, 2000, 1000);
    // The fallback of -1 tells a missing key from a stored count of 0.
    EXPECT_EQ (set.getIntValue ("pointMaskListCount", -1), 2);

    EffectMask same;
    same.load (set, 2000, 1000);
    ASSERT_EQ (same.strokes.size(), 2u);
    EXPECT_FALSE (same.initialFill);
    EXPECT_FLOAT_EQ (same.strokes[0].points[0].pressure, 0.5f);
    EXPECT_FLOAT_EQ (same.strokes[0].brushOpacity, 0.6f);
    EXPECT_TRUE (same.strokes[1].shouldRemove);
    EXPECT_TRUE (same.densityBandsInverted);
    EXPECT_EQ (same.recipe.mode, 2);
    EXPECT_EQ (same.densityBands.size(), 1u);
    // Comparing the built masks also covers outline and band data that the single checks above do
    // not read.
    EXPECT_TRUE (sameBytes (*built (same, 200, 100), *built (edits, 200, 100)));

    // Saved at 2000 x 1000, loaded on a 1000 x 1000 working image.
    EffectMask mapped;
    // Width is halved and height kept, so the point (400, 600) becomes (200, 600). The brush sizes
    // follow the width here: 80 becomes 40 and 30 becomes 15.
    mapped.load (set, 1000, 1000);
    ASSERT_EQ (mapped.strokes.size(), 2u);
    EXPECT_FLOAT_EQ (mapped.strokes[0].points[1].x, 200.0f);
    EXPECT_FLOAT_EQ (mapped.strokes[0].points[1].y, 600.0f);
    EXPECT_FLOAT_EQ (mapped.strokes[0].brushSize, 40.0f);
    EXPECT_FLOAT_EQ (mapped.strokes[1].brushSize, 15.0f);
    EXPECT_FLOAT_EQ (mapped.selectMask.curves[0].anchors[0].anchor.x, 100.0f);
}

TEST (PenMaskEdits, MissingAndTruncatedKeysReadAsTheDefaults)
{
    EffectMask none;
    // Starts from values unlike the defaults, so the test shows that load() resets old edits and
    // does not merge with them.
    none.initialFill = false;
    none.strokes = { stroke ({ { 1.0f, 1.0f } }, 5.0f, 1.0f, false) };
    none.load (SxPropertySet(), 100, 100);
    EXPECT_TRUE (none.initialFill);
    EXPECT_TRUE (none.strokes.empty());
    EXPECT_FALSE (none.hasSelectMask());
    EXPECT_FALSE (none.densityBandsInverted);

    EffectMask edits;
    edits.strokes = { stroke ({ { 10.0f, 10.0f } }, 20.0f, 0.5f, false) };
    SxPropertySet set;
    edits.save (set, 100, 100);
    set.setInt ("pointMaskListCount", 1000);   // a count larger than the strokes stored
    set.removeValue ("brushOpacity0");
    // The size saved was 100 and the load asks for 50, so scaling would give x = 5. With the
    // stored width gone, x has to stay 10.
    set.removeValue ("docSize.x");

    EffectMask loaded;
    loaded.load (set, 50, 50);
    // The stored strokes set the limit, not the count of 1000, so a wrong count adds no empty
    // strokes.
    ASSERT_EQ (loaded.strokes.size(), 1u);
    EXPECT_FLOAT_EQ (loaded.strokes[0].brushOpacity, 0.0f) << "a stroke stored without opacity paints nothing";
    EXPECT_FLOAT_EQ (loaded.strokes[0].points[0].x, 10.0f) << "without the stored size nothing is rescaled";

    // Unreadable text costs a stroke its points or its size but not its place in the list. The
    // count is again 1, as a second load replaces the first.
    set.setValue ("pointList0", "not a point list");
    set.setValue ("brushSize0", "NaN");
    loaded.load (set, 50, 50);
    ASSERT_EQ (loaded.strokes.size(), 1u);
    EXPECT_TRUE (loaded.strokes[0].points.empty());
    EXPECT_FLOAT_EQ (loaded.strokes[0].brushSize, 0.0f);
}

TEST (PenMaskEdits, TheLiveStrokeShowsOverTheMask)
{
    // The arguments are the mask value, the live stroke's coverage, whether it paints on, and its
    // opacity. Coverage 0 leaves the mask at 100. Painting off at half opacity takes 200 down to
    // 200 x (1 - 0.5) = 100.
    EXPECT_EQ (combineWithLiveStroke (0, 255, true, 0.75f), 191);
    EXPECT_EQ (combineWithLiveStroke (100, 0, true, 0.75f), 100);
    EXPECT_EQ (combineWithLiveStroke (255, 255, false, 1.0f), 0);
    EXPECT_EQ (combineWithLiveStroke (200, 255, false, 0.5f), 100);
}

//==============================================================================
// Settings

TEST (TrattoSettings, ANewLayerStartsWithBlackInkAndARandomLook)
{
    // Two layers are made so that their random values can be compared. Tests that compare pictures
    // set a fixed look first, because a new layer's own look differs from one to the next.
    Tratto a, b;
    EXPECT_EQ (a.settings.edgeType, 6);
    EXPECT_FLOAT_EQ (a.settings.opacity, 1.0f);
    EXPECT_EQ (a.settings.strokeColor, PackedArgb::fromArgb (255, 0, 0, 0));
    EXPECT_FLOAT_EQ (a.settings.tensorSmoothing, 0.3f);
    EXPECT_TRUE (a.maskEdits.initialFill);
    const auto& s = a.settings;
    // The ranges include their lower end and leave out the upper one.
    for (float v : { s.detail, s.radius, s.extraDetail, s.thickness, s.blobRemoval, s.smoothing, s.outlineSize })
        EXPECT_TRUE (v >= 0.2f && v < 0.8f) << v;
    EXPECT_TRUE (s.whitePoint >= 0.1f && s.whitePoint < 0.5f);
    EXPECT_TRUE (s.lostEdges >= 0.1f && s.lostEdges < 0.6f);
    EXPECT_NE (a.settings.detail, b.settings.detail);
    EXPECT_EQ (a.getDisplayName(), "Tratto");
    EXPECT_EQ (a.getTypeKey(), "Tratto");
}

TEST (TrattoSettings, LoadTakesTheTableDefaultsAndBounds)
{
    Tratto layer;
    SxPropertySet set;
    set.setFloat ("lostEdges", 1.7f);
    // Stored on purpose although the layer is in ink style: the value is ignored there and reads
    // as 0.
    set.setFloat ("brokenStrokes", 0.5f);
    layer.loadSettings (set, nullptr);
    EXPECT_EQ (layer.settings.edgeType, 0) << "a set without edgeType reads the Sobel extraction";
    EXPECT_FLOAT_EQ (layer.settings.lostEdges, 1.0f);
    EXPECT_FLOAT_EQ (layer.settings.brokenStrokes, 0.0f);
    // A missing key does not keep the new layer's value: the opacity drops from 1 to 0, just as
    // the edge type goes from 6 to 0.
    EXPECT_FLOAT_EQ (layer.settings.opacity, 0.0f);
    EXPECT_EQ (layer.settings.strokeColor, PackedArgb::fromArgb (0, 0, 0, 0));
    EXPECT_EQ (layer.settings.pigmentMode, 2) << "ink style";

    set.setValue ("lostEdges", "NaN");
    // Unlike lostEdges, which is held to at most 1, the edge type is not limited on loading.
    // Numbers above 6 are dealt with later, at extraction.
    set.setInt ("edgeType", 42);
    layer.loadSettings (set, nullptr);
    EXPECT_FLOAT_EQ (layer.settings.lostEdges, 0.0f);
    EXPECT_EQ (layer.settings.edgeType, 42) << "taken as read";
}

TEST (TrattoSettings, SavingInInkStyleRemovesThePaintedStrokeKeys)
{
    Tratto layer;
    fixedLook (layer.settings, 3);
    layer.settings.strokeColor = PackedArgb::fromArgb (200, 10, 20, 30);
    SxPropertySet set;
    // The keys are put in first, so their absence afterwards proves that saving removes them and
    // does not merely skip writing them.
    for (const char* key : { "pigmentMode", "brokenStrokes", "brushTexture", "strokeDensity", "contourSeed" })
        set.setInt (key, 1);
    layer.saveSettings (set, nullptr);
    for (const char* key : { "pigmentMode", "brokenStrokes", "brushTexture", "strokeDensity", "contourSeed" })
        EXPECT_FALSE (set.containsKey (key)) << key;
    // The colour is stored one channel per key, so blue and alpha are read on their own; both
    // differ from the fallback of -1.
    EXPECT_EQ (set.getIntValue ("strokeColor.blue", -1), 30);
    EXPECT_EQ (set.getIntValue ("strokeColor.alpha", -1), 200);

    Tratto loaded;
    loaded.loadSettings (set, nullptr);
    EXPECT_EQ (loaded.settings.edgeType, 3);
    EXPECT_EQ (loaded.settings.strokeColor, layer.settings.strokeColor);
    EXPECT_FLOAT_EQ (loaded.settings.whitePoint, layer.settings.whitePoint);
}

TEST (TrattoSettings, ThePaintedStrokeStyleStoresItsOwnKeys)
{
    PaintedTratto layer;
    layer.applyContourPreset (3);
    // Set after the preset, so that the preset cannot replace it.
    layer.settings.contourSeed = 777;
    SxPropertySet set;
    layer.saveSettings (set, nullptr);
    EXPECT_EQ (set.getIntValue ("pigmentMode", -1), 1);
    EXPECT_EQ (set.getIntValue ("contourSeed", -1), 777);

    // Each bad value lands on a usable one: mode 9 becomes 2, seed 0 becomes 1, and an infinite
    // texture becomes 0. The density is left as it was saved.
    set.setInt ("pigmentMode", 9);
    set.setInt ("contourSeed", 0);
    set.setValue ("brushTexture", "inf");
    PaintedTratto loaded;
    loaded.loadSettings (set, nullptr);
    EXPECT_EQ (loaded.settings.pigmentMode, 2);
    EXPECT_EQ (loaded.settings.contourSeed, 1);
    EXPECT_FLOAT_EQ (loaded.settings.brushTexture, 0.0f);
    EXPECT_FLOAT_EQ (loaded.settings.strokeDensity, 0.3f);
}

//==============================================================================
// Keys and pen tools

TEST (TrattoKeys, BracketsStepTheSharedBrushSizeWithinItsRange)
{
    ContourDocument<> doc (discPhoto (64, 20.0f));
    fixedLook (doc.layer->settings, 0);
    FakeTool on (nullptr, true), off;
    doc.layer->setBrushTools (&on, &off);
    doc.render();

    auto& shared = Tratto::sharedBrush();
    // The brush is shared by all layers, so a size left behind would leak into later tests.
    const float kept = shared.brushSize;
    // Close enough to the upper limit that a full step would pass it; the size has to stop at 400.
    // In the same way 25 stops at 10 on the way down.
    shared.brushSize = 390.0f;
    EXPECT_TRUE (doc.layer->keyPressed (juce::KeyPress (']')));
    EXPECT_FLOAT_EQ (shared.brushSize, 400.0f);
    EXPECT_FALSE (doc.layer->keyPressed (juce::KeyPress (']'))) << "already at the largest size";
    shared.brushSize = 25.0f;
    EXPECT_TRUE (doc.layer->keyPressed (juce::KeyPress ('[')));
    EXPECT_FLOAT_EQ (shared.brushSize, 10.0f);
    // Three keys were pressed but only two changed the size. The press at the limit returns false
    // and must leave no undo step.
    EXPECT_EQ (doc.scene.undoSnapshots, 2);

    Tratto other;
    EXPECT_FLOAT_EQ (other.dabSpacing (1.0f), 2.0f) << "every pen-contour layer shares the size";
    shared.brushSize = kept;
    // The tools are declared after the document and so are destroyed before it. The layer has to
    // let go of their addresses first.
    doc.layer->setBrushTools (nullptr, nullptr);
}

TEST (TrattoKeys, PaintedStrokesBecomeEditsAndShowInThePenMask)
{
    ContourDocument<> doc (discPhoto (96, 30.0f));
    fixedLook (doc.layer->settings, 3);
    FakeTool on (nullptr, true), off;
    doc.layer->setBrushTools (&on, &off);
    doc.render();
    ASSERT_TRUE (doc.layer->canPaint());

    // Clear, then paint on: only the painted area shows contours.
    juce::TextButton clear;
    clear.setComponentID ("clearButton2");
    // Clearing the mask first means that any contour seen afterwards comes from the stroke.
    doc.layer->controlChanged (&clear);
    auto& shared = Tratto::sharedBrush();
    const float keptSize = shared.brushSize;
    shared.brushSize = 20.0f;
    // The disc is centred at (48, 48) with radius 30, so this point sits on its upper rim, where
    // type 3 puts its ink.
    const StrokePoint p { 48.0f, 18.0f };
    // Start and end are the same point, which paints a single dab.
    doc.layer->paintSegment (&on, p, p, nullptr, false);
    {
        // While the stroke is painted the composite shows it over the cleared mask.
        const auto live = doc.render();
        const auto* contours = doc.layer->getContourMask();
        int shownInStroke = 0, shownElsewhere = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
            {
                const size_t i = (size_t) y * 96 + (size_t) x;
                // Only pixels with contour ink can show a change. The brush radius is 10, and the
                // limit of 11 allows for a soft border of one pixel.
                if (contours->pixels[i] != 0 && live->pixels[i] != doc.below->pixels[i])
                    ++(std::hypot ((float) x - p.x, (float) y - p.y) < 11.0f ? shownInStroke : shownElsewhere);
            }
        EXPECT_GT (shownInStroke, 5);
        EXPECT_EQ (shownElsewhere, 0);
    }
    doc.layer->strokeFinished (&on, { p });
    ASSERT_EQ (doc.layer->maskEdits.strokes.size(), 1u);
    EXPECT_FALSE (doc.layer->maskEdits.strokes[0].shouldRemove);
    EXPECT_FLOAT_EQ (doc.layer->maskEdits.strokes[0].brushOpacity, shared.paintOnOpacity);
    // Read without a render in between: finishing the stroke must already have merged it into the
    // pen mask.
    const int merged = doc.layer->getPenMask()->pixels[18 * 96 + 48];
    EXPECT_EQ (merged, (int) (255 * shared.paintOnOpacity));

    // Marking the layer dirty has the mask built again from the stored edits, which must give the
    // same value as the direct merge.
    doc.layer->markDirty();
    doc.render();
    EXPECT_EQ (doc.layer->getPenMask()->pixels[18 * 96 + 48], merged) << "the rebuilt mask equals the merged stroke";
    EXPECT_EQ (doc.layer->getPenMask()->pixels[80 * 96 + 48], 0);

    // A new photo discards the painted strokes.
    doc.layer->sourceChanged (doc.scene.photo.get(), false);
    EXPECT_TRUE (doc.layer->maskEdits.strokes.empty());
    shared.brushSize = keptSize;
    doc.layer->setBrushTools (nullptr, nullptr);
}
