// The colour stroke record: its stored form (written and read back, a plain
// stroke's form, damaged diameter lists), its rescale between image sizes, and its
// coverage drawing (the same bytes twice; erase strokes take coverage away).

#include "OptionalUiHost.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SxSmartPtr.h"
#include "optional/ui/strokes/SxBrisaneStroke.h"

#include <cstring>

namespace
{
    // Starts from a default point, so fields other than position and pressure keep their defaults.
    StrokePoint pt (float x, float y, float pressure = 1.0f) { StrokePoint p; p.x = x; p.y = y; p.pressure = pressure; return p; }

    /** A stroke with every field away from its default. */
    SxBrisaneStroke sampleStroke()
    {
        // Each field gets a value of its own, so one that is dropped or mixed up in storage shows
        // as a difference. There are as many diameters as points, and the last diameter equals the
        // stroke's own.
        SxBrisaneStroke s;
        s.points = { pt (10.5f, 20.25f, 0.8f), pt (40.0f, 22.0f), pt (80.125f, 61.0f, 0.5f) };
        s.setColour (PackedArgb::fromArgb (200, 30, 60, 90));
        s.setOpacity (0.625f);
        s.setDiameter (33.3f);
        s.setSoftness (0.4f);
        s.strokeStyle = 2;
        s.colorMaskColors = { PackedArgb::fromArgb (255, 1, 2, 3), PackedArgb::fromArgb (17, 250, 128, 0) };
        s.hueVariance = 0.35f;
        s.brushDiameterList = { 30.0f, 31.7f, 33.3f };
        return s;
    }

    void expectSame (const SxBrisaneStroke& a, const SxBrisaneStroke& b)
    {
        // Stops this helper when the counts differ, since the loop below indexes both lists by the
        // first one's size. The calling test carries on.
        ASSERT_EQ (a.points.size(), b.points.size());
        for (size_t i = 0; i < a.points.size(); ++i)
            EXPECT_EQ (std::memcmp (&a.points[i], &b.points[i], sizeof (StrokePoint)), 0) << "point " << i;
        EXPECT_EQ (a.colour(), b.colour());
        EXPECT_EQ (a.opacity(), b.opacity());
        EXPECT_EQ (a.diameter(), b.diameter());
        EXPECT_EQ (a.softness(), b.softness());
        EXPECT_EQ (a.strokeStyle, b.strokeStyle);
        EXPECT_EQ (a.colorMaskColors, b.colorMaskColors);
        EXPECT_EQ (a.hueVariance, b.hueVariance);
        EXPECT_EQ (a.brushDiameterList, b.brushDiameterList);
    }

    /** The text of a memory block of an int32 count and floats (little-endian). */
    juce::String diameterText (int count, std::initializer_list<float> values, int extraBytes = 0)
    {
        // The block takes 4 bytes for the count, 4 per float and then the extra bytes. The count
        // is written as given, so it can disagree with the floats that follow. JUCE's text form
        // puts the block's byte size and a dot in front.
        juce::MemoryOutputStream out;
        out.writeInt (count);
        for (auto v : values)
            out.writeFloat (v);
        for (int i = 0; i < extraBytes; ++i)
            out.writeByte (7);
        return out.getMemoryBlock().toBase64Encoding();
    }
}

TEST (BrisaneStroke, StoredFormRoundTripsEveryField)
{
    const auto original = sampleStroke();
    SxPropertySet set;
    original.saveToPropertySet (set, "stroke3");

    const auto nested = set.getChildSetValue ("stroke3");
    // This count is the number of mask colours, 2 in the sample, and not the number of points,
    // which is 3.
    EXPECT_EQ (nested.getIntValue ("count"), 2);
    EXPECT_EQ (nested.getIntValue ("colorMaskColor1.red"), 250);
    EXPECT_EQ (nested.getIntValue ("colorMaskColor1.alpha"), 17);
    EXPECT_EQ (nested.getIntValue ("mColor.alpha"), 200);
    EXPECT_EQ (nested.getIntValue ("strokeStyle"), 2);
    // The diameter list: "16." then the base-64 text of count 3 and the three floats.
    const auto text = nested.getValue ("brushDiameterList");
    EXPECT_TRUE (text.startsWith ("16."));
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (text));
    // Four bytes of count plus three floats of four bytes each make 16, the same number the text
    // starts with.
    ASSERT_EQ (block.getSize(), 16u);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (bytes[0], 3);
    EXPECT_EQ (bytes[1] | bytes[2] | bytes[3], 0);
    float first = 0.0f;
    std::memcpy (&first, bytes + 4, 4);
    EXPECT_EQ (first, 30.0f);

    // Starts from a default stroke, so whatever matches the original has come out of the property
    // set.
    SxBrisaneStroke loaded;
    loaded.loadFromPropertySet (set, "stroke3");
    expectSame (loaded, original);

    // Through the XML form of the whole set.
    SxPropertySet again;
    again.readFromXml (*set.createXml());
    SxBrisaneStroke viaXml;
    viaXml.loadFromPropertySet (again, "stroke3");
    expectSame (viaXml, original);

    // Saving what was loaded gives the same text.
    SxPropertySet resaved;
    // Guards against drift: a stroke that is loaded and saved again and again keeps the same text.
    loaded.saveToPropertySet (resaved, "stroke3");
    EXPECT_EQ (resaved.getValue ("stroke3"), set.getValue ("stroke3"));
}

