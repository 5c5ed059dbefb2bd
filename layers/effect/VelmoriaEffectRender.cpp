#include "layers/effect/VelmoriaEffect.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/ColourSourceBands.h"
#include "layers/effect/StrokeSampling.h"
#include "layers/effect/kit/DabHeights.h"
#include "layers/effect/kit/RenderFingerprints.h"
#include "layers/effect/kit/FadeAtlas.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/ImageCompositing.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "imaging/HueSaturation.h"
#include "imaging/parallel/RowBands.h"
#include "shading/EmbossShading.h"

#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <system_error>
#include <thread>
#include <typeinfo>

namespace
{
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr float kLightAzimuth = -45.0f, kLightElevation = 55.0f;

    /** The depth brush of a brush style: sheet and atlas entries, strength, count and size factors. */
    struct DepthBrush
    {
        const char* sheet = nullptr;
        const char* atlas = nullptr;
        float strength = 1.0f, count = 1.0f, size = 1.0f;
    };

    DepthBrush depthBrushFor (int style)
    {
        switch (style)
        {
            case 0: case 1: case 2: case 3: case 4: case 5: case 8:
                return { "Brushes_Depth", "Brushes_Depth_Atlas", 1.0f, 1.0f, 1.0f };
            case 6:  return { "Velmo_Brush_Ver_2_1", "Velmo_Brush_Ver_2_1_Atlas", 0.5f, 1.25f, 0.5f };
            case 7:  return { "Velmo_Brush_Ver_2_2", "Velmo_Brush_Ver_2_2_Atlas", 0.5f, 1.25f, 0.5f };
            case 9:  return { "Velmo_Brush_Ver_2_Impression_2", "Velmo_Brush_Ver_2_Impression_2_Atlas", 0.65f, 3.25f, 0.2f };
            case 10: return { "Velmo_Brush_Ver_2_Impression", "Velmo_Brush_Ver_2_Impression_Atlas", 0.65f, 3.25f, 0.2f };
            default: return {};
        }
    }

}

void adjustSaturationInBands (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount)
{
    const int rows = std::min (source.height, destination.height);
    const int width = source.width;
    if (width != destination.width)
    {
        adjustSaturation (source, destination, amount);
        return;
    }
    runRowBands (rows, width, [&] (int y0, int y1)
    {
        auto* from = const_cast<std::uint32_t*> (source.pixels) + (size_t) y0 * (size_t) width;
        auto* to = destination.pixels + (size_t) y0 * (size_t) width;
        SxRef<SxImageRgbaBytes> in (SxImageRgbaBytes::createWrapping (width, y1 - y0, from));
        SxRef<SxImageRgbaBytes> out (SxImageRgbaBytes::createWrapping (width, y1 - y0, to));
        adjustSaturation (*in, *out, amount);
    });
}

namespace
{
    /** A cleared image of the size, reusing the held one when it already has it. */
    template <typename Image>
    bool ensureClearedImage (SxRef<Image>& image, int width, int height)
    {
        if (image == nullptr || image->width != width || image->height != height)
            image.reset (Image::tryCreateBlank (width, height));
        else
            std::memset (image->pixels, 0, image->getPixelCount() * sizeof (*image->pixels));
        return image != nullptr;
    }
}

//==============================================================================
void VelmoriaEffect::startBundlePreload()
{
    // Only the base's own hooks are known to read these pictures: a style's hooks may
    // read others, and decoding those ahead would only cost memory.
    if (! rendersWithTheBaseHooksOnly())
        return;
    if (bundlePreload.joinable())
        bundlePreload.join();

    BundleImageCache::Wanted wanted;
    const auto table = getBrushStyleTable();
    if (! table.empty())
    {
        const auto& entry = table[(size_t) juce::jlimit (0, (int) table.size() - 1, brushStyle)];
        wanted.images.push_back ({ entry.group, entry.sheetEntry });
    }
    const auto depth = depthBrushFor (brushStyle);
    if (depth.sheet != nullptr)
        wanted.images.push_back ({ "Brushes_02", depth.sheet });
    if (manager != nullptr)
        wanted.alphaImages.push_back ({ "Canvas", manager->documentSettings.getIntValue ("velmoriaCanvasStyle", 0) == 0
                                                      ? "Canvas_Large_t" : "Canvas_Medium_t" });
    wanted.groups = { "Brush_Fades" };
    wanted.alphaGroups = { "Brush_Fades_2", "Canvas_Fades" };
    try
    {
        bundlePreload = std::thread ([wanted]
        {
            try
            {
                BundleImageCache::preload (wanted);
            }
            catch (...)
            {
                // What is left undecoded is decoded by the render that needs it.
            }
        });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the render decodes the pictures itself.
    }
}

