/*
 * Builds a round 8-bit brush dab from size, softness and opacity, optionally modulated by a shape
 * image, and serves it at other scales. The dab is built lazily: getScaledImage calls buildImage
 * when there is none, then returns the dab itself or the one cached scaled copy. The brush gives
 * up the dab, the copy and the shape through drop, which also nulls the pointer. Changing the
 * parameters drops both dabs, while sampleDab reads just what is already built.
 */
#include "core/raster/SxBrush.h"

#include "core/raster/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>

namespace
{
    void drop (SxImageAlphaByte*& image) noexcept
    {
        if (image != nullptr)
            image->release();
        image = nullptr;
    }

    // Largest dab side; larger sizes (or non-finite ones) give no dab.
    constexpr float kMaxSide = 32768.0f;
}

SxBrush::SxBrush (float s, float soft, float op) : size (s), softness (soft), opacity (op) {}

SxBrush::~SxBrush()
{
    drop (dab);
    drop (scaledDab);
    drop (shape);
}

void SxBrush::setShape (SxImageAlphaByte* newShape)
{
    // The pointer test keeps a shape that is set again from being released while still in use. A
    // dab already built stays until buildImage or setParameters runs.
    if (newShape != shape)
        drop (shape);
    shape = newShape;
}

void SxBrush::setParameters (float newSize, float newSoftness, float newOpacity)
{
    size = newSize;
    softness = newSoftness;
    opacity = newOpacity;
    drop (dab);
    drop (scaledDab);
}

void SxBrush::buildImage()
{
    buildDabWithProfile ([] (float t) { return (3.0f - 2.0f * t) * t * t; });
}

void SxBrush::buildDabWithProfile (RimProfile rimProfile)
{
    drop (dab);
    drop (scaledDab);
    if (! std::isfinite (size) || size + 0.99f >= kMaxSide)
        return;

    // Size 10.5 gives 11.49 and so side 11, size 10 gives side 10; a 200 x 100 shape then makes
    // the height 10 * 100 / 200 = 5.
    const int W = std::max ((int) (size + 0.99f), 1);
    int H = W;
    const bool shaped = shape != nullptr && shape->width > 0 && shape->height > 0 && shape->pixels != nullptr;
    if (shaped)
        H = std::max ((int) ((long long) W * shape->height / shape->width), 1);
    if ((float) H >= kMaxSide)
        return;

    dab = SxImageAlphaByte::tryCreateBlank (W, H);
    if (dab == nullptr)
        return;

    const float a = (float) W * 0.5f, b = (float) H * 0.5f;
    const float R = size * 0.5f;
    const float inner = R - R * softness;
    // Softness 0 makes inner equal R, so g is infinite, but no distance can then enter the falloff
    // branch that uses it.
    const float g = 1.0f / (R - inner);
    // Maps the dab's last column to the shape's last column; the small divisor for a one-pixel
    // side avoids 0 / 0.
    const float sxDiv = W > 1 ? (float) (W - 1) : 0.0001f;
    const float syDiv = H > 1 ? (float) (H - 1) : 0.0001f;

    for (int i = 0; i < H; ++i)
    {
        std::uint8_t* row = dab->pixels + (size_t) i * (size_t) W;
        const float dy = (float) i - b;
        for (int j = 0; j < W; ++j)
        {
            const float dx = (float) j - a;
            const float u = std::sqrt (dx * dx + dy * dy);
            float v = 0.0f;
            if (u < inner)
                v = opacity;
            else if (u < R)
            {
                const float t = (R - u) * g;
                v = (shaped ? (3.0f - 2.0f * t) * t * t : rimProfile (t)) * opacity;
            }
            if (shaped)
            {
                const int sx = std::clamp ((int) ((float) j * (float) (shape->width - 1) / sxDiv), 0, shape->width - 1);
                const int sy = std::clamp ((int) ((float) i * (float) (shape->height - 1) / syDiv), 0, shape->height - 1);
                const float s = shape->pixels[(size_t) sy * (size_t) shape->width + (size_t) sx];
                row[j] = (std::uint8_t) std::clamp ((int) (s * v), 0, 255);
            }
            else
                row[j] = (std::uint8_t) std::clamp ((int) (v * 255.0f), 0, 255);
        }
    }
}

SxImageAlphaByte* SxBrush::getScaledImage (float scale, float)
{
    if (dab == nullptr)
        buildImage();
    if (dab == nullptr)
        return nullptr;

    const float fw = (float) dab->width * scale, fh = (float) dab->height * scale;
    // The negated tests also turn away a NaN scale.
    if (! (fw < kMaxSide) || ! (fh < kMaxSide))
        return nullptr;
    const int w = std::max ((int) fw, 1), h = std::max ((int) fh, 1);
    if (dab->width == w && dab->height == h)
        return dab;
    if (scaledDab != nullptr && scaledDab->width == w && scaledDab->height == h)
        return scaledDab;
    drop (scaledDab);

    scaledDab = SxImageAlphaByte::tryCreateBlank (w, h);
    if (scaledDab == nullptr)
        return nullptr;
    scaledDab->drawScaled (*dab, PixelRect::ofSize (dab->width, dab->height), PixelRect::ofSize (w, h), 1);
    return scaledDab;
}

std::uint8_t SxBrush::sampleDab (std::uint8_t& out, float x, float y) const
{
    out = 0;
    // The sign tests come before the casts, because -0.5 truncates to 0 and would read the first
    // column.
    if (dab != nullptr && x >= 0.0f && y >= 0.0f && dab->isInside ((int) x, (int) y))
        out = dab->pixels[(size_t) (int) y * (size_t) dab->width + (size_t) (int) x];
    return out;
}
