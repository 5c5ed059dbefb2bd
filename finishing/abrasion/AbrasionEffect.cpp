#include "finishing/abrasion/AbrasionEffect.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "core/system/SharedRandom.h"
#include "shading/DabPainting.h"
#include "shading/SxShading.h"

#include <algorithm>

namespace
{
    constexpr float smallestBrush = 10.0f, largestBrush = 400.0f;

    template <typename Control>
    Control* as (juce::Component* component) { return dynamic_cast<Control*> (component); }
}

MaskBrushSettings& AbrasionEffect::sharedBrush()
{
    static MaskBrushSettings settings;
    return settings;
}

//==============================================================================
AbrasionEffect::AbrasionEffect()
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

AbrasionEffect::~AbrasionEffect()
{
    liveBrush.reset();
}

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
    auto& shared = sharedBrush();
    if (paintOnTool != nullptr)
        shared.paintOnSelected = paintOnTool->isSelected();
    if (paintOffTool != nullptr)
        shared.paintOffSelected = paintOffTool->isSelected();
    paintOnTool = paintOffTool = lightTool = nullptr;
    paintingInProgress = false;
    Layer::destroyControls();
}

//==============================================================================
void AbrasionEffect::controlChanged (juce::Component* component)
{
    auto& shared = sharedBrush();
    const auto id = component != nullptr ? component->getComponentID() : juce::String();

    if (id == "manualBrushSizeSlider")
    {
        if (auto* slider = as<juce::Slider> (component))
            shared.brushSize = std::clamp ((float) slider->getValue(), smallestBrush, largestBrush);
        liveBrush.reset();
        return;
    }
    if (id == "manualBrushOpacitySliderPaintOn" || id == "manualBrushOpacitySliderPaintOff")
    {
        if (auto* slider = as<juce::Slider> (component))
            (id.endsWith ("On") ? shared.paintOnOpacity : shared.paintOffOpacity)
                = std::clamp ((float) slider->getValue(), 0.0f, 1.0f);
        return;
    }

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
        std::vector<std::int16_t>().swap (table);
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
    liveBrush.reset();
    wearMask.reset();
    litRelief.reset();
}

void AbrasionEffect::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    liveBrush.reset();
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
    paintingInProgress = false;
    strokeDirty = PixelRect();
    liveBrush.reset();
    sharedLiveStrokeImage().reset();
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

void AbrasionEffect::reselectPaintOnTool()
{
    if (owner == nullptr)
        return;
    owner->selectTool (nullptr);
    if (paintOnTool != nullptr)
    {
        owner->selectTool (paintOnTool);
        activateTool (paintOnTool);
    }
}

void AbrasionEffect::applySelectMask (const SelectMaskData& mask)
{
    reselectPaintOnTool();
    setSelectMaskData (SelectMaskData (mask), true);
}

void AbrasionEffect::selectMaskCancelled()
{
    if (owner == nullptr)
        return;
    owner->selectTool (nullptr);
    if (paintOnTool != nullptr)
    {
        owner->selectTool (paintOnTool);
        activateTool (paintOnTool);
    }
}

//==============================================================================
bool AbrasionEffect::canPaint()
{
    return outputImage != nullptr && paintOnTool != nullptr && paintOffTool != nullptr;
}

void AbrasionEffect::paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*, bool)
{
    if (outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;
    auto& live = sharedLiveStrokeImage();
    if (live == nullptr || live->width != W || live->height != H)
        live = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (abrasionMask == nullptr)
    {
        abrasionMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
        if (abrasionMask != nullptr)
            buildAbrasionMask (*abrasionMask);
    }
    if (live == nullptr || abrasionMask == nullptr)
        return;

    const float size = sharedBrush().brushSize;
    if (liveBrush == nullptr)
    {
        liveBrush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
        liveBrush->buildImage();
    }
    StrokePoint dab = point;
    dab.pressure = 1.0f;
    addBrushDab (*live, nullptr, dab, 255, *liveBrush, 1.0f);
    paintingInProgress = true;

    PixelRect area;
    area.includePoint (point.x - size / 2.0f, point.y - size / 2.0f);
    area.includePoint (point.x + size / 2.0f, point.y + size / 2.0f);
    area.clipTo (outputImage->getPixelRect());
    strokeDirty.unionWith (area);
}

void AbrasionEffect::strokeStep()
{
    if (strokeDirty.isExactlyUnset())
        return;
    requestRegionRender (strokeDirty, true);
    strokeDirty = PixelRect();
}

void AbrasionEffect::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
{
    const auto& shared = sharedBrush();
    paintingInProgress = false;
    strokeDirty = PixelRect();

    const bool erase = tool != nullptr && tool == paintOffTool;
    ManualMaskEdit edit;
    edit.points = points;
    edit.brushSize = shared.brushSize;
    edit.brushOpacity = erase ? shared.paintOffOpacity : shared.paintOnOpacity;
    edit.shouldRemove = erase;
    maskEdits.strokes.push_back (edit);

    auto& live = sharedLiveStrokeImage();
    if (live != nullptr && abrasionMask != nullptr)
        ManualMaskEdits::mergeLiveStroke (*abrasionMask, *live, edit.brushOpacity,
                                          paintOnTool != nullptr && paintOnTool->isSelected());
    if (live != nullptr)
        live->clear();
    liveBrush.reset();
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
