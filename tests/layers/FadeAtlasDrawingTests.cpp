#include "PaintingScene.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/FadeAtlas.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"

#include <gtest/gtest.h>

#include <cstring>

/* The effect draws the cells of its fade atlas side by side on several threads. The
   atlas must be the very bytes of drawing the cells one after another, each over the
   scratch pictures of the cell before, for any picks of the fades. */

namespace
{
    struct FadeAtlasEffect : VelmoriaEffect
    {
        using VelmoriaEffect::loadFadeTextures;
    };

    /** The atlas drawn one cell after another, from the picks the seed gives. */
    std::unique_ptr<SpriteSheet> fadeAtlasOneCellAtATime (int seed)
    {
        const auto fades = BundleImageCache::groupImages ("Brush_Fades");
        const auto fades2 = BundleImageCache::groupAlphaImages ("Brush_Fades_2");
        const auto canvas = BundleImageCache::groupAlphaImages ("Canvas_Fades");
        seedSharedRandom (seed);
        constexpr int cell = FadeAtlas::kCell;
        FadeAtlas atlas;
        SxRef<SxImageRgbaBytes> a (SxImageRgbaBytes::createBlank (cell, cell));
        SxRef<SxImageAlphaByte> b (SxImageAlphaByte::createBlank (cell, cell));
        SxRef<SxImageAlphaByte> d (SxImageAlphaByte::createBlank (cell, cell));
        std::vector<const void*> picks;
        for (int m = 0; m < FadeAtlas::kCells; ++m)
        {
            picks.push_back (fades[FadeAtlas::pickFade (fades.size())]);
            picks.push_back (fades2[FadeAtlas::pickFade (fades2.size())]);
            picks.push_back (canvas[FadeAtlas::pickFade (canvas.size())]);
        }
        for (int m = 0; m < FadeAtlas::kCells; ++m)
        {
            const auto* fa = static_cast<const SxImageRgbaBytes*> (picks[(size_t) m * 3]);
            const auto* fb = static_cast<const SxImageAlphaByte*> (picks[(size_t) m * 3 + 1]);
            const auto* fd = static_cast<const SxImageAlphaByte*> (picks[(size_t) m * 3 + 2]);
            a->drawScaled (*fa, fa->getPixelRect(), FadeAtlas::cellRect(), 1);
            b->drawScaled (*fb, fb->getPixelRect(), FadeAtlas::cellRect(), 1);
            d->drawScaled (*fd, fd->getPixelRect(), FadeAtlas::cellRect(), 1);
            for (int i = 0; i < cell * cell; ++i)
            {
                const auto w = a->pixels[i];
                a->pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (w), PackedArgb::getRed (w), b->pixels[i], d->pixels[i]);
            }
            atlas.place (*a);
        }
        return atlas.toSheet();
    }
}

TEST (FadeAtlasDrawing, CellsDrawnSideBySideAreTheBytesOfDrawingThemInTurn)
{
    BuiltContentBundle::install();
    if (BundleImageCache::groupImages ("Brush_Fades").empty())
        GTEST_SKIP() << "the content bundle has no fades";

    // A seed again right after itself: that effect copies the atlas the effect before it
    // drew; the others draw their own rather than take the one drawn last.
    for (const int seed : { 1000, 1042, 1042, 77, 1000 })
    {
        SCOPED_TRACE (seed);
        const auto expected = fadeAtlasOneCellAtATime (seed);
        FadeAtlasEffect effect;
        seedSharedRandom (seed);
        const auto drawn = effect.loadFadeTextures();
        ASSERT_TRUE (expected != nullptr && drawn != nullptr);
        const auto* e = expected->getImage();
        const auto* d = drawn->getImage();
        ASSERT_TRUE (e != nullptr && d != nullptr);
        ASSERT_EQ (e->width, d->width);
        ASSERT_EQ (e->height, d->height);
        EXPECT_EQ (std::memcmp (e->pixels, d->pixels, (size_t) e->width * (size_t) e->height * 4), 0);
        EXPECT_EQ (drawn->getNumFrames(), FadeAtlas::kCells);
    }
}
