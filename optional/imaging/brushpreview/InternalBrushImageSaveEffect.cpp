/*
 * Paints strokes of the current brush look from an all-black colour source onto a transparent
 * image, and can repeat that over rising stroke sizes to write a set of JPEGs. renderPreview is
 * the core: it builds the stroke source and the brush sheet, has generateStrokes fill a dab list
 * and draws that list into strokeImage. writePreviewSeries changes look, calls renderPreview, then
 * crops strokeImage, lays it over white and passes it to PreviewFolderWriter. The render lock is
 * taken for each renderPreview, not for the series as a whole.
 */
#include "optional/imaging/brushpreview/InternalBrushImageSaveEffect.h"

#include "optional/imaging/brushpreview/PreviewFolderWriter.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/pipeline/ColourSourceStage.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerManager.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/JuceImageBridge.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"

#include <cmath>

namespace
{
    constexpr float kPreviewLightAzimuth = -45.0f, kPreviewLightElevation = 55.0f;
    constexpr std::uint32_t kOpaqueBlack = PackedArgb::fromArgb (255, 0, 0, 0);
    constexpr std::uint32_t kOpaqueWhite = PackedArgb::fromArgb (255, 255, 255, 255);

    /** The stroke seed rounded half away from zero, kept where a whole number holds it. */
    int previewSeed (float seed)
    {
        // 2.5 becomes 3 and -2.5 becomes -3, while NaN or infinity becomes 0. The limit of 1e9
        // also leaves room in an int for the 1000 that renderPreview adds.
        const double s = std::isfinite (seed) ? std::round ((double) seed) : 0.0;
        return (int) juce::jlimit (-1.0e9, 1.0e9, s);
    }

    bool hasPicture (const RenderRequest& request)
    {
        return request.belowImage != nullptr && request.belowImage->width > 0 && request.belowImage->height > 0;
    }
}

PaintingEffectTraits InternalBrushImageSaveEffect::traitsRow()
{
    PaintingEffectTraits row;
    row.displayName = "Internal Brush Create Effect";
    row.overlayTexture = true;
    return row;
}

juce::String InternalBrushImageSaveEffect::previewFileName (const juce::String& prefix, int number)
{
    return prefix + juce::String::formatted ("%02d", number) + ".jpg";
}

//==============================================================================
float InternalBrushImageSaveEffect::mapStrokeSize (float x) const
{
    // The base hands over (size x 25 + 15) x scale, or (size x 45 + 20) x scale for
    // styles 9 and 10; the previews are sized (size x 65 + 15) x scale for every style.
    const float b = look.mBrushSize;
    // x already contains this base factor, so dividing by it and multiplying by the new one swaps
    // the formula and keeps the scale. With b = 0.5 the factor is 47.5 / 27.5, about 1.73, and for
    // styles 9 and 10 it is 47.5 / 42.5, about 1.12.
    const float base = (look.brushStyle == 9 || look.brushStyle == 10) ? b * 45.0f + 20.0f : b * 25.0f + 15.0f;
    if (! (base > 0.0f) || ! std::isfinite (base))
        return 0.0f;
    return x * ((b * 65.0f + 15.0f) / base);
}

void InternalBrushImageSaveEffect::generateStrokes (SpriteList& list, const SxImageRgbaBytes& colourSource,
                                                    const SpriteSheet& sheet, float sizeFactor, float densityFactor,
                                                    float bristleFactor, const RenderRequest& request)
{
    // Marks where this call's dabs begin, so that sprites already in the list do not have their
    // canvas strength raised a second time.
    const size_t first = list.sprites.size();
    VelmoriaEffect::generateStrokes (list, colourSource, sheet, sizeFactor, densityFactor, bristleFactor, request);
    // The main pass's dabs (the two-colour ones) got (0.15 + 0.75 r) x bristleFactor.
    for (size_t i = first; i < list.sprites.size(); ++i)
        if (auto* dab = dynamic_cast<Sprite3Color*> (list.sprites[i].get()))
            dab->setCanvasStrength (dab->canvasStrength() + 0.1f * bristleFactor);
}

