/*
 * Checks the stroke layouts of the Impressionism effect through its sprite lists, without drawing
 * anything. A test makes a photo, fixes the look, calls prepare to get a colour source and a brush
 * sheet, lets one pass append its dabs to a list and then reads positions, widths, rotations,
 * opacities and options from it. The passes dereference what prepare leaves behind, so it has to
 * succeed first. The stroke fields live outside the effect objects, so the fixture clears them
 * after each test. The chain shuffle is tested alone, on a list built by hand.
 */
#include "../layers/PaintingScene.h"

#include "effects/impressionism/Impressionism.h"

#include "core/raster/PackedArgb.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"

#include <cmath>
#include <functional>

namespace
{
    /** Impressionism with its generator reachable and its chain amount settable. */
    class ProbeEffect : public Impressionism
    {
    public:
        // Read through the override below, so a test can turn chains on before a pass runs; 0 is
        // the state for tests that leave it alone.
        float chainAmount = 0.0f;
        float getChainAmount() const override { return chainAmount; }

        /** The colour source and the style's sheet of a render, without drawing. */
        bool prepare (const RenderRequest& request)
        {
            prepareStrokeCanvas (request);
            auto style = loadStyleBrushSheet (request);
            // The passes below dereference colorSource without a check, so a missing source or
            // sheet has to end the preparation here.
            if (colorSource == nullptr || style.image == nullptr)
                return false;
            // Kept for the passes that run later; depth passes 1.0 in its place.
            sizeFactor = style.size;
            brushSheet = std::make_unique<SpriteSheet>();
            brushSheet->loadAtlas (style.image, style.atlasText, 1.0f);
            // An atlas text that gives no frames counts as a failure too, so that a test stops at
            // its prepare check and not at a puzzling empty list.
            return brushSheet->getNumFrames() > 0;
        }

        // Needs a prepare that returned true. The density is open to the caller so that zero,
        // negative and non-finite values can be tried.
        void generate (SpriteList& list, const RenderRequest& request, float density = 1.0f)
        {
            generateStrokes (list, *colorSource, *brushSheet, sizeFactor, density, 0.5f, request);
        }

        void extraDetail (SpriteList& list, const RenderRequest& request, float density)
        {
            paintExtraDetailPass (list, *colorSource, *brushSheet, sizeFactor, density, 0.5f, request);
        }

        void depth (SpriteList& list, const RenderRequest& request)
        {
            paintDepthStrokePass (list, *colorSource, *brushSheet, 1.0f, 2.1f, 0.5f, request);
        }

        void base (SpriteList& list, const RenderRequest& request)
        {
            paintBasePass (list, *colorSource, *brushSheet, sizeFactor, 1.0f, 0.5f, request);
        }

        // Takes the pointer over: the caller gives up its own reference with release() and must
        // not use it for the mask any more.
        void setDetailLines (SxImageAlphaByte* lines)  { detailLineMask.reset (lines); }

        float sizeFactor = 1.0f;
    };

    /** A fixed look, so that two effects lay out the same strokes. */
    void fixLook (Impressionism& e)
    {
        // Several tests build a new effect for each layout and compare the results, so these
        // values must not differ from one object to the next.
        e.look.brushStyle = 1;
        e.look.mBrushSize = 0.3f;
        e.look.mVariation = 0.3f;
        e.look.strokeColorShift = 0.2f;
        e.look.saturation = 0.2f;
    }

    // The request keeps plain pointers to the image, so the image has to outlive it. The scale
    // follows the longer side: 256 px gives 0.25, 512 px gives 0.5.
    RenderRequest requestFor (SxImageRgbaBytes& image)
    {
        RenderRequest r;
        r.scale = (float) std::max (image.width, image.height) / 1024.0f;
        r.belowImage = &image;
        r.baseImage = &image;
        r.region = image.getPixelRect();
        return r;
    }

