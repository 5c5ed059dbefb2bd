#include "optional/imaging/brushmask/BrushMaskGenerator.h"

#include "core/formats/DataEncoding.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "imaging/fields/FloatField.h"
#include "tests/gpu/SpriteRendererTestSupport.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
    /** A field of angles that turn across the image. */
    std::unique_ptr<FloatField> makeAngles (int w, int h)
    {
        auto field = std::make_unique<FloatField> (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                field->data[x + y * w] = 0.05f * (float) x - 0.03f * (float) y;
        return field;
    }

    std::vector<uint8_t> bytesOf (const SxImageAlphaByte& mask)
    {
        return std::vector<uint8_t> (mask.pixels, mask.pixels + (size_t) mask.width * (size_t) mask.height);
    }

    struct BrushMaskGeneratorTest : RendererGlTest
    {
        std::unique_ptr<FloatField> angles = makeAngles (16, 12);
        SxRef<SxImageAlphaByte> mask { SxImageAlphaByte::createBlank (80, 60) };

        /** A generator over the hard-edged test atlas, or over soft blobs. */
        std::unique_ptr<BrushMaskGenerator> makeGenerator (bool softBrush = false)
        {
            auto g = std::make_unique<BrushMaskGenerator> (angles.get());
            g->setBrushSheet (softBrush ? makeBlobAtlas() : makeTestAtlas());
            return g;
        }

        /** Paints two strokes (the second erasing) point by point; returns the union of
            the changed areas. */
        PixelRect paintStrokes (BrushMaskGenerator& g)
        {
            PixelRect all;
            PixelRect changed;
            for (int i = 0; i < 8; ++i)
            {
                g.paintPoint (6.0f + 9.0f * (float) i, 10.0f + 5.0f * (float) i, *mask, 70.0f, 0.8f, false, changed);
                all.unionWith (changed);
            }
            g.endStroke();
            for (int i = 0; i < 4; ++i)
            {
                g.paintPoint (20.0f + 10.0f * (float) i, 40.0f - 6.0f * (float) i, *mask, 50.0f, 1.0f, true, changed);
                all.unionWith (changed);
            }
            g.endStroke();
            return all;
        }
    };
}

TEST (MaskStrokeRescale, ScalingUpThenDownReturnsThePoints)
{
    struct Case { float oldW, oldH, newW, newH; };
    const Case scales[] = { { 100, 50, 200, 100 }, { 100, 50, 37, 18.5f }, { 640, 480, 1024, 768 }, { 300, 300, 301, 301 } };
    const MaskStroke original { { { 10, 20, 4, 0.5f, 1 }, { 99, 49, 12, -1, 0.3f }, { 0, 0, 1, 0, 0.05f } }, true };
    for (const auto& c : scales)
        for (auto mode : { MaskRescaleMode::stretch, MaskRescaleMode::fitLarger, MaskRescaleMode::fitSmaller, MaskRescaleMode::fitSmallerCentred })
        {
            MaskStroke s = original;
            s.rescalePoints ({ c.newW, c.newH }, { c.oldW, c.oldH }, mode);
            s.rescalePoints ({ c.oldW, c.oldH }, { c.newW, c.newH }, mode);
            ASSERT_EQ (s.points.size(), original.points.size());
            EXPECT_TRUE (s.erase);
            for (size_t i = 0; i < s.points.size(); ++i)
            {
                SCOPED_TRACE (testing::Message() << c.oldW << " x " << c.oldH << " to " << c.newW << " x " << c.newH
                                                 << " mode " << (int) mode << " point " << i);
                EXPECT_NEAR (s.points[i].x, original.points[i].x, 1e-3f);
                EXPECT_NEAR (s.points[i].y, original.points[i].y, 1e-3f);
                EXPECT_NEAR (s.points[i].size, original.points[i].size, 1e-4f);
                EXPECT_EQ (s.points[i].angle, original.points[i].angle);
                EXPECT_EQ (s.points[i].opacity, original.points[i].opacity);
            }
        }
}

