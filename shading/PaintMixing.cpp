/*
 * Mixes straight-alpha colour words in two ways: by direct calculation for plain compositing, and
 * through three precomputed byte tables for a brush that smears paint. The smear walks the overlap
 * of dab and canvas and takes two steps at each painted pixel, in a fixed order: canvas into
 * reservoir, then the updated reservoir back into the canvas. The reservoir carries paint between
 * dabs: what one call leaves in it is what the next call with it can deposit.
 */
#include "shading/PaintMixing.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

void blendPixelOverWithStrength (std::uint32_t& destination, std::uint32_t source, int strength) noexcept
{
    const int c = mul255 (PackedArgb::getAlpha (source), strength);
    if (c <= 0)
        return;
    if (c >= 255)
    {
        destination = source;
        return;
    }

    const std::uint32_t d = destination;
    const int e = mul255 (255 - c, PackedArgb::getAlpha (d));
    // c is at least 1 here, so alpha is never 0 as a divisor. An opaque source at strength 128
    // gives c = 128; over an opaque destination e = 127, and red 200 over red 100 becomes (127 x
    // 100 + 128 x 200) / 255 = 150.
    const int alpha = c + e;
    const float inv = 1.0f / (float) alpha;
    const auto mix = [&] (int dv, int sv) { return (std::uint8_t) std::clamp ((int) ((float) (e * dv + c * sv) * inv), 0, 255); };
    destination = PackedArgb::fromArgb ((std::uint8_t) alpha,
                                        mix (PackedArgb::getRed (d), PackedArgb::getRed (source)),
                                        mix (PackedArgb::getGreen (d), PackedArgb::getGreen (source)),
                                        mix (PackedArgb::getBlue (d), PackedArgb::getBlue (source)));
}

namespace
{
    PaintMixTables makePaintMixTables() noexcept
    {
        PaintMixTables tables {};
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j)
            {
                const float m = std::round ((float) j / 255.0f * (float) i);
                tables.multiply[i][j] = (std::uint8_t) std::clamp ((int) m, 0, 255);
                tables.unite[i][j] = (std::uint8_t) std::clamp ((int) ((float) (255 - i) * (float) j / 255.0f + (float) i), 0, 255);
                tables.ratio[i][j] = j == 0 ? 0 : (std::uint8_t) std::clamp ((int) std::round ((double) i / (double) j * 255.0), 0, 255);
            }
        return tables;
    }
}

const PaintMixTables& buildPaintMixTables() noexcept
{
    // Built on first use; the static's initialisation is safe on any thread.
    static const PaintMixTables tables = makePaintMixTables();
    return tables;
}

namespace
{
    /** trunc(s x 255), with strengths held to 0..2 so the products stay in range. */
    int strengthByte (float s) noexcept
    {
        // Strength 1 gives 255 and the cap gives 510; NaN fails the comparison and gives 0.
        return s > 0.0f ? (int) (std::min (s, 2.0f) * 255.0f) : 0;
    }

    /** Mixes source paint P into target paint Q with coverage c through the tables. */
    void mixInto (std::uint32_t& q, std::uint32_t p, int c, const PaintMixTables& t) noexcept
    {
        const int qa = PackedArgb::getAlpha (q);
        const int n = t.unite[qa][c];
        if (n == 0)
            return;
        const int f = t.ratio[c][n];
        const int g = t.ratio[std::max (n - c, 0)][n];
        // c and n - c add up to n, so their shares f and g add up to about 255. Weights f and 255
        // - f total exactly 255, which keeps the sum of both products within a byte. Coverage 128
        // on alpha 128 gives n = 191, f = 171, g = 84 and weight 84.
        const int weight = f + g > 256 ? g : 255 - f;
        const auto channel = [&] (int pv, int qv) { return (std::uint8_t) ((t.multiply[pv][f] + t.multiply[qv][weight]) & 0xff); };
        q = PackedArgb::fromArgb ((std::uint8_t) n,
                                  channel (PackedArgb::getRed (p), PackedArgb::getRed (q)),
                                  channel (PackedArgb::getGreen (p), PackedArgb::getGreen (q)),
                                  channel (PackedArgb::getBlue (p), PackedArgb::getBlue (q)));
    }
}

