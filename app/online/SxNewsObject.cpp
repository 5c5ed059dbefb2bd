/*
 * Holds one news item from its address to a picture ready to list, and decides whether the product
 * may show it. The fields come either from the item's downloaded document or from a saved property
 * set, and the picture from the saved set or from imageURL. Both readDocument and
 * readFromPropertySet leave bundleIdentifier alone, so the caller has to set it before anything
 * that asks shouldShow.
 */
#include "app/online/SxNewsObject.h"
#include "core/formats/SafeXml.h"

#include "app/online/OnlinePicture.h"

namespace
{
    // Matches by substring, ignoring case and outer spaces: the entry "Maker.Paint" matches the
    // bundle "com.maker.paint.pro".
    bool matchesAny (const juce::String& bundle, const juce::StringArray& items)
    {
        const juce::String id = bundle.toLowerCase().trim();
        for (const auto& item : items)
            if (id.contains (item.toLowerCase().trim()))
                return true;
        return false;
    }
}

SxNewsObject::SxNewsObject (const juce::String& url) : newsURL (url) {}

// Turning "/" into "\" first lets one search find the last separator; without one the whole line
// is used. Only the last extension goes: "a/b/12.v2.news" gives "12.v2".
juce::String SxNewsObject::itemNameOf (const juce::String& line)
{
    const juce::String path = line.replaceCharacter ('/', '\\');
    const juce::String last = path.fromLastOccurrenceOf ("\\", false, false);
    const int dot = last.lastIndexOfChar ('.');
    return dot >= 0 ? last.substring (0, dot) : last;
}

// Reads leading digits only, so "12-sale.news" gives 12 and "sale12.news" gives 0.
int SxNewsObject::fileNumberOf (const juce::String& line)
{
    return itemNameOf (line).getIntValue();
}

juce::StringArray SxNewsObject::splitList (const juce::String& text)
{
    juce::StringArray items;
    if (text.isEmpty())
        return items;
    items.addTokens (text, ",", {});
    for (auto& item : items)
        item = item.trim();
    return items;
}

// Blocks until the request ends. newsURL stays as it was, because the document does not supply it.
void SxNewsObject::loadFromUrl (const OnlineRequest::Options& options)
{
    const auto answer = OnlineRequest::get (newsURL, options);
    if (answer.ok)
        readDocument (answer.asText());
}

bool SxNewsObject::readDocument (const juce::String& text)
{
    const auto xml = SafeXml::parse (text);
    if (xml == nullptr)
        return false;
    SxPropertySet set;
    set.readFromXml (*xml);
    newsID = set.getIntValue ("newsID", 0);
    imageURL = set.getValue ("imageURL");
    navigateToURL = set.getValue ("navigateToURL");
    blacklistString = set.getValue ("blacklistString");
    whitelistString = set.getValue ("whitelistString");
    return true;
}

// The lists and addresses must be read before the picture, as shouldShow judges by them. An item
// that is not shown is spared the decoding.
void SxNewsObject::readFromPropertySet (const SxPropertySet& set)
{
    newsID = set.getIntValue ("newsID", 0);
    blacklistString = set.getValue ("blacklistString");
    whitelistString = set.getValue ("whitelistString");
    newsURL = set.getValue ("newsURL");
    imageURL = set.getValue ("imageURL");
    navigateToURL = set.getValue ("navigateToURL");
    if (shouldShow() && set.containsKey ("image") && newsID > 0)
        picture = OnlinePicture::fromBase64 (set.getValue ("image"));
}

void SxNewsObject::writeToPropertySet (SxPropertySet& set) const
{
    set.setString ("newsID", juce::String (newsID));
    set.setString ("blacklistString", blacklistString);
    set.setString ("whitelistString", whitelistString);
    set.setString ("newsURL", newsURL);
    set.setString ("imageURL", imageURL);
    set.setString ("navigateToURL", navigateToURL);
    if (picture.isValid() && picture.getWidth() >= 1 && picture.getHeight() >= 1)
        set.setString ("image", OnlinePicture::toJpegBase64 (picture));
}

bool SxNewsObject::isBlacklisted() const
{
    return matchesAny (bundleIdentifier, splitList (blacklistString));
}

// An empty whitelist admits every product, whereas an empty blacklist bars none.
bool SxNewsObject::isWhitelisted() const
{
    const auto items = splitList (whitelistString);
    return items.isEmpty() || matchesAny (bundleIdentifier, items);
}

// The blacklist wins when both lists match.
bool SxNewsObject::shouldShow() const
{
    if (isBlacklisted() || ! isWhitelisted())
        return false;
    return newsURL.isNotEmpty() && imageURL.isNotEmpty();
}

// Clears ready first, so a repeated call that fails does not leave the earlier answer standing. A
// picture already loaded from the saved item spares the download; after a failed one the size test
// below refuses the item.
bool SxNewsObject::prepareImageButton (const OnlineRequest::Options& options)
{
    ready = false;
    if (! shouldShow())
        return false;
    if ((! picture.isValid() || picture.getWidth() == 0) && imageURL.isNotEmpty())
    {
        const auto answer = OnlineRequest::get (imageURL, options);
        if (answer.ok)
            picture = OnlinePicture::decode (answer.body);
    }
    ready = picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0;
    return ready;
}
