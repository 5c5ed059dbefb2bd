/*
 * Picks and configures the sprite renderer for the dabs, freezes the looks for one render, and
 * turns the finished strokes into lit paint over the picture below. holdFamilyLooks fills the
 * copies that the other methods read while a render runs. buildRenderer constructs the renderer
 * for the kind in force and then gives it its surface values. getRenderedImage brings the strokes
 * up to date, lights them through that same renderer and composites the result. So spriteRenderer
 * and strokeImage must both outlive the dab pass, and are dropped only after a full-size
 * composite.
 */
#include "effects/macchia/Macchia.h"
#include "gpu/SpriteRendererWetOilBrush.h"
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

//==============================================================================
MacchiaRendererKind Macchia::rendererKind() const
{
    // Tested first, so such a style gets the wet-oil renderer even when it is dry. A chain amount
    // of exactly 0.01 still counts as no chains.
    if (traits().wetOilRendererAlways)
        return getChainAmount() > 0.01f ? MacchiaRendererKind::wetOilChains : MacchiaRendererKind::wetOil;
    if (isWetMode())
        return MacchiaRendererKind::wetOil;
    // Reached only by dry styles: in wet mode the contour setting has no say in the renderer.
    if (followsContours() && macchiaLook().followContours > 0.01f)
        return MacchiaRendererKind::wetOilChains;
    return MacchiaRendererKind::dualPassSurface;
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> Macchia::createSpriteRenderer (const MacchiaRendererSettings& settings)
{
    // Dereferenced without a test, so the caller must set sheets; the canvas and the other sheets
    // are handed on as plain pointers.
    const auto& sheets = *settings.sheets;
    const auto* canvas = settings.canvas;
    const float canvasScale = settings.canvasScale;
    auto* fadeSheet = settings.fadeSheet;
    auto* normalSheet = settings.normalSheet;
    // Light and look come from the held look, so moving a control during a render cannot mix two
    // settings in one renderer. The elevation's sign is dropped at each constructor call below.
    const auto [azimuth, elevation] = heldLook.light();
    const auto& look = heldLook.look();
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
            auto r = std::make_unique<SpriteRendererWetOilBrush> (sheets, canvas, canvasScale, colorSource.get(), fadeSheet,
                                                                  normalSheet, rendererSpill, azimuth, std::abs (elevation),
                                                                  depth, white);
            // Chains pick up no wet colour, yet they refresh the wet canvas at a shorter interval
            // than wet mode does, 4 against 16.
            r->wetness = 0.0f;
            r->alwaysRefreshWetCanvas = true;
            r->wetCanvasRefreshInterval = 4;
            // Despite its name, the field called unused is read here: it sets the renderer's
            // relief fusion.
            r->reliefFusion = getStrokeChainParameters().unused;
            return r;
        }
        // Shares its branch with default, so a kind added to the enum without a case here paints
        // with the plain surface renderer.
        case MacchiaRendererKind::dualPassSurface:
        default:
            return std::make_unique<SpriteRendererMultiColorDualPassSurfaceNormalBrush> (
                sheets, canvas, canvasScale, colorSource.get(), fadeSheet, normalSheet, rendererSpill, azimuth,
                std::abs (elevation), depth, white);
    }
}

std::unique_ptr<SpriteRendererMultiColorDualPassSurfaceNormalBrush> Macchia::buildRenderer (const MacchiaRendererSettings& settings)
{
    // The surface values go on after construction, in one place for all kinds. applyTo writes none
    // of the wetness, refresh or relief fusion fields set above, so the two steps cannot overwrite
    // each other.
    auto renderer = createSpriteRenderer (settings);
    if (renderer != nullptr)
        settings.surface.applyTo (*renderer);
    return renderer;
}

//==============================================================================
void Macchia::holdFamilyLooks (PaintingLook& heldBase)
{
    // The parent goes first: the fine-detail step below starts from heldBase and
    // renderImpressionismLook as it leaves them.
    Impressionism::holdFamilyLooks (heldBase);
    renderMacchiaLook = macchia;
    if (isFineDetail())
    {
        // Starts from the live detail looks, then swaps in the three copies just taken, so that
        // the fine-detail paint is worked out from the values of this render.
        auto looks = liveDetailLooks();
        looks.painting = heldBase;
        looks.impressionism = renderImpressionismLook;
        looks.macchia = renderMacchiaLook;
        const auto held = FineDetailPaint (looks, detailTraits());
        // The results go back into the copies alone; the live settings the controls show stay as
        // they were.
        heldBase = held.painting;
        renderImpressionismLook = held.impressionism;
        renderMacchiaLook = held.macchia;
    }
    if (isWetMode())
    {
        // Comes last so that it also overrides what a fine-detail pass has set. With castShadowAO
        // at 0 the occlusion MacchiaPainting derives is 0 too, whatever the shadow strength. The
        // live look keeps its own values.
        renderMacchiaLook.castShadowSoftness = 1.0f;
        renderMacchiaLook.castShadowRelief = 1.0f;
        renderMacchiaLook.castShadowAO = 0.0f;
        renderMacchiaLook.castShadowCrown = 0.0f;
    }
}

