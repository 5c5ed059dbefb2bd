/*
 * Enhances the colour of the source picture, smooths it along its edges and lays the result over
 * the image below through an editable mask. render() builds the mask from maskEdits and the
 * painted picture from the source; getRenderedImage() composites the two inside a region. While a
 * stroke is being painted, its dabs gather in a separate live image that compositeRegion() mixes
 * with the mask on the fly; strokeFinished() then records the stroke and merges it into the mask.
 * The edits are the lasting state and the mask image is derived from them, so code that changes
 * one has to keep the other in step.
 */
#include "finishing/softpaint/OriginalLayer.h"

#include "finishing/masking/MaskBrushPainter.h"
#include "finishing/masking/MaskToolOptions.h"
#include "finishing/softpaint/SoftPaintGenerateThread.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/ColourSourceBands.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerTool.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/RowBands.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "imaging/HueSaturation.h"
#include "imaging/TensorFields.h"
#include "imaging/tensor/AnisotropicSmoothing.h"
#include "shading/DabPainting.h"
#include "shading/StrokePointList.h"

#include <CImg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    /** The alpha image of the stroke being painted, shared by every soft paint layer. */
    SxRef<SxImageAlphaByte>& liveStroke()
    {
        // Created empty on first use. paintSegment allocates the image at the output size, and a
        // high-resolution getRenderedImage drops it again.
        static SxRef<SxImageAlphaByte> image;
        return image;
    }

    // Divides by 255 with rounding, using shifts only. For 128 * 255 = 32640 the sum is 32768, its
    // high part adds 128, and 32896 >> 8 gives 128.
    inline int rnd255 (int x) noexcept   { return (x + 128 + ((x + 128) >> 8)) >> 8; }

    /** Straight-alpha over of the source word at coverage a (0 < a < 255). */
    inline std::uint32_t overAt (std::uint32_t d, std::uint32_t s, int a) noexcept
    {
        // What is left of the destination's alpha after the source covers it. Over an opaque pixel
        // a = 128 leaves o = 127 and a total of 255; over a fully transparent one o is 0 and the
        // source colour comes out unchanged. Since a is above 0, the total can't be 0 in the
        // division below.
        const int o = rnd255 ((255 - a) * PackedArgb::getAlpha (d));
        const int total = a + o;
        const auto mix = [&] (int dc, int sc) { return (std::uint8_t) ((dc * o + sc * a) / total); };
        return PackedArgb::fromArgb ((std::uint8_t) total,
                                     mix (PackedArgb::getRed (d), PackedArgb::getRed (s)),
                                     mix (PackedArgb::getGreen (d), PackedArgb::getGreen (s)),
                                     mix (PackedArgb::getBlue (d), PackedArgb::getBlue (s)));
    }
}

namespace
{
    using L = OriginalLayer;

    // Builds a key with a value range, which the plain brace form used for the other keys doesn't
    // set.
    SettingKey<L> softPaintKey (const char* k, SettingField (*locate) (L&), StoredAs stored, double minimum, double maximum)
    {
        SettingKey<L> key { k, locate, stored };
        key.minimum = minimum;
        key.maximum = maximum;
        return key;
    }

    /** The soft-paint keys in the order they are written. The canvas depth is held at 0;
        documents written before the strength was stored keep the layer's current value. */
    const SettingKeyTable<L>& softPaintKeys()
    {
        static const SettingKeyTable<L> table { [] {
            std::vector<SettingKey<L>> keys {
                softPaintKey ("canvasDepth", settingMember<L, &L::canvasDepth>, StoredAs::real, 0.0, 0.0),
                { "saturation", settingMember<L, &L::saturation>, StoredAs::real },
                softPaintKey ("softPaintStrength", settingMember<L, &L::softPaintStrength>, StoredAs::real, 0.0, 1.0),
                { "initialFill", [] (L& l) noexcept { return SettingField::of (l.maskEdits.initialFill); }, StoredAs::flagAsInteger },
            };
            // Index 2 is the strength key, so this line has to follow if the list above is
            // reordered.
            keys[2].onlyWhenPresent = true;
            return keys;
        }() };
        return table;
    }
}

