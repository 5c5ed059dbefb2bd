/*
 * Reads a list of recommended programs from a service, one document for the count and one for each
 * entry, and keeps their icons as PNG files for later runs. loadRecommendedApps drives the rest.
 * For each entry the document is read and the host identifier set before loadIcon, because the
 * exclusion test needs the identifier and the cache file's name comes from bundleID. The entries
 * kept go to the share controller in one call on the message thread.
 */
#include "app/online/SxQuorProRecommendedApp.h"
#include "core/formats/SafeXml.h"

#include "app/online/OnlinePicture.h"
#include "app/online/SxProShareController.h"
#include "platform/AppEnvironment.h"

namespace
{
    constexpr int kMaxRecommendedApps = 32;

    bool readSetDocument (const juce::String& text, SxPropertySet& set)
    {
        auto xml = SafeXml::parse (text);
        if (xml == nullptr)
            return false;
        set.readFromXml (*xml);
        return true;
    }

    /** The text of the address's answer; false when none came. */
    bool fetchText (const juce::String& url, const OnlineRequest::Options& options, juce::String& text)
    {
        const auto answer = OnlineRequest::get (url, options);
        if (answer.ok)
            text = answer.asText();
        return answer.ok;
    }
}

void SxQuorProRecommendedApp::loadFromPropertySet (const SxPropertySet& set)
{
    bundleID = set.getValue ("bundleID");
    productName = set.getValue ("productName");
    IconURL = set.getValue ("IconURL");
    itunesURL = set.getValue ("itunesURL");
    DROIDURL = set.getValue ("DROIDURL");
    blacklistString = set.getValue ("blacklistString");
    if (blacklistString.isNotEmpty())
    {
        juce::StringArray pieces;
        // Outer spaces are trimmed because the entries are compared as substrings: "a.b, c.d"
        // gives "a.b" and "c.d".
        pieces.addTokens (blacklistString, ",", {});
        for (const auto& piece : pieces)
            blacklist.add (piece.trim());
    }
}

bool SxQuorProRecommendedApp::readDocument (const juce::String& text)
{
    SxPropertySet set;
    if (! readSetDocument (text, set))
        return false;
    loadFromPropertySet (set);
    return true;
}

bool SxQuorProRecommendedApp::isBlacklisted() const
{
    const juce::String id = hostBundleIdentifier.trim();
    for (const auto& entry : blacklist)
        if (entry.contains (id))
            return true;
    return false;
}

juce::File SxQuorProRecommendedApp::getIconCacheFile() const
{
    // bundleID comes from the service and becomes part of a path, so a name that is not a plain
    // file name gives an invalid file. loadIcon and saveIconToCache both take that as having no
    // cache.
    if (bundleID.isEmpty() || ! AppEnvironment::isPlainFileName (bundleID + ".png"))
        return {};
    return AppEnvironment::getUserApplicationDataFolder().getChildFile ("Application Support")
                                                          .getChildFile (AppEnvironment::getApplicationFolderName())
                                                          .getChildFile ("RecommendedApps")
                                                          .getChildFile (bundleID + ".png");
}

void SxQuorProRecommendedApp::loadIcon (const OnlineRequest::Options& options)
{
    if (isBlacklisted() || IconURL.isEmpty())
        return;
    if (! icon.isValid())
    {
        const juce::File cache = getIconCacheFile();
        if (cache != juce::File())
            icon = OnlinePicture::load (cache, options.answerLimitBytes);
        // A cache file that gives no usable picture falls through to the download. iconFromCache
        // then stays false, so loadRecommendedApps writes the new icon over the file.
        if (icon.isValid() && icon.getWidth() > 0 && icon.getHeight() > 0)
        {
            iconFromCache = true;
            return;
        }
    }
    const auto answer = OnlineRequest::post (IconURL, "application/x-www-form-urlencoded", {}, options);
    if (answer.ok)
        icon = OnlinePicture::decode (answer.body);
}

void SxQuorProRecommendedApp::saveIconToCache() const
{
    const juce::File cache = getIconCacheFile();
    if (! icon.isValid() || icon.getWidth() < 1 || icon.getHeight() < 1 || cache == juce::File())
        return;
    // The folder must exist first, as the temporary file is made beside its target. Writing there
    // and swapping at the end keeps an older icon whole if the writing fails; the temporary file
    // is removed on every return.
    cache.getParentDirectory().createDirectory();
    juce::TemporaryFile temp (cache);
    {
        // The inner block closes the stream before the swap, since an open file cannot be replaced
        // on every platform.
        juce::FileOutputStream out (temp.getFile(), 16384);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (icon, out))
            return;
        // Flushing first brings out write errors still hidden in the buffer, such as a full disk,
        // before the status is checked.
        out.flush();
        if (out.getStatus().failed())
            return;
    }
    temp.overwriteTargetFileWithTemporary();
}

int readRecommendedAppCount (const juce::String& listDocument)
{
    SxPropertySet list;
    if (! readSetDocument (listDocument, list))
        return -1;
    // A readable document without the count gives 0, not -1. The limit bounds the requests one
    // list can cause: a count of 500 leads to 32 entries.
    return juce::jlimit (0, kMaxRecommendedApps, list.getIntValue ("amountOfRecommendedApps", 0));
}

void loadRecommendedApps (RecommendedAppsRequest& request)
{
    juce::String text;
    if (request.listUrl.isEmpty() || ! fetchText (request.listUrl, request.options, text))
        return;
    const int count = readRecommendedAppCount (text);
    // An unreadable list ends here, so the controller keeps what it has; a count of 0 still goes
    // on to the hand-over.
    if (count < 0)
        return;
    const juce::String id = request.hostBundleIdentifier.trim();
    for (int i = 0; i < count; ++i)
    {
        auto app = std::make_shared<SxQuorProRecommendedApp>();
        // A failed fetch leaves the previous entry's document in text, and the short circuit keeps
        // that from being read again as this entry. A bad entry is skipped without ending the
        // list.
        if (! fetchText (request.listUrl + "/" + juce::String (i), request.options, text) || ! app->readDocument (text))
            continue;
        app->hostBundleIdentifier = request.hostBundleIdentifier;
        app->loadIcon (request.options);
        bool excluded = false;
        for (const auto& entry : app->blacklist)
            excluded = excluded || id.contains (entry);
        if (! excluded)
            request.apps.push_back (app);
        if (! app->iconFromCache)
            app->saveIconToCache();
    }
    if (request.shareController != nullptr)
    {
        // The controller may be deleted before the call runs, so it is held by a safe pointer and
        // tested on the message thread. The copied vector shares ownership of the entries, so the
        // request need not live that long.
        juce::Component::SafePointer<SxProShareController> controller (request.shareController);
        auto apps = request.apps;
        juce::MessageManager::callAsync ([controller, apps]
        {
            if (controller != nullptr)
            {
                controller->recommendedApps = apps;
                controller->triggerAsyncUpdate();
            }
        });
    }
}
