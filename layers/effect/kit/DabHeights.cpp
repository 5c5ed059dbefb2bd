#include "layers/effect/kit/DabHeights.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/RowBands.h"
#include "core/system/SxSmartPtr.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

#include <cstring>

bool drawDabHeights (SxImageAlphaByte& height, SpriteList& dabs, SpriteSheet& sheet,
                     const SpriteRenderOptions& options, bool equalizeSheetSizes)
{
    if (dabs.size() == 0)
        return true;
    const int W = height.width, H = height.height;
    SpriteSheetList sheets;
    sheets.add (&sheet);
    if (equalizeSheetSizes)
        sheets.equalizeSheetSizes();

    // The grey pass's height is the mean of three of the four bytes the framebuffer holds
    // (the bytes in the red, green and blue places of the picture's words): its rows are
    // turned into heights strip by strip as they are read, with no full-size picture.
    if (! options.colourMode && options.freshTarget && options.releaseAfter && ! options.erase)
    {
        SpriteRenderer renderer (sheets);
        const bool drawn = renderer.renderGreyRows (dabs, W, H, [&] (const std::uint8_t* rgba, int firstRow, int endRow)
        {
            runRowBands (endRow - firstRow, W, [&] (int y0, int y1)
            {
                const std::uint8_t* from = rgba + (size_t) y0 * (size_t) W * 4;
                std::uint8_t* to = height.pixels + (size_t) (firstRow + y0) * (size_t) W;
                const size_t count = (size_t) (y1 - y0) * (size_t) W;
                for (size_t i = 0; i < count; ++i, from += 4)
                    to[i] = (std::uint8_t) (((unsigned) from[1] + (unsigned) from[2] + (unsigned) from[3]) / 3u);
            });
        });
        if (drawn)
            return true;
    }

    SxRef<SxImageRgbaBytes> drawn (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (drawn == nullptr)
        return false;
    // The read-back writes every pixel of the fresh buffer: its pages are faulted in on
    // every processor at once first rather than one by one on the GL thread.
    runRowBands (H, W, [&] (int y0, int y1)
    {
        std::memset (drawn->pixels + (size_t) y0 * (size_t) W, 0, (size_t) (y1 - y0) * (size_t) W * sizeof (*drawn->pixels));
    });
    {
        SpriteRenderer renderer (sheets);
        renderer.render (drawn.get(), &dabs, nullptr, options);
    }
    runRowBands (H, W, [&] (int y0, int y1)
    {
        const size_t end = (size_t) y1 * (size_t) W;
        for (size_t i = (size_t) y0 * (size_t) W; i < end; ++i)
        {
            const auto w = drawn->pixels[i];
            height.pixels[i] = (std::uint8_t) ((PackedArgb::getRed (w) + PackedArgb::getGreen (w) + PackedArgb::getBlue (w)) / 3);
        }
    });
    return true;
}
