#include "layers/effect/pipeline/FadeSheetCache.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/FadeAtlas.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include "imaging/parallel/RowBands.h"

#include <array>
#include <atomic>

std::unique_ptr<SpriteSheet> FadeSheetCache::load()
{
    const auto fades = BundleImageCache::groupImages ("Brush_Fades");
    const auto fades2 = BundleImageCache::groupAlphaImages ("Brush_Fades_2");
    const auto canvas = BundleImageCache::groupAlphaImages ("Canvas_Fades");
    if (fades.empty() || fades2.empty() || canvas.empty())
        return {};

    // Three fades per cell, drawn from the shared generator in cell order; the same picks
    // (the same seed) give the same atlas, so the one drawn last is handed out again.
    std::vector<const void*> picks;
    picks.reserve ((size_t) FadeAtlas::kCells * 3);
    for (int m = 0; m < FadeAtlas::kCells; ++m)
    {
        picks.push_back (fades[FadeAtlas::pickFade (fades.size())]);
        picks.push_back (fades2[FadeAtlas::pickFade (fades2.size())]);
        picks.push_back (canvas[FadeAtlas::pickFade (canvas.size())]);
    }
    const unsigned int generation = BundleImageCache::generation();
    if (keptAtlas != nullptr && picks == keptPicks && keptGeneration == generation)
    {
        FadeAtlas kept (sxAdopt (keptAtlas->clone()));
        if (kept.isValid())
            return kept.toSheet();
    }
    forget();

    constexpr int cell = FadeAtlas::kCell;
    FadeAtlas atlas;
    if (! atlas.isValid())
        return {};
    // Each cell is drawn from its own three fades alone: the cells are drawn side by side
    // on every processor, then placed in order.
    const auto cellRect = FadeAtlas::cellRect();
    std::array<SxRef<SxImageRgbaBytes>, FadeAtlas::kCells> cells;
    std::atomic<bool> outOfMemory { false };
    runRowBands (FadeAtlas::kCells, cell * cell, [&] (int first, int end)
    {
        SxRef<SxImageAlphaByte> b (SxImageAlphaByte::tryCreateBlank (cell, cell));
        SxRef<SxImageAlphaByte> d (SxImageAlphaByte::tryCreateBlank (cell, cell));
        for (int m = first; m < end; ++m)
        {
            SxRef<SxImageRgbaBytes> a (SxImageRgbaBytes::tryCreateBlank (cell, cell));
            if (a == nullptr || b == nullptr || d == nullptr)
            {
                outOfMemory = true;
                return;
            }
            const auto* fa = static_cast<const SxImageRgbaBytes*> (picks[(size_t) m * 3]);
            const auto* fb = static_cast<const SxImageAlphaByte*> (picks[(size_t) m * 3 + 1]);
            const auto* fd = static_cast<const SxImageAlphaByte*> (picks[(size_t) m * 3 + 2]);
            a->drawScaled (*fa, fa->getPixelRect(), cellRect, 1);
            b->drawScaled (*fb, fb->getPixelRect(), cellRect, 1);
            d->drawScaled (*fd, fd->getPixelRect(), cellRect, 1);
            for (int i = 0; i < cell * cell; ++i)
            {
                const auto w = a->pixels[i];
                a->pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (w), PackedArgb::getRed (w), b->pixels[i], d->pixels[i]);
            }
            cells[(size_t) m] = std::move (a);
        }
    }, 1);
    if (outOfMemory)
        return {};
    for (const auto& c : cells)
        atlas.place (*c);
    ++atlasesDrawn;
    if (const auto* filled = atlas.getImage())
    {
        keptAtlas = sxAdopt (filled->clone());
        if (keptAtlas != nullptr)
        {
            keptPicks = std::move (picks);
            keptGeneration = generation;
        }
    }
    return atlas.toSheet();
}

void FadeSheetCache::forget()
{
    keptAtlas.reset();
    keptPicks.clear();
}
