/*
 * Renders a transparent image for the layers above to paint on, and in the final pass lays their
 * finished painting over a canvas colour lit by a texture. Control changes, loads and new photos
 * alter the settings and, where the edge shape depends on them, set edgeDirty. A render then
 * brings the edge masks up to date, and the final pass reads the placed mask, so it relies on an
 * earlier render. Previews keep their lit canvas in canvasImage and compose in auxImage, while
 * high-resolution passes light and compose directly in outputImage. Dragging the edge draws a
 * half-size overlay under edgeLock instead of rendering.
 */
#include "finishing/canvas/CanvasEffectV2.h"

#include "finishing/canvas/EdgeCoverage.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"
#include "gpu/tiled/GpuTiledOperations.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <cmath>
#include <memory>

namespace
{
    /** The canvas height texture of a canvas style (the caller's reference; null when missing). */
    SxImageAlphaByte* loadCanvasTexture (int canvasStyle)
    {
        // Every style other than 0 selects the medium texture, so an unexpected value still names
        // a texture.
        return BundleImageCache::copyAlphaImage ("Canvas", canvasStyle == 0 ? "Canvas_Large_t" : "Canvas_Medium_t");
    }

    // Depth 0 still gives a strength of 0.25, so the relief does not vanish at the bottom of the
    // range. The random depths 0.2 to 0.5 give 1.1 to 2.375.
    float textureLightStrength (const CanvasSettings& s) noexcept   { return s.canvasDepth * 4.25f + 0.25f; }

    /** The texture drawn at the scale it is lit at, by area averaging: lighting the
        full-size texture at a fraction of its size reads its slopes a texel apart
        while a pixel steps over several, and the threads alias into a pixel grid.
        Null when no smaller texture is needed (or it cannot be made). */
    SxImageAlphaByte* textureAtScale (const SxImageAlphaByte& texture, float scale)
    {
        // Written as a negated range so that a NaN scale is turned away as well. From 0.95 up the
        // full-size texture is close enough to be lit directly.
        if (! (scale > 0.0f && scale < 0.95f))
            return nullptr;
        // Each side is kept at 8 pixels or more: a 20-pixel side at scale 0.25 would round to 5
        // and becomes 8.
        const int w = std::max (8, (int) std::lround ((float) texture.width * scale));
        const int h = std::max (8, (int) std::lround ((float) texture.height * scale));
        SxImageAlphaByte* scaled = SxImageAlphaByte::tryCreateBlank (w, h);
        if (scaled != nullptr)
            scaled->drawScaled (texture, PixelRect::ofSize (texture.width, texture.height), PixelRect::ofSize (w, h), 3);
        return scaled;
    }

    std::uint32_t canvasFillColour (const CanvasSettings& s) noexcept
    {
        // The strength becomes the alpha and replaces whatever alpha the stored colour has. The
        // fraction is cut off, so 0.5 gives 127.
        const int alpha = (int) (std::min (1.0f, std::max (0.0f, s.canvasColorStrength)) * 255.0f);
        return PackedArgb::withAlpha (s.canvasColor, (std::uint8_t) alpha);
    }

    // Turns a random value from 0 to 1 into an index below n. With n = 3, 0.5 gives 1, and exactly
    // 1.0 would give 3 but is held at 2.
    int clampIndex (float r, int n) noexcept   { return std::min (n - 1, std::max (0, (int) (r * (float) n))); }

