/*
 * Runs the two watercolour operations on a made-up ID image and checks their output pixel by
 * pixel. The ID image and a palette go through infuse, which returns three byte maps; paint takes
 * those maps, the palette and a tensor field and returns a canvas. The tests hold the maps against
 * the IDs they came from, the canvas against a glaze formula worked out here on the CPU, and
 * one-piece runs against repeated and tiled ones. The tile limit outlives a call, so both helpers
 * set it first and put it back to 0 afterwards.
 */
#include "DormantOperationSupport.h"

#include "optional/imaging/watercolour/WatercolourInfuse.h"
#include "optional/imaging/watercolour/WatercolourPaint.h"

#include <map>

/* The watercolour pair: region maps that stay inside the colour-ID map they come
   from, and paint that starts from white paper and glazes each region in its colour;
   both the same twice and the same in tiles as in one piece. */
namespace watercolourtest
{
    /** A colour-ID image: a strip of no ID on the left, then slanted bands of IDs 1 .. 4. */
    SxRef<SxImageRgbaBytes> makeColourIds (int w, int h)
    {
        SxRef<SxImageRgbaBytes> image (SxImageRgbaBytes::createBlank (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // The ID goes into alpha, where idAt reads it; the three colour bytes are the same
                // everywhere. A band is 45 pixels wide and moves left by one pixel every two rows:
                // at x = 100, y = 40 the sum is 120, 120 / 45 gives 2, and the ID is 3.
                const int id = x < w / 6 ? 0 : 1 + ((x + y / 2) / 45) % 4;
                image->setPixel (PackedArgb::fromArgb ((uint8_t) id, 10, 20, 30), x, y);
            }
        return image;
    }

    // ID n takes the colour at index n - 1, as ID 0 means no region and has no entry.
    const std::vector<std::uint32_t> palette {
        PackedArgb::fromArgb (255, 200, 40, 30), PackedArgb::fromArgb (255, 40, 120, 200),
        PackedArgb::fromArgb (255, 230, 210, 60), PackedArgb::fromArgb (255, 30, 90, 40)
    };

    uint8_t idAt (const SxImageRgbaBytes& ids, int x, int y) { return PackedArgb::getAlpha (ids.getPixel (x, y)); }

    /** True when every pixel within the square of the radius around (x, y) has the ID
        (ask == true) or when some pixel there has it (ask == false). */
    bool idAround (const SxImageRgbaBytes& ids, int x, int y, int radius, uint8_t id, bool everyPixel)
    {
        // One comparison serves both questions: the first pixel that settles the answer ends the
        // search, a mismatch when all must match and a match when one is enough. The square is cut
        // at the picture's sides, so nothing outside counts against a pixel near the border.
        for (int yy = std::max (y - radius, 0); yy <= std::min (y + radius, ids.height - 1); ++yy)
            for (int xx = std::max (x - radius, 0); xx <= std::min (x + radius, ids.width - 1); ++xx)
                if ((idAt (ids, xx, yy) == id) != everyPixel)
                    return ! everyPixel;
        return everyPixel;
    }

    WatercolourRegionMaps infuse (const SxImageRgbaBytes& ids, const std::vector<std::uint32_t>& colours, int tileEdgeLimit = 0)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        WatercolourInfuseSettings settings;
        settings.edgeBlurRadius = 3.0f;
        settings.toneSplit = 0.0f;
        // A fixed seed, so that two calls can be compared byte for byte.
        settings.seed = 2.0f;
        auto maps = gpuWatercolorInfuse (ids, colours, settings);
        // Left at 170, the limit would carry over to the next operation, and a run meant to be in
        // one piece would be tiled as well.
        setTiledOperationTileEdgeForTesting (0);
        return maps;
    }

    bool sameMaps (const WatercolourRegionMaps& a, const WatercolourRegionMaps& b)
    {
        const auto same = [] (const SxImageAlphaByte& p, const SxImageAlphaByte& q)
        {
            // The sizes are compared first because std::equal reads as many bytes from q as p has.
            return p.width == q.width && p.height == q.height && std::equal (p.pixels, p.pixels + p.getPixelCount(), q.pixels);
        };
        return same (*a.brightness, *b.brightness) && same (*a.colourIds, *b.colourIds) && same (*a.secondBrightness, *b.secondBrightness);
    }

    // The canvas takes its size from the ID map and not from the tensors, so the tests build both
    // with the same width and height.
    SxRef<SxImageRgbaBytes> paint (const SxImageRgbaBytes& tensors, const WatercolourRegionMaps& maps, const std::vector<std::uint32_t>& colours,
                                   int tileEdgeLimit = 0)
    {
        setTiledOperationTileEdgeForTesting (tileEdgeLimit);
        SxRef<SxImageRgbaBytes> canvas (SxImageRgbaBytes::createBlank (maps.colourIds->width, maps.colourIds->height));
        WatercolourPaintSettings settings;
        settings.passAmount = 0.2f;
        gpuWatercolorPaint (*canvas, tensors, maps, colours, settings);
        setTiledOperationTileEdgeForTesting (0);
        return canvas;
    }

