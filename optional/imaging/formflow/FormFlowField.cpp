/*
 * Turns an image into a grid of local form directions and bends stroke angles toward them. The
 * image is averaged down to cells, colour gradients are gathered at two scales and smoothed, and
 * each cell ends up with a tangent, a confidence and a flatness. The tangent is kept as a
 * double-angle vector (ax, ay), so that two directions half a turn apart are the same value and
 * can be averaged; any reader has to halve the angle again. Sampling blends the cells, and the
 * angle functions at the end weigh a sample's tangent by its confidence.
 */
#include "optional/imaging/formflow/FormFlowField.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int maxGridSide = 2048;

    float clamp01 (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }

    // Smoothstep for a in 0..1, level at both ends: 0.25 gives about 0.156 and 0.5 gives 0.5.
    float smoothUnit (float a) noexcept { return a * a * (3.0f - 2.0f * a); }

    /** The jitter as the turns use it: 0 when not finite, at most a quarter radian either way. */
    float clampedJitter (float jitter) noexcept
    {
        return std::isfinite (jitter) ? std::clamp (jitter, -0.25f, 0.25f) : 0.0f;
    }

    /** Half the angle of the double-angle vector: the form tangent (non-finite parts read as (1, 0)). */
    float tangentAngle (float ax, float ay) noexcept
    {
        // The result lies within a quarter turn either way of the x axis. For example (-1, 0) has
        // the double angle pi and so gives pi / 2, a vertical tangent.
        const float x = std::isfinite (ax) ? ax : 1.0f;
        const float y = std::isfinite (ay) ? ay : 0.0f;
        return 0.5f * std::atan2 (y, x);
    }
}

//==============================================================================
void FormFlowField::moveAssign (FormFlowField& other) noexcept
{
    // Moving onto itself would otherwise reach the clearing below and lose the cells. The source
    // is left with zero sizes as well as no cells, so it reads as invalid rather than as a grid
    // whose sizes disagree with its data.
    if (&other == this)
        return;
    width = other.width;
    height = other.height;
    cells = std::move (other.cells);
    other.width = 0;
    other.height = 0;
    other.cells.clear();
}

bool FormFlowField::isValid() const noexcept
{
    // The product is taken in size_t so that large sides cannot overflow an int. Sampling relies
    // on this check for its indices to be in range.
    return width > 0 && height > 0 && cells.size() == (size_t) width * (size_t) height;
}

FormFlowCell FormFlowField::sample (float x, float y) const noexcept
{
    if (! isValid())
        return {};

    // Coordinates are in grid cells, a whole number falling exactly on a cell. Non-finite ones go
    // to 0 first, since converting them to int is undefined.
    x = std::isfinite (x) ? std::clamp (x, 0.0f, (float) (width - 1)) : 0.0f;
    y = std::isfinite (y) ? std::clamp (y, 0.0f, (float) (height - 1)) : 0.0f;
    const int x0 = (int) x, y0 = (int) y;
    // In the last column or row both neighbours are the same cell, so the border value simply
    // continues.
    const int x1 = std::min (x0 + 1, width - 1), y1 = std::min (y0 + 1, height - 1);
    const float fx = x - (float) x0, fy = y - (float) y0;

    const FormFlowCell* corner[4] = { &cells[(size_t) y0 * (size_t) width + (size_t) x0],
                                      &cells[(size_t) y0 * (size_t) width + (size_t) x1],
                                      &cells[(size_t) y1 * (size_t) width + (size_t) x0],
                                      &cells[(size_t) y1 * (size_t) width + (size_t) x1] };
    const float weight[4] = { (1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy };

    // Each direction counts by its confidence, so unreliable cells hardly steer the result. The
    // length of the sum becomes the new confidence, which falls where neighbours disagree: equal
    // shares of (1, 0) and (-1, 0), horizontal against vertical, cancel to 0.
    float vx = 0.0f, vy = 0.0f, flat = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        vx += weight[k] * corner[k]->confidence * corner[k]->ax;
        vy += weight[k] * corner[k]->confidence * corner[k]->ay;
        flat += weight[k] * corner[k]->flatness;
    }
    const float length = std::sqrt (vx * vx + vy * vy);
    // Too short a sum has no dependable direction and must not be divided by. The cell returned
    // has zero confidence but keeps the blended flatness.
    if (length <= 1.0e-4f)
        return { 1.0f, 0.0f, 0.0f, clamp01 (flat) };
    return { vx / length, vy / length, clamp01 (length), clamp01 (flat) };
}

