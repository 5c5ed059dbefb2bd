#include "effects/glaze/GlazeEffect.h"
#include "layers/effect/PaintingControlRows.h"

#include <algorithm>

void GlazeEffect::createControls()
{
    Layer::createControls();
    auto* page = controlRows.beginAdjustPage();
    if (page == nullptr)
        return;

    using Spec = LayerControlSpec;
    using Row = LayerControlRow;

    page->addRow (PaintingControlRows::selectiveMaskRow (40), *this);
    page->addRow (Row::pair (Spec::slider ("brushSizeSlider", "Stroke Size", look.mBrushSize,
                                           "Move left for small detailed strokes and right for large thick strokes"),
                             Spec::slider ("brushThicknessSlider", "Stroke Volume", look.brushThickness,
                                           "Adjusts the overall thickness of the strokes")), *this);
    page->addRow (Row::single (Spec::slider ("seedSlider", "Stroke Variation", look.mVariation,
                                             "Move left to give the strokes an overall different look")), *this);
    page->addRow (Row::single (Spec::slider ("bristleDepthSlider", "Bristle Depth", look.bristleDepth,
                                             "Increase to see more stroke thickness through-out the painting")), *this);
    page->addRow (Row::single (Spec::segments ("bristleStyleSegment", "Glaze Style", glaze.glazeStyle, Spec::numberedItems (5),
                                               { "Thick smooth buildup", "Straighter brush strokes that flow with the image",
                                                 "Smoother brush strokes" })), *this);

    page->finishLayout();
    enableDetailControls (true);
    updateControls();
}

void GlazeEffect::enableDetailControls (bool immediately)
{
    if (auto* page = controlRows.firstPage())
    {
        page->clearPendingVisibility();
        page->setRowShown ("maskHolder", true);
        page->layoutRows (immediately);
    }
}

//==============================================================================
void GlazeEffect::describeToolOptions (LayerTool* tool, std::vector<LayerControlSpec>& controls)
{
    VelmoriaEffect::describeToolOptions (tool, controls);
    if (tool != nullptr && tool == brushOnTool)
        addMaskRow (controls, "manualBrushOpacitySliderPaintOn", "clearButton1", "maskLabel1", "fillButton1", "invertButton1");
    else if (tool != nullptr && tool == brushOffTool)
        addMaskRow (controls, "manualBrushOpacitySliderPaintOff", "clearButton2", "maskLabel2", "fillButton2", "invertButton2");
}

void GlazeEffect::addMaskRow (std::vector<LayerControlSpec>& controls, const juce::String& sliderName,
                              const juce::String& clearName, const juce::String& labelName,
                              const juce::String& fillName, const juce::String& invertName)
{
    auto named = [&controls] (const juce::String& id)
    {
        return std::find_if (controls.begin(), controls.end(), [&id] (const LayerControlSpec& c) { return c.id == id; });
    };
    if (named (sliderName) == controls.end() || named (clearName) == controls.end())
        return;
    const juce::Colour grey (119, 119, 119), dark (99, 99, 99);
    auto clear = *named (clearName);
    controls.erase (named (clearName));
    controls.push_back (LayerControlSpec::caption (labelName, "Mask:").at (sliderName + ".right + 5, 3, left + 42, top + 23"));
    controls.push_back (LayerControlSpec::button (fillName, "Fill", "Fills in the entire image", grey, dark, grey, dark)
                            .at (labelName + ".right + 1, 5, left + 65, top + 20"));
    controls.push_back (clear.at (fillName + ".right + 7, 5, left + 55, top + 20"));
    controls.push_back (LayerControlSpec::button (invertName, "Invert", "Changes fill or brushed areas to the opposite",
                                                  grey, dark, grey, dark)
                            .at (clearName + ".right + 7, 5, left + 55, top + 20"));
}
