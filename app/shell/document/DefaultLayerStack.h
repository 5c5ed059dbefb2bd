#pragma once

#include "core/formats/SxPropertySet.h"

#include <juce_data_structures/juce_data_structures.h>

class LayerCallback;
class LayerManager;

/** The default layer settings: the key set of the layers every newly opened photo
    starts with, kept in the default layer settings file under
    "startupLayerSettings" (root tag "startupLayerSettings"). */
namespace DefaultLayerStack
{
    /** The default-layer key set the settings file holds (empty when none). */
    SxPropertySet read (juce::PropertiesFile& file);

    /** Loads the stack's layers above the base from a default-layer key set (owner:
        the layers' callback) and marks every layer for rendering; false (nothing
        changed) for an empty set. skipped: how many layers and sub-layers could not
        be loaded (unknown classes, unreadable settings); the caller renders. */
    bool load (LayerManager& stack, SxPropertySet defaults, LayerCallback& owner, int& skipped);

    /** Stores the stack's key set as the default layer settings and saves the file. */
    bool write (const LayerManager& stack, juce::PropertiesFile& file);
}
