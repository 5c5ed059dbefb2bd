/*
 * Scales photos and alpha images into float fields, reads those fields back with bilinear samples,
 * and turns integer hashes into smooth noise. smoothStep01 is the easing shared by the lost-edge
 * fade and the noise blend. No function keeps state between calls, so equal arguments give equal
 * results whichever row band asks.
 */
#include "finishing/contours/ContourFields.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SxSmartPtr.h"

#include <algorithm>
#include <cmath>

float smoothStep01 (float x) noexcept
{
    // std::clamp would let a NaN through, since both of its comparisons fail. Infinity also
    // becomes 0 here, not 1.
    if (! std::isfinite (x))
        x = 0.0f;
    x = std::clamp (x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

float sampleBilinear (const FloatField& field, float x, float y) noexcept
{
    if (field.width < 1 || field.height < 1 || field.data == nullptr)
        return 0.0f;
    const float fx = std::floor (x), fy = std::floor (y);
    // Converting a NaN or an infinity to int is undefined, so such coordinates leave before the
    // casts below.
    if (! std::isfinite (fx) || ! std::isfinite (fy))
        return 0.0f;
    // Clamps while still a float, so a coordinate beyond the int range can't overflow in the cast.
    const auto clampTo = [] (float v, int last) { return (int) std::clamp (v, 0.0f, (float) last); };
    const int x0 = clampTo (fx, field.width - 1), x1 = clampTo (fx + 1.0f, field.width - 1);
    const int y0 = clampTo (fy, field.height - 1), y1 = clampTo (fy + 1.0f, field.height - 1);
    // The weights use the unclamped floor. Outside the field both neighbours fall on the same edge
    // column, so the weights cancel out: at x = -2.5, x0 and x1 are both 0 and the edge value
    // comes back.
    const float tx = x - fx, ty = y - fy;
    const float top = field.at (x0, y0) * (1.0f - tx) + field.at (x1, y0) * tx;
    const float bottom = field.at (x0, y1) * (1.0f - tx) + field.at (x1, y1) * tx;
    return top * (1.0f - ty) + bottom * ty;
}

void fitTo1024 (int width, int height, int& fittedWidth, int& fittedHeight) noexcept
{
    const int longer = std::max (1, std::max (width, height));
    // 4000 x 3000 becomes 1024 x 768. Smaller images are enlarged: 512 x 256 becomes 1024 x 512.
    const double f = 1024.0 / (double) longer;
    fittedWidth = std::max (1, (int) ((double) width * f + 0.5));
    fittedHeight = std::max (1, (int) ((double) height * f + 0.5));
}

std::unique_ptr<FloatField> buildLuminanceField (const SxImageRgbaBytes& image)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return {};
    int w = 0, h = 0;
    fitTo1024 (image.width, image.height, w, h);
    SxRef<SxImageRgbaBytes> scaled (SxImageRgbaBytes::tryCreateBlank (w, h));
    if (scaled == nullptr)
        return {};
    scaled->drawScaled (image, image.getPixelRect(), scaled->getPixelRect(), 1);

    auto field = std::make_unique<FloatField> (w, h);
    runRowBands (h, w, [&] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto p = scaled->pixels[(size_t) y * (size_t) w + (size_t) x];
                // Each band writes its own rows only, so the bands need no lock.
                field->data[(size_t) y * (size_t) w + (size_t) x]
                    = (0.2126f * (float) PackedArgb::getRed (p) + 0.7152f * (float) PackedArgb::getGreen (p)
                       + 0.0722f * (float) PackedArgb::getBlue (p)) / 255.0f;
            }
    });
    return field;
}

std::unique_ptr<FloatField> alphaImageAsField (const SxImageAlphaByte& image, int width, int height)
{
    // Made before the checks, so the caller gets a field even when there is nothing to draw or the
    // scaled copy fails; buildLuminanceField returns null in those cases.
    auto field = std::make_unique<FloatField> (width, height);
    if (image.pixels == nullptr || width < 1 || height < 1)
        return field;
    SxRef<SxImageAlphaByte> scaled (SxImageAlphaByte::tryCreateBlank (width, height));
    if (scaled == nullptr)
        return field;
    scaled->drawScaled (image, image.getPixelRect(), scaled->getPixelRect(), 1);
    for (size_t i = 0, n = (size_t) width * (size_t) height; i < n; ++i)
        field->data[i] = (float) scaled->pixels[i] / 255.0f;
    return field;
}

float lostEdgeFactor (const FloatField& luminance, float u, float v, float lostEdges) noexcept
{
    if (! (lostEdges > 0.0f))
        return 1.0f;
    float hi = sampleBilinear (luminance, u, v), lo = hi;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const float s = sampleBilinear (luminance, u + 3.0f * (float) dx, v + 3.0f * (float) dy);
            hi = std::max (hi, s);
            lo = std::min (lo, s);
        }
    // With lostEdges 0.5 a range up to 0.11 gives 0, 0.18 gives 0.5 and 0.25 or more gives 1. The
    // last factor eases the whole effect in while lostEdges goes from 0 to 0.25.
    return 1.0f - (1.0f - smoothStep01 ((hi - lo - 0.22f * lostEdges) / 0.14f)) * smoothStep01 (4.0f * lostEdges);
}

std::uint32_t contourHash32 (std::uint32_t x, std::uint32_t salt) noexcept
{
    std::uint32_t t = x ^ salt;
    t ^= t >> 16;
    t *= 0x7feb352du;
    t ^= t >> 15;
    t *= 0x846ca68bu;
    return t;
}

float hashUnit (std::uint32_t t) noexcept
{
    // Both ends can occur, 1.0 included, so a caller that turns this into an index must handle the
    // top value.
    return (float) ((double) ((t ^ (t >> 16)) & 0xffffffu) / 16777215.0);
}

float noiseLattice (int ix, int iy, std::uint32_t seed) noexcept
{
    // The casts to unsigned come first, so negative coordinates and large products wrap in a
    // defined way.
    const std::uint32_t key = ((std::uint32_t) ix * 0x9e3779b9u) ^ ((std::uint32_t) iy * 0x85ebca6bu);
    return hashUnit (contourHash32 (key, seed));
}

float valueNoise2D (float x, float y, std::uint32_t seed) noexcept
{
    if (! std::isfinite (x) || ! std::isfinite (y))
        return 0.0f;
    const float fx = std::floor (x), fy = std::floor (y);
    // Far outside any image the lattice wraps; keep the integer conversion defined.
    const int ix = (int) std::clamp (fx, -1.0e9f, 1.0e9f), iy = (int) std::clamp (fy, -1.0e9f, 1.0e9f);
    // The eased weights have no slope at the lattice points, which avoids visible creases between
    // cells.
    const float tx = smoothStep01 (x - fx), ty = smoothStep01 (y - fy);
    const float a = noiseLattice (ix, iy, seed), b = noiseLattice (ix + 1, iy, seed);
    const float c = noiseLattice (ix, iy + 1, seed), d = noiseLattice (ix + 1, iy + 1, seed);
    return (a * (1.0f - tx) + b * tx) * (1.0f - ty) + (c * (1.0f - tx) + d * tx) * ty;
}