void InternalBrushImageSaveEffect::resetStrokeSource (const RenderRequest& request)
{
    // Emptied first, so a request without a picture or a failed allocation leaves null, which
    // renderPreview tests before it paints.
    colorSource.reset();
    if (! hasPicture (request))
        return;
    colorSource.reset (SxImageRgbaBytes::tryCreateBlank (request.belowImage->width, request.belowImage->height));
    if (colorSource != nullptr)
        colorSource->fill (kOpaqueBlack);
}

//==============================================================================
void InternalBrushImageSaveEffect::render (const RenderRequest& request)
{
    renderPreview (request);
}

void InternalBrushImageSaveEffect::renderPreview (const RenderRequest& request)
{
    const ScopedLayerRender renderLock;
    SubLayer::render (request);
    {
        // The old renderer was built over the old brush sheet, so it is deleted first, and the GL
        // context is current while both go.
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
    }
    // Dropping the stroke image here keeps an earlier preview from being taken for this one;
    // writePreviewSeries then writes a plain white picture.
    if (! hasPicture (request) || outputImage == nullptr)
    {
        strokeImage.reset();
        return;
    }
    const int W = request.belowImage->width, H = request.belowImage->height;
    manualMask.reset (SxImageAlphaByte::tryCreateBlank (W, H));
    startStopwatchA();

    // Stroke source: opaque black, fitted to the brush reference size for a full render.
    resetStrokeSource (request);
    // The null test follows this step, so it also catches a stroke source that resetStrokeSource
    // could not allocate.
    ColourSourceStage::fitToBrushReference (colorSource, request);
    if (colorSource == nullptr)
        return;

    // An image of the right size is reused with its old pixels still in it; the fill just before
    // the render pass clears them.
    if (strokeImage == nullptr || strokeImage->width != W || strokeImage->height != H)
        strokeImage.reset (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (strokeImage == nullptr)
        return;

    // Brush sheet and factors: half the style's size, a fixed density, the bristles.
    const bool reduced = request.preview != 0;
    auto style = loadStyleBrushSheet (request);
    const float sizeFactor = style.size * 0.5f;
    const float densityFactor = 0.15f;
    // Bristle strength 0 still gives 0.05 of the style's bristle value and strength 1 gives all of
    // it, so the lowest setting does not remove the effect.
    const float bristleFactor = (look.bristleStrength * 0.95f + 0.05f) * style.bristle;
    // The sheet object is made even when the style has no image, because generateStrokes takes it
    // by reference and the sheet list takes its pointer.
    brushSheet = std::make_unique<SpriteSheet>();
    if (style.image != nullptr)
        brushSheet->loadAtlas (style.image, style.atlasText, reduced ? 0.25f : 1.0f);

    SpriteList dabs;
    generateStrokes (dabs, *colorSource, *brushSheet, sizeFactor, densityFactor, bristleFactor, request);

    // Canvas of the document (style 0 and scale 0.125 without one).
    int canvasStyle = 0;
    // This default holds only without a manager; with one, a missing setting reads as 0. The
    // renderer's canvas scale is then 0.125 x 0.25 + 0.125 = 0.15625 in the first case and 0.125
    // in the second, each times request.scale.
    float canvasScaleSetting = 0.125f;
    if (manager != nullptr)
    {
        canvasStyle = manager->documentSettings.getIntValue ("velmoriaCanvasStyle", 0);
        canvasScaleSetting = (float) manager->documentSettings.getDoubleValue ("velmoriaCanvasScale", 0.0);
        if (! std::isfinite (canvasScaleSetting))
            canvasScaleSetting = 0.0f;
    }
    SxRef<SxImageAlphaByte> canvasTexture (BundleImageCache::copyAlphaImage ("Canvas", canvasStyle != 0 ? "Canvas_Medium_t"
                                                                                                        : "Canvas_Large_t"));

    // Seeding before the fade textures load makes any shared random draw from here through the
    // render pass repeat for the same look.seed.
    const int seedValue = previewSeed (look.seed) + 1000;
    seedSharedRandom (seedValue);
    auto fadeSheet = loadFadeTextures();

    SpriteSheetList sheets;
    // The list gets a plain pointer while the brushSheet member keeps ownership, so the sheet must
    // stay alive until the renderer is gone.
    sheets.add (brushSheet.get());
    sheets.equalizeSheetSizes();
    // The renderer gets plain pointers to the canvas texture and the colour source, which must
    // outlive its render call, whereas the fade sheet is released to it.
    spriteRenderer = std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvasTexture.get(),
                                                                  (canvasScaleSetting * 0.25f + 0.125f) * request.scale,
                                                                  colorSource.get(), fadeSheet.release(), look.spill,
                                                                  kPreviewLightAzimuth, kPreviewLightElevation, 0.0f,
                                                                  kOpaqueWhite);

    // One pass over the cleared canvas (tile by tile where it exceeds the texture limit).
    strokeImage->fill (0);
    spriteRenderer->render (strokeImage.get(), &dabs, nullptr, SpriteRenderOptions().startingFresh().releasingAfter());
    freshTarget = true;

    // Seeding again leaves the shared generator in the same state however many numbers the fades
    // and the render pass drew.
    seedSharedRandom (seedValue);
    dabs.sprites.clear();
    logStopwatchA ("Finished");

    // The renderer reads the canvas texture, which goes with this preview: it goes too.
    const ScopedGLContext gl;
    spriteRenderer.reset();
}