    /** The smallest rectangle holding every pixel of the image that is not fully opaque
        (one with right below left when there is none). */
    PixelRect notOpaqueBox (const SxImageRgbaBytes& image)
    {
        // The starting values describe an empty box: the first pixel found replaces all four, and
        // an x1 still at -1 marks a box that found nothing.
        struct Box { int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1; };
        // One slot per row, of which a band uses only the slot of its first row. Bands therefore
        // write to separate boxes and need no lock.
        std::vector<Box> bands ((size_t) std::max (image.height, 0));
        runRowBands (image.height, image.width, [&] (int first, int end)
        {
            Box& box = bands[(size_t) first];
            for (int y = first; y < end; ++y)
            {
                const std::uint32_t* row = getImageRow (image, y);
                int x = 0;
                // Alpha is the low byte of a stored pixel, so this skips the opaque run at the
                // left of the row.
                while (x < image.width && (row[x] & 0xffu) == 0xffu)
                    ++x;
                if (x == image.width)
                    continue;
                int last = image.width - 1;
                // This scan needs no bounds check: the pixel at x is known not to be opaque and
                // stops it at the latest.
                while ((row[last] & 0xffu) == 0xffu)
                    --last;
                box.x0 = std::min (box.x0, x);
                box.x1 = std::max (box.x1, last);
                box.y0 = std::min (box.y0, y);
                // Rows are visited in ascending order, so the current row is the lowest one found
                // so far in this band.
                box.y1 = y;
            }
        });
        Box all;
        for (const Box& band : bands)
            if (band.x1 >= 0)
            {
                all.x0 = std::min (all.x0, band.x0);
                all.x1 = std::max (all.x1, band.x1);
                all.y0 = std::min (all.y0, band.y0);
                all.y1 = std::max (all.y1, band.y1);
            }
        // fillLitCanvas() recognises this inverted rectangle as empty. The edges are inclusive, so
        // a single pixel at (5, 7) gives left = right = 5, which is not empty.
        if (all.x1 < 0)
            return PixelRect (0.0f, 0.0f, -1.0f, -1.0f);
        return PixelRect ((float) all.x0, (float) all.y0, (float) all.x1, (float) all.y1);
    }
}

//==============================================================================
CanvasEffectV2::CanvasEffectV2()
{
    // A unit placement at the origin stands in until an image size is known. It must be set before
    // randomize(), which replaces it only when there is a working image.
    settings.edgePlacement.createFromCentreScale ({ 0.0f, 0.0f }, { 1.0f, 1.0f }, 0.0);
    settings.edgePlacement.isSelected = false;
    settings.edgePlacement.updateCorners();
    saveable = false;
    randomize();
    updateControls();
}

CanvasEffectV2::~CanvasEffectV2()
{
    // The placement tool asks this layer for its placements while it is released:
    // let it go while the layer is still whole.
    deleteTools();
    // Keeps the images from being released while another holder of edgeLock is using them. The
    // lock is let go at the end of the body, before the member edgeLock is itself destroyed.
    const juce::ScopedLock lock (edgeLock);
    underpaintRevealMask.reset();
    generatedEdgeMask.reset();
    placedEdgeMask.reset();
    canvasImage.reset();
    placementPreview.reset();
}

void CanvasEffectV2::placeEdgeOverWorkingImage()
{
    // Without a working image the placement stays as it was.
    int w = 0, h = 0;
    if (getWorkingImageSize (w, h))
        placeOverImage (settings.edgePlacement, w, h);
}

void CanvasEffectV2::writeDocumentKeys (bool withArtisticEdge)
{
    if (manager != nullptr)
        writeDocumentCanvasKeys (manager->documentSettings, settings, withArtisticEdge);
}

//==============================================================================
void CanvasEffectV2::resetToDefaults()
{
    // Assigning fresh settings would wipe the placement too, so it is carried across. randomize()
    // then centres a new one if the working image size is known.
    const auto placement = settings.edgePlacement;
    settings = CanvasSettings();
    settings.edgePlacement = placement;
    settings.edgeVariation = systemRandomFloat();
    randomize();
    updateControls();
}

