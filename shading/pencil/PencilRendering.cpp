/*
 * Draws stroke lists onto an image by stamping brush dabs along each path, and makes a paper grain
 * image. The two pencil renderers shuffle the strokes, optionally resample them, stamp onto a
 * clone of the canvas and composite that clone back over the canvas. The wet brush keeps the list
 * order and works straight on the target, with a small reservoir image holding its paint.
 * Shuffling and resampling change the caller's strokes, so a second call starts from the altered
 * list. The grain image is kept in a one-entry cache under a lock.
 */
#include "shading/pencil/PencilRendering.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/ToneAdjustments.h"
#include "imaging/grain/FilmGrain.h"
#include "shading/DabPainting.h"
#include "shading/MaskGeometry.h"
#include "shading/PaintMixing.h"
#include "shading/SxStroke.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
    constexpr float kTwoPi = 6.28318531f;

    /** Calls visit(pixel, dabValue) for every target pixel a dab covers with a value
        above 0. */
    template <typename Visit>
    void forEachDabPixel (SxImageRgbaBytes& target, const SxImageAlphaByte& dab, const StrokePoint& point, Visit&& visit)
    {
        const int w = dab.width, h = dab.height;
        if (target.pixels == nullptr || dab.pixels == nullptr || w <= 0 || h <= 0)
            return;
        const float fx = point.x - (float) w / 2.0f, fy = point.y - (float) h / 2.0f;
        // Written as a negated less-than so that NaN is rejected too; the bound keeps the casts
        // and the x0 + w sums inside int range.
        if (! (std::abs (fx) < 1.0e9f) || ! (std::abs (fy) < 1.0e9f))
            return;
        const int x0 = (int) fx, y0 = (int) fy;
        // Clips to the target with both ends inclusive: a dab 4 wide at x = 1 has x0 = -1 and
        // covers columns 0 to 2, starting with its own column 1.
        const int left = std::max (x0, 0), top = std::max (y0, 0);
        const int right = std::min (x0 + w - 1, target.width - 1), bottom = std::min (y0 + h - 1, target.height - 1);

        for (int y = top; y <= bottom; ++y)
        {
            const std::uint8_t* dabRow = dab.pixels + (std::size_t) (y - y0) * (std::size_t) w;
            std::uint32_t* row = getImageRow (target, y);
            for (int x = left; x <= right; ++x)
                if (const int d = dabRow[x - x0]; d > 0)
                    visit (row[x], d, x, y);
        }
    }

    /** Reorders the strokes: for i = 0 .. n - 2, swap i with k = max(0, trunc(r n - 1)). */
    void shuffleForDrawing (std::vector<SxStroke>& strokes, int seed)
    {
        SeededRandom random (seed);
        const int n = (int) strokes.size();
        for (int i = 0; i + 1 < n; ++i)
        {
            // With n = 5, r = 0.5 gives k = 1. For r below 1 the index stays at most n - 2, so the
            // last stroke keeps its place.
            const int k = std::max (0, (int) (random.nextFloat() * (float) n - 1.0f));
            std::swap (strokes[(std::size_t) i], strokes[(std::size_t) k]);
        }
    }

    void resampleStrokes (std::vector<SxStroke>& strokes, float spacing)
    {
        for (auto& stroke : strokes)
        {
            std::vector<StrokePoint> resampled;
            resamplePolyline (stroke.points, resampled, spacing);
            stroke.points = std::move (resampled);
        }
    }

    /** The stamping walk of both pencil renderers: every stroke's points with the taper. */
    template <typename Stamp>
    void stampStrokes (const std::vector<SxStroke>& strokes, Stamp&& stamp)
    {
        for (const auto& stroke : strokes)
        {
            const auto& points = stroke.points;
            const int m = (int) points.size();
            if (m == 1)
            {
                stamp (points[0], stroke.colour(), stroke.opacity());
                continue;
            }
            for (int j = 0; j < m; ++j)
            {
                const StrokePoint& previous = points[(std::size_t) std::max (j - 1, 0)];
                // The first point of a longer stroke leaves no dab, and a point equal to the one
                // before it is skipped so that paint does not build up twice on one spot.
                if (j == 0 || (points[(std::size_t) j].x == previous.x && points[(std::size_t) j].y == previous.y))
                    continue;
                stamp (points[(std::size_t) j], stroke.colour(), pencilTaperWeight (j, m) * stroke.opacity());
            }
        }
    }

    std::mutex grainCacheLock;
    SxRef<SxImageAlphaByte> grainCache;
    int grainCacheSeed = 0;
    float grainCacheScale = 0.0f;
}