std::vector<BrushStyleEntry> VelmoriaEffect::getBrushStyleTable() const
{
    return allaPrimaBrushStyles();
}

StyleBrushSheet VelmoriaEffect::loadStyleBrushSheet (const RenderRequest& request) const
{
    return loadBrushStyleSheet (getBrushStyleTable(), brushStyle, request.preview != 0);
}

std::unique_ptr<SpriteSheet> VelmoriaEffect::loadFadeTextures() const
{
    const auto fades = BundleImageCache::groupImages ("Brush_Fades");
    const auto fades2 = BundleImageCache::groupAlphaImages ("Brush_Fades_2");
    const auto canvas = BundleImageCache::groupAlphaImages ("Canvas_Fades");
    if (fades.empty() || fades2.empty() || canvas.empty())
        return {};

    // Three fades per cell, drawn from the shared generator in cell order; the same picks
    // (the same seed) give the same atlas, so the one drawn last is handed out again.
    std::vector<const void*> picks;
    picks.reserve ((size_t) FadeAtlas::kCells * 3);
    for (int m = 0; m < FadeAtlas::kCells; ++m)
    {
        picks.push_back (fades[FadeAtlas::pickFade (fades.size())]);
        picks.push_back (fades2[FadeAtlas::pickFade (fades2.size())]);
        picks.push_back (canvas[FadeAtlas::pickFade (canvas.size())]);
    }
    const unsigned int generation = BundleImageCache::generation();
    if (keptFadeAtlas != nullptr && picks == keptFadePicks && keptFadeGeneration == generation)
    {
        FadeAtlas kept (sxAdopt (keptFadeAtlas->clone()));
        if (kept.isValid())
            return kept.toSheet();
    }
    keptFadeAtlas.reset();
    keptFadePicks.clear();

    constexpr int cell = FadeAtlas::kCell;
    FadeAtlas atlas;
    if (! atlas.isValid())
        return {};
    // Each cell is drawn from its own three fades alone: the cells are drawn side by side
    // on every processor, then placed in order.
    const auto cellRect = FadeAtlas::cellRect();
    std::array<SxRef<SxImageRgbaBytes>, FadeAtlas::kCells> cells;
    std::atomic<bool> outOfMemory { false };
    runRowBands (FadeAtlas::kCells, cell * cell, [&] (int first, int end)
    {
        SxRef<SxImageAlphaByte> b (SxImageAlphaByte::tryCreateBlank (cell, cell));
        SxRef<SxImageAlphaByte> d (SxImageAlphaByte::tryCreateBlank (cell, cell));
        for (int m = first; m < end; ++m)
        {
            SxRef<SxImageRgbaBytes> a (SxImageRgbaBytes::tryCreateBlank (cell, cell));
            if (a == nullptr || b == nullptr || d == nullptr)
            {
                outOfMemory = true;
                return;
            }
            const auto* fa = static_cast<const SxImageRgbaBytes*> (picks[(size_t) m * 3]);
            const auto* fb = static_cast<const SxImageAlphaByte*> (picks[(size_t) m * 3 + 1]);
            const auto* fd = static_cast<const SxImageAlphaByte*> (picks[(size_t) m * 3 + 2]);
            a->drawScaled (*fa, fa->getPixelRect(), cellRect, 1);
            b->drawScaled (*fb, fb->getPixelRect(), cellRect, 1);
            d->drawScaled (*fd, fd->getPixelRect(), cellRect, 1);
            for (int i = 0; i < cell * cell; ++i)
            {
                const auto w = a->pixels[i];
                a->pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (w), PackedArgb::getRed (w), b->pixels[i], d->pixels[i]);
            }
            cells[(size_t) m] = std::move (a);
        }
    }, 1);
    if (outOfMemory)
        return {};
    for (const auto& c : cells)
        atlas.place (*c);
    ++fadeAtlasesDrawn;
    if (const auto* filled = atlas.getImage())
    {
        keptFadeAtlas = sxAdopt (filled->clone());
        if (keptFadeAtlas != nullptr)
        {
            keptFadePicks = std::move (picks);
            keptFadeGeneration = generation;
        }
    }
    return atlas.toSheet();
}