// One set of brush values serves all soft paint layers. It outlives the controls, so the brush
// size, opacities and selected tool carry over when a panel is closed and opened again.
MaskBrushValues& sharedSoftPaintBrush()
{
    static MaskBrushValues settings;
    return settings;
}

//==============================================================================
OriginalLayer::OriginalLayer()
{
    opacitySliderShown = true;
    dependsOnLowerLayers = false;
    maskEdits.initialFill = false;
    canvasDepth = 0.0f;
    opacity = 0.9f;
    softPaintStrength = 0.25f;
    randomize();
    // randomize() leaves opacity alone, so a new layer starts fully opaque, while
    // resetToDefaults() ends at 0.9.
    opacity = 1.0f;
}

OriginalLayer::~OriginalLayer()
{
    // startRegion() hands this layer to the shared worker by reference, so the worker is released
    // from it before the members go away.
    releaseSoftPaintWorkerFor (*this);
}

void OriginalLayer::resetToDefaults()
{
    opacity = 0.9f;
    canvasDepth = 0.0f;
    saturation = 0.0f;
    softPaintStrength = 0.25f;
    // Replaces the saturation and strength set just above with random ones; only the opacity and
    // canvas depth keep their fixed values.
    randomize();
}

void OriginalLayer::randomize()
{
    canvasDepth = 0.0f;
    // A draw of 0.5 gives a saturation of 0.575 here and a strength of 0.85 on the next line.
    saturation = 0.35f * systemRandomFloat() + 0.4f;
    softPaintStrength = 0.3f * systemRandomFloat() + 0.7f;
    if (panel != nullptr)
        updateControls();
}

// Gentler than randomize() and it sets the opacity too: draws of 0.5 give saturation 0.3, strength
// 0.65 and opacity 0.5. The panel isn't refreshed here.
void OriginalLayer::randomizeForRecipe()
{
    saturation = 0.2f * systemRandomFloat() + 0.2f;
    softPaintStrength = 0.3f * systemRandomFloat() + 0.5f;
    opacity = 0.3f * systemRandomFloat() + 0.35f;
}

//==============================================================================
void OriginalLayer::clearMaskEdits()
{
    maskEdits.clearSelectionAndStrokes();
    maskEdits.initialFill = false;
    setNeedsRender (true);
}

void OriginalLayer::resetMaskToFull()
{
    clearMaskEdits();
    // Has to come after clearMaskEdits(), which sets the fill to false.
    maskEdits.initialFill = true;
}

void OriginalLayer::setDensityBands (const DensityBandList& bands)
{
    // Clearing first removes the strokes and the initial fill, so the new bands don't add to an
    // earlier mask; it also marks the layer for rendering.
    clearMaskEdits();
    maskEdits.densityBands = bands;
}

