#include "layers/effect/GridPaintingRender.h"

#include "layers/effect/VelmoriaEffect.h"
#include "layers/effect/pipeline/DabPass.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/RenderRequest.h"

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
bool GridPaintingRender::prepareInputs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    const int W = frame.width, H = frame.height;

    // Manual mask: the mask strokes of the compact mask bar over the effect mask.
    SxRef<SxImageAlphaByte> newManualMask (SxImageAlphaByte::tryCreateBlank (W, H));
    e.manualMask = std::move (newManualMask);
    e.rasterizeManualStrokes (e.manualMask, request);

    // The previous render's renderer and brush sheet go.
    {
        const ScopedGLContext gl;
        e.spriteRenderer.reset();
        e.brushSheet.reset();
    }

    // Colour source: the photo with the colour enhance, fitted to the brush reference size.
    {
        const ScopedPhase phase ("colour source");
        if (! e.makeColourSource (request, *request.belowImage, frame.look.saturation))
            return false;
    }
    return StageImages::ensureCleared (e.strokeImage, W, H);
}

void GridPaintingRender::layOutStrokes (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    const auto& look = frame.look;

    // Brush sheet of the style and the factors of the strokes.
    {
        const ScopedPhase phase ("brush sheet");
        auto style = e.loadStyleBrushSheet (request);
        float density = style.density * (look.brushThickness * 0.9f + 0.4f);
        if (request.preview != 0)
            density *= 0.8f;
        frame.sizeFactor = style.size;
        frame.densityFactor = density;
        frame.bristleFactor = (look.bristleStrength * 0.75f + 0.25f) * style.bristle;
        e.brushSheet = std::make_unique<SpriteSheet>();
        if (style.image != nullptr)
            e.brushSheet->loadAtlas (style.image, style.atlasText, request.preview != 0 ? 0.25f : 1.0f);
    }

    const ScopedPhase phase ("stroke generation");
    e.generateStrokes (frame.dabs, *e.colorSource, *e.brushSheet, frame.sizeFactor, frame.densityFactor,
                       frame.bristleFactor, request);
}

void GridPaintingRender::paintDabs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    const auto& look = frame.look;

    // Dab pass set-up: the document's canvas texture, the fade sheet and the renderer.
    auto sheetPhase = std::make_unique<ScopedPhase> ("canvas and fade sheets");
    const auto canvas = DabPass::documentCanvas (e.manager);
    const float canvasScale = canvas.drawnScale (request.scale);
    SxRef<SxImageAlphaByte> canvasTexture (canvas.loadTexture());
    seedSharedRandom ((int) (std::round (look.seed) + 1000));
    e.spriteRenderer = DabPass::createRenderer (*e.brushSheet, canvasTexture.get(), canvasScale, e.colorSource.get(),
                                                e.loadFadeTextures(), look.spill);
    sheetPhase.reset();

    // Canvas shade, on a thread of its own while the relief is drawn: the relief's draw
    // calls run on this thread alone and its rasterisation leaves processors idle. The
    // shade's thread reads this frame's canvas: it ends before the frame does, whatever
    // the relief throws.
    auto& canvasShade = e.stages->canvasShade;
    canvasShade.start (sxRetain (canvasTexture.get()),
                       { canvas.style == 0 ? 0 : 1, frame.width, frame.height, canvasScale, look.canvasDepth });
    struct JoinOnExit
    {
        CanvasShadeStage& stage;
        ~JoinOnExit() { stage.join(); }
    } shadeJoin { canvasShade };

    // Relief. It is drawn before the colour: its pass hands its framebuffer back to the
    // pool, where the colour pass, which keeps its own for the manual dabs, takes it up
    // instead of making a second one of the full size. The relief starts the shared
    // generator afresh and the colour passes draw nothing from it, so the generator
    // ends in the same state either way.
    {
        const ScopedPhase phase ("dab pass: depth");
        seedSharedRandom ((int) (std::round (look.seed) + 1000));
        std::vector<Sprite*> dabPointers;
        dabPointers.reserve (frame.dabs.sprites.size());
        for (auto& d : frame.dabs.sprites)
            dabPointers.push_back (d.get());
        e.paintDepthPass (*e.strokeImage, dabPointers, *e.brushSheet, request, -1);
    }

    // What is left of the canvas shade's time once the relief is drawn.
    {
        const ScopedPhase phase ("canvas shade");
        canvasShade.finish();
    }

    // The colour dab pass (the manual dabs follow it).
    DabPass::paint (*e.spriteRenderer, *e.strokeImage, frame.dabs);
    e.freshTarget = false;
}
