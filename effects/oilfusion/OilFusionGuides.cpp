/*
 * Builds two guide images on the CPU. For the stripes, a tensor image becomes a half-size grid of
 * unit directions, three channels of value noise are laid over that grid, smeared along it and
 * packed into bytes; the gating image is made separately from the coherence and edge fields. Rows
 * are worked on in parallel bands, which is sound because each band writes only its own rows and a
 * smear reads one buffer while writing another. Both builders return null when they have nothing
 * usable to give.
 */
#include "effects/oilfusion/OilFusionGuides.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "imaging/fields/FloatField.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr std::uint32_t noiseStepX = 374761393u;
    constexpr std::uint32_t noiseStepY = 668265263u;

    // Mixes the bits with shifts and a wrapping multiply, then keeps the low 24, which a float
    // holds exactly. The largest result is 16777215 / 16777216, so 1 is never reached.
    float hashToUnit (std::uint32_t u) noexcept
    {
        const std::uint32_t v = (u ^ (u >> 13)) * 1274126177u;
        return (float) ((v ^ (v >> 16)) & 0xFFFFFFu) / 16777216.0f;
    }

    // Maps 0 to 0, 0.25 to about 0.156, 0.5 to 0.5 and 1 to 1. The slope is zero at both ends, so
    // the noise shows no crease where two lattice cells meet.
    float smoothstepWeight (float f) noexcept   { return (3.0f - 2.0f * f) * f * f; }

    std::uint8_t toByte (float v) noexcept
    {
        // Written as a negation so that NaN also gives 0 instead of reaching lround. In range, 0.5
        // becomes 127.5 and rounds to 128.
        if (! (v > 0.0f))
            return 0;
        return (std::uint8_t) std::lround (std::min (v, 1.0f) * 255.0f);
    }

    /** Adds the bilinear sample of every channel at (x, y), the position clamped
        into the grid. Channels is a constant for the one- and two-channel smears
        (their loops unrolled), 0 for any other count (then taken from `count`). */
    template <int Channels>
    inline void addGridSample (float* sum, const float* values, int W, int H, int count, float x, float y) noexcept
    {
        const size_t C = Channels > 0 ? (size_t) Channels : (size_t) count;
        x = std::min (std::max (x, 0.0f), (float) (W - 1));
        y = std::min (std::max (y, 0.0f), (float) (H - 1));
        // Stopping at W - 2 and H - 2 keeps the right and lower neighbours inside the buffer. With
        // W = 8 and x = 7, x0 is 6 and fx is 1, so the last column gets the full weight. This
        // needs a grid of at least 2 x 2, which smearAlongFlow checks.
        const int x0 = std::min ((int) x, W - 2), y0 = std::min ((int) y, H - 2);
        const float fx = x - (float) x0, fy = y - (float) y0;
        const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;
        const float* p00 = values + ((size_t) y0 * (size_t) W + (size_t) x0) * C;
        const float* p01 = p00 + (size_t) W * C;
        for (size_t c = 0; c < C; ++c)
            sum[c] += w00 * p00[c] + w10 * p00[C + c] + w01 * p01[c] + w11 * p01[C + c];
    }

    /** One iteration of smearAlongFlow over the rows first .. end - 1, from values into next. */
    template <int Channels>
    void smearRows (const float* values, float* next, int count, const FlowGrid& flow, int steps, int first, int end)
    {
        const int W = flow.width, H = flow.height;
        const size_t C = Channels > 0 ? (size_t) Channels : (size_t) count;
        const auto* directions = flow.directions.data();
        std::vector<float> sums (C);
        float* const sum = sums.data();
        for (int y = first; y < end; ++y)
            for (int x = 0; x < W; ++x)
            {
                const size_t cell = ((size_t) y * (size_t) W + (size_t) x) * C;
                for (size_t c = 0; c < C; ++c)
                    sum[c] = values[cell + c];
                // Counts the samples in the sum, beginning with the cell's own value, so the
                // division at the end can never be by zero.
                float weight = 1.0f;
                const auto& own = directions[(size_t) y * (size_t) W + (size_t) x];

                for (const float sign : { -1.0f, 1.0f })
                {
                    // Positions are in cell units with centres at .5, so truncating them gives the
                    // cell being crossed. addGridSample counts from the centres instead, hence the
                    // 0.5 taken off when sampling.
                    float px = (float) x + 0.5f, py = (float) y + 0.5f;
                    float dx = sign * own[0], dy = sign * own[1];
                    for (int s = 0; s < steps; ++s)
                    {
                        px += dx;
                        if (px < 0.0f)
                            break;
                        py += dy;
                        // Has to come before the sample and the direction lookup: a position at W
                        // or H would index past the directions.
                        if (py < 0.0f || px >= (float) W || py >= (float) H)
                            break;
                        addGridSample<Channels> (sum, values, W, H, count, px - 0.5f, py - 0.5f);
                        weight += 1.0f;

                        const auto& d = directions[(size_t) (int) py * (size_t) W + (size_t) (int) px];
                        // A flow direction and its opposite describe the same stroke, so a
                        // neighbour may point backwards. Walking along (1, 0) into a cell with
                        // (-0.8, 0.6) gives a dot product of -0.8, and the step becomes (0.8,
                        // -0.6); without the turn the walk would double back.
                        const float turn = d[0] * dx + d[1] * dy < 0.0f ? -1.0f : 1.0f;
                        dx = turn * d[0];
                        dy = turn * d[1];
                    }
                }
                // Dividing by the samples really taken keeps cells near the edge, whose walks end
                // early, as bright as the rest. With 20 steps an inner cell averages up to 41
                // values.
                for (size_t c = 0; c < C; ++c)
                    next[cell + c] = sum[c] / weight;
            }
    }

    /** The median of the bytes (the element at count / 2 after partial sorting). */
    std::uint8_t medianOf (std::vector<std::uint8_t>& bytes)
    {
        // With an even count this is the upper of the two middle elements, index 2 of 4. The
        // vector must not be empty, and its order is lost.
        const auto mid = bytes.begin() + (std::ptrdiff_t) (bytes.size() / 2);
        std::nth_element (bytes.begin(), mid, bytes.end());
        return *mid;
    }
}

