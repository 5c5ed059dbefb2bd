/*
 * Paints the signature as brush dabs in an image of its own and lays that over the image below.
 * paintSignature turns the settings into a mask fitted inside the image, scatters dabs over a
 * jittered grid, keeps those that land on the mask, then renders, lights and composites them.
 * getRenderedImage repaints when the layer is dirty or the sizes differ; otherwise it lays the
 * kept signatureImage over the requested region again. Each mask made is also published as a copy
 * under maskCopyLock, from which a drag of the placement tool draws its quarter-size preview.
 */
#include "finishing/signature/VelmoriaSignatureLayer.h"

#include "finishing/signature/SignatureBox.h"
#include "finishing/signature/SignatureColourSource.h"
#include "finishing/signature/SignatureMask.h"

#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "layers/effect/BundleImageCache.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "imaging/TensorFields.h"
#include "imaging/parallel/RowBands.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>
#include <future>

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;

    /** The smallest box holding every pixel above 0 of a mask (0, 0, 0, 0 for an empty one). */
    struct MaskBox { int x0 = 0, y0 = 0, x1 = 0, y1 = 0; };

    MaskBox nonZeroBox (const SxImageAlphaByte& mask)
    {
        // The box starts inside out, so the first row with a pixel above 0 sets all four sides; x1
        // still at -1 after the scan means that no row had one.
        MaskBox box { mask.width, mask.height, -1, -1 };
        for (int y = 0; y < mask.height; ++y)
        {
            const std::uint8_t* row = mask.pixels + (std::size_t) y * (std::size_t) mask.width;
            int x = 0;
            while (x < mask.width && row[x] == 0)
                ++x;
            if (x == mask.width)
                continue;
            // Needs no bounds check: the scan from the left has already found a pixel above 0 in
            // this row, so the walk back stops there at the latest.
            int last = mask.width - 1;
            while (row[last] == 0)
                --last;
            box.x0 = std::min (box.x0, x);
            box.x1 = std::max (box.x1, last);
            box.y0 = std::min (box.y0, y);
            box.y1 = y;
        }
        if (box.x1 < 0)
            return {};
        return box;
    }

    /** The frames of the signature's brush sheet, without its picture (a null sheet when
        the bundle lacks them): enough to size the dabs. */
    juce::String brushAtlasText()
    {
        if (const auto atlas = ContentBundle::readBundleEntry ("Brushes_02", "Brushes_05_Atlas"))
            return juce::String::createStringFromData (atlas->getData(), (int) atlas->getSize());
        return {};
    }

    /** The look's placement fitted inside a W x H image so that the paint of the dabs
        around the box stays off the image's edge. */
    SxPlacement placeInside (const SignatureSettings& look, int W, int H, float s, const SpriteSheet& frames)
    {
        const float D = signatureDabSize (look, look.edgePlacement.scale.x, (float) W, s);
        // The reach of a dab grows with its size and jitter, so it is worked out from the look
        // being painted; one more pixel is kept as a margin.
        return fitPlacementInside (look.edgePlacement, W, H, signatureDabReach (frames, D, look.sizeVariation) + 1.0f);
    }
}

//==============================================================================
VelmoriaSignatureLayer::VelmoriaSignatureLayer()
{
    opacitySliderShown = true;
    // Truncation gives 0, 1 or 2: a draw of 0.7 becomes 2.1 and so 2, right alignment.
    settings.alignmentMode = (int) (systemRandomFloat() * 3.0f);
    settings.currentSelectedFont.startFromDraw (systemRandomFloat());   // the font is named when first read
    // A unit box stands in until sourceChanged or loadSettings places the signature on a real
    // image.
    settings.edgePlacement.createFromCentreScale ({ 0.0f, 0.0f }, { 1.0f, 1.0f }, 0.0);
    randomize();
}

VelmoriaSignatureLayer::~VelmoriaSignatureLayer()
{
    // The placement tool asks this layer for its placements while it is released:
    // let it go while the layer is still whole.
    deleteTools();
}

