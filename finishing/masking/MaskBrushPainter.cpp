#include "finishing/masking/MaskBrushPainter.h"

#include "layers/LayerControls.h"

#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"
#include "layers/effect/ManualMaskStroke.h"

#include "core/raster/SxBrush.h"
#include "core/raster/SxImageAlphaByte.h"
#include "shading/DabPainting.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cctype>

namespace
{
    /** The bracket keys' step: a twentieth of the size slider's maximum. */
    constexpr float bracketStep = (float) (int) (MaskBrushPainter::largestBrush * 0.05f);
}

MaskBrushPainter::MaskBrushPainter (MaskBrushSettings& sharedValues) noexcept : shared (sharedValues) {}
MaskBrushPainter::~MaskBrushPainter() = default;

//==============================================================================
void MaskBrushPainter::forgetTools()
{
    if (paintOnTool != nullptr)
        shared.paintOnSelected = paintOnTool->isSelected();
    if (paintOffTool != nullptr)
        shared.paintOffSelected = paintOffTool->isSelected();
    paintOnTool = paintOffTool = nullptr;
    paintingInProgress = false;
}

void MaskBrushPainter::reselectPaintOnTool (Layer& layer)
{
    auto* owner = layer.getOwner();
    if (owner == nullptr)
        return;
    owner->selectTool (nullptr);
    if (paintOnTool != nullptr)
    {
        owner->selectTool (paintOnTool);
        layer.activateTool (paintOnTool);
    }
}

bool MaskBrushPainter::paintsOn() const noexcept
{
    return paintOnTool != nullptr && paintOnTool->isSelected();
}

//==============================================================================
void MaskBrushPainter::paintDab (const StrokePoint& point, int width, int height)
{
    auto& live = sharedLiveStrokeImage();
    if (live == nullptr || live->width != width || live->height != height)
        live = sxAdopt (SxImageAlphaByte::tryCreateBlank (width, height));
    if (live == nullptr)
        return;

    const float size = shared.brushSize;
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
    area.clipTo (live->getPixelRect());
    strokeDirty.unionWith (area);
}

void MaskBrushPainter::strokeStep (Layer& layer)
{
    if (strokeDirty.isExactlyUnset())
        return;
    const auto area = strokeDirty;
    strokeDirty = PixelRect();
    layer.requestRegionRender (area, true);
}

ManualMaskEdit MaskBrushPainter::finishStroke (LayerTool* tool, const std::vector<StrokePoint>& points, SxImageAlphaByte* mask)
{
    paintingInProgress = false;
    strokeDirty = PixelRect();

    const bool erase = tool != nullptr && tool == paintOffTool;
    ManualMaskEdit edit;
    edit.points = points;
    edit.brushSize = shared.brushSize;
    edit.brushOpacity = erase ? shared.paintOffOpacity : shared.paintOnOpacity;
    edit.shouldRemove = erase;

    auto& live = sharedLiveStrokeImage();
    if (live != nullptr && mask != nullptr)
        ManualMaskEdits::mergeLiveStroke (*mask, *live, edit.brushOpacity, paintsOn());
    if (live != nullptr)
        live->clear();
    liveBrush.reset();
    return edit;
}

void MaskBrushPainter::cancelStroke()
{
    paintingInProgress = false;
    strokeDirty = PixelRect();
    liveBrush.reset();
    sharedLiveStrokeImage().reset();
}

void MaskBrushPainter::dropBrush() noexcept
{
    liveBrush.reset();
}

