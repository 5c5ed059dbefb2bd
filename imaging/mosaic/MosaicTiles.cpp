/*
 * Turns an image into mosaic tiles in three stages: gradient maps are taken from a copy, a lattice
 * of corners is laid and pulled to strong gradients, and every four neighbouring corners are
 * painted as one tile. Colours are read from the copy and written to the image, so painted tiles
 * do not enter later averages. The maps serve twice, for placing corners and for deciding whether
 * a tile is cut. One context passes the last average colour from tile to tile, and a process-wide
 * counter feeds the random draws of all calls.
 */
#include "imaging/mosaic/MosaicTiles.h"

#include "core/geometry/StrokePoint.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/regions/RegionFill.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{
    using namespace PackedArgb;

    // Upper bound for a clipped outline. Each edge adds at most two points in clipToHalfPlane, so
    // a four-corner tile stays well below it.
    constexpr int kMaxTileVertices = 12;
    // The taps add up to kSmoothDivisor (635), so a flat area keeps its value. This matters for
    // the vertical gradient, where smoothing runs second and must leave the neutral 128 at 128.
    constexpr int kSmooth[7] = { 2, 34, 154, 255, 154, 34, 2 };
    constexpr int kSmoothDivisor = 635;
    // The taps cancel on a flat line. One side adds up to 231, half the divisor, so the quotient
    // stays within -127 to 127 and fits a byte once 128 is added.
    constexpr int kDerivative[7] = { -8, -69, -154, 0, 154, 69, 8 };
    constexpr int kDerivativeDivisor = 462;

    // Atomic, so parallel calls never share a count, but they do interleave and thereby change
    // each other's corners.
    std::atomic<int> drawCounter { 0 };

    /** The next draw of the process-wide counter. */
    float nextDraw() noexcept
    {
        return hashedRandomFloat (++drawCounter, 0);
    }

    struct Vertex { float x, y; };
    using Polygon = std::vector<Vertex>;

    /** One seven-tap pass over every line of a four-channel byte image: along rows
        (step 1) or columns (step width); taps beyond the line take its end values. */
    void filterLines (const std::uint8_t* in, std::uint8_t* out, int width, int height, bool alongRows,
                      const int* kernel, int divisor, bool isDerivative)
    {
        // Both directions share one loop: step is the byte distance to the next pixel of the line,
        // 4 along a row and a full row of bytes along a column. The buffers in and out must be
        // different, because the taps reach back three pixels that have already been written.
        const int lines = alongRows ? height : width, length = alongRows ? width : height;
        const std::size_t step = alongRows ? 4 : (std::size_t) width * 4;
        for (int line = 0; line < lines; ++line)
        {
            const std::size_t base = alongRows ? (std::size_t) line * (std::size_t) width * 4 : (std::size_t) line * 4;
            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 4; ++c)
                {
                    int sum = 0;
                    for (int o = -3; o <= 3; ++o)
                    {
                        const int k = std::clamp (i + o, 0, length - 1);
                        sum += kernel[o + 3] * in[base + (std::size_t) k * step + (std::size_t) c];
                    }
                    // A derivative is stored around 128. For a step from 0 to 200, the first
                    // bright pixel sums 200 * 231, which divided by 462 is 100 and is stored as
                    // 228; the opposite step gives 28. The division truncates toward zero, so both
                    // directions are treated alike.
                    const int v = sum / divisor + (isDerivative ? 128 : 0);
                    out[base + (std::size_t) i * step + (std::size_t) c] = (std::uint8_t) std::clamp (v, 0, 255);
                }
        }
    }

    /** Per pixel, the channel value lying farthest from 128 (alpha, red, green, blue;
        the earlier wins ties). */
    void strongestChannel (const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& map)
    {
        // Taking the channel farthest from neutral lets an edge between two colours of equal
        // brightness count, which an average over the channels could cancel out.
        for (std::size_t i = 0; i < map.size(); ++i)
        {
            int best = bytes[i * 4];
            for (int c = 1; c < 4; ++c)
                if (std::abs (bytes[i * 4 + (std::size_t) c] - 128) > std::abs (best - 128))
                    best = bytes[i * 4 + (std::size_t) c];
            map[i] = (std::uint8_t) best;
        }
    }

    // One byte per pixel in each map, in row order. In gx and gy 128 means no change, with higher
    // values where the image rises to the right or downward; magnitude is the distance of the pair
    // from (128, 128).
    struct GradientMaps
    {
        std::vector<std::uint8_t> gx, gy, magnitude;
    };

    GradientMaps gradientMaps (const SxImageRgbaBytes& image)
    {
        const int w = image.width, h = image.height;
        const std::size_t count = (std::size_t) w * (std::size_t) h;
        const auto* bytes = reinterpret_cast<const std::uint8_t*> (image.pixels);
        std::vector<std::uint8_t> first (count * 4), second (count * 4);
        GradientMaps maps { std::vector<std::uint8_t> (count), std::vector<std::uint8_t> (count), std::vector<std::uint8_t> (count) };

        // Smoothing runs across the direction of the derivative, here down the columns, so noise
        // is damped without widening the edge that the second pass measures. The buffer first is
        // reused by the vertical gradient below, so gx must be complete before then.
        filterLines (bytes, first.data(), w, h, false, kSmooth, kSmoothDivisor, false);
        filterLines (first.data(), second.data(), w, h, true, kDerivative, kDerivativeDivisor, true);
        strongestChannel (second, maps.gx);

        filterLines (bytes, first.data(), w, h, false, kDerivative, kDerivativeDivisor, true);
        filterLines (first.data(), second.data(), w, h, true, kSmooth, kSmoothDivisor, false);
        strongestChannel (second, maps.gy);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
                const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                const int dx = maps.gx[i] - 128, dy = maps.gy[i] - 128;
                // Border pixels get a fixed 5, just under the 5.5 that renderTile asks for, so
                // they never count as edge pixels. Corner snapping relies on the value too, since
                // a window lying wholly on the border is then flat.
                maps.magnitude[i] = border ? 5 : (std::uint8_t) std::min (255, (int) std::sqrt ((double) (dx * dx + dy * dy)));
            }
        return maps;
    }

    /** Calls visit(x, y) for the covered pixels of the polygon inside the image:
        per row from the smallest x met by its edges up to (not including) the largest. */
    template <typename Visit>
    void forEachSpanPixel (const Polygon& polygon, int width, int height, Visit&& visit)
    {
        // The method keeps one span per row, so it suits convex outlines; a notch in the side of a
        // shape would be filled.
        if (polygon.size() < 2)
            return;
        int top = height, bottom = -1;
        std::vector<std::pair<int, int>> vertices;
        for (const auto& v : polygon)
        {
            // Clamping comes first because converting a float outside the int range is undefined.
            // The conversion then truncates toward zero, so -0.5 and 0.5 both become 0.
            const int x = (int) std::clamp (v.x, -1.0e8f, 1.0e8f), y = (int) std::clamp (v.y, -1.0e8f, 1.0e8f);
            vertices.push_back ({ x, y });
            top = std::min (top, y);
            bottom = std::max (bottom, y);
        }
        top = std::max (top, 0);
        bottom = std::min (bottom, height - 1);
        if (top > bottom)
            return;

        // A row that no edge meets keeps these start values, which makes its span empty. The row
        // of the lowest vertex is such a case, as edges stop before their end row.
        std::vector<int> lowest ((std::size_t) (bottom - top + 1), std::numeric_limits<int>::max());
        std::vector<int> highest ((std::size_t) (bottom - top + 1), std::numeric_limits<int>::min());
        for (std::size_t e = 0; e < vertices.size(); ++e)
        {
            auto a = vertices[e], b = vertices[(e + 1) % vertices.size()];
            if (a.second == b.second)
                continue;
            if (a.second > b.second)
                std::swap (a, b);
            // Sampling starts half a slope in, at the middle of the row. From (0, 0) to (10, 4)
            // the slope is 2.5, so rows 0 to 3 give 1.25, 3.75, 6.25 and 8.75, truncated to 1, 3,
            // 6 and 8. The end row is left to an edge starting there, so stacked edges do not
            // overlap.
            const float slope = (float) (b.first - a.first) / (float) (b.second - a.second);
            float x = (float) a.first + slope / 2.0f;
            for (int y = a.second; y < b.second; ++y, x += slope)
                if (y >= top && y <= bottom)
                {
                    const int xi = (int) x;
                    auto& lo = lowest[(std::size_t) (y - top)];
                    auto& hi = highest[(std::size_t) (y - top)];
                    lo = std::min (lo, xi);
                    hi = std::max (hi, xi);
                }
        }
        for (int y = top; y <= bottom; ++y)
        {
            const int from = std::max (lowest[(std::size_t) (y - top)], 0);
            const int to = std::min (highest[(std::size_t) (y - top)], width);
            for (int x = from; x < to; ++x)
                visit (x, y);
        }
    }

    /** The part of the polygon on the side n . p <= limit (or >= with keepAbove). */
    Polygon clipToHalfPlane (const Polygon& polygon, float nx, float ny, float limit, bool keepAbove)
    {
        auto inside = [&] (const Vertex& v)
        {
            const float d = nx * v.x + ny * v.y;
            return keepAbove ? d >= limit : d <= limit;
        };
        // Walks the outline edge by edge and emits the crossing point before the end vertex, which
        // keeps the points in outline order. An outline wholly on the wrong side gives an empty
        // result.
        Polygon result;
        for (std::size_t i = 0; i < polygon.size(); ++i)
        {
            const Vertex& a = polygon[i];
            const Vertex& b = polygon[(i + 1) % polygon.size()];
            const bool aIn = inside (a), bIn = inside (b);
            if (aIn != bIn)
            {
                // The ends lie on different sides of the limit here, so da and db differ and the
                // division never meets zero. With da = -3 and db = 1, t is 0.75, three quarters of
                // the way from a to b.
                const float da = nx * a.x + ny * a.y - limit, db = nx * b.x + ny * b.y - limit;
                const float t = da / (da - db);
                if ((int) result.size() < kMaxTileVertices)
                    result.push_back ({ a.x + t * (b.x - a.x), a.y + t * (b.y - a.y) });
            }
            if (bIn && (int) result.size() < kMaxTileVertices)
                result.push_back (b);
        }
        return result;
    }

    // Holds references, so the images and maps must outlive it. It is filled by position in
    // mosaicTiles, so the member order has to match the initialiser there.
    struct TileContext
    {
        SxImageRgbaBytes& image;
        const SxImageRgbaBytes& original;
        SxImageAlphaByte* mask;
        const GradientMaps& maps;
        // The factor shrink lies between 0.5 and 1; renderTile divides by it, so it must not
        // become 0.
        float tileSize, grout, shrink;
        bool blackTiles;
        std::uint32_t colour = 0;   // carried over to a tile that covers nothing
    };

    /** The average colour under the polygon, or false when it covers no pixel. */
    bool averageColour (const TileContext& t, const Polygon& polygon, std::uint32_t& colour)
    {
        long long sums[4] = {};
        long long count = 0;
        forEachSpanPixel (polygon, t.original.width, t.original.height, [&] (int x, int y)
        {
            const std::uint32_t p = t.original.pixels[(std::size_t) y * (std::size_t) t.original.width + (std::size_t) x];
            for (int c = 0; c < 4; ++c)
                sums[c] += (p >> (8 * c)) & 0xffu;
            ++count;
        });
        // The output is left untouched in this case, which lets callers keep the previous colour.
        if (count == 0)
            return false;
        colour = 0;
        for (int c = 0; c < 4; ++c)
            colour |= (std::uint32_t) std::clamp (sums[c] / count, 0LL, 255LL) << (8 * c);
        return true;
    }

    // Scales the outline about the given centre and paints it into the mask, if there is one, and
    // the image. For a half tile the centre is still that of the whole tile, so both halves shrink
    // toward the same point.
    void drawPolygon (TileContext& t, Polygon polygon, const Vertex& centre, std::uint32_t colour)
    {
        for (auto& v : polygon)
            v = { centre.x + (v.x - centre.x) * t.shrink, centre.y + (v.y - centre.y) * t.shrink };

        if (t.mask != nullptr)
        {
            std::vector<StrokePoint> points;
            for (const auto& v : polygon)
            {
                StrokePoint p;
                p.x = v.x;
                p.y = v.y;
                points.push_back (p);
            }
            fillPolygon (*t.mask, points, 255.0f);
        }
        const std::uint32_t paint = t.blackTiles ? fromArgb (255, 0, 0, 0) : colour;
        forEachSpanPixel (polygon, t.image.width, t.image.height, [&] (int x, int y)
        {
            t.image.pixels[(std::size_t) y * (std::size_t) t.image.width + (std::size_t) x] = paint;
        });
    }

    void renderTile (TileContext& t, const Polygon& tile)
    {
        // The value is dropped, but the step moves the shared counter on, so the corners of a
        // later call depend on it.
        nextDraw();

        // Edge statistics over the unshrunk tile.
        long long covered = 0, edges = 0;
        double sumGx = 0, sumGy = 0, sumX = 0, sumY = 0;
        const int w = t.image.width;
        forEachSpanPixel (tile, t.image.width, t.image.height, [&] (int x, int y)
        {
            ++covered;
            const std::size_t i = (std::size_t) y * (std::size_t) w + (std::size_t) x;
            if ((float) t.maps.magnitude[i] > 5.5f)
            {
                ++edges;
                sumGx += t.maps.gx[i];
                sumGy += t.maps.gy[i];
                sumX += x;
                sumY += y;
            }
        });
        double meanGx = 0, meanGy = 0, meanX = 0, meanY = 0;
        if (covered > 0)
        {
            // More than a tenth of the pixels must be edge pixels: a tile of 256 needs at least
            // 26. Below that the means are set to neutral, which makes d 0 and leaves the tile
            // uncut.
            if ((double) edges > (double) covered / 10.0)
            {
                meanGx = sumGx / (double) edges;
                meanGy = sumGy / (double) edges;
                meanX = sumX / (double) edges;
                meanY = sumY / (double) edges;
            }
            else
                meanGx = meanGy = 128.0;
        }

        Vertex centre { 0.0f, 0.0f };
        for (const auto& v : tile)
        {
            centre.x += v.x / (float) tile.size();
            centre.y += v.y / (float) tile.size();
        }
        const double d = std::hypot (meanGx - 128.0, meanGy - 128.0);
        const double offCentre = std::hypot (meanX - centre.x, meanY - centre.y);

        // A cut needs a clear common direction and edge pixels centred near the middle. Opposing
        // gradients cancel in the mean and fail the first test; the second asks for less than a
        // quarter tile of offset, under 4 pixels for a tile of 16.
        if (! (d > 5.5 && 2.0 * offCentre / t.tileSize < 0.5))
        {
            // A failed average is ignored on purpose of the carried colour: t.colour then still
            // holds that of the tile before.
            averageColour (t, tile, t.colour);
            drawPolygon (t, tile, centre, t.colour);
            return;
        }

        // Unit vector along the mean gradient, thus across the edge. The cut is perpendicular to
        // it and runs through the tile centre, not through the mean edge position.
        const float nx = (float) ((meanGx - 128.0) / d), ny = (float) ((meanGy - 128.0) / d);
        // Divided by shrink because drawPolygon scales the halves afterwards. With grout 2 and
        // shrink 0.875 the value is about 1.143, which shrinks back to 1 on each side and leaves a
        // gap of 2.
        const float halfBand = t.grout / (2.0f * t.shrink);
        Polygon relative;
        for (const auto& v : tile)
            relative.push_back ({ v.x - centre.x, v.y - centre.y });

        for (bool above : { false, true })
        {
            Polygon half = clipToHalfPlane (relative, nx, ny, above ? halfBand : -halfBand, above);
            if (half.empty())
                continue;
            for (auto& v : half)
                v = { v.x + centre.x, v.y + centre.y };
            std::uint32_t colour = t.colour;
            // The average covers the unshrunk half, including pixels that end up in the grout. A
            // half without pixels is drawn in the last colour found.
            if (averageColour (t, half, colour))
                t.colour = colour;
            drawPolygon (t, half, centre, colour);
        }
    }
}

