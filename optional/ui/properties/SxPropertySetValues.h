#pragma once

#include "core/formats/SxPropertySet.h"

#include <juce_core/juce_core.h>

/** A whole SxPropertySet kept as the value of one key of a framework property set:
    the set's XML form as a one-line document with its declaration. */

/** The set stored under the key; an empty set when the key is missing or its text
    is not an XML document. */
SxPropertySet getSxPropertySetValue (const juce::PropertySet& properties, juce::String key);

/** Stores the set's XML form under the key, replacing any earlier value; the set is
    not changed. */
void setSxPropertySetValue (const SxPropertySet& set, juce::PropertySet& properties, juce::String key);
