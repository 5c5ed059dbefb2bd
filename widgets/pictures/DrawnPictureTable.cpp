/*
 * Draws named pictures on demand and keeps them. get looks in the cache first, then in the table;
 * an unknown name leaves the cache untouched.
 */
#include "widgets/pictures/DrawnPictureTable.h"

DrawnPictureTable::DrawnPictureTable (std::map<juce::String, Picture> pictureTable)
    : pictures (std::move (pictureTable))
{
}

juce::Image DrawnPictureTable::get (const juce::String& name)
{
    if (auto found = cache.find (name); found != cache.end())
        return found->second;
    auto entry = pictures.find (name);
    if (entry == pictures.end())
        return {};
    juce::Image image (juce::Image::ARGB, entry->second.width, entry->second.height, true);
    {
        juce::Graphics g (image);
        entry->second.draw (g, (float) entry->second.width, (float) entry->second.height);
    }
    // juce::Image copies share their pixels, so painting into a returned image also changes the
    // cached one.
    cache[name] = image;
    return image;
}

juce::StringArray DrawnPictureTable::getNames() const
{
    juce::StringArray names;
    for (const auto& entry : pictures)
        names.add (entry.first);
    return names;
}