void VelmoriaEffect::clearImageBorder (SxImageRgbaBytes& image, int n) const
{
    if (n < 0)
        return;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (y < n || x < n || x >= image.width - (n + 1) || y >= image.height - (n + 1))
                image.pixels[(size_t) y * (size_t) image.width + (size_t) x] &= 0xffffff00u;
}

void VelmoriaEffect::applyOverlayTexture (SxImageRgbaBytes&, const RenderRequest&)
{
    // No effect of this family lays the artistic finish over its colour source: the
    // texture is only read where usesOverlayTexture answers true.
    if (! usesOverlayTexture() || overlayTextureFileName.isEmpty() || overlayStrength == 0.0f)
        return;
}

SxImageAlphaByte* VelmoriaEffect::buildMask (const RenderRequest& request)
{
    const auto* size = outputImage != nullptr ? outputImage.get() : request.belowImage;
    if (size == nullptr)
        return nullptr;
    auto* mask = SxImageAlphaByte::tryCreateBlank (size->width, size->height);
    if (mask == nullptr)
        return nullptr;
    if (strokeFillStyle == 0)
        mask->fill (255);
    else if (strokeFillStyle != 1)
        fillSelectiveMask (*mask);
    return mask;
}

//==============================================================================
void VelmoriaEffect::paintDepthPass (SxImageRgbaBytes& strokeTarget, const std::vector<Sprite*>&, SpriteSheet& sheet,
                                     const RenderRequest& request, int)
{
    const int W = strokeTarget.width, H = strokeTarget.height;
    const auto depth = depthBrushFor (brushStyle);
    const bool thumbnail = request.preview != 0;

    // The depth sheet only gives the dabs their frames and sizes: it is loaded once per
    // style and size class and kept.
    const int reliefSheetKey = depth.sheet != nullptr ? brushStyle * 2 + (thumbnail ? 1 : 0) : -1;
    const unsigned int generation = BundleImageCache::generation();
    if (reliefSheet == nullptr || keptReliefSheetKey != reliefSheetKey || keptReliefSheetGeneration != generation)
    {
        reliefSheet = std::make_unique<SpriteSheet>();
        reliefSheet->setConvertsImage (false);
        keptReliefSheetKey = reliefSheetKey;
        keptReliefSheetGeneration = generation;
        if (depth.sheet != nullptr)
        {
            const auto atlasText = loadBundleText ("Brushes_02", depth.atlas);
            auto* image = BundleImageCache::copyImage (thumbnail ? "Brushes_02_Small" : "Brushes_02", depth.sheet);
            if (image != nullptr && atlasText.isNotEmpty())
                reliefSheet->loadAtlas (image, atlasText, thumbnail ? 0.25f : 1.0f);
            else if (image != nullptr)
                image->release();
        }
    }

    const float D = (mBrushSize * 20.0f + 35.0f) * strokeScale (request.scale) * depth.size;
    const float m = reliefSheet->smallestFrameExtent ({ D, D });
    const float t = thumbnail ? 0.65f : 1.0f;
    const int cols = safeGridCount ((float) W / m * 1.65f * t * depth.count, W);
    const int rows = safeGridCount ((float) H / m * 1.65f * t * depth.count, H);
    const int frames = reliefSheet->getNumFrames();

    SpriteList dabs;
    if (frames > 0 && cols > 0 && rows > 0)
    {
        const StrokeAngleLookup angles (W, H);
        const float stepX = (float) W / (float) cols, stepY = (float) H / (float) rows;
        dabs.sprites.reserve ((size_t) (rows + 1) * (size_t) (cols + 1));
        for (int row = 0; row <= rows; ++row)
            for (int col = 0; col <= cols; ++col)
            {
                const int x = (int) (sharedRandomFloat() * D - D / 2.0f + (float) (int) ((float) col * stepX));
                const float ry = sharedRandomFloat();
                if (x < 0 || x >= W)
                    continue;
                const int y = (int) (ry * D - D / 2.0f + (float) (int) ((float) row * stepY));
                if (y < 0 || y >= H)
                    continue;
                auto dab = std::make_unique<Sprite>();
                dab->setCanvasStrength (0.0f);
                const int frame = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
                const auto size = reliefSheet->dabSizeForFrame (frame, { D, D });
                const float jitter = sharedRandomFloat() * 0.2f * mVariation + 1.0f;
                dab->setSize (size.x * jitter, size.y * jitter);
                dab->setSheetFrame (*reliefSheet, frame);
                dab->setPosition ((float) x - dab->size.x / 2.0f, (float) y - dab->size.y / 2.0f);
                dab->setOpacity (0.4f);
                const auto v = (std::uint8_t) (int) ((sharedRandomFloat() * 0.5f + 0.25f) * 255.0f);
                dab->colour1 = PackedArgb::fromArgb (255, v, v, v);
                dab->setRotation ((float) ((double) angles.angleAt ((float) x, (float) y) + kHalfPi));
                if (dab->size.x >= 1.0f && dab->size.y >= 1.0f)
                    dabs.add (std::move (dab));
            }
        shuffleSpriteList (dabs);
    }

    // The shade is drawn from these dabs with the brush sheet and shaded by the depth: a
    // change that leaves all of them (the stroke density, the colours) keeps it. The dabs
    // are made in any case, so the shared generator goes on from the same state.
    const float shadeDepth = (bristleDepth * 5.0f + 1.0f) * depth.strength;
    const auto* sheetImage = sheet.getImage();
    std::uint64_t key = dabListFingerprint (dabs);
    const int sizes[] = { W, H, brushStyle, thumbnail ? 1 : 0, sheetImage != nullptr ? sheetImage->width : 0,
                          sheetImage != nullptr ? sheetImage->height : 0, sheet.getNumFrames(), (int) generation };
    key = mixFingerprint (key, sizes, sizeof (sizes));
    key = mixFingerprint (key, &shadeDepth, sizeof (shadeDepth));
    if (bristleShade != nullptr && bristleShade.get() == keptBristleShade && keptBristleShadeKey == key
         && bristleShade->width == W && bristleShade->height == H)
        return;
    keptBristleShade = nullptr;

    SxRef<SxImageAlphaByte> height (SxImageAlphaByte::tryCreateBlank (W, H));
    if (height == nullptr)
        return;
    if (! drawDabHeights (*height, dabs, sheet, SpriteRenderOptions().withColourMode (false).startingFresh().releasingAfter(), false))
        return;

    if (! ensureClearedImage (bristleShade, W, H))
        return;
    shadeFromHeight (*bristleShade, *height, 1.0f, kLightAzimuth, kLightElevation, shadeDepth);
    keptBristleShade = bristleShade.get();
    keptBristleShadeKey = key;
    ++reliefShadesDrawn;
}

