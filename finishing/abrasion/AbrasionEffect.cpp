#include "finishing/abrasion/AbrasionEffect.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "shading/SxShading.h"

#include <algorithm>

MaskBrushSettings& AbrasionEffect::sharedBrush()
{
    static MaskBrushSettings settings;
    return settings;
}

//==============================================================================
AbrasionEffect::AbrasionEffect()
    : brushPainter (sharedBrush())
{
    opacitySliderShown = true;
    maskEdits.initialFill = true;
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
    brushPainter.forgetTools();
    lightTool = nullptr;
    Layer::destroyControls();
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
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    maskEdits.save (set, w, h);
}

void AbrasionEffect::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::loadSettings (set, options);
    loadAbrasionSettings (settings, set);
    if (shading != nullptr)
    {
        if (set.containsKey ("SxShading"))
            shading->loadFromPropertySet (set, "SxShading");
        else
            resetLight (false);
    }
    freeCachedImages();
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    maskEdits.load (set, w, h);
}

void AbrasionEffect::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    freeCachedImages();
    dropAbrasionTextureCache();
    clearStrokes();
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

void AbrasionEffect::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    brushPainter.dropBrush();
    maskEdits.rescale (fromWidth, fromHeight, toWidth, toHeight);
}

void AbrasionEffect::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (a->width, a->height, b->width, b->height);
}

void AbrasionEffect::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (b->width, b->height, a->width, a->height);
}

//==============================================================================
void AbrasionEffect::buildAbrasionMask (SxImageAlphaByte& mask)
{
    if (mask.pixels == nullptr)
        return;
    if (settings.selectiveMaskEnabled)
    {
        mask.clear();
        if (maskEdits.densityBands.size() >= 2)
            renderDensityBands (maskEdits.densityBands, mask);
        else
            fillMaskCurves (maskEdits.selectMask.curves, mask);
        if (settings.selectiveMaskInverted)
            mask.invert();
    }
    else
        mask.fill (maskEdits.initialFill ? 255 : 0);
    applyManualMaskStrokes (mask, maskEdits.strokes);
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

void AbrasionEffect::clearStrokes()
{
    maskEdits.clearStrokes();
    brushPainter.cancelStroke();
}

void AbrasionEffect::clearSelectiveMask()
{
    settings.selectiveMaskEnabled = false;
    settings.selectiveMaskInverted = false;
    maskEdits.selectMask = SelectMaskData();
    destroySelectMaskList (maskEdits.densityBands);
    maskEdits.densityBandsInverted = false;
    resetSelectMaskRecipe (maskEdits.recipe);
}

void AbrasionEffect::setSelectMaskData (const SelectMaskData& data, bool shouldRender)
{
    settings.selectiveMaskEnabled = true;
    settings.selectiveMaskInverted = false;
    maskEdits.setSelectMask (data);
    clearStrokes();
    abrasionMask.reset();
    if (shouldRender)
        requestRender (nullptr);
}

void AbrasionEffect::applySelectMask (const SelectMaskData& mask)
{
    brushPainter.reselectPaintOnTool (*this);
    setSelectMaskData (SelectMaskData (mask), true);
}

void AbrasionEffect::selectMaskCancelled()
{
    brushPainter.reselectPaintOnTool (*this);
}

//==============================================================================
bool AbrasionEffect::canPaint()
{
    return outputImage != nullptr && brushPainter.hasTools();
}

void AbrasionEffect::paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*, bool)
{
    if (outputImage == nullptr)
        return;
    if (abrasionMask == nullptr)
    {
        abrasionMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (outputImage->width, outputImage->height));
        if (abrasionMask != nullptr)
            buildAbrasionMask (*abrasionMask);
    }
    if (abrasionMask != nullptr)
        brushPainter.paintDab (point, outputImage->width, outputImage->height);
}

void AbrasionEffect::strokeStep()
{
    brushPainter.strokeStep (*this);
}

void AbrasionEffect::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
{
    maskEdits.strokes.push_back (brushPainter.finishStroke (tool, points, abrasionMask.get()));
    pushUndoState();
}

//==============================================================================
TextureReliefSubLayer::TextureReliefSubLayer()
{
    settings.styleMode = 1;
}

void TextureReliefSubLayer::resetToDefaults()
{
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
    settings.styleMode = 1;
}