TEST (MaskStrokeRescale, EachModeMapsAWideMaskIntoASquareOne)
{
    // From 100 x 50 to 200 x 200: rx = 2, ry = 4.
    struct Case { int mode; float x, y, size; };
    const Case cases[] = {
        { 1, 20, 40, 12 },   // x by 2, y by 4, size by 4
        { 2, 40, 40, 12 },   // all by 4
        { 3, 20, 20, 6 },    // all by 2
        { 4, 20, 70, 6 },    // by 2, centred: y gains (200 - 100) / 2
        { 7, 10, 10, 3 },    // not a mode: unchanged
    };
    for (const auto& c : cases)
    {
        MaskStroke s { { { 10, 10, 3, 0.25f, 1 } }, false };
        s.rescalePoints ({ 200, 200 }, { 100, 50 }, (MaskRescaleMode) c.mode);
        EXPECT_EQ (s.points[0], (MaskPoint { c.x, c.y, c.size, 0.25f, 1 })) << "mode " << c.mode;
    }
    // An old size without area gives no ratio: nothing moves.
    MaskStroke s { { { 10, 10, 3, 0, 1 } }, false };
    s.rescalePoints ({ 200, 200 }, { 0, 50 }, MaskRescaleMode::stretch);
    EXPECT_EQ (s.points[0], (MaskPoint { 10, 10, 3, 0, 1 }));
}

TEST (BrushMaskStrokeStore, StrokesRoundTripThroughTheirKeysAndBlocks)
{
    BrushMaskGenerator g (nullptr);
    SxPropertySet set;
    const MaskStroke a { { { 1, 2, 3, 0.5f, 0.9f }, { 4, 5, 6, -0.25f, 0.02f } }, false };
    const MaskStroke b { { { 7, 8, 9, 1, 1 } }, true };
    set.setInt ("StrokeCount", 3);
    set.setString ("Stroke_0", BrushMaskGenerator::encodeStroke (a));
    set.setString ("Stroke_1", BrushMaskGenerator::encodeStroke (b));
    set.setString ("Stroke_2", BrushMaskGenerator::encodeStroke (MaskStroke()));
    g.loadSettings (set);
    ASSERT_EQ (g.getStrokes().size(), 3u);
    EXPECT_EQ (g.getStrokes()[0].points, a.points);
    EXPECT_FALSE (g.getStrokes()[0].erase);
    EXPECT_EQ (g.getStrokes()[1].points, b.points);
    EXPECT_TRUE (g.getStrokes()[1].erase);
    EXPECT_TRUE (g.getStrokes()[2].points.empty());

    SxPropertySet saved;
    g.saveSettings (saved);
    EXPECT_EQ (saved.getIntValue ("StrokeCount"), 3);
    for (const char* key : { "Stroke_0", "Stroke_1", "Stroke_2" })
        EXPECT_EQ (saved.getValue (key), set.getValue (key)) << key;

    // The block: version 256, erase, count, then x, y, size, angle, opacity per point, little-endian.
    juce::MemoryBlock block;
    ASSERT_TRUE (DataEncoding::fromBase64Block (saved.getValue ("Stroke_1"), block));
    ASSERT_EQ (block.getSize(), 12u + 20u);
    int32_t header[3];
    float point[5];
    std::memcpy (header, block.getData(), sizeof (header));
    std::memcpy (point, static_cast<const char*> (block.getData()) + 12, sizeof (point));
    EXPECT_EQ (header[0], 256);
    EXPECT_EQ (header[1], 1);
    EXPECT_EQ (header[2], 1);
    EXPECT_EQ (point[0], 7.0f);
    EXPECT_EQ (point[4], 1.0f);
}

