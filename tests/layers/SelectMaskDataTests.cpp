/*
 * Checks how select masks, their recipes and density bands are stored in a property set and read
 * back, and how their geometry is rescaled, inverted and filled. Most tests save or hand-build a
 * set, load it and compare the result with exact values; the targets often hold old content first,
 * so a load that adds to it instead of replacing it fails. Stored counts are treated as claims
 * that the entries present must bear out. The drawing tests fill small masks and look at single
 * bytes, and the last test works out an image stamp by hand.
 */
#include "layers/mask/DensityBandList.h"
#include "layers/mask/ImageStamp.h"
#include "layers/mask/SelectMaskData.h"
#include "layers/mask/SelectMaskRecipe.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"

#include <gtest/gtest.h>

namespace
{
    StrokePoint point (float x, float y, float p = 1.0f, float o = 0.0f, float tx = 0.0f, float ty = 0.0f)
    {
        // Left-out arguments give full pressure and no orientation or tilt, so tests of geometry
        // need only a position.
        return StrokePoint { x, y, p, o, tx, ty };
    }

    /** A closed square outline from (x0, y0) to (x1, y1) with its handles on the anchors. */
    SxBezierCurve square (float x0, float y0, float x1, float y1, bool positive = true)
    {
        SxBezierCurve curve;
        curve.closed = true;
        curve.positivePath = positive;
        // The corners run from (x0, y0) by way of (x1, y0), so anchor 1 has the right-hand x and
        // anchor 2 is the corner opposite the start; later tests index them by this order. Handles
        // lying on their anchors keep the sides straight.
        for (const auto& p : { point (x0, y0), point (x1, y0), point (x1, y1), point (x0, y1) })
            curve.anchors.push_back (BezierAnchor { p, p, p });
        return curve;
    }

    SxPropertySet nestedOf (const SxPropertySet& set, const juce::String& key)
    {
        SxPropertySet nested;
        // A key that gives no XML leaves the nested set empty, so the caller's checks on its
        // values fail rather than this helper.
        if (auto xml = set.getXmlValue (key))
            nested.readFromXml (*xml);
        return nested;
    }

    void expectSamePoints (const std::vector<StrokePoint>& a, const std::vector<StrokePoint>& b)
    {
        // A difference in length ends this helper before the loop could read past the shorter
        // list, but the calling test goes on.
        ASSERT_EQ (a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            // The comparison is exact on purpose: a stored float has to come back without
            // rounding.
            EXPECT_EQ (a[i].x, b[i].x);
            EXPECT_EQ (a[i].y, b[i].y);
            EXPECT_EQ (a[i].pressure, b[i].pressure);
            EXPECT_EQ (a[i].orientation, b[i].orientation);
            EXPECT_EQ (a[i].tiltX, b[i].tiltX);
            EXPECT_EQ (a[i].tiltY, b[i].tiltY);
        }
    }
}

TEST (SelectMaskData, EmptyMaskStoresZeroCountsAndLoadsBackEmpty)
{
    SelectMaskData mask;
    // The stroke gives clear() something to remove; the zero counts below must be written out, not
    // left away.
    mask.strokes.emplace_back();
    mask.clear();
    SxPropertySet set;
    mask.save (set, "Mask");
    const auto nested = nestedOf (set, "Mask");
    EXPECT_EQ (nested.getValue ("StrokeCount"), "0");
    EXPECT_EQ (nested.getValue ("CurveCount"), "0");

    SelectMaskData loaded;
    // A stroke already in the target shows that loading replaces the old content.
    loaded.strokes.emplace_back();
    loaded.load (set, "Mask");
    EXPECT_TRUE (loaded.strokes.empty());
    EXPECT_TRUE (loaded.curves.empty());

    set.setString ("Broken", "not xml at all");
    // Text that can't be read as XML must also empty the mask, so a curve is put in first.
    loaded.curves.push_back (square (0, 0, 1, 1));
    loaded.load (set, "Broken");
    EXPECT_TRUE (loaded.curves.empty());
    loaded.load (set, "Missing");
    EXPECT_TRUE (loaded.strokes.empty());
}

