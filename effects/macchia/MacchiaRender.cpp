#include "effects/macchia/Macchia.h"
#include "effects/macchia/ChainWetOilRenderer.h"
#include "effects/finedetail/FineDetailPaint.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/pipeline/DabPass.h"
#include "layers/effect/pipeline/EffectLight.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "imaging/parallel/RowBands.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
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
MacchiaRendererKind Macchia::rendererKind() const
{
    if (traits().wetOilRendererAlways)
        return getChainAmount() > 0.01f ? MacchiaRendererKind::wetOilChains : MacchiaRendererKind::wetOil;
    if (isWetMode())
        return MacchiaRendererKind::wetOil;
    if (followsContours() && macchiaLook().followContours > 0.01f)
        return MacchiaRendererKind::wetOilChains;
    return MacchiaRendererKind::dualPassSurface;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> Macchia::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    const auto& sheets = *settings.sheets;
    const auto* canvas = settings.canvas;
    const float canvasScale = settings.canvasScale;
    auto* fadeSheet = settings.fadeSheet;
    auto* normalSheet = settings.normalSheet;
    const auto [azimuth, elevation] = paintingLight();
    const auto& look = paintingLook();
    const float rendererSpill = look.spill * getSpillFactor();
    const float depth = look.bristleDepth * getDepthFactor();
    constexpr std::uint32_t white = 0xffffffffu;

    switch (rendererKind())
    {
        case MacchiaRendererKind::wetOil:
        {
            auto r = std::make_unique<SpriteRendererWetOilBrush> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet,
                                                                  normalSheet, rendererSpill, azimuth, std::abs (elevation),
                                                                  depth, white);
            r->wetness = macchiaLook().wetness;
            r->wetCanvasRefreshInterval = 16;
            return r;
        }
        case MacchiaRendererKind::wetOilChains:
        {
            auto r = std::make_unique<ChainWetOilRenderer> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet,
                                                            normalSheet, rendererSpill, azimuth, std::abs (elevation),
                                                            depth, white);
            r->wetness = 0.0f;
            r->alwaysRefreshWetCanvas = true;
            r->wetCanvasRefreshInterval = 4;
            r->reliefFusion = getStrokeChainParameters().unused;
            return r;
        }
        case MacchiaRendererKind::dualPassSurface:
        default:
            return std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                sheets, canvas, canvasScale, colorSource.get(), fadeSheet, normalSheet, rendererSpill, azimuth,
                std::abs (elevation), depth, white);
    }
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> Macchia::buildRenderer (const MacchiaRendererSettings& settings)
{
    auto renderer = createSpriteRenderer (settings);
    if (renderer != nullptr)
        settings.surface.applyTo (*renderer);
    return renderer;
}

//==============================================================================
void Macchia::holdFamilyLooks (PaintingLook& heldBase)
{
    Impressionism::holdFamilyLooks (heldBase);
    renderMacchiaLook = *this;
    if (isFineDetail())
    {
        auto looks = liveDetailLooks();
        looks.painting = heldBase;
        looks.impressionism = renderImpressionismLook;
        looks.macchia = renderMacchiaLook;
        const auto held = FineDetailPaint (looks, detailTraits());
        heldBase = held.painting;
        renderImpressionismLook = held.impressionism;
        renderMacchiaLook = held.macchia;
    }
    if (isWetMode())
    {
        renderMacchiaLook.castShadowSoftness = 1.0f;
        renderMacchiaLook.castShadowRelief = 1.0f;
        renderMacchiaLook.castShadowAO = 0.0f;
        renderMacchiaLook.castShadowCrown = 0.0f;
    }
}

