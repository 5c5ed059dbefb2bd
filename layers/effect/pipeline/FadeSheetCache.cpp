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
#include <mutex>

namespace
{
    /** The atlas drawn last by any effect, and its picks: effects of the same look pick
        the same fades (a new layer, a preset's layers, each render of a fresh effect),
        and the drawing is the same whoever does it. */
    struct LastDrawnAtlas
    {
        std::mutex lock;
        SxRef<SxImageRgbaBytes> atlas;
        std::vector<const void*> picks;
        unsigned int generation = 0;
    };

    LastDrawnAtlas& lastDrawnAtlas()
    {
        // Never destroyed: a render still running as the process ends may ask for it.
        static LastDrawnAtlas* last = new LastDrawnAtlas();
        return *last;
    }

    /** A copy of the atlas drawn last when it was drawn from these picks; null otherwise. */
    SxRef<SxImageRgbaBytes> copyOfLastDrawn (const std::vector<const void*>& picks, unsigned int generation)
    {
        auto& last = lastDrawnAtlas();
        const std::lock_guard<std::mutex> held (last.lock);
        if (last.atlas == nullptr || last.picks != picks || last.generation != generation)
            return {};
        return sxAdopt (last.atlas->clone());
    }

    void keepAsLastDrawn (const SxImageRgbaBytes& atlas, const std::vector<const void*>& picks, unsigned int generation)
    {
        SxRef<SxImageRgbaBytes> copy = sxAdopt (atlas.clone());
        auto& last = lastDrawnAtlas();
        const std::lock_guard<std::mutex> held (last.lock);
        last.atlas = std::move (copy);
        last.picks = last.atlas != nullptr ? picks : std::vector<const void*>();
        last.generation = generation;
    }
}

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

    // Another effect drew these picks last: its atlas, copied, is this one's.
    if (SxRef<SxImageRgbaBytes> shared = copyOfLastDrawn (picks, generation); shared != nullptr)
    {
        SxRef<SxImageRgbaBytes> kept = sxAdopt (shared->clone());
        FadeAtlas copied (std::move (shared));
        if (copied.isValid())
        {
            ++atlasesDrawn;
            if (kept != nullptr)
            {
                keptAtlas = std::move (kept);
                keptPicks = picks;
                keptGeneration = generation;
            }
            return copied.toSheet();
        }
    }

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
        keepAsLastDrawn (*filled, picks, generation);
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
