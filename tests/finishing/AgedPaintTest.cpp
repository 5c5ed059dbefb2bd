/*
 * Tests the aged-paint finish at three levels: the crack generator alone, the settings and mask of
 * a layer, and the composite over a painting. The generator tests hand a photo and settings
 * straight to renderCrackImages() and examine its colour image, its shade image and its growth
 * counts. The layer tests mostly use a document whose settings crackLook() fixes, because a new
 * layer starts with random values. The composite tests compare repeated, split and single-threaded
 * results byte for byte, so equal settings over an equal painting must give equal cracks.
 */
#include "TrattoTestSupport.h"

#include "finishing/FinishingRegistration.h"
#include "finishing/aged/AgedGenerateThread.h"
#include "finishing/aged/AgedPaint.h"
#include "finishing/aged/CrackPattern.h"

#include "layers/LayerRegistry.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SystemHelpers.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxCrackBrush.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
    /** A mid-grey painting with a darker band, opaque. */
    SxRef<SxImageRgbaBytes> paintingPhoto (int width, int height)
    {
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The left third becomes (90, 70, 50) and the rest (170, 150, 130); the
                // subtractions stay above 0, so no channel wraps.
                const auto v = (std::uint8_t) (x < width / 3 ? 90 : 170);
                photo->pixels[(size_t) y * (size_t) width + (size_t) x] = PackedArgb::fromArgb (255, v, (std::uint8_t) (v - 20), (std::uint8_t) (v - 40));
            }
        return photo;
    }

    // Sets all the crack settings the tests rely on, so that a test can change one and put the
    // difference down to it. The direction is pi/2, which runs down the picture.
    void crackLook (AgedPaintSettings& s, int style = 0, float variation = 0.3f)
    {
        s.crackStyle = style;
        s.spacing = 0.4f;
        s.branching = 0.5f;
        s.irregularity = 0.5f;
        s.alignment = 0.5f;
        s.paintSensitivity = 0.5f;
        s.depth = 0.6f;
        s.shadowColorStrength = 0.8f;
        s.shadowColor = PackedArgb::fromArgb (255, 30, 20, 10);
        s.variation = variation;
        s.direction = 1.5707963f;
    }

    struct CrackImages
    {
        SxRef<SxImageRgbaBytes> colour;
        SxRef<SxImageAlphaByte> shade;
        CrackGrowthStats stats;
    };

    // Calls the generator without a layer, so no mask, opacity or blending comes between the
    // cracks and the checks. Both images take the painting's size, and the painting is passed in
    // both picture arguments.
    CrackImages cracksOver (const SxImageRgbaBytes& below, const AgedPaintSettings& s, float scale = 1.0f)
    {
        CrackImages r;
        r.colour = sxAdopt (SxImageRgbaBytes::createBlank (below.width, below.height));
        r.shade = sxAdopt (SxImageAlphaByte::createBlank (below.width, below.height));
        r.stats = renderCrackImages (s, below, &below, scale, false, *r.colour, *r.shade);
        return r;
    }

    // Counts even the faintest trace of colour, soft edges included; a test that wants clearly
    // visible lines needs a higher limit than this.
    size_t coveredPixels (const SxImageRgbaBytes& colour)
    {
        size_t n = 0;
        for (size_t i = 0; i < colour.getPixelCount(); ++i)
            n += PackedArgb::getAlpha (colour.pixels[i]) != 0 ? 1 : 0;
        return n;
    }

    /** A document of one aged-paint layer (class T) over the painting. */
    template <typename T = AgedPaint>
    struct AgedDocument : LayerOverImage<T>
    {
        explicit AgedDocument (int width = 320, int height = 240)
            : LayerOverImage<T> (paintingPhoto (width, height))
        {
            auto* layer = this->addLayer();
            // Replaces the random values of a new layer. Together with full opacity and the fill
            // below, it lets the cracks appear over the whole painting unless a test edits the
            // mask.
            crackLook (layer->settings);
            layer->opacity = 1.0f;
            layer->maskEdits.initialFill = true;
        }
    };
}

