/*
 * Checks how two palette knife sheets are packed into one atlas and how the guide images for oil
 * fusion are made. The inputs are synthetic, such as plain coloured sheets, seeded noise and small
 * fields, so most expected values can be worked out by hand. The atlas tests read the packed
 * pixels and parse the frame list that comes with them. The guide tests smear noise along a flow
 * grid, build stripe and gating images, and finally derive a flow grid from a picture. Only that
 * last test needs a GL context, and it is skipped without one.
 */
#include "effects/oilfusion/OilFusionGuides.h"
#include "effects/paletteknife/KnifeAtlas.h"

#include "core/formats/SafeXml.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "imaging/fields/FloatField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>

namespace
{
    SxRef<SxImageRgbaBytes> filled (int w, int h, std::uint32_t word)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        image->fill (word);
        return image;
    }

    /** A frame list of rectangles (x, y, width, height). */
    juce::String frameList (const std::vector<std::array<int, 4>>& frames, std::optional<int> declaredCount = {})
    {
        SxPropertySet set;
        // The declared count can be made to disagree with the frames written, which the tests use
        // for 0, negative and huge counts.
        set.setInt ("count", declaredCount.value_or ((int) frames.size()));
        for (size_t i = 0; i < frames.size(); ++i)
        {
            // Keys count from 1, so the first frame is written as 1_x, 1_y, 1_width and 1_height.
            const juce::String n ((int) i + 1);
            set.setInt (n + "_x", frames[i][0]);
            set.setInt (n + "_y", frames[i][1]);
            set.setInt (n + "_width", frames[i][2]);
            set.setInt (n + "_height", frames[i][3]);
        }
        return SxPropertySet::toOneLineDocument (*set.createXml());
    }

    SxPropertySet parse (const juce::String& text)
    {
        SxPropertySet set;
        // Text that doesn't parse leaves the set empty. Lookups then return their defaults, and
        // the expectations fail without a crash.
        if (auto root = SafeXml::parse (text))
            set.readFromXml (*root);
        return set;
    }

    /** Two sheets: 200 x 100 (two frames, opaque red) and 300 x 80 (one frame, opaque green). */
    struct TwoSheets
    {
        // The images are declared before sources because members are initialised in order and
        // sources takes their pointers.
        SxRef<SxImageRgbaBytes> knife = filled (200, 100, PackedArgb::fromArgb (255, 255, 0, 0));
        SxRef<SxImageRgbaBytes> knifeNormal = filled (200, 100, PackedArgb::fromArgb (255, 100, 150, 200));
        SxRef<SxImageRgbaBytes> flat = filled (300, 80, PackedArgb::fromArgb (255, 0, 255, 0));
        SxRef<SxImageRgbaBytes> flatNormal = filled (300, 80, PackedArgb::fromArgb (255, 90, 160, 210));
        // Holds plain pointers into the members above. A test that replaces one of those images
        // has to set the matching pointer again. The last number of each entry comes back as the
        // stroke width scale of that sheet's frames.
        std::array<KnifeSheetSource, 2> sources {{
            { "PaletteKnife-1", knife.get(), knifeNormal.get(), frameList ({ { 0, 0, 100, 100 }, { 100, 20, 100, 80 } }), 1.0f },
            { "Flat-1", flat.get(), flatNormal.get(), frameList ({ { 10, 0, 280, 80 } }), 2.0f },
        }};
    };

    /** Pearson correlation of cells one step apart along x (dx = 1) or y (dy = 1). */
    double neighbourCorrelation (const std::vector<float>& v, int W, int H, int dx, int dy)
    {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
        int n = 0;
        // The bounds keep the partner cell inside the grid: 64 x 48 cells with dx = 1 give 63 * 48
        // = 3024 pairs.
        for (int y = 0; y + dy < H; ++y)
            for (int x = 0; x + dx < W; ++x)
            {
                const double a = v[(size_t) (y * W + x)], b = v[(size_t) ((y + dy) * W + x + dx)];
                sa += a; sb += b; saa += a * a; sbb += b * b; sab += a * b; ++n;
            }
        const double cov = sab / n - (sa / n) * (sb / n);
        // Covariance over the root of both variances. The values have to vary, since a constant
        // field has no variance to divide by.
        return cov / std::sqrt ((saa / n - (sa / n) * (sa / n)) * (sbb / n - (sb / n) * (sb / n)));
    }

    // The same direction in each cell, so the expected smear is the same everywhere. Callers pass
    // vectors of length 1.
    FlowGrid uniformFlow (int W, int H, float x, float y)
    {
        FlowGrid grid;
        grid.width = W;
        grid.height = H;
        grid.directions.assign ((size_t) W * (size_t) H, { x, y });
        return grid;
    }
}