TEST (BrushMaskStrokeStore, StoredCountsAreBoundedByWhatIsStored)
{
    // A block that announces more points than it holds gives the points it holds.
    const MaskStroke three { { { 1, 1, 1, 0, 1 }, { 2, 2, 2, 0, 1 }, { 3, 3, 3, 0, 1 } }, false };
    juce::MemoryBlock block;
    ASSERT_TRUE (DataEncoding::fromBase64Block (BrushMaskGenerator::encodeStroke (three), block));
    const int32_t huge = 0x7fffffff;
    const int32_t negative = -5;
    struct Case { const char* name; int32_t count; size_t keepBytes; size_t points; };
    const Case cases[] = {
        { "count beyond the points", huge, block.getSize(), 3 },
        { "count beyond a cut block", huge, block.getSize() - 7, 2 },
        { "negative count", negative, block.getSize(), 0 },
        { "header cut short", 3, 9, 0 },
    };
    for (const auto& c : cases)
    {
        juce::MemoryBlock damaged (block.getData(), c.keepBytes);
        if (c.keepBytes >= 12)
            damaged.copyFrom (&c.count, 8, sizeof (int32_t));
        const MaskStroke s = BrushMaskGenerator::decodeStroke (DataEncoding::toBase64Block (damaged.getData(), damaged.getSize()));
        ASSERT_EQ (s.points.size(), c.points) << c.name;
        for (size_t i = 0; i < s.points.size(); ++i)
            EXPECT_EQ (s.points[i], three.points[i]) << c.name;
    }
    // Missing, empty and unreadable values give empty strokes that do not erase.
    for (const char* text : { "", "no dot", "-3.AAAA", "0." })
    {
        const MaskStroke s = BrushMaskGenerator::decodeStroke (text);
        EXPECT_TRUE (s.points.empty()) << text;
        EXPECT_FALSE (s.erase) << text;
    }
    // A stroke count far beyond the keys stored reads no more strokes than the set has keys.
    SxPropertySet set;
    set.setInt ("StrokeCount", 2000000000);
    set.setString ("Stroke_0", BrushMaskGenerator::encodeStroke (three));
    BrushMaskGenerator g (nullptr);
    g.loadSettings (set);
    ASSERT_LE (g.getStrokes().size(), 2u);
    EXPECT_EQ (g.getStrokes()[0].points, three.points);
}

// Soft brushes: a hard-edged quad may gain or lose a whole pixel on its edge when the
// tiles move it (float rounding of its corners, which is the dab renderer's).
TEST_F (BrushMaskGeneratorTest, PaintingAndRepaintingGiveTheSameMaskTwiceAndInTiles)
{
    auto g = makeGenerator (true);
    g->renderMask (*mask, false);
    const PixelRect changed = paintStrokes (*g);
    const auto painted = bytesOf (*mask);
    EXPECT_GE (changed.left, 0.0f);
    EXPECT_LE (changed.right, 79.0f);
    EXPECT_LE (changed.bottom, 59.0f);
    ASSERT_EQ (g->getStrokes().size(), 2u);
    EXPECT_EQ (g->getStrokes()[0].points.size(), 8u);
    EXPECT_TRUE (g->getStrokes()[1].erase);
    EXPECT_TRUE (g->getCurrentStroke().points.empty());
    int covered = 0;
    for (uint8_t v : painted)
        covered += v > 0 ? 1 : 0;
    EXPECT_GT (covered, 400) << "the dabs were drawn";

    // The repaint reseeds its generator: the strokes come back as they were painted.
    g->renderMask (*mask, false);
    EXPECT_EQ (bytesOf (*mask), painted);
    g->renderMask (*mask, false);
    EXPECT_EQ (bytesOf (*mask), painted);

    // A generator made from the saved strokes repaints the same mask, in one tile and in many.
    SxPropertySet set;
    g->saveSettings (set);
    auto other = makeGenerator (true);
    other->loadSettings (set);
    {
        ScopedMaxTextureSize limit (96 + 24);
        SxRef<SxImageAlphaByte> tiled (SxImageAlphaByte::createBlank (80, 60));
        other->renderMask (*tiled, false);
        // The dab renderer places a tile's dabs from corners moved by the tile's offset in
        // floats: a soft edge may round one step apart there, as in its own tile tests.
        const auto t = bytesOf (*tiled);
        int worst = 0, differing = 0;
        for (size_t i = 0; i < t.size(); ++i)
        {
            worst = std::max (worst, std::abs ((int) t[i] - (int) painted[i]));
            differing += t[i] != painted[i] ? 1 : 0;
        }
        EXPECT_LE (worst, 1);
        EXPECT_LE (differing, 8);
    }
}

