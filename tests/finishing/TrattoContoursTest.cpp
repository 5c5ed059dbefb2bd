/*
 * Renders contour layers over small drawn photos and checks where the ink lands, when the contours
 * are extracted again and how they are laid over the picture below. Apart from one test that
 * compares settings directly, a test builds a document, gives its layer a fixed look with a chosen
 * edge type, renders, and then reads the masks, the build counter or the resulting pixels. The
 * render has to come first because it fills those masks. Documents are built anew inside each
 * test, so no cached mask passes from one test to the next.
 */
#include "TrattoTestSupport.h"

#include "finishing/FinishingRegistration.h"

#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"

namespace
{
    // The thresholds in measure() are in pixels of this size. With a radius of 100 around the
    // centre at 192, the disc ends 92 pixels from the border, which leaves room for the ground
    // area.
    constexpr int fixtureSize = 384;
    constexpr float discRadius = 100.0f;

    /** Mean ink of the mask on the disc's rim, on the open ground and deep inside the disc. */
    struct InkAreas
    {
        float rim = 0.0f, ground = 0.0f, inside = 0.0f;
    };

    // Sorts pixels by their distance from the mask's centre and averages three separate areas. The
    // mask must have pixels in all three, because an empty area would divide zero by zero and
    // return NaN.
    InkAreas measure (const SxImageAlphaByte& mask)
    {
        double sum[3] = {};
        int count[3] = {};
        // The factor k turns mask pixels into fixture pixels, so the limits below also hold for a
        // mask of another size. A mask 192 wide gives k = 2, and a pixel 50 away from its centre
        // counts as 100, on the rim.
        const float c = (float) mask.width / 2.0f, k = (float) fixtureSize / (float) mask.width;
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
            {
                // The half pixel measures from the pixel's centre. At 384 wide, pixel (292, 192)
                // lies at hypot (100.5, 0.5), about 100.5, and so belongs to the rim.
                const float d = std::hypot ((float) x + 0.5f - c, (float) y + 0.5f - c) * k;
                const int border = std::min ({ x, y, mask.width - 1 - x, mask.height - 1 - y });
                int area = -1;
                // The areas leave gaps on purpose: distances from 75 to 97 and from 103 to 125
                // belong to none, so a soft or wide contour does not spoil the flat areas. The
                // ground also skips the outer 13 pixels at full size, where border is 0 to 12.
                if (std::abs (d - discRadius) <= 3.0f)
                    area = 0;
                else if (d > discRadius + 25.0f && border * k > 12)
                    area = 1;
                else if (d < discRadius - 25.0f)
                    area = 2;
                if (area < 0)
                    continue;
                // A double holds the total because a float would start to round once the sum of
                // byte values passes about 16.7 million.
                sum[area] += mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x];
                ++count[area];
            }
        return { (float) (sum[0] / count[0]), (float) (sum[1] / count[1]), (float) (sum[2] / count[2]) };
    }

    /** Light ground with dark horizontal lines two pixels thick every 12 rows. */
    SxRef<SxImageRgbaBytes> stripePhoto (int size)
    {
        SxRef<SxImageRgbaBytes> photo (flatPhoto (size, size, PackedArgb::fromArgb (255, 220, 220, 220)));
        for (int y = 0; y < size; ++y)
            if (y % 12 < 2)
                for (int x = 0; x < size; ++x)
                    photo->pixels[(size_t) y * (size_t) size + (size_t) x] = PackedArgb::fromArgb (255, 40, 40, 40);
        return photo;
    }

    // The expected place of the ink, which also picks the photo: onDarkLines uses the stripes, the
    // other two use the disc.
    enum class InkLies { onEdges, awayFromEdges, onDarkLines };

    struct EdgeCase
    {
        int edgeType;
        InkLies where;
    };

    // Takes one EdgeCase per run, so a failure names a single edge type and the others still run.
    class EdgeTypeTest : public ::testing::TestWithParam<EdgeCase> {};
}

