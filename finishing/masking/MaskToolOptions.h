#pragma once

#include <juce_core/juce_core.h>

namespace juce { class Component; }
class Layer;
class LayerTool;
class SxBrushLineToolCallback;
struct BrushToolPair;
struct MaskBrushValues;

/** The values one pair of mask-brush option bars edits: the shared brush size, the
    two brushes' opacities and the size slider's range. The values belong to the
    layer class (process-wide) and must outlive the bars. */
struct MaskToolOptionValues
{
    float* brushSize = nullptr;         ///< diameter of both brushes (pixels)
    float* paintOnOpacity = nullptr;    ///< opacity of the paint-on brush
    float* paintOffOpacity = nullptr;   ///< opacity of the paint-off brush
    float smallestSize = 10.0f;         ///< the size slider's minimum
    float largestSize = 400.0f;         ///< the size slider's maximum
};

/** Builds the option bar of each mask brush through the installed control factory:
    "Brush Size:", the size slider "manualBrushSizeSlider", "Opacity:", the tool's
    opacity slider ("manualBrushOpacitySliderPaintOn" or "...PaintOff"), "Mask:" and
    the Fill, Clear and Invert buttons (suffix 1 on the paint-on tool, 2 on the
    paint-off tool). The controls report to the layer. Nothing without a factory or
    for a tool without an options panel. */
void buildMaskToolOptions (Layer& layer, LayerTool* paintOn, LayerTool* paintOff, const MaskToolOptionValues& values);

/** Shows the value, without notification, on every slider of the ID in the option
    bars of the layer's tools; returns how many sliders it found. */
int showOnToolOptionSliders (Layer& layer, const juce::String& id, double value);

/** Answers a size or opacity slider of the bars: writes the value (clamped) into the
    shared values, shows the size on every size slider and gives both tools the size
    and their opacities. False when the component is none of those sliders. */
bool maskToolOptionChanged (Layer& layer, juce::Component* component, LayerTool* paintOn, LayerTool* paintOff,
                            const MaskToolOptionValues& values);

/** Makes the paint-on and paint-off mask tools through the installed tool factory,
    at the shared size and opacities, full softness, with the tooltips; the strokes
    report to the callback. */
BrushToolPair addSharedMaskBrushPair (Layer& layer, SxBrushLineToolCallback& callback, const MaskBrushValues& shared,
                                      const juce::String& paintOnTip, const juce::String& paintOffTip);

/** Selects the paint-on tool, then the tool the shared values remember as selected
    (so the paint-on tool when neither is). */
void reselectRememberedMaskBrush (Layer& layer, const BrushToolPair& pair, const MaskBrushValues& shared);