TEST (SelectMaskData, RoundTripKeepsEveryPointValueAndCurveFlag)
{
    SelectMaskData mask;
    // The values include negatives, fractions and 1e6, which a short or rounded text form would
    // lose.
    SxStroke keep ({ point (1.5f, 2.25f, 0.5f, 0.1f, -0.2f, 0.3f), point (-4.0f, 1e6f, 0.75f, 3.0f, 2.0f, 1.0f) },
                   PackedArgb::fromArgb (40, 10, 20, 30), 0.6f);
    keep.setDiameter (33.5f);
    keep.setSoftness (0.25f);
    SxStroke remove;
    remove.strokeStyle = 1;
    remove.setDiameter (-3.0f);   // a generated-mask marker travels as any other diameter
    mask.strokes = { keep, remove };
    mask.curves = { square (1, 1, 5, 5), square (2, 2, 3, 3, false) };
    // The second curve is both open and negative while the first is closed and positive, so a flag
    // that is dropped or read from the wrong curve shows up.
    mask.curves[1].closed = false;

    SelectMaskData copy = mask;   // deep copy: changing the copy leaves the original
    copy.strokes[0].points[0].x = 99.0f;
    EXPECT_EQ (mask.strokes[0].points[0].x, 1.5f);

    SxPropertySet set;
    mask.save (set, "Mask");
    SelectMaskData loaded;
    loaded.load (set, "Mask");
    ASSERT_EQ (loaded.strokes.size(), 2u);
    ASSERT_EQ (loaded.curves.size(), 2u);
    expectSamePoints (loaded.strokes[0].points, mask.strokes[0].points);
    EXPECT_EQ (loaded.strokes[0].colour(), keep.colour());
    EXPECT_EQ (loaded.strokes[0].opacity(), 0.6f);
    EXPECT_EQ (loaded.strokes[0].diameter(), 33.5f);
    EXPECT_EQ (loaded.strokes[0].softness(), 0.25f);
    EXPECT_EQ (loaded.strokes[1].strokeStyle, 1);
    EXPECT_EQ (loaded.strokes[1].diameter(), -3.0f);
    EXPECT_TRUE (loaded.curves[0].closed);
    EXPECT_TRUE (loaded.curves[0].positivePath);
    EXPECT_FALSE (loaded.curves[1].closed);
    EXPECT_FALSE (loaded.curves[1].positivePath);
    ASSERT_EQ (loaded.curves[0].anchors.size(), 4u);
    EXPECT_EQ (loaded.curves[0].anchors[2].handle2.x, 5.0f);
}

TEST (SelectMaskData, MissingEntriesReadAsDefaultsAndCountsAreBounded)
{
    SxPropertySet stroke0;
    stroke0.setString ("mLine", "");   // an empty point list
    stroke0.setInt ("strokeStyle", 1);
    SxPropertySet nested;
    // Two strokes are announced but only Stroke0 is stored. This separates an entry that lacks its
    // diameter, read as 50, from an entry that is missing altogether, which becomes a default
    // stroke of diameter 10.
    nested.setInt ("StrokeCount", 2);
    nested.setChildSetValue ("Stroke0", stroke0);
    nested.setInt ("CurveCount", 1);
    SxPropertySet set;
    set.setChildSetValue ("Mask", nested);

    SelectMaskData mask;
    mask.load (set, "Mask");
    ASSERT_EQ (mask.strokes.size(), 2u);
    EXPECT_EQ (mask.strokes[0].diameter(), 50.0f);     // present entry without "mDiameter"
    EXPECT_EQ (mask.strokes[0].colour(), 0xffffffffu);
    EXPECT_EQ (mask.strokes[0].strokeStyle, 1);
    EXPECT_TRUE (mask.strokes[0].points.empty());
    EXPECT_EQ (mask.strokes[1].diameter(), 10.0f);     // missing entry: a default stroke
    EXPECT_EQ (mask.strokes[1].opacity(), 1.0f);
    EXPECT_EQ (mask.strokes[1].strokeStyle, 0);
    ASSERT_EQ (mask.curves.size(), 1u);
    EXPECT_FALSE (mask.curves[0].closed);
    EXPECT_TRUE (mask.curves[0].positivePath);

    nested.setInt ("StrokeCount", 2000000000);   // a hostile count reads no more entries than keys are stored
    nested.setInt ("CurveCount", -5);
    set.setChildSetValue ("Mask", nested);
    mask.load (set, "Mask");
    // The nested set holds three keys (StrokeCount, Stroke0 and CurveCount), so two billion
    // announced strokes come down to three. The negative curve count gives none.
    EXPECT_EQ (mask.strokes.size(), 3u);
    EXPECT_TRUE (mask.curves.empty());
}

