/*
 * Handles the editing side of the abrasion layer: its looks, light, control changes, saved
 * settings and abrasion mask. buildAbrasionMask can rebuild the mask from a fill or a selection
 * with the strokes on top, so filling and inverting change both the live mask and the edits behind
 * it. Loading settings or changing the source drops the cached images. The finish form at the end
 * reuses this and sets the texture-relief style again after the base steps that change it.
 */
#include "finishing/abrasion/AbrasionEffect.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "shading/SxShading.h"

#include <algorithm>

MaskBrushValues& AbrasionEffect::sharedBrush()
{
    // Built on first use, so the constructor can pass it to the base class before this object's
    // own members exist.
    static MaskBrushValues settings;
    return settings;
}

//==============================================================================
AbrasionEffect::AbrasionEffect()
    : MaskedLayer (sharedBrush(), MaskBandRule::twoOrMoreBands)
{
    opacitySliderShown = true;
    maskEdits.initialFill = true;
    // Must exist before randomize, since resetLight does nothing without it. The lines after
    // randomize then fix the style and replace the random light with the default one.
    shading = std::make_unique<SxShading>();
    randomize();
    settings.rubThrough = 1.0f;
    settings.styleMode = 0;
    resetLight (false);
    setNeedsRender (true);
}

AbrasionEffect::~AbrasionEffect() = default;

void AbrasionEffect::resetToDefaults()
{
    clearSelectiveMask();
    clearStrokes();
    maskEdits.initialFill = true;
    // A reset still draws a new random look; only the rub-through, style and light are fixed
    // afterwards. In the finish form this virtual call reaches that class's randomize.
    randomize();
    settings.rubThrough = 1.0f;
    settings.styleMode = 0;
    resetLight (false);
    if (! tabPages.empty())
        updateControls();
}

void AbrasionEffect::randomize()
{
    randomizeAbrasionSettings (settings);
    resetLight (true);
    if (! tabPages.empty())
        updateControls();
}

void AbrasionEffect::resetLight (bool randomizeLight)
{
    if (shading == nullptr)
        return;
    shading->clearLights();
    auto light = std::make_unique<SxLight>();
    light->lightType = 0;
    light->azimuth = -0.375f;
    light->elevation = 0.5f;
    light->lightColor = PackedArgb::fromArgb (127, 255, 255, 255);
    light->lightStrength = 0.7f;
    light->shadowColor = PackedArgb::fromArgb (255, 0, 0, 0);
    light->shadowStrength = 0.55f;
    light->shadowHeight = 10.0f;
    light->shadowRadius = 10.0f;
    light->featherDistance = 0.375f;
    light->lightElevationLowerModifier = 0.0f;
    light->lightElevationUpperModifier = 1.0f;
    light->selected = true;
    if (randomizeLight)
    {
        // With draws of 0.5 the azimuth stays at -0.375, the elevation becomes 0.575, the light
        // strength 0.675 and the shadow strength 0.55.
        light->azimuth += 0.3f * systemRandomFloat() - 0.15f;
        light->elevation = std::clamp (0.35f + 0.45f * systemRandomFloat(), 0.15f, 0.95f);
        light->lightStrength = 0.35f + 0.65f * systemRandomFloat();
        light->shadowStrength = 0.2f + 0.7f * systemRandomFloat();
    }
    light->cachedDirection = light->direction();
    shading->lights.push_back (std::move (light));
}

void AbrasionEffect::destroyControls()
{
    // Cleared before the base teardown, so that no stale pointer to the tool is left behind.
    lightTool = nullptr;
    MaskedLayer::destroyControls();
}