    SxRef<SxImageRgbaBytes> tensorsOf (const SxImageRgbaBytes& picture)
    {
        // The operation writes its result over the image it is given, so it gets a clone and the
        // caller's picture stays as it was.
        SxRef<SxImageRgbaBytes> field (picture.clone());
        gpuStructureTensorAngles (*field, 1.0f, 4.0f, true);
        return field;
    }
}

// Holds the maps from two sides: a claimed ID must occur in the source within 12 pixels, and a
// pixel whose whole square of that radius has one ID must keep it. Pixels nearer to a border may
// go either way, since the rim is blurred and frayed there.
TEST_F (GpuOperationTest, WatercolourRegionsStayInsideTheirRegionMap)
{
    using namespace watercolourtest;
    const auto ids = makeColourIds (200, 150);
    const auto maps = infuse (*ids, palette);
    ASSERT_EQ (maps.colourIds->width, 200);
    ASSERT_EQ (maps.colourIds->height, 150);

    // The blurs and the fraying reach a few pixels past a region's rim, never further.
    const int reach = 12;
    int claimedInside = 0;
    for (int y = 0; y < ids->height; ++y)
        for (int x = 0; x < ids->width; ++x)
        {
            const size_t i = (size_t) y * 200 + (size_t) x;
            const uint8_t id = maps.colourIds->pixels[i];
            if (id != 0)
            {
                // This also guards the palette lookup on the next line: a nonzero ID found in the
                // source is 1 to 4, and a failed ASSERT leaves the test before the index is used.
                ASSERT_TRUE (idAround (*ids, x, y, reach, id, false)) << "ID " << (int) id << " claimed " << x << "," << y << " far from its region";
                ASSERT_EQ (maps.brightness->pixels[i], (uint8_t) std::lround (perceivedColourBrightness (palette[id - 1u]) * 255.0)) << x << "," << y;
            }
            const uint8_t own = idAt (*ids, x, y);
            if (idAround (*ids, x, y, reach, own, true))
            {
                ASSERT_EQ (id, own) << "inside a region at " << x << "," << y;
                if (own == 0)
                {
                    // Bare paper is 255 in the first brightness map and 0 in the second, the
                    // values the test without a palette expects everywhere.
                    EXPECT_EQ (maps.brightness->pixels[i], 255);
                    EXPECT_EQ (maps.secondBrightness->pixels[i], 0);
                }
                else
                    ++claimedInside;
            }
        }
    // Keeps the inside check from passing merely because no pixel had a uniform square around it.
    EXPECT_GT (claimedInside, 5000);
}

// The source still has its bands of IDs here, but without colours none of them may claim a pixel,
// and the canvas must be opaque white throughout.
TEST_F (GpuOperationTest, WatercolourWithoutPaletteLeavesPaperAndNoRegions)
{
    using namespace watercolourtest;
    const auto ids = makeColourIds (64, 40);
    const auto maps = infuse (*ids, {});
    for (size_t i = 0; i < maps.colourIds->getPixelCount(); ++i)
    {
        ASSERT_EQ (maps.brightness->pixels[i], 255);
        ASSERT_EQ (maps.colourIds->pixels[i], 0);
        ASSERT_EQ (maps.secondBrightness->pixels[i], 0);
    }
    const auto painted = paint (*tensorsOf (*gpuoptest::makePicture (64, 40, true)), maps, {});
    EXPECT_EQ (maxDifferenceFrom (*painted, PackedArgb::fromArgb (255, 255, 255, 255)), 0);
}

