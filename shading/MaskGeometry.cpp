/*
 * Tests and searches 8-bit masks along pixel lines, and fills them with noise. findReachSegments
 * grows a breadth-first walk from each grid seed and asks isLineInsideMask whether the seed sees a
 * candidate point. An accepted segment goes to the caller's vector and is also drawn into a
 * private image, so later seeds lying on it are passed over; the result therefore depends on the
 * seed order, column by column. fillFractalNoise shares no state with the other two.
 */
#include "shading/MaskGeometry.h"

#include "core/geometry/PlaneGeometry.h"
#include "core/raster/SxImageAlphaByte.h"
#include "imaging/FractalNoise.h"
#include "imaging/PixelHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
    /** trunc(v) for finite values well inside the int range, else a far-away pixel. */
    int wholePixel (float v) noexcept
    {
        // NaN fails the comparison too, so the cast never meets a value an int cannot hold. The
        // substitute is negative, which isLineInsideMask rejects as outside the mask.
        return std::abs (v) < 1.0e9f ? (int) v : -1000000000;
    }

    StrokePoint plainPoint (float x, float y) noexcept
    {
        StrokePoint p;
        p.x = x;
        p.y = y;
        return p;
    }
}

bool isLineInsideMask (const StrokePoint& from, const StrokePoint& to, int threshold, const SxImageAlphaByte& mask) noexcept
{
    const auto passes = [&] (long long x, long long y)
    {
        return x >= 0 && y >= 0 && x < mask.width && y < mask.height && mask.pixels != nullptr
            && mask.pixels[(size_t) y * (size_t) mask.width + (size_t) x] >= threshold;
    };

    // Ends may lie almost 2e9 apart and the error term doubles that, more than a 32-bit int holds.
    long long x = wholePixel (from.x), y = wholePixel (from.y);
    const long long x1 = wholePixel (to.x), y1 = wholePixel (to.y);
    const long long dx = std::llabs (x1 - x), dy = std::llabs (y1 - y);
    const int sx = x1 >= x ? 1 : -1, sy = y1 >= y ? 1 : -1;

    if (dx >= dy)
    {
        // The sign of e decides when the shorter axis steps. From (0, 0) to (4, 2) it starts at 0,
        // and the pixels tested are (0, 0), (1, 1), (2, 1), (3, 2) and, after the loop, (4, 2).
        long long e = 2 * dy - dx;
        for (long long i = 0; i < dx; ++i)
        {
            if (! passes (x, y))
                return false;
            if (e >= 0)
            {
                y += sy;
                e -= 2 * dx;
            }
            e += 2 * dy;
            x += sx;
        }
    }
    else
    {
        long long e = 2 * dx - dy;
        for (long long i = 0; i < dy; ++i)
        {
            if (! passes (x, y))
                return false;
            if (e >= 0)
            {
                x += sx;
                e -= 2 * dy;
            }
            e += 2 * dx;
            y += sy;
        }
    }
    return passes (x1, y1);
}