TEST (SelectMaskData, TinyStoredMaskWithHugeCountsStaysTiny)
{
    // A mask of a few dozen bytes announcing the most curves, strokes and bands:
    // the work (entries made, keys walked, text written back) follows the bytes
    // stored, not the counts.
    SxPropertySet nested;
    nested.setInt ("CurveCount", 65536);
    nested.setInt ("StrokeCount", 65536);
    SxPropertySet set;
    set.setChildSetValue ("Mask", nested);
    set.setInt ("BandsCount", 65536);
    set.setChildSetValue ("Bands0", nested);
    // Confirms the premise first: the stored text really is small, so whatever large work follows
    // could come only from the counts.
    EXPECT_LT (set.createXml()->toString().length(), 1000);

    // The walk counter is shared by all property sets, so only its growth from here on is
    // measured; the limit below covers both loads and both saves.
    const auto walksBefore = SxPropertySet::getKeyListWalkCount();
    SelectMaskData mask;
    mask.load (set, "Mask");
    // The nested set has two keys, which allows at most two curves and two strokes. The outer set
    // has three (Mask, BandsCount and Bands0), hence at most three bands.
    EXPECT_LE (mask.curves.size() + mask.strokes.size(), 4u);
    DensityBandList bands;
    loadDensityBands (bands, set, "Bands");
    EXPECT_LE (bands.size(), 3u);

    SxPropertySet saved;
    mask.save (saved, "Mask");
    saveDensityBands (bands, saved, "Bands");
    EXPECT_LT (saved.createXml()->toString().length(), 20000);   // megabytes when the counts ruled
    EXPECT_LT (SxPropertySet::getKeyListWalkCount() - walksBefore, 100);
}

TEST (SelectMaskData, RescaleStretchesPointsAndDiametersByTheWidthRatio)
{
    SelectMaskData mask;
    SxStroke stroke ({ point (100.0f, 50.0f, 0.4f, 7.0f) }, 0xffffffffu, 1.0f);
    stroke.setDiameter (20.0f);
    mask.strokes = { stroke };
    SxBezierCurve curve;
    curve.anchors.push_back (BezierAnchor { point (10, 20), point (30, 40), point (50, 60) });
    mask.curves = { curve };

    // The new size comes first and the old one second: x grows by 2000 / 1000 = 2 and y by 500 /
    // 500 = 1. Diameters have a single value and follow the width, so 20 becomes 40; pressure and
    // orientation aren't lengths and stay.
    mask.rescale (point (2000.0f, 500.0f), point (1000.0f, 500.0f));
    const auto& p = mask.strokes[0].points[0];
    EXPECT_EQ (p.x, 200.0f);
    EXPECT_EQ (p.y, 50.0f);
    EXPECT_EQ (p.pressure, 0.4f);
    EXPECT_EQ (p.orientation, 7.0f);
    EXPECT_EQ (mask.strokes[0].diameter(), 40.0f);
    // Handles must be scaled along with their anchor, or the curve would change its shape.
    const auto& a = mask.curves[0].anchors[0];
    EXPECT_EQ (a.anchor.x, 20.0f);
    EXPECT_EQ (a.handle1.x, 60.0f);
    EXPECT_EQ (a.handle2.x, 100.0f);
    EXPECT_EQ (a.handle2.y, 60.0f);

    std::vector<StrokePoint> list = { point (10.0f, 10.0f) };
    // Here the axes differ: x is multiplied by 300 / 100 = 3 and y by 50 / 100 = 0.5, so (10, 10)
    // becomes (30, 5).
    rescaleStrokeList (list, point (300.0f, 50.0f), point (100.0f, 100.0f), 1);
    EXPECT_EQ (list[0].x, 30.0f);
    EXPECT_EQ (list[0].y, 5.0f);

    std::vector<SelectMaskData> masks (3);
    destroySelectMaskList (masks);
    EXPECT_TRUE (masks.empty());
}

