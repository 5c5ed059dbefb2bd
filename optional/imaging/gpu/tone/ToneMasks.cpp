/*
 * Turns lightness into tone masks and converts images out of the GPU Lab encoding.
 * lightnessToneMask converts a clone to Lab, has toneMaskTable fill 256 entries, and then needs
 * one table read per pixel. gpuLabToRgb goes the other way in place through the tiled pass, while
 * perceivedDarkness is a separate formula computed on the CPU.
 */
#include "optional/imaging/gpu/tone/ToneMasks.h"

#include "optional/imaging/gpu/tiling/GpuTileEdgeRules.h"
#include "optional/imaging/gpu/tiling/GpuTiledPass.h"

#include "gpu/filters/GPUImageColorConversion.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>
#include <memory>

bool toneMaskTable (int kind, float amount, std::array<std::uint8_t, 256>& table) noexcept
{
    // Clearing first is what gives an unknown kind, or a band of no width whose loop never runs, a
    // table of zeros.
    table.fill (0);
    const auto store = [&table] (int i, float value)
    {
        // Truncated toward zero; NaN and anything outside a byte are kept inside it.
        table[(size_t) i] = std::isfinite (value) ? (std::uint8_t) std::clamp ((int) value, 0, 255) : 0;
    };
    switch (kind)
    {
        case (int) ToneMaskKind::shadows:
        {
            // Amount 0.5 gives a = 70.125: entry 0 is 255, entry 35 is 191, and entries from 71 up
            // are 0.
            const float a = (amount * 0.35f + 0.1f) * 255.0f;
            for (int i = 0; i < 256 && a > 0.0f; ++i)
                store (i, (float) i < a ? 255.0f * (1.0f - ((float) i / a) * ((float) i / a)) : 0.0f);
            return true;
        }
        case (int) ToneMaskKind::midtones:
        {
            // Amount 0.5 gives 89.25, rounded up to a = 90. Entry 128 is 255, entry 83 (distance
            // 45) is 63, and entries below 38 or above 218 are 0.
            const float a = std::ceil ((amount * 0.5f + 0.1f) * 255.0f);
            for (int i = 0; i < 256 && a > 0.0f; ++i)
            {
                const float d = (float) std::abs (i - 128);
                store (i, d <= a ? 255.0f * (1.0f - d / a) * (1.0f - d / a) : 0.0f);
            }
            return true;
        }
        case (int) ToneMaskKind::highlights:
        {
            // Amount 0.5 gives a = 197.625: entries up to 197 are 0, entry 226 is 189 and entry
            // 255 is 255. The loop condition also keeps the division by 255 - a from meeting zero.
            const float a = (1.0f - (amount * 0.25f + 0.1f)) * 255.0f;
            for (int i = 0; i < 256 && 255.0f - a > 0.0f; ++i)
            {
                const float c = 1.0f - ((float) i - a) / (255.0f - a);
                store (i, (float) i < a ? 0.0f : 255.0f * (1.0f - c * c));
            }
            return true;
        }
        default:
            return false;
    }
}

void lightnessToneMask (const SxImageRgbaBytes& image, SxImageAlphaByte& mask, float amount, int kind)
{
    if (image.pixels == nullptr || mask.pixels == nullptr)
        return;
    SxRef<SxImageRgbaBytes> lab (image.clone());
    gpuRgbToLab (*lab);

    std::array<std::uint8_t, 256> table {};
    if (! toneMaskTable (kind, amount, table))
        return;
    // Only the area both images share is written. Mask rows still advance by the full mask width.
    const int width = std::min (mask.width, image.width), height = std::min (mask.height, image.height);
    for (int y = 0; y < height; ++y)
    {
        const std::uint32_t* row = getImageRow (*lab, y);
        std::uint8_t* out = mask.pixels + (std::size_t) y * (std::size_t) mask.width;
        for (int x = 0; x < width; ++x)
            out[x] = table[PackedArgb::getRed (row[x])];
    }
}

void gpuLabToRgb (SxImageRgbaBytes& image)
{
    if (image.pixels == nullptr || image.width < 1 || image.height < 1)
        return;
    // The limit can only lower the edge: 1024 turns 4000 into 1024, while zero or less means no
    // limit.
    int edge = gpuOperationProcessorCount() < 2 ? 2000 : 4000;
    if (const int limit = tiledOperationTileEdgeLimit(); limit > 0)
        edge = std::min (edge, limit);

    GpuTiledPassOptions options;
    options.source = GpuTileSource::imageItself;   // each tile is read before it is written
    options.tileEdge = edge;
    runGpuTiledPass (image, options, [] (GpuTile&, GpuTileChain& chain)
    {
        auto conversion = std::make_unique<GPUImageLabToRGBColorConversion>();
        conversion->init();
        chain.append (std::move (conversion));
    });
}

float perceivedDarkness (std::uint32_t pixel) noexcept
{
    // The weights add up to 1, so white gives a root of 1 and a darkness of 0. Pure green gives
    // about 0.17 and pure blue about 0.74.
    const double r = PackedArgb::getRed (pixel) / 255.0, g = PackedArgb::getGreen (pixel) / 255.0, b = PackedArgb::getBlue (pixel) / 255.0;
    return (float) (1.0 - std::sqrt (0.241 * r * r + 0.691 * g * g + 0.068 * b * b));
}