void CanvasEffectV2::randomize()
{
    auto& s = settings;
    // A colour the user picked by hand has cleared this flag, so it survives randomizing.
    if (s.canvasColorFromImage)
    {
        s.canvasColorChoice = std::min (2, std::max (0, (int) (3.0f * systemRandomFloat())));
        s.canvasColorStrength = 1.0f;
        pickCanvasColorFromImage (owner != nullptr ? owner->getWorkingImage() : nullptr);
        setNeedsRender (true);
    }

    s.edgeStrokeSize = 0.75f * systemRandomFloat() + 0.25f;
    s.edgeBlend = 0.75f * systemRandomFloat() + 0.25f;
    s.canvasDepth = 0.3f * systemRandomFloat() + 0.2f;
    s.canvasScale = 0.2f * systemRandomFloat() + 0.4f;
    s.canvasStyle = (int) (2.0f * systemRandomFloat());
    s.artisticEdge = 0.25f * systemRandomFloat() + 0.2f;

    // The stored values behind the edge style combo box; 2 is not among its entries.
    static constexpr int edgeStyles[] = { 0, 1, 3 };
    s.edgeStyle = edgeStyles[clampIndex (systemRandomFloat(), 3)];
    // A second draw favours plain canvases: no edge comes up in 1/3 + 2/3 * 1/2 = 2/3 of cases,
    // and styles 1 and 3 in 1/6 each.
    if (systemRandomFloat() < 0.5f)
        s.edgeStyle = 0;

    s.edgeVariation = systemRandomFloat();
    // About three times in four the underpainting is off; otherwise its strength lies between 0.25
    // and 1.
    s.underpaintStrength = systemRandomFloat() > 0.75f ? 0.75f * systemRandomFloat() + 0.25f : 0.0f;
    s.underpaintStyle = 1 + std::min (9, (int) (10.0f * systemRandomFloat()));

    const auto channel = [] { return (std::uint8_t) std::min (255, std::max (0, (int) (256.0f * systemRandomFloat()))); };
    // Drawn into separate variables because the order in which function arguments are evaluated is
    // not fixed, and the channels would otherwise take their random values in an unspecified
    // order.
    const auto r = channel();
    const auto g = channel();
    const auto b = channel();
    s.underpaintColor = PackedArgb::fromArgb (255, r, g, b);
    edgeDirty.store (true);

    int w = 0, h = 0;
    if (getWorkingImageSize (w, h))
    {
        // The edge is between 5% of the short side smaller and 6% larger than the image. For 1000
        // by 800, d runs from -40 to 48, which moves each side up to 20 pixels inwards or 24
        // outwards.
        const float d = (float) std::min (w, h) * (0.11f * systemRandomFloat() - 0.05f);
        s.edgePlacement.createFromCentreScale ({ (float) w / 2.0f, (float) h / 2.0f }, { (float) w + d, (float) h + d }, 0.0);
        s.edgePlacement.updateCorners();
    }

    updateControls();
    if (manager != nullptr)
        manager->invalidateAll();
}

//==============================================================================
void CanvasEffectV2::destroyControls()
{
    Layer::destroyControls();
    // The tool belongs to the tool strip, so the pointer must not be kept once the controls are
    // torn down.
    placementTool = nullptr;
}

void CanvasEffectV2::updateControls()
{
    Layer::updateControls();
    showPlacementToolButton();
    if (settings.edgeStyle == 0)
    {
        // Only the placement tool is switched off when there is no edge to place; another active
        // tool is left alone.
        if (placementTool != nullptr && placementTool->isSelected() && getActiveTool() == placementTool)
            activateTool (nullptr);
        settings.edgePlacement.isSelected = false;
    }
    updateEdgeRows (true);
}

void CanvasEffectV2::controlChanged (juce::Component* component)
{
    // A null component gives an empty id that matches no branch, but the call still records an
    // undo state and requests a render.
    const auto id = component != nullptr ? component->getComponentID() : juce::String();
    auto& s = settings;

    // A hand-picked colour ends picking from the photo, so a later photo or randomize() does not
    // overwrite it.
    if (id == "canvasColorPicker")
        s.canvasColorFromImage = false;
    // Painting layers use the document-wide canvas style and scale for their own texture, so a
    // change to either makes more than this layer stale.
    if (id == "canvasStyleSegment" && manager != nullptr)
        manager->invalidateAll();
    if ((id == "canvasScaleSlider" || id == "artisticEdgeSlider") && manager != nullptr)
        manager->invalidateAll();
    writeDocumentKeys (true);

    if (id == "resetImageToolButton")
        placeEdgeOverWorkingImage();

    if (id == "edgeStyleComboBox")
        if (auto* combo = dynamic_cast<juce::ComboBox*> (component))
        {
            const int a = combo->getSelectedId();
            // Ids are one above the stored style. Choosing the current entry again changes nothing
            // here, which keeps a placement the user has moved.
            if (a != s.edgeStyle + 1)
            {
                s.edgeStyle = a - 1;
                edgeDirty.store (true);
                placeEdgeOverWorkingImage();
            }
        }

    // Only style 3 has its generated edge rebuilt for a new stroke size.
    if (id == "strokeSizeSlider" && s.edgeStyle == 3)
        edgeDirty.store (true);

    if (id == "generateEdgeButton")
    {
        s.edgeVariation = systemRandomFloat();
        edgeDirty.store (true);
    }

    // A combo box with nothing selected reports id 0, which the clamp turns into style 1.
    if (id == "oilStudyGroundStyleComboBox")
        if (auto* combo = dynamic_cast<juce::ComboBox*> (component))
            s.underpaintStyle = std::min (10, std::max (1, combo->getSelectedId()));

    // The undo state is recorded after the settings and controls have settled, so it holds the
    // finished change.
    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

//==============================================================================
void CanvasEffectV2::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    saveCanvasSettings (set, settings, { (float) w, (float) h });
}