//==============================================================================
void stampPencilDab (SxImageRgbaBytes& target, const StrokePoint& point, std::uint32_t colour, SxBrush& brush,
                     float opacity, float paperGain, const SxImageAlphaByte* paperTexture)
{
    const SxImageAlphaByte* dab = brush.getScaledImage (1.0f);
    if (dab == nullptr)
        return;
    const bool textured = paperTexture != nullptr && paperTexture->pixels != nullptr && paperTexture->width > 0
                          && paperTexture->height > 0;
    const float gain = paperGain + 0.15f;

    forEachDabPixel (target, *dab, point, [&] (std::uint32_t& pixel, int d, int x, int y)
    {
        int p = 255;
        if (textured)
        {
            // The modulo repeats the paper as tiles; x and y are already clipped to the target, so
            // they are not negative.
            const int t = paperTexture->pixels[(std::size_t) (y % paperTexture->height) * (std::size_t) paperTexture->width
                                               + (std::size_t) (x % paperTexture->width)];
            const float scaled = (float) t * gain;
            p = scaled == scaled ? (int) std::clamp (scaled, 0.0f, 255.0f) : 0;
        }
        // 65025 is 255 * 255, so a dab value of 255, paper of 128 and opacity 1 blend with about
        // 0.5.
        blendPixelOverWithOpacity (pixel, colour, (float) d * (float) p * opacity / 65025.0f);
    });
}

float pencilTaperWeight (int j, int m) noexcept
{
    const int h = (int) ((float) m * 0.5f);
    if (j <= h)
        return 1.0f;
    // With m = 10, h is 5: j = 5 keeps weight 1, j = 6 gives 0.8 squared = 0.64 and j = 9 gives
    // 0.04. j must stay below m, which also keeps m - h above 0 here.
    const double f = 1.0 - (double) (j - h) / (double) (m - h);
    return (float) (f * f);
}

void drawPencilStrokeList (SxImageRgbaBytes& canvas, std::vector<SxStroke>& strokes, SxBrush& brush,
                           float paperStrength, const SxImageAlphaByte* paperTexture, float paperScale,
                           bool shouldResample, int shuffleSeed)
{
    if (canvas.pixels == nullptr)
        return;
    auto working = sxAdopt (canvas.clone());

    shuffleForDrawing (strokes, shuffleSeed);
    if (shouldResample)
        resampleStrokes (strokes, brush.getSize() * 0.135f * 0.3f);

    stampStrokes (strokes, [&] (const StrokePoint& p, std::uint32_t colour, float opacity)
    {
        // No paper is passed, so paperStrength has no effect on single dabs; the paper is applied
        // once to the finished layer below.
        stampPencilDab (*working, p, colour, brush, opacity, paperStrength, nullptr);
    });

    // Reads and writes the same layer, which holds the cloned canvas content as well as the new
    // strokes.
    if (paperTexture != nullptr)
        applyTextureToAlpha (*working, *working, *paperTexture, paperScale, paperStrength * 0.75f, true);

    compositeOver (canvas, *working);
}

int orientedDabIndex (float angle) noexcept
{
    const float degrees = angle / kTwoPi * 360.0f;
    // NaN becomes 0, and the clamp keeps the cast in int range. At most one turn is folded back:
    // -90 gives 270 and 370 gives 10, but 800 gives 440 and ends at 359.
    int index = degrees == degrees ? (int) std::clamp (degrees, -1.0e6f, 1.0e6f) : 0;
    if (index < 0)
        index += 360;
    else if (index >= 360)
        index -= 360;
    return std::clamp (index, 0, 359);
}

void stampOrientedPencilDab (SxImageRgbaBytes& target, const StrokePoint& point, std::uint32_t colour, SxBrush& brush,
                             float angle, float opacityFactor, SxImageAlphaByte* const* dabTable)
{
    const SxImageAlphaByte* dab = dabTable != nullptr ? dabTable[orientedDabIndex (angle)] : brush.getScaledImage (1.0f);
    if (dab == nullptr)
        return;
    forEachDabPixel (target, *dab, point, [&] (std::uint32_t& pixel, int d, int, int)
    {
        blendPixelOverWithOpacity (pixel, colour, (float) d * opacityFactor / 255.0f);
    });
}

void drawOrientedPencilStrokeList (SxImageRgbaBytes& canvas, std::vector<SxStroke>& strokes, SxBrush& brush,
                                   bool shouldResample, int shuffleSeed)
{
    if (canvas.pixels == nullptr)
        return;
    auto working = sxAdopt (canvas.clone());

    shuffleForDrawing (strokes, shuffleSeed);
    if (shouldResample)
        resampleStrokes (strokes, brush.getSize() * 0.135f * 0.3f);

    stampStrokes (strokes, [&] (const StrokePoint& p, std::uint32_t colour, float opacity)
    {
        stampOrientedPencilDab (*working, p, colour, brush, 0.0f, opacity, nullptr);
    });

    compositeOver (canvas, *working);
}

