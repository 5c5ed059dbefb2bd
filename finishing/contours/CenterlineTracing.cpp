/*
 * Turns coverage fields into line drawings in two independent ways. The tracer thresholds a field,
 * thins it to a skeleton, records for each skeleton pixel which neighbours it connects to, and
 * walks those links into smoothed polylines. The detail finder instead looks for ridges in the
 * gradient of a luminance field and leaves out the ones close to contours that exist already. It
 * returns a field of zeros and ones, a form the tracer can take as input. The order inside the
 * tracer matters: links are built once from the finished skeleton, and open lines are walked
 * before closed loops.
 */
#include "finishing/contours/CenterlineTracing.h"

#include "finishing/contours/ContourFields.h"

#include "core/system/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
    // Directions 0..7: north, north-east, east, south-east, south, south-west, west, north-west.
    constexpr int stepX[8] = { 0, 1, 1, 1, 0, -1, -1, -1 };
    // Direction d and (d + 4) % 8 are opposites and odd directions are diagonals. The link
    // building and the walk both rely on this order.
    constexpr int stepY[8] = { -1, -1, 0, 1, 1, 1, 0, -1 };

    // Bounds the work on thick shapes; one that is not worn down after this many rounds stays
    // wider than a pixel.
    constexpr int maximumThinningRounds = 64;
    constexpr int smoothingPasses = 3;
    // Counted in points, so a chain needs at least three steps to be kept.
    constexpr size_t shortestChain = 4;

    /** Zhang-Suen thinning of the binary image in place (interior pixels only). */
    void thin (std::vector<std::uint8_t>& b, int w, int h)
    {
        if (w < 3 || h < 3)
            return;
        // Deletions are collected here and applied after the pass, so every pixel is judged on the
        // same image and the bands do not see each other's results.
        std::vector<std::uint8_t> marked ((size_t) w * (size_t) h, 0);
        const auto at = [&] (int x, int y) { return (int) b[(size_t) y * (size_t) w + (size_t) x]; };

        // One half of a thinning round. The first half deletes pixels whose east or south
        // neighbour is clear, or whose north and west are both clear; the second half does the
        // opposite sides. Peeling both sides at once could erase a line two pixels wide. Returns
        // whether anything was deleted.
        const auto subPass = [&] (bool first)
        {
            std::fill (marked.begin(), marked.end(), 0);
            // The bands count interior rows from 0, hence the + 1 on both limits below.
            runRowBands (h - 2, w, [&] (int r0, int r1)
            {
                for (int y = r0 + 1; y < r1 + 1; ++y)
                    for (int x = 1; x < w - 1; ++x)
                    {
                        if (at (x, y) == 0)
                            continue;
                        // The neighbours clockwise from north, in the same order as the direction
                        // tables.
                        const int p[8] = { at (x, y - 1), at (x + 1, y - 1), at (x + 1, y), at (x + 1, y + 1),
                                           at (x, y + 1), at (x - 1, y + 1), at (x - 1, y), at (x - 1, y - 1) };
                        int count = 0, transitions = 0;
                        for (int k = 0; k < 8; ++k)
                        {
                            count += p[k];
                            // Counts the changes from clear to set around the ring. Exactly one
                            // means the neighbours form a single run, so removing the pixel does
                            // not break a connection.
                            if (p[k] == 0 && p[(k + 1) % 8] != 0)
                                ++transitions;
                        }
                        // Fewer than 2 neighbours is a line end or a lone pixel, which must
                        // survive or lines would shrink away. More than 6 is the inside of a shape
                        // or a mere notch in it.
                        if (count < 2 || count > 6 || transitions != 1)
                            continue;
                        // p[0] P2, p[2] P4, p[4] P6, p[6] P8
                        const bool ok = first ? (p[0] * p[2] * p[4] == 0 && p[2] * p[4] * p[6] == 0)
                                              : (p[0] * p[2] * p[6] == 0 && p[0] * p[4] * p[6] == 0);
                        if (ok)
                            marked[(size_t) y * (size_t) w + (size_t) x] = 1;
                    }
            });
            bool deleted = false;
            for (size_t i = 0; i < marked.size(); ++i)
                if (marked[i] != 0)
                {
                    b[i] = 0;
                    deleted = true;
                }
            return deleted;
        };

        for (int round = 0; round < maximumThinningRounds; ++round)
        {
            // Both halves run in every round, even when the first deletes nothing; thinning is
            // finished when neither changes the image.
            const bool a = subPass (true);
            const bool c = subPass (false);
            if (! a && ! c)
                break;
        }
    }

    // The two end points never move, so chains that meet at a junction still meet after smoothing
    // and a closed loop stays closed.
    void smoothChain (ContourPolyline& chain)
    {
        for (int pass = 0; pass < smoothingPasses; ++pass)
        {
            // The averages read a copy, because points already smoothed in this pass would
            // otherwise leak into their successors. A point at 4 between neighbours at 0 moves to
            // 2 in one pass.
            const ContourPolyline previous = chain;
            for (size_t i = 1; i + 1 < chain.size(); ++i)
            {
                chain[i].x = (previous[i - 1].x + 2.0f * previous[i].x + previous[i + 1].x) / 4.0f;
                chain[i].y = (previous[i - 1].y + 2.0f * previous[i].y + previous[i + 1].y) / 4.0f;
            }
        }
    }

    // The number of links classifies a pixel: 0 is isolated, 1 a line end, 2 the middle of a line,
    // and more a junction.
    int countLinks (std::uint8_t links) noexcept
    {
        int n = 0;
        for (int k = 0; k < 8; ++k)
            n += (links >> k) & 1;
        return n;
    }
}