//==============================================================================
TEST (KnifeAtlas, PacksBothSheetsSideBySideAtHalfSizeWithOneFrameList)
{
    TwoSheets s;
    // The pixels are expected to be the same in both modes; only the numbers in the frame list
    // differ.
    for (const bool preview : { false, true })
    {
        SCOPED_TRACE (preview ? "preview" : "full render");
        const auto atlas = combineKnifeSheets (s.sources, preview);
        ASSERT_TRUE (atlas.isValid());
        // The halves are 100 x 50 and 150 x 40. With the gap the width is 100 + 4 + 150 = 254, and
        // the taller sheet sets the height.
        EXPECT_EQ (atlas.colour->width, 254);
        EXPECT_EQ (atlas.colour->height, 50);
        EXPECT_EQ (atlas.normal->width, 254);
        EXPECT_EQ (atlas.secondSheetX, 104);
        EXPECT_EQ (atlas.frameCount, 3);

        // Pixels: sheet 0 at the left, a transparent 4-pixel gap, sheet 1 from x = 104,
        // the rows below sheet 1's 40 transparent; the normal map is flat outside the sheets.
        EXPECT_EQ (atlas.colour->getPixel (50, 25), PackedArgb::fromArgb (255, 255, 0, 0));
        EXPECT_EQ (PackedArgb::getAlpha (atlas.colour->getPixel (102, 10)), 0);
        EXPECT_EQ (atlas.colour->getPixel (104, 10), PackedArgb::fromArgb (255, 0, 255, 0));
        // The last pixel of sheet 1: 104 + 150 - 1 across and 40 - 1 down.
        EXPECT_EQ (atlas.colour->getPixel (253, 39), PackedArgb::fromArgb (255, 0, 255, 0));
        EXPECT_EQ (PackedArgb::getAlpha (atlas.colour->getPixel (200, 45)), 0);
        EXPECT_EQ (atlas.normal->getPixel (200, 45), PackedArgb::fromArgb (0, 128, 128, 255));
        EXPECT_EQ (atlas.normal->getPixel (10, 10), PackedArgb::fromArgb (255, 100, 150, 200));

        // Frames: sheet 0's two, then sheet 1's, moved and halved; a preview's list is
        // divided by the quarter the atlas loader applies, so both address the same pixels.
        const auto list = parse (atlas.atlasText);
        // A frame at x = 109 is written as 436 for a preview, and a quarter of 436 is 109 again.
        const double p = preview ? 4.0 : 1.0;
        EXPECT_EQ (list.getIntValue ("count", 0), 3);
        struct Expected { const char* name; double widthScale, x, y, w, h; };
        // The third frame starts at 10 in its own sheet: halved to 5, then moved by 104 to 109.
        // The second goes from (100, 20, 100, 80) to (50, 10, 50, 40).
        const Expected expected[] = {
            { "PaletteKnife-1_1", 1.0, 0.0, 0.0, 50.0, 50.0 },
            { "PaletteKnife-1_2", 1.0, 50.0, 10.0, 50.0, 40.0 },
            { "Flat-1_1", 2.0, 5.0 + 104.0, 0.0, 140.0, 40.0 },
        };
        for (int n = 1; n <= 3; ++n)
        {
            const auto& e = expected[n - 1];
            // Keys run on across both sheets while the names start again at 1 for each sheet, so
            // key 3 belongs to Flat-1_1.
            const juce::String k (n);
            EXPECT_EQ (list.getValue (k + "_name"), juce::String (e.name));
            EXPECT_DOUBLE_EQ (list.getDoubleValue (k + "_strokeWidthScale", 0), e.widthScale);
            // The default is -1 because 0 is a real position here; a missing key would otherwise
            // pass for the first frame.
            EXPECT_DOUBLE_EQ (list.getDoubleValue (k + "_x", -1), e.x * p) << n;
            EXPECT_DOUBLE_EQ (list.getDoubleValue (k + "_y", -1), e.y * p) << n;
            EXPECT_DOUBLE_EQ (list.getDoubleValue (k + "_width", -1), e.w * p) << n;
            EXPECT_DOUBLE_EQ (list.getDoubleValue (k + "_height", -1), e.h * p) << n;
        }
    }
}

