/*
 * Turns polylines into brush-mark coverage in two stages. collectPieces walks each line, cuts it
 * into marks whose length, width, bend and spacing come from hashes, and stores them as short
 * straight pieces in luminance-field coordinates. drawPiece then maps each piece to the output
 * size and fills its pixels. The piece list is complete before the row bands start and is only
 * read afterwards, so each band writes nothing but its own rows.
 */
#include "finishing/contours/ContourStrokes.h"

#include "finishing/contours/ContourFields.h"

#include "core/system/RowBands.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pi = 3.14159265358979f;

    /** One short straight piece of a mark, ready to draw. */
    struct MarkPiece
    {
        float qx, qy;          ///< centre (field coordinates)
        float dx, dy;          ///< unit direction
        float halfWidth;       ///< r
        float halfLength;      ///< q
        float place;           ///< u: the piece's place along its mark
        float markLength;      ///< l
        float side;            ///< +1 / -1: the sharper edge
        float strength;        ///< lost-edge and gap factors
        int markIndex;         ///< n
        std::uint32_t key;     ///< the polyline key
        // Points into the caller's bristle table and isn't owned; null draws the mark without
        // bristle tracks.
        const FloatField* bristle;
    };

    /** The point at arc position a of the polyline with cumulative lengths. */
    ContourPoint pointAt (const ContourPolyline& line, const std::vector<float>& lengths, float a)
    {
        // With lengths 0, 3, 8 and a = 5, the first greater entry is index 2, so j is 1 and t is
        // (5 - 3) / 5 = 0.4.
        const auto upper = std::upper_bound (lengths.begin(), lengths.end(), a);
        size_t j = (size_t) std::max<std::ptrdiff_t> (0, (upper - lengths.begin()) - 1);
        // At the very end of the line the search finds nothing greater, so j is pulled back to the
        // last segment. This needs at least two points, which collectPieces checks.
        j = std::min (j, line.size() - 2);
        // The lower limit keeps repeated points from causing a division by zero.
        const float span = std::max (lengths[j + 1] - lengths[j], 0.001f);
        const float t = std::clamp ((a - lengths[j]) / span, 0.0f, 1.0f);
        return { line[j].x + (line[j + 1].x - line[j].x) * t, line[j].y + (line[j + 1].y - line[j].y) * t };
    }

    void collectPieces (const ContourPolyline& line, const FloatField& luminance, const ContourStrokeParams& p,
                        const BristleTable& bristles, std::vector<MarkPiece>& pieces)
    {
        if (line.size() < 2)
            return;
        std::vector<float> lengths (line.size(), 0.0f);
        for (size_t i = 1; i < line.size(); ++i)
            lengths[i] = lengths[i - 1] + std::hypot (line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        const float total = lengths.back();
        // Lines under one field pixel get no marks; the negated test also drops a NaN length.
        if (! (total >= 1.0f))
            return;

        // An outline of 0.5 gives w0 = 2.9 and m0 = 20.6, so uncut marks run from about 13.4 to
        // 31.9 field pixels.
        const float w0 = p.outline * 4.2f + 0.8f;
        const float m0 = w0 * 4.0f + 9.0f;
        // The key depends on the pixel the line starts in and on the seed, not on the line's
        // position in the list, so adding or removing other lines leaves its marks alone.
        const std::uint32_t start = ((std::uint32_t) (int) line[0].x * 0x9e3779b9u) ^ ((std::uint32_t) (int) line[0].y * 0x85ebca6bu);
        const std::uint32_t key = (std::uint32_t) (hashUnit (contourHash32 (start, 17)) * (float) 0xffffff) ^ p.seed;
        const float broken = smoothStep01 (5.0f * p.brokenStrokes);

        float s = 0.0f;
        for (int n = 0; s < total; ++n)
        {
            // One hash input per mark; each property below adds its own salt, so the properties
            // vary independently of each other.
            const std::uint32_t mark = ((std::uint32_t) n * 0x9e3779b9u) ^ key;
            const float length = std::min ((hashUnit (contourHash32 (mark, 0)) * 0.9f + 0.65f) * m0, total - s);
            // The shortest uncut mark is far longer than this for an outline of 0 or more, so only
            // the leftover at the line's end stops here.
            if (length < 0.75f)
                break;
            const float halfWidth = (hashUnit (contourHash32 (mark, 0x91c35f41u)) * 0.55f + 0.7f) * w0;
            const float bend = (hashUnit (contourHash32 (mark, 0x85ebca6bu)) - 0.5f) * w0 * 1.5f;
            const float skew = (hashUnit (contourHash32 (mark, 0x0bd794d6u)) - 0.5f) * w0 * 0.9f;
            const float side = hashUnit (contourHash32 (mark, 0x17af29acu)) > 0.5f ? 1.0f : -1.0f;
            const FloatField* bristle = nullptr;
            // The modulo keeps the index inside the table for the top hash value too.
            if (! bristles.empty())
                bristle = bristles[(size_t) (int) (hashUnit (contourHash32 (mark, 0x9d9af417u)) * (float) 0xffffff) % bristles.size()].get();

            // Pieces are at most 1.25 field pixels long, so a mark follows the line's curve
            // closely: a length of 20 gives 16 pieces.
            const int count = std::max (1, (int) std::ceil (length / 1.25f));
            for (int i = 0; i < count; ++i)
            {
                const float a = std::clamp (s + (float) i * length / (float) count, 0.0f, total);
                const float b = std::clamp (s + (float) (i + 1) * length / (float) count, 0.0f, total);
                const auto A = pointAt (line, lengths, a), B = pointAt (line, lengths, b);
                const float span = std::hypot (B.x - A.x, B.y - A.y);
                if (span < 0.001f)
                    continue;
                const float dx = (B.x - A.x) / span, dy = (B.y - A.y) / span;
                const float u = ((float) i + 0.5f) / (float) count;
                // The bend is 0 at both ends and largest in the middle, while the skew runs evenly
                // from -skew / 2 to +skew / 2. Together they shift the piece along the line's
                // normal.
                const float offset = std::sin (u * pi) * bend + (u - 0.5f) * skew;
                const float qx = (A.x + B.x) * 0.5f - offset * dy, qy = (A.y + B.y) * 0.5f + offset * dx;

                float gap = 1.0f;
                // At brokenStrokes 0.5, noise below 0.36 opens a full gap and noise above 0.54
                // leaves the stroke whole. Below 0.2 the blend with broken keeps part of the
                // stroke even in the gaps.
                if (p.brokenStrokes > 0.0f)
                    gap = smoothStep01 ((valueNoise2D (qx / 19.0f, qy / 19.0f, p.seed) - 0.72f * p.brokenStrokes) / 0.18f) * broken
                        + 1.0f - broken;
                // Measured on the traced line, not at the shifted centre, so the bend doesn't
                // change which edges fade.
                const float lost = lostEdgeFactor (luminance, A.x, A.y, p.lostEdges);
                if (lost * gap < 0.005f)
                    continue;

                // The width swells over the first 13% of the mark and narrows over the last 32%.
                const float taper = smoothStep01 (std::clamp (u / 0.13f, 0.0f, 1.0f))
                                  * smoothStep01 (std::clamp ((1.0f - u) / 0.32f, 0.0f, 1.0f)) * gap;
                // The width never goes below 0.3 of halfWidth, so drawPiece can divide by it.
                pieces.push_back ({ qx, qy, dx, dy, (std::sqrt (taper) * 0.7f + 0.3f) * halfWidth, span * 0.5f, u, length,
                                    side, lost * gap, n, key, bristle });
            }

            // At density 0 the next mark starts 0.78 to 1.13 lengths on, or up to 0.3 more with
            // broken strokes; density 1 divides the step by 2.4. Near the end, a cut mark may be
            // followed by still shorter ones until under 0.75 is left.
            s += (hashUnit (contourHash32 (mark, 0x2386be82u)) * 0.35f + 0.78f + p.brokenStrokes * 0.3f) * length
                 / (std::clamp (p.density, 0.0f, 1.0f) * 1.4f + 1.0f);
        }
    }

    void drawPiece (const MarkPiece& m, const ContourStrokeParams& p, float sx, float sy, int width, int height,
                    int firstRow, int endRow, std::uint8_t* out)
    {
        // Coverage ends one half width beyond the piece's ends, so 1.5 leaves a margin.
        const float reach = m.halfWidth * 1.5f + m.halfLength;
        // The half-pixel shifts map centre to centre: at twice the size, field column 0 lands at
        // 0.5, between output columns 0 and 1.
        const int x0 = std::max (0, (int) std::floor ((m.qx - reach + 0.5f) * sx - 0.5f));
        const int x1 = std::min (width - 1, (int) std::ceil ((m.qx + reach + 0.5f) * sx - 0.5f));
        const int y0 = std::max (firstRow, (int) std::floor ((m.qy - reach + 0.5f) * sy - 0.5f));
        const int y1 = std::min (endRow - 1, (int) std::ceil ((m.qy + reach + 0.5f) * sy - 0.5f));

        for (int Y = y0; Y <= y1; ++Y)
            for (int X = x0; X <= x1; ++X)
            {
                const float x = ((float) X + 0.5f) / sx - 0.5f - m.qx;
                const float y = ((float) Y + 0.5f) / sy - 0.5f - m.qy;
                const float along = x * m.dx + y * m.dy;
                const float across = (y * m.dx - x * m.dy) / m.halfWidth;
                // The place is worked out per pixel, so taper and texture run on smoothly from one
                // piece to the next.
                const float v = m.place + along / m.markLength;
                if (! (v > 0.0f && v < 1.0f) || ! (std::abs (across) < 1.0f))
                    continue;
                // Zero beside the piece and growing past its ends, which rounds them off and lets
                // neighbouring pieces overlap without cracks.
                const float outside = std::max (std::abs (along) - m.halfLength, 0.0f) / m.halfWidth;
                const float distance = std::sqrt (outside * outside + across * across);
                // The sharper side keeps full strength out to 0.7 of the half width, the softer
                // side only to 0.25.
                const float profile = smoothStep01 ((1.0f - distance) / (across * m.side > 0.0f ? 0.3f : 0.75f));
                if (! (profile > 0.0f))
                    continue;
                float bristle = 1.0f;
                if (m.bristle != nullptr)
                    bristle = sampleBilinear (*m.bristle, (across * m.side * 0.5f + 0.5f) * (float) (m.bristle->width - 1),
                                              (float) (m.bristle->height - 1) * v);
                // Across a mark the noise spans 6 units while marks are 7 apart, so marks of one
                // line don't share lattice columns.
                const float texture = std::clamp ((valueNoise2D ((float) m.markIndex * 7.0f + across * 3.0f, v * 9.0f, m.key + 91u)
                                                   - 0.25f) / 0.65f, 0.0f, 1.0f);
                const float alpha = std::clamp (smoothStep01 (std::clamp (v / 0.13f, 0.0f, 1.0f)) * bristle * profile * m.strength
                                                    * smoothStep01 (std::clamp ((1.0f - v) / 0.32f, 0.0f, 1.0f))
                                                    * (1.0f - (1.0f - smoothStep01 (texture)) * p.brushTexture),
                                                0.0f, 1.0f);
                auto& byte = out[(size_t) Y * (size_t) width + (size_t) X];
                // Taking the maximum keeps overlapping pieces from darkening their joints and
                // makes the drawing order irrelevant.
                byte = (std::uint8_t) std::max ((int) byte, (int) (alpha * 255.0f + 0.5f));
            }
    }
}

std::vector<std::uint8_t> renderContourStrokes (const std::vector<ContourPolyline>& polylines, const FloatField& luminance,
                                                int width, int height, const ContourStrokeParams& params,
                                                const BristleTable& bristles)
{
    std::vector<std::uint8_t> out ((size_t) std::max (0, width) * (size_t) std::max (0, height), 0);
    // The field size divides below, so an empty field has to leave here.
    if (luminance.width < 1 || luminance.height < 1 || polylines.empty() || out.empty())
        return out;

    std::vector<MarkPiece> pieces;
    for (const auto& line : polylines)
        collectPieces (line, luminance, params, bristles, pieces);

    const float sx = (float) width / (float) luminance.width, sy = (float) height / (float) luminance.height;
    // Each band draws every piece clipped to its own rows, so the bytes equal one pass.
    runRowBands (height, width, [&] (int firstRow, int endRow)
    {
        for (const auto& piece : pieces)
            drawPiece (piece, params, sx, sy, width, height, firstRow, endRow, out.data());
    });
    return out;
}
