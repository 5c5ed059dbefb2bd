#include "effects/macchia/MacchiaPainting.h"

#include "layers/effect/pipeline/StrokeScale.h"
#include "effects/macchia/Macchia.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/pipeline/DabPass.h"
#include "layers/effect/pipeline/StageImages.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRendererMultiColorDualPassSurfaceNormalBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    /** The canvas texture behind the bristles of the family's canvas styles. */
    SxImageAlphaByte* loadFamilyCanvas (int style)
    {
        const char* name = "Canvas_AI_6_t";
        switch (style)
        {
            case 1: name = "Canvas_AI_2_t"; break;
            case 2: name = "Synthetic_t_small"; break;
            case 3: name = "Canvas_AI_3_t"; break;
            case 4: name = "Canvas_AI_4_t"; break;
            case 5: name = "Canvas_AI_5_t"; break;
            default: break;
        }
        return BundleImageCache::copyAlphaImage ("Canvas", name);
    }

    /** A [1 2 1] / 4 pass along the rows and one down the columns of a texture that
        tiles (its edges wrap round). It keeps the texture's mean and its coarse
        variation and takes out what repeats every two or three pixels. */
    void smoothTilingTexture (SxImageAlphaByte& image)
    {
        const int w = image.width, h = image.height;
        if (w < 3 || h < 3 || image.pixels == nullptr)
            return;
        std::vector<std::uint16_t> rows ((size_t) w * (size_t) h);
        for (int y = 0; y < h; ++y)
        {
            const auto* row = image.pixels + (size_t) y * (size_t) w;
            auto* out = rows.data() + (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
                out[x] = (std::uint16_t) (row[(x + w - 1) % w] + 2 * row[x] + row[(x + 1) % w]);
        }
        for (int y = 0; y < h; ++y)
        {
            const auto* up = rows.data() + (size_t) ((y + h - 1) % h) * (size_t) w;
            const auto* mid = rows.data() + (size_t) y * (size_t) w;
            const auto* down = rows.data() + (size_t) ((y + 1) % h) * (size_t) w;
            auto* out = image.pixels + (size_t) y * (size_t) w;
            for (int x = 0; x < w; ++x)
                out[x] = (std::uint8_t) ((up[x] + 2 * mid[x] + down[x] + 8) / 16);
        }
    }

    /** The canvas texture reduced by area averaging to the size the dab pass draws it
        at, and the canvas scale that draws the reduced texture at the same size. The
        dab pass samples the canvas one texel per pixel without mipmaps: a weave
        several texels per pixel smaller than its texture aliases into a grid of dark
        dots inside every dab. At that size the threads of the weave lie two or three
        pixels apart, still a grid of dots wherever thin paint lets the grain through:
        a light smoothing leaves the grain's depth and its slubs and takes those out.
        Nothing changes when the texture is drawn at full size or larger. */
    float reduceCanvasToDrawnSize (SxImageAlphaByte& canvas, float canvasScale)
    {
        if (! (canvasScale > 0.0f && canvasScale < 1.0f) || canvas.width < 1 || canvas.height < 1)
            return canvasScale;
        const int w = std::max (1, (int) std::lround ((float) canvas.width * canvasScale));
        const int h = std::max (1, (int) std::lround ((float) canvas.height * canvasScale));
        const float drawnScale = canvasScale * (float) canvas.width / (float) w;
        canvas.resize (w, h, 3);
        smoothTilingTexture (canvas);
        return drawnScale;
    }

    /** A picture reduced to a quarter of its size, for the quarter-scale atlas of previews
        (the frame list is scaled by the same factor). Takes the caller's reference. */
    SxImageRgbaBytes* quarterSize (SxImageRgbaBytes* picture)
    {
        if (picture == nullptr || picture->width < 4 || picture->height < 4)
            return picture;
        auto* small = SxImageRgbaBytes::tryCreateBlank (picture->width / 4, picture->height / 4);
        if (small != nullptr)
            small->drawScaled (*picture, picture->getPixelRect(), small->getPixelRect(), 1);
        picture->release();
        return small;
    }
}

//==============================================================================
bool MacchiaPainting::prepareInputs (PaintingRenderFrame& frame)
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

    // The previous render's objects go; strokes are painted onto transparent paint.
    {
        const ScopedGLContext gl;
        e.spriteRenderer.reset();
        e.brushSheet.reset();
    }
    e.litPaint.reset();
    if (! StageImages::ensureCleared (e.strokeImage, frame.width, frame.height) || e.colorSource == nullptr)
        return false;
    // The traced detail lines only place the dabs of the extra-detail pass: a class
    // without the detail passes would trace them for nothing.
    if (e.usesPaintDetailPasses())
    {
        const ScopedPhase phase ("detail line mask");
        e.buildDetailLineMask (request);
    }
    else
        e.detailLineMask.reset();
    return true;
}