std::vector<ContourPolyline> traceCenterlines (const FloatField& field)
{
    std::vector<ContourPolyline> result;
    const int w = field.width, h = field.height;
    if (w < 1 || h < 1 || field.data == nullptr)
        return result;
    const size_t n = (size_t) w * (size_t) h;

    std::vector<std::uint8_t> b (n, 0);
    // A NaN compares false and counts as background.
    for (size_t i = 0; i < n; ++i)
        b[i] = field.data[i] > 0.1f ? 1 : 0;
    thin (b, w, h);

    // Positions outside the field read as clear, so a link never points out of the field. The walk
    // depends on that, as it has no bounds check of its own.
    const auto isSet = [&] (int x, int y)
    {
        return x >= 0 && y >= 0 && x < w && y < h && b[(size_t) y * (size_t) w + (size_t) x] != 0;
    };

    // One byte per pixel in both arrays, with bit d standing for direction d.
    std::vector<std::uint8_t> links (n, 0), visited (n, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (! isSet (x, y))
                continue;
            std::uint8_t bits = 0;
            for (int d = 0; d < 8; ++d)
            {
                if (! isSet (x + stepX[d], y + stepY[d]))
                    continue;
                if ((d & 1) != 0)
                {
                    // At a right-angled corner the diagonal would be a shortcut past the corner
                    // pixel and make plain line pixels look like junctions. For north-east the
                    // pixels checked are north and east. The pixel at the other end checks the
                    // same two, so links always exist in both directions.
                    const int before = (d + 7) % 8, after = (d + 1) % 8;
                    if (isSet (x + stepX[before], y + stepY[before]) || isSet (x + stepX[after], y + stepY[after]))
                        continue;
                }
                bits |= (std::uint8_t) (1u << d);
            }
            links[(size_t) y * (size_t) w + (size_t) x] = bits;
        }

    // Every step marks one unvisited direction of a pixel as visited, so a chain
    // ends after at most 8 steps per pixel of the field.
    const auto traceFrom = [&] (int sx, int sy)
    {
        const size_t start = (size_t) sy * (size_t) w + (size_t) sx;
        // Starts one chain for each link of the pixel not walked yet, so a junction of three lines
        // can start three chains that share its point.
        for (int d = 0; d < 8; ++d)
        {
            if ((links[start] & (1u << d)) == 0 || (visited[start] & (1u << d)) != 0)
                continue;
            ContourPolyline chain { { (float) sx, (float) sy } };
            int cx = sx, cy = sy, dir = d;
            for (;;)
            {
                // Marks the step at both ends, here as leaving and below as arriving. Without the
                // second mark the same line would be traced again from its far end.
                visited[(size_t) cy * (size_t) w + (size_t) cx] |= (std::uint8_t) (1u << dir);
                cx += stepX[dir];
                cy += stepY[dir];
                const size_t here = (size_t) cy * (size_t) w + (size_t) cx;
                visited[here] |= (std::uint8_t) (1u << ((dir + 4) % 8));
                chain.push_back ({ (float) cx, (float) cy });
                // The chain ends on returning to its start, at a line end or at a junction. The
                // final point has been added by then, so neighbouring chains touch.
                if (here == start || links[here] == 0 || countLinks (links[here]) != 2)
                    break;
                // A pixel with two links has just had one marked as the way in, so the search
                // finds the other one.
                int next = -1;
                for (int k = 0; k < 8 && next < 0; ++k)
                    if ((links[here] & (1u << k)) != 0 && (visited[here] & (1u << k)) == 0)
                        next = k;
                if (next < 0)
                    break;
                dir = next;
            }
            // Short chains are dropped, but their steps stay marked as visited and are not walked
            // again.
            if (chain.size() >= shortestChain)
            {
                smoothChain (chain);
                result.push_back (std::move (chain));
            }
        }
    };

    // Line ends and junctions go first. Starting in the middle of an open line would split it into
    // two chains.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto l = links[(size_t) y * (size_t) w + (size_t) x];
            if (l != 0 && countLinks (l) != 2)
                traceFrom (x, y);
        }
    // What is still unvisited are closed loops without a junction, where any pixel can serve as
    // the start. Finished lines yield nothing here because their links are marked.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (links[(size_t) y * (size_t) w + (size_t) x] != 0)
                traceFrom (x, y);
    return result;
}