//==============================================================================
BrushPreviewSeriesResult InternalBrushImageSaveEffect::writePreviewSeries (const RenderRequest& request,
                                                                          const BrushPreviewSeriesOptions& options)
{
    BrushPreviewSeriesResult result;
    if (! hasPicture (request))
    {
        result.error = "There is no picture to paint the previews on.";
        return result;
    }
    // One test with the highest number covers the series: numbers 1 to 85 all print as two digits,
    // so the names differ in those digits alone.
    if (! PreviewFolderWriter::isPlainFileName (previewFileName (options.namePrefix, previewCount)))
    {
        result.error = "The preview name \"" + options.namePrefix + "\" is not a plain file name.";
        return result;
    }
    const PreviewFolderWriter writer (options.folder);
    if (! writer.prepare())
    {
        result.error = "The folder \"" + options.folder.getFullPathName() + "\" cannot hold the previews.";
        return result;
    }

    // The refusals above come first, so a refused call leaves look untouched. From here on the
    // changes stay, even with a count of 0, and mBrushSize ends at the last size painted.
    look.brushThickness = 0.15f;
    look.mBrushSize = 0.0f;
    look.bristleStrength = 1.0f;
    const int count = juce::jlimit (0, previewCount, options.count);
    for (int i = 0; i < count; ++i)
    {
        look.brushThickness = 0.15f;
        // Multiplying rather than adding up steps keeps rounding errors from growing. Picture 01
        // has size 0, and picture 85 has 84 x 0.012941177, about 1.087.
        look.mBrushSize = (float) i * sizeStep;
        renderPreview (request);

        // Starting from white gives every number a picture, even when renderPreview left no stroke
        // image.
        SxRef<SxImageRgbaBytes> picture (SxImageRgbaBytes::createBlank (previewSide, previewSide));
        picture->fill (kOpaqueWhite);
        if (strokeImage != nullptr)
        {
            // JPEG has no transparency, so the strokes must be blended onto white first. The
            // corner starts blank, so a stroke image narrower or lower than 150 pixels leaves
            // white at the right or bottom.
            SxRef<SxImageRgbaBytes> corner (SxImageRgbaBytes::createBlank (previewSide, previewSide));
            corner->copyFrom (*strokeImage, strokeImage->getPixelRect(), { 0.0f, 0.0f });
            compositeOver (*picture, *corner);
        }

        const auto name = previewFileName (options.namePrefix, i + 1);
        // Each outcome lands in exactly one place, so written plus the two name lists adds up to
        // count.
        switch (writer.write (name, toJuceImage (*picture), 1.0f))
        {
            case PreviewFolderWriter::Outcome::written:      ++result.written; break;
            case PreviewFolderWriter::Outcome::keptExisting: result.keptFiles.add (name); break;
            case PreviewFolderWriter::Outcome::refusedName:
            case PreviewFolderWriter::Outcome::failed:       result.failedFiles.add (name); break;
        }
    }
    return result;
}
