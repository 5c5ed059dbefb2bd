/*
 * Fills areas of an alpha image in two ways. fillPolygon turns the vertices into an edge table
 * sorted by starting row, then walks the rows with a list of active edges, stepping each crossing
 * in integers and filling between pairs of crossings. floodFillSimilarity precomputes squared,
 * tolerance-scaled distances per channel and spreads from the seed in row runs with an explicit
 * stack. There the mask is both input and result: its existing values decide where the selection
 * may grow.
 */
#include "imaging/regions/RegionFill.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

namespace
{
    constexpr long long kVertexLimit = 4194304;

    // Maps NaN to 0 and limits the float before converting it, since converting an out-of-range
    // float to an integer is undefined. Infinity ends up at 4194304 and -3.9 becomes -3. The limit
    // also keeps the products of edge lengths in fillPolygon far below the 64-bit range.
    inline long long vertexCoordinate (float v) noexcept
    {
        if (! (v == v))
            return 0;
        return std::clamp ((long long) std::fmax (std::fmin (v, 1.0e12f), -1.0e12f), -kVertexLimit, kVertexLimit);
    }

    // An edge being walked down the rows: x is its crossing in the current row, yUpper the larger
    // row number, where it is dropped, dx and dy its full extent, and err twice the accumulated
    // remainder of dx / dy.
    struct PolygonEdge
    {
        long long x, yUpper, dx, dy, err;
    };

    struct ScanPoint { int x, y; };
}

//==============================================================================
void fillPolygon (SxImageAlphaByte& image, std::vector<StrokePoint>& points, float value)
{
    if (points.empty())
        return;
    if (points.front().x != points.back().x || points.front().y != points.back().y)
        points.push_back (points.front());

    // A value of 1 means full, not 1/255: 1 gives 255, 0.5 gives 127, and 2 stays 2.
    const float scaled = value <= 1.0f ? value * 255.0f : value;
    const auto fill = (std::uint8_t) std::clamp (scaled == scaled ? (int) std::fmin (scaled, 1000.0f) : 0, 0, 255);

    long long yMin = 100000, yMax = 0;
    for (const auto& p : points)
    {
        const long long y = vertexCoordinate (p.y);
        yMin = std::min (yMin, y);
        yMax = std::max (yMax, y);
    }
    if (yMin > yMax)
        return;

    // Edge table: edges ordered by their lower row; within one row the last added
    // edge comes first (each goes at the head of its row's list).
    std::vector<PolygonEdge> edges;
    std::vector<long long> lowerRows;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        long long ax = vertexCoordinate (a.x), ay = vertexCoordinate (a.y);
        long long bx = vertexCoordinate (b.x), by = vertexCoordinate (b.y);
        // Horizontal edges add no crossing, and leaving them out guarantees dy > 0 for the
        // divisions below. The pair from the closing copy back to the first point drops out here
        // too.
        if (ay == by)
            continue;
        if (ay > by)
        {
            std::swap (ax, bx);
            std::swap (ay, by);
        }
        edges.push_back ({ ax, by, bx - ax, by - ay, 0 });
        lowerRows.push_back (ay);
    }
    std::vector<std::size_t> order (edges.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort (order.begin(), order.end(), [&] (std::size_t a, std::size_t b)
               { return lowerRows[a] != lowerRows[b] ? lowerRows[a] < lowerRows[b] : a > b; });

    std::list<PolygonEdge> active;
    std::size_t next = 0;
    // Rows below the image can't be filled; rows above it still step the edges.
    const long long lastRow = std::min (yMax, (long long) image.height - 1);
    for (long long y = yMin; y <= lastRow; ++y)
    {
        if (active.empty())
        {
            if (next == order.size())
                break;
            // The jump stops exactly at the next starting row, because edges are picked up below
            // by equality with y.
            y = std::max (y, lowerRows[order[next]]);   // nothing to step until the next edge starts
            if (y > lastRow)
                break;
        }

        for (auto it = active.begin(); it != active.end();)
        {
            // An edge is dropped before its last row is filled, so where one edge ends and the
            // next begins, the shared vertex counts as one crossing and the pairing stays even.
            if (it->yUpper == y)
            {
                it = active.erase (it);
                continue;
            }
            // Moves the crossing by the whole part of the slope and corrects it by one when the
            // remainder passes half a pixel. From (0, 0) to (5, 3), row 1 gets x = 1 and err = 4,
            // corrected to x = 2 and err = -2; row 2 gets x = 3 and err = 2, with no correction.
            it->x += it->dx / it->dy;
            it->err += 2 * (it->dx % it->dy);
            if (it->err > it->dy || it->err < -it->dy)
            {
                if (it->dx > 0) { it->err -= 2 * it->dy; it->x += 1; }
                else            { it->err += 2 * it->dy; it->x -= 1; }
            }
            ++it;
        }

        for (; next < order.size() && lowerRows[order[next]] == y; ++next)
        {
            const PolygonEdge& e = edges[order[next]];
            auto at = active.begin();
            // Keeps the list ascending by x. Edges leaving the same point are ordered by slope,
            // compared by cross-multiplication, so the one leaning left comes first and the pair
            // still runs left to right in the next row.
            for (; at != active.end(); ++at)
                if (at->x > e.x || (at->x == e.x && e.dy * at->dx >= e.dx * at->dy))
                    break;
            active.insert (at, e);
        }

        if (y < 0 || image.pixels == nullptr)
            continue;
        std::uint8_t* row = image.pixels + (std::size_t) y * (std::size_t) image.width;
        for (auto it = active.begin(); it != active.end();)
        {
            const long long x1 = it->x;
            if (++it == active.end())
                break;
            const long long x2 = it->x;
            ++it;
            // Both crossings stay unfilled: 2 and 6 fill columns 3 to 5, and 2 and 3 fill nothing.
            const long long from = std::max (x1 + 1, 0LL), to = std::min (x2 - 1, (long long) image.width - 1);
            for (long long x = from; x <= to; ++x)
                row[x] = fill;
        }
    }
}

