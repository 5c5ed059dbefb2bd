/*
 * Paints a mask stroke live, then turns it into a recorded edit. Dabs go at full value into one
 * process-wide image and grow a dirty rectangle, which strokeStep hands to the layer for
 * compositing; the brush opacity enters when the stroke is combined with the mask. A stroke runs
 * as paintDab and strokeStep in turn, then finishStroke or cancelStroke, which also drop the
 * cached brush. Size and opacities live in shared values that both the option sliders and the
 * bracket keys work from.
 */
#include "finishing/masking/MaskBrushPainter.h"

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

MaskBrushPainter::MaskBrushPainter (MaskBrushValues& sharedValues) noexcept : shared (sharedValues) {}
MaskBrushPainter::~MaskBrushPainter() = default;

//==============================================================================
void MaskBrushPainter::forgetTools()
{
    // The selection is read while the pointers are still set; a missing tool leaves its stored
    // flag as it was.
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
    // The image may be left over from another layer, so an output of another size gets a blank
    // one. When it can't be made, the dab is dropped before anything is marked dirty.
    if (live == nullptr || live->width != width || live->height != height)
        live = sxAdopt (SxImageAlphaByte::tryCreateBlank (width, height));
    if (live == nullptr)
        return;

    const float size = shared.brushSize;
    if (liveBrush == nullptr)
    {
        // The brush is built once at a whole-pixel diameter, 120.6 giving 120, and reused for
        // later dabs, so whatever changes the shared size must reset it.
        liveBrush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
        liveBrush->buildImage();
    }
    const PixelRect area = stampLiveStrokeDab (*live, point, *liveBrush, size);
    paintingInProgress = true;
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

ManualMaskStroke MaskBrushPainter::finishStroke (LayerTool* tool, const std::vector<StrokePoint>& points, SxImageAlphaByte* mask)
{
    paintingInProgress = false;
    strokeDirty = PixelRect();

    const bool erase = tool != nullptr && tool == paintOffTool;
    ManualMaskStroke edit;
    edit.points = points;
    edit.brushSize = shared.brushSize;
    edit.brushOpacity = erase ? shared.paintOffOpacity : shared.paintOnOpacity;
    edit.shouldRemove = erase;

    auto& live = sharedLiveStrokeImage();
    // The merge has to come before the clear, which wipes the painted pixels; with no mask the
    // edit is still returned.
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
    buildMaskToolOptions (layer, paintOnTool, paintOffTool, optionValues());
}

MaskToolOptionValues MaskBrushPainter::optionValues() const noexcept
{
    return { &shared.brushSize, &shared.paintOnOpacity, &shared.paintOffOpacity, smallestBrush, largestBrush };
}

bool MaskBrushPainter::brushControlChanged (Layer& layer, juce::Component* component)
{
    if (! maskToolOptionChanged (layer, component, paintOnTool, paintOffTool, optionValues()))
        return false;
    // The call above wrote through the pointers of optionValues into the shared values, so the
    // cached brush may have the old size.
    liveBrush.reset();
    return true;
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
        // The step is 20, so 120 becomes 140 and 395 becomes 400; at 400 a further ] changes
        // nothing and records no undo state.
        const float size = std::clamp (shared.brushSize + (code == ']' ? bracketStep : -bracketStep), smallestBrush, largestBrush);
        if (size == shared.brushSize)
            return false;
        shared.brushSize = size;
        liveBrush.reset();
        for (auto* tool : { paintOnTool, paintOffTool })
            tool->setBrushSize (size);
        paintOnTool->setBrushOpacity (shared.paintOnOpacity);
        paintOffTool->setBrushOpacity (shared.paintOffOpacity);
        // The sliders are set without notification, so the change doesn't come back through
        // brushControlChanged.
        showOnToolOptionSliders (layer, "manualBrushSizeSlider", size);
        layer.pushUndoState();
        return true;
    }
    return false;
}

//==============================================================================
SxRef<SxImageAlphaByte>& sharedLiveStrokeImage()
{
    static SxRef<SxImageAlphaByte> image;
    return image;
}

PixelRect stampLiveStrokeDab (SxImageAlphaByte& live, const StrokePoint& point, SxBrush& brush, float size)
{
    StrokePoint dab = point;
    dab.pressure = 1.0f;
    addBrushDab (live, nullptr, dab, 255, brush, 1.0f);

    PixelRect area;
    // A dab of size 20 at (5, 50) spans x from -5 to 15, and the clip below cuts off the part left
    // of the image.
    area.includePoint (point.x - size / 2.0f, point.y - size / 2.0f);
    area.includePoint (point.x + size / 2.0f, point.y + size / 2.0f);
    area.clipTo (live.getPixelRect());
    return area;
}

int combineWithLiveStroke (int f, int l, bool paintOn, float opacity) noexcept
{
    // Divides by 255 with rounding, using shifts. For f 100, l 255 and opacity 0.75 the stroke is
    // 191: painting on gives 100 + 116 = 216, painting off gives 25.
    const auto d = [] (int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; };
    const int stroke = (int) ((float) l * opacity);
    return paintOn ? f + d (stroke * (255 - f)) : d (f * (255 - stroke));
}