// Each extraction on a drawn photo: the disc's rim for the line finders, the open
// ground for the inverted gradient magnitudes (0, 1, and 5, whose pencil outline is a
// softened gradient magnitude too), the dark lines of a stripe photo for the tone.
TEST_P (EdgeTypeTest, PutsItsInkWhereItsExtractionFindsIt)
{
    const auto edge = GetParam();
    if (edge.where == InkLies::onDarkLines)
    {
        ContourDocument<> doc (stripePhoto (fixtureSize));
        fixedLook (doc.layer->settings, edge.edgeType);
        // Set after fixedLook so that this value is the one in force. Edge type 4 reads the
        // thickness, as the settings table further down expects.
        doc.layer->settings.thickness = 1.0f;
        ASSERT_NE (doc.render(), nullptr);
        const auto* mask = doc.layer->getContourMask();
        ASSERT_NE (mask, nullptr);
        double on = 0.0, off = 0.0;
        int onCount = 0, offCount = 0;
        // The margin of 20 keeps effects at the picture's border out of both means. The modulo
        // test repeats the one in stripePhoto, so rows 24 and 25 are the first dark ones counted.
        for (int y = 20; y < fixtureSize - 20; ++y)
            for (int x = 20; x < fixtureSize - 20; ++x)
            {
                const int v = mask->pixels[(size_t) y * (size_t) fixtureSize + (size_t) x];
                if (y % 12 < 2) { on += v; ++onCount; }
                else            { off += v; ++offCount; }
            }
        // A full mask fails the second limit and an empty one fails the first, so both are needed
        // to show that the ink follows the tone.
        EXPECT_GT (on / onCount, 200.0);
        EXPECT_LT (off / offCount, 20.0);
        return;
    }

    ContourDocument<> doc (discPhoto (fixtureSize, discRadius));
    fixedLook (doc.layer->settings, edge.edgeType);
    ASSERT_NE (doc.render(), nullptr);
    const auto* mask = doc.layer->getContourMask();
    ASSERT_NE (mask, nullptr);
    // The size is checked before measuring, because a mask of another width would be rescaled by k
    // without any notice.
    ASSERT_EQ (mask->width, fixtureSize);

    const auto ink = measure (*mask);
    // Adds the three means to the failures reported below, so one run shows how far each area is
    // from its limit.
    SCOPED_TRACE (testing::Message() << "edge type " << edge.edgeType << ": rim " << ink.rim << ", ground " << ink.ground
                                     << ", inside " << ink.inside);
    if (edge.where == InkLies::onEdges)
    {
        EXPECT_GT (ink.rim, 30.0f);
        EXPECT_LT (ink.ground, 10.0f);
        EXPECT_LT (ink.inside, 10.0f);
    }
    else
    {
        // These types ink flat areas and leave the edge lighter. With the ground at 250, the rim
        // has to stay below 210.
        EXPECT_LT (ink.rim, ink.ground - 40.0f);
        EXPECT_GT (ink.ground, 245.0f);
        EXPECT_GT (ink.inside, 245.0f);
    }
}

// Number 9 lies past the last known type and is expected to ink like type 1. The trailing 9
// therefore checks the fallback, next to types 0 to 6.
INSTANTIATE_TEST_SUITE_P (SevenExtractions, EdgeTypeTest,
                          ::testing::Values (EdgeCase { 0, InkLies::awayFromEdges }, EdgeCase { 1, InkLies::awayFromEdges },
                                             EdgeCase { 2, InkLies::onEdges }, EdgeCase { 3, InkLies::onEdges },
                                             EdgeCase { 4, InkLies::onDarkLines }, EdgeCase { 5, InkLies::awayFromEdges },
                                             EdgeCase { 6, InkLies::onEdges }, EdgeCase { 9, InkLies::awayFromEdges }));


//==============================================================================
// The contour cache

TEST (TrattoContourCache, SettingsThatDoNotShapeTheContoursReuseTheMask)
{
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 0);
    doc.render();
    ASSERT_EQ (doc.layer->getContourBuildCount(), 1);

    auto& s = doc.layer->settings;
    s.strokeColor = PackedArgb::fromArgb (255, 200, 10, 10);
    s.opacity = 0.4f;
    s.lostEdges = 0.5f;
    s.radius = 0.9f;   // not read by edge type 0
    // Marks the layer before rendering, so an unchanged counter means that the mask was reused
    // during a new render.
    doc.layer->markDirty();
    doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 1) << "colour, opacity, lost edges and unused values";
    EXPECT_NE (doc.layer->getStrokeMask(), nullptr) << "lost edges build a stroke mask from the cached contours";

    // No markDirty() from here on: the changed setting alone has to bring the new extraction. The
    // radius is still 0.9 from above, so the later step to 0.2 is a real change for type 3.
    s.edgeType = 3;
    doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 2) << "another edge type extracts again";
    s.radius = 0.2f;
    doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 3) << "the radius shapes type 3";
}

TEST (TrattoContourCache, TheStampOfThePhotoDecidesBetweenReuseAndRebuild)
{
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 0);
    doc.render();
    ASSERT_EQ (doc.layer->getContourBuildCount(), 1);

    // The same pixels in another image object: same stamp, the mask is kept.
    doc.scene.photo = SxRef<SxImageRgbaBytes> (doc.scene.photo->clone());
    doc.layer->markDirty();
    doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 1);

    // Another photo of the same size: a new stamp, the contours are extracted again.
    doc.scene.photo = discPhoto (160, 60.0f);
    // The size stays at 160, so a check of the dimensions alone would wrongly keep the contours of
    // the smaller disc.
    doc.layer->markDirty();
    doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 2);
}

