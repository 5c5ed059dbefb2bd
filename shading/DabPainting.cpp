/*
 * Stamps brush dabs into colour, alpha and height images, and cuts or modulates alpha by a tiled
 * texture. A dab painter gets the brush's scaled image from dabOf, places it with Footprint, and
 * visits the covered pixels where dab and mask are both non-zero. The two colour painters share
 * paintThroughDab; erasing, adding, subtracting and crack stamping pass their own arithmetic to
 * forEachStamped. renderStrokes replays whole strokes through the add and subtract painters with
 * one cached brush. The texture functions work on a private resized copy, which they release
 * before returning.
 */
#include "shading/DabPainting.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "imaging/ToneAdjustments.h"
#include "shading/PaintMixing.h"
#include "shading/SxCrackBrush.h"
#include "shading/SxStroke.h"
#include "core/system/NumericConversions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace
{
    using NumericConversions::truncToIntWithMargin;

    /** The target pixels a dab covers: dab pixel (u, v) lands on (x0 + u, y0 + v). */
    struct Footprint
    {
        int x0 = 0, y0 = 0;          // where dab pixel (0, 0) lands
        int left = 0, top = 0;       // first covered target pixel
        int right = -1, bottom = -1; // last covered target pixel (inclusive)

        // Centres the dab on the point and cuts the covered area to the target. With p.x = 10.5
        // and w = 5, x0 is 8 and the dab covers columns 8 to 12.
        Footprint (const StrokePoint& p, int w, int h, int targetWidth, int targetHeight) noexcept
        {
            const float fx = p.x - (float) w / 2.0f, fy = p.y - (float) h / 2.0f;
            // The comparisons are negated so that NaN fails them too. Returning here keeps the
            // initial right = -1 and bottom = -1, an empty area over which the loops do nothing,
            // and keeps the integer casts below in range.
            if (! (std::abs (fx) < 1.0e9f) || ! (std::abs (fy) < 1.0e9f))
                return;
            x0 = (int) fx;
            y0 = (int) fy;
            // Only the covered area is clamped; x0 and y0 may stay negative because they index the
            // dab. With x0 = -3 the first target column, 0, reads dab column 3.
            left = std::max (x0, 0);
            top = std::max (y0, 0);
            right = std::min (x0 + w - 1, targetWidth - 1);
            bottom = std::min (y0 + h - 1, targetHeight - 1);
        }

        /** Limits the covered area to the inclusive integer rectangle. */
        void limitTo (int l, int t, int r, int b) noexcept
        {
            // Each edge can only move inward. Rectangles that don't meet leave right < left or
            // bottom < top, which the loops treat as empty.
            left = std::max (left, l);
            top = std::max (top, t);
            right = std::min (right, r);
            bottom = std::min (bottom, b);
        }
    };

    /** Limits the footprint to the clip rectangle clipped to a width x height target. */
    void limitToClip (Footprint& fp, const PixelRect* clip, int width, int height) noexcept
    {
        if (clip == nullptr)
            return;
        // Works on a copy so the caller's rectangle keeps its values for the next dab.
        PixelRect r = *clip;
        r.clipTo (PixelRect::ofSize (width, height));
        fp.limitTo (truncToIntWithMargin (r.left), truncToIntWithMargin (r.top), truncToIntWithMargin (r.right), truncToIntWithMargin (r.bottom));
    }

    /** The mask value at a target position: 255 without a mask, 0 outside it. */
    int maskAt (const SxImageAlphaByte* mask, int x, int y) noexcept
    {
        if (mask == nullptr)
            return 255;
        if (! mask->isInside (x, y))
            return 0;
        return mask->pixels[(size_t) y * (size_t) mask->width + (size_t) x];
    }

    bool hasPixels (const SxImageRgbaBytes& image) noexcept
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    bool hasPixels (const SxImageAlphaByte& image) noexcept
    {
        return image.pixels != nullptr && image.width > 0 && image.height > 0;
    }

    const SxImageAlphaByte* dabOf (SxBrush& brush, float scale)
    {
        // A missing image and an empty one both come back as null, so callers need one check. The
        // callers here do not release the result.
        const auto* dab = brush.getScaledImage (scale);
        return dab != nullptr && hasPixels (*dab) ? dab : nullptr;
    }

    /** Shared body of the two coloured painters; colourAt gives the colour of a pixel. */
    template <typename ColourAt>
    void paintThroughDab (SxImageRgbaBytes& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                          SxBrush& brush, float dabScale, const PixelRect* clip, ColourAt colourAt)
    {
        if (! hasPixels (target))
            return;
        const auto* dab = dabOf (brush, dabScale);
        if (dab == nullptr)
            return;

        Footprint fp (point, dab->width, dab->height, target.width, target.height);
        limitToClip (fp, clip, target.width, target.height);

        // A mask as wide as the target is read byte for byte; only a differing width takes the
        // sampled path.
        const bool sampledMask = mask != nullptr && mask->width != target.width && hasPixels (*mask);
        // The width ratio serves both axes, so the mask is taken to have the target's proportions.
        // A 500-wide mask on a 1000-wide target gives k = 0.5, and target column 300 samples mask
        // column 150.
        const float k = sampledMask ? (float) mask->width / (float) target.width : 1.0f;

        for (int y = fp.top; y <= fp.bottom; ++y)
        {
            // The row is counted from y0, not from top, so a clipped dab keeps its alignment and
            // doesn't slide into the visible part.
            const std::uint8_t* dabRow = dab->pixels + (size_t) (y - fp.y0) * (size_t) dab->width;
            std::uint32_t* row = getImageRow (target, y);
            for (int x = fp.left; x <= fp.right; ++x)
            {
                const int d = dabRow[x - fp.x0];
                if (d == 0)
                    continue;
                const int m = sampledMask ? mask->sampleAt ((float) x * k, (float) y * k, 1) : maskAt (mask, x, y);
                if (m == 0)
                    continue;
                // A dab value of 200 under a full mask at pressure 0.5 gives coverage 100.
                const int coverage = truncToIntWithMargin ((float) mul255 (d, m) * point.pressure);
                // The colour is looked up after the zero tests, so skipped pixels cost no source
                // read.
                blendPixelOverWithStrength (row[x], colourAt (x, y), coverage);
            }
        }
    }

    /** Calls f(value&, product) for every covered pixel (inside the clip, when given)
        with dab and mask non-zero. */
    template <typename Target, typename F>
    void forEachStamped (Target& target, const SxImageAlphaByte& dab, const SxImageAlphaByte* mask,
                         const StrokePoint& point, F f, const PixelRect* clip = nullptr)
    {
        // Needs only width and height from the target, which lets byte, colour and float images
        // share this loop.
        Footprint fp (point, dab.width, dab.height, target.width, target.height);
        limitToClip (fp, clip, target.width, target.height);
        for (int y = fp.top; y <= fp.bottom; ++y)
        {
            const std::uint8_t* dabRow = dab.pixels + (size_t) (y - fp.y0) * (size_t) dab.width;
            for (int x = fp.left; x <= fp.right; ++x)
            {
                const int d = dabRow[x - fp.x0];
                if (d == 0)
                    continue;
                const int m = maskAt (mask, x, y);
                if (m == 0)
                    continue;
                // The callback gets the position and the product, not the pixel itself; each
                // caller finds the pixel in its own image format.
                f (x, y, mul255 (d, m));
            }
        }
    }

    /** A copy of the texture resized by the scale (at least 1 x 1); null when the
        texture is empty or the copy can't be had. */
    SxImageAlphaByte* scaledTexture (const SxImageAlphaByte& texture, float scale)
    {
        if (! hasPixels (texture))
            return nullptr;
        const float fw = (float) texture.width * scale, fh = (float) texture.height * scale;
        // Negated so that a NaN scale is refused along with sizes of 65536 or more, before the
        // casts to int.
        if (! (fw < 65536.0f) || ! (fh < 65536.0f))
            return nullptr;
        // Zero and negative scales end up as 1 x 1, which keeps the modulo in tiledValue from
        // dividing by zero. A 200 x 100 texture at 0.5 becomes 100 x 50.
        const int w = std::max ((int) std::max (fw, 0.0f), 1), h = std::max ((int) std::max (fh, 0.0f), 1);

        // Resizing happens on a clone so the caller's texture is untouched. On success the copy
        // belongs to the caller, which must call release() on it.
        SxImageAlphaByte* copy = texture.clone();
        try
        {
            copy->resize (w, h, 1);
        }
        catch (const std::bad_alloc&)
        {
            // The clone has no other owner at this point and would leak without this.
            copy->release();
            return nullptr;
        }
        return copy;
    }

    std::uint8_t tiledValue (const SxImageAlphaByte& tex, int x, int y) noexcept
    {
        // Repeats the texture in both directions for non-negative positions: in a 64-wide texture,
        // x = 70 reads column 6.
        return tex.pixels[(size_t) (y % tex.height) * (size_t) tex.width + (size_t) (x % tex.width)];
    }
}