// Turns each face box (left, top, right, bottom) into one brush stroke that covers an ellipse with
// a centre point and rings around it. Earlier edits are cleared even when no working image size is
// available, in which case no stroke is added.
void OriginalLayer::maskFaces (const std::vector<std::array<float, 4>>& faces)
{
    clearMaskEdits();
    int W = 0, H = 0;
    if (! getWorkingImageSize (W, H))
        return;

    constexpr float twoPi = 6.28318530717959f;
    for (const auto& face : faces)
    {
        const float fw = face[2] - face[0], fh = face[3] - face[1];
        // Written as a negated test so that a NaN extent is skipped along with empty and reversed
        // boxes.
        if (! (fw > 0.0f) || ! (fh > 0.0f))
            continue;
        // The ellipse sits 7% of the face height above the box centre and is larger than the box.
        // A box from 100 to 200 both ways gives centre (150, 143) and radii 62.5 and 70.
        const float cx = (face[0] + face[2]) / 2.0f, cy = (face[1] + face[3]) / 2.0f - 0.07f * fh;
        const float rx = 1.25f * fw / 2.0f, ry = 1.4f * fh / 2.0f;
        // The brush is at least 12 for small faces and otherwise capped at a quarter of the image
        // width. The cap is applied last, so on images narrower than 48 pixels a larger face can
        // get a brush below 12.
        const float b = 0.4375f * fw < 12.0f ? 12.0f : std::min ((float) W / 4.0f, 0.4375f * fw);
        // Rings lie a third of a brush apart, and the last stays a quarter brush inside the longer
        // radius. In the example above b = 43.75, s is about 14.58 and the limit about 59.06,
        // which allows four rings.
        const float s = b / 3.0f, A = std::max (rx, ry), limit = A - b / 4.0f;

        ManualMaskStroke stroke;
        stroke.points.push_back ({ cx, cy });
        for (int ring = 1; (float) ring * s <= limit; ++ring)
        {
            const float rho = (float) ring * s;
            const float ringX = rho / A * rx, ringY = rho / A * ry;
            // Enough points to keep neighbours about one step apart on the ring's longer radius,
            // with at least 8 on small rings. The example's first ring gets 8 points and its
            // fourth 26.
            const int n = std::max (8, (int) std::ceil (std::max (ringX, ringY) * twoPi / s));
            for (int k = 0; k < n; ++k)
            {
                // The second term turns each ring half a radian further than the one before, so
                // the points don't line up in spokes.
                const float angle = (float) k * twoPi / (float) n + rho / (2.0f * s);
                // Ring points beyond the picture are pulled to its border, which keeps the stroke
                // going along the edge for a face that is cut off.
                StrokePoint p { juce::jlimit (0.0f, (float) (W - 1), cx + std::cos (angle) * ringX),
                                juce::jlimit (0.0f, (float) (H - 1), cy + std::sin (angle) * ringY) };
                p.pressure = 1.0f;
                stroke.points.push_back (p);
            }
        }
        stroke.brushSize = b;
        stroke.brushOpacity = 0.9f;
        stroke.shouldRemove = false;
        maskEdits.strokes.push_back (std::move (stroke));
    }
    setNeedsRender (true);
}

void OriginalLayer::invertMask()
{
    // The selection recipe is reset here and in strokeFinished(), because it no longer describes
    // the mask once that has been changed by hand.
    resetSelectMaskRecipe (maskEdits.recipe);
    maskEdits.invertStrokes();
}

void OriginalLayer::buildMask (SxImageAlphaByte& mask)
{
    maskEdits.buildMask (mask);
}

//==============================================================================
void OriginalLayer::destroyControls()
{
    // The selected states are read before the tool pointers are cleared, and both happen before
    // the base class tears down the controls.
    auto& shared = sharedSoftPaintBrush();
    if (brushOnTool != nullptr)
        shared.paintOnSelected = brushOnTool->isSelected();
    if (brushOffTool != nullptr)
        shared.paintOffSelected = brushOffTool->isSelected();
    brushOnTool = brushOffTool = nullptr;
    // Ends the live preview, so later composites use the plain mask.
    paintingInProgress = false;
    Layer::destroyControls();
}