TEST (BrisaneStroke, EmptyListsAndMissingKeys)
{
    SxBrisaneStroke bare;
    bare.points = { pt (1, 2), pt (3, 4) };
    SxPropertySet set;
    bare.saveToPropertySet (set, "s");
    const auto nested = set.getChildSetValue ("s");
    // The fallback of -1 tells a stored zero from a key that was not written.
    EXPECT_EQ (nested.getIntValue ("count", -1), 0);
    EXPECT_FALSE (nested.containsKey ("colorMaskColor0.red"));

    // Loading into a filled stroke shows that old contents are replaced: its two mask colours and
    // three diameters go, and its diameter of 33.3 becomes the default 10.
    SxBrisaneStroke loaded = sampleStroke();
    loaded.loadFromPropertySet (set, "s");
    EXPECT_TRUE (loaded.colorMaskColors.empty());
    EXPECT_TRUE (loaded.brushDiameterList.empty());   // an empty stored list stays empty
    EXPECT_EQ (loaded.points.size(), 2u);
    EXPECT_EQ (loaded.diameter(), 10.0f);

    // A missing key leaves the record as it was.
    auto untouched = sampleStroke();
    untouched.loadFromPropertySet (set, "absent");
    expectSame (untouched, sampleStroke());
}

TEST (BrisaneStroke, APlainStrokeLoadsWithOneDiameterPerPoint)
{
    // The base stroke type writes neither mask colours nor a diameter list. Loading it fills the
    // list with the stroke's diameter once per point, here four times 42, and resets the hue
    // variance from the sample's 0.35 to 0.
    SxStroke plain ({ pt (5, 5), pt (9, 9), pt (12, 3), pt (20, 20) }, PackedArgb::fromArgb (255, 9, 8, 7), 0.5f);
    plain.setDiameter (42.0f);
    plain.strokeStyle = 1;
    SxPropertySet set;
    plain.saveToPropertySet (set, "old");

    SxBrisaneStroke loaded = sampleStroke();
    loaded.loadFromPropertySet (set, "old");
    EXPECT_TRUE (loaded.colorMaskColors.empty());
    EXPECT_EQ (loaded.hueVariance, 0.0f);
    EXPECT_EQ (loaded.brushDiameterList, std::vector<float> (4, 42.0f));
    EXPECT_EQ (loaded.strokeStyle, 1);
    EXPECT_EQ (loaded.colour(), PackedArgb::fromArgb (255, 9, 8, 7));
}

