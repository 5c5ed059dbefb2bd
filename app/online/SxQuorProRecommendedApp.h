#pragma once

#include "app/online/OnlineRequest.h"
#include "core/formats/SxPropertySet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SxProShareController;

/** One of the maker's other programs recommended in the Save/Share list: its
    names, its icon (downloaded once and kept as a PNG file) and the host
    programs it is kept away from. */
class SxQuorProRecommendedApp : public juce::Button::Listener
{
public:
    SxQuorProRecommendedApp() = default;
    void buttonClicked (juce::Button*) override {}

    void loadFromPropertySet (const SxPropertySet& set);
    /** Reads the entry's document, the service's answer: a property-set XML
        document. False, with nothing read, when the text is none. */
    bool readDocument (const juce::String& text);
    /** True when a blacklist entry contains the bundle identifier. */
    bool isBlacklisted() const;
    /** The icon from its cache file, else from IconURL (nothing when blacklisted). */
    void loadIcon (const OnlineRequest::Options& options);
    /** Writes the icon into its cache file (nothing for an empty icon). */
    void saveIconToCache() const;
    /** The icon's cache file (invalid when bundleID is no plain file name). */
    juce::File getIconCacheFile() const;

    juce::String bundleID, productName;
    juce::Image icon;
    juce::String IconURL, itunesURL, DROIDURL, blacklistString;
    bool iconFromCache = false;
    juce::StringArray blacklist;
    /** The running program's bundle identifier. */
    juce::String hostBundleIdentifier;
};

/** What loadRecommendedApps reads and fills. */
struct RecommendedAppsRequest
{
    juce::String listUrl;
    juce::String hostBundleIdentifier;
    OnlineRequest::Options options;
    std::vector<std::shared_ptr<SxQuorProRecommendedApp>> apps;
    SxProShareController* shareController = nullptr;   ///< not owned; may be null
};

/** The number of entries the list document, the service's answer, names
    ("amountOfRecommendedApps", at most 32); -1 when the text is no property-set
    XML document. */
int readRecommendedAppCount (const juce::String& listDocument);

/** Reads the count ("amountOfRecommendedApps") from the list document and each
    entry from the document beside it named "<list address>/<index>" (index from
    0), keeps the entries not kept away from this program and hands them to the
    share controller. Nothing changes when the list cannot be read. Run it off the
    message thread; the hand-over happens on the message thread. */
void loadRecommendedApps (RecommendedAppsRequest& request);
