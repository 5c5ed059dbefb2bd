#pragma once

#include <juce_core/juce_core.h>

class LayerManager;

/** Writes the stack as the default-layer-settings file a batch run paints with,
    "<folder>/Quor Velmoria Studio_DefaultLayerSettings.plist" (the folder is made
    when missing). Returns the tool's exit status: 0, or 7 after saying on stderr
    which file could not be written. */
int writeDefaultStackFile (LayerManager& stack, const juce::File& folder);
