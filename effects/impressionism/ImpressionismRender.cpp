#include "effects/impressionism/Impressionism.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"

#include "core/raster/ImageCompositing.h"
#include "core/raster/PackedArgb.h"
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
#include "shading/EmbossShading.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    /** The first light's azimuth (fraction of a turn) and elevation (fraction of a
        quarter turn); the default light's values when the shading has none. */
    std::pair<float, float> lightAngles (const SxShading& shading)
    {
        if (shading.lights.empty() || shading.lights.front() == nullptr)
            return { -0.375f, 0.5f };
        const auto& light = *shading.lights.front();
        const float az = std::isfinite (light.azimuth) ? light.azimuth : -0.375f;
        const float el = std::isfinite (light.elevation) ? light.elevation : 0.5f;
        return { az, el };
    }

    /** Loads a brush sheet's picture and frames; false (and nothing held) when either is missing. */
    bool loadSheet (SpriteSheet& sheet, StyleBrushSheet& source, float scale)
    {
        if (source.image == nullptr)
            return false;
        if (source.atlasText.isEmpty())
        {
            source.image->release();
            source.image = nullptr;
            return false;
        }
        sheet.loadAtlas (source.image, source.atlasText, scale);
        source.image = nullptr;
        return sheet.getNumFrames() > 0;
    }
}

//==============================================================================
void Impressionism::prepareStrokeCanvas (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1)
    {
        colorSource.reset();
        return;
    }
    const int W = below->width, H = below->height;
    const auto* photo = getSourceImage (request);
    if (photo == nullptr || photo->width != W || photo->height != H)
        photo = below;
    const bool withBase = request.baseImage != nullptr && request.baseImage->width == W && request.baseImage->height == H;
    const ColourSourceStage::Inputs inputs { *photo, withBase ? request.baseImage : nullptr, saturation,
                                             rendersWithTheBaseHooksOnly(), request };
    stages->colourSource.make (colorSource, inputs, [this, &request] (SxImageRgbaBytes& fresh)
                                                    { applyOverlayTexture (fresh, request); });
}

