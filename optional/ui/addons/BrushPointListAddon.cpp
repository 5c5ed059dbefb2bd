/*
 * Keeps brush painting as a list of strokes instead of pixels and draws them into a mask on
 * request. During a drag, paintSegment adds each point to the working stroke and to a pending
 * list, then asks the host to render around it; strokeFinished clears both and stores a stroke
 * made from the tool's own points. renderStrokes chooses which of these to draw. The filled flag
 * and the stroke list together describe the mask, so fill, clear and invert change them instead of
 * touching pixels. rescaleEditsFrom and rescaleEditsTo work as a pair around one backup.
 */
#include "optional/ui/addons/BrushPointListAddon.h"

#include "optional/ui/addons/BrushMaskToolRows.h"

#include "core/raster/SxImageAlphaByte.h"
#include "core/raster/SxImageRgbaBytes.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerHost.h"
#include "shading/DabPainting.h"
#include "tools/brush/SxBrushLineTool.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/sliders/SxSlider.h"

namespace
{
    StrokePoint sizeOf (const SxImageRgbaBytes* image)
    {
        // A missing image counts as 0 x 0, which rescaleEditsFrom takes as a reason not to scale.
        StrokePoint size;
        size.x = image != nullptr ? (float) image->width : 0.0f;
        size.y = image != nullptr ? (float) image->height : 0.0f;
        return size;
    }
}

BrushPointListAddon::SharedBrush& BrushPointListAddon::sharedBrush()
{
    static SharedBrush shared;
    return shared;
}

BrushPointListAddon::BrushPointListAddon (Layer& owner, bool initialFill)
    : AddonCallback (owner),
      filled (initialFill)
{
}

BrushPointListAddon::~BrushPointListAddon() = default;

//==============================================================================
void BrushPointListAddon::paintSegment (LayerTool* tool, const StrokePoint& point, const StrokePoint& previous,
                                        const SxBrush* toolBrush, bool shouldErase)
{
    const auto& shared = sharedBrush();
    strokeInProgress = true;
    currentStroke.setOpacity (shared.opacity);
    currentStroke.setDiameter (shared.size);
    // The null check matters: before the tools exist brushOffTool is null too, and a null tool
    // would otherwise match it and count as erasing.
    currentStroke.strokeStyle = (tool != nullptr && tool == static_cast<LayerTool*> (brushOffTool)) ? 1 : 0;

    // Half the diameter plus one pixel of margin. At size 120 the reach is 61, so a point at (100,
    // 80) marks x 39 to 161 and y 19 to 141 before clipping.
    const float r = shared.size * 0.5f + 1.0f;
    PixelRect dirty { point.x - r, point.y - r, point.x + r, point.y + r };
    if (auto* layer = getLayer())
        if (auto* output = layer->getOutputImage())
            dirty.clipTo (PixelRect::ofSize (output->width, output->height));

    // Both lists get the point before the render request, so a render that draws the stroke finds
    // it there.
    currentStroke.points.push_back (point);
    pendingPoints.push_back (point);

    if (auto* host = getLayerHost())
        host->renderRegion (dirty, false);

    if (strokeDelegate != nullptr)
        strokeDelegate->paintSegment (tool, point, previous, toolBrush, shouldErase);
}

void BrushPointListAddon::strokeFinished (LayerTool* tool, const std::vector<StrokePoint>& points)
{
    const auto& shared = sharedBrush();
    strokeInProgress = false;
    // paintSegment only appends, so without this the next stroke would begin with the points of
    // this one.
    currentStroke.points.clear();
    pendingPoints.clear();

    // Size, colour and opacity are read now, once for the whole stroke, whatever they were when it
    // began.
    SxStroke stroke (points, shared.strokeColour, shared.opacity);
    stroke.setDiameter (shared.size);
    stroke.setSoftness (1.0f);
    stroke.strokeStyle = (tool != nullptr && tool == static_cast<LayerTool*> (brushOffTool)) ? 1 : 0;
    // Stored before the delegate call and the render request, so both find the stroke in the list.
    strokes.push_back (std::move (stroke));

    if (strokeDelegate != nullptr)
        strokeDelegate->strokeFinished (tool, points);

    if (renderAfterStroke)
        if (auto* layer = getLayer())
            layer->requestRender (nullptr);
}