void paintBrushDabRgba (SxImageRgbaBytes& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                        std::uint32_t colour, SxBrush& brush, float dabScale, const PixelRect* clip)
{
    paintThroughDab (target, mask, point, brush, dabScale, clip, [colour] (int, int) { return colour; });
}

void paintBrushDabFromImage (SxImageRgbaBytes& target, const SxImageRgbaBytes& source, const SxImageAlphaByte* mask,
                             const StrokePoint& point, SxBrush& brush, const PixelRect* clip, float dabScale)
{
    // The source is captured by reference, which is enough because the lambda is used only during
    // this call.
    paintThroughDab (target, mask, point, brush, dabScale, clip,
                     [&source] (int x, int y) { return source.getPixel (x, y); });
}

void eraseBrushDabRgba (SxImageRgbaBytes& target, const SxImageAlphaByte* mask, const StrokePoint& point, SxBrush& brush)
{
    if (! hasPixels (target))
        return;
    const auto* dab = dabOf (brush, 1.0f);
    if (dab == nullptr)
        return;

    forEachStamped (target, *dab, mask, point, [&target] (int x, int y, int p)
    {
        std::uint32_t& px = getImageRow (target, y)[x];
        // The floor at 0 must come before the byte cast: alpha 180 less 200 is -20, which would
        // otherwise wrap to 236.
        px = PackedArgb::withAlpha (px, (std::uint8_t) std::max (0, PackedArgb::getAlpha (px) - p));
    });
}

void addBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                  std::uint8_t strength, SxBrush& brush, float dabScale)
{
    if (! hasPixels (target))
        return;
    const auto* dab = dabOf (brush, dabScale);
    if (dab == nullptr)
        return;

    forEachStamped (target, *dab, mask, point, [&] (int x, int y, int p)
    {
        // Truncation happens after strength and again after pressure, so merging the two steps
        // would change results. With p = 255, strength 128 and pressure 0.5, a1 is 128 and a2 is
        // 64; a value of 100 then gains 64 x 155 / 255 = 38 and becomes 138.
        const int a1 = truncToIntWithMargin ((float) p / 255.0f * (float) strength) & 0xff;
        const int a2 = truncToIntWithMargin ((float) a1 * point.pressure) & 0xff;
        std::uint8_t& v = target.pixels[(size_t) y * (size_t) target.width + (size_t) x];
        v = (std::uint8_t) (v + a2 * (255 - v) / 255);
    });
}

void subtractBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                       SxBrush& brush, float strength)
{
    if (! hasPixels (target))
        return;
    const auto* dab = dabOf (brush, 1.0f);
    if (dab == nullptr)
        return;

    forEachStamped (target, *dab, mask, point, [&] (int x, int y, int p)
    {
        std::uint8_t& v = target.pixels[(size_t) y * (size_t) target.width + (size_t) x];
        // Unlike adding, this takes off an amount that doesn't depend on the current value, so the
        // clamp is needed. A value of 100 with p = 255, strength 0.5 and pressure 0.5 drops by
        // 63.75 to 36.
        v = (std::uint8_t) std::clamp (truncToIntWithMargin ((float) v - (float) p * strength * point.pressure), 0, 255);
    });
}

void addCrackBrushDab (SxImageAlphaFloat& target, const SxImageAlphaByte* mask, const StrokePoint& point,
                       float strength, SxCrackBrush& brush, const PixelRect* clip)
{
    if (target.getValueCount() == 0)
        return;
    const auto* dab = dabOf (brush, 1.0f);
    if (dab == nullptr)
        return;

    forEachStamped (target, *dab, mask, point, [&] (int x, int y, int p)
    {
        float& h = target.getRow (y)[x];
        // Closes a share of the remaining gap to 1, so heights up to 1 don't pass it while
        // strength is at most 1. With h = 0.5, a full dab and strength 0.4, h becomes 0.7.
        h = h + ((float) p / 255.0f) * strength * (1.0f - h);
    }, clip);
}