//==============================================================================
void floodFillSimilarity (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, StrokePoint seed, int toleranceRed,
                          int toleranceGreen, int toleranceBlue, int toleranceAlpha)
{
    const int w = image.width, h = image.height;
    if (image.pixels == nullptr || mask.pixels == nullptr || mask.width != w || mask.height != h)
        return;

    // Limiting first keeps the conversion to int defined. fmin returns its other operand for NaN,
    // so a NaN seed becomes 1e9.
    const int sx = (int) std::fmax (std::fmin (seed.x, 1.0e9f), -1.0e9f);
    const int sy = (int) std::fmax (std::fmin (seed.y, 1.0e9f), -1.0e9f);
    const std::uint32_t seedColour = image.getPixel (sx, sy);

    // Distance tables per channel, in the colour word's byte order (alpha, red, green, blue).
    const int tolerances[4] = { toleranceAlpha, toleranceRed, toleranceGreen, toleranceBlue };
    float tables[4][256];
    for (int c = 0; c < 4; ++c)
    {
        // Avoids dividing by zero while making a difference of a single step count as a distance
        // of 10000, far below any mask value once turned into a similarity.
        const float t = tolerances[c] == 0 ? 0.0001f : (float) tolerances[c];
        const int s = (int) ((seedColour >> (8 * c)) & 0xffu);
        for (int v = 0; v < 256; ++v)
        {
            const float d = ((float) (v - s)) / t;
            tables[c][v] = d * d;
        }
    }
    auto similarity = [&] (int x, int y)
    {
        const std::uint32_t p = image.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x];
        const float sum = tables[0][p & 0xffu] + tables[1][(p >> 8) & 0xffu] + tables[2][(p >> 16) & 0xffu]
                        + tables[3][p >> 24];
        // With a red tolerance of 64 and the other channels equal, a difference of 16 is a
        // distance of 0.25 and gives 191; a difference of 64 gives 0, which can't exceed any mask
        // value.
        const float e = 255.0f - std::sqrt (sum) * 255.0f;
        return e < -1.0e9f ? -1000000000 : (int) e;
    };
    auto below = [&] (int x, int y) { return (int) mask.pixels[(std::size_t) y * (std::size_t) w + (std::size_t) x] < similarity (x, y); };

    std::vector<ScanPoint> stack;
    const std::size_t stackLimit = (std::size_t) w * (std::size_t) h * 4 + 16;
    stack.push_back ({ sx, sy });

    // A taken point covers a whole row run, so the cap counts runs rather than pixels.
    for (int taken = 0; taken < 99999 && ! stack.empty(); ++taken)
    {
        const ScanPoint point = stack.back();
        stack.pop_back();
        if (point.y < 0 || point.y >= h)
            continue;

        for (int direction : { 1, -1 })
        {
            bool runAbove = false, runBelow = false;
            for (int x = direction > 0 ? point.x : point.x - 1; x >= 0 && x < w; x += direction)
            {
                const int e = similarity (x, point.y);
                std::uint8_t& m = mask.pixels[(std::size_t) point.y * (std::size_t) w + (std::size_t) x];
                // Storing the similarity makes this test fail on the next visit, which is how the
                // fill ends. Mask values already as high also stop the run.
                if (! ((int) m < e))
                    break;
                m = (std::uint8_t) std::min (e, 255);

                for (int dy : { -1, 1 })
                {
                    const int ny = point.y + dy;
                    bool& inRun = dy < 0 ? runAbove : runBelow;
                    if (ny < 0 || ny >= h)
                        continue;
                    const bool qualifies = below (x, ny);
                    if (qualifies && ! inRun && stack.size() < stackLimit)
                        stack.push_back ({ x, ny });
                    inRun = qualifies;
                }
            }
        }
    }
}
