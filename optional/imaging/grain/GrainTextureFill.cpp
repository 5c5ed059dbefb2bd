/*
 * Covers an alpha image with a repeated texture, either by sampling it at fractional positions or
 * by shrinking it once and copying pixels by index. fillAlphaWithGrainTexture loads the grain,
 * derives scale and offset from its size and hands them to fillAlphaWithRepeatedTexture, which
 * picks the path by the scale.
 */
#include "optional/imaging/grain/GrainTextureFill.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/SxImageAlphaByte.h"

#include <cmath>

namespace
{
    /** v mod n in 0 … n - 1 for any sign of v. */
    long long wrapIndex (long long v, long long n) noexcept
    {
        // The remainder takes the sign of v: -1 % 5 is -1, which becomes 4. n must be positive.
        const long long r = v % n;
        return r < 0 ? r + n : r;
    }

    /** v mod n in [0, n) for any sign of v. */
    float wrapPosition (double v, double n) noexcept
    {
        double r = std::fmod (v, n);
        if (r < 0.0)
            r += n;
        // For a tiny negative v, r + n can round to n itself, which lies outside the range; 0 is
        // the same place in the texture.
        return (float) (r < n ? r : 0.0);
    }
}

void fillAlphaWithRepeatedTexture (SxImageAlphaByte& destination, const SxImageAlphaByte& texture, float s,
                                   long long ox, long long oy)
{
    if (destination.pixels == nullptr || texture.pixels == nullptr || texture.width <= 0 || texture.height <= 0)
        return;

    const int w = destination.width, h = destination.height;

    if (s >= 0.5f && std::isfinite (s))
    {
        for (int y = 0; y < h; ++y)
        {
            // Worked out in double because a float cannot tell neighbouring pixels apart once the
            // offset passes 2^24.
            const float ty = wrapPosition (((double) y + (double) oy) / (double) s, (double) texture.height);
            auto* row = destination.pixels + (std::size_t) y * (std::size_t) w;
            for (int x = 0; x < w; ++x)
                row[x] = texture.sampleAt (wrapPosition (((double) x + (double) ox) / (double) s, (double) texture.width), ty, 1);
        }
        return;
    }

    // Small scales: draw the texture down once and repeat its pixels.
    const bool usable = s > 0.0f;
    // A width of 300 at scale 0.25 gives 75, and a width of 3 is raised from 0 to 1. Zero,
    // negative and NaN scales give a single pixel, so the whole destination takes one value.
    const int sw = usable ? std::max ((int) ((float) texture.width * s), 1) : 1;
    const int sh = usable ? std::max ((int) ((float) texture.height * s), 1) : 1;
    auto small = sxAdopt (SxImageAlphaByte::createBlank (sw, sh));
    small->drawScaled (texture, PixelRect (0.0f, 0.0f, (float) texture.width, (float) texture.height),
                       PixelRect (0.0f, 0.0f, (float) sw, (float) sh), 1);

    for (int y = 0; y < h; ++y)
    {
        const auto* source = small->pixels + (std::size_t) wrapIndex ((long long) y + oy, sh) * (std::size_t) sw;
        auto* row = destination.pixels + (std::size_t) y * (std::size_t) w;
        for (int x = 0; x < w; ++x)
            row[x] = source[wrapIndex ((long long) x + ox, sw)];
    }
}

bool fillAlphaWithGrainTexture (SxImageAlphaByte& destination, int offsetCount, float scale)
{
    auto grain = sxAdopt (ContentBundle::loadBundleAlphaImage (GrainTexture::group, GrainTexture::entry));
    if (grain == nullptr || grain->pixels == nullptr || grain->width <= 0 || grain->height <= 0)
        return false;

    // A grain 2700 pixels wide at scale 1 gives s = 0.25 and so takes the shrinking path.
    const float s = 4500.0f / (float) grain->width * 0.15f * scale;
    // Widened before multiplying so that a large count cannot overflow int. The offset is in
    // destination pixels: at s = 1 it wraps to no shift, at s = 2 a count of 1 shifts by half a
    // texture.
    fillAlphaWithRepeatedTexture (destination, *grain, s, (long long) offsetCount * grain->width,
                                  (long long) offsetCount * grain->height);
    return true;
}
