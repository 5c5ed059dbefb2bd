/*
 * Two light effects on packed colour words, with alpha in byte 0 and the colours in bytes 1 to 3.
 * The soft-light effect rewrites both images it is given, pixel by pixel, and needs no work
 * buffer. The glow first builds a separate layer from pixel brightness, softens it in three blurs
 * and lays it over the image, which is written only in that last step.
 */
#include "imaging/color/ColourGlow.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "imaging/BlendMath.h"
#include "imaging/BoxBlur.h"
#include "imaging/color/LuminanceTint.h"

#include <algorithm>
#include <cmath>

using blendmath::byteOf;
using blendmath::clampByte;
using blendmath::makeWord;

namespace
{
    /** The soft-light curve of value g (0..1) over h (0..255), truncated and clamped. */
    int softLightCurve (float g, float h) noexcept
    {
        // Both branches give h at g = 0.5, so the curve has no jump there. For h = 100, g = 1
        // lifts it to 150 and g = 0.25 lowers it to trunc(100 - 155 * 0.5) = 22.
        if (g > 0.5f)
            return clampByte (h + (g - 0.5f) * h);
        return clampByte (h - (1.0f - h / 255.0f) * 255.0f * (1.0f - 2.0f * g));
    }

    float finiteOrZero (float v) noexcept { return std::isnan (v) ? 0.0f : v; }
}

void softLightTintFrom (SxImageRgbaBytes& image, SxImageRgbaBytes& source, float amount, std::uint32_t colour,
                        float tintAmount) noexcept
{
    const float a = finiteOrZero (amount);
    const int w = std::min (image.width, source.width);
    const int h = std::min (image.height, source.height);
    for (int y = 0; y < h; ++y)
    {
        std::uint32_t* own = image.pixels + (std::size_t) y * (std::size_t) image.width;
        std::uint32_t* src = source.pixels + (std::size_t) y * (std::size_t) source.width;
        for (int x = 0; x < w; ++x)
        {
            // Both words are read before either is written: src[x] is overwritten below, yet the
            // mix back still needs the old source colours and both old alphas.
            const std::uint32_t before = own[x];
            const std::uint32_t sourceBefore = src[x];
            // Runs from 0 to 0.5, so even an opaque image pixel gives the curve no more than half
            // the weight.
            const float j = (float) byteOf (before, 0) / 510.0f;

            int blended[4];
            blended[0] = clampByte ((float) byteOf (sourceBefore, 0) * (1.0f - j) + (float) byteOf (before, 0) * j);
            for (int i = 1; i < 4; ++i)
            {
                const float hv = (float) byteOf (sourceBefore, i);
                const int s = softLightCurve ((float) byteOf (before, i) / 255.0f, hv);
                const int s2 = softLightCurve ((float) s / 255.0f, (float) s);
                blended[i] = clampByte ((float) s2 * j + hv * (1.0f - j));
            }
            src[x] = makeWord (blended[0], blended[1], blended[2], blended[3]);

            int mixed[4];
            mixed[0] = clampByte ((float) byteOf (sourceBefore, 0) * a + (float) byteOf (before, 0) * (1.0f - a));
            for (int i = 1; i < 4; ++i)
                mixed[i] = clampByte ((float) byteOf (sourceBefore, i) * a + (float) blended[i] * (1.0f - a));
            std::uint32_t result = makeWord (mixed[0], mixed[1], mixed[2], mixed[3]);
            PackedArgb::tintByLuminance (result, colour, tintAmount);
            own[x] = result;
        }
    }
}

void addColourGlow (const SxImageRgbaBytes&, SxImageRgbaBytes& image, std::uint32_t colour, float threshold,
                    float radius, float opacity)
{
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
        return;

    auto glow = sxAdopt (image.clone());
    clearImage (*glow);
    const int colourAlpha = byteOf (colour, 0);
    const std::size_t n = image.getPixelCount();
    for (std::size_t k = 0; k < n; ++k)
    {
        const std::uint32_t p = image.pixels[k];
        const float m = colourMeanBrightness (p);
        float weight;
        if (m >= 1.0f - threshold)
            weight = 1.0f;
        else if (m <= 1.0f - 2.0f * threshold)
            weight = 0.0f;
        else
        {
            // A threshold of 0 or below never gets here, because one of the two tests above then
            // holds, so it cannot cause a division by zero. With threshold 0.4, m = 0.4 gives t =
            // 0.5 and a weight of 0.5.
            const float t = (1.0f - threshold - m) / threshold;
            weight = 1.0f - (3.0f - 2.0f * t) * t * t;
        }
        const int alpha = (int) ((float) byteOf (p, 0) / 255.0f * (float) colourAlpha);
        glow->pixels[k] = PackedArgb::withAlpha (colour, (std::uint8_t) clampByte ((float) alpha * weight));
    }

    const float r = std::isnan (radius) ? 1.0f : radius * 0.5f + 1.0f;
    // Each blur reads pass and writes glow, so the result must be brought back into pass before
    // the next one: first by a plain copy, then by compositing the second result over the first.
    auto pass = sxAdopt (glow->clone());
    boxBlurRgba (*pass, *glow, r);
    pass->copyPixelsFrom (*glow);
    boxBlurRgba (*pass, *glow, r);
    compositeOver (*pass, *glow);
    boxBlurRgba (*pass, *glow, r);
    pass = nullptr;

    compositeOverWithOpacity (image, *glow, finiteOrZero (opacity));
}
