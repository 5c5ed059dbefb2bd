/*
 * Fixes the render scale at construction: a 2048 by 1536 image gives 2.0, a null image 1.0.
 */
#include "presets/browser/PresetRenderingLayerCallback.h"

#include "core/raster/SxImageRgbaBytes.h"

#include <algorithm>

PresetRenderingLayerCallback::PresetRenderingLayerCallback (SxImageRgbaBytes* imageToUse)
    : image (imageToUse),
      renderScale (imageToUse != nullptr ? (float) std::max (imageToUse->width, imageToUse->height) * (1.0f / 1024.0f) : 1.0f)
{
}