//==============================================================================
TEST (CrackParametersTest, BranchingAndCrackSpaceFollowTheFormulas)
{
    struct Case { int width, height; float branching, spacing; float s; int sw, sh; float maxLenFactor, branchProb, fadeFactor; };
    // s scales the painting to the working size: 4000 x 0.75 = 3000 and 3000 x 0.75 = 2250, while
    // 800 x 3.75 = 3000. The last three columns move in a straight line with branching: from 0 to
    // 1 the length factor goes from 0.55 to 0.90, so 0.5 gives 0.725. The branch probability falls
    // as branching rises.
    const Case cases[] = {
        { 4000, 3000, 0.0f, 0.5f, 0.75f, 3000, 2250, 0.55f, 0.0144f, 0.38f },
        { 4000, 3000, 1.0f, 0.5f, 0.75f, 3000, 2250, 0.90f, 0.0102f, 0.59f },
        { 3000, 4000, 0.5f, 0.5f, 0.75f, 2250, 3000, 0.725f, 0.0123f, 0.485f },
        { 1, 500, 0.5f, 0.5f, 1.0f, 1, 500, 0.725f, 0.0123f, 0.485f },
        { 800, 800, 0.5f, 0.0f, 3000.0f / 800.0f, 3000, 3000, 0.725f, 0.0123f, 0.485f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " branching " + juce::String (c.branching));
        AgedPaintSettings s;
        s.branching = c.branching;
        s.spacing = c.spacing;
        const auto p = computeCrackParameters (s, c.width, c.height);
        EXPECT_NEAR (p.s, c.s, 1.0e-4f);
        EXPECT_EQ (p.sw, c.sw);
        EXPECT_EQ (p.sh, c.sh);
        // Dividing by ten cells takes the cell size out of the length, so the expected factor
        // depends on branching and not on the spacing.
        EXPECT_NEAR (p.maxLen / (p.cellX * 10.0f), c.maxLenFactor, 1.0e-4f);
        EXPECT_NEAR (p.branchProb, c.branchProb, 1.0e-5f);
        EXPECT_NEAR (p.fadeFactor, c.fadeFactor, 1.0e-4f);
        // The cells keep a width and height of at least 8 even for a painting one pixel wide and
        // for a spacing of 0.
        EXPECT_GE (p.cellX, 8.0f);
        EXPECT_GE (p.cellY, 8.0f);
    }
}

TEST (CrackPatternTest, SameSeedSameBytesOtherSeedOtherCracks)
{
    auto photo = paintingPhoto (1024, 683);   // render scale 1: three-pixel cracks
    AgedPaintSettings s;
    crackLook (s);
    const auto a = cracksOver (*photo, s);
    const auto b = cracksOver (*photo, s);
    // Without stamps both images would be empty and the comparisons below would pass for nothing.
    ASSERT_GT (a.stats.stamps, 0);
    EXPECT_TRUE (sameBytes (*a.colour, *b.colour));
    EXPECT_TRUE (sameBytes (*a.shade, *b.shade));
    EXPECT_EQ (a.stats.steps, b.stats.steps);

    // The cracks are thin lines, not a wash: a small share of the picture is covered.
    const double share = (double) coveredPixels (*a.colour) / (double) a.colour->getPixelCount();
    EXPECT_GT (share, 0.01);
    EXPECT_LT (share, 0.5);

    // Only the variation changes, from 0.3 to 0.71, so it alone has to act as the seed.
    crackLook (s, 0, 0.71f);
    const auto c = cracksOver (*photo, s);
    EXPECT_FALSE (sameBytes (*a.colour, *c.colour));

    // Linear cracks follow the direction: along pi/2 they run down the picture, so
    // covered pixels continue mostly straight down rather than sideways.
    long long vertical = 0, horizontal = 0;
    const auto& img = *a.colour;
    // The last row and column are left out because the loop looks one pixel down and one to the
    // right.
    for (int y = 0; y + 1 < img.height; ++y)
        for (int x = 0; x + 1 < img.width; ++x)
            if (PackedArgb::getAlpha (img.getPixel (x, y)) != 0)
            {
                // A crack three pixels wide and 20 long running down gives 3 x 19 = 57 pairs
                // downwards but only 2 x 20 = 40 sideways, so the larger sum shows the direction
                // whatever the number of cracks.
                vertical += PackedArgb::getAlpha (img.getPixel (x, y + 1)) != 0 ? 1 : 0;
                horizontal += PackedArgb::getAlpha (img.getPixel (x + 1, y)) != 0 ? 1 : 0;
            }
    EXPECT_GT (vertical, horizontal);
}