std::vector<float> FormFlowField::toRgbaFloats() const
{
    std::vector<float> out;
    out.reserve (cells.size() * 4);
    for (const auto& c : cells)
    {
        // Direction parts run from -1 to 1 and are shifted into 0..1, so 0 is stored as 0.5; a
        // reader has to undo this with 2v - 1.
        out.push_back (clamp01 (0.5f * c.ax + 0.5f));
        out.push_back (clamp01 (0.5f * c.ay + 0.5f));
        out.push_back (clamp01 (c.confidence));
        out.push_back (clamp01 (c.flatness));
    }
    return out;
}

//==============================================================================
void boxBlurChannels (std::vector<float>& grid, int width, int height, int channels, int radius)
{
    if (radius < 1 || width <= 0 || height <= 0 || channels <= 0
        || grid.size() < (size_t) width * (size_t) height * (size_t) channels)
        return;

    // The divisor is constant even at the borders, because the window repeats the edge value
    // instead of shrinking.
    const float w = 1.0f / (float) (2 * radius + 1);
    const size_t k = (size_t) channels;
    // A second buffer is needed because values leaving the window must still be unblurred when
    // they are subtracted.
    std::vector<float> temp (grid.size());

    // Along each row into the temporary grid.
    for (int y = 0; y < height; ++y)
    {
        const float* row = grid.data() + (size_t) y * (size_t) width * k;
        float* out = temp.data() + (size_t) y * (size_t) width * k;
        for (size_t c = 0; c < k; ++c)
        {
            // A running sum makes the cost per cell independent of the radius, and double keeps
            // rounding from building up along a row. With radius 1 the row 0, 3, 6 has the sums 3,
            // 9, 15 and becomes 1, 3, 5.
            double sum = 0.0;
            for (int i = -radius; i <= radius; ++i)
                sum += row[(size_t) std::clamp (i, 0, width - 1) * k + c];
            for (int x = 0; x < width; ++x)
            {
                out[(size_t) x * k + c] = (float) (sum * w);
                sum += row[(size_t) std::min (x + radius + 1, width - 1) * k + c];
                sum -= row[(size_t) std::max (x - radius, 0) * k + c];
            }
        }
    }

    // Down each column back into the grid: every column's running sum at once, a row at
    // a time (the rows lie one after another in memory, the columns do not).
    const size_t rowStride = (size_t) width * k;
    // One sum per column and channel, started with the window around row 0 in which rows above the
    // top repeat the first.
    std::vector<double> sums (rowStride, 0.0);
    for (int i = -radius; i <= radius; ++i)
    {
        const float* row = temp.data() + (size_t) std::clamp (i, 0, height - 1) * rowStride;
        for (size_t n = 0; n < rowStride; ++n)
            sums[n] += row[n];
    }
    for (int y = 0; y < height; ++y)
    {
        float* out = grid.data() + (size_t) y * rowStride;
        const float* entering = temp.data() + (size_t) std::min (y + radius + 1, height - 1) * rowStride;
        const float* leaving = temp.data() + (size_t) std::max (y - radius, 0) * rowStride;
        for (size_t n = 0; n < rowStride; ++n)
        {
            out[n] = (float) (sums[n] * w);
            sums[n] += entering[n];
            sums[n] -= leaving[n];
        }
    }
}

void accumulateGradientTensor (const std::vector<float>& colour, std::vector<float>& tensor, int width, int height,
                               float weight)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t cellCount = (size_t) width * (size_t) height;
    // Colour has four floats per cell, of which the fourth is not used here, and the tensor has
    // three.
    if (colour.size() < cellCount * 4 || tensor.size() < cellCount * 3)
        return;

    auto at = [&] (int x, int y, int c) { return colour[((size_t) y * (size_t) width + (size_t) x) * 4 + (size_t) c]; };
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Adds to what the tensor already holds, so a caller starts from zeros and may call
            // once per scale. Products are stored instead of the gradients themselves, because
            // opposite gradients on the two sides of a line would cancel when smoothed.
            float* t = tensor.data() + ((size_t) y * (size_t) width + (size_t) x) * 3;
            for (int c = 0; c < 3; ++c)
            {
                // Central difference over two cells. At a border one side is the cell itself,
                // which halves the slope there, and a grid one cell wide gives 0.
                const float gx = (at (std::min (x + 1, width - 1), y, c) - at (std::max (x - 1, 0), y, c)) * 0.5f;
                const float gy = (at (x, std::min (y + 1, height - 1), c) - at (x, std::max (y - 1, 0), c)) * 0.5f;
                t[0] += weight * gx * gx;
                t[1] += weight * gx * gy;
                t[2] += weight * gy * gy;
            }
        }
    }
}