void drawWetBrushStrokeList (SxImageRgbaBytes& target, std::vector<SxStroke>& strokes, SxBrush& brush,
                             float opacityFactor, int seed, bool shouldResample, float pickupStrength)
{
    const float size = brush.getSize();
    if (target.pixels == nullptr || ! (size > 0.0f) || size > 4096.0f)
        return;

    // The brush draws the same dab whatever the direction: one private copy serves
    // every degree of the table (the brush's own dab is never handed out).
    const SxImageAlphaByte* brushDab = brush.getScaledImage (1.0f);
    if (brushDab == nullptr)
        return;
    const int side = (int) std::ceil (size);
    auto dab = sxAdopt (SxImageAlphaByte::createBlank (side, side));
    dab->copyPixelsFrom (*brushDab);
    // The entries are plain pointers to one image owned by dab, which therefore has to outlive the
    // drawing loop.
    SxImageAlphaByte* table[360];
    std::fill (std::begin (table), std::end (table), dab.get());

    if (shouldResample)
    {
        // Size 19 gives 4.5 * 0.3 = 1.35 and size 11 gives 0.675. At size 3 the first factor is 0,
        // so the floor of 0.25 keeps the spacing at 0.075 instead of 0.
        const float spacing = std::max ((1.0f - (16.0f - (size - 3.0f)) * 0.0625f) * 4.5f, 0.25f) * 0.3f;
        resampleStrokes (strokes, spacing);
    }

    const int reservoirSide = (int) size + 1;
    auto reservoir = sxAdopt (SxImageRgbaBytes::createBlank (reservoirSide, reservoirSide));

    for (std::size_t f = 0; f < strokes.size(); ++f)
    {
        const auto& stroke = strokes[f];
        const auto& points = stroke.points;
        if (points.empty())
            continue;
        const float t = hashedRandomFloat ((int) f, seed);
        // One reservoir serves all strokes; refilling it stops paint of the previous stroke from
        // carrying over.
        reservoir->fill (stroke.colour());
        // Counted after resampling, so the spacing affects which strokes are drawn; at least six
        // points are needed.
        if (points.size() <= 5)
            continue;

        // For t in 0..1 this is at most 0.0775 radians per point either way: t = 0.75 gives
        // 0.03875.
        const float drift = (2.0f * t - 1.0f) * 0.0775f;
        const float opacity = stroke.opacity() * opacityFactor * 0.6f;
        StrokePoint previous = points[0];
        // A point mirrored before the start gives the first dab the direction of the first
        // segment: (10, 10) and (12, 11) give (8, 9).
        previous.x = 2.0f * points[0].x - points[1].x;
        previous.y = 2.0f * points[0].y - points[1].y;
        float a = drift;
        for (const auto& point : points)
        {
            // With the x difference passed first, angle 0 points along +y. The drift adds up, so
            // the third point is turned by three times drift.
            const float angle = std::atan2 (point.x - previous.x, point.y - previous.y) + a;
            a += drift;
            smudgeBrushDab (target, *reservoir, point, brush, opacity, angle, pickupStrength, table);
            previous = point;
        }
    }
}

//==============================================================================
void paperGrainImage (SxImageAlphaByte& target, int seed, float scale)
{
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0)
        return;

    // Held during generation too, so a second caller with the same size, seed and scale waits and
    // then copies the cached image.
    const std::lock_guard<std::mutex> lock (grainCacheLock);
    if (grainCache != nullptr && grainCache->width == target.width && grainCache->height == target.height
        && grainCacheSeed == seed && grainCacheScale == scale)
    {
        target.copyPixelsFrom (*grainCache);
        return;
    }

    auto noise = sxAdopt (SxImageAlphaByte::createBlank (target.width, target.height));
    fillFractalNoise (*noise, 6.0f, scale, seed);
    brightnessContrastAlpha (*noise, *noise, -0.06f, 1.0f);

    auto grain = sxAdopt (SxImageAlphaByte::createBlank (target.width, target.height));
    generateGrain (*grain, 60.0f, scale, seed);
    brightnessContrastAlpha (*grain, *grain, -0.06f, 0.45f);

    // Subtracts in int and floors at 0, since 50 - 70 would wrap around in a byte; 120 - 50 gives
    // 70.
    for (std::size_t i = 0; i < grain->getPixelCount(); ++i)
        grain->pixels[i] = (std::uint8_t) std::max (0, grain->pixels[i] - noise->pixels[i]);
    brightnessContrastAlpha (*grain, *grain, 0.04f, 0.0f);

    // Must come before the move, which hands the image to the cache.
    target.copyPixelsFrom (*grain);
    grainCache = std::move (grain);
    grainCacheSeed = seed;
    grainCacheScale = scale;
}
