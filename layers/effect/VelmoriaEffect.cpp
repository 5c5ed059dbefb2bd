#include "layers/effect/SelectiveMaskState.h"

#include "layers/effect/GridPaintingRender.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
#include "layers/effect/pipeline/StrokeComposite.h"
#include "layers/GlobalRenderLock.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"

#include "core/formats/ContentBundle.h"
#include "core/raster/PackedArgb.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteList.h"
#include "gpu/SpriteRenderer2ColorBrush.h"
#include "gpu/SpriteSheet.h"
#include "shading/SxLight.h"
#include "shading/SxShading.h"

#include <algorithm>
#include <cmath>

ManualBrushSettings& sharedManualBrush()
{
    static ManualBrushSettings settings;
    return settings;
}

//==============================================================================
VelmoriaEffect::VelmoriaEffect()
    : shading (std::make_unique<SxShading>()),
      selective (std::make_unique<SelectiveMaskState>()),
      renderStrategy (std::make_unique<GridPaintingRender> (*this)),
      stages (std::make_unique<PaintingRenderStages>())
{
    opacity = 1.0f;
    opacitySliderShown = true;
    sourceImageButtonShown = false;
    dependsOnLowerLayers = false;
    look.overlayTextureFileName = "Artistic_01";
    VelmoriaEffect::randomize();
}

VelmoriaEffect::~VelmoriaEffect()
{
    stages->preload.join();
    stages->canvasShade.join();
    releaseGpuObjects();
}

void VelmoriaEffect::releaseGpuObjects()
{
    if (spriteRenderer == nullptr && brushSheet == nullptr && ! brushPreview.holdsSheet())
        return;
    // The renderer and the sheets free GL names: the shared context must be current.
    const juce::ScopedLock lock (getGlobalRenderLock());
    {
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
        brushPreview.releaseGpuObjects();
    }
}

std::vector<std::unique_ptr<SpriteList>>& VelmoriaEffect::getManualDabLists() noexcept
{
    return stages->manualDabs.lists();
}

//==============================================================================
void VelmoriaEffect::resetToDefaults()
{
    resetCommonLook();
    look.specialRecipeBlend = 0.0f;
    focusEllipses.clear();
    look.detailBrushSize = 0.15f;
    look.bristleStrength = 0.35f;
    randomize();
}

void VelmoriaEffect::resetCommonLook()
{
    opacity = 1.0f;
    resetLookKeys();
}

void VelmoriaEffect::setUpDefaultLight()
{
    shading->clearLights();
    auto light = std::make_unique<SxLight>();
    light->lightType = 0;
    light->azimuth = -0.375f;
    light->elevation = 0.5f;
    light->lightColor = PackedArgb::fromArgb (127, 255, 255, 255);
    light->lightStrength = 0.5f;
    light->shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);
    light->shadowStrength = 0.6f;
    light->shadowHeight = 10.0f;
    light->shadowRadius = 10.0f;
    light->featherDistance = 0.375f;
    light->lightElevationLowerModifier = 0.0f;
    light->lightElevationUpperModifier = 1.0f;
    light->cachedDirection = light->direction();
    light->selected = true;
    shading->lights.push_back (std::move (light));
}

void VelmoriaEffect::randomize()
{
    look.strokeFillStyle = 0;
    look.conformToMask = false;

    look.detailBrushSize = 0.05f + 0.35f * systemRandomFloat();
    look.mBrushSize = 0.25f + 0.35f * systemRandomFloat();
    look.brushThickness = 0.5f + 0.5f * systemRandomFloat();
    look.mVariation = 0.25f + 0.35f * systemRandomFloat();
    look.canvasDepth = 0.25f + 0.35f * systemRandomFloat();
    look.saturation = 0.1f + 0.65f * systemRandomFloat();
    look.bristleDepth = 0.25f + 0.5f * systemRandomFloat();
    look.bristleStrength = 0.25f + 0.75f * systemRandomFloat();
    look.spill = 0.2f + 0.4f * systemRandomFloat();
    look.seed = 100.0f * systemRandomFloat();

    // An empty overlay group keeps the previous name instead of indexing an empty list.
    const int n = ContentBundle::countBundleImages ("Artistic_Overlay");
    const float r = systemRandomFloat();
    const auto names = ContentBundle::listBundleImageNames ("Artistic_Overlay", false);
    if (! names.isEmpty())
        look.overlayTextureFileName = names[juce::jlimit (0, names.size() - 1, (int) ((float) n * r))];

    look.overlayStrength = 0.2f + 0.3f * systemRandomFloat();
    if (! (systemRandomFloat() > 0.7f))
        look.overlayStrength = 0.0f;

    setUpDefaultLight();
    keepLookAsStored();

    if (! tabPages.empty())
        updateControls();
}

void VelmoriaEffect::mixDetailParameters (float fallbackWeight, float targetSize, float weight)
{
    const float a = juce::jlimit (0.0f, 1.0f, fallbackWeight);
    const float w = weight >= 0.0f ? std::min (1.0f, weight) : a;
    float t = targetSize >= 0.0f ? std::min (1.0f, targetSize) : 0.08f + 0.22f * systemRandomFloat();
    t = juce::jlimit (0.0f, 1.0f, t);
    look.mBrushSize = look.mBrushSize + (t - look.mBrushSize) * w;
    keepLookAsStored();
}


float VelmoriaEffect::getDefaultBrushScale() const
{
    return mapBrushScale (sharedManualBrush().multiBrushSize * 0.85f);
}

float VelmoriaEffect::updateStrokeSize (float scale) const
{
    const float b = look.mBrushSize;
    if (look.brushStyle == 9 || look.brushStyle == 10)
        return mapStrokeSize ((b * 45.0f + 20.0f) * scale);
    return mapStrokeSize ((b * 25.0f + 15.0f) * scale);
}