//==============================================================================
namespace
{
    /** The analysis of a width x height image whose pixel i `readPixel (i, c)` gives as
        r, g, b in c (each clamped to 0..1). */
    template <typename ReadPixel>
    FormFlowField buildFormField (const ReadPixel& readPixel, int width, int height, float radius, int gridLimit)
    {
        FormFlowField field;
        if (width <= 0 || height <= 0 || gridLimit < 0)
            return field;

        // The grid: the image reduced to the limit on its long side, never enlarged.
        const int longSide = std::max (width, height);
        // A limit of 0 keeps the image's own size and is not held to maxGridSide. With a limit of
        // 1000, a 4000 x 3000 picture gets d = 0.25 and a grid of 1000 x 750.
        const int target = gridLimit == 0 ? longSide : std::min (gridLimit, maxGridSide);
        const double d = std::min ((double) target / (double) longSide, 1.0);
        // At least one cell per axis, so a very thin image does not lose its short side to the
        // rounding down.
        const int gw = std::max (1, (int) std::floor ((double) width * d));
        const int gh = std::max (1, (int) std::floor ((double) height * d));
        const size_t cellCount = (size_t) gw * (size_t) gh;

        // Whole-cell means of r, g, b and r² + g² + b².
        std::vector<float> means (cellCount * 4);
        for (int i = 0; i < gh; ++i)
        {
            // Neighbouring cells share a bound, so each pixel is counted in exactly one cell: 10
            // pixels over 4 cells split at 0, 2, 5, 7, 10. The 64-bit products keep large images
            // from overflowing.
            const int64_t top = (int64_t) i * height / gh, bottom = (int64_t) (i + 1) * height / gh;
            for (int u = 0; u < gw; ++u)
            {
                const int64_t left = (int64_t) u * width / gw, right = (int64_t) (u + 1) * width / gw;
                double s[4] = { 0.0, 0.0, 0.0, 0.0 };
                for (int64_t y = top; y < bottom; ++y)
                {
                    const size_t rowStart = (size_t) y * (size_t) width;
                    for (int64_t x = left; x < right; ++x)
                    {
                        double c[3];
                        readPixel (rowStart + (size_t) x, c);
                        const double c1 = c[0], c2 = c[1], c3 = c[2];
                        s[0] += c1;
                        s[1] += c2;
                        s[2] += c3;
                        // The mean of the squares is carried along so that a variance can be
                        // formed after the blur, covering variation inside cells as well as
                        // between them.
                        s[3] += c1 * c1 + c2 * c2 + c3 * c3;
                    }
                }
                const double n = (double) ((bottom - top) * (right - left));
                float* m = means.data() + ((size_t) i * (size_t) gw + (size_t) u) * 4;
                for (int c = 0; c < 4; ++c)
                    m[c] = n > 0.0 ? (float) (s[c] / n) : 0.0f;
            }
        }

        // Smoothing radii in grid cells.
        const float rho = std::max ((float) d * (std::isfinite (radius) ? radius : 4.0f), 1.0f);
        // Clamped before the conversion: a huge radius must not overflow the integer.
        const int fine = (int) std::clamp (rho / 4.0f + 0.5f, 1.0f, 6.0f);
        const int coarse = (int) std::clamp (rho / 2.0f + 0.5f, 2.0f, 12.0f);

        // The gradient tensor at two scales.
        std::vector<float> tensor (cellCount * 3, 0.0f);
        {
            // Works on a copy, since the means themselves are still needed unblurred for the
            // coarse pass. The second blur goes on top of the first, so the broader scale includes
            // both.
            std::vector<float> work (means);
            boxBlurChannels (work, gw, gh, 4, 1);
            accumulateGradientTensor (work, tensor, gw, gh, 0.65f);
            boxBlurChannels (work, gw, gh, 4, fine);
            accumulateGradientTensor (work, tensor, gw, gh, 0.35f);
        }
        // Tensor and means get the same radius, so that direction and flatness describe the same
        // neighbourhood.
        boxBlurChannels (tensor, gw, gh, 3, coarse);
        boxBlurChannels (means, gw, gh, 4, coarse);

        field.cells.assign (cellCount, FormFlowCell {});
        field.width = gw;
        field.height = gh;
        for (size_t k = 0; k < cellCount; ++k)
        {
            const float* m = means.data() + k * 4;
            const float* t = tensor.data() + k * 3;
            // Mean of the squares less the square of the mean, averaged over three channels.
            // Rounding can push it slightly below zero, which the square root must not see.
            const float variance = std::max ((m[3] - m[0] * m[0] - m[1] * m[1] - m[2] * m[2]) / 3.0f, 0.0f);
            // A deviation up to 0.012 counts as fully flat and one from 0.055 as not flat at all;
            // halfway, at 0.0335, flatness is 0.5.
            const float spread = clamp01 ((std::sqrt (variance) - 0.012f) / 0.043f);
            const float flatness = 1.0f - smoothUnit (spread);

            const float trace = std::max (t[0] + t[2], 0.0f);
            const float delta = t[0] - t[2];
            // This is the difference of the tensor's two eigenvalues and the trace is their sum.
            // Their ratio is 1 when all gradients share one axis and 0 when no axis prevails; the
            // small constant avoids 0 / 0.
            const float h = std::sqrt (4.0f * t[1] * t[1] + delta * delta);
            const float coherence = std::clamp (h / (trace + 1.0e-12f), 0.0f, 1.0f);
            // Full flatness still leaves a tenth of the confidence, while the last factor fades
            // out faint gradients, halving it at a trace of 1.0e-4.
            const float confidence = clamp01 ((1.0f - 0.9f * flatness) * coherence * trace / (trace + 1.0e-4f));

            auto& cell = field.cells[k];
            // The minus signs turn the gradient's axis by a quarter turn into the tangent along
            // the edge. A purely horizontal gradient has delta = h, giving ax = -1, which is a
            // vertical tangent. Dividing by h makes the vector unit length.
            if (h > 1.0e-10f && confidence > 1.0e-4f)
                cell = { -delta / h, -2.0f * t[1] / h, confidence, flatness };
            else
                cell = { 1.0f, 0.0f, 0.0f, flatness };
        }
        return field;
    }
}

