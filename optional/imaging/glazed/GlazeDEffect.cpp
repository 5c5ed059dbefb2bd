#include "optional/imaging/glazed/GlazeDEffect.h"

#include "layers/GlobalRenderLock.h"
#include "layers/LayerTool.h"
#include "layers/RenderRequest.h"
#include "layers/SettingKeyTable.h"
#include "layers/effect/BundleImageCache.h"
#include "layers/effect/kit/BrushStyleTable.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/PhaseTimes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "shading/SxShading.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
    /** The factors every bristle sheet paints with: the first scale of the density, the
        size factor's base, and how the normals are softened and flattened. */
    constexpr float kDensityScale = 6.0f;
    constexpr float kSizeValue = 0.45f;
    constexpr float kSoftenNormals = 1.8f;
    constexpr float kDampenNormals = 0.0f;

    /** A stored style: the nearest whole number when it names one of the four sheets
        with normals, else the last style (also for no number and huge values). */
    int styleFromStored (double v)
    {
        if (! std::isfinite (v) || v < -0.5 || v >= 3.5)
            return 4;
        return (int) std::floor (v + 0.5);
    }

    const SettingKeyTable<GlazeDEffect>& bristleKeys()
    {
        static const SettingKeyTable<GlazeDEffect> table { [] {
            SettingKey<GlazeDEffect> style { "bristleStyle", nullptr, StoredAs::custom };
            style.saveCustom = [] (const GlazeDEffect& e, SxPropertySet& set, const char* key) { set.setInt (key, e.glaze.glazeStyle); };
            style.loadCustom = [] (GlazeDEffect& e, const SxPropertySet& set, const char* key)
            {
                if (set.containsKey (key))
                    e.glaze.glazeStyle = styleFromStored (set.getDoubleValue (key, 4.0));
            };
            return std::vector<SettingKey<GlazeDEffect>> { style };
        }() };
        return table;
    }

    /** The first light's azimuth and elevation; the default light's without one. */
    std::pair<float, float> firstLightAngles (const SxShading& shading)
    {
        if (shading.lights.empty() || shading.lights.front() == nullptr)
            return { -0.375f, 0.5f };
        const auto& light = *shading.lights.front();
        return { std::isfinite (light.azimuth) ? light.azimuth : -0.375f,
                 std::isfinite (light.elevation) ? light.elevation : 0.5f };
    }

    /** A sheet of the bundle loaded with the frame list at the scale; the picture is
        reduced by the same scale so the frames still cover it. Null when the picture or
        the frame list is missing or lists no frame. */
    std::unique_ptr<SpriteSheet> loadBundleSheet (const juce::String& folder, const juce::String& name,
                                                  const juce::String& frameList, float scale)
    {
        if (frameList.isEmpty())
            return {};
        SxRef<SxImageRgbaBytes> picture (BundleImageCache::copyImage (folder, name));
        if (picture == nullptr)
            return {};
        if (scale != 1.0f)
        {
            const int w = std::max (1, (int) ((float) picture->width * scale));
            const int h = std::max (1, (int) ((float) picture->height * scale));
            SxRef<SxImageRgbaBytes> small (SxImageRgbaBytes::tryCreateBlank (w, h));
            if (small == nullptr)
                return {};
            small->drawScaled (*picture, picture->getPixelRect(), small->getPixelRect(), 1);
            picture = std::move (small);
        }
        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadAtlas (picture.release(), frameList, scale);
        if (sheet->getNumFrames() < 1)
            return {};
        return sheet;
    }

    /** While phases are timed, waits for the GL to finish what was asked of it, so that
        the GPU work of a pass counts in its own phase (the GL draws behind the calls). */
    void finishTimedGLWork()
    {
        if (PhaseTimes::isEnabled())
            glFinish();
    }

    /** The Sx pictures' pixel as four bytes blended by k toward the glaze. */
    std::uint32_t mixToward (std::uint32_t q, std::uint32_t g, float k) noexcept
    {
        const auto mix = [k] (int a, int b) { return (std::uint8_t) juce::jlimit (0, 255, (int) ((float) a * (1.0f - k) + (float) b * k)); };
        return PackedArgb::fromArgb (mix (PackedArgb::getAlpha (q), PackedArgb::getAlpha (g)),
                                     mix (PackedArgb::getRed (q), PackedArgb::getRed (g)),
                                     mix (PackedArgb::getGreen (q), PackedArgb::getGreen (g)),
                                     mix (PackedArgb::getBlue (q), PackedArgb::getBlue (g)));
    }
}

