/*
 * Flattens a photo onto grey at a working size, runs the mask-shaped filter over it and derives an
 * outline from the filtered grey. The outline returns to photo size before it is scattered, so the
 * scatter distance counts in photo pixels. The caller's image is overwritten only as the last
 * step.
 */
#include "shading/pencil/SketchBase.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "imaging/PixelHelpers.h"
#include "imaging/filters/OilPaintFilter.h"
#include "imaging/filters/PixelScatter.h"
#include "imaging/masks/EdgeMasks.h"

#include <algorithm>
#include <cstdint>

namespace
{
    constexpr int kWorkingWidth = 1500;
    constexpr std::uint32_t kMidGrey = PackedArgb::fromArgb (255, 127, 127, 127);
}

SxRef<SxImageAlphaByte> prepareSketchBase (SxImageRgbaBytes& image, const SxImageAlphaByte& mask,
                                           const SketchBaseSettings& settings)
{
    if (! isUsable (image))
        return {};

    // Working size: W across for a landscape photo, the width that keeps the aspect
    // at W high for a portrait one, enlarged by one pixel's worth.
    const int width = image.width, height = image.height;
    const int side = settings.shouldUseWorkingSize ? kWorkingWidth : width;
    // A 400 x 300 photo at side 1500 gets factor 1501 / 400 = 3.7525, hence 1501 x 1125. The long
    // long product keeps large portrait sizes from overflowing int.
    const long long fitted = width >= height ? side : (long long) width * side / height;
    const float factor = (float) (fitted + 1) / (float) width;
    const int workingWidth = std::max ((int) ((float) width * factor), 1);
    // A 5000 x 1 photo would truncate to height 0; the floor of 1 leaves a row to draw into.
    const int workingHeight = std::max ((int) ((float) height * factor), 1);
    const float scale = (float) std::max (workingWidth, workingHeight) / (float) side;

    auto scaled = sxAdopt (SxImageRgbaBytes::createBlank (workingWidth, workingHeight));
    scaled->drawScaled (image, image.getPixelRect(), scaled->getPixelRect(), 1);
    auto working = sxAdopt (SxImageRgbaBytes::createBlank (workingWidth, workingHeight));
    working->fill (kMidGrey);
    compositeOver (*working, *scaled);
    scaled = {};

    const float crispness = settings.crispness;
    // Crispness 1 gives 9 and crispness 0 gives 19, each times scale.
    applyWeightedMask (*working, mask, ((1.0f - crispness) * 10.0f + 9.0f) * scale);

    auto grey = sxAdopt (SxImageAlphaByte::createFromRgbaImage (*working));
    auto outline = sxAdopt (grey->clone());
    sketchOutlineMask (*grey, *outline, settings.outlineGain * 0.45f + 0.1f, (1.0f - settings.lineWeight) * 0.9f + 0.1f,
                       0.0f, true, scale);

    outline->resize (width, height, 1);
    scatterPixels (*outline, (1.0f - crispness) * settings.scatter, 0);

    image.drawScaled (*working, working->getPixelRect(), image.getPixelRect(), 1);
    return outline;
}
