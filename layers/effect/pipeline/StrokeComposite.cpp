/*
 * Finishes a painted image in place by weighing it, pixel by pixel, against the image below. One
 * pass works out an opacity from the coverage of the recipe layers above and blends by alpha; the
 * other brings the lower image back wherever a mask is less than full. Both clip the region to the
 * image size first, and they share no state.
 */
#include "layers/effect/pipeline/StrokeComposite.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>

void StrokeComposite::blendUnderRecipeLayers (SxImageRgbaBytes& output, const SxImageRgbaBytes& below, const PixelRect& region,
                                              float blend, float opacity, const std::vector<Coverage>& coverage)
{
    const auto span = PixelSpan::covered (region, std::min (output.width, below.width), std::min (output.height, below.height));
    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x)
        {
            // f is the share left to this layer. Each covering layer, last first, turns it into (1
            // - g) * f / (1 - g * f): f = 0.5 and g = 0.5 give 0.25 / 0.75, a third. Full cover at
            // f = 1 would divide by zero, so the share is set to 0 there.
            float f = blend;
            for (auto it = coverage.rbegin(); it != coverage.rend(); ++it)
            {
                const float g = (float) it->image->pixels[(size_t) y * (size_t) output.width + (size_t) x] * it->weight / 255.0f;
                const float denominator = 1.0f - g * f;
                f = denominator > 0.0f ? (1.0f - g) * f / denominator : 0.0f;
            }
            // Dividing by blend makes the share relative to its start, so with no coverage above
            // only the opacity counts.
            const float o = juce::jlimit (0.0f, 1.0f, f * opacity / blend);
            const auto p = output.getPixel (x, y);
            const auto q = below.getPixel (x, y);
            const int a = (int) ((float) PackedArgb::getAlpha (p) * o);
            if (a <= 0)
                output.setPixel (q, x, y);
            else if (a >= 255)
                output.setPixel (PackedArgb::withAlpha (p, 255), x, y);
            else
            {
                // v is the alpha the lower pixel keeps, divided by 255 with integer rounding: a =
                // 128 over an opaque pixel gives v = 127, and the sum is 255. Since a is at least
                // 1 here, dividing by a + v is defined.
                int v = (255 - a) * PackedArgb::getAlpha (q);
                v = (v + 128 + ((v + 128) >> 8)) >> 8;
                const float inv = 1.0f / (float) (a + v);
                auto mix = [&] (int cq, int cp) { return (std::uint8_t) std::min (255, (int) ((float) (cq * v + cp * a) * inv)); };
                output.setPixel (PackedArgb::fromArgb ((std::uint8_t) (a + v),
                                                       mix (PackedArgb::getRed (q), PackedArgb::getRed (p)),
                                                       mix (PackedArgb::getGreen (q), PackedArgb::getGreen (p)),
                                                       mix (PackedArgb::getBlue (q), PackedArgb::getBlue (p))), x, y);
            }
        }
}

void StrokeComposite::restoreOutsideMask (SxImageRgbaBytes& output, const SxImageRgbaBytes& below, const SxImageAlphaByte& mask,
                                          const PixelRect& region)
{
    const auto span = PixelSpan::covered (region, output.width, output.height);
    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x)
        {
            const int m = mask.pixels[(size_t) y * (size_t) output.width + (size_t) x];
            if (m == 255)
                continue;
            const auto q = below.getPixel (x, y);
            if (m == 0)
            {
                output.setPixel (q, x, y);
                continue;
            }
            const auto p = output.getPixel (x, y);
            const float t = (float) m / 255.0f;
            std::uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                // Alpha is mixed like the colour bytes and the result is truncated: m = 128 with
                // 10 below and 201 painted gives about 105.87, stored as 105.
                const float c = (float) ((q >> shift) & 0xffu) * (1.0f - t) + (float) ((p >> shift) & 0xffu) * t;
                mixed |= (std::uint32_t) std::min (255, (int) c) << shift;
            }
            output.setPixel (mixed, x, y);
        }
}