//==============================================================================
FlowGrid flowGridFromTensorImage (const SxImageRgbaBytes& image)
{
    FlowGrid grid;
    if (image.pixels == nullptr || image.width < 2 || image.height < 2)
        return grid;
    const int w = image.width, h = image.height;
    grid.width = w / 2;
    grid.height = h / 2;
    grid.directions.resize ((size_t) grid.width * (size_t) grid.height);
    runRowBands (grid.height, grid.width, [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
            for (int j = 0; j < grid.width; ++j)
            {
                // Every second pixel is read: a width of 9 gives 4 cells, taken from columns 0, 2,
                // 4 and 6.
                const auto word = image.getPixel (std::min (2 * j, w - 1), std::min (2 * i, h - 1));
                const float x = ((float) PackedArgb::getRed (word) - (float) PackedArgb::getBlue (word)) / 255.0f;
                const float y = ((float) PackedArgb::getGreen (word) - (float) PackedArgb::getAlpha (word)) / 255.0f;
                const float L = std::sqrt (x * x + y * y);
                // The limit lies just above one byte step, 1 / 255 = 0.0039, so a difference of 1
                // in a single channel pair counts as no direction. A difference of 1 in both pairs
                // has length 0.0055 and is normalised.
                grid.directions[(size_t) i * (size_t) grid.width + (size_t) j]
                    = L < 0.004f ? std::array<float, 2> { 0.0f, 1.0f } : std::array<float, 2> { x / L, y / L };
            }
    });
    return grid;
}

float valueNoise (float x, float y, std::uint32_t salt) noexcept
{
    // floor rather than truncation keeps the lattice regular below zero, and the cast through a
    // signed integer is needed because converting a negative float straight to unsigned is
    // undefined.
    const float fX = std::floor (x), fY = std::floor (y);
    const auto X = (std::uint32_t) (std::int32_t) fX, Y = (std::uint32_t) (std::int32_t) fY;
    // Moving one cell right or down adds exactly one noise step, wrapping in unsigned arithmetic.
    // Neighbouring cells therefore hash their shared corners to the same values, which makes the
    // noise continuous.
    const std::uint32_t base = X * noiseStepX + Y * noiseStepY + salt;
    const float h00 = hashToUnit (base);
    const float h10 = hashToUnit (base + noiseStepX);
    const float h01 = hashToUnit (base + noiseStepY);
    const float h11 = hashToUnit (base + noiseStepX + noiseStepY);
    const float sx = smoothstepWeight (x - fX), sy = smoothstepWeight (y - fY);
    const float top = h00 + (h10 - h00) * sx;
    const float bottom = h01 + (h11 - h01) * sx;
    return top + (bottom - top) * sy;
}

//==============================================================================
void smearAlongFlow (std::vector<float>& values, int channels, const FlowGrid& flow, int steps, int iterations)
{
    const int W = flow.width, H = flow.height;
    if (W <= 1 || H <= 1 || channels <= 0 || steps <= 0 || iterations <= 0
        || values.size() != (size_t) W * (size_t) H * (size_t) channels
        || flow.directions.size() != (size_t) W * (size_t) H)
        return;

    // Each pass reads values and writes every cell of next, so next needs no clearing. The swap
    // leaves the newest result in values whatever the number of passes.
    std::vector<float> next (values.size());
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        runRowBands (H, W * steps, [&] (int first, int end)
        {
            if (channels == 1)
                smearRows<1> (values.data(), next.data(), channels, flow, steps, first, end);
            else if (channels == 2)
                smearRows<2> (values.data(), next.data(), channels, flow, steps, first, end);
            else
                smearRows<0> (values.data(), next.data(), channels, flow, steps, first, end);
        }, 16384);
        values.swap (next);
    }
}