TEST_F (GpuOperationTest, WatercolourGlazesEachRegionInItsColourOnWhitePaper)
{
    using namespace watercolourtest;
    const auto ids = makeColourIds (200, 150);
    const auto maps = infuse (*ids, palette);
    const auto painted = paint (*tensorsOf (*gpuoptest::makePicture (200, 150, true)), maps, palette);

    // Deep inside a region one glaze lies on white: 1 - density x (1 - colour), density
    // 0.8 + 0.2 x darkness on average, varying by up to 12 % with the paper's grain;
    // nothing runs in from other regions.
    std::map<int, std::array<double, 4>> sums;   // per ID: red, green, blue, count
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
        {
            // The ID is read from the maps and not from the source image, because the paint is
            // given the maps, whose rims differ from the source's.
            const uint8_t id = maps.colourIds->pixels[(size_t) y * 200 + (size_t) x];
            bool deep = true;
            // A pixel counts when its 9 x 9 square, cut at the picture's sides, holds one ID.
            // Testing deep in both loop heads stops the search at the first other ID.
            for (int yy = std::max (y - 4, 0); yy <= std::min (y + 4, 149) && deep; ++yy)
                for (int xx = std::max (x - 4, 0); xx <= std::min (x + 4, 199) && deep; ++xx)
                    deep = maps.colourIds->pixels[(size_t) yy * 200 + (size_t) xx] == id;
            if (! deep)
                continue;
            const auto p = painted->getPixel (x, y);
            ASSERT_EQ (PackedArgb::getAlpha (p), 255);
            // A new entry starts with zeros, and one exists only for an ID with at least one deep
            // pixel. So the number of entries can be checked below, and sum[3] is at least 1 where
            // it divides.
            auto& sum = sums[id];
            sum[0] += PackedArgb::getRed (p);
            sum[1] += PackedArgb::getGreen (p);
            sum[2] += PackedArgb::getBlue (p);
            sum[3] += 1.0;
            // No tolerance here: outside the regions, even one step away from white would be
            // paint.
            if (id == 0)
                ASSERT_EQ (p, PackedArgb::fromArgb (255, 255, 255, 255)) << "paper outside every region at " << x << "," << y;
            else
            {
                const auto colour = palette[id - 1u];
                const double density = 0.8 + 0.2 * (1.0 - perceivedColourBrightness (colour));
                const int channels[] = { PackedArgb::getRed (colour), PackedArgb::getGreen (colour), PackedArgb::getBlue (colour) };
                const int got[] = { PackedArgb::getRed (p), PackedArgb::getGreen (p), PackedArgb::getBlue (p) };
                for (int c = 0; c < 3; ++c)
                {
                    // The same as 255 - density x (255 - channel). At a brightness of 0.5 the
                    // density is 0.9, so a channel of 200 is expected at 255 - 0.9 x 55 = 205.5
                    // and one of 40 at 61.5.
                    const double expected = 255.0 * (1.0 - density * (1.0 - channels[c] / 255.0));
                    // The allowance grows with the channel's distance from white, as the grain
                    // scales the glaze: 0.12 x 55 + 3 = 9.6 for a channel of 200, but 28.8 for one
                    // of 40.
                    ASSERT_LE (std::abs (got[c] - expected), 0.12 * (255.0 - channels[c]) + 3.0) << x << "," << y << " ID " << (int) id;
                }
            }
        }
    ASSERT_EQ (sums.size(), 5u) << "not every region had a deep inside";
    for (const auto& [id, sum] : sums)
    {
        if (id == 0)
            continue;
        const auto colour = palette[(size_t) id - 1];
        const double density = 0.8 + 0.2 * (1.0 - perceivedColourBrightness (colour));
        const int channels[] = { PackedArgb::getRed (colour), PackedArgb::getGreen (colour), PackedArgb::getBlue (colour) };
        // Over a whole region the grain has to average out, so the mean may be off by only 3
        // steps. A density slightly wrong everywhere could pass the pixel check above but would
        // show here.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR (sum[(size_t) c] / sum[3], 255.0 * (1.0 - density * (1.0 - channels[c] / 255.0)), 3.0) << "ID " << id << " channel " << c;
    }
}

TEST_F (GpuOperationTest, WatercolourGivesTheSameBytesTwiceAndInTiles)
{
    using namespace watercolourtest;
    // Larger than a tile with its 150-pixel margin, so tiles really see only part of it.
    const auto ids = makeColourIds (330, 200);
    const auto tensors = tensorsOf (*gpuoptest::makePicture (330, 200, true));
    const auto whole = infuse (*ids, palette);
    EXPECT_TRUE (sameMaps (whole, infuse (*ids, palette))) << "region maps differ between two runs";
    // Both sides of the picture are longer than 170, so it is divided across and down.
    EXPECT_TRUE (sameMaps (whole, infuse (*ids, palette, 170))) << "region maps differ in tiles of 170";

    const auto painted = paint (*tensors, whole, palette);
    EXPECT_TRUE (painted->equals (*paint (*tensors, whole, palette))) << "paint differs between two runs";
    int x = 0, y = 0;
    // Both paintings use the maps of the one-piece run, so a difference here comes from the paint
    // and not from the infuse step. The limit of 0 still asks for equal pixels; largestDifference
    // is used because it also gives the place for the message.
    EXPECT_LE (gpuoptest::largestDifference (*painted, *paint (*tensors, whole, palette, 170), &x, &y), 0)
        << "paint in tiles of 170, worst at " << x << "," << y;
}
