#include "FilterTestImages.h"

#include "core/raster/PackedArgb.h"
#include "imaging/mosaic/MosaicTiles.h"
#include "imaging/regions/BlobAnalysis.h"

#include <gtest/gtest.h>

using namespace filtertest;
using PackedArgb::fromArgb;

namespace
{
    std::size_t tileCount (const SxImageAlphaByte& mask)
    {
        std::vector<PixelRect> rects;
        std::vector<StrokePoint> seeds;
        findBlobs (mask, nullptr, rects, seeds, 128, BlobSearch::labelEachBlob);
        return rects.size();
    }
}

TEST (MosaicTiles, TileCountsOnAFlatImage)
{
    // Irregularity 1 keeps the corners on the cell centres: one tile per cell of the ringed lattice.
    struct Case { int w, h, size, grout; std::size_t tiles; };
    const Case cases[] = { { 64, 48, 16, 4, 20 }, { 64, 48, 8, 2, 63 }, { 64, 48, 2, 1, 221 }, { 30, 30, 16, 4, 9 } };
    for (const auto& c : cases)
    {
        auto image = blankRgba (c.w, c.h);
        image->fill (fromArgb (255, 90, 120, 30));
        auto mask = blankAlpha (c.w, c.h);
        MosaicSettings settings { c.size, c.grout, 1.0f, false };
        mosaicTiles (*image, mask.get(), settings);
        EXPECT_EQ (tileCount (*mask), c.tiles) << c.size;
        // A flat image keeps its colour everywhere (tiles and grout alike).
        EXPECT_EQ (wordsOf (*image), std::vector<std::uint32_t> ((std::size_t) (c.w * c.h), fromArgb (255, 90, 120, 30)));
    }

    // Grout 0 lets the tiles meet: the mask is one piece.
    auto image = blankRgba (64, 48);
    auto mask = blankAlpha (64, 48);
    mosaicTiles (*image, mask.get(), { 16, 0, 1.0f, false });
    EXPECT_LE (tileCount (*mask), 20u);
}

TEST (MosaicTiles, BlackTilesShowTheImageInTheGrout)
{
    auto image = randomRgba (64, 48, 3);
    const auto before = wordsOf (*image);
    auto mask = blankAlpha (64, 48);
    mosaicTiles (*image, mask.get(), { 16, 4, 0.3f, true });
    std::size_t black = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
    {
        if (image->pixels[i] == fromArgb (255, 0, 0, 0))
            ++black;
        else
            EXPECT_EQ (image->pixels[i], before[i]);   // grout: the image unchanged
    }
    EXPECT_GT (black, before.size() / 3);
    EXPECT_LT (black, before.size());

    // The mask covers the black tiles (its fill leaves each polygon's left edge out).
    std::size_t inside = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        inside += mask->pixels[i] == 255 && image->pixels[i] == fromArgb (255, 0, 0, 0);
    EXPECT_GT (inside, black * 3 / 4);
}

TEST (MosaicTiles, EdgesCutTilesInTwo)
{
    // Black left of x = 32, white right of it: the tiles over the edge split along it.
    auto image = blankRgba (64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image->setPixel (x < 32 ? fromArgb (255, 0, 0, 0) : fromArgb (255, 255, 255, 255), x, y);
    auto mask = blankAlpha (64, 48);
    mosaicTiles (*image, mask.get(), { 16, 4, 1.0f, false });
    for (int y = 12; y < 36; ++y)
    {
        EXPECT_EQ (image->getPixel (29, y), fromArgb (255, 0, 0, 0)) << y;
        EXPECT_EQ (image->getPixel (35, y), fromArgb (255, 255, 255, 255)) << y;
        EXPECT_EQ (mask->pixels[y * 64 + 32], 0) << y;   // the cut leaves a grout line on the edge
    }
    EXPECT_GT (tileCount (*mask), 20u);

    // Bad settings are held to sound values.
    auto other = randomRgba (20, 20, 2);
    mosaicTiles (*other, nullptr, { -5, -3, std::nanf (""), false });
    mosaicTiles (*other, nullptr, { 1 << 30, 1 << 30, 2.0f, false });
}
