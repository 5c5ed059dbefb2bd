/*
 * Paints the effect's strokes and lays them over the picture below. render takes a fresh copy of
 * the look and lets renderStrategy prepare inputs, lay out strokes, paint dabs and finish, with
 * the manual dabs drawn before the finish. getRenderedImage has stale strokes rendered and then
 * composites them, their shades and the after sub-layers into the output. The methods that serve a
 * render read heldLook rather than the live look, so a control moved meanwhile can't mix two looks
 * in one picture. sourceChanged and freeCachedImages drop what was derived from an earlier source.
 */
#include "layers/effect/VelmoriaEffect.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/GridPaintingRender.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/pipeline/DabPass.h"
#include "layers/effect/pipeline/GridStrokeLayout.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/effect/pipeline/StageImages.h"
#include "layers/effect/pipeline/StrokeScale.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"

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
void VelmoriaEffect::startBundlePreload()
{
    // Only the base's own hooks are known to read these pictures: a style's hooks may
    // read others, and decoding those ahead would only cost memory.
    if (! traits().rendersWithTheBaseHooksOnly)
        return;
    const auto table = getBrushStyleTable();
    // The index is held inside the table, so a style of 99 in a table of 12 takes the last entry,
    // and an empty table gives null. The entry points into the local table and is valid only
    // during this call.
    const auto* entry = table.empty() ? nullptr : &table[(size_t) juce::jlimit (0, (int) table.size() - 1, look.brushStyle)];
    stages->preload.start (entry, look.brushStyle, manager != nullptr, DabPass::documentCanvas (manager).style);
}

std::vector<BrushStyleEntry> VelmoriaEffect::getBrushStyleTable() const
{
    return allaPrimaBrushStyles();
}

// The style comes from the held look, so the sheet matches the rest of the picture being rendered;
// any nonzero preview value asks for the preview version.
StyleBrushSheet VelmoriaEffect::loadStyleBrushSheet (const RenderRequest& request) const
{
    return loadBrushStyleSheet (getBrushStyleTable(), heldLook.look().brushStyle, request.preview != 0);
}

std::unique_ptr<SpriteSheet> VelmoriaEffect::loadFadeTextures() const
{
    return stages->fades.load();
}

void VelmoriaEffect::applyOverlayTexture (SxImageRgbaBytes&, const RenderRequest&)
{
    // No effect of this family lays the artistic finish over its colour source: the
    // texture is only read where traits().overlayTexture is set.
    const auto& look = heldLook.look();
    if (! traits().overlayTexture || look.overlayTextureFileName.isEmpty() || look.overlayStrength == 0.0f)
        return;
}

// Fills colorSource for a picture of the size of the image below. A source photo that is missing
// or of another size is replaced by the image below, so the stage gets a photo of matching size in
// either case.
bool VelmoriaEffect::makeColourSource (const RenderRequest& request, const SxImageRgbaBytes& below, float saturation,
                                       std::function<void (SxImageRgbaBytes&)> enhance)
{
    const int W = below.width, H = below.height;
    const auto* photo = getSourceImage (request);
    if (photo == nullptr || photo->width != W || photo->height != H)
        photo = &below;
    // The base image is optional, and one of a different size is treated as if there were none.
    const bool withBase = request.baseImage != nullptr && request.baseImage->width == W && request.baseImage->height == H;
    const ColourSourceStage::Inputs inputs { *photo, withBase ? request.baseImage : nullptr, saturation,
                                             traits().rendersWithTheBaseHooksOnly, request, std::move (enhance) };
    return stages->colourSource.make (colorSource, inputs, [this, &request] (SxImageRgbaBytes& fresh)
                                                           { applyOverlayTexture (fresh, request); });
}

// Creates the mask that says where strokes may go; the caller owns it. Its size is that of the
// output, or of the image below when there is no output yet. Null means that neither exists or
// that the memory ran out.
SxImageAlphaByte* VelmoriaEffect::buildMask (const RenderRequest& request)
{
    const auto* size = outputImage != nullptr ? outputImage.get() : request.belowImage;
    if (size == nullptr)
        return nullptr;
    auto* mask = SxImageAlphaByte::tryCreateBlank (size->width, size->height);
    if (mask == nullptr)
        return nullptr;
    // Style 0 opens the whole picture with 255, style 1 leaves the mask blank, and other values
    // paint the selection into it.
    const int fillStyle = heldLook.look().strokeFillStyle;
    if (fillStyle == 0)
        mask->fill (255);
    else if (fillStyle != 1)
        selective->paintSelection (*mask);
    return mask;
}

//==============================================================================
void VelmoriaEffect::paintDepthPass (SxImageRgbaBytes& strokeTarget, const std::vector<Sprite*>&, SpriteSheet& sheet,
                                     const RenderRequest& request, int)
{
    const auto& painting = heldLook.look();
    const DepthReliefPass::Look look { painting.brushStyle, painting.mBrushSize, painting.mVariation, painting.bristleDepth };
    stages->relief.paint (strokeTarget.width, strokeTarget.height, sheet, look, paintingStrokeScale (request.scale),
                          request.preview != 0, bristleShade);
}

