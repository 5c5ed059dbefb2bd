/*
 * Keeps a list of packed 32-bit colours and carries it between memory, an XML properties file and
 * property sets. Both kinds of storage hold four separate integers per entry, which colourWord
 * packs and byteOf takes apart again. A change is made in memory first and then written out, so
 * loadFromSettings has to run before the first edit: a save made earlier would write the short
 * list in memory over the stored entries.
 */
#include "core/store/ColorHistoryAddon.h"

#include "core/formats/SxPropertySet.h"
#include "platform/AppEnvironment.h"

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>

namespace
{
    uint32_t colourWord (int alpha, int red, int green, int blue) noexcept
    {
        // Masking keeps an out-of-range part from spilling into its neighbours: 300 becomes 44.
        // Alpha 255, red 16, green 32 and blue 48 give 0x302010ff.
        return (uint32_t) (alpha & 0xff) | ((uint32_t) (red & 0xff) << 8)
             | ((uint32_t) (green & 0xff) << 16) | ((uint32_t) (blue & 0xff) << 24);
    }

    int byteOf (uint32_t word, int index) noexcept { return (int) ((word >> (8 * index)) & 0xffu); }

    std::unique_ptr<juce::PropertiesFile> openSettings (const juce::File& file)
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // A negative delay turns off timed saving, so the setValue calls in saveToSettings gather
        // in memory until saveIfNeeded writes them together.
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (file, options);
    }
}

ColorHistoryAddon::ColorHistoryAddon() = default;
ColorHistoryAddon::~ColorHistoryAddon() = default;

juce::File ColorHistoryAddon::getSettingsFile() const
{
    // The path is built from name on each call, so changing name redirects later loads and saves
    // alike.
    return AppEnvironment::getApplicationDataFile (name + ".plist");
}

void ColorHistoryAddon::notify (bool byUser)
{
    if (listener != nullptr)
        listener->colorHistoryChanged (colours, byUser);
}

void ColorHistoryAddon::setColours (const std::vector<uint32_t>& newColours)
{
    colours = newColours;
    saveToSettings();
}

bool ColorHistoryAddon::contains (uint32_t colour) const noexcept
{
    return std::find (colours.begin(), colours.end(), colour) != colours.end();
}

void ColorHistoryAddon::addColour (uint32_t colour)
{
    // A known colour keeps its place instead of moving to the front. The word 0 counts as known
    // whenever the list holds an empty entry.
    if (contains (colour))
        return;
    colours.insert (colours.begin(), colour);
    // Trimming cuts from the back, so the oldest entry goes: with capacity 27, a 28th colour
    // pushes out the last one. A list that setColours made longer is also cut here.
    if ((int) colours.size() > capacity)
        colours.resize ((size_t) juce::jmax (0, capacity));
    saveToSettings();
    notify (true);
}

void ColorHistoryAddon::removeColour (uint32_t colour)
{
    if (! contains (colour))
        return;
    // An entry that moves into a removed place is not looked at again.
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i] == colour)
        {
            colours.erase (colours.begin() + (long) i);
            // The zero keeps the size constant while i advances, so the loop ends even when the
            // colour removed is 0 itself. Removing B from A, B, C leaves A, C, 0.
            colours.push_back (0);
        }
    saveToSettings();
    notify (true);
}

void ColorHistoryAddon::reset()
{
    colours.assign ((size_t) juce::jmax (0, capacity), 0u);
    notify (true);
    saveToSettings();
}

void ColorHistoryAddon::loadFromSettings()
{
    colours.clear();
    const juce::File file = getSettingsFile();
    std::unique_ptr<juce::PropertiesFile> settings;
    if (file != juce::File())
        settings = openSettings (file);
    for (int i = 0; i < capacity; ++i)
    {
        if (settings == nullptr)
        {
            // Without a file the list still gets capacity entries, so its length is the same
            // either way.
            colours.push_back (0);
            continue;
        }
        colours.push_back (colourWord (settings->getIntValue ("alpha" + juce::String (i)),
                                       settings->getIntValue ("red" + juce::String (i)),
                                       settings->getIntValue ("green" + juce::String (i)),
                                       settings->getIntValue ("blue" + juce::String (i))));
    }
}

void ColorHistoryAddon::saveToSettings() const
{
    const juce::File file = getSettingsFile();
    if (file == juce::File() || ! AppEnvironment::ensureApplicationDataFolder())
        return;
    auto settings = openSettings (file);
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const juce::String index (i);
        settings->setValue ("red" + index, byteOf (colours[i], 1));
        settings->setValue ("green" + index, byteOf (colours[i], 2));
        settings->setValue ("blue" + index, byteOf (colours[i], 3));
        settings->setValue ("alpha" + index, byteOf (colours[i], 0));
    }
    settings->saveIfNeeded();
}

void ColorHistoryAddon::loadFromPropertySet (const SxPropertySet& set)
{
    colours.clear();
    int count = set.containsKey ("totalColors") ? set.getIntValue ("totalColors") : 27;
    // Limited before the loop: -5 gives no entries and 1000 gives 256. The capacity isn't applied
    // here, so the list may stay longer until the next addColour.
    count = juce::jlimit (0, kMaxStoredColours, count);
    for (int i = 0; i < count; ++i)
    {
        const juce::String index (i);
        colours.push_back (colourWord (set.getIntValue ("ColorAlpha" + index), set.getIntValue ("ColorRed" + index),
                                       set.getIntValue ("ColorGreen" + index), set.getIntValue ("ColorBlue" + index)));
    }
    notify (false);
    saveToSettings();
}

void ColorHistoryAddon::saveToPropertySet (SxPropertySet& set) const
{
    set.setInt ("totalColors", (int) colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const juce::String index ((int) i);
        set.setInt ("ColorRed" + index, byteOf (colours[i], 1));
        set.setInt ("ColorGreen" + index, byteOf (colours[i], 2));
        set.setInt ("ColorBlue" + index, byteOf (colours[i], 3));
        set.setInt ("ColorAlpha" + index, byteOf (colours[i], 0));
    }
}

ColorHistoryAddon& getSharedColorHistory()
{
    static ColorHistoryAddon shared;
    static const bool loaded = []
    {
        // The name must be set before loading, because it decides which file is read. As the
        // initialiser of a static, this block runs once, and other threads making their first call
        // wait for it.
        shared.name = "VelmoriaStudio Color History";
        shared.loadFromSettings();
        return true;
    }();
    juce::ignoreUnused (loaded);
    return shared;
}
