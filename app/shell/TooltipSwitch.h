#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The main window's tooltip window, there while the user setting "showToolTips"
    allows it; the preferences turn it on and off. Message thread. */
class TooltipSwitch
{
public:
    /** The window takes lookAndFeel; settings answers the user settings (null
        before they are read, and then tooltips are allowed). */
    TooltipSwitch (juce::LookAndFeel& lookAndFeel, std::function<juce::PropertiesFile*()> settings);
    ~TooltipSwitch();

    /** Makes the tooltip window unless "showToolTips" is off or one is there. */
    void createIfEnabled();

    /** Takes the tooltip window away. */
    void remove();

    /** Whether the tooltip window is there. */
    bool isShown() const noexcept                             { return window != nullptr; }

private:
    juce::LookAndFeel& lookAndFeel;
    std::function<juce::PropertiesFile*()> settings;
    std::unique_ptr<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (TooltipSwitch)
};
