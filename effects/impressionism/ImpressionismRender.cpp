/*
 * Readies the colour source and the looks a render paints from, caps the scale of its bristle
 * canvas and lays the depth strokes' shade over the painted pixels.
 */
#include "effects/impressionism/Impressionism.h"

#include "layers/effect/pipeline/DabPass.h"
#include "layers/effect/pipeline/EffectLight.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "shading/EmbossShading.h"

#include <cmath>

//==============================================================================
void Impressionism::prepareStrokeCanvas (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1)
    {
        // With no usable image below, the colour source is dropped, so one from an earlier render
        // can't linger.
        colorSource.reset();
        return;
    }
    // Saturation comes from the held look, which must therefore be set before this call.
    makeColourSource (request, *below, heldLook.look().saturation);
}

//==============================================================================
void Impressionism::holdFamilyLooks (PaintingLook& heldBase)
{
    VelmoriaEffect::holdFamilyLooks (heldBase);
    renderImpressionismLook = impressionism;
    // Comes after the base call, which so can't overwrite the zero; any other factor leaves the
    // held spill alone.
    if (getSpillFactor() == 0.0f)
        heldBase.spill = 0.0f;
}

//==============================================================================
float Impressionism::bristleCanvasScale (float renderScale)
{
    // The working image's long side is the reference bound's span plus one, over 1024.
    const auto bounds = getBrushReferenceBounds();
    const float reference = (std::max (bounds.right - bounds.left, bounds.bottom - bounds.top) + 1.0f) * 0.0009765625f;
    // Caps the scale, never raises it: a span of 1535 gives 1536 / 1024 = 1.5, so a render at 4
    // gets 1.5 and one at 1 stays at 1.
    return reference > 0.0f && renderScale > reference ? reference : renderScale;
}

int Impressionism::getDepthSheetLoadCount() const noexcept
{
    return stages->strokeRelief.sheetLoads();
}

//==============================================================================
void Impressionism::addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region)
{
    // A shade whose size differs from the output image's is skipped, leaving the pixels unchanged.
    if (depthShade != nullptr && outputImage != nullptr
         && depthShade->width == outputImage->width && depthShade->height == outputImage->height)
        applyShadeOffset (image, *depthShade, 1.0f, &region);
}