// A painting of any size shows its cracks: a small one's are one-pixel grooves, as a
// 700-pixel painting's (a dab a pixel across stamped nothing: a 512-pixel painting
// had no crack at all); from there up they widen with the painting, as before.
TEST (CrackPatternTest, SmallPaintingsShowTheirCracksAndLargeOnesKeepTheirWidth)
{
    struct Case { float scale; float diameter; };
    // The values fit three times the scale cut to a whole number, but not below 2: 1.4 x 3 = 4.2
    // gives 4 and 3.90625 x 3 = 11.7 gives 11, while 0.3 stays at 2.
    const Case diameters[] = { { 0.0f, 2.0f }, { 0.3f, 2.0f }, { 0.5f, 2.0f }, { 0.7f, 2.0f }, { 1.0f, 3.0f }, { 1.4f, 4.0f },
                               { 3.90625f, 11.0f } };
    for (const auto& c : diameters)
        EXPECT_EQ (crackBrushDiameter (c.scale), c.diameter) << "scale " << c.scale;

    for (const int width : { 300, 512 })
    {
        SCOPED_TRACE (width);
        auto photo = paintingPhoto (width, width * 2 / 3);
        AgedPaintSettings s;
        crackLook (s);
        // The scale is the width relative to 1024: about 0.29 for 300 pixels and 0.5 for 512. Both
        // fall where the brush stays at its smallest diameter.
        const auto r = cracksOver (*photo, s, (float) width / 1024.0f);
        // Pixels the crack colour covers at half its strength or more: lines, not a wash.
        size_t lined = 0;
        for (size_t i = 0; i < r.colour->getPixelCount(); ++i)
            lined += PackedArgb::getAlpha (r.colour->pixels[i]) >= 22 ? 1 : 0;
        const double covered = (double) lined / (double) r.colour->getPixelCount();
        size_t grooved = 0;
        // 127 is the flat shade that leaves the painting as it is. A pixel counts when it departs
        // by 8 or more either way, at 119 or below or at 135 or above, so both sides of a groove
        // are included.
        for (size_t i = 0; i < r.shade->getPixelCount(); ++i)
            grooved += std::abs ((int) r.shade->pixels[i] - 127) >= 8 ? 1 : 0;
        EXPECT_GT (covered, 0.03);
        EXPECT_LT (covered, 0.5);
        EXPECT_GT ((double) grooved / (double) r.shade->getPixelCount(), 0.02) << "the grooves are not lit";
    }
}

TEST (CrackPatternTest, WalksStayBoundedWhateverTheStoredValues)
{
    auto photo = paintingPhoto (160, 120);
    // A comparison with NaN is false, so a limit written as a plain comparison can let it through;
    // that makes it a case of its own beside the huge and negative values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; float spacing, branching, irregularity, depth, variation; };
    const Case cases[] = {
        { "slider range", 0.5f, 0.5f, 0.5f, 0.5f, 0.2f },
        { "huge spacing and length", 1.0e6f, -1.0e6f, 1.0f, 1.0f, 0.4f },
        { "negative everything", -50.0f, 50.0f, -20.0f, -3.0f, -7.0f },
        { "not numbers", nan, nan, nan, nan, nan },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AgedPaintSettings s;
        crackLook (s);
        s.spacing = c.spacing;
        s.branching = c.branching;
        s.irregularity = c.irregularity;
        s.depth = c.depth;
        s.variation = c.variation;
        // Returning at all is part of the check, because a walk without an end would hang here.
        const auto r = cracksOver (*photo, s);
        const long long walkers = (long long) r.stats.seeds + r.stats.branches;
        // A walker begins as a seed or as a branch of another walker, and takes at most twice
        // kMaxCrackLife plus one steps. The product is formed in 64 bits so that many walkers
        // cannot overflow it.
        EXPECT_LE (r.stats.steps, walkers * (long long) (2.0f * kMaxCrackLife + 1.0f));
        // A step puts down one stamp or none.
        EXPECT_LE (r.stats.stamps, r.stats.steps);
    }
}