//==============================================================================
void VelmoriaEffect::compositeWithMask (const RenderRequest& request, const PixelRect& region)
{
    auto* output = outputImage.get();
    const auto* below = request.belowImage;
    const float blend = paintingLook().specialRecipeBlend;
    if (output == nullptr || below == nullptr || ! (blend > 0.0f && blend < 1.0f))
        return;

    // Coverage of the recipe layers above that share this layer's blend value.
    std::vector<SxRef<SxImageAlphaByte>> images;
    std::vector<StrokeComposite::Coverage> coverage;
    if (manager != nullptr)
    {
        const auto layers = manager->getLayers();
        bool passedSelf = false;
        for (size_t i = 1; i < layers.size(); ++i)
        {
            auto* layer = layers[i];
            if (! passedSelf)
            {
                passedSelf = layer == this;
                continue;
            }
            auto* effect = dynamic_cast<VelmoriaEffect*> (layer);
            if (effect == nullptr || effect->look.specialRecipeBlend != blend)
                break;
            if (! effect->isVisible())
                continue;
            SxRef<SxImageAlphaByte> image (SxImageAlphaByte::tryCreateBlank (output->width, output->height));
            if (image == nullptr)
                continue;
            if (effect->look.strokeFillStyle == 0)
                image->fill (255);
            else if (effect->look.strokeFillStyle == 2)
                effect->getSelectiveMask().paintSelection (*image);
            coverage.push_back ({ image.get(), juce::jlimit (0.0f, 1.0f, effect->opacity / blend) });
            images.push_back (std::move (image));
        }
    }

    StrokeComposite::blendUnderRecipeLayers (*output, *below, region, blend, opacity, coverage);
}

//==============================================================================
bool VelmoriaEffect::addRecipeDabs (const std::vector<RecipeDabPoint>& points, float targetSize)
{
    if (points.empty() || owner == nullptr)
        return false;
    auto* working = owner->getWorkingImage();
    if (working == nullptr || working->width < 1 || working->height < 1)
        return false;

    RenderRequest plain;
    auto style = loadStyleBrushSheet (plain);
    SxRef<SxImageRgbaBytes> picture (style.image);
    if (picture == nullptr || style.atlasText.isEmpty())
        return false;
    SpriteSheet sheet;
    sheet.loadAtlas (picture.release(), style.atlasText, 1.0f);
    const int frames = sheet.getNumFrames();
    if (frames < 1)
        return false;

    const auto reference = getBrushReferenceBounds();
    const float refW = (float) (int) (reference.right - reference.left + 1.0f);
    const float refH = (float) (int) (reference.bottom - reference.top + 1.0f);
    const float viewScale = (float) std::max (working->width, working->height) / std::max (std::max (refW, refH), 1.0f);
    const auto scale = getStrokeColorScale();
    const float sx = scale[0], sy = scale[1];
    const float bristle = look.bristleStrength * 0.95f + 0.05f;

    auto list = std::make_unique<SpriteList>();
    for (const auto& point : points)
    {
        auto dab = std::make_unique<Sprite3Color>();
        const int frame = juce::jlimit (0, frames - 1, (int) (systemRandomFloat() * (float) frames));
        float d;
        if (targetSize > 0.0f)
            d = targetSize * point.size / std::max (sx, sy);
        else
            d = mapBrushScale (((traits().maxStrokeSize - traits().minStrokeSize) * juce::jlimit (0.0f, 1.0f, point.size)
                                + traits().minStrokeSize) * 0.85f) * viewScale;
        const auto size = sheet.dabSizeForFrame (frame, { d, d });
        float w = size.x * sx, h = size.y * sy;
        if (targetSize > 0.0f)
        {
            const float k = targetSize * point.size / std::max ({ w, h, 0.001f });
            w *= k;
            h *= k;
        }
        dab->setSheetFrame (sheet, frame);
        dab->setSize (w, h);
        dab->setPosition ((float) working->width * point.x - w * 0.5f, (float) working->height * point.y - h * 0.5f);
        dab->setRotation (point.rotation);
        dab->setOpacity (1.0f);
        dab->setFadeFrame1 (juce::jlimit (0, 15, (int) (systemRandomFloat() * 16.0f)));
        dab->setFadeFrame2 (juce::jlimit (0, 15, (int) (systemRandomFloat() * 16.0f)));
        dab->setCanvasStrength (systemRandomFloat() * 0.95f * bristle);
        const int px = juce::jlimit (0, working->width - 1, (int) ((float) working->width * point.x));
        const int py = juce::jlimit (0, working->height - 1, (int) ((float) working->height * point.y));
        const auto colour = working->getPixel (px, py);
        dab->colour1 = dab->colour2 = dab->colour3 = colour;
        dab->setOptions (0.5f, 0.0f, 0.0f);
        list->add (std::move (dab));
    }
    list->spill = 0.0f;
    list->auxA = look.bristleStrength;
    list->auxB = look.bristleDepth;
    stages->manualDabs.lists().push_back (std::move (list));
    stages->manualDabs.recolourOnNextDraw();
    setNeedsRender (true);
    return true;
}

float VelmoriaEffect::estimateStrokeSize()
{
    if (owner == nullptr)
        return 0.0f;
    RenderRequest plain;
    auto style = loadStyleBrushSheet (plain);
    if (style.image == nullptr)
        return 0.0f;
    style.image->release();
    const auto scale = getStrokeColorScale();
    float renderScale = 1.0f;
    if (manager != nullptr && manager->getCallback() != nullptr)
        renderScale = manager->getCallback()->getRenderScale();
    return updateStrokeSize (style.size) * renderScale * std::max (scale[0], scale[1]);
}