void smudgeBrushDab (SxImageRgbaBytes& canvas, SxImageRgbaBytes& reservoir, const StrokePoint& centre,
                     SxBrush& brush, float depositStrength, float angle, float pickupStrength,
                     SxImageAlphaByte* const* rotatedDabs)
{
    if (canvas.pixels == nullptr || reservoir.pixels == nullptr)
        return;

    float turns = angle / (2.0f * juce::MathConstants<float>::pi) * 360.0f;
    // NaN and infinity must not reach the integer cast. One turn is folded back, so -90 becomes
    // 270, and the last clamp keeps the index inside the 360 masks for larger angles.
    int degrees = std::isfinite (turns) ? (int) std::clamp (turns, -100000.0f, 100000.0f) : 0;
    if (degrees < 0)
        degrees += 360;
    else if (degrees >= 360)
        degrees -= 360;
    degrees = std::clamp (degrees, 0, 359);

    const SxImageAlphaByte* dab = rotatedDabs != nullptr ? rotatedDabs[degrees] : brush.getScaledImage (1.0f);
    if (dab == nullptr || dab->pixels == nullptr)
        return;
    const int w = dab->width, h = dab->height;

    const float fx = centre.x - (float) w / 2.0f, fy = centre.y - (float) h / 2.0f;
    // The negated comparison also rejects NaN, and the bound keeps the integer casts below in
    // range.
    if (! (std::abs (fx) < 1.0e9f) || ! (std::abs (fy) < 1.0e9f))
        return;
    const int x0 = (int) fx, y0 = (int) fy;
    const int left = std::max (x0, 0), top = std::max (y0, 0);
    const int right = std::min (x0 + w - 1, canvas.width - 1), bottom = std::min (y0 + h - 1, canvas.height - 1);

    const int kd = strengthByte (depositStrength);
    const int kp = strengthByte (pickupStrength);
    const auto& tables = buildPaintMixTables();

    for (int j = top; j <= bottom; ++j)
        for (int i = left; i <= right; ++i)
        {
            const int u = i - x0, v = j - y0;
            if (! reservoir.isInside (u, v))
                continue;

            std::uint8_t m = 0;
            if (rotatedDabs != nullptr)
                m = dab->pixels[(size_t) v * (size_t) w + (size_t) u];
            else
                brush.sampleDab (m, (float) u, (float) v);
            if (m == 0)
                continue;

            std::uint32_t& C = canvas.pixels[(size_t) j * (size_t) canvas.width + (size_t) i];
            std::uint32_t& R = reservoir.pixels[(size_t) v * (size_t) reservoir.width + (size_t) u];

            const int ca = PackedArgb::getAlpha (C);
            // The mask only decides whether a pixel picks up paint, while it scales the deposit
            // below. A product under 256 would shift down to coverage 0.
            if (ca > 0 && kp > 0 && ca * kp >= 256)
            {
                // An opaque pixel at strength 1 gives 65025 >> 8 = 254. Higher strengths can pass
                // 255, which is beyond the tables' last index, so those copy the pixel instead.
                const int c = (ca * kp) >> 8;
                if (c >= 255)
                    R = C;
                else
                    mixInto (R, C, c, tables);
            }

            const int ra = PackedArgb::getAlpha (R);
            if (ra > 0 && m * kd > 0)
            {
                // R already holds the paint just picked up. With R opaque, mask 128 and kd 127,
                // the coverage is 4145280 >> 16 = 63.
                const int c = (ra * m * kd) >> 16;
                if (c >= 255)
                    C = R;
                else if (c > 0)
                    mixInto (C, R, c, tables);
            }
        }
}