// Handles the known controls first, each with its own kind of render request and a return. What
// falls through to the end is treated as a changed look setting.
void OriginalLayer::controlChanged (juce::Component* component)
{
    const auto id = component != nullptr ? component->getComponentID() : juce::String();

    if (id == "layerOpacitySlider")
    {
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (id == "resetButton")
    {
        reservedHookA();
        return;
    }
    if (maskToolOptionChanged (*this, component, brushOnTool, brushOffTool, brushOptionValues()))
    {
        // The next dab then builds its brush from the new options.
        softPaintLiveBrush.reset();
        return;
    }

    const bool fill = id == "fillButton1" || id == "fillButton2";
    const bool invert = id == "invertButton1" || id == "invertButton2";
    const bool clear = id == "clearButton1" || id == "clearButton2";
    if (fill || invert || clear)
    {
        // Each branch changes both the cached mask and the stored edits. compositeRegion() reads
        // the mask, and the edits are what render() rebuilds it from, so the two must agree
        // whichever runs next.
        if (fill)
        {
            if (softPaintMask != nullptr)
                softPaintMask->fill (255);
            clearMaskEdits();
            maskEdits.initialFill = true;
        }
        else if (invert)
        {
            if (softPaintMask != nullptr)
                for (size_t i = 0, n = (size_t) softPaintMask->width * (size_t) softPaintMask->height; i < n; ++i)
                    softPaintMask->pixels[i] = (std::uint8_t) (255 - softPaintMask->pixels[i]);
            invertMask();
        }
        else
        {
            if (softPaintMask != nullptr)
                softPaintMask->clear();
            clearMaskEdits();
        }
        requestFullRender (false);
        pushUndoState();
        return;
    }

    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

//==============================================================================
void OriginalLayer::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    int w = 0, h = 0;
    getWorkingImageSize (w, h);

    softPaintKeys().save (*this, set);
    // Strokes and bands are stored in pixels of the working image, so its size is saved with them
    // for loadSettings() to map from.
    set.setFloat ("docSize.x", (float) w);
    set.setFloat ("docSize.y", (float) h);
    ManualMaskEdits::save (maskEdits.strokes, set);
    saveDensityBands (maskEdits.densityBands, set, "DensityBand");
    saveSelectMaskRecipe (maskEdits.recipe, set, "SelectMaskRecipe");
}

void OriginalLayer::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Turns infinities and NaN from a document into the fallback before they can reach the size
    // mapping.
    const auto finite = [] (double v, float fallback) { return std::isfinite (v) ? (float) v : fallback; };

    softPaintKeys().load (*this, set);
    const float docW = finite (set.getDoubleValue ("docSize.x", 0.0), 0.0f);
    const float docH = finite (set.getDoubleValue ("docSize.y", 0.0), 0.0f);

    int w = 0, h = 0;
    // Bands are mapped only when both the current and the stored size are known; a document
    // without docSize reads as 0 and keeps its bands as stored. The stroke loader receives both
    // sizes and does its own mapping.
    const bool mapSizes = getWorkingImageSize (w, h) && docW > 0.0f && docH > 0.0f;
    ManualMaskEdits::load (maskEdits.strokes, set, { docW, docH }, { (float) w, (float) h });

    loadDensityBands (maskEdits.densityBands, set, "DensityBand");
    if (mapSizes)
        rescaleDensityBands (maskEdits.densityBands, { (float) w, (float) h }, { docW, docH });

    loadSelectMaskRecipe (maskEdits.recipe, set, "SelectMaskRecipe");
    updateControls();
    Layer::loadSettings (set, options);
}

void OriginalLayer::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    freeCachedImages();
    // Strokes and bands are positions on the old picture and mean nothing on a new one. The
    // initial fill isn't touched here.
    maskEdits.strokes.clear();
    maskEdits.densityBands.clear();
}

void OriginalLayer::freeCachedImages()
{
    Layer::freeCachedImages();
    // render() checks the cached tensors by size alone, so they must be dropped here or a new
    // picture of the same size would be smoothed along the old one's edges.
    softPaintTensor.reset();
    softPaintImage.reset();
    softPaintLiveBrush.reset();
}

void OriginalLayer::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    // Without four positive sizes there is no usable scale factor, so the edits stay as they are.
    if (fromWidth < 1 || fromHeight < 1 || toWidth < 1 || toHeight < 1)
        return;
    const StrokePoint from { (float) fromWidth, (float) fromHeight }, to { (float) toWidth, (float) toHeight };
    rescaleDensityBands (maskEdits.densityBands, to, from);
    softPaintTensor.reset();
    softPaintLiveBrush.reset();
    ManualMaskEdits::rescale (maskEdits.strokes, from, to);
}

void OriginalLayer::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (a->width, a->height, b->width, b->height);
}

void OriginalLayer::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    // The opposite direction to rescaleEditsFrom(): from b's size to a's. Calling one after the
    // other with the same images brings the edits back, apart from rounding.
    if (a != nullptr && b != nullptr)
        scaleEdits (b->width, b->height, a->width, a->height);
}