TEST (SelectMaskData, InvertedOutlinesFillTheComplementAndInvertBack)
{
    // Each list filled into a cleared 40 x 30 mask, inverted and filled again: every byte
    // is the complement; a second inversion gives back the list and its bytes.
    const int W = 40, H = 30;
    // Each fill starts on a new blank mask, so no bytes of an earlier fill can hide a difference.
    // The bytes are copied out because the mask is released on return.
    auto filled = [W, H] (const std::vector<SxBezierCurve>& curves)
    {
        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (W, H));
        fillMaskCurves (curves, *mask);
        return std::vector<std::uint8_t> (mask->pixels, mask->pixels + W * H);
    };
    struct Case { const char* name; std::vector<SxBezierCurve> curves; };
    // The cases include both extremes: with no outline the complement is the whole picture, and
    // with a covering outline it is nothing. A leading hole has nothing before it to cut from.
    const Case cases[] {
        { "no outline", {} },
        { "one outline", { square (5, 5, 20, 15) } },
        { "an outline with a hole", { square (2, 2, 35, 25), square (10, 8, 20, 18, false) } },
        { "a hole first", { square (10, 8, 20, 18, false), square (25, 3, 38, 28) } },
        { "an outline over the edges", { square (-3, -3, 50, 12) } },
        { "an outline covering the picture", { square (-1, 0, 40, 30) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Inversion rewrites the list in place, so it works on a copy and the case keeps the
        // original length for the check below.
        auto curves = c.curves;
        const auto before = filled (curves);
        invertMaskCurves (curves, (float) W, (float) H);
        const auto inverted = filled (curves);
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ (inverted[i], 255 - before[i]) << "pixel " << i;

        invertMaskCurves (curves, (float) W, (float) H);
        // The second inversion has to undo the first rather than wrap another outline around it;
        // otherwise the list would grow with every pair. A shorter list is accepted as long as it
        // fills the same bytes.
        EXPECT_LE (curves.size(), c.curves.size());
        EXPECT_EQ (filled (curves), before);
    }
}

TEST (SelectMaskRecipe, StoredFormDefaultsAndClamps)
{
    SelectMaskRecipe recipe;
    // The values differ from the defaults checked further down, so a field that is not saved or
    // not loaded can't pass by chance.
    recipe.mode = 4;
    recipe.useCanny = false;
    recipe.invert = true;
    recipe.baseThreshold = 90;
    recipe.bandCount = 1;
    recipe.bandSpread = 12;
    recipe.intersect = 2;
    recipe.sourceStamp = 123456789;
    recipe.regionalRole = 5;
    recipe.regionalBudget = 0.25f;
    SxPropertySet set;
    saveSelectMaskRecipe (recipe, set, "sel.");
    const char* expectedKeys[][2] = { { "sel.Mode", "4" }, { "sel.UseCanny", "0" }, { "sel.Invert", "1" },
                                      { "sel.BaseThreshold", "90" }, { "sel.BandCount", "1" },
                                      { "sel.BandSpread", "12" }, { "sel.Intersect", "2" },
                                      { "sel.SourceStamp", "123456789" }, { "sel.RegionalRole", "5" } };
    for (const auto& k : expectedKeys)
        EXPECT_EQ (set.getValue (k[0]), k[1]) << k[0];
    // A quarter is exact in binary, so the float reads back as the same double.
    EXPECT_EQ (set.getDoubleValue ("sel.RegionalBudget"), 0.25);

    SelectMaskRecipe loaded;
    loadSelectMaskRecipe (loaded, set, "sel.");
    EXPECT_EQ (loaded.mode, 4);
    EXPECT_FALSE (loaded.useCanny);
    EXPECT_TRUE (loaded.invert);
    EXPECT_EQ (loaded.sourceStamp, 123456789);
    EXPECT_EQ (loaded.regionalBudget, 0.25f);

    // Without a Mode key the whole recipe goes back to its defaults: the stored Invert is ignored,
    // and the values left in loaded by the load above are overwritten.
    SxPropertySet noMode;
    noMode.setInt ("p.Invert", 1);
    loadSelectMaskRecipe (loaded, noMode, "p.");
    EXPECT_FALSE (loaded.invert);
    EXPECT_TRUE (loaded.useCanny);
    EXPECT_EQ (loaded.baseThreshold, 130);
    EXPECT_EQ (loaded.bandCount, 3);
    EXPECT_EQ (loaded.bandSpread, 25);
    EXPECT_EQ (loaded.regionalBudget, 1.0f);

    // With Mode present the entries are read and brought into range: role 12 becomes 7, budget
    // -0.5 becomes 0, and a UseCanny of 7 counts as true. Entries that are absent still get their
    // defaults.
    SxPropertySet clamped;
    clamped.setInt ("p.Mode", 1);
    clamped.setInt ("p.RegionalRole", 12);
    clamped.setFloat ("p.RegionalBudget", -0.5f);
    clamped.setInt ("p.UseCanny", 7);
    loadSelectMaskRecipe (loaded, clamped, "p.");
    EXPECT_EQ (loaded.regionalRole, 7);
    EXPECT_EQ (loaded.regionalBudget, 0.0f);
    EXPECT_TRUE (loaded.useCanny);
    EXPECT_EQ (loaded.bandCount, 3);
}

TEST (DensityBandList, StoredFormAndGradedRender)
{
    // Each of three bands adds 255 / 3 = 85 where it covers a pixel. In row 5, column 2 lies only
    // in the first band (85), column 6 in the first two (170) and column 8 in all three (255).
    DensityBandList bands (3);
    bands[0].curves = { square (0, 0, 9, 9) };            // covers everything
    bands[1].curves = { square (0, 0, 9, 9), square (0, 0, 4, 9, false) };   // right half only
    bands[2].curves = { square (7, 0, 9, 9) };
    bands[2].strokes.emplace_back();                      // strokes are not drawn

    SxPropertySet set;
    saveDensityBands (bands, set, "Bands");
    EXPECT_EQ (set.getValue ("BandsCount"), "3");
    DensityBandList loaded (1);
    loadDensityBands (loaded, set, "Bands");
    ASSERT_EQ (loaded.size(), 3u);
    EXPECT_EQ (loaded[1].curves.size(), 2u);

    auto mask = sxAdopt (SxImageAlphaByte::createBlank (10, 10));
    // The old value 9 must not show in the result: the render clears the mask before it adds the
    // bands.
    mask->fill (9);
    renderDensityBands (loaded, *mask);
    // fillPolygon fills whole pixels strictly between edge crossings: sample inner pixels.
    EXPECT_EQ (mask->pixels[5 * 10 + 2], 85);
    EXPECT_EQ (mask->pixels[5 * 10 + 6], 170);
    EXPECT_EQ (mask->pixels[5 * 10 + 8], 255);

    // With two bands the share is 255 / 2 = 127 in whole numbers, so full coverage ends at 254 and
    // not at 255.
    DensityBandList two (2);
    two[0].curves = { square (0, 0, 9, 9) };
    two[1].curves = { square (0, 0, 9, 9) };
    renderDensityBands (two, *mask);
    EXPECT_EQ (mask->pixels[5 * 10 + 5], 254);   // 127 + 127

    // An empty list has no share to divide by, yet it must still clear what the render before left
    // behind.
    renderDensityBands (DensityBandList(), *mask);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (mask->pixels[i], 0);

    // Bands scale as masks do, new size first: the right edge at 9 times 20 / 10 gives 18.
    rescaleDensityBands (two, point (20.0f, 10.0f), point (10.0f, 10.0f));
    EXPECT_EQ (two[1].curves[0].anchors[1].anchor.x, 18.0f);
}

TEST (ImageStamp, FnvOverSizeAndSampledColours)
{
    EXPECT_EQ (computeImageStamp (nullptr), 0);
    auto empty = sxAdopt (SxImageRgbaBytes::createEmpty());
    EXPECT_EQ (computeImageStamp (empty.get()), 0);

    // A 1 x 1 image samples its one pixel 4096 times.
    auto one = sxAdopt (SxImageRgbaBytes::createBlank (1, 1));
    one->setPixel (PackedArgb::fromArgb (200, 10, 20, 30), 0, 0);
    // This is 32-bit FNV-1a, taken over whole values instead of single bytes: the two sides first,
    // then red, green and blue of every sample. The unsigned product wraps, as the hash requires.
    std::uint32_t h = 2166136261u;
    h = (h ^ 1u) * 16777619u;
    h = (h ^ 1u) * 16777619u;
    for (int i = 0; i < 4096; ++i)
        for (std::uint32_t b : { 10u, 20u, 30u })
            h = (h ^ b) * 16777619u;
    // The top bit is cleared, so a stamp is never negative as a signed number.
    EXPECT_EQ (computeImageStamp (one.get()), (std::int32_t) (h & 0x7fffffffu));

    one->setPixel (PackedArgb::fromArgb (0, 10, 20, 30), 0, 0);   // alpha is not part of it
    EXPECT_EQ (computeImageStamp (one.get()), (std::int32_t) (h & 0x7fffffffu));

    auto big = sxAdopt (SxImageRgbaBytes::createBlank (300, 200));
    big->fill (0xff336699u);
    const auto before = computeImageStamp (big.get());
    EXPECT_GE (before, 0);
    // Samples lie at the centres of a 64 x 64 grid. The last falls on column 63.5 / 64 * 300 = 297
    // and row 63.5 / 64 * 200 = 198, so the corner pixel is never read.
    big->setPixel (0xff000000u, 299, 199);    // not on the sample grid: same stamp
    EXPECT_EQ (computeImageStamp (big.get()), before);
    // The first sample: 0.5 / 64 * 300 = 2.3 and 0.5 / 64 * 200 = 1.6 are cut to pixel 2, 1.
    big->setPixel (0xff000000u, (int) (0.5f * 0.015625f * 300.0f), (int) (0.5f * 0.015625f * 200.0f));
    EXPECT_NE (computeImageStamp (big.get()), before);
    // Every sample has the same colour as in the first flat picture, so only the height in the
    // hash can tell the two apart.
    auto taller = sxAdopt (SxImageRgbaBytes::createBlank (300, 201));
    taller->fill (0xff336699u);
    EXPECT_NE (computeImageStamp (taller.get()), before);
}