//==============================================================================
std::vector<StrokePoint> BrushPointListAddon::takePendingPoints()
{
    std::vector<StrokePoint> taken;
    // The swap leaves the pending list empty, so each point is handed out once.
    taken.swap (pendingPoints);
    return taken;
}

void BrushPointListAddon::invertStrokes()
{
    // The ground flips together with the strokes: an empty mask with one paint stroke becomes a
    // full mask with one erase stroke. Style 1 turns into 0 and other styles into 1; a stroke in
    // progress is not changed.
    filled = ! filled;
    for (auto& stroke : strokes)
        stroke.strokeStyle = stroke.strokeStyle == 1 ? 0 : 1;
}

void BrushPointListAddon::renderStrokes (SxImageAlphaByte& image, int mode)
{
    std::vector<SxStroke> drawn;
    switch (mode)
    {
        case allStrokes:
            drawn = strokes;
            break;
        case pendingPart:
            if (strokeInProgress)
            {
                // The copy supplies opacity, diameter and style; its points are then replaced by
                // those not yet taken.
                SxStroke part = currentStroke;
                part.points = takePendingPoints();
                drawn.push_back (std::move (part));
            }
            break;
        case wholeCurrent:
            if (strokeInProgress)
            {
                drawn.push_back (currentStroke);
                // The whole stroke includes the pending points, so they are dropped to keep a
                // later pendingPart from drawing them a second time.
                pendingPoints.clear();
            }
            break;
        case allWithCurrent:
            drawn = strokes;
            // The pending points stay in place here, unlike in wholeCurrent.
            if (strokeInProgress)
                drawn.push_back (currentStroke);
            break;
        default:
            break;
    }
    // The leading :: selects the free function, since the plain name would find this member. The
    // filled flag is not applied here, and with nothing to draw the mask is left untouched.
    if (! drawn.empty())
        ::renderStrokes (image, drawn);
}

bool BrushPointListAddon::keyPressed (const juce::KeyPress& key)
{
    // A stroke has a single diameter, so a size change halfway would also apply to the part
    // already painted.
    if (strokeInProgress || sizeSlider1 == nullptr)
        return false;
    auto& size = sharedBrush().size;
    if (! BrushMaskToolRows::stepSizeByKey (key, size, sizeSlider1->slider->getMinimum(), sizeSlider1->slider->getMaximum()))
        return false;
    applySharedSize();
    return true;
}

//==============================================================================
void BrushPointListAddon::applySharedSize()
{
    // The size is shared but the widgets are not: other add-ons' tools and sliders are not updated
    // here.
    const float size = sharedBrush().size;
    for (auto* tool : { brushOnTool, brushOffTool })
        if (tool != nullptr)
            tool->setBrushSize (size);
    for (auto* slider : { sizeSlider1, sizeSlider2 })
        if (slider != nullptr)
            slider->slider->setValue (size, juce::dontSendNotification);
}

void BrushPointListAddon::updateSelectedCursor()
{
    if (brushOnTool != nullptr && brushOnTool->isSelected())
        brushOnTool->updateCursor();
    else if (brushOffTool != nullptr && brushOffTool->isSelected())
        brushOffTool->updateCursor();
}

void BrushPointListAddon::resetStrokes (bool shouldBeFilled)
{
    // Fill and Clear both leave an empty list and differ only in this flag.
    filled = shouldBeFilled;
    strokes.clear();
}