std::shared_ptr<const SxImageAlphaByte> VelmoriaSignatureLayer::getSignatureMask() const
{
    // The lock covers just the copying of the pointer. The caller then shares ownership, so its
    // mask stays alive when a render publishes another one.
    const std::lock_guard<std::mutex> hold (maskCopyLock);
    return signatureMaskCopy;
}

void VelmoriaSignatureLayer::destroyControls()
{
    {
        const std::lock_guard<std::mutex> hold (maskCopyLock);
        signatureMaskCopy.reset();
    }
    dragPreview.reset();
    placementTool = nullptr;
    unappliedEdits = false;
    Layer::destroyControls();
}

void VelmoriaSignatureLayer::resetToDefaults()
{
    settings.sigStyle = SignatureSettings::typed;
    settings.sigColor = 0xffffffffu;
    settings.overlayTextureFileName = "Artistic_01";
    unappliedEdits = false;
    // Brush size, density, strengths, seed and size variation come from here; the text, font,
    // alignment, placement and drawn strokes keep their values through a reset.
    randomize();
}

void VelmoriaSignatureLayer::randomize()
{
    settings.sigStyle = SignatureSettings::typed;
    unappliedEdits = false;
    // Each range is offset plus span: the brush size falls in 0.125 to 0.375, the thickness in
    // 0.25 to 0.75, the size variation in 0.25 to 0.6 and the paint opacity in 0.75 to 1.
    settings.mBrushSize = 0.125f + 0.25f * systemRandomFloat();
    settings.brushThickness = 0.25f + 0.5f * systemRandomFloat();
    settings.overlayStrength = 0.25f + 0.75f * systemRandomFloat();
    settings.overlayTextureFileName = "Artistic_01";
    settings.seed = 100.0f * systemRandomFloat();
    settings.sizeVariation = 0.25f + 0.35f * systemRandomFloat();
    settings.sigColorStrength = 0.75f + 0.25f * systemRandomFloat();
    updateControls();
    if (manager != nullptr)
        manager->invalidateAll();
}

//==============================================================================
StrokePoint VelmoriaSignatureLayer::workingImageSize() const
{
    // The owner's working image comes first and the layer's last output second. With neither the
    // size is 0 x 0, which centres a default placement on the origin.
    if (owner != nullptr)
        if (const auto* image = owner->getWorkingImage())
            return { (float) image->width, (float) image->height };
    if (outputImage != nullptr)
        return { (float) outputImage->width, (float) outputImage->height };
    return { 0.0f, 0.0f };
}

SxPlacement VelmoriaSignatureLayer::paintedPlacement (int width, int height, float scale) const
{
    SpriteSheet frames;
    frames.loadAtlas (nullptr, brushAtlasText(), 1.0f);
    // Takes the same steps as paintSignature (stored look, full-scale frames, placeInside), so
    // that the box reported is the box painted. The two must change together.
    return placeInside (storedSignatureLook (settings), width, height, scale, frames);
}

void VelmoriaSignatureLayer::recentre()
{
    placeSignatureDefault (settings.edgePlacement, workingImageSize());
}

void VelmoriaSignatureLayer::controlChanged (juce::Component* component)
{
    if (component != nullptr && component->getComponentID() == "resetImageToolButton")
    {
        // This button moves the stored placement and leaves at once, without the undo state and
        // render request that end this method.
        recentre();
        return;
    }
    if (adjustPageControlChanged (component))
        return;
    unappliedEdits = false;
    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

void VelmoriaSignatureLayer::editText (const juce::String& newText)
{
    settings.text = newText;
    // Typing requests no render: the edit stays marked as unapplied until controlChanged or a
    // render clears the mark.
    unappliedEdits = true;
    updateControls();
}

void VelmoriaSignatureLayer::chooseFont (int itemId)
{
    // Assigning an ID drops a pending random draw, so the fonts need not be surveyed for it.
    // Unlike editText this requests a render at once, but it pushes no undo state.
    settings.currentSelectedFont = itemId;
    unappliedEdits = true;
    requestRender (nullptr);
}

void VelmoriaSignatureLayer::applyDrawnStrokes (const std::vector<std::vector<StrokePoint>>& lists)
{
    // The strokes replace the earlier ones but sigStyle is left alone, and makeSignatureMask uses
    // them only while that is set to drawn.
    settings.drawLists = lists;
    unappliedEdits = false;
    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

void VelmoriaSignatureLayer::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    // The placement is written relative to the working image's size, so loadSettings passes that
    // size as well.
    saveSignatureSettings (set, settings, workingImageSize());
}

void VelmoriaSignatureLayer::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    loadSignatureSettings (set, settings, workingImageSize());
    Layer::loadSettings (set, options);
    updateControls();
}

