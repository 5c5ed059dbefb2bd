/*
 * Makes and drops the tooltip window on request, reading the setting at that moment, so a changed
 * setting takes effect at the next call.
 */
#include "app/shell/TooltipSwitch.h"

TooltipSwitch::TooltipSwitch (juce::LookAndFeel& lookAndFeelToUse, std::function<juce::PropertiesFile*()> settingsToUse)
    : lookAndFeel (lookAndFeelToUse), settings (std::move (settingsToUse))
{
}

TooltipSwitch::~TooltipSwitch() = default;

void TooltipSwitch::createIfEnabled()
{
    auto* file = settings != nullptr ? settings() : nullptr;
    // An off setting only prevents making a window; an existing one stays until remove.
    if (file != nullptr && ! file->getBoolValue ("showToolTips", true))
        return;
    if (window != nullptr)
        return;
    window = std::make_unique<juce::TooltipWindow> (nullptr, 800);
    window->setLookAndFeel (&lookAndFeel);
}

void TooltipSwitch::remove()
{
    window.reset();
}