void mosaicTiles (SxImageRgbaBytes& image, SxImageAlphaByte* mask, const MosaicSettings& settings)
{
    const int width = image.width, height = image.height;
    if (image.pixels == nullptr || width <= 0 || height <= 0)
        return;
    // A mask that does not fit is treated as absent and is not cleared.
    if (mask != nullptr && (mask->width != width || mask->height != height || mask->pixels == nullptr))
        mask = nullptr;
    if (mask != nullptr)
        mask->clear();

    // Tiles above the picture's own size cover it with one tile; larger ones add nothing.
    const float T = (float) std::clamp (settings.tileSize, 4, std::max (4, std::max (width, height) * 2));
    const float G = (float) std::max (settings.groutWidth, 0);
    const float q = std::isfinite (settings.irregularity) ? std::clamp (settings.irregularity, 0.0f, 1.0f) : 0.0f;
    // Scaling a side of T by 1 - G / T leaves T - G: tile 16 with grout 2 gives 0.875 and a side
    // of 14. The floor of 0.5 keeps tiles visible under very wide grout.
    const float s = G > T * 0.5f ? 0.5f : 1.0f - G / T;

    const auto original = sxAdopt (image.clone());
    const GradientMaps maps = gradientMaps (*original);

    // Lattice of cell centres with one extra ring.
    const int c = (int) T;
    // Rounded up, so a height of 100 with tiles of 16 has 7 rows. Tile corners sit at the cell
    // centres, so the ring at index -1 and at the far end is needed for tiles to reach the image
    // borders.
    const int rows = (height + c - 1) / c, columns = (width + c - 1) / c;
    const int latticeColumns = columns + 2;
    std::vector<Vertex> lattice ((std::size_t) (rows + 2) * (std::size_t) latticeColumns);
    auto latticeAt = [&] (int i, int j) -> Vertex& { return lattice[(std::size_t) (i + 1) * (std::size_t) latticeColumns + (std::size_t) (j + 1)]; };

    // The search window spans B pixels from m before the lattice point. Tile 16 with irregularity
    // 0.5 gives m = 4 and B = 8, a window of 9 by 9; irregularity 1 reduces it to a single pixel.
    const float h = (1.0f - q) * (float) c / 2.0f;
    const int m = (int) h, B = (int) ((1.0f - q) * (float) c);
    for (int i = -1; i <= rows; ++i)
        for (int j = -1; j <= columns; ++j)
        {
            const int x = c / 2 + c * j, y = c / 2 + c * i;
            // Both draws are taken even where an edge wins below, so the number of draws per call
            // depends on the lattice size alone.
            const float r = nextDraw(), u = nextDraw();
            Vertex snapped { (float) ((int) (r - h) + x), (float) ((int) (u - h) + y) };

            // For the outer ring the clamping collapses the window onto a border row or column,
            // where all magnitudes are equal. Those corners therefore never snap and stay outside
            // the image.
            const int left = std::clamp (x - m, 0, width - 1), top = std::clamp (y - m, 0, height - 1);
            const int right = std::clamp (x - m + B, 0, width - 1), bottom = std::clamp (y - m + B, 0, height - 1);
            const int corner = maps.magnitude[(std::size_t) top * (std::size_t) width + (std::size_t) left];
            int best = -1, bestX = 0, bestY = 0;
            for (int wy = top; wy <= bottom; ++wy)
                for (int wx = left; wx <= right; ++wx)
                {
                    const int v = maps.magnitude[(std::size_t) wy * (std::size_t) width + (std::size_t) wx];
                    if (v > best)
                    {
                        best = v;
                        bestX = wx;
                        bestY = wy;
                    }
                }
            // The strict comparison keeps the drawn position in a flat window, which would
            // otherwise snap to its top left pixel. Among equal maxima the first in row order
            // wins.
            if (best > corner)
                snapped = { (float) bestX, (float) bestY };
            latticeAt (i, j) = snapped;
        }

    TileContext context { image, *original, mask, maps, T, G, s, settings.blackTiles };
    // The corners are passed in order around the tile, as the span and clipping code needs a
    // closed outline. Neighbouring tiles share lattice corners, so before shrinking they meet
    // without a gap.
    for (int i = -1; i < rows; ++i)
        for (int j = -1; j < columns; ++j)
            renderTile (context, { latticeAt (i, j), latticeAt (i, j + 1), latticeAt (i + 1, j + 1), latticeAt (i + 1, j) });
}