void Macchia::render (const RenderRequest& request)
{
    SubLayer::render (request);
    const ScopedLayerRender renderLock;

    // The looks of this picture, the base's and the families' own (as a fine-detail pass
    // holds them): a control moved from here on paints the next one.
    const HeldLook held (*this, HeldLook::Copy::fresh);
    const PaintingLook& look = held.look();
    const ImpressionismLook& family = impressionismLook();

    if (! startFamilyRender (request))
        return;
    const int W = outputImage->width, H = outputImage->height;
    const float s = std::isfinite (request.scale) && request.scale > 0.0f ? request.scale : 1.0f;
    {
        const ScopedPhase phase ("colour source");
        prepareStrokeCanvas (request);
    }

    // The previous render's objects go; strokes are painted onto transparent paint.
    {
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
    }
    litPaint.reset();
    if (! StageImages::ensureCleared (strokeImage, W, H) || colorSource == nullptr)
        return;
    // The traced detail lines only place the dabs of the extra-detail pass: a class
    // without the detail passes would trace them for nothing.
    if (usesPaintDetailPasses())
    {
        const ScopedPhase phase ("detail line mask");
        buildDetailLineMask (request);
    }
    else
        detailLineMask.reset();

    // The brush, its normal map and the factors of the runs.
    auto brush = loadMacchiaBrush (request);
    brushFolderName = brush.group;
    brushName = brush.name;
    normalMapName = brush.normalMapName;
    if (brush.depthFusion.has_value())
        depthFusion = *brush.depthFusion;

    const bool preview = request.preview != 0;
    const float F = 3.0f * brush.sheet.size;
    float D = (look.brushThickness * 0.45f + 0.35f) * brush.sheet.density * 1.25f;
    if (preview)
        D *= 0.8f;
    const float B = look.bristleStrength * 0.75f * brush.sheet.bristle;
    const float atlasScale = preview ? 0.25f : 1.0f;

    brushSheet = std::make_unique<SpriteSheet>();
    auto* picture = preview ? quarterSize (brush.sheet.image) : brush.sheet.image;
    const bool haveSheet = DabPass::loadBrushSheet (*brushSheet, picture, brush.sheet.atlasText, atlasScale);
    std::unique_ptr<SpriteSheet> normalSheet;
    if (haveSheet)
        if (auto* normals = loadNormalMapImage())
        {
            normalSheet = std::make_unique<SpriteSheet>();
            if (! DabPass::loadBrushSheet (*normalSheet, preview ? quarterSize (normals) : normals, brush.sheet.atlasText, atlasScale))
                normalSheet.reset();
        }

    SpriteList dabs;
    if (haveSheet)
    {
        const ScopedPhase phase ("stroke generation");
        generateStrokes (dabs, *colorSource, *brushSheet, F, getFoundationDensity() * D, B, request);
        if (usesPaintDetailPasses() && family.paintDetail > 0.01f)
            generateStrokes (dabs, *colorSource, *brushSheet, F * 0.6f, family.paintDetail * 2.25f * D, B, request);
        if (usesPaintDetailPasses())
            paintExtraDetailPass (dabs, *colorSource, *brushSheet, F * 0.5f,
                                  (look.brushThickness * 0.5f + 0.5f) * family.extraPaintDetail * 4.0f, B, request);
    }

    SxRef<SxImageAlphaByte> canvasTexture (loadFamilyCanvas (family.bristleCanvasStyle));
    float canvasScale = bristleCanvasScale (s) * 0.15625f;
    if (canvasTexture != nullptr && reducesBristleCanvas())
        canvasScale = reduceCanvasToDrawnSize (*canvasTexture, canvasScale);
    seedSharedRandom ((int) (std::round (look.seed) + 1000.0f));
    SpriteSheetList sheets;
    sheets.add (brushSheet.get());
    sheets.equalizeSheetSizes();
    const auto& own = macchiaLook();
    MacchiaRendererSettings settings;
    settings.sheets = &sheets;
    settings.canvas = canvasTexture.get();
    settings.canvasScale = canvasScale;
    settings.normalSheet = normalSheet.release();
    auto& surface = settings.surface;
    surface.softenNormals = brush.softenNormals;
    surface.dampenNormals = brush.dampenNormals;
    surface.depthFusion = depthFusion;
    surface.gloss = own.paintGloss;
    surface.shininess = getShininess();
    surface.castShadowStrength = own.castShadowStrength;
    surface.shadowSoftness = own.castShadowSoftness;
    surface.occlusion = own.castShadowAO * own.castShadowStrength;
    surface.reliefStepScale = strokeScale (s);   // the dabs' cast shadows keep the size of the dabs
    surface.reliefDepth = own.castShadowRelief;
    surface.heightCrown = own.castShadowCrown;
    spriteRenderer = buildRenderer (settings);
    spriteRenderer->setRandomCanvasOffset (true);
    spriteRenderer->lightAdjuster = 1.0f;
    spriteRenderer->shadowAdjuster = 1.0f;
    spriteRenderer->setReservedFlag1 (true);

    DabPass::paint (*spriteRenderer, *strokeImage, dabs);
    freshTarget = false;

    drawManualDabs (request);
    seedSharedRandom ((int) (std::round (look.seed) + 1000.0f));
    logStopwatchA ("Finished");
    GPUImageOpenGLESContext::forceRelease();
}

