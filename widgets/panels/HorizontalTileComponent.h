#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A band drawn from three pictures: the left and right caps at half their pixel
    width and the middle stretched between them, all over the full height. */
class HorizontalTileComponent : public juce::Component
{
public:
    /** A band from three named pictures. */
    HorizontalTileComponent (const juce::String& leftName, const juce::String& middleName, const juce::String& rightName);

    void paint (juce::Graphics& g) override;

    juce::Image left, middle, right;   ///< the caps and the stretched middle
};
