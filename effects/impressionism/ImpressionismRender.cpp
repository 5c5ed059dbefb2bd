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
        colorSource.reset();
        return;
    }
    makeColourSource (request, *below, paintingLook().saturation);
}

//==============================================================================
bool Impressionism::startFamilyRender (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return false;
    manualMask.reset (SxImageAlphaByte::tryCreateBlank (below->width, below->height));
    startStopwatchA();
    return true;
}

//==============================================================================
void Impressionism::holdFamilyLooks (PaintingLook& heldBase)
{
    VelmoriaEffect::holdFamilyLooks (heldBase);
    renderImpressionismLook = *this;
    if (getSpillFactor() == 0.0f)
        heldBase.spill = 0.0f;
}

void Impressionism::render (const RenderRequest& request)
{
    SubLayer::render (request);
    const ScopedLayerRender renderLock;

    // The look of this picture: a control moved from here on paints the next one.
    const HeldLook held (*this, HeldLook::Copy::fresh);
    const PaintingLook& look = held.look();
    const ImpressionismLook& own = impressionismLook();

    if (! startFamilyRender (request))
        return;
    const int W = outputImage->width, H = outputImage->height;

    {
        const ScopedPhase phase ("colour source");
        prepareStrokeCanvas (request);
    }
    if (colorSource == nullptr)
        return;

    // The stroke image starts transparent; the previous render's renderer and sheet go.
    {
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
    }
    depthShade.reset();
    if (! StageImages::ensureCleared (strokeImage, W, H))
        return;

    {
        const ScopedPhase phase ("detail line mask");
        buildDetailLineMask (request);
    }

    // Brush sheet of the style and the densities of the runs.
    auto style = loadStyleBrushSheet (request);
    const double d = (double) style.density * 1.25;
    float mainDensity = (float) ((look.brushThickness * 0.45f + 0.35f) * d);
    if (request.preview != 0)
        mainDensity *= 0.8f;
    const float baseDensity = (float) ((look.brushThickness * 0.4f + 0.35f) * (d * 1.1));
    const float canvasStrength = (look.bristleStrength * 0.75f + 0.5f) * style.bristle;
    const float size = style.size;
    brushSheet = std::make_unique<SpriteSheet>();
    const bool haveSheet = DabPass::loadBrushSheet (*brushSheet, style, request.preview != 0 ? 0.25f : 1.0f);

    // Strokes: a broad base, the main run, a finer detail run and the detail lines.
    SpriteList baseDabs, dabs;
    if (haveSheet)
    {
        const ScopedPhase phase ("stroke generation");
        paintBasePass (baseDabs, *colorSource, *brushSheet, size, baseDensity, canvasStrength, request);
        generateStrokes (dabs, *colorSource, *brushSheet, size, mainDensity, canvasStrength, request);
        if (usesPaintDetailPasses() && own.paintDetail > 0.01f)
            generateStrokes (dabs, *colorSource, *brushSheet, size * 0.6f, own.paintDetail * 1.5f * mainDensity,
                             canvasStrength, request);
        if (usesPaintDetailPasses())
            paintExtraDetailPass (dabs, *colorSource, *brushSheet, size,
                                  (look.brushThickness * 0.5f + 0.5f) * (own.extraPaintDetail * 2.0f), canvasStrength, request);
    }

    // The dab pass: the family's canvas behind the bristles, lit from the effect's light
    // with the family's depth; the base run, then the main and detail runs over it.
    SxRef<SxImageAlphaByte> canvasTexture (loadBristleCanvas());
    seedSharedRandom ((int) (std::round (look.seed) + 1000.0f));
    const auto light = paintingLight();
    spriteRenderer = DabPass::createRenderer (*brushSheet, canvasTexture.get(), bristleCanvasScale (request.scale) * 0.15625f,
                                              colorSource.get(), loadFadeTextures(), getSpillFactor() * look.spill,
                                              { light.azimuth, light.elevation, getDepthFactor() * look.bristleDepth });
    DabPass::paint (*spriteRenderer, *strokeImage, { &baseDabs, &dabs });
    freshTarget = false;

    drawManualDabs (request);

    // Relief: translucent depth strokes on mid grey, shaded as a height field.
    {
        const ScopedPhase phase ("relief");
        if (haveSheet)
            paintDepthStrokePass (dabs, *colorSource, *brushSheet, 1.0f, 2.1f, canvasStrength, request);
        stages->strokeRelief.paint (W, H, dabs, [this, &request] { return loadDepthBrushSheet (request); },
                                    { light.azimuth, light.elevation, 6.0f }, depthShade);
    }

    seedSharedRandom ((int) (std::round (look.seed) + 1000.0f));
    logStopwatchA ("Finished");
}   // the render lock closes the filter graph's open acquisitions

//==============================================================================
float Impressionism::bristleCanvasScale (float renderScale)
{
    // The working image's long side is the reference bound's span plus one, over 1024.
    const auto bounds = getBrushReferenceBounds();
    const float reference = (std::max (bounds.right - bounds.left, bounds.bottom - bounds.top) + 1.0f) * 0.0009765625f;
    return reference > 0.0f && renderScale > reference ? reference : renderScale;
}

int Impressionism::getDepthSheetLoadCount() const noexcept
{
    return stages->strokeRelief.sheetLoads();
}

//==============================================================================
void Impressionism::addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region)
{
    if (depthShade != nullptr && outputImage != nullptr
         && depthShade->width == outputImage->width && depthShade->height == outputImage->height)
        applyShadeOffset (image, *depthShade, 1.0f, &region);
}