//==============================================================================
void OriginalLayer::render (const RenderRequest& request)
{
    Layer::render (request);
    // Held until render() returns, early returns included.
    const ScopedLayerRender renderLock;

    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1)
        return;
    const int W = below->width, H = below->height;

    // Built before the source is looked up, so the mask exists even when the picture can't be
    // painted.
    softPaintMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (softPaintMask != nullptr)
        buildMask (*softPaintMask);

    // The layer's own source is preferred, then the base image. Either has to match the size of
    // the image below, because the later steps work pixel for pixel.
    const auto* source = getSourceImage (request);
    if (source == nullptr || source->width != W || source->height != H)
        source = request.baseImage;
    if (source == nullptr || source->width != W || source->height != H)
    {
        // With no painted image, compositeRegion() shows just the image below instead of an
        // outdated result.
        softPaintImage.reset();
        return;
    }

    // Copy and colour enhance in one pass (which writes every pixel: nothing to clear).
    softPaintImage = sxAdopt (SxImageRgbaBytes::tryCreateUncleared (W, H));
    if (softPaintImage == nullptr)
        return;
    {
        const ScopedPhase phase ("soft paint colour");
        adjustSaturationInBands (*source, *softPaintImage, saturation);
    }

    // The tensors stay at their working size: the smoothing reads them as the
    // nearest-neighbour resize to the image would, without making that full-size copy.
    if (softPaintTensor == nullptr || softPaintTensorWidth != W || softPaintTensorHeight != H)
    {
        // Reached only when no field of this size is cached. A change of saturation or strength
        // alone therefore reuses the edges found earlier, although they were computed from the
        // colour-enhanced picture.
        const ScopedPhase phase ("soft paint tensors");
        softPaintTensor = std::make_unique<cimg_library::CImg<float>>();
        computeEdgeTensorsRgba (*softPaintTensor, *softPaintImage, 1.75f, 0.0f, false, false);
        softPaintTensorWidth = W;
        softPaintTensorHeight = H;
    }
    // Strengths up to 0.01 skip the smoothing and leave only the colour change. Above that the
    // strength is scaled, so 0.8 becomes an amount of 1.8.
    if (softPaintStrength > 0.01f && ! softPaintTensor->is_empty())
    {
        const ScopedPhase phase ("soft paint smoothing");
        smoothAnisotropic (*softPaintImage, softPaintStrength * 2.25f, 1.1f, 60.0f, request.scale, softPaintTensor.get(),
                           nullptr, TensorGridRule::nearestResize);
    }
    // Frees the field after a high-resolution render; the next render computes its own.
    if (request.highResolution != 0)
        softPaintTensor.reset();

    // Comes after the smoothing so that the base picture's transparency is applied to the finished
    // paint. A base image of another size is ignored.
    if (request.baseImage != nullptr && request.baseImage->width == W && request.baseImage->height == H)
        softPaintImage->multiplyAlphaBy (*request.baseImage);

    int canvasStyle = 0;
    // This value holds only without a manager. With one, a missing or non-finite scale becomes 0,
    // which still gives a texture scale of 0.125 times the render scale below.
    float canvasScale = 0.125f;
    if (manager != nullptr)
    {
        canvasStyle = manager->documentSettings.getIntValue ("velmoriaCanvasStyle", 0);
        canvasScale = (float) manager->documentSettings.getDoubleValue ("velmoriaCanvasScale", 0.0);
        if (! std::isfinite (canvasScale))
            canvasScale = 0.0f;
    }
    // A strength of 0 lights nothing: the pass is skipped rather than handing the
    // lighting a zero depth, which it turns into the steepest relief.
    const float strength = canvasDepth * 1.5f;
    // The constructor, resetToDefaults(), randomize() and the key table's range all give a depth
    // of 0, for which render() ends here. The negated test also stops a NaN.
    if (! (strength > 0.0f))
        return;
    SxRef<SxImageAlphaByte> texture (BundleImageCache::copyAlphaImage ("Canvas", canvasStyle != 0 ? "Canvas_Medium_t" : "Canvas_Large_t"));
    const ScopedPhase phase ("soft paint canvas light");
    if (texture != nullptr)
        gpuBumpLightDefault (*softPaintImage, *texture, (canvasScale * 0.25f + 0.125f) * request.scale, strength, 1.0f, 1.0f);
}

