/*
 * Grows cracks for the image below, caches them as colour and relief, and blends them into the
 * output through a mask. The slow step, render, fills the effect mask, crack colour and crack
 * shade at the size of the image below; compositeRows then lays them over a fresh copy of that
 * image within a rectangle. getRenderedImage joins the two: it refreshes stale caches, then
 * composites, sometimes giving the upper rows to a worker thread. Both threads read the same
 * caches, so these may be released only after the worker is joined.
 */
#include "finishing/aged/AgedPaint.h"

#include "finishing/aged/AgedGenerateThread.h"

#include "layers/GlobalRenderLock.h"
#include "layers/LayerTool.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SystemHelpers.h"

#include <algorithm>

namespace
{
    template <typename Image>
    bool sameSize (const Image* a, const SxImageRgbaBytes* b) noexcept
    {
        return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
    }

    /** Rounded division by 255. */
    inline int div255 (int k) noexcept   { return (k + 128 + ((k + 128) >> 8)) >> 8; }

    /** The crack colour c over the pixel o at coverage a (0 < a < 255), straight alpha. */
    std::uint32_t crackOver (std::uint32_t o, std::uint32_t c, int a) noexcept
    {
        // b is what remains of the old pixel's alpha under the crack. With o opaque and a = 55, b
        // = 200 and n = 255, so a channel of 100 under a crack channel of 255 becomes 133. Since a
        // is at least 1, n can't be zero.
        const int b = div255 ((255 - a) * PackedArgb::getAlpha (o));
        const int n = a + b;
        const float k = 1.0f / (float) n;
        const auto mix = [&] (int oc, int cc) { return (std::uint8_t) (int) ((float) (oc * b + a * cc) * k); };
        return PackedArgb::fromArgb ((std::uint8_t) n,
                                     mix (PackedArgb::getRed (o), PackedArgb::getRed (c)),
                                     mix (PackedArgb::getGreen (o), PackedArgb::getGreen (c)),
                                     mix (PackedArgb::getBlue (o), PackedArgb::getBlue (c)));
    }

    inline std::uint8_t shifted (int channel, float delta) noexcept
    {
        // Clamped before narrowing: 250 + 10 must give 255, not wrap round to 4.
        return (std::uint8_t) std::clamp ((int) ((float) channel + delta), 0, 255);
    }
}

//==============================================================================
void AgedPaint::render (const RenderRequest& request)
{
    Layer::render (request);
    const ScopedLayerRender renderLock;
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return;
    const int W = below->width, H = below->height;

    effectMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (effectMask != nullptr)
        buildEffectMask (*effectMask);

    // Lets go of the old image before asking for the new one, so this layer doesn't hold both at
    // once.
    crackColour.reset();
    crackColour = sxAdopt (SxImageRgbaBytes::tryCreateBlank (W, H));
    crackShade = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    // The two images are useful only as a pair. With both null, cachesFit fails and compositeRows
    // returns early.
    if (crackColour == nullptr || crackShade == nullptr)
    {
        crackColour.reset();
        crackShade.reset();
        return;
    }
    // A null sensitivity image makes the depth factor 1 everywhere, so paint brightness then has
    // no influence.
    const SxImageRgbaBytes* sensitivity = usesPaintSensitivity() ? getSourceImage (request) : nullptr;
    lastGrowth = renderCrackImages (settings, *below, sensitivity, request.scale, request.highResolution != 0,
                                    *crackColour, *crackShade);
    clearImage (*outputImage);
}

bool AgedPaint::cachesFit (const RenderRequest& request) const
{
    const auto* below = request.belowImage;
    return sameSize (outputImage.get(), below) && sameSize (crackColour.get(), below)
        && sameSize (crackShade.get(), below) && sameSize (effectMask.get(), below);
}

bool AgedPaint::splitsComposite (const PixelRect& rect) const
{
    // Rect edges are inclusive, so bottom equal to top is a single row, which can't be shared
    // between two threads.
    if (getCachedCpuCount() <= 1 || ! (rect.bottom > rect.top))
        return false;
    if (getSubLayerStage() != stageAfter)
        return true;
    // Inclusive edges need the + 1. The threshold equals a 256 x 256 pixel area, and the product
    // is formed in long long so a large rect can't overflow int.
    const long long area = (long long) (int) (rect.right - rect.left + 1.0f) * (long long) (int) (rect.bottom - rect.top + 1.0f);
    return area >= 65536;
}

