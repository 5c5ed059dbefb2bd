#pragma once

#include "app/online/SxAdvertisementClass.h"
#include "app/online/SxNewsController.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;

/** The main component's online services: the maker's news (the news button with
    its badge, the pop-over its click opens) and the product notifications. Neither
    has a face of its own: both are zero-size children of the main component, made
    with the controls around the canvas view, and open their links through the
    main component. Message thread. */
class OnlineServices : public SxNewsControllerCallback,
                       public SxAdvertisementCallback
{
public:
    explicit OnlineServices (GenericAppComponent& ownerToUse) : owner (ownerToUse) {}
    ~OnlineServices() override;

    /** Makes the news controller and the notification object with the service
        settings the user settings hold and the product's bundle identifier. */
    void build();

    /** Loads the saved news items and fetches the news list (nothing before build). */
    void startNews();

    /** Shows the next product notification (nothing before build). */
    void showProductNotifications();

    /** The news button's click: the news pop-over. */
    void newsButtonClicked (juce::Component* button);

    /** Ends both download threads and takes both objects away; called before
        anything they report to goes. */
    void stop();

    SxNewsController* getNewsController() const noexcept      { return newsController.get(); }
    SxAdvertisementClass* getNotificationHost() const noexcept { return notificationHost.get(); }

    /** The news button shows while there are items; its badge counts the unseen ones. */
    void newsCountChanged (int total, int unviewed) override;

    /** A chosen item's or notification's link, opened through the main component. */
    void openUrl (const juce::String& url) override;

private:
    GenericAppComponent& owner;
    std::unique_ptr<SxNewsController> newsController;
    std::unique_ptr<SxAdvertisementClass> notificationHost;

    JUCE_DECLARE_NON_COPYABLE (OnlineServices)
};
