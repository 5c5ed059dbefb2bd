#pragma once

#include "app/online/SxAdvertisementClass.h"
#include "app/online/SxNewsController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SxNotifyButton;

/** The main component's online services: the maker's news (the news button with
    its badge, the pop-over its click opens) and the product notifications. Neither
    has a face of its own: both are zero-size children of the parent they are given
    (the main component), made with the controls around the canvas view, and open
    their links through the function they are given. Message thread. */
class OnlineServices : public SxNewsControllerCallback,
                       public SxAdvertisementCallback
{
public:
    /** The services' children go into parent; a chosen link goes to openLink. */
    OnlineServices (juce::Component& parent, std::function<void (const juce::String&)> openLink);
    ~OnlineServices() override;

    /** Makes the news controller and the notification object with the service
        settings the user settings hold (null: the defaults) and the product's bundle
        identifier; the news count shows on newsButton (null: nowhere). */
    void build (juce::PropertiesFile* settings, const juce::String& bundleIdentifier, SxNotifyButton* newsButton);

    /** Loads the saved news items and fetches the news list (nothing before build). */
    void startNews();

    /** Shows the next product notification (nothing before build). */
    void showProductNotifications();

    /** The address of the maker's products page ("makerProductsPage" in the
        settings, null: the defaults); empty when none is set, and then the Products
        button and menu item are not offered. */
    static juce::String getMakerProductsPageAddress (juce::PropertiesFile* settings);

    /** Opens the maker's products page through the link opener; nothing without
        its address. */
    void openMakerProductsPage (juce::PropertiesFile* settings);

    /** The news button's click: the news pop-over. */
    void newsButtonClicked (juce::Component* button);

    /** Ends both download threads and takes both objects away; called before
        anything they report to goes. */
    void stop();

    SxNewsController* getNewsController() const noexcept      { return newsController.get(); }
    SxAdvertisementClass* getNotificationHost() const noexcept { return notificationHost.get(); }

    /** The news button shows while there are items; its badge counts the unseen ones. */
    void newsCountChanged (int total, int unviewed) override;

    /** A chosen item's or notification's link, handed to the link opener. */
    void openUrl (const juce::String& url) override;

private:
    juce::Component& parent;
    std::function<void (const juce::String&)> openLink;
    juce::Component::SafePointer<SxNotifyButton> newsButton;
    std::unique_ptr<SxNewsController> newsController;
    std::unique_ptr<SxAdvertisementClass> notificationHost;

    JUCE_DECLARE_NON_COPYABLE (OnlineServices)
};
