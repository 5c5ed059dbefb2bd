#include "layers/effect/pipeline/DabPass.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/LayerManager.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/system/PhaseTimes.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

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
        if (! std::isfinite (canvas.scaleSetting))
            canvas.scaleSetting = 0.0f;
    }
    return canvas;
}

std::unique_ptr<SpriteRenderer2ColorBrush> DabPass::createRenderer (SpriteSheet& brushSheet, const SxImageAlphaByte* canvas,
                                                                    float canvasScale, SxImageRgbaBytes* colourSource,
                                                                    std::unique_ptr<SpriteSheet> fadeSheet, float spill)
{
    SpriteSheetList sheets;
    sheets.add (&brushSheet);
    sheets.equalizeSheetSizes();
    return std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvas, canvasScale, colourSource, fadeSheet.release(), spill,
                                                        StageImages::kLightAzimuth, StageImages::kLightElevation, 0.0f,
                                                        0xffffffffu);
}

void DabPass::paint (SpriteRenderer2ColorBrush& renderer, SxImageRgbaBytes& strokeImage, SpriteList& dabs)
{
    // The first pass draws nothing: it sets the target and the textures up.
    {
        const ScopedPhase phase ("dab pass: colour set-up");
        renderer.setReservedFlag1 (true);
        SpriteList none;
        renderer.render (&strokeImage, &none, nullptr, SpriteRenderOptions().startingFresh());
    }   // the set-up ends before the pass begins, or the report nests them
    const ScopedPhase phase ("dab pass: colour");
    renderer.render (&strokeImage, &dabs, nullptr, SpriteRenderOptions());
    dabs.sprites.clear();
}