void CanvasEffectV2::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Both caches were made from the old settings, so the next render or final pass has to build
    // them anew.
    edgeDirty.store (true);
    canvasImage.reset();

    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    loadCanvasSettings (set, settings, { (float) w, (float) h });
    writeDocumentKeys (true);

    Layer::loadSettings (set, options);
    // This has to follow loadCanvasSettings(), since the loaded flag and choice decide whether and
    // which colour is taken from the present photo.
    pickCanvasColorFromImage (owner != nullptr ? owner->getWorkingImage() : nullptr);
    updateControls();
}

void CanvasEffectV2::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    // Uses the image passed in rather than asking the owner for its working image. With a null
    // image the colour and placement stay, but the edge is still marked dirty.
    pickCanvasColorFromImage (image);
    edgeDirty.store (true);
    canvasImage.reset();
    if (image != nullptr && image->width > 0 && image->height > 0)
        placeOverImage (settings.edgePlacement, image->width, image->height);
    Layer::sourceChanged (image, flag);
}

void CanvasEffectV2::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    // The sizes are handed over in the opposite order to rescaleEditsTo(). Both leave the
    // placement alone unless both images are given.
    if (a != nullptr && b != nullptr)
        settings.edgePlacement.mapBetweenSizes ({ (float) b->width, (float) b->height }, { (float) a->width, (float) a->height }, 1);
}

void CanvasEffectV2::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    if (a != nullptr && b != nullptr)
        settings.edgePlacement.mapBetweenSizes ({ (float) a->width, (float) a->height }, { (float) b->width, (float) b->height }, 1);
}

//==============================================================================
void CanvasEffectV2::pickCanvasColorFromImage (const SxImageRgbaBytes* image)
{
    if (! settings.canvasColorFromImage || image == nullptr || image->pixels == nullptr || image->width < 1 || image->height < 1)
        return;
    const auto picks = pickDominantColours (*image);
    // Falls back to white when no colour is found and to the last pick when there are too few:
    // choice 2 with two picks uses index 1.
    settings.canvasColor = picks.empty() ? PackedArgb::fromArgb (255, 255, 255, 255)
                                         : picks[(size_t) std::min ((int) picks.size() - 1, settings.canvasColorChoice)];
}

void CanvasEffectV2::setCanvasColorFromImage (int choice)
{
    // The flag must be set before the pick, which returns early without it. If there is no image
    // yet, the choice is kept and applied when a photo arrives.
    settings.canvasColorFromImage = true;
    settings.canvasColorChoice = std::min (2, std::max (0, choice));
    settings.canvasColorStrength = 1.0f;
    pickCanvasColorFromImage (owner != nullptr ? owner->getWorkingImage() : nullptr);
    setNeedsRender (true);
}

void CanvasEffectV2::fillLitCanvas (SxImageRgbaBytes& image, float textureScale, const std::optional<PixelRect>& litRegion) const
{
    const ScopedPhase phase ("canvas relief");
    // The flat colour goes down first because the lighting works on the pixels already in the
    // image. It is also the whole result when the texture is missing or no relief is needed.
    image.fill (canvasFillColour (settings));
    if (litRegion.has_value() && (litRegion->right < litRegion->left || litRegion->bottom < litRegion->top))
        return;   // no pixel of the relief is seen
    SxRef<SxImageAlphaByte> texture (loadCanvasTexture (settings.canvasStyle));
    if (texture == nullptr)   // without the texture the canvas stays flat
        return;
    const auto light = [&] (const SxImageAlphaByte& heights, float scale)
    {
        if (litRegion.has_value())
            gpuBumpLightRegionDefault (image, heights, *litRegion, scale, textureLightStrength (settings), 1.0f, 1.0f);
        else
            gpuBumpLightDefault (image, heights, scale, textureLightStrength (settings), 1.0f, 1.0f);
    };
    // A texture already reduced is lit at scale 1, since passing textureScale again would shrink
    // it twice. If no reduced copy was made, the lighting does the scaling.
    if (SxRef<SxImageAlphaByte> scaled { textureAtScale (*texture, textureScale) })
        light (*scaled, 1.0f);
    else
        light (*texture, textureScale);
}