//==============================================================================
const std::array<GlazeDBristleSheet, 5>& GlazeDEffect::bristleSheets()
{
    static const std::array<GlazeDBristleSheet, 5> rows { {
        { "Palette Knife", "Velmoria_2_Brushes", "PaletteKnife-1", true },
        { "Petal Stroke", "Velmoria_2_Brushes", "PetalStroke-1", true },
        { "Bokeh Impasto", "Velmoria_2_Brushes", "CircularDabs-1", true },
        { "Multi Color Brush", "Velmoria_2_Brushes", "MultiColor-1", true },
        { "Original Glaze", "Velmoria_2_Brush_1", "Velmoria_2_Brush_1", false },
    } };
    return rows;
}

const GlazeDBristleSheet& GlazeDEffect::bristleSheetFor (int style)
{
    const auto& rows = bristleSheets();
    return rows[style >= 0 && style <= 3 ? (size_t) style : rows.size() - 1];
}

PaintingEffectTraits GlazeDEffect::traitsRow()
{
    auto row = GlazeEffect::traitsRow();
    row.displayName = "Glaze D";
    return row;
}

GlazeDEffect::GlazeDEffect()
{
    useTraits (traitsRow());
}

GlazeDEffect::~GlazeDEffect()
{
    renderedGlaze.reset();
    releaseKeptStream();
}

void GlazeDEffect::releaseKeptStream()
{
    if (keptStream.generation == 0 && keptStream.buffers.vertices.empty())
        return;
    const ScopedGLContext gl;
    keptStream.release();
}

void GlazeDEffect::randomize()
{
    GlazeEffect::randomize();
    glaze.glazeStyle = juce::jlimit (0, 4, (int) (5.0f * systemRandomFloat()));
    if (! tabPages.empty())
        updateControls();
}

void GlazeDEffect::createControls()
{
    GlazeEffect::createControls();
    // The glaze's bar names its first three styles only.
    auto* bar = controlRows.findControl ("bristleStyleSegment");
    if (bar == nullptr)
        return;
    std::vector<juce::Button*> buttons;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
                buttons.push_back (button);
            else
                collect (*child);
        }
    };
    collect (*bar);
    if (buttons.size() < bristleSheets().size())
        return;
    for (size_t i = 0; i < bristleSheets().size(); ++i)
        buttons[i]->setTooltip (bristleSheets()[i].tooltip);
}

void GlazeDEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    GlazeEffect::saveSettings (set, options);
    bristleKeys().save (*this, set);
}

void GlazeDEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    GlazeEffect::loadSettings (set, options);
    bristleKeys().load (*this, set);
    // The glaze's sliders and the stroke seed, held to their ranges: a stored value
    // beyond them would size or count the dabs as no panel setting can.
    const auto hold = [] (float& value, float high, float fallback)
    {
        value = std::isfinite (value) ? juce::jlimit (0.0f, high, value) : fallback;
    };
    hold (look.mBrushSize, 1.0f, 0.25f);
    hold (look.brushThickness, 1.0f, 0.75f);
    hold (look.mVariation, 1.0f, 0.125f);
    hold (look.bristleDepth, 1.0f, 0.35f);
    hold (look.spill, 1.0f, 0.0f);
    hold (look.seed, 100.0f, 0.0f);
    if (! tabPages.empty())
        updateControls();
}