//==============================================================================
void MaskBrushPainter::buildToolOptions (Layer& layer)
{
    auto* factory = getLayerControlFactory();
    if (factory == nullptr)
        return;
    const juce::Colour grey (119, 119, 119), dark (99, 99, 99);
    for (LayerTool* tool : { paintOnTool, paintOffTool })
    {
        if (tool == nullptr || tool->getOptionsPanel() == nullptr)
            continue;
        const bool on = tool == paintOnTool;
        const juce::String n = on ? "1" : "2";
        const juce::String opacityId = on ? "manualBrushOpacitySliderPaintOn" : "manualBrushOpacitySliderPaintOff";
        auto size = LayerControlSpec::slider ("manualBrushSizeSlider", {}, shared.brushSize,
                                              "Changes the diameter of the brush", smallestBrush, largestBrush, 1.0);
        size.kind = LayerControlKind::plainSlider;
        auto opacity = LayerControlSpec::slider (opacityId, {}, on ? shared.paintOnOpacity : shared.paintOffOpacity,
                                                 "Changes the opacity of the brush", 0.0, 1.0, 0.01);
        opacity.kind = LayerControlKind::plainSlider;
        auto button = [&] (const juce::String& id, const juce::String& text, const juce::String& tip)
        {
            return LayerControlSpec::button (id + n, text, tip, grey, dark, grey, dark);
        };
        const std::vector<LayerControlSpec> controls {
            LayerControlSpec::caption ("brushSize", "Brush Size:").at ("0, 3, left + 190, top + 23"),
            size.at ("65, 6, left + 150, top + 21"),
            LayerControlSpec::caption ("brushOpacityLabel" + n, "Opacity:").at ("220, 3, left + 50, top + 23"),
            opacity.at ("brushOpacityLabel" + n + ".right + 5, 6, left + 150, top + 21"),
            LayerControlSpec::caption ("strokesLabel" + n, "Mask:").at (opacityId + ".right + 5, 3, left + 42, top + 23"),
            button ("fillButton", "Fill", "Fills in the entire image").at ("strokesLabel" + n + ".right + 1, 5, left + 65, top+20"),
            button ("clearButton", "Clear", "Clears entire image").at ("fillButton" + n + ".right + 7, 5, left + 55, top+20"),
            button ("invertButton", "Invert", "Changes fill or brushed areas to the opposite")
                .at ("clearButton" + n + ".right + 7, 5, left + 55, top+20") };
        factory->fillToolOptions (*tool->getOptionsPanel(), controls, layer);
    }
}

bool MaskBrushPainter::brushControlChanged (juce::Component* component)
{
    if (component == nullptr)
        return false;
    const auto id = component->getComponentID();
    auto* slider = dynamic_cast<juce::Slider*> (component);

    if (id == "manualBrushSizeSlider")
    {
        if (slider != nullptr)
            shared.brushSize = std::clamp ((float) slider->getValue(), smallestBrush, largestBrush);
        liveBrush.reset();
        return true;
    }
    if (id == "manualBrushOpacitySliderPaintOn" || id == "manualBrushOpacitySliderPaintOff")
    {
        if (slider != nullptr)
            (id.endsWith ("On") ? shared.paintOnOpacity : shared.paintOffOpacity)
                = std::clamp ((float) slider->getValue(), 0.0f, 1.0f);
        return true;
    }
    return false;
}

bool MaskBrushPainter::keyPressed (Layer& layer, const juce::KeyPress& key)
{
    if (paintingInProgress || ! hasTools())
        return false;

    const int code = std::toupper (key.getKeyCode());
    if (code == 'B' || code == 'E')
    {
        auto* tool = code == 'B' ? paintOnTool : paintOffTool;
        if (auto* owner = layer.getOwner(); owner != nullptr && ! tool->isSelected())
            owner->selectTool (tool);
        return false;
    }
    if (code == '[' || code == ']')
    {
        const float size = std::clamp (shared.brushSize + (code == ']' ? bracketStep : -bracketStep), smallestBrush, largestBrush);
        if (size == shared.brushSize)
            return false;
        shared.brushSize = size;
        liveBrush.reset();
        for (auto* tool : { paintOnTool, paintOffTool })
            tool->setBrushSize (size);
        paintOnTool->setBrushOpacity (shared.paintOnOpacity);
        paintOffTool->setBrushOpacity (shared.paintOffOpacity);
        layer.pushUndoState();
        return true;
    }
    return false;
}