void CanvasEffectV2::buildCanvasImage (const SxImageRgbaBytes& size, float requestScale)
{
    canvasImage = sxAdopt (SxImageRgbaBytes::tryCreateBlank (size.width, size.height));
    // Maps canvasScale 0..1 to a texture scale of 0.125..0.375 before the request's scale is
    // applied; 0.5 gives 0.25.
    if (canvasImage != nullptr)
        fillLitCanvas (*canvasImage, (settings.canvasScale * 0.25f + 0.125f) * requestScale);
}

//==============================================================================
void CanvasEffectV2::render (const RenderRequest& request)
{
    Layer::render (request);
    // Held by pointer so that the timed phase can be ended before the canvas is built.
    auto edgePhase = std::make_unique<ScopedPhase> ("painted edge");
    // Comes before renderEdge(), which places the generated mask for this request.
    generateEdgeMask();

    const ScopedLayerRender renderLock;
    renderEdge (request);
    edgePhase.reset();
    // The old canvas may have another look or size. Only a preview builds a new one below; after a
    // high-resolution render it stays null and applyFinalPass() makes it on demand.
    canvasImage.reset();
    writeDocumentKeys (false);

    if (outputImage != nullptr)
    {
        outputImage->fill (0);
        if (request.highResolution == 0)
            buildCanvasImage (*outputImage, request.scale);
    }
}

SxImageRgbaBytes* CanvasEffectV2::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    // The kept image is reused only while it is clean and matches the image below in size. Without
    // an image below, every call renders.
    if (! needsRender() && outputImage != nullptr && below != nullptr
         && outputImage->width == below->width && outputImage->height == below->height)
        return outputImage.get();

    render (request);
    dirty = false;
    return outputImage.get();
}

SxImageRgbaBytes* CanvasEffectV2::applyFinalPass (const RenderRequest& request)
{
    const auto* composite = request.belowImage;
    const ScopedLayerRender renderLock;

    // The last steps shared by the high-resolution and preview paths; the target must already hold
    // the lit canvas.
    const auto finish = [&] (SxImageRgbaBytes& target)
    {
        auto rect = request.region.isExactlyUnset() ? target.getPixelRect() : request.region;
        rect.clipTo (target.getPixelRect());
        {
            const ScopedPhase phase ("underpainting");
            // The underpainting lies beneath the painting, so it is mixed in before the composite
            // covers it.
            applyUnderpainting (target, composite, rect);
        }
        if (composite == nullptr)
            return;
        const ScopedPhase phase ("canvas composite");
        // If an edge is chosen but its placed mask is missing, the painting is laid down whole
        // rather than left out.
        if (settings.edgeStyle != 0 && placedEdgeMask != nullptr)
            blendThroughMask (target, *composite, *placedEdgeMask, rect);
        else
            compositeOver (target, *composite, rect);
    };

    if (request.highResolution != 0)
    {
        freeAuxImage();
        if (outputImage == nullptr)
            return nullptr;
        // The painting is laid over the whole canvas without the edge: where it is fully
        // opaque it replaces the canvas pixel, so only the relief under the rest is lit.
        std::optional<PixelRect> seen;
        const auto whole = outputImage->getPixelRect();
        const bool wholeRegion = request.region.isExactlyUnset()
                              || (request.region.left <= whole.left && request.region.top <= whole.top
                                  && request.region.right >= whole.right && request.region.bottom >= whole.bottom);
        // Skipping hidden relief needs all of these conditions. An edge can uncover canvas under
        // opaque paint, a partial region leaves canvas bare outside it, and differing sizes would
        // put the box over the wrong pixels. Otherwise seen stays unset and the whole relief is
        // lit.
        if (settings.edgeStyle == 0 && composite != nullptr && wholeRegion
             && composite->width == outputImage->width && composite->height == outputImage->height)
            seen = notOpaqueBox (*composite);
        fillLitCanvas (*outputImage, 0.25f * request.scale, seen);
        finish (*outputImage);
        dirty = true;   // the output no longer holds the transparent stack image
        return outputImage.get();
    }

    prepareAuxImage (request);
    if (auxImage == nullptr)
        return nullptr;
    auxImage->fill (0);

    // The canvas of the last preview render; when a high-resolution render or a load
    // dropped it, build it again instead of laying the painting over nothing.
    if (canvasImage == nullptr || canvasImage->width != auxImage->width || canvasImage->height != auxImage->height)
        buildCanvasImage (*auxImage, request.scale);

    auto rect = request.region.isExactlyUnset() ? auxImage->getPixelRect() : request.region;
    rect.clipTo (auxImage->getPixelRect());
    // Only the requested rectangle is filled; the rest of the auxiliary image stays transparent.
    // The canvas can still be null here if it could not be allocated.
    if (canvasImage != nullptr)
        auxImage->copyFrom (*canvasImage, rect, { rect.left, rect.top });
    finish (*auxImage);
    return auxImage.get();
}