void GlazeDEffect::freeCachedImages()
{
    GlazeEffect::freeCachedImages();
    renderedGlaze.reset();
    releaseKeptStream();
}

//==============================================================================
void GlazeDEffect::render (const RenderRequest& request)
{
    SubLayer::render (request);
    const ScopedLayerRender renderLock;

    // The looks of this picture: a control moved from here on paints the next one.
    const EffectHeldLook::Scope held (heldLook, EffectHeldLook::Scope::Copy::fresh);
    const auto& look = held.look();   // the render's copy

    auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1 || outputImage == nullptr)
        return;
    const int W = below->width, H = below->height;

    // One phase at a time: each ends before the next begins (or the report nests them).
    std::unique_ptr<ScopedPhase> phase;
    const auto nextPhase = [&phase] (const char* name)
    {
        phase.reset();
        phase = std::make_unique<ScopedPhase> (name);
    };
    nextPhase ("colour source");
    prepareColorSource (request);
    nextPhase ("manual mask");
    manualMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    rasterizeManualStrokes (manualMask, request);

    nextPhase ("brush sheet");
    {
        const ScopedGLContext gl;
        brushSheet.reset();
    }
    // Without a sheet or a colour source the glaze is the picture below. With them the
    // picture below in it gives the buffers their size and the colour texture its
    // pixels, then the lighting writes every one of its pixels.
    renderedGlaze = sxAdopt (below->clone());
    if (renderedGlaze == nullptr || colorSource == nullptr)
        return;
    startStopwatchA();

    const bool reduced = request.preview != 0;
    const float atlasScale = reduced ? 0.25f : 1.0f;
    const auto& row = bristleSheetFor (glazeLook().glazeStyle);
    const juce::String frameList = loadBundleText (row.folder, juce::String (row.sheet) + "_Atlas");
    brushSheet = loadBundleSheet (row.folder, row.sheet, frameList, atlasScale);

    if (brushSheet != nullptr)
    {
        const float sizeFactor = kSizeValue * 0.25f;
        float density = kDensityScale * ((look.brushThickness * 0.5f + 0.1f) * 1.85f);
        if (reduced)
            density *= 0.8f;
        std::unique_ptr<SpriteSheet> normalSheet;
        if (row.hasNormalSheet)
            normalSheet = loadBundleSheet (row.folder, juce::String (row.sheet) + "_n", frameList, atlasScale);

        nextPhase ("stroke generation");
        SpriteList dabs;
        generateStrokes (dabs, *colorSource, *brushSheet, sizeFactor, density, 0.0f, request);
        const float seedValue = std::isfinite (look.seed) ? juce::jlimit (-1.0e6f, 1.0e6f, look.seed) : 0.0f;
        seedSharedRandom ((int) std::round (seedValue) + 1000);
        for (auto& dab : dabs.sprites)
            dab->setOpacity (dab->opacity * (0.65f + 0.35f * sharedRandomFloat()));

        nextPhase ("renderer set-up");
        SpriteSheetList sheets;
        sheets.add (brushSheet.get());
        sheets.equalizeSheetSizes();
        const float reliefDepth = juce::jlimit (0.0f, 1.0f, look.bristleDepth * 3.5f);
        const auto [azimuth, elevation] = firstLightAngles (*shading);
        const float scale = std::isfinite (request.scale) && request.scale > 0.0f ? request.scale : 1.0f;

        const ScopedGLContext gl;
        GlazeDRenderer renderer (sheets, scale, colorSource.get(), normalSheet.release(), look.spill, azimuth, std::abs (elevation),
                                 reliefDepth, 0xffffffffu, keptStream);
        renderer.softenSurfaceNormals = kSoftenNormals;
        renderer.dampenSurfaceNormals = kDampenNormals;
        renderer.canvasNormalStrength = 1.0f;
        renderer.lightAdjuster = 1.0f;
        renderer.shadowAdjuster = 1.0f;

        // The buffers span the whole picture (the height pass and the lighting read
        // them whole), so they are prepared as one tile whatever the tile edge. The
        // prepare pass draws no dab and reads nothing back.
        SpriteList none;
        PixelRect whole = PixelRect::ofSize (W, H);
        renderer.renderTile (renderedGlaze.get(), &none, true, nullptr, whole, true, false, false, StrokePoint());
        // No dab is drawn into the pass's own framebuffer: its texture, of the picture's
        // size, is handed on to the colour texture, which takes every texel from the
        // upload below (a new texture of that size costs its allocation and a clear).
        renderer.releaseDabDrawResources();
        PixelRect all;
        renderer.updateColorTexture (renderedGlaze.get(), all);
        finishTimedGLWork();
        nextPhase ("height pass");
        renderer.renderHeightPass (renderedGlaze.get(), &dabs, StrokePoint());
        finishTimedGLWork();
        nextPhase ("lighting");
        PixelRect unused;
        renderer.finishPasses (renderedGlaze.get(), unused);
        // The dab framebuffer holds nothing anyone reads: no read-back, its resources
        // go with the renderer.
        nextPhase ("release");
        dabs.sprites.clear();
    }

    logStopwatchA ("Finished");
    GPUImageOpenGLESContext::forceRelease();
}