//==============================================================================
void VelmoriaEffect::render (const RenderRequest& request)
{
    SubLayer::render (request);
    const ScopedLayerRender renderLock;

    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return;
    const int W = below->width, H = below->height;

    SxRef<SxImageAlphaByte> newManualMask (SxImageAlphaByte::tryCreateBlank (W, H));
    manualMask = std::move (newManualMask);
    rasterizeManualStrokes (manualMask, request);

    beforeRenderHook();
    startStopwatchA();

    // Colour source: the photo with the colour enhance, fitted to the brush reference size.
    {
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
    }

    auto colourPhase = std::make_unique<ScopedPhase> ("colour source");
    const auto* source = getSourceImage (request);
    if (source == nullptr || source->width != W || source->height != H)
        source = below;
    const bool withBase = request.baseImage != nullptr && request.baseImage->width == W && request.baseImage->height == H;

    // The base's own colour source is made from the photo, the base, the saturation and
    // the sizes alone (a style's hooks may read more): while they stay (a change to the
    // strokes) the colour source of the render before is kept.
    const bool keepable = rendersWithTheBaseHooksOnly();
    std::uint64_t sourceKey = 0;
    if (keepable)
    {
        const auto bounds = getBrushReferenceBounds();
        const float values[] = { saturation, bounds.left, bounds.top, bounds.right, bounds.bottom };
        const int sizes[] = { W, H, request.preview, withBase ? 1 : 0 };
        sourceKey = imageFingerprint (*source);
        if (withBase)
            sourceKey = mixFingerprint (sourceKey, std::array<std::uint64_t, 1> { imageFingerprint (*request.baseImage) }.data(),
                                        sizeof (std::uint64_t));
        sourceKey = mixFingerprint (sourceKey, values, sizeof (values));
        sourceKey = mixFingerprint (sourceKey, sizes, sizeof (sizes));
    }
    if (! keepable || colorSource == nullptr || colorSource.get() != keptColourSource || keptColourSourceKey != sourceKey)
    {
        keptColourSource = nullptr;
        colorSource.reset (SxImageRgbaBytes::tryCreateBlank (W, H));
        if (colorSource == nullptr)
            return;
        adjustSaturationInBands (*source, *colorSource, saturation);
        adjustColorSourceHook (*colorSource, request);
        applyOverlayTexture (*colorSource, request);
        if (withBase)
            colorSource->multiplyAlphaBy (*request.baseImage);

        fitColorSourceToBrushReference (colorSource, request);
        ++colourSourcesMade;
        if (keepable && colorSource != nullptr)
        {
            keptColourSource = colorSource.get();
            keptColourSourceKey = sourceKey;
        }
    }
    colourPhase.reset();

    if (! ensureClearedImage (strokeImage, W, H))
        return;

    // Strokes.
    auto sheetPhase = std::make_unique<ScopedPhase> ("brush sheet");
    auto style = loadStyleBrushSheet (request);
    float density = style.density * (brushThickness * 0.9f + 0.4f);
    if (request.preview != 0)
        density *= 0.8f;
    const float bristle = (bristleStrength * 0.75f + 0.25f) * style.bristle;
    brushSheet = std::make_unique<SpriteSheet>();
    if (style.image != nullptr)
        brushSheet->loadAtlas (style.image, style.atlasText, request.preview != 0 ? 0.25f : 1.0f);
    sheetPhase.reset();

    SpriteList dabs;
    {
        const ScopedPhase phase ("stroke generation");
        generateStrokes (dabs, *colorSource, *brushSheet, style.size, density, bristle, request);
    }

    // Canvas texture of the document.
    int canvasStyle = 0;
    float canvasScaleSetting = 0.125f;
    if (manager != nullptr)
    {
        canvasStyle = manager->documentSettings.getIntValue ("velmoriaCanvasStyle", 0);
        canvasScaleSetting = (float) manager->documentSettings.getDoubleValue ("velmoriaCanvasScale", 0.0);
        if (! std::isfinite (canvasScaleSetting))
            canvasScaleSetting = 0.0f;
    }
    const float canvasScale = canvasScaleSetting * 0.25f + 0.125f;
    sheetPhase = std::make_unique<ScopedPhase> ("canvas and fade sheets");
    SxRef<SxImageAlphaByte> canvasTexture (BundleImageCache::copyAlphaImage ("Canvas", canvasStyle == 0 ? "Canvas_Large_t"
                                                                                                        : "Canvas_Medium_t"));

    seedSharedRandom ((int) (std::round (seed) + 1000));
    auto fadeSheet = loadFadeTextures();

    SpriteSheetList sheets;
    sheets.add (brushSheet.get());
    sheets.equalizeSheetSizes();
    spriteRenderer = std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvasTexture.get(), canvasScale * request.scale,
                                                                  colorSource.get(), fadeSheet.release(), spill,
                                                                  kLightAzimuth, kLightElevation, 0.0f, 0xffffffffu);

    sheetPhase.reset();

    // The canvas shade depends on the canvas, its scale, its depth and the size only:
    // a change to the strokes keeps it. It needs neither the relief nor GL, so it is
    // worked out on a thread of its own while the relief is drawn: the relief's draw
    // calls run on this thread alone and its rasterisation leaves processors idle.
    const CanvasShadeKey shadeKey { canvasStyle == 0 ? 0 : 1, W, H, canvasScale * request.scale, canvasDepth };
    const bool shadeIsCurrent = canvasTexture != nullptr && canvasShade != nullptr && canvasShadeKey == shadeKey;
    bool shadeMade = false;
    std::exception_ptr shadeFailure;
    const auto makeCanvasShade = [&]
    {
        try
        {
            if (ensureClearedImage (canvasShade, W, H) && canvasTexture != nullptr)
            {
                shadeFromHeight (*canvasShade, *canvasTexture, canvasScale * request.scale, kLightAzimuth, kLightElevation,
                                 canvasDepth * 2.5f);
                shadeMade = true;
            }
            else if (canvasShade != nullptr)
                canvasShade->fill (127);
        }
        catch (...)
        {
            shadeFailure = std::current_exception();
        }
    };
    std::thread shadeThread;
    if (! shadeIsCurrent)
    {
        canvasShadeKey = {};
        try
        {
            shadeThread = std::thread (makeCanvasShade);
        }
        catch (const std::system_error&)
        {
            makeCanvasShade();   // no thread to be had: made here, before the relief
        }
    }
    // The shade's thread reads this frame's values: it ends before the frame does, whatever
    // the relief throws.
    struct JoinOnExit
    {
        std::thread& thread;
        ~JoinOnExit() { if (thread.joinable()) thread.join(); }
    } shadeJoin { shadeThread };

    // Relief. It is drawn before the colour: its pass hands its framebuffer back to the
    // pool, where the colour pass, which keeps its own for the manual dabs, takes it up
    // instead of making a second one of the full size. The relief starts the shared
    // generator afresh and the colour passes draw nothing from it, so the generator
    // ends in the same state either way.
    auto dabPhase = std::make_unique<ScopedPhase> ("dab pass: depth");
    seedSharedRandom ((int) (std::round (seed) + 1000));
    {
        std::vector<Sprite*> dabPointers;
        dabPointers.reserve (dabs.sprites.size());
        for (auto& d : dabs.sprites)
            dabPointers.push_back (d.get());
        paintDepthPass (*strokeImage, dabPointers, *brushSheet, request, -1);
    }
    dabPhase.reset();

    // What is left of the canvas shade's time once the relief is drawn.
    dabPhase = std::make_unique<ScopedPhase> ("canvas shade");
    if (shadeThread.joinable())
        shadeThread.join();
    if (shadeFailure != nullptr)
        std::rethrow_exception (shadeFailure);
    if (shadeMade)
        canvasShadeKey = shadeKey;
    dabPhase.reset();

    // The first pass draws nothing: it sets the target and the textures up.
    dabPhase = std::make_unique<ScopedPhase> ("dab pass: colour set-up");
    spriteRenderer->setReservedFlag1 (true);
    SpriteList none;
    spriteRenderer->render (strokeImage.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
    freshTarget = false;
    dabPhase.reset();   // the set-up ends before the pass begins, or the report nests them
    dabPhase = std::make_unique<ScopedPhase> ("dab pass: colour");
    spriteRenderer->render (strokeImage.get(), &dabs, nullptr, SpriteRenderOptions());
    dabs.sprites.clear();

    dabPhase.reset();

    drawManualDabs (request);
    logStopwatchA ("Finished");
}