    /** Soft diagonal stripes of period 24 px: rising (running up to the right, along
        -45 degrees in image rows that grow downward) or falling (along +45 degrees). */
    SxRef<SxImageRgbaBytes> stripePhoto (bool rising)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (256, 256));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
            {
                // x + y is constant along a line that rises to the right, x - y along one that
                // falls. The phase repeats when the sum grows by 24 * sqrt(2), which is 24 px
                // measured across the stripes.
                const double t = std::sin ((rising ? x + y : x - y) * 2.0 * 3.141592653589793 / (24.0 * 1.4142135623730951));
                // Stays within 17.5 to 237.5, so the cast to a byte can't wrap; green then reaches
                // at most 118 + 40 = 158.
                const auto v = (std::uint8_t) (127.5 + 110.0 * t);
                image->setPixel (PackedArgb::fromArgb (255, v, (std::uint8_t) (v / 2 + 40), 60), x, y);
            }
        return image;
    }

    /** The mean axis of the dabs (rotation - pi/2: the axis a dab's two colours are
        sampled along), from the doubled angles (radians in [0, pi)), and
        the length of the mean doubled-angle vector (1: all alike, 0: no direction). */
    std::pair<double, double> meanAxis (const SpriteList& list)
    {
        double c = 0.0, s = 0.0;
        for (const auto& dab : list.sprites)
        {
            const double axis = (double) dab->rotation - 1.5707963267948966;
            // An axis has no sign. Doubling makes opposite rotations equal, so 10 and 190 degrees
            // both count as 20 and add up, while two axes at right angles cancel out.
            c += std::cos (2.0 * axis);
            s += std::sin (2.0 * axis);
        }
        // An empty list divides by 1 and reports an agreement of 0.
        const double n = std::max<double> (1.0, (double) list.sprites.size());
        // Halving the doubled angle gives -pi/2 to pi/2, and negative values move up by pi. An
        // axis of 135 degrees doubles to 270, comes back from atan2 as -90, halves to -45 and ends
        // at 135 again.
        double mean = 0.5 * std::atan2 (s, c);
        if (mean < 0.0)
            mean += 3.141592653589793;
        return { mean, std::hypot (c, s) / n };
    }

    class ImpressionismStrokes : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The brush sheet that prepare loads comes from this bundle, so it has to be in place
            // before a test body runs.
            BuiltContentBundle::install();
        }
        void TearDown() override
        {
            // Fields built from one test's photo would otherwise still steer the strokes of the
            // next test.
            clearStrokeFields();
        }
    };
}

TEST_F (ImpressionismStrokes, StrokesFollowTheStripesOfTheDirectionField)
{
    struct Case { bool rising; double expected; };
    // Rising stripes lie at -45 degrees, which as an unsigned axis is 135 degrees or 3 pi/4;
    // falling ones lie at pi/4.
    for (const auto& c : { Case { true, 3.0 * 0.7853981633974483 }, Case { false, 0.7853981633974483 } })
    {
        auto photo = stripePhoto (c.rising);
        // Has to come before generate, which takes its directions from these fields.
        rebuildStrokeFields (*photo);
        ProbeEffect effect;
        fixLook (effect);
        auto request = requestFor (*photo);
        ASSERT_TRUE (effect.prepare (request)) << "the bundle has no brush sheet";
        SpriteList list;
        effect.generate (list, request);
        ASSERT_GT (list.size(), 100);
        const auto [mean, agreement] = meanAxis (list);
        double off = std::abs (mean - c.expected);
        // Axes just above 0 and just below pi are neighbours, so the shorter way round counts: a
        // mean of 0 against 3 pi/4 is off by pi/4, not by 3 pi/4.
        off = std::min (off, 3.141592653589793 - off);
        EXPECT_LT (off, 0.15) << (c.rising ? "rising" : "falling") << " stripes, mean axis " << mean;
        // The mean alone could come out right by chance from scattered dabs; this shows that they
        // really point the same way.
        EXPECT_GT (agreement, 0.8) << "the dabs do not share one direction";
    }
}