//==============================================================================
void Impressionism::render (const RenderRequest& request)
{
    keepSpillInRange();
    SubLayer::render (request);
    const ScopedLayerRender renderLock;

    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;

    manualMask.reset (SxImageAlphaByte::tryCreateBlank (below->width, below->height));
    startStopwatchA();

    {
        const ScopedPhase phase ("colour source");
        prepareStrokeCanvas (request);
    }
    if (colorSource == nullptr)
        return;

    // The stroke image starts transparent; the previous render's renderer and sheet go.
    {
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
    }
    strokeImage.reset (SxImageRgbaBytes::tryCreateBlank (W, H));
    depthShade.reset();
    if (strokeImage == nullptr)
        return;

    {
        const ScopedPhase phase ("detail line mask");
        buildDetailLineMask (request);
    }

    // Brush sheet of the style and the densities of the runs.
    auto style = loadStyleBrushSheet (request);
    const double d = (double) style.density * 1.25;
    float mainDensity = (float) ((brushThickness * 0.45f + 0.35f) * d);
    if (request.preview != 0)
        mainDensity *= 0.8f;
    const float baseDensity = (float) ((brushThickness * 0.4f + 0.35f) * (d * 1.1));
    const float canvasStrength = (bristleStrength * 0.75f + 0.5f) * style.bristle;
    const float size = style.size;
    brushSheet = std::make_unique<SpriteSheet>();
    const bool haveSheet = loadSheet (*brushSheet, style, request.preview != 0 ? 0.25f : 1.0f);

    // Strokes: a broad base, the main run, a finer detail run and the detail lines.
    SpriteList baseDabs, dabs;
    if (haveSheet)
    {
        const ScopedPhase phase ("stroke generation");
        paintBasePass (baseDabs, *colorSource, *brushSheet, size, baseDensity, canvasStrength, request);
        generateStrokes (dabs, *colorSource, *brushSheet, size, mainDensity, canvasStrength, request);
        if (usesPaintDetailPasses() && paintDetail > 0.01f)
            generateStrokes (dabs, *colorSource, *brushSheet, size * 0.6f, paintDetail * 1.5f * mainDensity,
                             canvasStrength, request);
        if (usesPaintDetailPasses())
            paintExtraDetailPass (dabs, *colorSource, *brushSheet, size,
                                  (brushThickness * 0.5f + 0.5f) * (extraPaintDetail * 2.0f), canvasStrength, request);
    }

    SxRef<SxImageAlphaByte> canvasTexture (loadBristleCanvas());
    seedSharedRandom ((int) (std::round (seed) + 1000.0f));
    auto fadeSheet = loadFadeTextures();

    const auto [azimuth, elevation] = lightAngles (*shading);
    SpriteSheetList sheets;
    sheets.add (brushSheet.get());
    sheets.equalizeSheetSizes();
    spriteRenderer = std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvasTexture.get(), bristleCanvasScale (request.scale) * 0.15625f,
                                                                  colorSource.get(), fadeSheet.release(),
                                                                  getSpillFactor() * spill, azimuth, elevation,
                                                                  getDepthFactor() * bristleDepth, 0xffffffffu);
    spriteRenderer->setReservedFlag1 (true);

    {
        const ScopedPhase phase ("dab pass: clear");
        clearImage (*strokeImage);
        SpriteList none;
        spriteRenderer->render (strokeImage.get(), &none, nullptr, SpriteRenderOptions().startingFresh());
    }
    freshTarget = false;
    {
        const ScopedPhase phase ("dab pass: base");
        spriteRenderer->render (strokeImage.get(), &baseDabs, nullptr, SpriteRenderOptions());
    }
    {
        const ScopedPhase phase ("dab pass: main and detail");
        spriteRenderer->render (strokeImage.get(), &dabs, nullptr, SpriteRenderOptions());
    }
    baseDabs.sprites.clear();
    dabs.sprites.clear();

    drawManualDabs (request);

    // Relief: translucent depth strokes on mid grey, shaded as a height field.
    const ScopedPhase reliefPhase ("relief");
    if (haveSheet)
        paintDepthStrokePass (dabs, *colorSource, *brushSheet, 1.0f, 2.1f, canvasStrength, request);
    SxRef<SxImageRgbaBytes> grey (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (grey != nullptr)
    {
        grey->fill (PackedArgb::fromArgb (255, 127, 127, 127));
        SpriteSheet* depthSheet = keptDepthSheet (request);
        if (depthSheet != nullptr && dabs.size() > 0)
        {
            SpriteSheetList depthSheets;
            depthSheets.add (depthSheet);
            depthSheets.sizesEqualised = true;
            SpriteRenderer relief (depthSheets);
            const ScopedPhase phase ("dab pass: relief");
            relief.render (grey.get(), &dabs, grey.get(), SpriteRenderOptions().withColourMode (false).startingFresh().releasingAfter());
            {
                const ScopedGLContext gl;
                relief.releaseGLResources();
            }
        }
        dabs.sprites.clear();

        SxRef<SxImageAlphaByte> height (SxImageAlphaByte::tryCreateBlank (W, H));
        depthShade.reset (SxImageAlphaByte::tryCreateBlank (W, H));
        if (height != nullptr && depthShade != nullptr)
        {
            const ScopedPhase phase ("relief shading");
            height->assignFromRgbaImage (*grey);
            shadeFromHeight (*depthShade, *height, 1.0f, azimuth * 360.0f + 90.0f, elevation * 180.0f, 6.0f);
        }
    }

    seedSharedRandom ((int) (std::round (seed) + 1000.0f));
    logStopwatchA ("Finished");
}   // the render lock closes the filter graph's open acquisitions

//==============================================================================
float Impressionism::bristleCanvasScale (float renderScale)
{
    // The working image's long side is the reference bound's span plus one, over 1024.
    const auto bounds = getBrushReferenceBounds();
    const float reference = (std::max (bounds.right - bounds.left, bounds.bottom - bounds.top) + 1.0f) * 0.0009765625f;
    return reference > 0.0f && renderScale > reference ? reference : renderScale;
}

//==============================================================================
SpriteSheet* Impressionism::keptDepthSheet (const RenderRequest& request)
{
    // The sheet depends on the bundle alone: a render keeps the one loaded before.
    const unsigned int generation = BundleImageCache::generation();
    if (! depthStrokeSheetLoaded || depthStrokeSheetGeneration != generation)
    {
        depthStrokeSheet.reset();
        depthStrokeSheetLoaded = true;
        depthStrokeSheetGeneration = generation;
        ++depthSheetLoads;
        auto source = loadDepthBrushSheet (request);
        auto sheet = std::make_unique<SpriteSheet>();
        if (loadSheet (*sheet, source, 1.0f))
        {
            SpriteSheetList one;
            one.add (sheet.get());
            one.equalizeSheetSizes();
            depthStrokeSheet = std::move (sheet);
        }
    }
    return depthStrokeSheet.get();
}

//==============================================================================
void Impressionism::addStrokeShades (SxImageRgbaBytes& image, const PixelRect& region)
{
    if (depthShade != nullptr && outputImage != nullptr
         && depthShade->width == outputImage->width && depthShade->height == outputImage->height)
        applyShadeOffset (image, *depthShade, 1.0f, &region);
}
