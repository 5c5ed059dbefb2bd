#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows the text in a bubble at the component's bounds (moved by the offset) on the
    main component, in the main window's look, white text, for the duration; it goes
    on a click and deletes itself after use. Does nothing without a host. */
void showBubbleMessage (juce::Component& component, const juce::AttributedString& text,
                        juce::Point<float> offset, int durationMs);