//==============================================================================
SxImageRgbaBytes* Macchia::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    // The strokes and their composite are of one look: the render's copy (a render
    // run here takes a fresh one).
    const EffectHeldLook::Scope held (heldLook, EffectHeldLook::Scope::Copy::kept);
    PixelRect region;
    // Fills region with the part to composite. With no picture below, or with strokes of another
    // size than the output, that output is returned as it stands.
    auto* output = composite.renderStrokesIfStale (request, region);
    if (below == nullptr || output == nullptr || strokeImage == nullptr || strokeImage->width != output->width
         || strokeImage->height != output->height)
        return output;

    // Whole pixels: left and top down, right and bottom up, inside the image.
    region = PixelRect { std::floor (region.left), std::floor (region.top), std::ceil (region.right), std::ceil (region.bottom) };
    // Rounding outward turns 10.3 to 20.6 into 10 to 21, so partly touched pixels are included;
    // the clip then keeps the copies and the row loop inside the image.
    region.clipTo (output->getPixelRect());
    if (region.right < region.left || region.bottom < region.top)
        return output;

    {
        const ScopedPhase phase ("lit paint");
        const ScopedLayerRender renderLock;
        // Lock and context last only for this block. They are released in reverse order, the
        // context first, before the compositing further down.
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
        // Kept between renders while the size matches. Only the region is refreshed, so pixels
        // outside it still hold the paint of an earlier call.
        if (litPaint == nullptr || litPaint->width != output->width || litPaint->height != output->height)
            litPaint.reset (SxImageRgbaBytes::tryCreateBlank (output->width, output->height));
        // The wet-oil renderer passes this cast as well, being derived from the dual-pass class,
        // so wet and dry paint are lit by the same calls.
        auto* dual = dynamic_cast<SpriteRendererMultiColorDualPassSurfaceNormalBrush*> (spriteRenderer.get());
        if (litPaint != nullptr)
        {
            // Works on a copy because strokeImage must stay premultiplied: the next composite of
            // the same strokes starts from it again, and converting it in place would divide by
            // alpha twice.
            litPaint->copyFrom (*strokeImage, region, { region.left, region.top });
            // The dab pass leaves its colours premultiplied; the shading step lights
            // straight colour and premultiplies once for its read-back. Handed the
            // premultiplied colour it darkened every partly covered pixel twice: a grey
            // weave wherever the canvas grain thins the paint, dark rims on every dab.
            const auto span = PixelSpan::covered (region, litPaint->width, litPaint->height);
            // The span's ends are inclusive, hence the + 1: rows 4 to 9 make 6 rows. Each band
            // receives offsets from y0, with its end exclusive, so no two bands write the same
            // row.
            runRowBands (span.y1 - span.y0 + 1, span.x1 - span.x0 + 1, [&] (int first, int end)
            {
                for (int y = span.y0 + first; y < span.y0 + end; ++y)
                {
                    auto* row = getImageRow (*litPaint, y);
                    for (int x = span.x0; x <= span.x1; ++x)
                        row[x] = PackedArgb::unpremultiplied (row[x]);
                }
            });
            // Ends the timing of the copies here, so that the upload and the shading are not
            // counted in it.
            copyPhase.reset();
            if (dual != nullptr)
            {
                {
                    const ScopedPhase uploadPhase ("lit paint: colour upload");
                    // Both renderer calls get a rectangle of their own, so region reaches the
                    // composite below unchanged.
                    PixelRect uploaded = region;
                    dual->updateColorTexture (litPaint.get(), uploaded);
                }
                PixelRect unused = region;
                dual->finishPasses (litPaint.get(), unused);
            }
        }
    }
    // If the paint image could not be allocated, the region shows just the picture below, copied
    // in above.
    if (litPaint == nullptr)
        return output;

    const ScopedPhase phase ("paint composite");
    SxImageRgbaBytes* paint = litPaint.get();
    // The sub-layers work on a separate copy, so litPaint stays as the shading left it. If that
    // copy cannot be made they are skipped and the lit paint is composited directly.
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
    // The output already holds the picture below inside the region, so the paint has to go over it
    // before the layer's own composite step runs.
    compositeOver (*output, *paint, region);
    composite.overLayersBelow (request, region);

    if (request.highResolution != 0)
    {
        // From here a further call finds no strokeImage and returns the output early, unless the
        // strokes are rendered again.
        strokeImage.reset();
        litPaint.reset();
        // The renderer's full-size framebuffers and textures (colour, heights, relief,
        // shadow, shading) go too: the layers and passes after this one reuse their
        // memory, where a fresh page costs the system more than the work done on it.
        const ScopedLayerRender lock;
        // The earlier context ended with its block, and destroying the renderer frees GL objects,
        // which needs a current context.
        const ScopedGLContext gl;
        spriteRenderer.reset();
    }
    return output;
}

//==============================================================================
void Macchia::drawManualDabs (const RenderRequest& request)
{
    // Manual dabs refresh the wet canvas at an interval of 1 instead of the longer one set at
    // construction. The value stays on this renderer until a new one is built.
    if (isWetMode())
        if (auto* wet = dynamic_cast<SpriteRendererWetOilBrush*> (spriteRenderer.get()))
            wet->wetCanvasRefreshInterval = 1;
    VelmoriaEffect::drawManualDabs (request);
}

//==============================================================================
void PaintSurface::applyTo (SpriteRendererMultiColorDualPassSurfaceNormalBrush& renderer) const
{
    // Values are written as they are, without clamping. Two change name on the way: gloss becomes
    // specularStrength and occlusion becomes aoStrength. A field added to PaintSurface needs a
    // line here to reach the renderer.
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
