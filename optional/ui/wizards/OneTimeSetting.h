#pragma once

#include <juce_core/juce_core.h>

/** The "shown once" flags of the one-time help overlays, in the user settings: a
    missing key reads as "not yet shown" (true), an empty value as false. */
namespace OneTimeSetting
{
    /** Whether the overlay of that key should still open; true without settings. */
    bool shouldOpen (const juce::String& key);

    /** Writes the empty value under the key (reads back as false) and saves. */
    void markShown (const juce::String& key);
}
