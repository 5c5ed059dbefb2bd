/*
 * Builds the option bars of the two mask brushes and carries slider changes back to the values and
 * tools. The size slider has the same ID in both bars, so one search reaches both copies, while
 * the opacity sliders and buttons have an ID for each tool. A slider change is clamped into the
 * caller's values through pointers, then size and opacities are sent to both tools. The last
 * functions create the brush pair from the shared values and restore the brush they remember as
 * selected.
 */
#include "finishing/masking/MaskToolOptions.h"

#include "layers/Layer.h"
#include "layers/LayerControls.h"
#include "layers/LayerTool.h"
#include "layers/LayerToolFactory.h"
#include "layers/mask/MaskBrushValues.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

namespace
{
    /** The bar's width without its two sliders (captions, gaps and buttons), and a
        margin kept clear at its right end. */
    constexpr int kMaskBarFixedWidth = 662 - 2 * 150 + 10;

    // Walks the whole component tree, so a slider nested in a group is found too; a component that
    // has the ID but is not a slider is passed over.
    void collectSliders (juce::Component& root, const juce::String& id, std::vector<juce::Slider*>& found)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                if (slider->getComponentID() == id)
                    found.push_back (slider);
            collectSliders (*child, id, found);
        }
    }
}

void buildMaskToolOptions (Layer& layer, LayerTool* paintOn, LayerTool* paintOff, const MaskToolOptionValues& values)
{
    auto* factory = getLayerControlFactory();
    // The value pointers are read below for the sliders' starting positions, so a missing one
    // means no bar at all.
    if (factory == nullptr || values.brushSize == nullptr || values.paintOnOpacity == nullptr
        || values.paintOffOpacity == nullptr)
        return;
    const juce::Colour grey (119, 119, 119), dark (99, 99, 99);
    for (LayerTool* tool : { paintOn, paintOff })
    {
        if (tool == nullptr || tool->getOptionsPanel() == nullptr)
            continue;
        // The suffix becomes part of the button IDs, fillButton1 or fillButton2, which
        // handleMaskButton tests for.
        const bool on = tool == paintOn;
        const juce::String n = on ? "1" : "2";
        const juce::String opacityId = on ? "manualBrushOpacitySliderPaintOn" : "manualBrushOpacitySliderPaintOff";
        auto size = LayerControlSpec::slider ("manualBrushSizeSlider", {}, *values.brushSize, "Changes the diameter of the brush",
                                              values.smallestSize, values.largestSize, 1.0);
        size.kind = LayerControlKind::plainSlider;
        auto opacity = LayerControlSpec::slider (opacityId, {}, on ? *values.paintOnOpacity : *values.paintOffOpacity,
                                                 "Changes the opacity of the brush", 0.0, 1.0, 0.01);
        opacity.kind = LayerControlKind::plainSlider;
        auto button = [&] (const juce::String& id, const juce::String& text, const juce::String& tip)
        {
            return LayerControlSpec::button (id + n, text, tip, grey, dark, grey, dark);
        };
        // The bar is 662 pixels wide with sliders of 150; where the options area is
        // narrower (the window's first size) the two sliders give up the difference,
        // down to 40 pixels, so that the buttons stay in view.
        const juce::String sliderRight = "left + max (40, min (150, (parent.width - " + juce::String (kMaskBarFixedWidth) + ") / 2))";
        // The fixed parts take 372 pixels, so a 500-pixel parent gives sliders of (500 - 372) / 2
        // = 64, a 400-pixel one the minimum of 40, and 672 or more the full 150. Positions refer
        // to earlier controls by ID, so renaming an ID means changing the strings that use it.
        const std::vector<LayerControlSpec> controls {
            LayerControlSpec::caption ("brushSize", "Brush Size:").at ("0, 3, left + 190, top + 23"),
            size.at ("65, 6, " + sliderRight + ", top + 21"),
            LayerControlSpec::caption ("brushOpacityLabel" + n, "Opacity:").at ("manualBrushSizeSlider.right + 5, 3, left + 50, top + 23"),
            opacity.at ("brushOpacityLabel" + n + ".right + 5, 6, " + sliderRight + ", top + 21"),
            LayerControlSpec::caption ("strokesLabel" + n, "Mask:").at (opacityId + ".right + 5, 3, left + 42, top + 23"),
            button ("fillButton", "Fill", "Fills in the entire image").at ("strokesLabel" + n + ".right + 1, 5, left + 65, top+20"),
            button ("clearButton", "Clear", "Clears entire image").at ("fillButton" + n + ".right + 7, 5, left + 55, top+20"),
            button ("invertButton", "Invert", "Changes fill or brushed areas to the opposite")
                .at ("clearButton" + n + ".right + 7, 5, left + 55, top+20") };
        factory->fillToolOptions (*tool->getOptionsPanel(), controls, layer);
    }
}

