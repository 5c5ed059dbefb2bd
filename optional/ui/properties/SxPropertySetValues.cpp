#include "optional/ui/properties/SxPropertySetValues.h"

#include "core/formats/SafeXml.h"

SxPropertySet getSxPropertySetValue (const juce::PropertySet& properties, juce::String key)
{
    SxPropertySet set;
    // The text is parsed with the same limits as every other nested set.
    const auto* sx = dynamic_cast<const SxPropertySet*> (&properties);
    if (const auto xml = SafeXml::parse (sx != nullptr ? sx->getValue (key) : properties.getValue (key)))
        set.readFromXml (*xml);
    return set;
}

void setSxPropertySetValue (const SxPropertySet& set, juce::PropertySet& properties, juce::String key)
{
    const auto xml = set.createXml();
    const auto text = SxPropertySet::toOneLineDocument (*xml);
    // An SxPropertySet keeps an index of its keys: store through its own setter.
    if (auto* sx = dynamic_cast<SxPropertySet*> (&properties))
        sx->setString (key, text);
    else
        properties.setValue (key, text);
}