TEST (KnifeAtlas, RefusesMissingOrInconsistentSheetsAndBoundsTheFrameCount)
{
    struct Case { const char* what; std::function<void (TwoSheets&)> spoil; };
    // Each case spoils one thing in an otherwise valid pair. Where an image is replaced, its
    // source pointer is set again, because the old picture may be gone.
    const Case cases[] = {
        { "missing colour picture", [] (TwoSheets& s) { s.sources[1].colour = nullptr; } },
        { "missing normal map", [] (TwoSheets& s) { s.sources[0].normal = nullptr; } },
        { "normal map of another size", [] (TwoSheets& s) { s.knifeNormal = filled (100, 100, 0); s.sources[0].normal = s.knifeNormal.get(); } },
        { "empty picture", [] (TwoSheets& s) { s.flat.reset (SxImageRgbaBytes::createEmpty()); s.sources[1].colour = s.flat.get(); } },
        { "empty frame list", [] (TwoSheets& s) { s.sources[1].atlasText = {}; } },
        { "frame list is no XML", [] (TwoSheets& s) { s.sources[0].atlasText = "count = 3"; } },
        { "no frames declared", [] (TwoSheets& s) { s.sources[1].atlasText = frameList ({ { 0, 0, 10, 10 } }, 0); } },
        { "negative frame count", [] (TwoSheets& s) { s.sources[1].atlasText = frameList ({ { 0, 0, 10, 10 } }, -5); } },
    };
    for (const auto& c : cases)
    {
        // Built anew for each case, since spoil changes it and one fault would hide the next.
        TwoSheets s;
        c.spoil (s);
        EXPECT_FALSE (combineKnifeSheets (s.sources, false).isValid()) << c.what;
    }

    // A declared count far beyond the keys present is cut to the keys present.
    TwoSheets s;
    // Fits in an int, but a loop or an allocation that trusted it would run for billions of
    // frames.
    s.sources[1].atlasText = frameList ({ { 0, 0, 10, 10 } }, 2000000000);
    const auto atlas = combineKnifeSheets (s.sources, false);
    ASSERT_TRUE (atlas.isValid());
    // A loose limit: it shows that the declared number isn't followed, without fixing how the keys
    // are counted.
    EXPECT_LT (atlas.frameCount, 10);

    // A 1-pixel sheet still gets a 1-pixel half.
    TwoSheets tiny;
    // Integer halving of 1 gives 0, which would make the sheet vanish. Kept at 1 pixel, it puts
    // the second sheet at 1 + 4 = 5.
    tiny.knife = filled (1, 1, PackedArgb::fromArgb (255, 1, 2, 3));
    tiny.knifeNormal = filled (1, 1, 0);
    tiny.sources[0].colour = tiny.knife.get();
    tiny.sources[0].normal = tiny.knifeNormal.get();
    const auto small = combineKnifeSheets (tiny.sources, false);
    ASSERT_TRUE (small.isValid());
    EXPECT_EQ (small.secondSheetX, 5);
    EXPECT_EQ (small.colour->width, 1 + 4 + 150);
}

//==============================================================================
TEST (OilFusionGuides, SmearFollowsTheFlowDirection)
{
    // Width and height differ, so an implementation that mixes up rows and columns can't pass by
    // symmetry.
    constexpr int W = 64, H = 48;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> noise ((size_t) W * H);
    for (auto& v : noise)
        v = unit (random);
    const double before = neighbourCorrelation (noise, W, H, 1, 0);
    // Independent noise over 3024 pairs correlates by only about 0.02, so a high value later can
    // come only from the smear.
    EXPECT_LT (std::abs (before), 0.1);

    struct Case { const char* what; float fx, fy; bool alongX; };
    // The last two cases differ only in sign and must meet the same limits.
    const Case cases[] = { { "flow along x", 1.0f, 0.0f, true }, { "flow along y", 0.0f, 1.0f, false },
                           { "flow along -y (orientations have no sign)", 0.0f, -1.0f, false } };
    for (const auto& c : cases)
    {
        // Each case starts from the raw noise; smearing an already smeared field would mix two
        // directions.
        auto values = noise;
        smearAlongFlow (values, 1, uniformFlow (W, H, c.fx, c.fy), 8, 3);
        const double alongX = neighbourCorrelation (values, W, H, 1, 0);
        const double alongY = neighbourCorrelation (values, W, H, 0, 1);
        if (c.alongX)
        {
            // Both limits are needed: an ordinary blur would raise the correlation along x and
            // along y alike.
            EXPECT_GT (alongX, 0.9) << c.what;
            EXPECT_LT (alongY, 0.2) << c.what;
        }
        else
        {
            EXPECT_GT (alongY, 0.9) << c.what;
            EXPECT_LT (alongX, 0.2) << c.what;
        }
    }

    // Nothing happens to a buffer that does not match the grid, or with no steps.
    auto values = noise;
    // Two channels would need 6144 floats and the buffer has 3072. The next two calls each set one
    // of the last arguments to 0. They share one buffer, so a single comparison at the end covers
    // all three.
    smearAlongFlow (values, 2, uniformFlow (W, H, 1.0f, 0.0f), 8, 3);
    smearAlongFlow (values, 1, uniformFlow (W, H, 1.0f, 0.0f), 0, 3);
    smearAlongFlow (values, 1, uniformFlow (W, H, 1.0f, 0.0f), 8, 0);
    EXPECT_EQ (values, noise);
}