TEST (TrattoContourCache, AnUnknownEdgeTypeExtractsOnEveryRenderWithTheEdgeStrength)
{
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 7);
    const auto first = doc.render();
    // Nothing changes between the two renders, yet two builds are expected, because
    // contourSettingsChanged() reports a change for any type above 6.
    const auto second = doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 2);

    ContourDocument<> strength (discPhoto (160, 40.0f));
    fixedLook (strength.layer->settings, 1);
    const auto reference = strength.render();
    EXPECT_TRUE (sameBytes (*first, *reference)) << "type 7 is drawn as type 1";
}

TEST (TrattoContourCache, AFullSizeRenderFreesTheMasksForTheNextPreview)
{
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 0);
    // Lost edges call for a stroke mask, so the check that it is gone after the full-size render
    // has something to prove.
    doc.layer->settings.lostEdges = 0.3f;
    doc.render (true);
    EXPECT_EQ (doc.layer->getContourMask(), nullptr);
    EXPECT_EQ (doc.layer->getStrokeMask(), nullptr);
    EXPECT_EQ (doc.layer->getPenMask(), nullptr);
    // The counter goes from 1 to 2 although no setting changed, since the freed contour mask has
    // to be built again.
    doc.render();
    EXPECT_EQ (doc.layer->getContourBuildCount(), 2);
}

TEST (TrattoContourCache, SettingsComparisonFollowsTheEdgeType)
{
    // The member pointer lets one loop change a different setting per row; matters tells whether
    // that edge type reads it.
    struct Row { int edgeType; float TrattoSettings::*field; bool matters; };
    const Row rows[] = {
        { 0, &TrattoSettings::detail, false },      { 1, &TrattoSettings::detail, true },
        { 1, &TrattoSettings::radius, false },      { 2, &TrattoSettings::radius, true },
        { 2, &TrattoSettings::extraDetail, true },  { 3, &TrattoSettings::whitePoint, true },
        { 3, &TrattoSettings::extraDetail, false }, { 4, &TrattoSettings::thickness, true },
        { 5, &TrattoSettings::blobRemoval, true },  { 5, &TrattoSettings::smoothing, false },
        { 6, &TrattoSettings::outlineSize, true },  { 6, &TrattoSettings::tensorSmoothing, true },
        { 6, &TrattoSettings::radius, false },      { 6, &TrattoSettings::lostEdges, false },
        { 6, &TrattoSettings::opacity, false },     { 8, &TrattoSettings::detail, true },
    };
    for (const auto& row : rows)
    {
        TrattoSettings s;
        fixedLook (s, row.edgeType);
        const auto snapshot = ContourSnapshot::of (s);
        // Compared once before the change, to show that a later difference comes from the field.
        // Types above 6 already differ here, so the row with type 8 expects true both times.
        EXPECT_EQ (contourSettingsChanged (s, snapshot), row.edgeType > 6) << "unchanged, type " << row.edgeType;
        s.*(row.field) += 0.125f;
        EXPECT_EQ (contourSettingsChanged (s, snapshot), row.matters || row.edgeType > 6) << "type " << row.edgeType;
    }
    TrattoSettings s;
    auto snapshot = ContourSnapshot::of (s);
    s.smoothing = std::nanf ("");
    // Both sides get the same NaN, so the result rests on the comparison itself: NaN != NaN is
    // true, and the settings count as changed.
    snapshot.smoothing = s.smoothing;
    EXPECT_TRUE (contourSettingsChanged (s, snapshot)) << "NaN never equals itself";
}

//==============================================================================
// The composite

TEST (TrattoComposite, OnePhotoColourGivesNoContoursForAnyEdgeType)
{
    // Types 0, 1 and 5 are the telling ones: they ink areas without edges, so a flat photo could
    // come out fully inked. The result must still equal the picture below. Type 7 covers the
    // fallback.
    for (int edgeType = 0; edgeType <= 7; ++edgeType)
    {
        ContourDocument<> doc (flatPhoto (96, 64, PackedArgb::fromArgb (255, 90, 120, 30)));
        fixedLook (doc.layer->settings, edgeType);
        const auto result = doc.render();
        ASSERT_NE (result, nullptr);
        EXPECT_TRUE (sameBytes (*result, *doc.below)) << "edge type " << edgeType;
    }
}