SxImageRgbaBytes* OriginalLayer::getRenderedImage (const RenderRequest& request)
{
    // Without an image below there is nothing to composite onto, so the last output is handed
    // back, which may be null.
    const auto* below = request.belowImage;
    if (below == nullptr)
        return outputImage.get();

    // Tells renderIfStale() whether the existing images still fit the image below. It fills in the
    // region to composite, and an inverted region means there is nothing left to do.
    const bool sameSizes = outputImage != nullptr && softPaintImage != nullptr
                        && outputImage->width == below->width && outputImage->height == below->height
                        && softPaintImage->width == below->width && softPaintImage->height == below->height;
    PixelRect region;
    auto* output = renderIfStale (request, sameSizes, region);
    if (output == nullptr || region.right < region.left || region.bottom < region.top)
        return output;

    RenderRequest sub = request;
    sub.region = region;
    // The sub-layers work on a copy, so softPaintImage stays as painted and can serve the next
    // composite. compositeRegion() then reads afterCopy in its place.
    if (hasVisibleAfterSubLayer() && softPaintImage != nullptr)
        if (auto* copy = unpremultipliedCopy (softPaintImage.get(), region, false))
            applyAfterSubLayers (sub, copy);

    const int top = (int) region.top, bottom = (int) region.bottom;
    if (! forceSingleThreadComposite && getCachedCpuCount() > 1 && bottom > top)
    {
        // Region bounds are inclusive, so the halves must not share a row: rows 0 to 99 split into
        // 0 to 49 for the worker and 50 to 99 for this thread. Both write to the same output
        // without a lock, which works because their rows are separate.
        const int mid = (top + bottom) / 2;
        PixelRect upper = region, lower = region;
        upper.bottom = (float) mid;
        lower.top = (float) (mid + 1);
        auto& worker = getSoftPaintWorker();
        worker.startRegion (*this, sub, upper);
        compositeRegion (sub, lower);
        // Must come before the images are freed below and before the output is returned, since the
        // worker is still using them until then.
        worker.join();
    }
    else
        compositeRegion (sub, region);

    // After a high-resolution composite the full-size working images are dropped to give back
    // their memory; sameSizes is then false on the next call.
    if (request.highResolution != 0)
    {
        softPaintImage.reset();
        softPaintMask.reset();
        liveStroke().reset();
    }
    return output;
}

// May run on two threads at once for different regions, so it writes only output pixels inside its
// own region and leaves the layer's state alone.
void OriginalLayer::compositeRegion (const RenderRequest& request, const PixelRect& region)
{
    auto* output = outputImage.get();
    const auto* below = request.belowImage;
    if (output == nullptr || below == nullptr)
        return;
    // Starting again from the image below keeps repeated composites from building up, and it
    // leaves a valid picture if one of the checks below returns early.
    output->copyFrom (*below, region, { region.left, region.top });

    const SxImageRgbaBytes* source = softPaintImage.get();
    if (hasVisibleAfterSubLayer() && afterCopy != nullptr)
        source = afterCopy.get();
    if (source == nullptr || source->width != output->width || source->height != output->height
         || softPaintMask == nullptr || softPaintMask->width != output->width || softPaintMask->height != output->height)
        return;

    const auto* live = liveStroke().get();
    // The live path is for interactive painting only. It needs a live image of the output's size,
    // and the brush-on tool, whose selection decides between adding and removing.
    if (request.highResolution == 0 && paintingInProgress && live != nullptr && brushOnTool != nullptr
         && live->width == output->width && live->height == output->height)
    {
        const auto& shared = sharedSoftPaintBrush();
        const bool brushOn = brushOnTool->isSelected();
        const auto span = PixelSpan::covered (region, output->width, output->height);
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) output->width + (size_t) x;
                const int v = softPaintMask->pixels[i], w = live->pixels[i];
                // Adding moves the mask towards 255 and removing scales it towards 0. With v =
                // 100, w = 255 and a brush opacity of 0.5, the amount is 127, giving 177 when
                // adding and 50 when removing. The stored mask isn't changed, so the preview can
                // be redrawn at will.
                const int a = brushOn ? v + rnd255 ((255 - v) * (int) ((float) w * shared.paintOnOpacity))
                                      : rnd255 ((255 - (int) ((float) w * shared.paintOffOpacity)) * v);
                const auto s = source->pixels[i];
                // Combines the mask with the layer opacity and the paint's own alpha. Results of 0
                // and 255 are handled without overAt(), which expects a value strictly between
                // them.
                const int alpha = rnd255 ((int) ((float) a * opacity) * PackedArgb::getAlpha (s));
                if (alpha <= 0)
                    continue;
                output->pixels[i] = alpha >= 255 ? s : overAt (output->pixels[i], s, alpha);
            }
        return;
    }

    output->blendThroughMaskAmount (*source, *softPaintMask, opacity, region);
}

