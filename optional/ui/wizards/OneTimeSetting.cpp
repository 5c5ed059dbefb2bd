/*
 * Remembers in the user settings which help overlays were shown; without a host or settings
 * nothing is stored, so shouldOpen goes on answering true.
 */
#include "optional/ui/wizards/OneTimeSetting.h"

#include "widgets/base/SxWidgetHost.h"

namespace OneTimeSetting
{
bool shouldOpen (const juce::String& key)
{
    auto* host = getWidgetHost();
    auto* settings = host != nullptr ? host->getUserSettings() : nullptr;
    return settings == nullptr || settings->getBoolValue (key, true);
}

void markShown (const juce::String& key)
{
    auto* host = getWidgetHost();
    if (auto* settings = host != nullptr ? host->getUserSettings() : nullptr)
    {
        settings->setValue (key, juce::String());
        settings->saveIfNeeded();
    }
}
}
