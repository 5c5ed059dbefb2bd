/*
 * Builds soft ramps around or inside the shapes of a grey mask, optionally reshaped by a caller's
 * profile. Two bevels share one path: a working copy of the mask, its edge pixels, the nearest
 * edge row per column, then a cone lookup. The threshold bevel instead measures distance to where
 * the values cross a threshold, with sub-pixel interpolation along columns and rows. The last
 * operation blurs the mask and passes the result through the profile. In all of them a width or
 * radius of 0 or less means a plain copy, and source and target may be the same image.
 */
#include "imaging/masks/MaskBevels.h"

#include "core/raster/SxImageAlphaByte.h"
#include "imaging/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    using AlphaRef = SxRef<SxImageAlphaByte>;

    bool sameUsableSize (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        return a.pixels != nullptr && b.pixels != nullptr && a.width > 0 && a.height > 0 && a.width == b.width
            && a.height == b.height;
    }

    std::uint8_t* rowOf (SxImageAlphaByte& image, int y) { return image.pixels + (std::size_t) y * (std::size_t) image.width; }
    const std::uint8_t* rowOf (const SxImageAlphaByte& image, int y)
    {
        return image.pixels + (std::size_t) y * (std::size_t) image.width;
    }

    // The profile must not be null; callers choose another path without one. Its answer is cut to
    // 0..1, with not-a-number becoming 0, before truncation to a byte.
    std::uint8_t profiledByte (SxBevelCallback* profile, float value, int x, int y)
    {
        float v = profile->profile (value, (float) x, (float) y, 1.0f);
        v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return (std::uint8_t) (int) (v * 255.0f);
    }

    /** Steps 1 to 5 of the bevels: target = max(S, cone ramp of S's edge pixels),
        through the profile. S must not be the target. */
    void rampFromEdges (const SxImageAlphaByte& S, SxImageAlphaByte& target, int R, SxBevelCallback* profile)
    {
        const int W = S.width, H = S.height;

        std::vector<std::uint8_t> edges ((std::size_t) W * (std::size_t) H);
        // Above the first row and below the last one the row itself is passed again, so a shape
        // touching the image border gets no edge there.
        for (int y = 0; y < H; ++y)
            markMaskEdgeRow (edges.data() + (std::size_t) y * (std::size_t) W, rowOf (S, std::max (y - 1, 0)), rowOf (S, y),
                             rowOf (S, std::min (y + 1, H - 1)), W);

        // Rows to the nearest edge pixel of each column within R rows, R + 1 for none.
        const int none = R + 1;
        std::vector<int> nearest ((std::size_t) W * (std::size_t) H, none);
        for (int x = 0; x < W; ++x)
        {
            // A row far outside the image stands for no edge seen yet; the distance to it is then
            // capped to none.
            int last = -1000000;
            for (int y = 0; y < H; ++y)
            {
                if (edges[(std::size_t) y * (std::size_t) W + (std::size_t) x])
                    last = y;
                nearest[(std::size_t) y * (std::size_t) W + (std::size_t) x] = std::min (y - last, none);
            }
            // The second sweep runs upwards and keeps the smaller of the two distances, so each
            // entry covers edges above and below.
            last = 1000000;
            for (int y = H - 1; y >= 0; --y)
            {
                if (edges[(std::size_t) y * (std::size_t) W + (std::size_t) x])
                    last = y;
                int& n = nearest[(std::size_t) y * (std::size_t) W + (std::size_t) x];
                n = std::min (n, std::min (last - y, none));
            }
        }

        // One row per vertical distance 0..R and one column per horizontal offset -R..R. Negative
        // vertical offsets need no rows, since the cone is symmetric. R pixels are enough reach:
        // at R + 1 the cone is already 0.
        std::vector<int> cone ((std::size_t) (2 * R + 1) * (std::size_t) (R + 1));
        for (int dy = 0; dy <= R; ++dy)
            for (int dx = -R; dx <= R; ++dx)
                cone[(std::size_t) dy * (std::size_t) (2 * R + 1) + (std::size_t) (dx + R)] = bevelConeValue (dx, dy, R);

        for (int y = 0; y < H; ++y)
        {
            const int* near = nearest.data() + (std::size_t) y * (std::size_t) W;
            const std::uint8_t* s = rowOf (S, y);
            std::uint8_t* out = rowOf (target, y);
            for (int x = 0; x < W; ++x)
            {
                int best = 0;
                const int x0 = std::max (x - R, 0), x1 = std::min (x + R, W - 1);
                // One lookup per column suffices, because the cone only falls as the vertical
                // distance grows, so a column's nearest edge gives its best value. This costs 2R +
                // 1 steps per pixel rather than a full square of them.
                for (int ex = x0; ex <= x1; ++ex)
                    if (near[ex] <= R)
                    {
                        const std::size_t coneAt = (std::size_t) near[ex] * (std::size_t) (2 * R + 1) + (std::size_t) (ex - x + R);
                        best = std::max (best, cone[coneAt]);
                    }
                // The mask's own value wins where it is higher, so the shape stays solid and soft
                // pixels outside the ramp are kept.
                const int v = std::max ((int) s[x], best);
                out[x] = profile != nullptr ? profiledByte (profile, (float) v / 255.0f, x, y) : (std::uint8_t) v;
            }
        }
    }

    /** The working mask S: a copy of the source, inverted when the ramp runs inside. */
    AlphaRef workingMask (const SxImageAlphaByte& source, bool outside)
    {
        // Working on a clone leaves the source unchanged and allows the target to be the source.
        AlphaRef S = sxAdopt (source.clone());
        if (! outside)
            S->invert();
        return S;
    }

    /** Squared ramp value along a line of n read values (stride step) for each pixel,
        -1 where there is none. */
    void squaredRamps (const std::vector<int>& read, std::size_t start, std::ptrdiff_t step, int n, int c, int R,
                       std::vector<float>& out)
    {
        out.assign ((std::size_t) n, -1.0f);
        // The step is W for a column and 1 for a row, so the same code walks both.
        auto value = [&] (int i) { return read[(std::size_t) ((std::ptrdiff_t) start + step * i)]; };
        auto rampTowards = [&] (int i, int direction, float& best)
        {
            // The first pixel at or below c from i in the direction, within R pixels.
            for (int d = 1; d <= R; ++d)
            {
                const int j = i + direction * d;
                if (j < 0 || j >= n)
                    return;
                if (value (j) <= c)
                {
                    const float F = (float) value (j - direction), G = (float) value (j);
                    // Earlier pixels on the walk are all above c, so F > c >= G: the divisor is
                    // never 0 and lambda lies above 0 and up to 1. It tells how far between the
                    // two pixels the threshold is crossed.
                    const float lambda = (F - (float) c) / (F - G);
                    const float a = (float) d / (float) R, b = (float) (d - 1) / (float) R;
                    // Blends the squared distances on both sides of the crossing. With R = 4, c =
                    // 128, F = 228 at distance 1 and G = 28 at distance 2, lambda is 0.5 and t =
                    // 0.5 * 0.25 + 0.5 * 0.0625 = 0.156. Squares are kept so that the second pass
                    // can add a vertical part to them.
                    const float t = lambda * a * a + (1.0f - lambda) * b * b;
                    best = best < 0.0f ? t : std::min (best, t);
                    return;
                }
            }
        };
        for (int i = 0; i < n; ++i)
        {
            // A pixel at or below the threshold is at distance 0 and needs no search.
            if (value (i) <= c)
            {
                out[(std::size_t) i] = 0.0f;
                continue;
            }
            float best = -1.0f;
            rampTowards (i, 1, best);
            rampTowards (i, -1, best);
            if (best >= 0.0f)
                out[(std::size_t) i] = std::min (best, 1.0f);
        }
    }
}