//==============================================================================
SxImageRgbaBytes* VelmoriaEffect::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr)
        return outputImage.get();

    const bool cachedImagesFit = outputImage != nullptr && strokeImage != nullptr
                              && outputImage->width == below->width && outputImage->height == below->height
                              && strokeImage->width == below->width && strokeImage->height == below->height;
    PixelRect region;
    auto* output = renderIfStale (request, cachedImagesFit, region);
    if (output == nullptr || region.right < region.left || region.bottom < region.top)
        return output;

    const ScopedPhase phase ("stroke composite");
    output->copyFrom (*below, region, { region.left, region.top });
    if (strokeImage == nullptr || strokeImage->width != output->width || strokeImage->height != output->height)
        return output;

    const bool shadeCopy = shadesStrokeCopy();
    if (auto* afterImage = unpremultipliedCopy (strokeImage.get(), region, shadeCopy))
    {
        if (shadeCopy)
            addStrokeShades (*afterImage, region);
        RenderRequest sub = request;
        sub.region = region;
        applyAfterSubLayers (sub, afterImage);
        compositeOver (*output, *afterImage, region);
    }
    else
    {
        compositePremultipliedOver (*output, *strokeImage, region);
        addStrokeShades (*output, region);
    }

    if (specialRecipeBlend > 0.0f && specialRecipeBlend < 1.0f)
        compositeWithMask (request, region);
    else
        output->compositeUnder (*below, opacity, region);

    applyMaskPostPass (request, region);

    if (request.highResolution != 0)
    {
        strokeImage.reset();
        // Without the stroke image nothing paints into the full-size framebuffer again:
        // it goes back to the pool for the passes of the layers above.
        if (spriteRenderer != nullptr)
        {
            const ScopedGLContext gl;
            spriteRenderer->releaseGLResources();
        }
    }
    return output;
}