TEST (CrackPatternTest, TransparentPaintGetsNoCracksAndBlackPaintIsSpared)
{
    auto photo = paintingPhoto (300, 200);
    // The painted side is the left one; the loop below starts at half the width and expects
    // nothing from there on.
    auto half = halfPainted (*photo);
    AgedPaintSettings s;
    crackLook (s);
    const auto r = cracksOver (*half, s);
    // Makes sure the painted half did crack, since an empty image would meet the checks on the
    // other half as well.
    ASSERT_GT (coveredPixels (*r.colour), 0u);
    for (int y = 0; y < half->height; ++y)
        for (int x = half->width / 2; x < half->width; ++x)
        {
            ASSERT_EQ (PackedArgb::getAlpha (r.colour->getPixel (x, y)), 0);
            ASSERT_EQ (r.shade->pixels[(size_t) y * (size_t) half->width + (size_t) x], 127);   // flat: no change
        }

    // Full sensitivity over black paint: every crack seeded there has no depth.
    SxRef<SxImageRgbaBytes> black (flatPhoto (200, 150, PackedArgb::fromArgb (255, 0, 0, 0)));
    // The only setting changed from the half-painted run, where it was 0.5. A crack without depth
    // puts down no stamp, so the count and the colour image both stay at zero.
    s.paintSensitivity = 1.0f;
    const auto none = cracksOver (*black, s);
    EXPECT_EQ (none.stats.stamps, 0);
    EXPECT_EQ (coveredPixels (*none.colour), 0u);
}

//==============================================================================
TEST (AgedPaintSettingsTest, RoundTripAndMissingKeys)
{
    AgedDocument<> doc;
    auto& layer = *doc.layer;
    crackLook (layer.settings, 1, 0.61f);
    layer.settings.spacing = 3.5f;   // outside the slider range: kept as stored
    layer.maskEdits.strokes.push_back (strokeAcross (60.0f, 30.0f, 0.75f, false));

    SxPropertySet saved;
    layer.saveSettings (saved, nullptr);
    // The keys of a stroke end in its index, and with one stroke stored that is 0. The colour is
    // saved as four separate channels.
    for (const char* key : { "crackStyle", "spacing", "branching", "irregularity", "alignment", "paintSensitivity", "depth",
                             "shadowColorStrength", "shadowColor.red", "shadowColor.green", "shadowColor.blue",
                             "shadowColor.alpha", "variation", "direction", "initialFill", "docSize.x", "docSize.y",
                             "pointMaskListCount", "pointList0", "brushSize0", "brushOpacity0", "shouldRemove0" })
        EXPECT_TRUE (saved.containsKey (key)) << key;

    AgedPaint copy;
    // The layer needs its scene before loading, because strokes are scaled from the saved document
    // size to the scene's. Both are 320 x 240 here, so the brush size stays 30.
    copy.visitOwner (&doc.scene);
    copy.loadSettings (saved, nullptr);
    EXPECT_EQ (copy.settings.crackStyle, 1);
    EXPECT_FLOAT_EQ (copy.settings.spacing, 3.5f);
    EXPECT_FLOAT_EQ (copy.settings.variation, 0.61f);
    EXPECT_EQ (copy.settings.shadowColor, layer.settings.shadowColor);
    EXPECT_FLOAT_EQ (copy.opacity, layer.opacity);
    ASSERT_EQ (copy.maskEdits.strokes.size(), 1u);
    EXPECT_FLOAT_EQ (copy.maskEdits.strokes[0].brushSize, 30.0f);

    // A set with only the layer keys: linear, every value 0, transparent black, no fill.
    SxPropertySet bare;
    // Calling the base version by name leaves out everything the aged-paint class would write.
    layer.Layer::saveSettings (bare, nullptr);
    AgedPaint empty;
    empty.visitOwner (&doc.scene);
    empty.loadSettings (bare, nullptr);
    EXPECT_EQ (empty.settings.crackStyle, 0);
    // A missing key gives 0 and does not leave the random value that the new layer was built with.
    EXPECT_EQ (empty.settings.spacing, 0.0f);
    EXPECT_EQ (empty.settings.depth, 0.0f);
    EXPECT_EQ (empty.settings.direction, 0.0f);
    EXPECT_EQ (empty.settings.shadowColor, 0u);
    EXPECT_FALSE (empty.maskEdits.initialFill);
    EXPECT_TRUE (empty.maskEdits.strokes.empty());

    // A new layer is random: two differ, and the colour and direction keep their start values.
    AgedPaint a, b;
    EXPECT_NE (a.settings.variation, b.settings.variation);
    EXPECT_EQ (a.settings.shadowColor, PackedArgb::fromArgb (255, 255, 255, 255));
    EXPECT_NEAR (a.settings.direction, 1.5707963f, 1.0e-6f);
    // The starting opacity is drawn as well, so only its range from 0.3 to 0.65 can be checked.
    EXPECT_GE (a.opacity, 0.3f);
    EXPECT_LE (a.opacity, 0.65f);
}