TEST (BrisaneStroke, StoredDiameterListsAreReadByTheirCount)
{
    struct Case { const char* what; juce::String text; std::vector<float> expected; };
    // The stored count decides the length of the list. Floats beyond it are ignored, places past
    // the end of the block are filled with 0, a count of zero or less gives an empty list, and a
    // huge one is cut to kMaxDiameters so that damaged text cannot ask for an enormous allocation.
    const Case cases[] = {
        { "count 3, five points",            diameterText (3, { 1.5f, 2.5f, 3.5f }),        { 1.5f, 2.5f, 3.5f } },
        { "more bytes than the count needs", diameterText (2, { 4.0f, 5.0f, 6.0f }, 3),     { 4.0f, 5.0f } },
        { "count past the block's end",      diameterText (3, { 8.0f }),                    { 8.0f, 0.0f, 0.0f } },
        { "count 0",                         diameterText (0, { 8.0f }),                    {} },
        { "negative count",                  diameterText (-4, { 8.0f }),                   {} },
        { "not base-64 block text",          "zzz",                                         {} },
        { "huge count is kept bounded",      diameterText (0x7fffffff, {}),                 std::vector<float> ((size_t) SxBrisaneStroke::kMaxDiameters, 0.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxPropertySet nested;
        nested.setInt ("count", 0);
        nested.setString ("brushDiameterList", c.text);
        SxPropertySet set;
        set.setChildSetValue ("s", nested);
        SxBrisaneStroke loaded;
        // Five points, a number that none of the expected lists has, so a length taken from the
        // points would show up as a failure.
        loaded.points = { pt (1, 1), pt (2, 2), pt (3, 3), pt (4, 4), pt (5, 5) };
        loaded.loadFromPropertySet (set, "s");
        EXPECT_EQ (loaded.brushDiameterList, c.expected);
    }
}

TEST (BrisaneStroke, RescaleStretchesPointsAndScalesDiametersByTheWidth)
{
    auto s = sampleStroke();
    s.setDiameter (40.0f);
    s.brushDiameterList = { 20.0f, 30.0f, 40.0f };
    auto before = s;
    // The new size comes first and the old one second. Here x is scaled by 500 / 1000 = 0.5 and y
    // by 500 / 500 = 1, while diameters follow the width alone, so 40 becomes 20 although the
    // height is unchanged.
    s.rescale (pt (500, 500), pt (1000, 500));
    ASSERT_EQ (s.points.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (s.points[i].x, before.points[i].x * 0.5f);
        EXPECT_FLOAT_EQ (s.points[i].y, before.points[i].y);
    }
    EXPECT_FLOAT_EQ (s.diameter(), 20.0f);
    EXPECT_EQ (s.brushDiameterList, (std::vector<float> { 10.0f, 15.0f, 20.0f }));

    // Without points only the diameters change.
    SxBrisaneStroke empty;
    empty.setDiameter (12.0f);
    empty.brushDiameterList = { 6.0f };
    // The width ratio is 300 / 100 = 3, so 12 becomes 36 and 6 becomes 18, with no point needed to
    // work it out.
    empty.rescale (pt (300, 100), pt (100, 100));
    EXPECT_TRUE (empty.points.empty());
    EXPECT_FLOAT_EQ (empty.diameter(), 36.0f);
    EXPECT_FLOAT_EQ (empty.brushDiameterList[0], 18.0f);

    // Copies are deep: rescaling one leaves the other.
    const auto original = sampleStroke();
    SxBrisaneStroke copy = original;
    copy.rescale (pt (2000, 1000), pt (1000, 500));
    expectSame (original, sampleStroke());
    EXPECT_FLOAT_EQ (copy.brushDiameterList[1], 2.0f * original.brushDiameterList[1]);
}

TEST (BrisaneStroke, CoverageIsTheSameBytesTwiceAndEraseTakesItAway)
{
    auto draw = [] (const std::vector<SxBrisaneStroke>& strokes)
    {
        // Strokes go onto one blank mask in list order, so an erase stroke affects only what was
        // drawn before it.
        SxRef<SxImageAlphaByte> mask (sxAdopt (SxImageAlphaByte::createBlank (160, 120)));
        for (const auto& s : strokes)
            drawStrokeCoverage (*mask, s);
        return mask;
    };

    SxBrisaneStroke paint;
    paint.points = { pt (15, 20), pt (60, 70), pt (140, 40) };
    paint.setDiameter (24.7f);
    SxBrisaneStroke erase;
    // A vertical line down the full height at x = 60, 16 wide, so it reaches about 8 pixels to
    // either side and crosses the paint stroke at its middle point.
    erase.points = { pt (60, 0), pt (60, 119) };
    erase.setDiameter (16.0f);
    erase.strokeStyle = 1;

    const auto first = draw ({ paint, erase });
    const auto second = draw ({ paint, erase });
    const size_t bytes = 160u * 120u;
    EXPECT_EQ (std::memcmp (first->pixels, second->pixels, bytes), 0);

    // The paint stroke covers its points; the erase stroke clears its column.
    const auto paintedOnly = draw ({ paint });
    EXPECT_GT (paintedOnly->pixels[70 * 160 + 60], 200);
    EXPECT_GT (paintedOnly->pixels[20 * 160 + 15], 100);
    EXPECT_EQ (paintedOnly->pixels[110 * 160 + 150], 0);
    // Pixel (60, 70) lies on the erase line and loses coverage. Pixel (15, 20) is 45 pixels away
    // from it, far beyond the radius of 8, so its value stays exactly as painted.
    EXPECT_LT (first->pixels[70 * 160 + 60], paintedOnly->pixels[70 * 160 + 60]);
    EXPECT_EQ (first->pixels[20 * 160 + 15], paintedOnly->pixels[20 * 160 + 15]);

    // Colour, opacity, softness and per-point diameters do not change the coverage.
    auto recoloured = paint;
    recoloured.setColour (0x10203040u);
    recoloured.setOpacity (0.1f);
    recoloured.setSoftness (0.0f);
    // Coverage uses the stroke's single diameter of 24.7. If the per-point list were used, its 200
    // and 1 would change the shape and the comparison below would fail. Style 2 covers just as
    // style 0 does.
    recoloured.brushDiameterList = { 200.0f, 1.0f, 3.0f };
    recoloured.strokeStyle = 2;
    const auto same = draw ({ recoloured });
    EXPECT_EQ (std::memcmp (same->pixels, paintedOnly->pixels, bytes), 0);

    const auto picture = first->toJuceImage();
   #if defined (VELMORIA_OPTIONAL_UI_SHOTS)
    // The picture is written only in builds that define the folder macro, enlarged three times
    // from 160 by 120 so that single pixels can be seen.
    const juce::File dir (VELMORIA_OPTIONAL_UI_SHOTS);
    dir.createDirectory();
    EXPECT_TRUE (savePngFile (picture.rescaled (480, 360, juce::Graphics::lowResamplingQuality), dir.getChildFile ("colour_stroke_coverage.png")));
   #endif
}