void VelmoriaSignatureLayer::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    resetDrawingMask();
    // A new image discards the current placement, so a placement meant to survive has to be loaded
    // or set after this call.
    if (image != nullptr)
        placeSignatureDefault (settings.edgePlacement, { (float) image->width, (float) image->height });
}

void VelmoriaSignatureLayer::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    if (a != nullptr && b != nullptr)
    {
        // The sizes are passed in the opposite order to rescaleEditsTo, which makes the two
        // methods opposite mappings for the same pair of images.
        settings.edgePlacement.mapBetweenSizes ({ (float) b->width, (float) b->height }, { (float) a->width, (float) a->height }, 1);
        settings.edgePlacement.updateCorners();
    }
}

void VelmoriaSignatureLayer::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    if (a != nullptr && b != nullptr)
    {
        settings.edgePlacement.mapBetweenSizes ({ (float) a->width, (float) a->height }, { (float) b->width, (float) b->height }, 1);
        settings.edgePlacement.updateCorners();
    }
}

//==============================================================================
void VelmoriaSignatureLayer::placementChanged (LayerTool* tool, const SxTransform&, const SxTransform&, bool isFinal)
{
    if (isFinal)
    {
        // The tool was given a bare pointer to dragPreview, so it has to let go of it before the
        // image is released below.
        if (placementTool != nullptr)
            placementTool->setOverlayImage (nullptr);
        dragPreview.reset();
        updateControls();
        pushUndoState();
        requestRender (nullptr);
        return;
    }
    // The render thread replaces the mask while a drag goes on: the drag keeps the one
    // it started drawing with.
    const auto maskInUse = getSignatureMask();
    if (maskInUse == nullptr || tool == nullptr || tool != placementTool || outputImage == nullptr)
        return;

    // Made on the first move and reused until the drag ends. A 4000 x 3000 output gives a 1000 x
    // 750 preview; sides under 4 pixels are raised to 1.
    if (dragPreview == nullptr)
        dragPreview = sxAdopt (SxImageRgbaBytes::tryCreateBlank (std::max (1, outputImage->width / 4),
                                                                 std::max (1, outputImage->height / 4)));
    if (dragPreview == nullptr)
        return;
    // Clears what the previous move drew, which would otherwise stay as a trail.
    dragPreview->fill (0);

    // The scaling is done on a copy, so the stored placement stays in full image pixels. The
    // orientation needs no scaling.
    SxPlacement quarter (settings.edgePlacement);
    quarter.center = { quarter.center.x * 0.25f, quarter.center.y * 0.25f };
    quarter.scale = { quarter.scale.x * 0.25f, quarter.scale.y * 0.25f };
    quarter.updateCorners();
    PixelRect bounds = quarter.getBounds();
    bounds.clipTo (dragPreview->getPixelRect());
    const auto& mask = *maskInUse;
    for (int y = (int) bounds.top; y <= (int) bounds.bottom; ++y)
        for (int x = (int) bounds.left; x <= (int) bounds.right; ++x)
        {
            float u = (float) x, v = (float) y;
            quarter.canvasToUnit (u, v);
            // A turned box does not fill its bounds, so pixels outside it are skipped. The
            // half-open range also keeps the mask index valid: u = 0.999 on a mask 800 wide reads
            // column 799.
            if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;
            const int m = mask.pixels[(size_t) (int) (v * (float) mask.height) * (size_t) mask.width + (size_t) (int) (u * (float) mask.width)];
            // Integer form of m * 155 / 255: full coverage of 255 gives an alpha of 155, and the
            // 170 of solid typed glyphs gives 103.
            const int t = 155 * m + 128;
            dragPreview->setPixel (PackedArgb::fromArgb ((std::uint8_t) ((t + t / 256) / 256), 0, 0, 0), x, y);
        }
    placementTool->setOverlayImage (dragPreview.get());
}