// Each channel is smeared on its own: cells of one, two or three interleaved
// channels give, channel by channel, the bytes of the one-channel smear, on a
// flow that turns (walks that reverse and leave the grid).
TEST (OilFusionGuides, SmearOfInterleavedChannelsEqualsEachChannelSmearedAlone)
{
    constexpr int W = 41, H = 29;
    FlowGrid flow;
    flow.width = W;
    flow.height = H;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // Over 40 columns the angle grows by 14.8 radians, more than two full turns, so the
            // flow points in all directions within the grid.
            const float angle = 0.37f * (float) x - 0.21f * (float) y;
            // Appended row by row, the same order in which the cells are indexed.
            flow.directions.push_back ({ std::cos (angle), std::sin (angle) });
        }
    std::mt19937 random (11);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const int channels : { 1, 2, 3 })
    {
        std::vector<float> cells ((size_t) W * H * (size_t) channels);
        for (auto& v : cells)
            v = unit (random);
        // A copy, because the single channels below must be taken from the cells before the smear.
        auto together = cells;
        smearAlongFlow (together, channels, flow, 9, 2);
        for (int c = 0; c < channels; ++c)
        {
            std::vector<float> alone ((size_t) W * H);
            for (size_t i = 0; i < alone.size(); ++i)
                alone[i] = cells[i * (size_t) channels + (size_t) c];
            smearAlongFlow (alone, 1, flow, 9, 2);
            // Exact equality, not a tolerance: summing in another order for some channel count
            // would already show in the last bits.
            for (size_t i = 0; i < alone.size(); ++i)
                ASSERT_EQ (together[i * (size_t) channels + (size_t) c], alone[i]) << channels << " channels, channel " << c << ", cell " << i;
        }
    }
}