void renderStrokes (SxImageAlphaByte& target, const std::vector<SxStroke>& strokes)
{
    // One brush for the whole process, replaced when a stroke asks for another
    // diameter; it lives until the process ends.
    static std::unique_ptr<SxBrush> cachedBrush;

    // Strokes are applied in list order, so an erase stroke affects only what is already there and
    // later paint can cover it again.
    for (const auto& stroke : strokes)
    {
        // The brush is built at the truncated diameter, so that is what a stroke is compared by.
        const float size = (float) truncToIntWithMargin (stroke.diameter());
        // Diameters 12.2 and 12.7 both truncate to 12 and share a brush. Comparing the untruncated
        // diameter would rebuild it needlessly.
        if (cachedBrush == nullptr || cachedBrush->getSize() != size)
        {
            cachedBrush = std::make_unique<SxBrush> (size, 0.5f, 1.0f);
            cachedBrush->buildImage();
        }

        if (stroke.strokeStyle == 1)
        {
            // Erasing takes the opacity directly as a factor, without the conversion to a byte
            // that painting needs.
            for (const auto& p : stroke.points)
                subtractBrushDab (target, nullptr, p, *cachedBrush, stroke.opacity());
        }
        else
        {
            const float o = stroke.opacity();
            // Accepts opacity as a fraction or as a byte value: 0.5 gives 127, 1.0 gives 255 and
            // 200 stays 200.
            const int s = std::clamp (o <= 1.0f ? truncToIntWithMargin (o * 255.0f) : truncToIntWithMargin (o), 0, 255);
            for (const auto& p : stroke.points)
                addBrushDab (target, nullptr, p, (std::uint8_t) s, *cachedBrush, 1.0f);
        }
    }
}

void applyTextureToAlpha (const SxImageRgbaBytes& source, SxImageRgbaBytes& target, const SxImageAlphaByte& texture,
                          float textureScale, float level, bool stretch)
{
    if (! hasPixels (target))
        return;
    SxImageAlphaByte* tex = scaledTexture (texture, textureScale);
    // Without a usable texture the target is left as it was; the source is not copied either.
    if (tex == nullptr)
        return;

    // A higher level lowers the threshold and keeps more: level 0 gives 255, 0.25 gives 191 and 1
    // gives 0.
    const int t = truncToIntWithMargin (255.0f - 255.0f * level);
    for (int y = 0; y < target.height; ++y)
    {
        std::uint32_t* row = getImageRow (target, y);
        for (int x = 0; x < target.width; ++x)
        {
            const int v = tiledValue (*tex, x, y);
            int b = 0;
            if (v >= t)
            {
                if (! stretch)
                    b = 255;   // without the stretch the texture cuts at the threshold
                else if (t < 255)
                    b = std::clamp ((int) ((double) (v - t) / (double) (255 - t) * 255.0), 0, 255);
            }
            const std::uint32_t s = source.getPixel (x, y);
            // Colour comes from the source unchanged and only alpha is scaled: b = 127 on alpha
            // 200 gives 99.
            row[x] = PackedArgb::withAlpha (s, (std::uint8_t) ((float) b / 255.0f * (float) PackedArgb::getAlpha (s)));
        }
    }
    tex->release();
}

void modulateAlphaByTexture (SxImageAlphaByte& target, const SxImageAlphaByte& texture, float textureScale,
                             float gain, bool direct, float amount)
{
    if (! hasPixels (target))
        return;
    SxImageAlphaByte* tex = scaledTexture (texture, textureScale);
    if (tex == nullptr)
        return;

    const float g = gain + 0.25f;
    // The texture has just 256 possible values, so the curve is worked out once here and the pixel
    // loop only looks it up.
    std::uint8_t curve[256];
    for (int v = 0; v < 256; ++v)
        curve[v] = direct ? (std::uint8_t) std::clamp (truncToIntWithMargin ((float) v * g), 0, 255)
                          : (std::uint8_t) std::clamp (truncToIntWithMargin (255.0f * brightnessContrastUnit (
                                brightnessContrastUnit ((float) v / 255.0f, -0.15f, 0.0f), 0.0f, 0.45f)), 0, 255);

    for (int y = 0; y < target.height; ++y)
    {
        std::uint8_t* row = target.pixels + (size_t) y * (size_t) target.width;
        for (int x = 0; x < target.width; ++x)
        {
            const float h = curve[tiledValue (*tex, x, y)];
            const float value = row[x];
            // Blends the multiplied value with the original by amount. With h = 51, value 200 and
            // amount 0.5, this is 20 + 100 = 120; amount 1 would give 40.
            row[x] = (std::uint8_t) std::clamp (truncToIntWithMargin (h / 255.0f * value * amount + (1.0f - amount) * value), 0, 255);
        }
    }
    tex->release();
}