TEST_F (BrushMaskGeneratorTest, AnErasingStrokeOnlyLowersAFilledMaskAndFaintPointsAreNotRecorded)
{
    auto g = makeGenerator();
    g->renderMask (*mask, true);
    const auto full = bytesOf (*mask);
    for (uint8_t v : full)
        ASSERT_EQ (v, 255);
    PixelRect changed;
    g->paintPoint (30.0f, 30.0f, *mask, 20.0f, 0.01f, true, changed);   // too faint: not recorded
    EXPECT_TRUE (g->getCurrentStroke().points.empty());
    EXPECT_EQ (bytesOf (*mask), full);
    for (int i = 0; i < 5; ++i)
        g->paintPoint (20.0f + 8.0f * (float) i, 30.0f, *mask, 20.0f, 1.0f, true, changed);
    g->endStroke();
    const auto erased = bytesOf (*mask);
    int lowered = 0;
    for (size_t i = 0; i < erased.size(); ++i)
    {
        ASSERT_LE (erased[i], full[i]);
        lowered += erased[i] < full[i] ? 1 : 0;
    }
    EXPECT_GT (lowered, 100);
    EXPECT_EQ (mask->pixels[5 * 80 + 5], 255) << "away from the dabs";
    // The stored point: whole pixels, 0.75 x the brush size, the field's angle there.
    const MaskPoint& p = g->getStrokes()[0].points[0];
    EXPECT_EQ (p, (MaskPoint { 20.0f, 30.0f, 15.0f, angles->at (20 * 16 / 80, 30 * 12 / 60), 1.0f }));

    // Rescaling changes the stored strokes, not the one being painted.
    g->paintPoint (50.0f, 20.0f, *mask, 20.0f, 1.0f, false, changed);
    g->rescaleStrokes ({ 160, 120 }, { 80, 60 }, MaskRescaleMode::stretch);
    EXPECT_EQ (g->getStrokes()[0].points[0].x, 40.0f);
    EXPECT_EQ (g->getCurrentStroke().points[0].x, 50.0f);
    g->clearStrokes();
    EXPECT_TRUE (g->getStrokes().empty());
    EXPECT_EQ (g->getCurrentStroke().points.size(), 1u);
}

// Stored points come from files: positions that are not numbers or lie where no float
// pixel is are skipped (after their random draws), so the other dabs keep their looks.
TEST_F (BrushMaskGeneratorTest, StoredPointsThatAreNotNumbersOrFarAwayAreNotDrawn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto render = [&] (float badX, float badY)
    {
        auto g = makeGenerator (true);
        SxPropertySet set;
        set.setInt ("StrokeCount", 1);
        set.setString ("Stroke_0", BrushMaskGenerator::encodeStroke ({ { { badX, badY, 60, 0, 1 }, { 40, 30, 60, 0.3f, 1 },
                                                                         { 20, 20, 60, 1, 1 } }, false }));
        g->loadSettings (set);
        SxRef<SxImageAlphaByte> m (SxImageAlphaByte::createBlank (80, 60));
        g->renderMask (*m, false);
        return bytesOf (*m);
    };
    const auto reference = render (-100000.0f, -100000.0f);   // drawn wholly off the mask
    for (const auto& bad : { std::pair { nan, 10.0f }, std::pair { 10.0f, std::numeric_limits<float>::infinity() },
                             std::pair { 3e30f, -3e30f } })
        EXPECT_EQ (render (bad.first, bad.second), reference) << bad.first << ", " << bad.second;
    int covered = 0;
    for (uint8_t v : reference)
        covered += v > 0 ? 1 : 0;
    EXPECT_GT (covered, 50);
}