//==============================================================================
SxImageRgbaBytes* Macchia::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    // The strokes and their composite are of one look: the render's copy (a render
    // run here takes a fresh one).
    const HeldLook held (*this, HeldLook::Copy::kept);
    PixelRect region;
    auto* output = renderStrokesIfStale (request, region);
    if (below == nullptr || output == nullptr || strokeImage == nullptr || strokeImage->width != output->width
         || strokeImage->height != output->height)
        return output;

    // Whole pixels: left and top down, right and bottom up, inside the image.
    region = PixelRect { std::floor (region.left), std::floor (region.top), std::ceil (region.right), std::ceil (region.bottom) };
    region.clipTo (output->getPixelRect());
    if (region.right < region.left || region.bottom < region.top)
        return output;

    {
        const ScopedPhase phase ("lit paint");
        const ScopedLayerRender renderLock;
        const ScopedGLContext gl;
        // The full-size render draws no dab after this: the memory of what only the draw
        // used goes to the textures of the passes below.
        if (request.highResolution != 0 && spriteRenderer != nullptr)
        {
            spriteRenderer->releaseDabDrawResources();
            if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (spriteRenderer.get()))
                wet->finishingForGood = true;
        }
        auto copyPhase = std::make_unique<ScopedPhase> ("lit paint: copies");
        output->copyFrom (*below, region, { region.left, region.top });
        if (litPaint == nullptr || litPaint->width != output->width || litPaint->height != output->height)
            litPaint.reset (SxImageRgbaBytes::tryCreateBlank (output->width, output->height));
        auto* dual = dynamic_cast<SpriteRendererMultiColorDualPassSurfaceNormalBrush*> (spriteRenderer.get());
        if (litPaint != nullptr)
        {
            litPaint->copyFrom (*strokeImage, region, { region.left, region.top });
            // The dab pass leaves its colours premultiplied; the shading step lights
            // straight colour and premultiplies once for its read-back. Handed the
            // premultiplied colour it darkened every partly covered pixel twice: a grey
            // weave wherever the canvas grain thins the paint, dark rims on every dab.
            const auto span = PixelSpan::covered (region, litPaint->width, litPaint->height);
            runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
            {
                for (int y = span.y0 + first; y < span.y0 + end; ++y)
                {
                    auto* row = getImageRow (*litPaint, y);
                    for (int x = span.x0; x <= span.x1; ++x)
                        row[x] = PackedArgb::unpremultiplied (row[x]);
                }
            });
            copyPhase.reset();
            if (dual != nullptr)
            {
                {
                    const ScopedPhase uploadPhase ("lit paint: colour upload");
                    PixelRect uploaded = region;
                    dual->updateColorTexture (litPaint.get(), uploaded);
                }
                PixelRect unused = region;
                dual->finishPasses (litPaint.get(), unused);
            }
        }
    }
    if (litPaint == nullptr)
        return output;

    const ScopedPhase phase ("paint composite");
    SxImageRgbaBytes* paint = litPaint.get();
    if (hasVisibleAfterSubLayer())
    {
        // The copy is the layer's own (kept for the next render): not ours to free.
        if (auto* afterImage = unpremultipliedCopy (litPaint.get(), region, false))
        {
            RenderRequest sub = request;
            sub.region = region;
            applyAfterSubLayers (sub, afterImage);
            paint = afterImage;
        }
    }
    compositeOver (*output, *paint, region);
    compositeOverLayersBelow (request, region);

    if (request.highResolution != 0)
    {
        strokeImage.reset();
        litPaint.reset();
        // The renderer's full-size framebuffers and textures (colour, heights, relief,
        // shadow, shading) go too: the layers and passes after this one reuse their
        // memory, where a fresh page costs the system more than the work done on it.
        const ScopedLayerRender lock;
        const ScopedGLContext gl;
        spriteRenderer.reset();
    }
    return output;
}

//==============================================================================
void Macchia::drawManualDabs (const RenderRequest& request)
{
    if (isWetMode())
        if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (spriteRenderer.get()))
            wet->wetCanvasRefreshInterval = 1;
    VelmoriaEffect::drawManualDabs (request);
}

//==============================================================================
void PaintSurface::applyTo (SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer) const
{
    renderer.softenSurfaceNormals = softenNormals;
    renderer.dampenSurfaceNormals = dampenNormals;
    renderer.depthFusion = depthFusion;
    renderer.specularStrength = gloss;
    renderer.shininess = shininess;
    renderer.castShadowStrength = castShadowStrength;
    renderer.shadowSoftness = shadowSoftness;
    renderer.aoStrength = occlusion;
    renderer.reliefStepScale = reliefStepScale;
    renderer.reliefDepth = reliefDepth;
    renderer.heightCrown = heightCrown;
}