//==============================================================================
TEST (AgedPaintMaskTest, StrokesRaiseAndLowerTheMaskAndInvertRoundTrips)
{
    AgedDocument<> doc;
    auto& layer = *doc.layer;
    layer.maskEdits.initialFill = false;
    layer.maskEdits.strokes.push_back (strokeAcross (60.0f, 40.0f, 0.75f, false));
    SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (320, 240));
    layer.buildEffectMask (*mask);
    // The index is row 60, column 100, on the line of the stroke. Row 200 below is 140 pixels
    // away, out of reach of a brush of size 40.
    EXPECT_EQ (mask->pixels[60 * 320 + 100], 191);   // int (255 x 0.75) under the full dab
    EXPECT_EQ (mask->pixels[200 * 320 + 100], 0);

    layer.maskEdits.initialFill = true;
    // The opposite case: a removing stroke at full opacity takes the filled mask down to 0 along
    // its line and leaves the far row at 255.
    layer.maskEdits.strokes = { strokeAcross (60.0f, 40.0f, 1.0f, true) };
    layer.buildEffectMask (*mask);
    EXPECT_EQ (mask->pixels[60 * 320 + 100], 0);
    EXPECT_EQ (mask->pixels[200 * 320 + 100], 255);

    // A stroke without points has a size and an opacity but nowhere to paint, and must leave the
    // mask as the fill made it.
    ManualMaskStroke empty;
    empty.brushSize = 50.0f;
    empty.brushOpacity = 1.0f;
    layer.maskEdits.strokes = { empty };
    layer.buildEffectMask (*mask);
    EXPECT_EQ (mask->pixels[60 * 320 + 100], 255);

    // One stroke adds and the other removes, so inverting has to flip each flag for itself;
    // setting them all to one value would not come back after the second call.
    layer.maskEdits.strokes = { strokeAcross (60.0f, 40.0f, 0.75f, false), strokeAcross (120.0f, 20.0f, 1.0f, true) };
    const auto before = layer.maskEdits.strokes;
    const bool fill = layer.maskEdits.initialFill;
    layer.invertMaskEdits();
    EXPECT_NE (layer.maskEdits.initialFill, fill);
    layer.invertMaskEdits();
    EXPECT_EQ (layer.maskEdits.initialFill, fill);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (layer.maskEdits.strokes[i].shouldRemove, before[i].shouldRemove);

    // Loading into a document twice the saved size doubles the strokes.
    SxPropertySet saved;
    layer.saveSettings (saved, nullptr);
    // The saved size is halved instead of building a larger document: 320 / 160 = 2 and 240 / 120
    // = 2. The brush of 40 becomes 80 and the stroke's height of 60 becomes 120.
    saved.setFloat ("docSize.x", 160.0f);
    saved.setFloat ("docSize.y", 120.0f);
    AgedPaint big;
    big.visitOwner (&doc.scene);
    big.loadSettings (saved, nullptr);
    ASSERT_EQ (big.maskEdits.strokes.size(), 2u);
    EXPECT_FLOAT_EQ (big.maskEdits.strokes[0].brushSize, 80.0f);
    EXPECT_FLOAT_EQ (big.maskEdits.strokes[0].points[0].x, 40.0f);
    EXPECT_FLOAT_EQ (big.maskEdits.strokes[0].points[0].y, 120.0f);

    // A new photo drops the strokes, keeps the fill.
    big.sourceChanged (nullptr, false);
    EXPECT_TRUE (big.maskEdits.strokes.empty());
}

