/*
 * Prepares and runs the GPU pass that draws the generated dabs into the stroke picture. The caller
 * loads a brush sheet and the canvas texture, builds a renderer from them with createRenderer, and
 * hands it to paint with the dab lists. Picture references and the fade sheet change owner on the
 * way, and paint empties the lists it has drawn.
 */
#include "layers/effect/pipeline/DabPass.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/BrushStyleTable.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/LayerManager.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

#include <GLES2/gl2.h>
#include <cmath>

SxImageAlphaByte* DabPass::DocumentCanvas::loadTexture() const
{
    return BundleImageCache::copyAlphaImage ("Canvas", style == 0 ? "Canvas_Large_t" : "Canvas_Medium_t");
}

DabPass::DocumentCanvas DabPass::documentCanvas (const LayerManager* manager)
{
    DocumentCanvas canvas;
    if (manager != nullptr)
    {
        canvas.style = manager->documentSettings.getIntValue ("velmoriaCanvasStyle", 0);
        canvas.scaleSetting = (float) manager->documentSettings.getDoubleValue ("velmoriaCanvasScale", 0.0);
        // A stored value that is infinite or not a number would spoil the drawn scale. With 0 in
        // its place, drawnScale gives 0.125 times the render scale, so 0.25 at render scale 2.
        if (! std::isfinite (canvas.scaleSetting))
            canvas.scaleSetting = 0.0f;
    }
    return canvas;
}

bool DabPass::loadBrushSheet (SpriteSheet& sheet, SxImageRgbaBytes* picture, const juce::String& atlasText, float scale)
{
    if (picture == nullptr)
        return false;
    if (atlasText.isEmpty())
    {
        // The reference was handed to this function, so it is given back here when loadAtlas is
        // not reached to take it.
        picture->release();
        return false;
    }
    sheet.loadAtlas (picture, atlasText, scale);
    return sheet.getNumFrames() > 0;
}

bool DabPass::loadBrushSheet (SpriteSheet& sheet, StyleBrushSheet& source, float scale)
{
    auto* picture = source.image;
    // Cleared before the load, so the style's sheet no longer holds a reference that is about to
    // be taken over, whether or not the load succeeds.
    source.image = nullptr;
    return loadBrushSheet (sheet, picture, source.atlasText, scale);
}

DabPass::Lighting DabPass::stageLighting() noexcept
{
    return { StageImages::kLightAzimuth, StageImages::kLightElevation, 0.0f };
}

std::unique_ptr<SpriteRenderer2ColorBrush> DabPass::createRenderer (SpriteSheet& brushSheet, const SxImageAlphaByte* canvas,
                                                                    float canvasScale, SxImageRgbaBytes* colourSource,
                                                                    std::unique_ptr<SpriteSheet> fadeSheet, float spill,
                                                                    const Lighting& lighting)
{
    SpriteSheetList sheets;
    sheets.add (&brushSheet);
    sheets.equalizeSheetSizes();
    // release gives the fade sheet up to the renderer; a null one is passed on as null.
    return std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvas, canvasScale, colourSource, fadeSheet.release(), spill,
                                                        lighting.azimuth, lighting.elevation, lighting.depth, 0xffffffffu);
}

void DabPass::paint (SpriteRenderer2ColorBrush& renderer, SxImageRgbaBytes& strokeImage, SpriteList& dabs)
{
    // One list is one run, so both forms share the same set-up and clearing.
    paint (renderer, strokeImage, { &dabs });
}

void DabPass::paint (SpriteRenderer2ColorBrush& renderer, SxImageRgbaBytes& strokeImage, std::initializer_list<SpriteList*> runs)
{
    // The first pass draws nothing: it sets the target and the textures up.
    {
        const ScopedPhase phase ("dab pass: colour set-up");
        renderer.setReservedFlag1 (true);
        SpriteList none;
        // Starting fresh belongs to this call alone: the runs below use plain options so that each
        // adds to the picture of the one before. Two runs therefore make three render calls.
        renderer.render (&strokeImage, &none, nullptr, SpriteRenderOptions().startingFresh());
    }   // the set-up ends before the pass begins, or the report nests them
    const ScopedPhase phase ("dab pass: colour");
    for (auto* dabs : runs)
    {
        renderer.render (&strokeImage, dabs, nullptr, SpriteRenderOptions());
        // Destroys the dabs as soon as their run is drawn; the caller must not count on them
        // afterwards.
        dabs->sprites.clear();
    }
    // A pass that keeps its picture on the GL (the lit renderers read no pixels back)
    // leaves its drawing queued: timed, it ends in this phase rather than in the next
    // one that waits on the GL.
    if (PhaseTimes::isEnabled() && GPUImageOpenGLESContext::isGpuAvailable())
    {
        // GL calls need a current context, which this holds for the length of the block. The wait
        // is skipped when phases are not timed, since it would stall the render for nothing.
        const ScopedGLContext gl;
        glFinish();
    }
}
