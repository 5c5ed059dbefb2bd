#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The caption of a text button: a label named after the button plus "label",
    12-point plain (250, 250, 250), centred over the whole button, letting clicks
    through; null for an empty text. */
std::unique_ptr<juce::Label> makeButtonCaption (juce::Component& button, const juce::String& text);
