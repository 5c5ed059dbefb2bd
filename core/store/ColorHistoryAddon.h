#pragma once

// The remembered colours of a colour picker: a short list, most recent first,
// kept in a small properties file of its own in the application's data folder
// and written into and read from property sets (palettes, projects).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxPropertySet;

/** Told when a colour history's entries change. */
class ColorHistoryChangedCallback
{
public:
    virtual ~ColorHistoryChangedCallback() = default;

    /** The entries (a copy) after a change; byUser is true for adds, removals and
        resets, false when the list came from a property set. */
    virtual void colorHistoryChanged (std::vector<uint32_t> colours, bool byUser) {}
};

/** The colour-history store. Colour words hold alpha in byte 0, then red, green,
    blue; an entry with alpha 0 is empty. Message thread only. */
class ColorHistoryAddon
{
public:
    /** Capacity 27, the name "Color History", no listener, no entries. */
    ColorHistoryAddon();
    ~ColorHistoryAddon();

    ColorHistoryAddon (const ColorHistoryAddon&) = delete;
    ColorHistoryAddon& operator= (const ColorHistoryAddon&) = delete;

    /** The one listener (not owned; null allowed). */
    void setListener (ColorHistoryChangedCallback* newListener) noexcept { listener = newListener; }

    /** Replaces the entries (any length, order kept) and saves; the listener is not told. */
    void setColours (const std::vector<uint32_t>& newColours);

    /** Puts a colour first unless an equal entry exists; the list keeps at most the
        capacity; saves, then tells the listener. */
    void addColour (uint32_t colour);

    /** Removes every entry equal to the colour, appending an empty entry for each, so
        the length stays; saves, then tells the listener. Nothing when absent. */
    void removeColour (uint32_t colour);

    /** True when an entry equals the colour in all four bytes. */
    bool contains (uint32_t colour) const noexcept;

    /** Capacity empty entries; tells the listener, then saves. */
    void reset();

    /** Reads capacity entries from the properties file (missing keys read 0). */
    void loadFromSettings();

    /** Writes every entry into the properties file and saves it at once. */
    void saveToSettings() const;

    /** Reads the entries from a property set ("totalColors", "ColorRed0" …); tells
        the listener (not by the user) and saves. */
    void loadFromPropertySet (const SxPropertySet& set);

    /** Writes "totalColors" and every entry into the property set. */
    void saveToPropertySet (SxPropertySet& set) const;

    /** The entries, most recent first. */
    const std::vector<uint32_t>& getColours() const noexcept { return colours; }

    /** The properties file the store keeps its entries in. */
    juce::File getSettingsFile() const;

    /** The most entries the store keeps when colours are added. */
    int capacity = 27;

    /** Names the properties file; an owner may set another name before loading. */
    juce::String name { "Color History" };

    /** The most entries a property set may bring (a guard against damaged counts). */
    static constexpr int kMaxStoredColours = 256;

private:
    void notify (bool byUser);

    ColorHistoryChangedCallback* listener = nullptr;
    std::vector<uint32_t> colours;
};

/** The shared store behind the stylized colour layer's palette control: named
    "VelmoriaStudio Color History", loaded on first use, alive until the program ends. */
ColorHistoryAddon& getSharedColorHistory();