//==============================================================================
PaintingRenderFrame::PaintingRenderFrame (const RenderRequest& r, const PaintingLook& l, int w, int h)
    : request (r), look (l), width (w), height (h)
{
}

PaintingRenderFrame::~PaintingRenderFrame() = default;

void VelmoriaEffect::render (const RenderRequest& request)
{
    SubLayer::render (request);
    // Held to the end of the method, so the inputs, the dabs and the manual dabs are painted under
    // one lock.
    const ScopedLayerRender renderLock;

    // The look of this picture: a control moved from here on paints the next one.
    const EffectHeldLook::Scope held (heldLook, EffectHeldLook::Scope::Copy::fresh);

    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return;
    PaintingRenderFrame frame (request, held.look(), below->width, below->height);
    auto& family = *renderStrategy;

    startStopwatchA();
    // Inputs, strokes, dabs, the manual dabs over them, then what the family draws last.
    if (! family.prepareInputs (frame))
        return;
    family.layOutStrokes (frame);
    family.paintDabs (frame);
    if (family.drawsManualDabs())
        drawManualDabs (request);
    family.finish (frame);
    logStopwatchA ("Finished");
}   // the render lock closes the filter graph's open acquisitions

//==============================================================================
SxImageRgbaBytes* VelmoriaEffect::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    // The strokes and their composite are of one look: the render's copy (a render
    // run here takes a fresh one).
    const EffectHeldLook::Scope held (heldLook, EffectHeldLook::Scope::Copy::kept);
    PixelRect region;
    // Renders the strokes if needed and sets the region to composite. An inverted region means
    // there is nothing to composite, and the output is returned as it is.
    auto* output = composite.renderStrokesIfStale (request, region);
    if (below == nullptr || output == nullptr || region.right < region.left || region.bottom < region.top)
        return output;

    const ScopedPhase phase ("stroke composite");
    // The region starts again from the picture below, so compositing twice doesn't lay the strokes
    // over themselves. If the stroke image is missing or of another size, this plain copy is the
    // result.
    output->copyFrom (*below, region, { region.left, region.top });
    if (strokeImage == nullptr || strokeImage->width != output->width || strokeImage->height != output->height)
        return output;

    const bool shadeCopy = traits().shadesStrokeCopy();
    // The after sub-layers work on a copy, so strokeImage stays unchanged and can be composited
    // again. If no copy can be made, the strokes go straight onto the output, the shades are
    // applied there, and the after sub-layers are left out.
    if (auto* afterImage = unpremultipliedCopy (strokeImage.get(), region, shadeCopy))
    {
        if (shadeCopy)
            addStrokeShades (*afterImage, region);
        RenderRequest sub = request;
        // The sub-layers get their own request limited to the composited region, as the caller's
        // request must not change.
        sub.region = region;
        applyAfterSubLayers (sub, afterImage);
        compositeOver (*output, *afterImage, region);
    }
    else
    {
        compositePremultipliedOver (*output, *strokeImage, region);
        addStrokeShades (*output, region);
    }

    composite.overLayersBelow (request, region);

    if (request.highResolution != 0)
    {
        // A high resolution picture gives up its stroke image once composited, so the strokes have
        // to be rendered again before another composite can show them.
        strokeImage.reset();
        // Without the stroke image nothing paints into the full-size framebuffer again:
        // it goes back to the pool for the passes of the layers above.
        if (spriteRenderer != nullptr)
        {
            // The context has to be current before the renderer may release its GL resources.
            const ScopedGLContext gl;
            spriteRenderer->releaseGLResources();
        }
    }
    return output;
}

// Applies the canvas shade and then the bristle shade, each at full strength and only inside the
// region. Either may be missing and is then skipped.
void VelmoriaEffect::addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region)
{
    if (const auto* canvasShade = stages->canvasShade.shade())
        applyShadeOffset (image, *canvasShade, 1.0f, &region);
    if (bristleShade != nullptr)
        applyShadeOffset (image, *bristleShade, 1.0f, &region);
}

//==============================================================================
void VelmoriaEffect::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    SubLayer::sourceChanged (image, flag);
    freeCachedImages();
    manualMaskStrokes.clear();
    focusEllipses.clear();

    // With the ellipses gone, "Delete Detail" has nothing to delete and the detail
    // size nothing to size.
    if (auto* remove = controlRows.findControl ("removeEllipseTool"))
        remove->setEnabled (false);
    if (auto* detail = controlRows.findControl ("detailBrushSizeSlider"))
        detail->setEnabled (! focusEllipses.empty());
}

// Drops what can be made again. Until the next render strokeImage is null, which paintSegment and
// getRenderedImage both test for; paintSegment rebuilds manualBrush when it next needs it.
void VelmoriaEffect::freeCachedImages()
{
    SubLayer::freeCachedImages();
    strokeImage.reset();
    manualBrush.reset();
    stages->relief.forgetSheet();
    stages->fades.forget();
}