//==============================================================================
SxImageRgbaBytes* buildStripeImage (const SxImageRgbaBytes* tensorImage)
{
    // A side of at least 8 pixels gives at least 4 cells, enough for the bilinear sampling in the
    // smear.
    if (tensorImage == nullptr || tensorImage->pixels == nullptr || tensorImage->width <= 7 || tensorImage->height <= 7)
        return nullptr;

    const FlowGrid flow = flowGridFromTensorImage (*tensorImage);
    const int n = flow.width, m = flow.height;
    // Scales the pattern with the picture: a longest side of 1024 cells gives 1 and 2048 gives 2,
    // while anything under 512 cells stays at 0.5.
    const float s = std::max ((float) std::max (n, m) / 1024.0f, 0.5f);

    // Three noise channels per cell: coarse, medium (both smeared far) and fine.
    struct Channel { float scale; std::uint32_t salt; };
    // The scale is the spacing of the noise lattice in grid cells: 8, 20 and 2 when s is 1. The
    // casts of negative salts wrap modulo 2^32, which is well defined.
    const Channel channels[3] = { { 8.0f * s, (std::uint32_t) -1004219363 },
                                  { 20.0f * s, (std::uint32_t) -1249081923 },
                                  { 2.0f, 732466943u } };
    std::vector<float> far ((size_t) n * (size_t) m * 2), fine ((size_t) n * (size_t) m);
    runRowBands (m, n, [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
            for (int j = 0; j < n; ++j)
            {
                const size_t cell = (size_t) i * (size_t) n + (size_t) j;
                for (int c = 0; c < 3; ++c)
                {
                    const float v = valueNoise ((float) j / channels[c].scale, (float) i / channels[c].scale, channels[c].salt);
                    if (c < 2)
                        far[cell * 2 + (size_t) c] = v;
                    else
                        fine[cell] = v;
                }
            }
    });
    // At s = 1 each walk takes 20 steps. Each of the three passes smears the result of the one
    // before, so the streaks grow longer than a single walk.
    smearAlongFlow (far, 2, flow, std::max (8, (int) (20.0f * s + 0.5f)), 3);
    smearAlongFlow (fine, 1, flow, 3, 1);

    auto* image = SxImageRgbaBytes::tryCreateBlank (n, m);
    if (image == nullptr)
        return nullptr;
    runRowBands (m, n, [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
            for (int j = 0; j < n; ++j)
            {
                const size_t cell = (size_t) i * (size_t) n + (size_t) j;
                // Smearing only averages values in 0..1, so toByte clips nothing here. The noise
                // with spacing 8 goes to red and the one with spacing 20 to blue.
                image->pixels[cell] = PackedArgb::fromArgb (255, toByte (far[cell * 2]), toByte (fine[cell]), toByte (far[cell * 2 + 1]));
            }
    });
    return image;
}

SxImageRgbaBytes* buildGatingImage (const FloatField* coherence, const FloatField* edge)
{
    if (coherence == nullptr || edge == nullptr || coherence->data == nullptr
        || coherence->width <= 0 || coherence->height <= 0)
        return nullptr;
    const int cw = coherence->width, ch = coherence->height;
    const int ew = edge->width, eh = edge->height;
    // A missing edge buffer is no failure: green stays 0 everywhere and the coherence alone
    // decides whether the image is kept.
    const bool haveEdge = edge->data != nullptr && ew > 0 && eh > 0;

    auto* image = SxImageRgbaBytes::tryCreateBlank (cw, ch);
    if (image == nullptr)
        return nullptr;
    const size_t count = (size_t) cw * (size_t) ch;
    std::vector<std::uint8_t> reds (count), greens (count);
    runRowBands (ch, cw, [&] (int first, int end)
    {
        for (int i = first; i < end; ++i)
            for (int j = 0; j < cw; ++j)
            {
                const std::uint8_t r = toByte (coherence->at (j, i));
                std::uint8_t g = 0;
                if (haveEdge)
                {
                    // Picks the matching cell by proportion, since the two fields may differ in
                    // size: column 99 of 100 falls at 49.5 of 50 and reads column 49. Working in
                    // double also avoids integer overflow in the product.
                    const int ex = (int) std::min ((double) j * ew / cw, (double) (ew - 1));
                    const int ey = (int) std::min ((double) i * eh / ch, (double) (eh - 1));
                    g = toByte (edge->at (ex, ey));
                }
                const size_t cell = (size_t) i * (size_t) cw + (size_t) j;
                image->pixels[cell] = PackedArgb::fromArgb (255, r, g, 0);
                reds[cell] = r;
                greens[cell] = g;
            }
    });

    // 0.99 of 255 is 252.45, so a median byte of 253 or more counts as saturated.
    const auto saturated = [] (std::vector<std::uint8_t>& bytes) { return (float) medianOf (bytes) / 255.0f >= 0.99f; };
    if (saturated (reds) || saturated (greens))
    {
        // The image is given up here because the caller receives only null and could not free it.
        image->release();
        return nullptr;
    }
    return image;
}
