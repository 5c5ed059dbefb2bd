/*
 * Sets up, randomizes and tears down a painting effect, and turns its brush setting into a stroke
 * size in pixels. Construction and reset both end in randomize, which writes the look that the
 * sizing methods later read. Sizes run from a style's brush scale through updateStrokeSize and the
 * mapStrokeSize hook, and estimateStrokeSize then applies the render scale and dab factors.
 * Teardown has a fixed order: background stages are joined first, then GL objects are freed under
 * the global render lock with the context current.
 */
#include "layers/effect/SelectiveMaskState.h"

#include "layers/effect/GridPaintingRender.h"

#include "layers/effect/StrokeSampling.h"
#include "layers/effect/pipeline/PaintingRenderStages.h"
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
    // Built on the first call and returned by reference, so a change made through one effect is
    // seen by all the others.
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
    // The qualified call names this class's version, because a style's own part does not exist yet
    // while the base is being constructed.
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
    // With nothing to free, this returns without taking the lock or the context, so a repeated
    // call costs little.
    if (spriteRenderer == nullptr && brushSheet == nullptr && ! brushPreview.holdsSheet())
        return;
    // The renderer and the sheets free GL names: the shared context must be current.
    const juce::ScopedLock lock (getGlobalRenderLock());
    {
        // Declared after the lock in an inner scope, so the context guard ends before the lock is
        // released.
        const ScopedGLContext gl;
        spriteRenderer.reset();
        brushSheet.reset();
        brushPreview.releaseGpuObjects();
    }
}

//==============================================================================
void VelmoriaEffect::resetToDefaults()
{
    resetCommonLook();
    look.specialRecipeBlend = 0.0f;
    focusEllipses.clear();
    look.detailBrushSize = 0.15f;
    look.bristleStrength = 0.35f;
    // Runs last and is virtual: fields it draws end up random, while those it leaves alone, such
    // as specialRecipeBlend, keep their reset values.
    randomize();
}

void VelmoriaEffect::resetCommonLook()
{
    opacity = 1.0f;
    PaintingLook::keys().reset (look);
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
    // Drawn before the list is checked, so the number of random draws stays the same when the
    // group is empty. With 8 names and r = 0.6 the index is 4.
    const float r = systemRandomFloat();
    const auto names = ContentBundle::listBundleImageNames ("Artistic_Overlay", false);
    if (! names.isEmpty())
        look.overlayTextureFileName = names[juce::jlimit (0, names.size() - 1, (int) ((float) n * r))];

    look.overlayStrength = 0.2f + 0.3f * systemRandomFloat();
    // About seven looks in ten end up without an overlay.
    if (! (systemRandomFloat() > 0.7f))
        look.overlayStrength = 0.0f;

    EffectLight::setUpDefault (*shading);
    look.keepAsStored();

    // Without panel pages there are no controls to reload.
    if (! tabPages.empty())
        updateControls();
}

void VelmoriaEffect::mixDetailParameters (float fallbackWeight, float targetSize, float weight)
{
    const float a = juce::jlimit (0.0f, 1.0f, fallbackWeight);
    // A negative weight selects the clamped fallback weight, and a negative target size draws one
    // between 0.08 and 0.30. For example, size 0.4 with target 0.2 and weight 0.5 becomes 0.3.
    const float w = weight >= 0.0f ? std::min (1.0f, weight) : a;
    float t = targetSize >= 0.0f ? std::min (1.0f, targetSize) : 0.08f + 0.22f * systemRandomFloat();
    t = juce::jlimit (0.0f, 1.0f, t);
    look.mBrushSize = look.mBrushSize + (t - look.mBrushSize) * w;
    look.keepAsStored();
}

float VelmoriaEffect::getDefaultBrushScale() const
{
    return traits().mapManualBrushScale (sharedManualBrush().multiBrushSize * 0.85f);
}

float VelmoriaEffect::updateStrokeSize (float scale) const
{
    const float b = look.mBrushSize;
    // Styles 9 and 10 get larger strokes: at mBrushSize 0.4 and scale 1 they give 38 before
    // mapping, the others 25.
    if (look.brushStyle == 9 || look.brushStyle == 10)
        return mapStrokeSize ((b * 45.0f + 20.0f) * scale);
    return mapStrokeSize ((b * 25.0f + 15.0f) * scale);
}

float VelmoriaEffect::estimateStrokeSize()
{
    if (owner == nullptr)
        return 0.0f;
    RenderRequest plain;
    auto style = loadStyleBrushSheet (plain);
    if (style.image == nullptr)
        return 0.0f;
    // Only the style's size is needed from here on, so the picture's reference is given back at
    // once.
    style.image->release();
    const auto scale = getStrokeColorScale();
    float renderScale = 1.0f;
    if (manager != nullptr && manager->getCallback() != nullptr)
        renderScale = manager->getCallback()->getRenderScale();
    // The larger of the width and height factors counts, so the estimate follows the dab's longer
    // side: 25 at render scale 2 with factors 1 and 1.5 gives 75.
    return updateStrokeSize (style.size) * renderScale * std::max (scale[0], scale[1]);
}

