#pragma once

#include "layers/effect/pipeline/BundlePreload.h"
#include "layers/effect/pipeline/CanvasShadeStage.h"
#include "layers/effect/pipeline/ColourSourceStage.h"
#include "layers/effect/pipeline/DepthReliefPass.h"
#include "layers/effect/pipeline/FadeSheetCache.h"
#include "layers/effect/pipeline/ManualDabPass.h"
#include "layers/effect/pipeline/StrokeReliefPass.h"

/** The stages of a painting effect that keep something between renders, in the order
    the base's render runs them: colour source, fade sheet, canvas shade, relief, manual
    dabs; the stroke families' relief; and the decoding of the next render's pictures. The stages that keep nothing
    (GridStrokeLayout, DabPass, StrokeComposite) are called as they are. No stage holds
    a style: each is handed the look values, the traits and the render's buffers it
    reads. */
struct PaintingRenderStages
{
    ColourSourceStage colourSource;
    FadeSheetCache fades;
    CanvasShadeStage canvasShade;
    DepthReliefPass relief;
    StrokeReliefPass strokeRelief;
    ManualDabPass manualDabs;
    BundlePreload preload;
};
