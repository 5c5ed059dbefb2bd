#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small tab above a docked preset bar: a chevron pointing up ("Show more
    presets") or down ("Show fewer presets") on a faint rounded tab. */
class SxExpandTabButton : public juce::Button
{
public:
    explicit SxExpandTabButton (const juce::String& name) : juce::Button (name) {}
    ~SxExpandTabButton() override = default;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    bool showsMore = true;   ///< the chevron points up (expand)
};

//==============================================================================
/** The grouped browser's group button: a down arrow and the group's name. */
class PresetGroupButton : public juce::Button
{
public:
    explicit PresetGroupButton (const juce::String& name) : juce::Button (name) {}

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Colour textColour { 67, 67, 67 };
};
