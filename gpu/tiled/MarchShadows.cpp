/*
 * Casts relief shadows onto an image by marching rays over a height field on the CPU. The height
 * range is measured once; then, light by light, pixels hidden behind higher ground are marked at
 * field size. The marks are scaled to the image, blurred and composited before the next light
 * starts. Shadows of several lights therefore add up in the image, while the field itself stays
 * unchanged.
 */
#include "gpu/tiled/MarchShadows.h"

#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/SxImageAlphaFloat.h"
#include "shading/SxShading.h"

#include <cmath>

void marchShadows (const SxShading& shading, SxImageRgbaBytes& image, const SxImageAlphaByte* mask,
                   const SxImageAlphaFloat& field, float amount)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || field.getValueCount() == 0)
        return;
    float lo = 16384.0f, hi = -16384.0f;
    for (std::size_t i = 0, n = field.getValueCount(); i < n; ++i)
    {
        lo = std::min (lo, field.data[i]);
        hi = std::max (hi, field.data[i]);
    }
    const float g = std::abs (hi - lo);
    // Displacements are in field pixels, so their length follows the field size: a 2048-pixel side
    // gives 2.
    const float fs = (float) std::max (field.width, field.height) / 1024.0f;

    for (std::size_t li = 0; li < shading.lights.size(); ++li)
    {
        std::array<float, 2> d { 0.0f, 0.0f };
        shading.shadowOffset ((float) li, d, g * 0.15f * amount * fs);
        // A NaN displacement is skipped too. In a flat field a zero step would read the pixel's
        // own height and mark the whole field.
        if (! (std::hypot (d[0], d[1]) > 0.0f))
            continue;   // no displacement (a flat field, a light overhead): nothing to march

        SxRef<SxImageAlphaByte> marks (SxImageAlphaByte::createBlank (field.width, field.height));
        for (int y = 0; y < field.height; ++y)
            for (int x = 0; x < field.width; ++x)
            {
                float z = field.getRow (y)[x], sample = -65535.0f, px = (float) x, py = (float) y;
                // The ray climbs a fiftieth of the height range per step, so from mid-height it
                // takes about 25 steps to pass hi. It ends early on ground at least as high as
                // itself.
                while (z > sample && z <= hi)
                {
                    if (px < 0.0f || py < 0.0f || px >= (float) field.width || py >= (float) field.height)
                        break;
                    px += d[0];
                    py += d[1];
                    if (px >= 0.0f && py >= 0.0f && px < (float) field.width && py < (float) field.height)
                        sample = field.getRow ((int) py)[(int) px];
                    z += g / 50.0f;
                }
                // A ray that leaves the field keeps its last sample, which already lay below it,
                // so it leaves no mark.
                if (z <= sample)
                    marks->pixels[(std::size_t) y * (std::size_t) field.width + (std::size_t) x] = 255;
            }

        SxRef<SxImageAlphaByte> scaled;
        const SxImageAlphaByte* soft = marks.get();
        if (marks->width != image.width || marks->height != image.height)
        {
            scaled = sxAdopt (SxImageAlphaByte::createBlank (image.width, image.height));
            scaled->drawScaled (*marks, PixelRect::ofSize (marks->width, marks->height), PixelRect::ofSize (image.width, image.height), 3);
            soft = scaled.get();
        }
        SxRef<SxImageAlphaByte> blurred (soft->clone());
        // With shadowRadius 8 and a 2048-pixel side the radius is 8 * 0.25 * 2 = 4.
        gpuBlurAlphaImage (*blurred, shading.lights[li]->shadowRadius * 0.25f * (float) std::max (image.width, image.height) / 1024.0f, false);
        SxShading::compositeShadowMarks (image, mask, *blurred, PixelRect::ofSize (image.width, image.height),
                                         SxShading::shadowColourOf (*shading.lights[li]));
    }
}