TEST (OilFusionGuides, StripeImageSizeAndGatingImageFromTheFields)
{
    // Stripe image: half the tensor image's size; too small a tensor image gives none.
    SxRef<SxImageRgbaBytes> flat (SxImageRgbaBytes::createBlank (999, 600));
    // The builder returns a plain pointer, which the SxRef takes over.
    SxRef<SxImageRgbaBytes> stripes (buildStripeImage (flat.get()));
    ASSERT_NE (stripes, nullptr);
    // Integer halving drops the odd pixel: 999 gives 499.
    EXPECT_EQ (stripes->width, 499);
    EXPECT_EQ (stripes->height, 300);
    EXPECT_EQ (PackedArgb::getAlpha (stripes->getPixel (10, 10)), 255);
    // Building twice from one input has to give equal pixels, so the pattern can't depend on a
    // generator that moves on between calls.
    SxRef<SxImageRgbaBytes> again (buildStripeImage (flat.get()));
    EXPECT_TRUE (stripes->equals (*again));
    // One short side is enough to be refused, whichever side it is.
    for (const auto& size : { std::array<int, 2> { 7, 100 }, std::array<int, 2> { 100, 7 } })
    {
        SxRef<SxImageRgbaBytes> small (SxImageRgbaBytes::createBlank (size[0], size[1]));
        EXPECT_EQ (buildStripeImage (small.get()), nullptr);
    }
    EXPECT_EQ (buildStripeImage (nullptr), nullptr);
    for (int i = 0; i < 200; ++i)
    {
        // x runs from -20 to about 53.6, so cells left of zero are covered, where truncating and
        // rounding down differ. The result may be 0 but never 1.
        const float v = valueNoise ((float) i * 0.37f - 20.0f, (float) i * 0.11f, 732466943u);
        EXPECT_TRUE (v >= 0.0f && v < 1.0f);
    }

    // Gating image: coherence in red, the edge field (of another size) sampled into green.
    FloatField coherence (8, 4), edge (4, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            coherence.data[y * 8 + x] = x < 5 ? 0.2f : 1.0f;
    for (int i = 0; i < 8; ++i)
        edge.data[i] = (float) i / 8.0f;
    SxRef<SxImageRgbaBytes> gating (buildGatingImage (&coherence, &edge));
    ASSERT_NE (gating, nullptr);
    EXPECT_EQ (gating->width, 8);
    EXPECT_EQ (gating->height, 4);
    // 0.2 * 255 = 51 in red; the first edge value is 0.
    EXPECT_EQ (gating->getPixel (0, 0), PackedArgb::fromArgb (255, 51, 0, 0));
    // Pixel (7, 3) falls on edge cell (3, 1), which is index 7: 7/8 * 255 = 223.125, so 223.
    EXPECT_EQ (gating->getPixel (7, 3), PackedArgb::fromArgb (255, 255, (std::uint8_t) std::lround (7.0 / 8 * 255), 0));
    // Pixel (2, 0) falls on edge cell (1, 0): 1/8 * 255 = 31.875 must give 32, which tells
    // rounding from cutting off.
    EXPECT_EQ (PackedArgb::getGreen (gating->getPixel (2, 0)), (std::uint8_t) std::lround (1.0 / 8 * 255));

    // Saturated coherence or edges almost everywhere, or a missing field: no gating image.
    std::fill (coherence.data, coherence.data + 32, 1.0f);
    // Leaves 31 of 32 cells saturated, so the refusal must not wait for all of them.
    coherence.data[0] = 0.0f;
    EXPECT_EQ (buildGatingImage (&coherence, &edge), nullptr);
    // Brings the coherence back to an acceptable level, so that only the edges can cause the next
    // refusal.
    std::fill (coherence.data, coherence.data + 32, 0.5f);
    std::fill (edge.data, edge.data + 8, 1.0f);
    EXPECT_EQ (buildGatingImage (&coherence, &edge), nullptr);
    EXPECT_EQ (buildGatingImage (nullptr, &edge), nullptr);
    EXPECT_EQ (buildGatingImage (&coherence, nullptr), nullptr);
    // A field without cells is refused like a missing one.
    FloatField empty (0, 0);
    EXPECT_EQ (buildGatingImage (&empty, &edge), nullptr);
}

TEST (OilFusionGuides, FlowOfAPhotoRunsAlongItsEdges)
{
    if (! GPUImageOpenGLESContext::isGpuAvailable())
        GTEST_SKIP() << "no GL context";

    // A dark half and a light half, split along x or along y: the flow cells next to
    // the split point along it, and the stripes smear along it.
    struct Case { const char* what; bool splitAlongY; };
    for (const auto& c : { Case { "vertical edge", true }, Case { "horizontal edge", false } })
    {
        SCOPED_TRACE (c.what);
        SxRef<SxImageRgbaBytes> photo (SxImageRgbaBytes::createBlank (64, 64));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // The split lies at pixel 32, which is cell 16 in a flow grid of half the size.
                const bool light = c.splitAlongY ? x >= 32 : y >= 32;
                const std::uint8_t v = light ? 220 : 30;
                photo->setPixel (PackedArgb::fromArgb (255, v, v, v), x, y);
            }
        {
            // The context is needed for the tensor pass only; the block ends it before the flow is
            // read from the image.
            const ScopedGLContext gl;
            // Writes its result into the photo itself, so from here on photo holds the tensor
            // image and no longer the two halves.
            gpuStructureTensorAngles (*photo, 0.0f, 1.75f, true);
        }
        const auto flow = flowGridFromTensorImage (*photo);
        ASSERT_EQ (flow.width, 32);
        // A cell right at the split and ten cells in from the border, where the picture's outer
        // edge has little say.
        const auto& d = c.splitAlongY ? flow.at (16, 10) : flow.at (10, 16);
        // A vertical edge should give a flow along y, a horizontal one along x. The sign is
        // dropped because both ways along an edge are equal.
        const float along = c.splitAlongY ? std::abs (d[1]) : std::abs (d[0]);
        // For a vector of length 1, 0.95 allows about 18 degrees away from the edge.
        EXPECT_GT (along, 0.95f) << "direction " << d[0] << ", " << d[1];
    }
}