//==============================================================================
float OriginalLayer::dabSpacing (float)
{
    // A fifth of the brush size, so a brush of 50 places a dab every 10 pixels. The argument isn't
    // used.
    return sharedSoftPaintBrush().brushSize / 5.0f;
}

bool OriginalLayer::canPaint()
{
    return outputImage != nullptr && brushOnTool != nullptr && brushOffTool != nullptr;
}

// Stamps one dab into the live image and grows the area to redraw. The mask itself isn't painted
// on here, only created blank when missing, because compositeRegion() draws no paint without one.
void OriginalLayer::paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*, bool)
{
    if (outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;
    auto& live = liveStroke();
    if (live == nullptr || live->width != W || live->height != H)
        live = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (softPaintMask == nullptr || softPaintMask->width != W || softPaintMask->height != H)
        softPaintMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (live == nullptr || softPaintMask == nullptr)
        return;

    const float size = sharedSoftPaintBrush().brushSize;
    // The brush image is cached by whole-pixel size: moving from 24.2 to 24.7 keeps the brush of
    // 24, and 25 builds a new one. The dab still receives the unrounded size.
    if (softPaintLiveBrush == nullptr || softPaintLiveBrush->getSize() != (float) (int) size)
    {
        softPaintLiveBrush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
        softPaintLiveBrush->buildImage();
    }
    const PixelRect dab = stampLiveStrokeDab (*live, point, *softPaintLiveBrush, size);
    paintingInProgress = true;
    // The first dab since the last strokeStep() starts the box. Later ones extend it by two
    // opposite corners, which makes it enclose them completely.
    if (! strokeDirtyValid)
        strokeDirty = dab;
    else
    {
        strokeDirty.includePoint (dab.left, dab.top);
        strokeDirty.includePoint (dab.right, dab.bottom);
    }
    strokeDirtyValid = true;
}

// Asks for one redraw covering the dabs gathered since the previous step, then starts a new box,
// so several dabs can share a render.
void OriginalLayer::strokeStep()
{
    if (! strokeDirtyValid)
        return;
    requestRegionRender (strokeDirty, true);
    strokeDirtyValid = false;
}

void OriginalLayer::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
{
    const auto& shared = sharedSoftPaintBrush();
    resetSelectMaskRecipe (maskEdits.recipe);
    // From here composites ignore the live image, so the merge below is what keeps the finished
    // stroke visible.
    paintingInProgress = false;
    strokeDirtyValid = false;

    const bool erase = tool != nullptr && tool == brushOffTool;
    ManualMaskStroke stroke;
    stroke.points = points;
    stroke.brushSize = shared.brushSize;
    stroke.brushOpacity = erase ? shared.paintOffOpacity : shared.paintOnOpacity;
    stroke.shouldRemove = erase;
    // The recorded stroke lets buildMask() recreate it on the next full render and is what
    // saveSettings() writes.
    maskEdits.strokes.push_back (stroke);

    auto& live = liveStroke();
    // Brings the cached mask up to date at once, without waiting for render() to rebuild it from
    // the strokes.
    if (live != nullptr && softPaintMask != nullptr)
        ManualMaskEdits::mergeLiveStroke (*softPaintMask, *live, stroke.brushOpacity,
                                          brushOnTool != nullptr && brushOnTool->isSelected());
    softPaintLiveBrush.reset();
    pushUndoState();
}