SxImageRgbaBytes* GlazeDEffect::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr)
        return outputImage.get();
    const auto fits = [below] (const SxImageRgbaBytes* image)
    {
        return image != nullptr && image->width == below->width && image->height == below->height;
    };
    if (needsRender() || ! fits (outputImage.get()) || ! fits (renderedGlaze.get()))
    {
        render (request);
        dirty = false;
    }
    auto* output = outputImage.get();
    if (output == nullptr)
        return nullptr;

    const ScopedPhase phase ("glaze composite");
    auto region = request.region.isExactlyUnset() ? output->getPixelRect() : request.region;
    region.clipTo (output->getPixelRect());
    if (region.right < region.left || region.bottom < region.top)
        return output;
    output->copyFrom (*below, region, { region.left, region.top });

    const auto* glaze = renderedGlaze.get();
    const auto* mask = manualMask.get();
    if (fits (glaze) && fits (output) && mask != nullptr && mask->width == output->width && mask->height == output->height)
    {
        const auto span = PixelSpan::covered (region, output->width, output->height);
        const auto* live = liveBrushMask().get();
        const bool maskPreview = request.highResolution == 0 && request.preview == 0 && liveStroke && live != nullptr
                              && brushOnTool != nullptr && live->width == output->width && live->height == output->height;
        const bool brushOn = maskPreview && brushOnTool->isSelected();
        const auto& shared = sharedManualBrush();
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) output->width + (size_t) x;
                const int m = mask->pixels[i];
                const auto Q = below->pixels[i];
                if (! maskPreview)
                {
                    output->pixels[i] = mixToward (Q, glaze->pixels[i], (float) m / 255.0f * opacity);
                    continue;
                }
                // While a mask stroke is painted, its live mask is merged in on the fly.
                const int a = live->pixels[i];
                int M;
                if (brushOn)
                {
                    const int g = (255 - m) * (int) ((float) a * shared.paintOnOpacity) + 128;
                    M = ((g + (g >> 8)) >> 8) + m;
                }
                else
                {
                    const int g = (255 - (int) ((float) a * shared.paintOffOpacity)) * m;
                    M = (((g + 128) >> 8) + g + 128) >> 8;
                }
                auto P = glaze->pixels[i];
                blendColorToward (P, Q, 1.0f - (float) M / 255.0f * opacity);
                output->pixels[i] = P;
            }
    }

    // A full-size render is composited once: its pictures and its stream are not kept.
    if (request.highResolution != 0)
    {
        renderedGlaze.reset();
        const ScopedLayerRender lock;
        releaseKeptStream();
    }
    return output;
}
