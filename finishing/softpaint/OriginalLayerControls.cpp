// The soft paint layer's "Adjust" page and its brush keys.

#include "finishing/softpaint/OriginalLayer.h"

#include "core/raster/SxBrush.h"
#include "finishing/FinishingControls.h"
#include "finishing/masking/MaskToolOptions.h"
#include "layers/LayerCallback.h"
#include "layers/LayerTool.h"

#include <algorithm>
#include <cctype>

namespace
{
    using Spec = LayerControlSpec;
    using Row = LayerControlRow;
}

void OriginalLayer::createControls()
{
    auto* page = FinishingControls::openAdjustPage (*this);
    if (page == nullptr)
        return;

    page->addRow (Row::holder ("colorEnhanceHolder", 48,
                               { Spec::slider ("colorEnhanceSlider", "Color Enhance", saturation,
                                               "Increase to make the painting bright and colorful")
                                     .at ("0, 0, parent.width - 32, top + 40") }), *this);
    page->addRow (Row::single (Spec::slider ("softPaintSlider", "Soft Paint", softPaintStrength)), *this);

    page->finishLayout();
    updateControls();
}

bool OriginalLayer::keyPressed (const juce::KeyPress& key)
{
    if (paintingInProgress)
        return false;

    // Upper-casing lets b and B select the same tool; the bracket codes pass through unchanged.
    const int code = std::toupper (key.getKeyCode());
    if (code == 'B' || code == 'E')
    {
        // Selecting a tool doesn't consume the key: B and E fail the bracket test below, so the
        // method still returns false and the key stays available to others.
        auto* tool = code == 'B' ? brushOnTool : brushOffTool;
        if (tool != nullptr && ! tool->isSelected() && owner != nullptr)
            owner->selectTool (tool);
    }
    if ((code != '[' && code != ']') || brushOnTool == nullptr || brushOffTool == nullptr)
        return false;

    auto& shared = sharedSoftPaintBrush();
    // The cast drops the fraction: 250 * 0.05 is 12.5, so a step is 12. From 10 the sizes run 22,
    // 34 and so on; from 245 the clamp gives exactly 250.
    const float step = (float) (int) (largestBrushSize * 0.05f);
    if (code == ']')
    {
        // Exact float comparison works because std::min below lands on the limit itself. Returning
        // here leaves the key unhandled and records no undo state.
        if (shared.brushSize == largestBrushSize)
            return false;
        shared.brushSize = std::min (largestBrushSize, shared.brushSize + step);
    }
    else
    {
        if (shared.brushSize == smallestBrushSize)
            return false;
        shared.brushSize = std::max (smallestBrushSize, shared.brushSize - step);
    }

    // The tools are given the shared values explicitly, so both are updated whichever one is
    // selected, and switching tools keeps the size.
    brushOnTool->setBrushSize (shared.brushSize);
    brushOffTool->setBrushSize (shared.brushSize);
    brushOnTool->setBrushOpacity (shared.paintOnOpacity);
    brushOffTool->setBrushOpacity (shared.paintOffOpacity);
    softPaintLiveBrush.reset();
    showOnToolOptionSliders (*this, "manualBrushSizeSlider", shared.brushSize);
    // Reached only after the size has changed, so each undo state stands for a real step.
    pushUndoState();
    return true;
}
