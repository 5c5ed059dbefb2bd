/*
 * Fills one notification from its service document or from a stored property set, decides whether
 * it may be shown and turns its picture into a button. The way to the screen is loadFromUrl or
 * readFromPropertySet, then prepareImageButton, then getImageButton. The button is given the
 * picture held at its first request, so prepareImageButton has to come before it. A click returns
 * through buttonClicked, which copes with a null callback or owner.
 */
#include "app/online/SxQuorNotification.h"
#include "core/formats/SafeXml.h"

#include "app/online/OnlinePicture.h"
#include "app/online/SxAdvertisementClass.h"
#include "app/online/SxNewsObject.h"
#include "widgets/buttons/SxImageComponent.h"

SxQuorNotification::SxQuorNotification (const juce::String& url) : notificationURL (url) {}

SxQuorNotification::~SxQuorNotification() = default;

void SxQuorNotification::loadFromUrl (const OnlineRequest::Options& options)
{
    if (notificationURL.isEmpty())
        return;
    const auto answer = OnlineRequest::get (notificationURL, options);
    if (answer.ok)
        readDocument (answer.asText());
}

bool SxQuorNotification::readDocument (const juce::String& text)
{
    const auto xml = SafeXml::parse (text);
    if (xml == nullptr)
        return false;
    SxPropertySet set;
    set.readFromXml (*xml);
    notificationID = set.getValue ("notificationID");
    imageURL = set.getValue ("imageURL");
    navigateToURL = set.getValue ("navigateToURL");
    blacklist = set.getValue ("blacklist");
    blacklistItems.addArray (SxNewsObject::splitList (blacklist));
    return true;
}

void SxQuorNotification::readFromPropertySet (const SxPropertySet& set)
{
    notificationID = set.getValue ("notificationID");
    // Without an "image" key or an ID, the picture already held stays.
    if (set.containsKey ("image") && notificationID.isNotEmpty())
        picture = OnlinePicture::fromBase64 (set.getValue ("image"));
    blacklist = set.getValue ("blacklist");
    notificationURL = set.getValue ("notificationURL");
    imageURL = set.getValue ("imageURL");
    navigateToURL = set.getValue ("navigateToURL");
    productID = set.getValue ("productID");
}

void SxQuorNotification::writeToPropertySet (SxPropertySet& set) const
{
    set.setString ("notificationID", notificationID);
    // An empty picture writes no "image" key, which readFromPropertySet then treats as no stored
    // picture.
    if (picture.isValid() && picture.getWidth() >= 1 && picture.getHeight() >= 1)
        set.setString ("image", OnlinePicture::toJpegBase64 (picture));
    set.setString ("blacklist", blacklist);
    set.setString ("notificationURL", notificationURL);
    set.setString ("imageURL", imageURL);
    set.setString ("navigateToURL", navigateToURL);
    set.setString ("productID", productID);
}

bool SxQuorNotification::prepareImageButton (const OnlineRequest::Options& options)
{
    // Matching is by substring, ignoring case and outer spaces: the item "Studio" rules out the
    // identifier "com.maker.studio". This and the viewed test come first, so a notification ruled
    // out costs no download.
    const juce::String id = bundleIdentifier.toLowerCase().trim();
    for (const auto& item : blacklistItems)
        if (id.contains (item.toLowerCase().trim()))
            return false;
    if (owner != nullptr && owner->isNotificationViewed (*this))
        return false;
    // A usable picture from a property set saves the request. If the download fails the picture
    // stays empty, and the last line answers false.
    if ((! picture.isValid() || picture.getWidth() == 0) && imageURL.isNotEmpty())
    {
        const auto answer = OnlineRequest::get (imageURL, options);
        if (answer.ok)
            picture = OnlinePicture::decode (answer.body);
    }
    return picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0;
}

SxImageButton& SxQuorNotification::getImageButton()
{
    if (imageButton == nullptr)
    {
        imageButton = std::make_unique<SxImageButton> ("mainImageButton");
        imageButton->setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
        imageButton->addListener (this);
    }
    return *imageButton;
}

void SxQuorNotification::buttonClicked (juce::Button*)
{
    // The link comes from a document, so it is opened only when it passes as a web address; the
    // owner hears of the click either way.
    if (callback != nullptr && OnlineRequest::isWebAddress (navigateToURL))
        callback->openUrl (navigateToURL);
    if (owner != nullptr)
        owner->notificationAnswered();
}
