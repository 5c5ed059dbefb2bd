/*
 * Computes the painted border of the canvas as coverage values and writes them into an 8-bit mask.
 * The mask filler turns pixel centres into unit coordinates and hands them to a hard square test
 * or to the ragged frame. The ragged frame takes the minimum of four side profiles, whose wavering
 * boundary comes from seeded value noise. Nothing is kept between calls, so a pixel depends on its
 * position, the mask size, the style, the stroke size and the seed, and rows can be computed in
 * any order.
 */
#include "finishing/canvas/EdgeCoverage.h"

#include "core/raster/SxImageAlphaByte.h"
#include "imaging/parallel/RowBands.h"

#include <algorithm>
#include <cmath>

namespace
{
    float clamp01 (float x) noexcept   { return std::min (1.0f, std::max (0.0f, x)); }

    // The arithmetic is unsigned so that negative k and large seeds wrap instead of overflowing.
    // The low 24 bits are kept because a float holds them exactly; dividing by 2^24 - 1 makes both
    // 0 and 1 reachable.
    float latticeValue (std::int32_t k, std::int32_t seed) noexcept
    {
        std::uint32_t v = (std::uint32_t) seed + (std::uint32_t) k * 0x9E3779B9u;
        v ^= v >> 16;
        v *= 0x7FEB352Du;
        v ^= v >> 15;
        v *= 0x846CA68Bu;
        v ^= v >> 16;
        return (float) (v & 0xFFFFFFu) / 16777215.0f;
    }
}

float edgeSmooth (float x) noexcept
{
    return x * x * (3.0f - 2.0f * x);
}

float hashValueNoise1D (float x, std::int32_t seed) noexcept
{
    // Converting a NaN or an infinity to an integer is undefined, so such an x takes the value of
    // lattice point 0.
    if (! std::isfinite (x))
        return latticeValue (0, seed);
    const float f = std::floor (x);
    const auto i = (std::int32_t) (std::int64_t) f;
    const float s = edgeSmooth (std::min (1.0f, x - f));
    return latticeValue (i, seed) * (1.0f - s) + latticeValue (i + 1, seed) * s;
}

float edgeSideProfile (float d, float p, float sideLength, float base, float w, std::int32_t seed) noexcept
{
    // Closeness to a corner: 0 at either end of the side, rising to 1 at 3.5 frame widths from it.
    // It widens the frame by up to 0.65 base at the corners.
    const float c = clamp01 (std::min (sideLength - p, p) / (base * 3.5f));
    // A slow noise that gates the fine noise h: values up to 0.2 give 0 and from 0.6 give 1, so
    // fine raggedness appears in patches along the side.
    const float g = clamp01 ((hashValueNoise1D (p / (w * 4.0f), seed + 277) - 0.2f) / 0.4f);
    const float h = hashValueNoise1D (p / (w * 0.11f), seed + 193);
    const float l = hashValueNoise1D (p / (w * 1.35f), seed + 71);
    const float m = hashValueNoise1D (p * 5.0f, seed);

    const float boundary = (0.8f * m + 0.55f + (1.0f - edgeSmooth (c)) * 0.65f) * base
                         + (l - 0.5f) * w * 0.55f
                         + (h - 0.5f) * w * 0.27f * edgeSmooth (g);
    // A ramp 0.16 w wide centred on the boundary: d at the boundary gives 0.5, and 0.08 w to
    // either side gives 0 or 1.
    return edgeSmooth (clamp01 ((d - boundary) / (w * 0.16f) + 0.5f));
}

float squareEdgeCoverage (float u, float v, float aspect) noexcept
{
    // Scales u and v to units of the shorter side. At 200 x 100 pixels a is 2 and b is 1, so the
    // border is 2.5 pixels on all four sides.
    const float a = std::max (aspect, 1.0f), b = std::max (1.0f / aspect, 1.0f);
    constexpr float border = 0.025f;
    return (a * u >= border && a * (1.0f - u) >= border && b * v >= border && b * (1.0f - v) >= border) ? 1.0f : 0.0f;
}

float oilStudyEdgeCoverage (float u, float v, float aspect, float thickness, float edgeStrokeSize,
                            std::int32_t seed) noexcept
{
    // The negated test also sends NaN coordinates to 0.
    if (! (u > 0.0f && v > 0.0f && u < 1.0f && v < 1.0f))
        return 0.0f;

    const float a = std::max (aspect, 1.0f), b = std::max (1.0f / aspect, 1.0f);
    const float x = a * u, y = b * v;
    const float base = 0.075f * thickness + 0.025f;
    const float w = 0.04f * edgeStrokeSize + 0.018f;
    // Must stay beyond the furthest reach of a side profile, or the shortcut below would cut the
    // ragged edge. The boundary is at most 2 base + 0.41 w and the ramp adds 0.08 w, which is less
    // than 2 base + w.
    const float inner = 2.0f * base + w;

    if (x > inner && inner < a - x && inner < y && inner < b - y)
        return 1.0f;

    // The seed offsets keep the four sides from repeating one pattern. The minimum lets both
    // adjoining sides eat into a corner.
    return std::min (std::min (edgeSideProfile (x, y, b, base, w, seed),
                               edgeSideProfile (a - x, y, b, base, w, seed + 1013)),
                     std::min (edgeSideProfile (y, x, a, base, w, seed + 2027),
                               edgeSideProfile (b - y, x, a, base, w, seed + 3041)));
}

void drawEdgeCoverageMask (SxImageAlphaByte& mask, CanvasEdgeStyle style, float edgeStrokeSize, std::int32_t seed)
{
    const int W = mask.width, H = mask.height;
    if (mask.pixels == nullptr || W < 1 || H < 1)
        return;
    const float aspect = (float) W / (float) H;

    runRowBands (H, W, [&] (int firstRow, int endRow)
    {
        for (int i = firstRow; i < endRow; ++i)
        {
            auto* row = mask.pixels + (size_t) i * (size_t) W;
            const float v = ((float) i + 0.5f) / (float) H;
            for (int j = 0; j < W; ++j)
            {
                const float u = ((float) j + 0.5f) / (float) W;
                const float value = style == CanvasEdgeStyle::squareEdge
                                        ? squareEdgeCoverage (u, v, aspect)
                                        : oilStudyEdgeCoverage (u, v, aspect, 0.0f, edgeStrokeSize, seed);
                // Coverage lies in 0..1, so the rounded value fits a byte without clamping: 0.5
                // becomes 128.
                row[j] = (std::uint8_t) (int) (value * 255.0f + 0.5f);
            }
        }
    }, 16384);
}