void findReachSegments (const SxImageAlphaByte& mask, std::vector<SxSegment>& segments,
                        float minimumReach, float maximumReach, float gridStep, float stride)
{
    const int w = mask.width, h = mask.height;
    if (mask.pixels == nullptr || w <= 0 || h <= 0 || ! (stride > 0.0f) || ! std::isfinite (maximumReach))
        return;

    const size_t pixelCount = (size_t) w * (size_t) h;
    std::unique_ptr<std::uint8_t[]> visited (new std::uint8_t[pixelCount]());
    auto* drawnImage = SxImageAlphaByte::tryCreateBlank (w, h);
    if (drawnImage == nullptr)
        return;

    // Every pixel enters a walk at most once (it is marked visited), so the queue
    // never needs more than one entry per pixel, whatever the reach.
    const double reachCube = std::max (0.0, (double) maximumReach * maximumReach * maximumReach);
    std::vector<StrokePoint> queue;
    queue.reserve ((size_t) std::min (reachCube, (double) pixelCount));

    // With reaches 20 and 100, u is 14 and t is 70: a candidate lies more than 14 pixels away on
    // at least one axis and fewer than 70 on both.
    const int t = (int) std::clamp (0.7f * maximumReach, -1.0e9f, 1.0e9f);
    const int u = (int) std::clamp (0.7f * minimumReach, -1.0e9f, 1.0e9f);
    const int step = std::max ((int) std::clamp (gridStep, 0.0f, 1.0e9f), 1);

    const auto at = [w] (int x, int y) { return (size_t) y * (size_t) w + (size_t) x; };
    int boxLeft = 0, boxTop = 0, boxRight = -1, boxBottom = -1;

    for (int sx = 0; sx < w; sx += step)
        for (int sy = 0; sy < h; sy += step)
        {
            if (mask.pixels[at (sx, sy)] <= 100 || drawnImage->pixels[at (sx, sy)] != 0)
                continue;

            // Marks of the previous walk lie inside its bounding box, so clearing the box resets
            // the whole buffer without touching the rest. Before the first walk the box is empty
            // and nothing is cleared.
            for (int y = boxTop; y <= boxBottom; ++y)
                std::memset (visited.get() + at (boxLeft, y), 0, (size_t) (boxRight - boxLeft + 1));
            boxLeft = boxRight = sx;
            boxTop = boxBottom = sy;

            const StrokePoint seed = plainPoint ((float) sx, (float) sy);
            queue.clear();
            queue.push_back (seed);
            visited[at (sx, sy)] = 255;

            StrokePoint best;
            int bestReach = 0;
            bool found = false;

            for (size_t qi = 0; qi < queue.size(); ++qi)
            {
                // A copy, not a reference: push_back below may reallocate the queue.
                const StrokePoint p = queue[qi];
                const int ax = (int) std::abs (p.x - seed.x), ay = (int) std::abs (p.y - seed.y);
                // Ends the whole walk, not just this branch; points still queued are not examined.
                if (ax > t || ay > t)
                    break;

                // ax + ay ranks the candidates, so (50, 50) with 100 beats (69, 0) with 69. The
                // line test runs only for a point that would win, and is needed because a stride
                // above 1 can hop over gaps in the region.
                if ((ax > u || ay > u) && ax < t && ay < t && ax + ay > bestReach
                    && isLineInsideMask (seed, p, 100, mask))
                {
                    best = p;
                    bestReach = ax + ay;
                    found = true;
                }

                const StrokePoint neighbours[] = { plainPoint (p.x - stride, p.y), plainPoint (p.x, p.y - stride),
                                                   plainPoint (p.x + stride, p.y), plainPoint (p.x, p.y + stride) };
                for (const auto& n : neighbours)
                {
                    // Tested before truncation: -0.5 would become pixel 0 and pass as inside.
                    if (! (n.x >= 0.0f && n.y >= 0.0f && n.x < (float) w && n.y < (float) h))
                        continue;
                    const int nx = (int) n.x, ny = (int) n.y;
                    if (visited[at (nx, ny)] != 0 || mask.pixels[at (nx, ny)] <= 100)
                        continue;
                    visited[at (nx, ny)] = 255;
                    queue.push_back (n);
                    boxLeft = std::min (boxLeft, nx);
                    boxRight = std::max (boxRight, nx);
                    boxTop = std::min (boxTop, ny);
                    boxBottom = std::max (boxBottom, ny);
                }
            }

            if (found)
            {
                segments.emplace_back (seed, best);
                drawIntegerLineAlpha (*drawnImage, seed, best, 255);
            }
        }

    drawnImage->release();
}

void fillFractalNoise (SxImageAlphaByte& mask, float size, float scale, int seed)
{
    if (! isUsable (mask))
        return;

    FractalNoise noise (seed);
    noise.setCellSize (5.0f);
    noise.setExtent (20.0f);
    noise.setOctaveCount (4);
    noise.setPersistence (0.75f);
    const float p = size / 15.0f * scale;

    const int rows = std::min (mask.height, 32767);
    for (int y = 0; y < rows; ++y)
    {
        std::uint8_t* row = mask.pixels + (size_t) y * (size_t) mask.width;
        for (int x = 0; x < mask.width; ++x)
        {
            const float v = noise.sample ((float) x / p, (float) y / p) * 255.0f;
            // Negative and NaN samples give 0; a sample of 0.5 gives 127.5, stored as 127.
            row[x] = (std::uint8_t) (v > 0.0f ? std::min ((int) v, 255) : 0);
        }
    }
}