void VelmoriaEffect::addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region)
{
    if (canvasShade != nullptr)
        applyShadeOffset (image, *canvasShade, 1.0f, &region);
    if (bristleShade != nullptr)
        applyShadeOffset (image, *bristleShade, 1.0f, &region);
}

void VelmoriaEffect::applyMaskPostPass (const RenderRequest& request, const PixelRect& region)
{
    auto* output = outputImage.get();
    const auto* below = request.belowImage;
    if (! conformToMask || strokeFillStyle != 2 || usesCompactMaskBar() || output == nullptr || below == nullptr
         || below->width != output->width || below->height != output->height)
        return;
    SxRef<SxImageAlphaByte> mask (buildMask (request));
    if (mask == nullptr)
        return;
    const auto span = PixelSpan::covered (region, output->width, output->height);
    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x)
        {
            const int m = mask->pixels[(size_t) y * (size_t) output->width + (size_t) x];
            if (m == 255)
                continue;
            const auto q = below->getPixel (x, y);
            if (m == 0)
            {
                output->setPixel (q, x, y);
                continue;
            }
            const auto p = output->getPixel (x, y);
            const float t = (float) m / 255.0f;
            std::uint32_t mixed = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                const float c = (float) ((q >> shift) & 0xffu) * (1.0f - t) + (float) ((p >> shift) & 0xffu) * t;
                mixed |= (std::uint32_t) std::min (255, (int) c) << shift;
            }
            output->setPixel (mixed, x, y);
        }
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
    if (auto* remove = findControl ("removeEllipseTool"))
        remove->setEnabled (false);
    if (auto* detail = findControl ("detailBrushSizeSlider"))
        detail->setEnabled (! focusEllipses.empty());
}

