#include "finishing/contours/Tratto.h"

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

MaskBrushSettings& Tratto::sharedBrush()
{
    static MaskBrushSettings settings;
    return settings;
}

const BristleTable& Tratto::getBristleTable() const
{
    static const BristleTable table;
    return table;
}

bool Tratto::StrokeSnapshot::matches (const TrattoSettings& s) const noexcept
{
    return lostEdges == s.lostEdges && brokenStrokes == s.brokenStrokes && brushTexture == s.brushTexture
        && strokeDensity == s.strokeDensity && seed == s.contourSeed;
}

//==============================================================================
Tratto::Tratto()
{
    settings.strokeColor = PackedArgb::fromArgb (255, 0, 0, 0);
    settings.opacity = 1.0f;
    settings.strokeDensity = 0.0f;
    maskEdits.initialFill = true;
    setNeedsRender (true);
    randomize();
}

Tratto::~Tratto()
{
    liveBrush.reset();
}

void Tratto::resetToDefaults()
{
    destroySelectMaskList (maskEdits.densityBands);
    resetSelectMaskRecipe (maskEdits.recipe);
    randomize();
}

void Tratto::randomize()
{
    randomizeTrattoSettings (settings);
    if (! tabPages.empty())
        updateControls();
}

void Tratto::destroyControls()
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

//==============================================================================
void Tratto::controlChanged (juce::Component* component)
{
    auto& shared = sharedBrush();
    const auto id = component != nullptr ? component->getComponentID() : juce::String();

    if (id == "manualBrushSizeSlider")
    {
        if (auto* slider = as<juce::Slider> (component))
            shared.brushSize = std::clamp ((float) slider->getValue(), smallestBrush, largestBrush);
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
        if (penMask != nullptr)
            penMask->fill (fill ? 255 : 0);
        maskEdits.initialFill = fill;
        maskEdits.clearSelectionAndStrokes();
        clearPenMaskEdits();
        requestFullRender (false);
        pushUndoState();
        return;
    }
    if (invert)
    {
        if (penMask != nullptr)
            penMask->invert();
        if (hasSelectMask())
            invertSelectMask();
        invertPenMaskEdits();
        requestFullRender (false);
        pushUndoState();
        return;
    }

    if (id == "pigmentModeCombo")
    {
        if (auto* combo = as<juce::ComboBox> (component))
            settings.pigmentMode = std::clamp (combo->getSelectedId() - 1, 0, 2);
    }
    else if (id == "varyContourButton")
    {
        settings.contourSeed = 1 + (int) (systemRandomFloat() * 1000000.0f);
        if (usesPaintedStrokes())
        {
            settings.lostEdges = systemRandomFloat() * 0.45f + 0.05f;
            settings.brokenStrokes = 0.0f;
        }
    }
    updateControls();
    pushUndoState();
    requestRender (nullptr);
}

bool Tratto::keyPressed (const juce::KeyPress& key)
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
void Tratto::saveSettings (SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveSettings (set, options);
    saveTrattoSettings (settings, set, usesPaintedStrokes());
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    maskEdits.save (set, w, h);
}

void Tratto::loadSettings (const SxPropertySet& set, const LayerSaveOptions* options)
{
    loadTrattoSettings (settings, set, usesPaintedStrokes());
    strokeMask.reset();
    int w = 0, h = 0;
    getWorkingImageSize (w, h);
    maskEdits.load (set, w, h);
    updateControls();
    Layer::loadSettings (set, options);
}

void Tratto::sourceChanged (SxImageRgbaBytes* image, bool flag)
{
    Layer::sourceChanged (image, flag);
    freeCachedImages();
    maskEdits.clearStrokes();
}

void Tratto::freeContourCaches()
{
    liveBrush.reset();
    contourMask.reset();
    strokeMask.reset();
    contourSnapshot.edgeType = -1;
}

void Tratto::freeCachedImages()
{
    Layer::freeCachedImages();
    freeContourCaches();
}

void Tratto::scaleEdits (int fromWidth, int fromHeight, int toWidth, int toHeight)
{
    freeContourCaches();
    maskEdits.rescale (fromWidth, fromHeight, toWidth, toHeight);
}

void Tratto::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsFrom (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (a->width, a->height, b->width, b->height);
}

void Tratto::rescaleEditsTo (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    Layer::rescaleEditsTo (a, b);
    if (a != nullptr && b != nullptr)
        scaleEdits (b->width, b->height, a->width, a->height);
}

//==============================================================================
void Tratto::setSelectMask (const SelectMaskData& data, bool shouldRender)
{
    maskEdits.setSelectMask (data);
    clearPenMaskEdits();
    penMask.reset();
    if (shouldRender)
        requestRender (nullptr);
}

void Tratto::invertPenMaskEdits()
{
    maskEdits.invertStrokes();
}

void Tratto::invertSelectMask()
{
    maskEdits.invertSelectMask();
}

void Tratto::clearPenMaskEdits()
{
    maskEdits.clearStrokes();
    paintingInProgress = false;
    liveBrush.reset();
    sharedLiveStrokeImage().reset();
}

void Tratto::reselectPaintOnTool()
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

void Tratto::applySelectMask (const SelectMaskData& mask)
{
    reselectPaintOnTool();
    setSelectMask (SelectMaskData (mask), true);
}

void Tratto::selectMaskCancelled()
{
    reselectPaintOnTool();
}

//==============================================================================
float Tratto::dabSpacing (float)
{
    return sharedBrush().brushSize / 5.0f;
}

bool Tratto::canPaint()
{
    return outputImage != nullptr && paintOnTool != nullptr && paintOffTool != nullptr;
}

void Tratto::paintSegment (LayerTool*, const StrokePoint& point, const StrokePoint&, const SxBrush*, bool)
{
    if (outputImage == nullptr)
        return;
    const int W = outputImage->width, H = outputImage->height;
    auto& live = sharedLiveStrokeImage();
    if (live == nullptr || live->width != W || live->height != H)
        live = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (penMask == nullptr)
        penMask = sxAdopt (SxImageAlphaByte::tryCreateBlank (W, H));
    if (live == nullptr || penMask == nullptr)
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

void Tratto::strokeStep()
{
    if (strokeDirty.isExactlyUnset())
        return;
    requestRegionRender (strokeDirty, true);
    strokeDirty = PixelRect();
}

void Tratto::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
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
    if (live != nullptr && penMask != nullptr)
        ManualMaskEdits::mergeLiveStroke (*penMask, *live, edit.brushOpacity,
                                          paintOnTool != nullptr && paintOnTool->isSelected());
    if (live != nullptr)
        live->clear();
    liveBrush.reset();
    pushUndoState();
}
