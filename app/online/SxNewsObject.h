#pragma once

#include "app/online/OnlineRequest.h"
#include "core/formats/SxPropertySet.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxNewsController;
class SxNewsControllerCallback;

/** One news item of the maker: a picture with a link, aimed at some products or
    kept away from them by the product's bundle identifier. Made and filled on the
    news download thread or, from its saved file, on the message thread. */
class SxNewsObject
{
public:
    explicit SxNewsObject (const juce::String& newsURL);
    virtual ~SxNewsObject() = default;

    /** The item name of a news-list line: its last path element ("/" and "\\" both
        separate) without its extension. */
    static juce::String itemNameOf (const juce::String& line);
    /** The item's number: the integer value of its item name (0 without digits). */
    static int fileNumberOf (const juce::String& line);
    /** The item name of this item's address. */
    juce::String getItemName() const                { return itemNameOf (newsURL); }

    /** Fetches and reads the item's document (fields stay empty on any failure). */
    virtual void loadFromUrl (const OnlineRequest::Options& options);
    /** Reads the item's document, the news service's answer: a property-set XML
        document. False, with the fields unchanged, when the text is none. */
    bool readDocument (const juce::String& text);
    /** Reads a saved item; the picture only when the item is shown and numbered. */
    virtual void readFromPropertySet (const SxPropertySet& set);
    /** Writes the saved item's keys. */
    virtual void writeToPropertySet (SxPropertySet& set) const;
    /** Makes the item ready to list: shown on this product and with a picture
        (fetched from imageURL when it has none). False leaves it unready. */
    virtual bool prepareImageButton (const OnlineRequest::Options& options);
    bool isReady() const noexcept                   { return ready; }

    virtual bool shouldShow() const;
    virtual bool isBlacklisted() const;
    virtual bool isWhitelisted() const;

    /** Cuts a comma list into trimmed items (adjacent or trailing commas give empty items). */
    static juce::StringArray splitList (const juce::String& text);

    SxNewsControllerCallback* callback = nullptr;   ///< not owned
    SxNewsController* owner = nullptr;              ///< not owned
    juce::String newsURL;
    int newsID = 0;
    juce::Image picture;
    juce::String imageURL, navigateToURL, blacklistString, whitelistString;
    /** The bundle identifier of the product the item is shown in. */
    juce::String bundleIdentifier;

private:
    bool ready = false;
    JUCE_DECLARE_NON_COPYABLE (SxNewsObject)
};