void MacchiaPainting::layOutStrokes (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    const auto& look = frame.look;
    const auto& family = e.impressionismLook();

    // The brush, its normal map and the factors of the runs.
    auto brush = e.loadMacchiaBrush (request);
    e.brushFolderName = brush.group;
    e.brushName = brush.name;
    e.normalMapName = brush.normalMapName;
    if (brush.depthFusion.has_value())
        e.depthFusion = *brush.depthFusion;
    frame.softenNormals = brush.softenNormals;
    frame.dampenNormals = brush.dampenNormals;

    const bool preview = request.preview != 0;
    const float F = 3.0f * brush.sheet.size;
    float D = (look.brushThickness * 0.45f + 0.35f) * brush.sheet.density * 1.25f;
    if (preview)
        D *= 0.8f;
    const float B = look.bristleStrength * 0.75f * brush.sheet.bristle;
    const float atlasScale = preview ? 0.25f : 1.0f;
    frame.sizeFactor = F;
    frame.densityFactor = D;
    frame.bristleFactor = B;

    e.brushSheet = std::make_unique<SpriteSheet>();
    auto* picture = preview ? quarterSize (brush.sheet.image) : brush.sheet.image;
    frame.hasBrushSheet = DabPass::loadBrushSheet (*e.brushSheet, picture, brush.sheet.atlasText, atlasScale);
    if (! frame.hasBrushSheet)
        return;
    if (auto* normals = e.loadNormalMapImage())
    {
        frame.normalSheet = std::make_unique<SpriteSheet>();
        if (! DabPass::loadBrushSheet (*frame.normalSheet, preview ? quarterSize (normals) : normals, brush.sheet.atlasText, atlasScale))
            frame.normalSheet.reset();
    }

    const ScopedPhase phase ("stroke generation");
    const auto& colours = *e.colorSource;
    const auto& sheet = *e.brushSheet;
    e.generateStrokes (frame.dabs, colours, sheet, F, e.getFoundationDensity() * D, B, request);
    if (e.usesPaintDetailPasses() && family.paintDetail > 0.01f)
        e.generateStrokes (frame.dabs, colours, sheet, F * 0.6f, family.paintDetail * 2.25f * D, B, request);
    if (e.usesPaintDetailPasses())
        e.paintExtraDetailPass (frame.dabs, colours, sheet, F * 0.5f,
                                (look.brushThickness * 0.5f + 0.5f) * family.extraPaintDetail * 4.0f, B, request);
}

void MacchiaPainting::paintDabs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    const float s = std::isfinite (request.scale) && request.scale > 0.0f ? request.scale : 1.0f;

    SxRef<SxImageAlphaByte> canvasTexture (loadFamilyCanvas (e.impressionismLook().bristleCanvasStyle));
    float canvasScale = Macchia::bristleCanvasScale (s) * 0.15625f;
    if (canvasTexture != nullptr && e.reducesBristleCanvas())
        canvasScale = reduceCanvasToDrawnSize (*canvasTexture, canvasScale);
    seedSharedRandom ((int) (std::round (frame.look.seed) + 1000.0f));
    SpriteSheetList sheets;
    sheets.add (e.brushSheet.get());
    sheets.equalizeSheetSizes();

    const auto& own = e.macchiaLook();
    MacchiaRendererSettings settings;
    settings.sheets = &sheets;
    settings.canvas = canvasTexture.get();
    settings.canvasScale = canvasScale;
    settings.normalSheet = frame.normalSheet.release();
    auto& surface = settings.surface;
    surface.softenNormals = frame.softenNormals;
    surface.dampenNormals = frame.dampenNormals;
    surface.depthFusion = e.depthFusion;
    surface.gloss = own.paintGloss;
    surface.shininess = e.getShininess();
    surface.castShadowStrength = own.castShadowStrength;
    surface.shadowSoftness = own.castShadowSoftness;
    surface.occlusion = own.castShadowAO * own.castShadowStrength;
    surface.reliefStepScale = paintingStrokeScale (s);   // the dabs' cast shadows keep the size of the dabs
    surface.reliefDepth = own.castShadowRelief;
    surface.heightCrown = own.castShadowCrown;
    e.spriteRenderer = e.buildRenderer (settings);
    e.spriteRenderer->setRandomCanvasOffset (true);
    e.spriteRenderer->lightAdjuster = 1.0f;
    e.spriteRenderer->shadowAdjuster = 1.0f;
    e.spriteRenderer->setReservedFlag1 (true);

    DabPass::paint (*e.spriteRenderer, *e.strokeImage, frame.dabs);
    e.freshTarget = false;
}

void MacchiaPainting::finish (PaintingRenderFrame& frame)
{
    seedSharedRandom ((int) (std::round (frame.look.seed) + 1000.0f));
    GPUImageOpenGLESContext::forceRelease();
}
