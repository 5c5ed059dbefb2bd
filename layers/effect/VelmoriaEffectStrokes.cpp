/*
 * Collects what the grid layout needs to place the effect's strokes and hands it over in a single
 * call. The strokes go into the caller's list; the mask is built here for this request, and the
 * look comes from the held look.
 */
#include "layers/effect/VelmoriaEffect.h"

#include "layers/effect/pipeline/StrokeScale.h"
#include "layers/effect/pipeline/GridStrokeLayout.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "gpu/SpriteList.h"

//==============================================================================
void VelmoriaEffect::generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource, const SpriteSheet& sheet,
                                      float sizeFactor, float densityFactor, float bristleFactor,
                                      const RenderRequest& request)
{
    // The effect's own stroke image takes precedence over the image below. Only its width and
    // height are used here, since the colours come from colourSource.
    const auto* target = strokeImage != nullptr ? strokeImage.get() : request.belowImage;
    if (target == nullptr || target->width < 1 || target->height < 1)
        return;

    // This reference must last until generate returns, because the inputs carry only the raw
    // pointer.
    SxRef<SxImageAlphaByte> fillMask (buildMask (request));
    GridStrokeLayout::Inputs inputs;
    inputs.width = target->width;
    inputs.height = target->height;
    inputs.colourSource = &colourSource;
    inputs.sheet = &sheet;
    inputs.fillMask = fillMask.get();
    inputs.focusEllipses = &focusEllipses;
    inputs.sizeFactor = sizeFactor;
    inputs.densityFactor = densityFactor;
    inputs.bristleFactor = bristleFactor;
    inputs.strokeScale = paintingStrokeScale (request.scale);
    inputs.preview = request.preview != 0;

    const auto& painting = heldLook.look();
    const GridStrokeLayout::Look look { painting.mBrushSize, painting.brushStyle, painting.seed, painting.mVariation,
                                        painting.detailBrushSize };
    GridStrokeLayout::StyleSteps style;
    style.mapStrokeSize = [this] (float size) { return mapStrokeSize (size); };
    // The direction is fetched once, when the lambda is made, so every angle of this run is turned
    // by the same one.
    style.adjustStrokeAngle = [direction = strokeDirection()] (float angle) { return direction.apply (angle); };
    GridStrokeLayout::generate (list, inputs, look, style);
}
