#include "finishing/aged/AgedPaint.h"

#include "finishing/aged/AgedGenerateThread.h"

#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include "core/formats/SxPropertySet.h"
#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "core/system/SharedRandom.h"
#include "shading/DabPainting.h"

#include <algorithm>
#include <cctype>

namespace
{
    constexpr float smallestBrush = 10.0f, largestBrush = 400.0f;
    /** The bracket keys' step: a twentieth of the size slider's maximum. */
    constexpr float bracketStep = (float) (int) (largestBrush * 0.05f);

    template <typename Control>
    Control* as (juce::Component* component) { return dynamic_cast<Control*> (component); }
}

MaskBrushSettings& AgedPaint::sharedBrush()
{
    static MaskBrushSettings settings;
    return settings;
}

//==============================================================================
AgedPaint::AgedPaint()
{
    opacitySliderShown = true;
    dependsOnLowerLayers = false;
    settings = AgedPaintSettings();
    maskEdits.initialFill = true;
    setNeedsRender (true);
    randomize();
}

AgedPaint::~AgedPaint()
{
    releaseAgedWorkerFor (*this);
    liveBrush.reset();
}

void AgedPaint::randomize()
{
    randomizeAgedPaintSettings (settings);
    opacity = 0.3f + 0.35f * systemRandomFloat();
    if (! tabPages.empty())
        updateControls();
}

void AgedPaint::destroyControls()
{
    auto& shared = sharedBrush();
    if (paintOnTool != nullptr)
        shared.paintOnSelected = paintOnTool->isSelected();
    if (paintOffTool != nullptr)
        shared.paintOffSelected = paintOffTool->isSelected();
    paintOnTool = paintOffTool = nullptr;
    paintingInProgress = false;
    Layer::destroyControls();
}

void AgedPaint::imageListItemSelected (juce::Component*, int)
{
    pushUndoState();
    requestRender (nullptr);
}

//==============================================================================
void AgedPaint::controlChanged (juce::Component* component)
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
    const bool invert = id == "invertButton1" || id == "invertButton2";
    if (fill || clear)
    {
        if (effectMask != nullptr)
            effectMask->fill (fill ? 255 : 0);
        maskEdits.initialFill = fill;
        maskEdits.clearSelectionAndStrokes();
        clearMaskEdits();
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (invert)
    {
        if (effectMask != nullptr)
            effectMask->invert();
        if (hasSelectMask())
            invertSelectMask();
        invertMaskEdits();
        requestFullRender (false);
        pushUndoState();
        return;
    }

    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

bool AgedPaint::keyPressed (const juce::KeyPress& key)
{
    if (paintingInProgress || paintOnTool == nullptr || paintOffTool == nullptr || outputImage == nullptr)
        return false;

    const int code = std::toupper (key.getKeyCode());
    if (code == 'B' || code == 'E')
    {
        auto* tool = code == 'B' ? paintOnTool : paintOffTool;
        if (owner != nullptr && ! tool->isSelected())
            owner->selectTool (tool);
        return false;
    }
    if (code == '[' || code == ']')
    {
        auto& shared = sharedBrush();
        const float size = std::clamp (shared.brushSize + (code == ']' ? bracketStep : -bracketStep), smallestBrush, largestBrush);
        if (size == shared.brushSize)
            return false;
        shared.brushSize = size;
        liveBrush.reset();
        pushUndoState();
        return true;
    }
    return false;
}

//==============================================================================
void AgedPaint::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    saveAgedPaintSettings (settings, set);
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    maskEdits.save (set, w, h);
}

void AgedPaint::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    loadAgedPaintSettings (settings, set);
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    maskEdits.load (set, w, h);
    // A set without the key has no fill: the effect then shows only where painted.
    maskEdits.initialFill = set.getIntValue ("initialFill", 0) != 0;
    updateControls();
    Layer::loadSettings (set, options);
}

void AgedPaint::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    freeCachedImages();
    maskEdits.clearStrokes();
}

void AgedPaint::freeCachedImages()
{
    Layer::freeCachedImages();
    crackColour.reset();
    liveBrush.reset();
}

void AgedPaint::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    liveBrush.reset();
    crackShade.reset();
    maskEdits.rescale (fromWidth, fromHeight, toWidth, toHeight);
}

void AgedPaint::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (a->width, a->height, b->width, b->height);
}

void AgedPaint::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (b->width, b->height, a->width, a->height);
}

//==============================================================================
void AgedPaint::setSelectMask (const SelectMaskData& data, bool shouldRender)
{
    maskEdits.setSelectMask (data);
    clearMaskEdits();
    effectMask.reset();
    if (shouldRender)
        requestRender (nullptr);
}

void AgedPaint::clearMaskEdits()
{
    maskEdits.clearStrokes();
    paintingInProgress = false;
    liveBrush.reset();
    sharedLiveStrokeImage().reset();
}

void AgedPaint::reselectPaintOnTool()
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

void AgedPaint::applySelectMask (const SelectMaskData& mask)
{
    reselectPaintOnTool();
    setSelectMask (SelectMaskData (mask), true);
}

void AgedPaint::selectMaskCancelled()
{
    reselectPaintOnTool();
}

//==============================================================================
float AgedPaint::dabSpacing (float brushWidth)
{
    return brushWidth / 5.0f;
}

bool AgedPaint::canPaint()
{
    return outputImage != nullptr && paintOnTool != nullptr && paintOffTool != nullptr;
}

void AgedPaint::paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*, bool)
{
    if (outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;
    auto& live = sharedLiveStrokeImage();
    if (live == nullptr || live->width != W || live->height != H)
        live = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (effectMask == nullptr)
        effectMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (live == nullptr || effectMask == nullptr)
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

void AgedPaint::strokeStep()
{
    if (strokeDirty.isExactlyUnset())
        return;
    requestRegionRender (strokeDirty, true);
    strokeDirty = PixelRect();
}

void AgedPaint::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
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
    if (live != nullptr && effectMask != nullptr)
        ManualMaskEdits::mergeLiveStroke (*effectMask, *live, edit.brushOpacity,
                                          paintOnTool != nullptr && paintOnTool->isSelected());
    if (live != nullptr)
        live->clear();
    liveBrush.reset();
    pushUndoState();
}