// A pixel is an edge when it is at least 128 and one of its eight neighbours is below 128, so
// edges lie on the bright side of the boundary. Columns beyond the ends repeat the end column and
// add no edge.
void markMaskEdgeRow (std::uint8_t* result, const std::uint8_t* previous, const std::uint8_t* current,
                      const std::uint8_t* next, int length) noexcept
{
    for (int x = 0; x < length; ++x)
    {
        bool edge = false;
        if (current[x] >= 128)
        {
            const int l = std::max (x - 1, 0), r = std::min (x + 1, length - 1);
            for (const std::uint8_t* row : { previous, current, next })
                edge = edge || row[l] < 128 || row[x] < 128 || row[r] < 128;
        }
        result[x] = edge ? 255 : 0;
    }
}

int bevelConeValue (int dx, int dy, int width) noexcept
{
    if (width <= 0)
        return 0;
    // Half a pixel is taken off each non-zero offset, so distance counts from the near side of the
    // edge pixel. For width 4, offsets 1, 4 and 5 along one axis give 223, 31 and 0.
    const double ex = dx == 0 ? 0.0 : std::abs (dx) - 0.5;
    const double ey = dy == 0 ? 0.0 : std::abs (dy) - 0.5;
    const double q = (ex * ex + ey * ey) / ((double) width * (double) width);
    return q < 1.0 ? (int) ((1.0 - std::sqrt (q)) * 255.0) : 0;
}

void bevelAlphaMask (const SxImageAlphaByte& source, SxImageAlphaByte& target, int width, bool outside,
                     SxBevelCallback* profile)
{
    if (! sameUsableSize (source, target))
        return;
    if (width <= 0)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }

    AlphaRef S = workingMask (source, outside);
    rampFromEdges (*S, target, width, profile);
    // For an inside bevel the ramp grew from the inverted shape, so inverting back makes the shape
    // dark at its boundary and full at depth. The profile has acted before this inversion.
    if (! outside)
        target.invert();
}