//==============================================================================
std::unique_ptr<FloatField> findDetailContours (const FloatField& luminance, const FloatField& contours, float density)
{
    const int w = luminance.width, h = luminance.height;
    auto result = std::make_unique<FloatField> (w, h);
    // The negated comparison also treats a NaN density as none.
    if (! (density > 0.0f) || h < 3 || w < 1 || luminance.data == nullptr)
        return result;

    // Repeats the border pixels outward, so the filters below can read neighbours at the edges.
    const auto clampX = [w] (int x) { return std::clamp (x, 0, w - 1); };
    const auto clampY = [h] (int y) { return std::clamp (y, 0, h - 1); };

    FloatField smoothed (w, h);
    runRowBands (h, w, [&] (int y0, int y1)
    {
        static constexpr float kernel[3] = { 1.0f, 2.0f, 1.0f };
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;
                for (int j = -1; j <= 1; ++j)
                    for (int i = -1; i <= 1; ++i)
                        sum += kernel[i + 1] * kernel[j + 1] * luminance.at (clampX (x + i), clampY (y + j));
                // The kernel products add up to 16, so flat areas keep their value.
                smoothed.data[(size_t) y * (size_t) w + (size_t) x] = sum / 16.0f;
            }
    });

    FloatField gradient (w, h);
    runRowBands (h, w, [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float gx = smoothed.at (clampX (x + 1), y) - smoothed.at (clampX (x - 1), y);
                const float gy = smoothed.at (x, clampY (y + 1)) - smoothed.at (x, clampY (y - 1));
                // Half the central difference is the change per pixel: a ramp of 0.02 per pixel
                // gives 0.02.
                gradient.data[(size_t) y * (size_t) w + (size_t) x] = 0.5f * std::hypot (gx, gy);
            }
    });

    // Pixels within 4 of an existing contour (a 9 x 9 square), as a separable dilation.
    std::vector<std::uint8_t> contour ((size_t) w * (size_t) h, 0), across ((size_t) w * (size_t) h, 0),
                              nearContour ((size_t) w * (size_t) h, 0);
    // The contour field may be smaller or larger than the luminance field; positions it does not
    // cover count as free of contours.
    for (int y = 0; y < h && y < contours.height; ++y)
        for (int x = 0; x < w && x < contours.width; ++x)
            contour[(size_t) y * (size_t) w + (size_t) x] = contours.at (x, y) > 0.1f ? 1 : 0;
    // Spreads along rows first and then, in the next loop, along columns. Two runs of up to 9
    // reads replace 81 per pixel, and the windows are cut at the borders.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t any = 0;
            for (int i = std::max (0, x - 4); i <= std::min (w - 1, x + 4) && any == 0; ++i)
                any = contour[(size_t) y * (size_t) w + (size_t) i];
            across[(size_t) y * (size_t) w + (size_t) x] = any;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t any = 0;
            for (int j = std::max (0, y - 4); j <= std::min (h - 1, y + 4) && any == 0; ++j)
                any = across[(size_t) j * (size_t) w + (size_t) x];
            nearContour[(size_t) y * (size_t) w + (size_t) x] = any;
        }

    // Higher density admits weaker edges: 0.5 gives 0.053 and 1 gives 0.008. The value stays above
    // 0, so g is a nonzero divisor below.
    const float threshold = (1.0f - std::clamp (density, 0.0f, 1.0f)) * 0.09f + 0.008f;
    runRowBands (h, w, [&] (int y0, int y1)
    {
        // The outermost rows and columns are left at 0 because the differences below read
        // neighbours without clamping.
        for (int y = std::max (1, y0); y < std::min (h - 1, y1); ++y)
            for (int x = 1; x < w - 1; ++x)
            {
                const float g = gradient.at (x, y);
                if (! (g >= threshold) || nearContour[(size_t) y * (size_t) w + (size_t) x] != 0)
                    continue;
                // Twice g is the length of this difference vector, so (ux, uy) is a unit step
                // towards brighter luminance.
                const float ux = (smoothed.at (x + 1, y) - smoothed.at (x - 1, y)) / (2.0f * g);
                const float uy = (smoothed.at (x, y + 1) - smoothed.at (x, y - 1)) / (2.0f * g);
                // Keeps ridge pixels only. Ties are allowed on the brighter side but not on the
                // darker one, so two equal pixels across an edge leave one line instead of two.
                if (g < sampleBilinear (gradient, (float) x + ux, (float) y + uy)
                     || ! (g > sampleBilinear (gradient, (float) x - ux, (float) y - uy)))
                    continue;
                result->data[(size_t) y * (size_t) w + (size_t) x] = 1.0f;
            }
    });
    return result;
}