FormFlowField buildFormFlowField (const float* rgb, int width, int height, float radius, int gridLimit)
{
    if (rgb == nullptr)
        return {};
    const auto read = [rgb] (size_t i, double* c)
    {
        const float* p = rgb + i * 3;
        c[0] = clamp01 (p[0]);
        c[1] = clamp01 (p[1]);
        c[2] = clamp01 (p[2]);
    };
    return buildFormField (read, width, height, radius, gridLimit);
}

FormFlowField buildFormFlowField (const SxImageRgbaBytes& image, float radius, int gridLimit)
{
    if (image.pixels == nullptr)
        return {};
    // A channel's byte as the float image above holds it: byte / 255.
    float level[256];
    // The table saves a division per channel. The reader holds it by reference, which is fine
    // because the field is built before this function returns.
    for (int v = 0; v < 256; ++v)
        level[v] = clamp01 ((float) v / 255.0f);
    const auto* pixels = image.pixels;
    const auto read = [pixels, &level] (size_t i, double* c)
    {
        const auto p = pixels[i];
        c[0] = level[PackedArgb::getRed (p)];
        c[1] = level[PackedArgb::getGreen (p)];
        c[2] = level[PackedArgb::getBlue (p)];
    };
    return buildFormField (read, image.width, image.height, radius, gridLimit);
}

//==============================================================================
float composeFormFlowAngle (float randomAngle, float guideAngle, bool hasGuide, const FormFlowCell& sample,
                            float follow, float jitter)
{
    // A zero or non-finite vector has no direction. It is replaced by (1, 0) with confidence 0, so
    // it cannot turn the stroke.
    const bool usable = std::isfinite (sample.ax) && std::isfinite (sample.ay)
                        && std::abs (sample.ax) + std::abs (sample.ay) > 1.0e-6f;
    const float X = usable ? sample.ax : 1.0f;
    const float Y = usable ? sample.ay : 0.0f;
    const float confidence = usable ? sample.confidence : 0.0f;
    const float a = std::isfinite (randomAngle) ? randomAngle : 0.0f;

    // A finite guide angle comes first, then the form's own tangent if its confidence is at least
    // 0.12, and the random angle only when neither is available.
    float start = a;
    if (hasGuide && std::isfinite (guideAngle))
        start = guideAngle;
    else if (usable && confidence >= 0.12f)
        start = 0.5f * std::atan2 (sample.ay, sample.ax);
    if (! std::isfinite (start))
        start = 0.0f;

    const float w = std::clamp (follow, 0.0f, 1.0f) * std::clamp (confidence, 0.0f, 1.0f);
    // Written as a negation so that a NaN weight also leaves the start angle alone.
    if (! (w > 0.0f))
        return start;
    const float targetAngle = tangentAngle (X, Y) + clampedJitter (jitter);
    // A line looks the same after half a turn, so the remainder by pi picks the shorter way, at
    // most a quarter turn. From 3.0 toward 0.1 the step is about +0.24 rather than -2.9; with w =
    // 0.5 the result is about 3.12.
    return start + w * std::remainder (targetAngle - start, (float) M_PI);
}

float followFormAngle (float angle, const FormFlowCell& sample, float follow, float jitter)
{
    // The same turn for an angle already chosen: there is no guide or random start and no
    // confidence threshold, so even a weak sample moves it in proportion.
    const float a = std::isfinite (angle) ? angle : 0.0f;
    const float w = std::clamp (sample.confidence, 0.0f, 1.0f) * std::clamp (follow, 0.0f, 1.0f);
    if (! (w > 0.0f))
        return a;
    return a + w * std::remainder (tangentAngle (sample.ax, sample.ay) + clampedJitter (jitter) - a, (float) M_PI);
}