//==============================================================================
void VelmoriaSignatureLayer::render (const RenderRequest& request)
{
    paintSignature (request, true);
}

void VelmoriaSignatureLayer::paintSignature (const RenderRequest& request, bool composeOutput)
{
    Layer::render (request);
    // Held until the method returns, so it also spans the seeding and use of the shared random
    // sequence.
    const ScopedLayerRender renderLock;

    unappliedEdits = false;
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return;
    const int W = below->width, H = below->height;
    const float s = request.scale;
    // Set before the early returns below, so a render that stops there reports no dabs.
    lastDabCount = 0;

    // The brush picture comes from the decoded pictures the painting layers share; when
    // it is not decoded yet, that happens on a thread of its own while the mask and its
    // tensors are made (the decode costs as much as the tensors).
    const bool preview = request.preview != 0;
    // The future's destructor waits for the thread, so an early return still waits for the decode.
    // The task returns an owning reference, so a picture that nobody collects is released.
    auto brushPicture = std::async (std::launch::async, [group = juce::String (preview ? "Brushes_02_Small" : "Brushes_02")]
    {
        return sxAdopt (BundleImageCache::copyImage (group, "Brushes_05"));
    });

    // Skipped when getRenderedImage is going to write the whole output again from the image below.
    if (composeOutput)
        outputImage->copyFrom (*below, below->getPixelRect(), { 0.0f, 0.0f });
    // The photo's colours without alpha (what fading the alpha away and multiplying by the
    // photo's alpha leave), copied in one pass.
    signatureImage = sxAdopt (SxImageRgbaBytes::createUncleared (W, H));
    {
        auto& image = *signatureImage;
        // The image was created uncleared, so the bands have to write every pixel. Alpha is the
        // low byte: 0x336699ff becomes 0x33669900.
        runRowBands (H, W, [&image, below] (int first, int end)
        {
            const std::uint32_t* from = below->pixels + (size_t) first * (size_t) image.width;
            for (std::uint32_t* p = image.pixels + (size_t) first * (size_t) image.width,
                              * e = image.pixels + (size_t) end * (size_t) image.width; p != e; ++p, ++from)
                *p = *from & 0xffffff00u;
        });
    }
    // Covers the whole image until the dabs' rectangle is known. A return before that leaves a
    // fully transparent signatureImage, which is correct over any region.
    paintedRegion = PixelRect::ofSize (W, H);

    // The look as the saved settings give it back: a layer loaded from them paints
    // these same bytes. The box is kept inside the image with room for the dabs around
    // it, whatever the placement and the image's size and shape: a signature cut by
    // the picture's edge is never what was meant. The signature mask at that box's
    // size, placed on the image.
    settings.edgePlacement.updateCorners();
    // The fitting below changes this copy, so the placement the user chose is kept even when it
    // has to be painted elsewhere.
    SignatureSettings look = storedSignatureLook (settings);
    const juce::String atlasText = brushAtlasText();
    {
        // Loaded without a picture, so the box can be fitted before the decode finishes, and at
        // full scale for previews too.
        SpriteSheet frames;
        frames.loadAtlas (nullptr, atlasText, 1.0f);
        look.edgePlacement = placeInside (look, W, H, s, frames);
    }
    auto& placement = look.edgePlacement;
    juce::String message;
    // Fractions of the box are cut off: 266.8 x 70.2 gives a mask of 266 x 70. A side below 1
    // gives no mask; the placed mask then stays blank and no dab is kept.
    SxRef<SxImageAlphaByte> mask = makeSignatureMask (look, (int) placement.scale.x, (int) placement.scale.y, &message);
    // A message equal to the last render's is not logged again, so repeated renders with the same
    // missing font write one line.
    if (message.isNotEmpty() && message != fontMessage)
        juce::Logger::writeToLog (message);
    fontMessage = message;
    {
        // The clone is made before the lock is taken. As copy is declared before hold, the old
        // mask swapped into it is released after the lock, which keeps the time a drag may wait
        // short.
        std::shared_ptr<const SxImageAlphaByte> copy;
        if (mask != nullptr)
            copy = sxAdopt (mask->clone());
        const std::lock_guard<std::mutex> hold (maskCopyLock);
        std::swap (signatureMaskCopy, copy);
    }

    placedMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (placedMask == nullptr)
        return;
    if (mask != nullptr)
        placement.drawAlphaImage (*placedMask, *mask, std::nullopt, false, request.highResolution != 0, 1.0f);
    mask.reset();

    auto colourPhase = std::make_unique<ScopedPhase> ("signature colour source");
    // Only dabs over the placed mask are kept: the colour source is made for its box.
    const MaskBox box = nonZeroBox (*placedMask);
    int fitWidth = 0, fitHeight = 0;   // preview renders read the colour source at full size
    if (request.preview == 0)
    {
        const PixelRect reference = getBrushReferenceBounds();
        fitWidth = (int) (reference.right * 0.75f - reference.left);
        fitHeight = (int) (reference.bottom * 0.75f - reference.top);
    }
    // The base image is used only when its size matches exactly, since the colour source is
    // addressed in the coordinates of the W x H image.
    const auto* photo = request.baseImage != nullptr && request.baseImage->width == W && request.baseImage->height == H
                            ? request.baseImage : nullptr;
    const SignatureColourSource colourSource = makeSignatureColourSource (photo, look.sigColor, W, H, fitWidth,
                                                                          fitHeight, box.x0, box.y0, box.x1, box.y1);
    // The output already holds the image below if it was asked for, and the signature stays
    // transparent.
    if (colourSource.image == nullptr)
        return;
    colourPhase.reset();

    cimg_library::CImg<float> tensors;
    {
        const ScopedPhase phase ("signature tensors");
        computeEdgeTensorsAlpha (tensors, *placedMask, 1.75f, 1.0f, false, false);
    }

    SpriteSheet sheet;
    // Without atlas text or a picture the sheet stays unloaded, and the check on its frame count
    // below skips the dabs. The small preview picture uses the same atlas text, scaled by 0.25.
    if (atlasText.isNotEmpty())
        if (SxRef<SxImageRgbaBytes> picture = brushPicture.get())
            sheet.loadAtlas (picture.release(), atlasText, preview ? 0.25f : 1.0f);

    // Maps a thickness of 0 to 1 onto a density factor of 0.6 to 1.2.
    const float v = look.brushThickness * 0.6f + 0.6f;
    const float D = signatureDabSize (look, placement.scale.x, (float) W, s);
    const float m = sheet.smallestFrameExtent ({ D, D });
    const int frames = sheet.getNumFrames();

    // Restarting the sequence from the look makes the dabs repeatable. The seed is rounded, so
    // 41.6 and 42 paint the same pattern.
    seedSharedRandom ((std::int32_t) std::round (look.seed));
    // With W = 2000, m = 50 and v = 0.9 this is 40 * 1.35625 * 0.9 = 48.8, cut to 48 columns about
    // 41.7 pixels apart: closer than the smallest frame extent, so neighbouring dabs overlap.
    const int columns = (int) ((float) W / m * 1.35625f * v);
    const int rows = (int) ((float) H / m * 1.35625f * v);

    auto strokePhase = std::make_unique<ScopedPhase> ("signature strokes");
    SpriteList dabs;
    if (frames > 0 && columns > 0 && rows > 0 && ! tensors.is_empty())
    {
        dabs.sprites.reserve ((size_t) (rows + 2) * (size_t) (columns + 2));
        const float columnStep = (float) W / (float) columns, rowStep = (float) H / (float) rows;
        const float tx = (float) tensors.width() / (float) W, ty = (float) tensors.height() / (float) H;
        // The grid runs one step past the far edges, hence the two extra rows and columns in the
        // reserve.
        for (int i = 0; i <= rows + 1; ++i)
            for (int j = 0; j <= columns + 1; ++j)
            {
                const int yb = (int) ((float) i * rowStep), xb = (int) ((float) j * columnStep);
                // Every grid point takes five values in a fixed order, even when its dab is
                // dropped later, so moving the mask does not shift the values of the other points.
                // Adding, removing or reordering a draw changes the whole pattern.
                const float r1 = sharedRandomFloat(), r2 = sharedRandomFloat();
                // The mask can only lower the opacity, so at this strength no dab could pass the
                // 0.01 test below.
                if (look.sigColorStrength <= 0.01f)
                    continue;
                auto dab = std::make_unique<Sprite>();
                dab->setCanvasStrength ((sharedRandomFloat() * 0.75f + 0.15f) * 0.625f);
                // The limit keeps the index valid should the product reach the frame count.
                const int frame = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
                const auto size = sheet.dabSizeForFrame (frame, { D, D });
                // Jitter only enlarges: a size variation of 0.4 gives factors from 1 to 1.08.
                const float jitter = 1.0f + sharedRandomFloat() * 0.2f * look.sizeVariation;
                dab->setSheetFrame (sheet, frame);
                dab->setSize (size.x * jitter, size.y * jitter);
                // Moves the centre by up to half a dab either way from its grid point. With D =
                // 60, r1 = 0.25 and xb = 100 it lands at 15 - 30 + 100 = 85.
                const int x = (int) (r1 * D - D / 2.0f + (float) xb);
                const int y = (int) (r2 * D - D / 2.0f + (float) yb);
                dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);
                // A centre may lie outside the image; the mask and tensor lookups use the nearest
                // pixel inside.
                const int cx = std::min (W - 1, std::max (0, x)), cy = std::min (H - 1, std::max (0, y));
                const float opacity = (float) placedMask->pixels[(size_t) cy * (size_t) W + (size_t) cx] / 255.0f
                                    * look.sigColorStrength;
                // Outside this box the mask is 0, so such a dab gets opacity 0 and is dropped
                // below without needing a colour.
                if (cx >= box.x0 && cx <= box.x1 && cy >= box.y0 && cy <= box.y1)
                    dab->colour1 = colourSource.at (x, y);
                dab->setOpacity (opacity);
                // The tensor field is addressed through its own size, which need not equal the
                // image's.
                const int tc = std::min (tensors.width() - 1, (int) ((float) cx * tx));
                const int tr = std::min (tensors.height() - 1, (int) ((float) cy * ty));
                // The angle of the tensor's first two channels plus a quarter turn: channels (1,
                // 0) give 0 and so a rotation of 90 degrees.
                dab->setRotation ((float) (std::atan2 ((double) tensors (tc, tr, 0, 1), (double) tensors (tc, tr, 0, 0)) + kHalfPi));
                if (opacity > 0.01f && dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                    dabs.add (std::move (dab));
            }
        const int count = dabs.size();
        // Dabs were added row by row; the swaps mix that order so that overlaps do not follow the
        // grid. They draw from the seeded sequence too, so the mixed order is repeatable.
        for (int a = 0; a < count; ++a)
            std::swap (dabs.sprites[(size_t) a], dabs.sprites[(size_t) std::min (count - 1, (int) (sharedRandomFloat() * (float) count))]);
    }
    lastDabCount = dabs.size();
    strokePhase.reset();

    int canvasStyle = 0;
    float canvasScale = 0.125f;
    if (manager != nullptr)
    {
        // A manager without a stored scale gives 0, not the 0.125 used when there is no manager: t
        // is then 0.125 * s instead of 0.15625 * s.
        canvasStyle = manager->documentSettings.getIntValue ("velmoriaCanvasStyle", 0);
        const double stored = manager->documentSettings.getDoubleValue ("velmoriaCanvasScale", 0.0);
        canvasScale = std::isfinite (stored) ? (float) stored : 0.0f;
    }
    SxRef<SxImageAlphaByte> canvas (BundleImageCache::copyAlphaImage ("Canvas", canvasStyle == 0 ? "Canvas_Large_t" : "Canvas_Medium_t"));
    const float t = (canvasScale * 0.25f + 0.125f) * s;

    // Only the dabs' rectangle can hold paint: every pixel outside it stays fully
    // transparent, which the light leaves so and the composite passes over.
    PixelRect painted = PixelRect::ofSize (W, H);
    if (dabs.size() > 0)
    {
        const PixelRect covered = SpriteRenderer::computeDirtyRect (dabs, W, H);
        // An unset rectangle leaves the region at the whole image.
        if (! covered.isExactlyUnset())
        {
            // Two pixels are added on each side before the region is clipped to the image, so
            // paint at the rim of the rectangle is lit and composited too.
            constexpr float kMargin = 2.0f;
            painted = PixelRect (covered.left - kMargin, covered.top - kMargin, covered.right + kMargin, covered.bottom + kMargin);
            painted.clipTo (signatureImage->getPixelRect());
        }
        const ScopedPhase phase ("signature dab pass");
        SpriteSheetList sheets;
        sheets.add (&sheet);
        SpriteRenderer2ColorBrush renderer (sheets, SpritePaintSettings()
                                                        .painting (SpritePaintSettings::Colour::grain)
                                                        .withCanvas (canvas.get(), t));
        renderer.render (signatureImage.get(), &dabs, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    }
    // The number of values drawn depends on how many dabs were kept. Seeding again leaves the
    // shared sequence at a point set by the look alone: a seed of 42 leaves it at 1042.
    seedSharedRandom ((std::int32_t) std::round (look.seed) + 1000);
    dabs.clear();
    // getRenderedImage composites within this region, so it has to describe the signatureImage
    // just painted.
    paintedRegion = painted;

    const ScopedPhase lightPhase ("signature light and composite");
    // Without a canvas texture the paint is composited unlit.
    if (canvas != nullptr)
        gpuBumpLightRegionDefault (*signatureImage, *canvas, painted, t, 0.375f, 1.0f, 1.0f);
    if (composeOutput)
        compositeOver (*outputImage, *signatureImage, painted);

    if (request.highResolution != 0)
        placedMask.reset();
}

SxImageRgbaBytes* VelmoriaSignatureLayer::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr)
        return outputImage.get();
    // A released signatureImage counts as a mismatch, so the call after a high-resolution one
    // paints again.
    const bool sizesMatch = outputImage != nullptr && signatureImage != nullptr
                         && outputImage->width == below->width && outputImage->height == below->height
                         && signatureImage->width == below->width && signatureImage->height == below->height;
    if (needsRender() || ! sizesMatch)
    {
        // A region over the whole image is written again below from the image below:
        // the render need not lay the signature over it first.
        const PixelRect whole = below->getPixelRect();
        const bool regionCoversImage = request.region.isExactlyUnset()
                                    || (request.region.left <= whole.left && request.region.top <= whole.top
                                        && request.region.right >= whole.right && request.region.bottom >= whole.bottom);
        // When the region covers just a part of the image, the render has to compose the rest,
        // because the code below rewrites only the region.
        paintSignature (request, ! regionCoversImage);
        dirty = false;
    }
    auto* output = outputImage.get();
    if (output == nullptr)
        return nullptr;

    PixelRect region = request.region;
    if (region.isExactlyUnset())
        region = output->getPixelRect();
    region.clipTo (output->getPixelRect());
    if (region.right >= region.left && region.bottom >= region.top)
    {
        // The region is restored from the image below first; otherwise repeated calls would lay
        // the signature over itself. It also lets a changed opacity show without repainting the
        // dabs.
        output->copyFrom (*below, region, { region.left, region.top });
        if (signatureImage != nullptr && signatureImage->width == output->width && signatureImage->height == output->height)
        {
            PixelRect painted = region;
            painted.clipTo (paintedRegion);
            // Rectangles include their last row and column, so equal edges still hold one pixel.
            // The test fails when the region and the paint do not meet.
            if (painted.right >= painted.left && painted.bottom >= painted.top)
                compositeOverWithOpacity (*output, *signatureImage, opacity, painted);
        }
    }
    // Released only after the composite above has read it.
    if (request.highResolution != 0)
        signatureImage.reset();
    return output;
}
