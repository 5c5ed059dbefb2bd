/*
 * Places images or tinted masks onto a target, and shifts pixels about under the control of a
 * texture. The two compositing functions share one pattern: resize a clone if needed, clip the
 * rectangle with placementOf, then map each covered target pixel back to a source pixel and blend.
 * displaceByTexture works the other way round, pushing each source pixel to a new target position.
 * canvasTextureDisplace feeds it the bundled canvas texture and follows with a median filter.
 */
#include "imaging/filters/DisplacementFilters.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/MedianFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kTwoPi = 6.28318531f;

    /** The placed rectangle's rows and columns inside the target: first <= i < y + h. */
    struct Placement
    {
        int left, top, right, bottom;   // inclusive, inside the target
    };

    // Works out the covered pixels: w = 10 at x = 2.5 covers columns 2 to 12. A rectangle wholly
    // outside the target gives an end before its start, so the callers' loops do nothing.
    // Coordinates are bounded before the cast because a huge double does not fit an int.
    Placement placementOf (int targetWidth, int targetHeight, int w, int h, float x, float y) noexcept
    {
        const auto clampInt = [] (double v) { return (int) std::clamp (v, -1.0e9, 1.0e9); };
        const int left = std::max (0, clampInt (x)), top = std::max (0, clampInt (y));
        const int right = std::min (targetWidth - 1, clampInt (std::ceil ((double) x + w) - 1.0));
        const int bottom = std::min (targetHeight - 1, clampInt (std::ceil ((double) y + h) - 1.0));
        return { left, top, right, bottom };
    }
}

void compositeRgbaAt (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, int w, int h, float x, float y)
{
    if (target.pixels == nullptr || source.pixels == nullptr || w <= 0 || h <= 0 || ! std::isfinite (x) || ! std::isfinite (y))
        return;
    // Keeps the resized clone alive for as long as placed points to it; the caller's source is
    // never resized.
    SxRef<SxImageRgbaBytes> resized;
    const SxImageRgbaBytes* placed = &source;
    if (source.width != w || source.height != h)
    {
        resized = sxAdopt (source.clone());
        resized->resize (w, h, 3);
        placed = resized.get();
    }
    const auto p = placementOf (target.width, target.height, w, h, x, y);
    for (int i = p.top; i <= p.bottom; ++i)
        for (int j = p.left; j <= p.right; ++j)
        {
            // At a fractional position the outermost pixels map just outside the source or onto
            // its edge: with x = 2.5, column 2 gives -0.5 and column 12 gives 9.5, which become 0
            // and 9.
            const int sx = std::clamp ((int) ((float) j - x), 0, w - 1), sy = std::clamp ((int) ((float) i - y), 0, h - 1);
            blendPixelOver (getImageRow (target, i)[j], getImageRow (*placed, sy)[sx]);
        }
}

void compositeColourMaskAt (SxImageRgbaBytes& target, const SxImageAlphaByte& mask, std::uint32_t colour, int w, int h,
                            float x, float y)
{
    if (target.pixels == nullptr || mask.pixels == nullptr || w <= 0 || h <= 0 || ! std::isfinite (x) || ! std::isfinite (y))
        return;
    SxRef<SxImageAlphaByte> resized;
    const SxImageAlphaByte* placed = &mask;
    if (mask.width != w || mask.height != h)
    {
        resized = sxAdopt (mask.clone());
        resized->resize (w, h, 3);
        placed = resized.get();
    }
    const float alpha = (float) PackedArgb::getAlpha (colour) / 255.0f;
    const auto p = placementOf (target.width, target.height, w, h, x, y);
    for (int i = p.top; i <= p.bottom; ++i)
        for (int j = p.left; j <= p.right; ++j)
        {
            const int sx = std::clamp ((int) ((float) j - x), 0, w - 1), sy = std::clamp ((int) ((float) i - y), 0, h - 1);
            // The mask scales the colour's own alpha: alpha 128 with a mask value of 200 gives
            // 100.
            const int a = (int) (alpha * (float) placed->pixels[(std::size_t) sy * (std::size_t) w + (std::size_t) sx]);
            blendPixelOver (getImageRow (target, i)[j], PackedArgb::withAlpha (colour, (std::uint8_t) a));
        }
}

void displaceByTexture (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte& texture,
                        float textureScale, float strength)
{
    if (source.pixels == nullptr || target.pixels == nullptr)
        return;
    SxRef<SxImageRgbaBytes> held;
    // Pixels are written to scattered places while others are still to be read, so when source and
    // target are one image the reads must come from a clone.
    const SxImageRgbaBytes& from = &source == &target ? *(held = sxAdopt (source.clone())) : source;
    // Copying first means that positions no displaced pixel lands on keep the source's colour, and
    // that the early return below still leaves a complete picture.
    target.copyPixelsFrom (from);

    const double tw = (double) texture.width * (double) textureScale, th = (double) texture.height * (double) textureScale;
    // The negated comparisons also turn away a NaN scale, and the upper limit bounds the size of
    // the resized texture.
    if (texture.pixels == nullptr || ! (tw >= 1.0) || ! (th >= 1.0) || tw > 65536.0 || th > 65536.0 || ! std::isfinite (strength))
        return;
    auto scaled = sxAdopt (texture.clone());
    scaled->resize ((int) tw, (int) th, 3);

    const int w = std::min (from.width, target.width), h = std::min (from.height, target.height);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
        {
            // The remainders repeat the texture across an image larger than it.
            const float c = (float) scaled->sampleAt ((float) (j % scaled->width), (float) (i % scaled->height), 1) / 255.0f;
            // One texture value sets both the direction and the distance. With strength 8, c =
            // 0.25 moves a pixel about 2 to the right, c = 1 about 8 down, and c = 0 leaves it in
            // place.
            const float dx = std::sin (kTwoPi * c) * c * strength + (float) j;
            const float dy = std::cos (kTwoPi * c) * c * strength + (float) i;
            // Checked before the casts, which truncate towards zero: a position of -0.5 still
            // lands on 0, so anything above -1 is accepted.
            if (dx > -1.0f && dy > -1.0f && dx < (float) target.width && dy < (float) target.height)
                target.setPixel (getImageRow (from, i)[j], (int) dx, (int) dy);
        }
}

void canvasTextureDisplace (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, float amount)
{
    auto canvas = sxAdopt (ContentBundle::loadBundleAlphaImage ("Oil_Effect_General", "Canvas"));
    if (canvas == nullptr)
    {
        // Without the canvas texture the target still receives the plain source, and the median
        // filter is skipped.
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }
    // An amount of 10 gives a texture scale of 3.5, a displacement strength of 7.5 and a last
    // median argument of 6. The filter runs in place on the displaced result, so it has to come
    // second.
    displaceByTexture (source, target, *canvas, amount * 0.15f + 2.0f, amount * 0.75f);
    medianFilterRgba (target, target, (int) std::clamp (amount * 0.5f + 1.0f, 0.0f, 1000.0f));
}