TEST (TrattoComposite, FullInkTurnsPixelsIntoTheStrokeColourAndClearInkLeavesThem)
{
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 3);
    const auto result = doc.render();
    const auto* mask = doc.layer->getContourMask();
    ASSERT_NE (mask, nullptr);
    int full = 0;
    for (size_t i = 0; i < result->getPixelCount(); ++i)
    {
        // Values from 1 to 254 are left out, since they blend the two colours and match neither
        // exactly.
        if (mask->pixels[i] == 255)
        {
            ++full;
            EXPECT_EQ (result->pixels[i], PackedArgb::fromArgb (255, 0, 0, 0));
        }
        else if (mask->pixels[i] == 0)
            EXPECT_EQ (result->pixels[i], doc.below->pixels[i]);
    }
    // Without this count the loop would also pass on a mask that has no full ink at all.
    EXPECT_GT (full, 100);

    // A stroke colour without alpha leaves the picture unchanged.
    doc.layer->settings.strokeColor = PackedArgb::fromArgb (0, 0, 0, 0);
    doc.layer->markDirty();
    EXPECT_TRUE (sameBytes (*doc.render(), *doc.below));
}

TEST (TrattoComposite, ClearHidesTheContoursAndInvertShowsThemAgain)
{
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 3);
    const auto shown = doc.render();
    // If the contours did not show at first, the comparisons after Clear would pass without
    // proving anything.
    ASSERT_FALSE (sameBytes (*shown, *doc.below));

    juce::TextButton clear, invert;
    // The layer has never met these local buttons, so the component ID is what tells it which
    // control changed.
    clear.setComponentID ("clearButton1");
    invert.setComponentID ("invertButton2");
    doc.layer->controlChanged (&clear);
    EXPECT_FALSE (doc.layer->maskEdits.initialFill);
    EXPECT_TRUE (sameBytes (*doc.render(), *doc.below)) << "the cleared pen mask shows nothing";
    // The same picture is checked twice: first with the pen mask as the button left it, then after
    // marking the layer dirty, so both ways to the mask must agree.
    doc.layer->markDirty();
    EXPECT_TRUE (sameBytes (*doc.render(), *doc.below)) << "and the rebuilt one neither";

    doc.layer->controlChanged (&invert);
    EXPECT_TRUE (sameBytes (*doc.render(), *shown));
    doc.layer->markDirty();
    EXPECT_TRUE (sameBytes (*doc.render(), *shown));
    // One undo snapshot for Clear and one for Invert; the renders in between add none.
    EXPECT_EQ (doc.scene.undoSnapshots, 2);
}

TEST (TrattoComposite, RendersTheSameBytesTwice)
{
    for (bool lostEdges : { false, true })
    {
        // Builds a whole new document per call, so the second result cannot come from masks cached
        // by the first.
        const auto once = [&]
        {
            ContourDocument<> doc (discPhoto (200, 60.0f));
            fixedLook (doc.layer->settings, 6);
            doc.layer->settings.lostEdges = lostEdges ? 0.4f : 0.0f;
            return doc.render();
        };
        const auto a = once(), b = once();
        ASSERT_NE (a, nullptr);
        EXPECT_TRUE (sameBytes (*a, *b)) << "lost edges " << lostEdges;
    }
}

TEST (TrattoComposite, ALayerRecreatedByClassNameFromItsSavedKeysRendersTheSamePixels)
{
    // Must run before createLayerByClassName() below, which finds the layer by its registered
    // name.
    registerFinishingLayerPrototypes();
    ContourDocument<> doc (discPhoto (160, 40.0f));
    fixedLook (doc.layer->settings, 3);
    doc.layer->settings.lostEdges = 0.35f;
    doc.layer->settings.strokeColor = PackedArgb::fromArgb (255, 40, 20, 160);
    ManualMaskStroke edit;
    edit.points = { { 30.0f, 30.0f }, { 120.0f, 90.0f } };
    edit.brushSize = 40.0f;
    edit.brushOpacity = 1.0f;
    // The stroke removes contours along its path, so the pixels can only match if the edit
    // survives saving as well as the settings.
    edit.shouldRemove = true;
    doc.layer->maskEdits.strokes.push_back (edit);
    const auto original = doc.render();

    SxPropertySet set;
    doc.layer->saveSettings (set, nullptr);
    auto made = createLayerByClassName (getLayerClassName (*doc.layer));
    ASSERT_NE (dynamic_cast<Tratto*> (made.get()), nullptr);
    // The new layer is tied to the same scene and drawn over the same picture below, which leaves
    // the loaded keys as the only source of a difference.
    made->visitOwner (&doc.scene);
    made->loadSettings (set, nullptr);
    RenderRequest request = requestOver (doc.scene, doc.below.get());
    auto* again = made->getRenderedImage (request);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (sameBytes (*original, *again));
}
