/*
 * Turns scattered dabs into a grey relief image that the effect keeps after the render. The three
 * steps hand work on through the effect and the frame: prepareInputs fills colorSource,
 * layOutStrokes dereferences it to fill brushSheet and frame.dabs, and paintDabs consumes both.
 * They must therefore run in that order, and not at all past a false return from prepareInputs.
 */
#include "effects/glaze/GlazePainting.h"

#include "effects/glaze/GlazeEffect.h"

#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRendererDepthOnlyNormalBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "shading/EmbossShading.h"
#include "shading/SxShading.h"

#include <cmath>

//==============================================================================
bool GlazePainting::prepareInputs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    e.prepareColorSource (frame.request);
    e.manualMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (frame.width, frame.height));
    e.rasterizeManualStrokes (e.manualMask, frame.request);
    return e.colorSource != nullptr;
}

void GlazePainting::layOutStrokes (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& request = frame.request;
    auto style = e.loadStyleBrushSheet (request);
    // Brush thickness scales the style's density from 0.3 at 0 to 0.8 at 1. A thickness of 0.5
    // gives 0.55 times the density, or 0.44 times in a preview.
    float density = style.density * (frame.look.brushThickness * 0.5f + 0.3f);
    if (request.preview != 0)
        density *= 0.8f;
    frame.sizeFactor = style.size;
    frame.densityFactor = density;
    frame.bristleFactor = 0.0f;

    {
        // The previous sheet is destroyed while a GL context is held; the braces end that hold
        // before the new sheet is loaded.
        const ScopedGLContext gl;
        e.brushSheet.reset();
    }
    e.brushSheet = std::make_unique<SpriteSheet>();
    // Without an image the sheet stays empty, yet generateStrokes still receives a valid object.
    if (style.image != nullptr)
        e.brushSheet->loadAtlas (style.image, style.atlasText, request.preview != 0 ? 0.25f : 1.0f);
    e.generateStrokes (frame.dabs, *e.colorSource, *e.brushSheet, style.size, density, 0.0f, request);
}

void GlazePainting::paintDabs (PaintingRenderFrame& frame)
{
    auto& e = effect;
    const auto& look = frame.look;
    const int W = frame.width, H = frame.height;
    auto& dabs = frame.dabs;

    // Seeding from the look makes the opacities repeat from render to render: a seed of 42.4
    // rounds to 42 and seeds 1042. One number is drawn per dab in list order, so an extra draw
    // here would change the dabs after it.
    seedSharedRandom ((int) (std::round (look.seed) + 1000.0f));
    for (auto& dab : dabs.sprites)
        dab->setOpacity (sharedRandomFloat() * dab->opacity * 0.5f);

    SxRef<SxImageRgbaBytes> depth (SxImageRgbaBytes::tryCreateBlank (W, H));
    if (depth == nullptr)
        return;
    // Opaque mid grey is the level ground, so pixels that no dab touches stay at 127.
    depth->fill (PackedArgb::fromArgb (255, 127, 127, 127));
    {
        SpriteSheetList sheets;
        sheets.add (e.brushSheet.get());
        sheets.equalizeSheetSizes();
        SpriteRendererDepthOnlyGrayNormalBrush renderer (sheets, -0.375f, 0.5f, look.bristleDepth, 0xffffffffu);
        renderer.render (depth.get(), &dabs, depth.get(), SpriteRenderOptions().startingFresh().releasingAfter());
    }

    auto& relief = e.reliefImage;
    relief = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (relief != nullptr)
    {
        for (size_t i = 0, n = (size_t) W * (size_t) H; i < n; ++i)
        {
            const auto p = depth->pixels[i];
            // The channel mean truncates: 128, 127, 127 sums to 382 and gives 127.
            relief->pixels[i] = (std::uint8_t) ((PackedArgb::getRed (p) + PackedArgb::getGreen (p) + PackedArgb::getBlue (p)) / 3);
        }
        // Without a light the relief stays as drawn.
        if (! e.shading->lights.empty())
        {
            const auto& light = *e.shading->lights.front();
            const float a = light.azimuth, el = light.elevation;
            // Shading writes into a clone because it still reads the heights from relief. If the
            // clone fails, the unshaded heights remain as the result.
            SxRef<SxImageAlphaByte> shaded (relief->clone());
            if (shaded != nullptr)
            {
                // The last factor falls as the light rises: 26.75 at elevation 0, about 14.24 at
                // elevation 1. An azimuth of 0.25 becomes 180 degrees.
                shadeFromHeight (*shaded, *relief, 1.0f, a * 360.0f + 90.0f, el * 180.0f,
                                 ((1.0f - 0.85f * el) * 0.55f + 0.45f) * 26.75f);
                relief = std::move (shaded);
            }
        }
    }

    depth.reset();
    dabs.sprites.clear();
}
