/*
 * Moves a crease record's eight settings to and from a nested property set, so several records can
 * sit in one owner's set under different keys. Saving and loading go through the same key
 * constants, and those strings are the stored format: changing one makes values saved under the
 * old string read back as 0. A new setting needs a key and a line in both methods.
 */
#include "optional/ui/creases/SxCreaseData.h"

#include "core/formats/SxPropertySet.h"

namespace
{
    // The stored keys: the field names.
    const char* const keyCreaseType = "mCreaseType";
    const char* const keyDepth      = "mDepth";
    const char* const keyWidth      = "mWidth";
    const char* const keyWayup      = "mWayup";
    const char* const keyFrequency  = "mFrequency";
    const char* const keySeed       = "mSeed";
    const char* const keyUneven     = "mUneven";
    const char* const keyBumps      = "mBumps";
}

SxCreaseData::SxCreaseData() = default;

void SxCreaseData::saveToPropertySet (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet nested;
    nested.setInt (keyCreaseType, mCreaseType);
    nested.setFloat (keyDepth, mDepth);
    nested.setFloat (keyWidth, mWidth);
    nested.setInt (keyWayup, mWayup);
    nested.setFloat (keyFrequency, mFrequency);
    nested.setInt (keySeed, mSeed);
    nested.setFloat (keyUneven, mUneven);
    nested.setFloat (keyBumps, mBumps);
    set.setChildSetValue (key, nested);
}

void SxCreaseData::loadFromPropertySet (const SxPropertySet& set, const juce::String& key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return;

    SxPropertySet nested;
    nested.readFromXml (*xml);
    // The fallbacks are not the member defaults: a nested set without mCreaseType loads as crease
    // (0), while a new record starts as fold (1).
    mCreaseType = nested.getIntValue (keyCreaseType, 0);
    mDepth      = (float) nested.getDoubleValue (keyDepth, 0.0);
    mWidth      = (float) nested.getDoubleValue (keyWidth, 0.0);
    mWayup      = nested.getIntValue (keyWayup, 0);
    mFrequency  = (float) nested.getDoubleValue (keyFrequency, 0.0);
    mSeed       = nested.getIntValue (keySeed, 0);
    mUneven     = (float) nested.getDoubleValue (keyUneven, 0.0);
    mBumps      = (float) nested.getDoubleValue (keyBumps, 0.0);
}