void BrushPointListAddon::controlChanged (juce::Component* component)
{
    if (component == nullptr)
        return;
    const bool first = BrushMaskToolRows::isInnerSliderOf (component, sizeSlider1);
    if (first || BrushMaskToolRows::isInnerSliderOf (component, sizeSlider2))
    {
        sharedBrush().size = (float) (first ? sizeSlider1 : sizeSlider2)->slider->getValue();
        applySharedSize();
        return;
    }
    const auto name = component->getName();
    if (name == "fillButton1" || name == "fillButton2")
        resetStrokes (true);
    else if (name == "clearButton1" || name == "clearButton2")
        resetStrokes (false);
    else if (name == "invertButton1" || name == "invertButton2")
        invertStrokes();
}

void BrushPointListAddon::createTools (Layer* layer)
{
    // With noTools the tool and slider pointers stay null, which the key, size and cursor methods
    // check for.
    if (noTools || layer == nullptr)
        return;
    const auto& shared = sharedBrush();
    auto makeTool = [&] (const BrushMaskToolRows::ToolLook& look)
    {
        const auto normal = BrushMaskToolRows::toolPicture (look.image, look.mark, false);
        auto* tool = new SxBrushLineTool (look.name, normal, normal, BrushMaskToolRows::toolPicture (look.activeImage, look.mark, true),
                                          look.shouldErase);
        layer->addTool (tool, true);
        tool->setBrushSoftness (shared.lineSoftness);
        BrushMaskToolRows::styleTool (*tool, look);
        tool->lineCallback = this;
        return tool;
    };
    brushOnTool = makeTool (BrushMaskToolRows::brushOnLook());
    brushOffTool = makeTool (BrushMaskToolRows::brushOffLook());

    const auto sliders = BrushMaskToolRows::fillRows (*brushOnTool, *brushOffTool, *layer, shared.size,
                                                      "Increase the size of the brush strokes");
    sizeSlider1 = sliders.first;
    sizeSlider2 = sliders.second;
    applySharedSize();
}

void BrushPointListAddon::sourceChanged (SxImageRgbaBytes*, bool)
{
    // Only the cache depends on the old source here; the strokes are kept, and rescaling them is
    // left to the rescale calls.
    cache.reset();
    updateSelectedCursor();
}

void BrushPointListAddon::destroyControls()
{
    auto* layer = getLayer();
    // Loops over the addresses of the members, so each pointer itself can be set to null after its
    // tool is deleted.
    for (auto** tool : { &brushOnTool, &brushOffTool })
    {
        if (*tool == nullptr)
            continue;
        if (layer != nullptr)
        {
            // The tool leaves the layer and the selection is cleared before the delete, so neither
            // is left pointing at a deleted tool.
            layer->removeTool (*tool);
            if (auto* owner = layer->getOwner())
                owner->selectTool (nullptr);
        }
        delete *tool;
        *tool = nullptr;
    }
    sizeSlider1 = nullptr;   // went with the tools' rows
    sizeSlider2 = nullptr;
}

void BrushPointListAddon::rescaleEditsFrom (SxImageRgbaBytes* a, SxImageRgbaBytes* b)
{
    cache.reset();
    // Copied before the size check, so the matching rescaleEditsTo has something to restore even
    // when nothing is scaled. A second call before that would replace the backup with the already
    // scaled strokes.
    strokesBackup = strokes;
    hasBackup = true;
    const auto from = sizeOf (a), to = sizeOf (b);
    if (from.x <= 0.0f || from.y <= 0.0f || to.x <= 0.0f || to.y <= 0.0f)
        return;
    for (auto& stroke : strokes)
        stroke.rescale (to, from);
}

void BrushPointListAddon::rescaleEditsTo (SxImageRgbaBytes*, SxImageRgbaBytes*)
{
    cache.reset();
    // An unpaired call has no copy to go back to: the strokes stay as they are.
    if (! hasBackup)
        return;
    // Restoring the copy avoids the rounding that scaling back would bring. It replaces the whole
    // list, so strokes added since rescaleEditsFrom are not kept.
    strokes = std::move (strokesBackup);
    strokesBackup.clear();
    // A separate flag is needed because an empty stroke list is also a valid backup.
    hasBackup = false;
}
