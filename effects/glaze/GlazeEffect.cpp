#include "effects/glaze/GlazeEffect.h"
#include "effects/glaze/GlazePainting.h"

#include "layers/LayerTool.h"

#include "layers/effect/BundleImageCache.h"
#include "layers/effect/SelectiveMaskState.h"
#include "layers/effect/StrokeSampling.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerHost.h"
#include "layers/SettingKeyTable.h"

#include "core/formats/ContentBundle.h"
#include "core/formats/SxPropertySet.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "core/system/SystemHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRendererDepthOnlyNormalBrush.h"
#include "gpu/SpriteSheet.h"
#include "gpu/SpriteSheetList.h"
#include "gpu/tiled/GpuTiledOperations.h"
#include "shading/EmbossShading.h"
#include "shading/SxShading.h"

#include <cmath>

namespace
{
    using Look = GlazeLook;

    /** The look's key, written after the base's: the brush set 0..4, 0 at a reset.
        Sets written before the style was stored keep the style of this layer. */
    const SettingKeyTable<Look>& lookKeys()
    {
        static const SettingKeyTable<Look> table { [] {
            SettingKey<Look> style { "glazeStyle", settingMember<Look, &Look::glazeStyle>, StoredAs::integer, 0.0, 0.0, 0.0, 4.0 };
            style.keptWhenMissing = true;
            return std::vector<SettingKey<Look>> { style };
        }() };
        return table;
    }

    constexpr float kHalfPi = 1.57079632679490f;
    constexpr std::array<float, 4> kLumaWeights { 0.0f, 0.33f, 0.34f, 0.33f };

    /** The colour source's pixel at the point (x, y + offset) turned about (x, y) by the angle. */
    std::uint32_t sampleTurned (const SxImageRgbaBytes& source, float x, float y, float offset, float angle, float ratio)
    {
        const float px = x - std::sin (angle) * offset, py = y + std::cos (angle) * offset;
        return sampleColourSource (source, px, py, ratio);
    }
}

//==============================================================================
PaintingEffectTraits GlazeEffect::traitsRow()
{
    PaintingEffectTraits row;
    row.displayName = "Glaze";
    row.ellipseTool = false;
    row.compactMaskBar = true;
    row.overlayTexture = true;
    row.acceptsBeforeSubLayers = false;
    row.acceptsAfterSubLayers = false;
    row.appliedMaskSelectsMaskFill = true;
    return row;
}

GlazeEffect::GlazeEffect()
{
    useTraits (traitsRow());
    useRenderStrategy (std::make_unique<GlazePainting> (*this));
    dependsOnLowerLayers = true;
    opacitySliderShown = true;
    resetGlazeLook();
    GlazeEffect::randomize();
}

GlazeEffect::~GlazeEffect()
{
    reliefImage.reset();
}

void GlazeEffect::resetToDefaults()
{
    resetGlazeLook();
    randomize();
}

void GlazeEffect::resetGlazeLook()
{
    resetCommonLook();
    look.bristleStrength = 0.35f;
    lookKeys().reset (glaze);
}

void GlazeEffect::randomize()
{
    VelmoriaEffect::randomize();

    look.strokeFillStyle = 0;
    look.mBrushSize = 0.25f + 0.35f * systemRandomFloat();
    look.brushThickness = 0.5f + 0.5f * systemRandomFloat();
    look.mVariation = 0.25f + 0.35f * systemRandomFloat();
    look.canvasDepth = 0.25f + 0.35f * systemRandomFloat();
    look.saturation = 0.35f * systemRandomFloat();
    look.bristleDepth = 0.25f + 0.5f * systemRandomFloat();
    look.bristleStrength = 0.25f + 0.75f * systemRandomFloat();
    look.spill = 0.2f + 0.4f * systemRandomFloat();
    look.seed = 100.0f * systemRandomFloat();

    const auto names = ContentBundle::listBundleImageNames ("Artistic_Overlay", false);
    const float r = systemRandomFloat();
    if (! names.isEmpty())
        look.overlayTextureFileName = names[juce::jlimit (0, names.size() - 1, (int) ((float) names.size() * r))];
    look.overlayStrength = 0.2f + 0.3f * systemRandomFloat();
    if (! (systemRandomFloat() > 0.7f))
        look.overlayStrength = 0.0f;

    // The base's one default light, lower.
    if (! shading->lights.empty())
    {
        auto& light = *shading->lights.front();
        light.elevation = 0.35f;
        light.cachedDirection = light.direction();
    }
    // The glaze's own draws are held as a file keeps them too: otherwise the first
    // button that records the look (Clear, a slider) would change the picture.
    look.keepAsStored();

    if (! tabPages.empty())
        updateControls();
}

void GlazeEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    VelmoriaEffect::saveSettings (set, options);
    lookKeys().save (glaze, set);
}

void GlazeEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    VelmoriaEffect::loadSettings (set, options);
    lookKeys().load (glaze, set);
}

void GlazeEffect::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    VelmoriaEffect::sourceChanged (image, flag);
    freeCachedImages();
}

void GlazeEffect::controlChanged (juce::Component* component)
{
    const auto id = layerControlId (component);
    const bool fill = id == "fillButton1" || id == "fillButton2";
    const bool clear = id == "clearButton1" || id == "clearButton2";
    const bool invert = id == "invertButton1" || id == "invertButton2";

    if (invert && look.strokeFillStyle == 2)
    {
        if (manualMask != nullptr)
            for (size_t i = 0, n = (size_t) manualMask->width * (size_t) manualMask->height; i < n; ++i)
                manualMask->pixels[i] = (std::uint8_t) (255 - manualMask->pixels[i]);
        // The outlines are filled into a cleared mask: flipping them alone would empty
        // it, so they become their complement over the document.
        int width = 0, height = 0;
        if (! getWorkingImageSize (width, height) && outputImage != nullptr)
        {
            width = outputImage->width;
            height = outputImage->height;
        }
        if (width < 1 || height < 1)
            width = height = 1 << 16;   // no picture yet: a ground wider than any document
        invertMaskCurves (getSelectiveMask().selectMask.curves, (float) width, (float) height);
        manualEdits.invert();
        requestFullRender (false);
        pushUndoState();
        return;
    }

    // The mask buttons switch the fill style; the base then edits the mask, renders
    // and records the undo state.
    if (fill || clear)
    {
        look.strokeFillStyle = fill ? 0 : 1;
        getSelectiveMask().selectMask.clear();
        look.initialFill = fill;
    }
    else if (invert)
    {
        look.strokeFillStyle = look.strokeFillStyle == 0 ? 1 : 0;
    }
    VelmoriaEffect::controlChanged (component);
}

//==============================================================================
std::vector<BrushStyleEntry> GlazeEffect::getBrushStyleTable() const
{
    return {
        { "Velmoria_2_Brush_1", "Velmoria_2_Brush_1", "Velmoria_2_Brush_1_Atlas", 3.0f, 0.75f, 1.0f },
        { "Velmoria_2_Brushes", "Velmoria_2_Palette_Detail", "Velmoria_2_Palette_Detail_Atlas", 2.0f, 0.75f, 1.0f },
        { "Velmoria_2_Brush_1", "Velmoria_2_Brush_2", "Velmoria_2_Brush_2_Atlas", 3.0f, 0.7f, 1.0f },
        { "Velmoria_2_Brushes", "Velmoria_2_Palette_Detail", "Velmoria_2_Palette_Detail_Atlas", 2.0f, 0.75f, 1.0f },
        { "Velmoria_2_Brush_1", "Velmoria_2_Brush_3", "Velmoria_2_Brush_3_Atlas", 3.0f, 0.75f, 1.0f },
    };
}

StyleBrushSheet GlazeEffect::loadStyleBrushSheet (const RenderRequest&) const
{
    return loadBrushStyleSheet (getBrushStyleTable(), glazeLook().glazeStyle, false);
}

StrokePoint GlazeEffect::adjustDabSize (const StrokePoint& size) const
{
    auto result = size;
    const int style = glazeLook().glazeStyle;
    if (style == 3)
        result.x *= 3.0f;
    else if (style == 4)
        result.x *= 0.75f;
    return result;
}