TEST_F (ImpressionismStrokes, LayoutRepeatsForTheSameSettingsAndMovesWithStrokeVariation)
{
    auto photo = cachedNaturePhoto (256);
    if (photo == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
    auto request = requestFor (*photo);
    const auto layout = [&] (float variation, float chains)
    {
        // A new effect for each call, so that no state of an earlier layout can make two results
        // agree or differ.
        ProbeEffect effect;
        fixLook (effect);
        effect.look.mVariation = variation;
        effect.chainAmount = chains;
        // ASSERT_TRUE can't be used here, because it returns without a value and this lambda
        // returns the dabs.
        EXPECT_TRUE (effect.prepare (request));
        SpriteList list;
        effect.generate (list, request);
        std::vector<std::array<float, 4>> dabs;
        for (const auto& d : list.sprites)
            dabs.push_back ({ d->position.x, d->position.y, d->size.x, d->rotation });
        return dabs;
    };
    for (float chains : { 0.0f, 0.6f })
    {
        // A step of 0.001 in the variation must already give another layout, with chains and
        // without.
        const auto a = layout (0.3f, chains), b = layout (0.3f, chains), c = layout (0.301f, chains);
        // Two empty layouts would also compare equal.
        ASSERT_FALSE (a.empty());
        EXPECT_EQ (a, b) << "chains " << chains;
        EXPECT_NE (a, c) << "chains " << chains;
    }
}

TEST_F (ImpressionismStrokes, ChainsMarkTheirFirstDabAndKeepEarlierDabsInPlace)
{
    auto photo = cachedNaturePhoto (256);
    if (photo == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
    auto request = requestFor (*photo);
    ProbeEffect effect;
    fixLook (effect);
    effect.chainAmount = 0.7f;
    ASSERT_TRUE (effect.prepare (request));

    SpriteList list;
    // These stand for dabs that an earlier pass left in the list.
    for (int i = 0; i < 3; ++i)
        list.add (std::make_unique<Sprite3Color>());
    // Identity is compared by address. The list owns its sprites through pointers, so they stay
    // where they are when the list grows.
    std::vector<const Sprite*> before;
    for (const auto& d : list.sprites)
        before.push_back (d.get());
    effect.generate (list, request);
    ASSERT_GT (list.size(), 3);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (list.sprites[i].get(), before[i]) << "a dab that was in the list moved";

    int firsts = 0, followers = 0;
    for (size_t i = before.size(); i < list.sprites.size(); ++i)
    {
        // The third option tells the dabs apart: exactly 0.0004 opens a chain, and a follower
        // carries 0.001 or more.
        const float o3 = list.sprites[i]->options[2];
        if (o3 == 0.0004f)
            ++firsts;
        else
        {
            EXPECT_GE (o3, 0.001f);
            ++followers;
        }
    }
    EXPECT_GT (firsts, 0);
    // More followers than first dabs means an average chain of more than two dabs: 10 chains need
    // at least 11 followers.
    EXPECT_GT (followers, firsts) << "chains of one dab only";
}

TEST_F (ImpressionismStrokes, GridCountsStayBoundedForZeroAndBrokenDensities)
{
    auto photo = stripePhoto (true);
    rebuildStrokeFields (*photo);
    auto request = requestFor (*photo);
    ProbeEffect effect;
    fixLook (effect);
    ASSERT_TRUE (effect.prepare (request));

    // A density of 0 still makes the 3 x 3 cells of a one-cell grid; the detail lines
    // cover the whole image, so every cell can place its dab.
    SxRef<SxImageAlphaByte> lines (SxImageAlphaByte::createBlank (256, 256));
    lines->fill (255);
    effect.setDetailLines (lines.release());
    SpriteList list;
    effect.extraDetail (list, request, 0.0f);
    EXPECT_GE (list.size(), 1);
    EXPECT_LE (list.size(), 9);

    // NaN fails every ordinary comparison, infinity has no integer value and a negative density
    // would give a negative count. The limit is one cell per pixel plus one at each end: 258 * 258
    // = 66564.
    for (float density : { std::nanf (""), std::numeric_limits<float>::infinity(), -4.0f })
    {
        SpriteList other;
        effect.generate (other, request, density);
        EXPECT_LE (other.size(), (256 + 2) * (256 + 2)) << density;
    }
}

TEST_F (ImpressionismStrokes, DepthStrokesAreTranslucentAndKeepTheirColours)
{
    auto photo = stripePhoto (false);
    rebuildStrokeFields (*photo);
    auto request = requestFor (*photo);
    ProbeEffect effect;
    fixLook (effect);
    // Replaces the 0.2 from fixLook, so it has to follow that call. With the shift at 0, the
    // second option must be exactly 1 in each dab.
    effect.look.strokeColorShift = 0.0f;
    ASSERT_TRUE (effect.prepare (request));
    SpriteList list;
    effect.depth (list, request);
    ASSERT_GT (list.size(), 0);
    for (const auto& d : list.sprites)
    {
        // The small slack only allows for float rounding at both ends of the range.
        EXPECT_GE (d->opacity, 0.075f - 1e-6f);
        EXPECT_LE (d->opacity, 0.3f + 1e-6f);
        EXPECT_EQ (d->options[1], 1.0f);
    }
}

TEST (ImpressionismChainShuffle, MovesWholeChainsAndKeepsThePrefix)
{
    SpriteList list;
    for (int i = 0; i < 10; ++i)
    {
        auto d = std::make_unique<Sprite>();
        // The opacity serves as a name tag: it holds the sprite's original index, so the order can
        // be read back after the shuffle.
        d->setOpacity ((float) i);
        list.add (std::move (d));
    }
    seedSharedRandom (5);
    // Each pair is a start and a count: 2 to 4, 5 alone, and 6 to 9. With the prefix of 2 they
    // cover all ten sprites once.
    shuffleStrokeChains (list, { { 2, 3 }, { 5, 1 }, { 6, 4 } }, 2);
    ASSERT_EQ (list.size(), 10);
    EXPECT_EQ (list.sprites[0]->opacity, 0.0f);
    EXPECT_EQ (list.sprites[1]->opacity, 1.0f);
    // Every chain's dabs stay together and in order.
    for (size_t i = 2; i < 10;)
    {
        // The tag at a chain's first place tells which chain landed there. For the order 6, 2, 5
        // the walk goes from i = 2 to 6, 9 and 10.
        const int start = (int) list.sprites[i]->opacity;
        const int count = start == 2 ? 3 : start == 5 ? 1 : 4;
        ASSERT_TRUE (start == 2 || start == 5 || start == 6) << start;
        for (int k = 0; k < count; ++k)
            EXPECT_EQ (list.sprites[i + (size_t) k]->opacity, (float) (start + k));
        i += (size_t) count;
    }

    // Ranges that do not describe the list leave it whole.
    shuffleStrokeChains (list, { { 8, 5 } }, 0);
    // The range 8 + 5 ends at 13, past the ten sprites. A shuffle that began to move before
    // checking would leave null pointers or a shorter list.
    EXPECT_EQ (list.size(), 10);
    for (const auto& d : list.sprites)
        EXPECT_NE (d, nullptr);
}

TEST_F (ImpressionismStrokes, FullSizeRenderLaysOutTheWorkingImageLayoutScaledUp)
{
    auto working = cachedNaturePhoto (256);
    if (working == nullptr)
        GTEST_SKIP() << "mate-backgrounds is not installed";
    SxRef<SxImageRgbaBytes> full (SxImageRgbaBytes::createBlank (working->width * 2, working->height * 2));
    full->drawScaled (*working, working->getPixelRect(), full->getPixelRect(), 1);

    // The scene gets its own clone, so working can still serve as the canvas of the preview.
    PaintingScene owner (SxRef<SxImageRgbaBytes> (working->clone()));
    const auto layout = [&] (SxImageRgbaBytes& canvas, bool highResolution)
    {
        ProbeEffect effect;
        fixLook (effect);
        // The owner has to be set before prepare, so that the preview and the large render both
        // refer to the same working image.
        effect.visitOwner (&owner);
        auto request = requestFor (canvas);
        request.highResolution = highResolution ? 1 : 0;
        EXPECT_TRUE (effect.prepare (request));
        SpriteList list;
        effect.generate (list, request);
        effect.visitOwner (nullptr);
        std::vector<std::array<float, 4>> dabs;
        for (const auto& d : list.sprites)
            dabs.push_back ({ d->position.x, d->position.y, d->size.x, d->rotation });
        return dabs;
    };
    const auto preview = layout (*working, false);
    const auto large = layout (*full, true);
    // Has to hold before the loop, which indexes both lists with one counter.
    ASSERT_EQ (preview.size(), large.size());
    ASSERT_FALSE (preview.empty());
    for (size_t i = 0; i < preview.size(); ++i)
    {
        // Dabs are compared pairwise, so their order must match too. Positions and widths double,
        // 100.25 becoming 200.5, while the rotation has to stay exactly equal.
        ASSERT_NEAR (large[i][0], preview[i][0] * 2.0f, 1e-3f) << i;
        ASSERT_NEAR (large[i][1], preview[i][1] * 2.0f, 1e-3f) << i;
        ASSERT_NEAR (large[i][2], preview[i][2] * 2.0f, 1e-3f) << i;
        ASSERT_EQ (large[i][3], preview[i][3]) << i;
    }
}

TEST_F (ImpressionismStrokes, FullSizeRenderBeyondTheWorkingImageLaysMoreSmallerStrokes)
{
    // The working image is 256 px, the host's brush reference; the render for saving has
    // four times its side. Every pass's strokes grow by the square root of that, to twice
    // the working image's (its layout magnified made them four times as large: flat blocks
    // at 100 %), and about four times as many of them cover the picture.
    auto working = stripePhoto (true);
    rebuildStrokeFields (*working);
    SxRef<SxImageRgbaBytes> full (SxImageRgbaBytes::createBlank (working->width * 4, working->height * 4));
    full->drawScaled (*working, working->getPixelRect(), full->getPixelRect(), 1);
    // Lives until the end of the test, so both renders of each pass see the same host size, here
    // 255. The test before this one sets no host and expects plain doubling.
    ScopedWorkingSizeHost host ((float) working->width - 1.0f);
    PaintingScene owner (SxRef<SxImageRgbaBytes> (working->clone()));

    struct Pass { const char* name; std::function<void (ProbeEffect&, SpriteList&, const RenderRequest&)> lay; };
    const Pass passes[] = {
        { "main", [] (ProbeEffect& e, SpriteList& l, const RenderRequest& r) { e.generate (l, r); } },
        { "base (laid in the canvas's own frame)", [] (ProbeEffect& e, SpriteList& l, const RenderRequest& r) { e.base (l, r); } },
        { "relief", [] (ProbeEffect& e, SpriteList& l, const RenderRequest& r) { e.depth (l, r); } },
    };
    struct Layout { size_t count = 0; double meanWidth = 0.0; };
    const auto layOut = [&] (SxImageRgbaBytes& canvas, bool highResolution, const Pass& pass)
    {
        ProbeEffect effect;
        fixLook (effect);
        effect.visitOwner (&owner);
        auto request = requestFor (canvas);
        request.highResolution = highResolution ? 1 : 0;
        Layout layout;
        // A failed preparation leaves the count at 0, which the minimum of 20 strokes below then
        // reports.
        if (effect.prepare (request))
        {
            SpriteList list;
            pass.lay (effect, list, request);
            layout.count = (size_t) list.size();
            // Each width is divided by the count as it is added, so the sum is already the mean.
            for (const auto& d : list.sprites)
                layout.meanWidth += (double) d->size.x / (double) std::max<size_t> (1, layout.count);
        }
        effect.visitOwner (nullptr);
        return layout;
    };
    for (const auto& pass : passes)
    {
        const auto small = layOut (*working, false, pass);
        const auto large = layOut (*full, true, pass);
        // Also keeps the two ratios below from dividing by zero.
        ASSERT_GT (small.count, 20u) << pass.name;
        EXPECT_NEAR (large.meanWidth / small.meanWidth, 2.0, 0.25) << pass.name;
        // The canvas has 16 times the area and each stroke, twice as wide, covers about 4 times as
        // much, which leaves 16 / 4 = 4 times as many strokes.
        EXPECT_NEAR ((double) large.count / (double) small.count, 4.0, 0.8) << pass.name;
    }
}