int showOnToolOptionSliders (Layer& layer, const juce::String& id, double value)
{
    std::vector<juce::Slider*> sliders;
    for (auto* tool : layer.getTools())
        if (auto* options = tool != nullptr ? tool->getOptionsPanel() : nullptr)
            collectSliders (*options, id, sliders);
    // No notification is sent, otherwise each slider set here would report to its listeners like a
    // user's change.
    for (auto* slider : sliders)
        slider->setValue (value, juce::dontSendNotification);
    return (int) sliders.size();
}

bool maskToolOptionChanged (Layer& layer, juce::Component* component, LayerTool* paintOn, LayerTool* paintOff,
                            const MaskToolOptionValues& values)
{
    if (component == nullptr || values.brushSize == nullptr || values.paintOnOpacity == nullptr
        || values.paintOffOpacity == nullptr)
        return false;
    const auto id = component->getComponentID();
    auto* slider = dynamic_cast<juce::Slider*> (component);

    if (id == "manualBrushSizeSlider")
    {
        // A component that has the ID but is no slider leaves the value alone, while the updates
        // below still run.
        if (slider != nullptr)
            *values.brushSize = std::clamp ((float) slider->getValue(), values.smallestSize, values.largestSize);
        showOnToolOptionSliders (layer, id, *values.brushSize);
    }
    else if (id == "manualBrushOpacitySliderPaintOn" || id == "manualBrushOpacitySliderPaintOff")
    {
        // The ending of the ID picks the value: the paint-on ID ends in On, the other in Off.
        if (slider != nullptr)
            (id.endsWith ("On") ? *values.paintOnOpacity : *values.paintOffOpacity) = std::clamp ((float) slider->getValue(), 0.0f, 1.0f);
    }
    else
    {
        return false;
    }

    // The size goes to both tools whichever slider moved, so switching brushes keeps the diameter.
    for (auto* tool : { paintOn, paintOff })
        if (tool != nullptr)
            tool->setBrushSize (*values.brushSize);
    if (paintOn != nullptr)
        paintOn->setBrushOpacity (*values.paintOnOpacity);
    if (paintOff != nullptr)
        paintOff->setBrushOpacity (*values.paintOffOpacity);
    return true;
}

BrushToolPair addSharedMaskBrushPair (Layer& layer, SxBrushLineToolCallback& callback, const MaskBrushValues& shared,
                                      const juce::String& paintOnTip, const juce::String& paintOffTip)
{
    return addBrushToolPair (layer, callback, 1.0f, shared.brushSize, shared.paintOnOpacity, shared.paintOffOpacity,
                             paintOnTip, paintOffTip);
}

void reselectRememberedMaskBrush (Layer& layer, const BrushToolPair& pair, const MaskBrushValues& shared)
{
    // Paint-on is chosen first, so it stays the choice when neither flag is set; when both are set
    // it wins as well, because paint-off is tried only in the else branch.
    reselectLayerTool (layer, pair.brushOn);
    if (shared.paintOnSelected)
        reselectLayerTool (layer, pair.brushOn);
    else if (shared.paintOffSelected)
        reselectLayerTool (layer, pair.brushOff);
}