//==============================================================================
void AbrasionEffect::controlChanged (juce::Component* component)
{
    if (brushPainter.brushControlChanged (*this, component) || adjustPageControlChanged (component))
        return;
    const auto id = component != nullptr ? component->getComponentID() : juce::String();

    const bool fill = id == "fillButton1" || id == "fillButton2";
    const bool clear = id == "clearButton1" || id == "clearButton2";
    if (fill || clear)
    {
        // Updates the live mask at once, while initialFill records the same choice for a rebuild.
        // The selection and strokes are dropped too, or the rebuild would bring them back.
        if (abrasionMask != nullptr)
            abrasionMask->fill (fill ? 255 : 0);
        maskEdits.initialFill = fill;
        clearSelectiveMask();
        clearStrokes();
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (id == "invertButton1" || id == "invertButton2")
    {
        // Inverts the pixels now; invertMask then changes the edits behind them, so that a rebuild
        // agrees.
        if (abrasionMask != nullptr)
            abrasionMask->invert();
        invertMask();
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (id == "resetLightButton")
        resetLight (false);

    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

//==============================================================================
void AbrasionEffect::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    saveAbrasionSettings (settings, set);
    if (shading != nullptr)
        shading->saveToPropertySet (set, "SxShading");
    saveMaskEdits (set);
}

void AbrasionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::loadSettings (set, options);
    loadAbrasionSettings (settings, set);
    if (shading != nullptr)
    {
        // Settings without a stored light get the default one instead of keeping the light from
        // before the load.
        if (set.containsKey ("SxShading"))
            shading->loadFromPropertySet (set, "SxShading");
        else
            resetLight (false);
    }
    freeCachedImages();
    loadMaskEdits (set);
}

void AbrasionEffect::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    freeCachedImages();
    dropAbrasionTextureCache();
    clearStrokes();
    // Without a selection the new image starts fully covered, even if the mask had been cleared
    // before.
    if (! settings.selectiveMaskEnabled)
        maskEdits.initialFill = true;
}

void AbrasionEffect::freeReliefCaches()
{
    for (auto& table : lightOffsets)
        table.reset();
    for (auto& count : lightOffsetCount)
        count = 0;
    reliefTexture.reset();
    planedTexture.reset();
    variationMask.reset();
    wornPatches.reset();
}

void AbrasionEffect::freeCachedImages()
{
    Layer::freeCachedImages();
    freeReliefCaches();
    abrasionMask.reset();
    brushPainter.dropBrush();
    wearMask.reset();
    litRelief.reset();
}

//==============================================================================
void AbrasionEffect::buildAbrasionMask (SxImageAlphaByte& mask)
{
    if (mask.pixels == nullptr)
        return;
    // The selection is switched on and inverted by the abrasion's own settings.
    if (settings.selectiveMaskEnabled)
    {
        // The selection is inverted before the strokes are applied, so this setting does not flip
        // them.
        maskEdits.paintSelection (mask);
        if (settings.selectiveMaskInverted)
            mask.invert();
    }
    else
        maskEdits.paintInitialFill (mask);
    maskEdits.applyStrokes (mask);
}

void AbrasionEffect::invertMask()
{
    if (settings.selectiveMaskEnabled)
    {
        settings.selectiveMaskInverted = ! settings.selectiveMaskInverted;
        resetSelectMaskRecipe (maskEdits.recipe);
    }
    maskEdits.invertStrokes();
}

void AbrasionEffect::clearSelectiveMask()
{
    settings.selectiveMaskEnabled = false;
    settings.selectiveMaskInverted = false;
    maskEdits.clearSelection();
}

void AbrasionEffect::setSelectMask (const SelectMaskData& data, bool shouldRender)
{
    // Set before the base call, because a render it asks for depends on these flags.
    settings.selectiveMaskEnabled = true;
    settings.selectiveMaskInverted = false;
    MaskedLayer::setSelectMask (data, shouldRender);
}

//==============================================================================
TextureReliefSubLayer::TextureReliefSubLayer()
{
    settings.styleMode = 1;
}

void TextureReliefSubLayer::resetToDefaults()
{
    // The base reset ends in style 0 and may refresh the controls with it, so the style is set
    // again and the controls are refreshed once more.
    AbrasionEffect::resetToDefaults();
    settings.styleMode = 1;
    if (! tabPages.empty())
        updateControls();
}

void TextureReliefSubLayer::randomize()
{
    AbrasionEffect::randomize();
    settings.styleMode = 1;
    if (! tabPages.empty())
        updateControls();
}

void TextureReliefSubLayer::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    AbrasionEffect::loadSettings (set, options);
    // Overrides whatever style the loaded settings held, so this form stays in texture relief.
    settings.styleMode = 1;
}