//==============================================================================
std::vector<SxPlacement*> CanvasEffectV2::getPlacements (LayerTool*)
{
    if (settings.edgeStyle == 0)
        return {};
    // The tool gets a pointer into this layer's own settings, so its edits take effect directly
    // and the layer must outlive its use.
    return { &settings.edgePlacement };
}

void CanvasEffectV2::placementChanged (LayerTool* tool, const SxTransform&, const SxTransform&, bool isFinal)
{
    if (settings.edgeStyle == 0)
        return;

    if (isFinal)
    {
        // The overlay is taken from the tool before the preview is released, because the tool was
        // given a pointer to that image.
        if (placementTool != nullptr)
            placementTool->setOverlayImage (nullptr);
        {
            // The inner scope frees the lock before the undo state and render request, so neither
            // runs while it is held.
            const juce::ScopedLock lock (edgeLock);
            placementPreview.reset();
        }
        updateControls();
        pushUndoState();
        requestRender (nullptr);
        return;
    }

    // The generated mask is read below on the message thread while a render thread may want to
    // replace it, so the lock covers the whole drawing of the preview.
    const juce::ScopedLock lock (edgeLock);
    if (placementPreview == nullptr)
    {
        // Half the output size, cut to whole pixels (1001 gives 500), and 1 by 1 when there is no
        // output. The image is created once and reused for the rest of the drag.
        const int pw = outputImage != nullptr ? (int) ((float) outputImage->width * 0.5f) : 0;
        const int ph = outputImage != nullptr ? (int) ((float) outputImage->height * 0.5f) : 0;
        placementPreview = sxAdopt (SxImageRgbaBytes::tryCreateBlank (std::max (1, pw), std::max (1, ph)));
        if (placementPreview == nullptr)
            return;
    }
    // Matching a non-null tool against placementTool also proves placementTool non-null for the
    // call at the end.
    if (generatedEdgeMask == nullptr || tool == nullptr || tool != placementTool)
        return;

    auto& preview = *placementPreview;
    preview.fill (0);
    // Works on a copy so that the real placement stays in full-size coordinates. A centre of (500,
    // 400) and size of 1000 by 800 become (250, 200) and 500 by 400, with the same orientation.
    SxPlacement half = settings.edgePlacement;
    half.createFromCentreScale ({ half.center.x * 0.5f, half.center.y * 0.5f }, { half.scale.x * 0.5f, half.scale.y * 0.5f },
                                half.orientation);
    half.updateCorners();

    const float minX = std::min ({ half.c0.x, half.c1.x, half.c2.x, half.c3.x });
    const float maxX = std::max ({ half.c0.x, half.c1.x, half.c2.x, half.c3.x });
    const float minY = std::min ({ half.c0.y, half.c1.y, half.c2.y, half.c3.y });
    const float maxY = std::max ({ half.c0.y, half.c1.y, half.c2.y, half.c3.y });
    // The box around the rotated corners limits the loop, and clamping it to the preview keeps the
    // writes inside. An edge dragged well outside leaves an empty range.
    const int x0 = std::max (0, (int) minX), x1 = std::min (preview.width - 1, (int) maxX);
    const int y0 = std::max (0, (int) minY), y1 = std::min (preview.height - 1, (int) maxY);
    const auto& mask = *generatedEdgeMask;

    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
        {
            float u = (float) x, v = (float) y;
            half.canvasToUnit (u, v);
            // Corners of the box can lie outside a rotated edge and are skipped. Keeping u and v
            // below 1 also keeps the mask index in range: 0.999 of a width of 200 reads column
            // 199.
            if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;
            const int m = mask.pixels[(size_t) (int) (v * (float) mask.height) * (size_t) mask.width + (size_t) (int) (u * (float) mask.width)];
            // With the shift below, this is a rounded m * 100 / 255, so the black overlay stays
            // translucent: a mask value of 255 gives alpha 100 and 128 gives 50.
            const int h = m * 100 + 128;
            preview.setPixel (PackedArgb::fromArgb ((std::uint8_t) ((h + (h >> 8)) >> 8), 0, 0, 0), x, y);
        }
    placementTool->setOverlayImage (&preview);
}
