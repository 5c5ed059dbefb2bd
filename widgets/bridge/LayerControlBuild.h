#pragma once

#include "layers/LayerControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class SxLabel;
class SxRoundRectangleButton;
class SxSlider;

/** The pieces a layer's tab page and its tool-option rows both build their
    controls from: a control is named after its spec's ID, a slider is bound to the
    spec's value, a caption and a round button look the same wherever they show. */
namespace LayerControlBuild
{
    /** Gives the component the ID as its name and as its component ID. */
    void tag (juce::Component& component, const juce::String& id);

    /** Tags the slider and its inner slider (the layer hears from the inner one),
        sets the spec's range, value and tooltip. */
    void prepareSlider (SxSlider& slider, const LayerControlSpec& spec);

    /** prepareSlider, then the layer listens and the slider shows its value. */
    void bindSlider (SxSlider& slider, const LayerControlSpec& spec, Layer& owner);

    /** The caption look: 12-point plain, near-white, centred left, letting clicks through. */
    void styleCaption (juce::Label& caption);

    /** A caption of the spec's text with its ID, 100 wide, the spec's height or 23. */
    SxLabel* makeLabel (const LayerControlSpec& spec);

    /** A round button in the spec's four colours with its caption and tooltip,
        tagged and heard by the layer; width wide, the spec's height or defaultHeight. */
    SxRoundRectangleButton* makeButton (const LayerControlSpec& spec, Layer& owner, int width, int defaultHeight);
}