void bevelAlphaMaskMasked (const SxImageAlphaByte& source, SxImageAlphaByte& target, int width, bool outside,
                           SxBevelCallback* profile)
{
    if (! sameUsableSize (source, target))
        return;
    if (width <= 0)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }

    AlphaRef S = workingMask (source, outside);
    rampFromEdges (*S, target, width, profile);
    // Inverting the working mask and multiplying by it removes the area the ramp grew from,
    // leaving only the ramp itself. This must precede the final inversion, which for an inside
    // bevel turns the removed surroundings into 255.
    S->invert();
    target.multiplyByMask (*S);
    if (! outside)
        target.invert();
}

void bevelAlphaMaskFromThreshold (const SxImageAlphaByte& source, SxImageAlphaByte& target, int width, bool invert,
                                  SxBevelCallback* profile, int threshold)
{
    if (! sameUsableSize (source, target))
        return;
    if (width <= 0)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }

    const int W = source.width, H = source.height, R = width, c = threshold;
    // All later reads use this copy, so writing the target cannot disturb them when it is also the
    // source.
    std::vector<int> read ((std::size_t) W * (std::size_t) H);
    for (std::size_t i = 0; i < read.size(); ++i)
        read[i] = invert ? 255 - source.pixels[i] : source.pixels[i];

    // First pass: squared ramps along the columns (up and down).
    std::vector<float> firstPass ((std::size_t) W * (std::size_t) H), line;
    for (int x = 0; x < W; ++x)
    {
        squaredRamps (read, (std::size_t) x, W, H, c, R, line);
        for (int y = 0; y < H; ++y)
        {
            // No crossing within R counts as the full width, giving 255. The ramp is rounded to
            // whole levels here.
            const float t = line[(std::size_t) y] < 0.0f ? 1.0f : line[(std::size_t) y];
            const float v = std::sqrt (t) * 255.0f + 0.5f;
            firstPass[(std::size_t) y * (std::size_t) W + (std::size_t) x] = (float) std::min ((int) v, 255);
        }
    }

    // Second pass: squared ramps along the rows, combined over the rows within R.
    std::vector<float> rowRamps ((std::size_t) W * (std::size_t) H);
    for (int y = 0; y < H; ++y)
    {
        squaredRamps (read, (std::size_t) y * (std::size_t) W, 1, W, c, R, line);
        std::copy (line.begin(), line.end(), rowRamps.begin() + (std::ptrdiff_t) ((std::size_t) y * (std::size_t) W));
    }

    // Starts from the target's present pixels, because pixels that read 0 are skipped below and
    // keep what the target held.
    std::vector<std::uint8_t> result (target.pixels, target.pixels + target.getPixelCount());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const std::size_t at = (std::size_t) y * (std::size_t) W + (std::size_t) x;
            if (read[at] == 0)
                continue;
            float best = 1.0f;
            for (int i = std::max (y - R, 0); i <= std::min (y + R, H - 1); ++i)
            {
                const float h = rowRamps[(std::size_t) i * (std::size_t) W + (std::size_t) x];
                if (h < 0.0f)
                    continue;
                const float d = (float) (i - y) / (float) R;
                // Adds squared horizontal and vertical distances as in Pythagoras: with R = 10, a
                // crossing 4 pixels sideways in a row 3 away gives 0.16 + 0.09 = 0.25, whose root
                // 0.5 is half the width. The start value of 1 caps everything farther off at full.
                best = std::min (best, h + d * d);
            }
            // Rows at or below the threshold in this column contribute whole-pixel distances only;
            // the column pass adds the interpolated crossing.
            float value = std::min (std::sqrt (best), firstPass[at] / 255.0f);
            if (profile != nullptr)
                value = profile->profile (value, (float) x, (float) y, 1.0f);
            const float scaled = value * 255.0f + 0.5f;
            int byte = scaled > 0.0f ? (scaled < 255.0f ? (int) scaled : 255) : 0;
            // Input was inverted on reading, so the result is turned back after the profile.
            if (invert)
                byte = 255 - byte;
            result[at] = (std::uint8_t) byte;
        }
    std::copy (result.begin(), result.end(), target.pixels);
}

void blurAlphaMaskThroughProfile (const SxImageAlphaByte& source, SxImageAlphaByte& target, int radius,
                                  SxBevelCallback* profile)
{
    if (! sameUsableSize (source, target))
        return;
    if (radius <= 0)
    {
        if (&source != &target)
            target.copyPixelsFrom (source);
        return;
    }

    blurAlphaImage (source, target, (float) radius);
    for (int y = 0; y < target.height; ++y)
    {
        std::uint8_t* row = rowOf (target, y);
        for (int x = 0; x < target.width; ++x)
        {
            const int v = row[x];
            // Without a profile the mask becomes hard and grows to every pixel the blur leaves
            // above 0.
            if (profile == nullptr)
                row[x] = v != 0 ? 255 : 0;
            else if (v > 0 && v < 255)
            {
                const float p = profile->profile ((float) v / 255.0f, (float) x, (float) y, 1.0f) * 255.0f;
                row[x] = (std::uint8_t) (p > 0.0f ? (p < 255.0f ? (int) p : 255) : 0);
            }
        }
    }
}