void GlazeEffect::prepareColorSource (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr || below->width < 1 || below->height < 1)
    {
        colorSource.reset();
        return;
    }

    // The glaze's own colour enhance: two saturation boosts over the photo.
    const float saturation = heldLook.look().saturation;
    const float boost = 0.25f + 0.75f * saturation;
    makeColourSource (request, *below, saturation, [boost] (SxImageRgbaBytes& copy)
                      {
                          gpuSaturateContrastGamma (copy, 1.0f + boost, 0.0f, 0.0f, kLumaWeights);
                          gpuSaturateContrastGamma (copy, 1.0f + boost * 0.5f * 0.8f, 0.0f, 0.0f, kLumaWeights);
                      });
}

void GlazeEffect::generateStrokes (SpriteList& list, const SxImageRgbaBytes& C, const SpriteSheet& sheet,
                                   float s, float density, float k, const RenderRequest& request)
{
    const auto* output = outputImage.get();
    if (output == nullptr || request.belowImage == nullptr)
        return;
    const int W = output->width, H = output->height;
    const float u = (float) C.width / (float) request.belowImage->width;
    SxRef<SxImageAlphaByte> mask (buildMask (request));   // the mask applies at composite time

    const auto& look = heldLook.look();
    const float variation = look.mVariation;
    const float S = (look.mBrushSize * 205.0f + 25.0f) * request.scale * s;
    const float m = sheet.smallestFrameExtent ({ S, S });
    seedSharedRandom ((int) std::round (variation * 1000.0f));

    const int cols = safeGridCount ((float) W / m * (k * 0.25f + 1.0f) * density, W);
    const int rows = safeGridCount ((float) H / m * (k * 0.25f + 1.0f) * density, H);
    const int frames = sheet.getNumFrames();
    if (cols < 1 || rows < 1 || frames < 1)
        return;
    const float stepX = (float) W / (float) cols, stepY = (float) H / (float) rows;
    const StrokeAngleLookup angles (W, H);
    list.sprites.reserve (list.sprites.size() + (size_t) (rows + 2) * (size_t) (cols + 2));

    for (int i = 0; i <= rows + 1; ++i)
    {
        const float y0 = (float) (int) ((float) i * stepY);
        for (int j = 0; j <= cols + 1; ++j)
        {
            const float x0 = (float) (int) ((float) j * stepX);
            const float B = ((1.25f * sharedRandomFloat() + 0.25f) * variation + (1.0f - variation)) * S;
            const int x = (int) (sharedRandomFloat() * B - B / 2.0f + x0);
            const int y = (int) (sharedRandomFloat() * B - B / 2.0f + y0);

            auto dab = std::make_unique<Sprite3Color>();
            dab->setFadeFrame1 ((int) (16.0f * sharedRandomFloat()));
            dab->setFadeFrame2 ((int) (16.0f * sharedRandomFloat()));
            dab->setCanvasStrength (1.0f);
            const int frame = std::min (frames - 1, (int) (sharedRandomFloat() * (float) frames));
            const auto size = adjustDabSize (sheet.dabSizeForFrame (frame, { B, B }));
            dab->setSheetFrame (sheet, frame);
            dab->setSize (size.x, size.y);
            dab->setPosition ((float) x - size.x / 2.0f, (float) y - size.y / 2.0f);
            const float rotation = angles.angleAt ((float) x, (float) y) + kHalfPi;
            dab->setRotation (rotation);
            dab->setOpacity (1.0f);

            const float luma = perceivedBrightness (sampleColourSource (C, (float) x, (float) y, u));
            dab->setOptions (luma, 0.9f * sharedRandomFloat() + 0.1f, 0.0f);
            dab->colour1 = sampleTurned (C, (float) x, (float) y, -size.y / 4.0f, rotation, u);
            dab->colour2 = sampleTurned (C, (float) x, (float) y, size.y / 4.0f, rotation, u);
            dab->colour3 = sampleColourSource (C, (float) x, (float) y, u);

            if (dab->opacity > 0.01f && size.x >= 1.0f && size.y >= 1.0f)
                list.add (std::move (dab));
        }
    }
    shuffleSpriteList (list);
}

