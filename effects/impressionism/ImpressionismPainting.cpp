/*
 * Runs the family's stages of a painting render: prepareInputs, layOutStrokes, paintDabs, then
 * finish. The first makes the colour source, a cleared stroke image and the detail line mask; the
 * second loads the brush sheet and fills the frame's two dab lists; the third draws them into the
 * stroke image; the last makes the relief shade. The order matters, because later stages use the
 * effect's images and sheet, and finish puts its depth strokes into the same list the painted dabs
 * came from.
 */
#include "effects/impressionism/ImpressionismPainting.h"

#include "effects/impressionism/Impressionism.h"

#include "layers/effect/pipeline/DabPass.h"
#include "layers/effect/pipeline/EffectLight.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/effect/pipeline/StageImages.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"

#include <cmath>

//==============================================================================
bool ImpressionismPainting::prepareInputs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    e.manualMask.reset (SxImageAlphaByte::tryCreateBlank (frame.width, frame.height));
    frame.width = e.outputImage->width;
    frame.height = e.outputImage->height;

    {
        const ScopedPhase phase ("colour source");
        e.prepareStrokeCanvas (request);
    }
    if (e.colorSource == nullptr)
        return false;

    // The stroke image starts transparent; the previous render's renderer and sheet go.
    {
        // Both objects are released with the shared context current, the renderer first because it
        // was created from the sheet.
        const ScopedGLContext gl;
        e.spriteRenderer.reset();
        e.brushSheet.reset();
    }
    // Cleared up front, so a render that stops early does not leave the shade of the one before.
    e.depthShade.reset();
    if (! StageImages::ensureCleared (e.strokeImage, frame.width, frame.height))
        return false;

    const ScopedPhase phase ("detail line mask");
    e.buildDetailLineMask (request);
    return true;
}

void ImpressionismPainting::layOutStrokes (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    const auto& look = frame.look;
    const auto& own = e.impressionismLook();

    // Brush sheet of the style and the densities of the runs.
    auto style = e.loadStyleBrushSheet (request);
    // Example for style.density 1 and brushThickness 0.5: d is 1.25, the main density 0.575 x 1.25
    // = about 0.72, or 0.575 in a preview, and the base density 0.55 x 1.375 = about 0.76. The
    // preview reduction applies to the main density and to the detail run derived from it, not to
    // the base run.
    const double d = (double) style.density * 1.25;
    float mainDensity = (float) ((look.brushThickness * 0.45f + 0.35f) * d);
    if (request.preview != 0)
        mainDensity *= 0.8f;
    const float baseDensity = (float) ((look.brushThickness * 0.4f + 0.35f) * (d * 1.1));
    const float canvasStrength = (look.bristleStrength * 0.75f + 0.5f) * style.bristle;
    const float size = style.size;
    frame.sizeFactor = size;
    frame.densityFactor = mainDensity;
    frame.bristleFactor = canvasStrength;
    e.brushSheet = std::make_unique<SpriteSheet>();
    // The result is kept in the frame because finish also needs it, to leave out the depth strokes
    // when there is no sheet.
    frame.hasBrushSheet = DabPass::loadBrushSheet (*e.brushSheet, style, request.preview != 0 ? 0.25f : 1.0f);
    if (! frame.hasBrushSheet)
        return;

    // Strokes: a broad base, the main run, a finer detail run and the detail lines.
    const ScopedPhase phase ("stroke generation");
    const auto& colours = *e.colorSource;
    const auto& sheet = *e.brushSheet;
    e.paintBasePass (frame.underDabs, colours, sheet, size, baseDensity, canvasStrength, request);
    e.generateStrokes (frame.dabs, colours, sheet, size, mainDensity, canvasStrength, request);
    // The same generator runs again with dabs at 0.6 of the size, added to the list of the main
    // run. At paintDetail 0.5 its density is 0.75 of the main one.
    if (e.usesPaintDetailPasses() && own.paintDetail > 0.01f)
        e.generateStrokes (frame.dabs, colours, sheet, size * 0.6f, own.paintDetail * 1.5f * mainDensity, canvasStrength, request);
    if (e.usesPaintDetailPasses())
        e.paintExtraDetailPass (frame.dabs, colours, sheet, size,
                                (look.brushThickness * 0.5f + 0.5f) * (own.extraPaintDetail * 2.0f), canvasStrength, request);
}

void ImpressionismPainting::paintDabs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& look = frame.look;

    // The dab pass: the family's canvas behind the bristles, lit from the effect's light
    // with the family's depth; the base run, then the main and detail runs over it.
    SxRef<SxImageAlphaByte> canvasTexture (e.loadBristleCanvas());
    // Restarts the shared generator from the look's seed, so draws from here on do not depend on
    // how many the stroke runs took. A seed of 3.4 gives 1003.
    seedSharedRandom ((int) (std::round (look.seed) + 1000.0f));
    const auto light = e.heldLook.light();
    e.spriteRenderer = DabPass::createRenderer (*e.brushSheet, canvasTexture.get(),
                                                Impressionism::bristleCanvasScale (frame.request.scale) * 0.15625f,
                                                e.colorSource.get(), e.loadFadeTextures(), e.getSpillFactor() * look.spill,
                                                { light.azimuth, light.elevation, e.getDepthFactor() * look.bristleDepth });
    // The under dabs are listed first so that the main and detail dabs cover them.
    DabPass::paint (*e.spriteRenderer, *e.strokeImage, { &frame.underDabs, &frame.dabs });
    e.freshTarget = false;
}

void ImpressionismPainting::finish (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;

    // Relief: translucent depth strokes on mid grey, shaded as a height field.
    {
        const ScopedPhase phase ("relief");
        // Takes a fixed size of 1 and density of 2.1 in place of the style's values, so the relief
        // strokes keep their own scale whichever brush style is chosen.
        if (frame.hasBrushSheet)
            e.paintDepthStrokePass (frame.dabs, *e.colorSource, *e.brushSheet, 1.0f, 2.1f, frame.bristleFactor, request);
        const auto light = e.heldLook.light();
        // The depth sheet is passed as a callable, leaving it to the relief stage when to load it.
        // The light's third value is a fixed 6, so the bristle depth setting does not enter here.
        e.stages->strokeRelief.paint (frame.width, frame.height, frame.dabs,
                                      [&e, &request] { return e.loadDepthBrushSheet (request); },
                                      { light.azimuth, light.elevation, 6.0f }, e.depthShade);
    }
    // Same seed as in paintDabs, so whatever draws next starts from a known state however many
    // draws the relief took.
    seedSharedRandom ((int) (std::round (frame.look.seed) + 1000.0f));
}
