#include "app/shell/StackPictureCache.h"

#include <algorithm>

juce::String StackPictureCache::keyOf (const SxPropertySet& snapshot)
{
    // The pairs and images of the stack, then each layer's settings, which a
    // snapshot holds as child sets (the XML form leaves those out).
    // Neither the layer a change was made to nor the layer selected changes a pixel.
    SxPropertySet copy (snapshot);
    for (const char* name : { "ActiveUndoLayer", "SelectedLayer", "SelectedSubLayer" })
        copy.removeValue (name);
    const auto xml = copy.createXml();
    if (xml == nullptr)
        return {};
    juce::String key = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const int count = snapshot.getIntValue ("LayerCount", 0);
    for (int i = 1; i <= count; ++i)
    {
        const SxPropertySet layer = snapshot.getChildSet ("EffectDictionary" + juce::String (i));
        const auto layerXml = layer.createXml();
        key << "\n" << i << ": "
            << (layerXml != nullptr ? layerXml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : juce::String());
    }
    return key;
}

void StackPictureCache::remember (const juce::String& key, const SxImageRgbaBytes& picture)
{
    if (key.isEmpty() || picture.pixels == nullptr)
        return;
    entries.erase (std::remove_if (entries.begin(), entries.end(), [&key] (const Entry& e) { return e.key == key; }),
                   entries.end());
    if ((int) entries.size() >= kCapacity)
        entries.erase (entries.begin());
    entries.push_back ({ key, sxAdopt (picture.clone()) });
}

SxRef<SxImageRgbaBytes> StackPictureCache::find (const juce::String& key) const
{
    for (const auto& e : entries)
        if (e.key == key && e.picture != nullptr)
            return sxRetain (e.picture.get());
    return nullptr;
}