//==============================================================================
void GlazeEffect::holdFamilyLooks (PaintingLook& heldBase)
{
    VelmoriaEffect::holdFamilyLooks (heldBase);
    renderGlazeLook = glaze;
}

SxImageRgbaBytes* GlazeEffect::getRenderedImage (const RenderRequest& request)
{
    const auto* below = request.belowImage;
    if (below == nullptr)
        return outputImage.get();
    if (needsRender() || outputImage == nullptr || outputImage->width != below->width || outputImage->height != below->height)
    {
        render (request);
        dirty = false;
    }
    auto* output = outputImage.get();
    if (output == nullptr)
        return nullptr;

    auto region = request.region.isExactlyUnset() ? output->getPixelRect() : request.region;
    region.clipTo (output->getPixelRect());
    if (reliefImage == nullptr || reliefImage->width != output->width || reliefImage->height != output->height)
        return output;
    if (region.right < region.left || region.bottom < region.top)
        return output;

    output->copyFrom (*below, region, { region.left, region.top });

    // While a mask stroke is painted, the live brush mask is merged in on the fly.
    const auto* live = liveBrushMask().get();
    if (request.highResolution == 0 && request.preview == 0 && liveStroke && live != nullptr && manualMask != nullptr
         && brushOnTool != nullptr && live->width == output->width && live->height == output->height
         && manualMask->width == output->width && manualMask->height == output->height)
    {
        const auto& shared = sharedManualBrush();
        const bool brushOn = brushOnTool->isSelected();
        const auto span = PixelSpan::covered (region, output->width, output->height);
        for (int y = span.y0; y <= span.y1; ++y)
            for (int x = span.x0; x <= span.x1; ++x)
            {
                const size_t i = (size_t) y * (size_t) output->width + (size_t) x;
                const int m = manualMask->pixels[i], l = live->pixels[i];
                int M;
                if (brushOn)
                {
                    const int g = (255 - m) * (int) ((float) l * shared.paintOnOpacity) + 128;
                    M = ((g + (g >> 8)) >> 8) + m;
                }
                else
                {
                    const int g = (255 - (int) ((float) l * shared.paintOffOpacity)) * m;
                    M = (((g + 128) >> 8) + g + 128) >> 8;
                }
                const auto Q = below->pixels[i];
                const int t = ((int) reliefImage->pixels[i] - 127) * 2;
                const auto shift = [t] (int c) { return (std::uint8_t) juce::jlimit (0, 255, c + t); };
                auto P = PackedArgb::fromArgb (PackedArgb::getAlpha (Q), shift (PackedArgb::getRed (Q)),
                                               shift (PackedArgb::getGreen (Q)), shift (PackedArgb::getBlue (Q)));
                blendColorToward (P, Q, 1.0f - (float) M / 255.0f * opacity);
                output->pixels[i] = P;
            }
        return output;
    }

    const bool haveMask = manualMask != nullptr && manualMask->width == output->width && manualMask->height == output->height;
    const auto span = PixelSpan::covered (region, output->width, output->height);
    for (int y = span.y0; y <= span.y1; ++y)
        for (int x = span.x0; x <= span.x1; ++x)
        {
            const size_t i = (size_t) y * (size_t) output->width + (size_t) x;
            const int m = haveMask ? manualMask->pixels[i] : 255;
            const auto Q = below->pixels[i];
            const int t = ((int) reliefImage->pixels[i] - 127) * 2;
            const auto shift = [t] (int c) { return juce::jlimit (0, 255, c + t); };
            const float E = 1.0f - (float) m / 255.0f * opacity, F = 1.0f - E;
            const auto mix = [E, F, shift] (int q) { return (std::uint8_t) juce::jlimit (0, 255, (int) ((float) q * E + (float) shift (q) * F)); };
            output->pixels[i] = PackedArgb::fromArgb (PackedArgb::getAlpha (Q), mix (PackedArgb::getRed (Q)),
                                                      mix (PackedArgb::getGreen (Q)), mix (PackedArgb::getBlue (Q)));
        }
    return output;
}
