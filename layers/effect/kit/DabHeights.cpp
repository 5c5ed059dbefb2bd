#include "layers/effect/kit/DabHeights.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SxSmartPtr.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

bool drawDabHeights (SxImageAlphaByte& height, SpriteList& dabs, SpriteSheet& sheet,
                     const SpriteRenderOptions& options, bool equalizeSheetSizes)
{
    if (dabs.size() == 0)
        return true;
    const int W = height.width, H = height.height;
    SxRef<SxImageRgbaBytes> drawn (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (drawn == nullptr)
        return false;
    SpriteSheetList sheets;
    sheets.add (&sheet);
    if (equalizeSheetSizes)
        sheets.equalizeSheetSizes();
    {
        SpriteRenderer renderer (sheets);
        renderer.render (drawn.get(), &dabs, nullptr, options);
    }
    const size_t n = (size_t) W * (size_t) H;
    for (size_t i = 0; i < n; ++i)
    {
        const auto w = drawn->pixels[i];
        height.pixels[i] = (std::uint8_t) ((PackedArgb::getRed (w) + PackedArgb::getGreen (w) + PackedArgb::getBlue (w)) / 3);
    }
    return true;
}