SxImageRgbaBytes* AgedPaint::getRenderedImage (const RenderRequest& request)
{
    if (request.belowImage == nullptr)
        return outputImage.get();

    PixelRect rect;
    // The caches are tested again after this call, because a render may have replaced them or
    // failed to allocate them.
    auto* output = renderIfStale (request, cachesFit (request), rect);
    if (output != nullptr && cachesFit (request) && rect.right >= rect.left && rect.bottom >= rect.top)
    {
        if (splitsComposite (rect))
        {
            // The halves share no row: top 0 and bottom 99 give mid 49, so the worker takes 0 to
            // 49 and this thread 50 to 99.
            const int mid = ((int) rect.top + (int) rect.bottom) / 2;
            auto& worker = getAgedWorker();
            worker.startRows (*this, request, { rect.left, rect.top, rect.right, (float) mid });
            compositeRows (request, { rect.left, (float) (mid + 1), rect.right, rect.bottom });
            // Must come before the release below, as the worker still reads crackColour and
            // effectMask.
            worker.join();
            ++splitCount;
        }
        else
            compositeRows (request, rect);
    }

    if (request.highResolution != 0)
    {
        // With crackColour and effectMask gone, cachesFit reports false on the next request.
        crackColour.reset();
        effectMask.reset();
        sharedLiveStrokeImage().reset();
    }
    return output;
}

void AgedPaint::compositeRows (const RenderRequest& request, const PixelRect& rect)
{
    auto* output = outputImage.get();
    const auto* below = request.belowImage;
    if (! sameSize (below, output) || ! sameSize (crackColour.get(), output) || ! sameSize (crackShade.get(), output)
         || ! sameSize (effectMask.get(), output))
        return;

    const int W = output->width, H = output->height;
    const int x0 = std::max (0, (int) rect.left), x1 = std::min (W - 1, (int) rect.right);
    const int y0 = std::max (0, (int) rect.top), y1 = std::min (H - 1, (int) rect.bottom);
    if (x1 < x0 || y1 < y0)
        return;
    // Starting from the image below on each call keeps repeated composites of one area from adding
    // the effect twice.
    output->copyFrom (*below, { (float) x0, (float) y0, (float) x1, (float) y1 }, { (float) x0, (float) y0 });

    const auto* live = sharedLiveStrokeImage().get();
    const bool showLive = request.highResolution == 0 && brushPainter.isPainting() && sameSize (live, output) && brushPainter.getPaintOnTool() != nullptr;
    const bool paintOn = brushPainter.paintsOn();
    const float liveOpacity = brushPainter.liveOpacity();
    const float layerOpacity = opacity;

    for (int y = y0; y <= y1; ++y)
    {
        const size_t row = (size_t) y * (size_t) W;
        for (int x = x0; x <= x1; ++x)
        {
            const size_t i = row + (size_t) x;
            int m = effectMask->pixels[i];
            // The unfinished stroke is merged into the local value only; the stored mask is not
            // written here.
            if (showLive)
                m = combineWithLiveStroke (m, live->pixels[i], paintOn, liveOpacity);
            if (m == 0)
                continue;
            const float f = (float) m / 255.0f;
            const std::uint32_t c = crackColour->pixels[i];
            std::uint32_t o = output->pixels[i];

            // Coverage is crack alpha x mask x layer opacity, truncated: alpha 27 under mask 128
            // at full opacity gives 13. The values 0 and 255 are handled apart because crackOver
            // expects a strictly between them.
            const int a = (int) ((float) PackedArgb::getAlpha (c) * f * layerOpacity);
            if (a >= 255)
                o = c;
            else if (a > 0)
                o = crackOver (o, c, a);

            // A shade of 127 is flat and changes nothing. A shade of 87 under a full mask at
            // opacity 0.5 lowers each colour channel by 20; alpha is kept.
            const float delta = (float) (crackShade->pixels[i] - 127) * f * layerOpacity;
            o = PackedArgb::fromArgb (PackedArgb::getAlpha (o), shifted (PackedArgb::getRed (o), delta),
                                      shifted (PackedArgb::getGreen (o), delta), shifted (PackedArgb::getBlue (o), delta));
            output->pixels[i] = o;
        }
    }
}
