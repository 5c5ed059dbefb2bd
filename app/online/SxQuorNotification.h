#pragma once

#include "app/online/OnlineRequest.h"
#include "core/formats/SxPropertySet.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxAdvertisementCallback;
class SxAdvertisementClass;
class SxImageButton;

/** One product notification of the maker: a picture with a link. Filled on the
    notification download thread or from a reminder file; its picture button is
    made and clicked on the message thread. */
class SxQuorNotification : public juce::Button::Listener
{
public:
    explicit SxQuorNotification (const juce::String& notificationURL);
    ~SxQuorNotification() override;

    /** Fetches and reads the notification's document (fields stay as they were
        on any failure). */
    virtual void loadFromUrl (const OnlineRequest::Options& options);
    /** Reads the notification's document, the service's answer: a property-set
        XML document. False, with the fields unchanged, when the text is none. */
    bool readDocument (const juce::String& text);
    /** Fetches the picture when needed; true when the notification may be shown
        (not aimed away from this product, not seen, with a picture). */
    virtual bool prepareImageButton (const OnlineRequest::Options& options);
    virtual void readFromPropertySet (const SxPropertySet& set);
    virtual void writeToPropertySet (SxPropertySet& set) const;

    /** The picture button (made on first use; message thread). */
    SxImageButton& getImageButton();
    bool hasImageButton() const noexcept            { return imageButton != nullptr; }

    /** Opens the link, then tells the owner the notification was answered. */
    void buttonClicked (juce::Button* button) override;

    SxAdvertisementCallback* callback = nullptr;    ///< not owned
    SxAdvertisementClass* owner = nullptr;          ///< not owned
    juce::String notificationURL, notificationID;
    juce::Image picture;
    juce::String imageURL, navigateToURL, productID, blacklist;
    juce::StringArray blacklistItems;
    /** The bundle identifier of the product the notification is shown in. */
    juce::String bundleIdentifier;

private:
    std::unique_ptr<SxImageButton> imageButton;
    JUCE_DECLARE_NON_COPYABLE (SxQuorNotification)
};