TEST (AgedPaintMaskTest, DensityBandsFormTheBaseOnlyWithinAnOutline)
{
    // Density bands shape the cracks only together with the outlines of a selective
    // mask, and only from two bands on; a lone band, or bands without an outline, leave
    // the base to the outline or to the initial fill.
    const auto band = [] (const SxBezierCurve& outline)
    {
        SelectMaskData data;
        data.curves = { outline };
        return data;
    };
    const SelectMaskData bandA = band (square (100, 0, 300, 100, true)), bandB = band (square (200, 0, 300, 200, true));
    // One probe for each column of the table below, so the expected values read from left to right
    // in this order.
    const StrokePoint probes[] = { { 50, 50 }, { 120, 50 }, { 250, 50 }, { 250, 150 }, { 50, 200 } };
    //                              outline   outline, A   A and B      B only       none
    struct Case { const char* name; bool outline; int bands; bool fill; std::array<int, 5> expected; };
    // With two bands each adds 127, the whole part of 255 / 2. A probe in both therefore reaches
    // 254 and not 255, and the first probe, inside the outline but in no band, drops to 0. With
    // one band the outline alone decides, at full strength.
    const Case cases[] = {
        { "neither, fill on", false, 0, true, { 255, 255, 255, 255, 255 } },
        { "neither, fill off", false, 0, false, { 0, 0, 0, 0, 0 } },
        { "a band without an outline", false, 1, true, { 255, 255, 255, 255, 255 } },
        { "two bands without an outline", false, 2, false, { 0, 0, 0, 0, 0 } },
        { "an outline without a band", true, 0, true, { 255, 255, 0, 0, 0 } },
        { "an outline and a band", true, 1, true, { 255, 255, 0, 0, 0 } },
        { "an outline and two bands", true, 2, true, { 0, 127, 254, 127, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AgedDocument<> doc;
        auto& layer = *doc.layer;
        layer.maskEdits.initialFill = c.fill;
        if (c.outline)
            layer.maskEdits.selectMask.curves = { square (20, 20, 140, 140, true) };
        const SelectMaskData* bands[] = { &bandA, &bandB };
        for (int b = 0; b < c.bands; ++b)
            layer.maskEdits.densityBands.push_back (*bands[b]);

        SxRef<SxImageAlphaByte> mask (SxImageAlphaByte::createBlank (320, 240));
        // An arbitrary value that none of the cases expects, so a pixel that buildEffectMask()
        // failed to write would show up as 77.
        mask->fill (77);
        layer.buildEffectMask (*mask);
        for (size_t i = 0; i < std::size (probes); ++i)
            EXPECT_EQ ((int) mask->pixels[(size_t) probes[i].y * 320 + (size_t) probes[i].x], c.expected[i])
                << "at " << probes[i].x << ", " << probes[i].y;
        // Bands do not count as a selective mask; only the outline does.
        EXPECT_EQ (layer.hasSelectMask(), c.outline);

        // Invert flips what forms the base: the bands where they do, else the outline.
        if (c.outline)
        {
            layer.invertSelectMask();
            // With two bands the flag turns true and the outline stays positive. With fewer the
            // flag stays false and the outline's positivePath turns false.
            EXPECT_EQ (layer.maskEdits.densityBandsInverted, c.bands >= 2);
            EXPECT_EQ (layer.maskEdits.selectMask.curves[0].positivePath, c.bands >= 2);
        }
    }
}

//==============================================================================
TEST (AgedPaintCompositeTest, SplitEqualsOneThreadAndRepeatsByteForByte)
{
    AgedDocument<> doc (400, 300);
    auto& layer = *doc.layer;
    // Only the left half is aged.
    layer.maskEdits.initialFill = false;
    ManualMaskStroke left;
    // The points lie on a 20-pixel grid, closer than the brush size of 60, so the dabs overlap
    // without gaps. The last column is x = 140, which keeps the stroke well clear of x = 250,
    // where the test begins to demand untouched pixels.
    for (float y = 0.0f; y <= 300.0f; y += 20.0f)
        for (float x = 0.0f; x <= 150.0f; x += 20.0f)
            left.points.push_back ({ x, y });
    left.brushSize = 60.0f;
    left.brushOpacity = 1.0f;
    layer.maskEdits.strokes = { left };

    const auto first = doc.render();
    ASSERT_NE (first, nullptr);
    // Taken between the two renders, so the check below sees only the split made by the second
    // one.
    const int splitsBefore = layer.getSplitCount();
    const auto second = doc.render();
    EXPECT_TRUE (sameBytes (*first, *second));
    // With a single processor the work is not divided, and the count says nothing.
    if (getCachedCpuCount() > 1)
        EXPECT_EQ (layer.getSplitCount(), splitsBefore + 1);

    // The same composite on one thread.
    auto request = requestOver (doc.scene, doc.below.get());
    // Called directly, this does the whole rectangle on the calling thread and leaves its result
    // in the layer's output image. Equality with the split render shows that the dividing line
    // between the parts leaves no trace.
    layer.compositeRows (request, doc.below->getPixelRect());
    EXPECT_TRUE (sameBytes (*first, *layer.getOutputImage()));

    // Cracks show where the mask is set, the right side stays the painting.
    long long changedLeft = 0, changedRight = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
        {
            const bool changed = first->getPixel (x, y) != doc.below->getPixel (x, y);
            (x < 150 ? changedLeft : changedRight) += changed ? 1 : 0;
            // Columns 150 to 249 take in the edge of the brush and are left unchecked; from 250 on
            // a single changed pixel ends the test.
            if (x >= 250)
                ASSERT_FALSE (changed) << x << ", " << y;
        }
    EXPECT_GT (changedLeft, 500);

    // A full-size composite frees the colour image; the next preview renders again.
    layer.getRenderedImage (requestOver (doc.scene, doc.below.get(), true));
    EXPECT_EQ (layer.getCrackColour(), nullptr);
    // The colour image is gone, so it has to be made again from the settings, and the result must
    // not differ from the first.
    const auto again = doc.render();
    EXPECT_TRUE (sameBytes (*first, *again));
}

TEST (AgedPaintCompositeTest, FinishFormKeepsSmallRegionsOnOneThread)
{
    AgedPaintSubLayer finish;
    EXPECT_EQ (finish.getSubLayerStage(), Layer::stageAfter);
    EXPECT_FALSE (finish.usesPaintSensitivity());
    AgedPaint layer;
    // One processor would give false in each case, so the limits can only be seen with more.
    if (getCachedCpuCount() > 1)
    {
        // The last two numbers are the last column and row, both included: (256 + 1) x (254 + 1) =
        // 65535, one short of the 65536 at which the finish form splits. A single row cannot be
        // divided, however long it is.
        EXPECT_FALSE (finish.splitsComposite ({ 0.0f, 0.0f, 256.0f, 254.0f }));   // 65535 pixels
        EXPECT_FALSE (finish.splitsComposite ({ 0.0f, 0.0f, 65534.0f, 0.0f }));   // one row
        EXPECT_FALSE (finish.splitsComposite ({ 0.0f, 0.0f, 32766.0f, 1.0f }));   // 65534 pixels
        EXPECT_TRUE (finish.splitsComposite ({ 0.0f, 0.0f, 255.0f, 255.0f }));    // 65536 pixels
        // The plain layer has no such size limit: 4 x 2 = 8 pixels are split, but the single row 5
        // of the next line is not.
        EXPECT_TRUE (layer.splitsComposite ({ 0.0f, 0.0f, 3.0f, 1.0f }));
        EXPECT_FALSE (layer.splitsComposite ({ 0.0f, 5.0f, 300.0f, 5.0f }));
    }
}

TEST (AgedPaintCompositeTest, SavedStackRecreatedByClassNameRendersTheSamePixels)
{
    // Must come before the lookups by class name below, which are expected to find the finishing
    // layers.
    registerFinishingLayerPrototypes();
    AgedDocument<> doc (256, 192);
    const auto original = doc.render();
    SxPropertySet saved;
    doc.layer->saveSettings (saved, nullptr);

    auto made = createLayerByClassName ("AgedPaint");
    ASSERT_NE (made, nullptr);
    // The factory hands back a general layer. The cast checks its real class and gives access to
    // its own members, while made remains the owner.
    auto* copy = dynamic_cast<AgedPaint*> (made.get());
    ASSERT_NE (copy, nullptr);
    // The same order as in the document: scene first, then settings, so that stored positions can
    // be related to the scene's size.
    copy->visitOwner (&doc.scene);
    copy->loadSettings (saved, nullptr);
    auto* result = copy->getRenderedImage (requestOver (doc.scene, doc.below.get()));
    ASSERT_NE (result, nullptr);
    EXPECT_TRUE (sameBytes (*original, *result));

    // The finish form has its own name and its own creating function, so both registrations are
    // covered.
    EXPECT_NE (createSubLayerByClassName ("AgedPaintSubLayer"), nullptr);
    // Done while made still holds the layer, which is destroyed at the end of the test; afterwards
    // the reference would be dangling.
    releaseAgedWorkerFor (*copy);
}