void VelmoriaEffect::freeCachedImages()
{
    SubLayer::freeCachedImages();
    strokeImage.reset();
    manualBrush.reset();
    reliefSheet.reset();
    keptFadeAtlas.reset();
    keptFadePicks.clear();
}

float VelmoriaEffect::strokeScale (float renderScale)
{
    // The render scale is the long side over 1024; the working image's long side is the
    // reference bound's span (a 4000 x 3000 photo in the 1500 bound is 1501 wide).
    const auto bounds = getBrushReferenceBounds();
    const float reference = (std::max (bounds.right - bounds.left, bounds.bottom - bounds.top) + 1.0f) * 0.0009765625f;
    if (! (reference > 0.0f) || ! (renderScale > reference))
        return renderScale;
    return reference * std::sqrt (renderScale / reference);
}

void VelmoriaEffect::fitColorSourceToBrushReference (SxRef<SxImageRgbaBytes>& colourSource, const RenderRequest& request)
{
    if (request.preview != 0 || colourSource == nullptr)
        return;
    const int W = colourSource->width, H = colourSource->height;
    auto fitted = PixelRect::ofSize (W, H);
    fitted.fitCenteredInside (getBrushReferenceBounds());
    const int fw = std::max (1, (int) (fitted.right - fitted.left + 1.0f));
    const int fh = std::max (1, (int) (fitted.bottom - fitted.top + 1.0f));
    if (fw != W || fh != H)
        if (SxRef<SxImageRgbaBytes> resized { SxImageRgbaBytes::tryCreateBlank (fw, fh) })
        {
            resized->drawScaled (*colourSource, colourSource->getPixelRect(), resized->getPixelRect(), 3);
            colourSource = std::move (resized);
        }
}
