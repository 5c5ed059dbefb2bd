#pragma once

#include "app/online/OnlineServiceSettings.h"
#include "app/online/SxQuorNotification.h"
#include "widgets/base/SxWidgetCallbacks.h"

#include <memory>
#include <vector>

class SxCallOutBox;
class SxComponent;

/** Hears of a notification's link: the main component opens it. */
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;
    virtual void openUrl (const juce::String& url) = 0;
};

/** The notification download thread: fills the current notification, then
    triggers the owner's update. */
class SxSetupQuorNotifications : public juce::Thread
{
public:
    SxSetupQuorNotifications (SxQuorNotification& notification, SxAdvertisementClass& owner);
    ~SxSetupQuorNotifications() override;
    void run() override;

private:
    SxQuorNotification& notification;
    SxAdvertisementClass& owner;
};

/** The maker's product notifications: each showing shows the next reminder from
    the reminder folder or fetches the published notification, and shows a
    notification not seen yet in a call-out box at the products button; once
    clicked or dismissed it is recorded as seen. No visible face of its own.
    Message thread except where said. */
class SxAdvertisementClass : public juce::Component,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    SxAdvertisementClass();
    ~SxAdvertisementClass() override;

    /** base: the application-data folder, "Application Support", the application folder. */
    juce::File getBaseFolder() const;
    juce::File getReminderFolder() const       { return getBaseFolder().getChildFile ("RemindNotifications"); }
    juce::File getSeenListFile() const         { return getBaseFolder().getChildFile ("Notifications").getChildFile ("notification.plist"); }

    virtual juce::Array<juce::File> listReminderFiles() const;
    virtual void loadReminders();
    virtual void showNotificationPopup (SxQuorNotification& notification);
    /** Shows the next reminder, or fetches the published notification. */
    virtual void showNotifications();
    virtual void closeNotificationPopup();
    /** Whether the notification's id is in the seen list. Any thread. */
    virtual bool isNotificationViewed (const SxQuorNotification& notification) const;
    /** Deletes its reminder files and records it as seen. */
    virtual void dismissNotification();
    /** The notification service address + "/notify/WinOS.quorNotification" (empty without one). */
    virtual juce::String getNotificationListUrl() const;

    void handleAsyncUpdate() override;
    /** The call-out was dismissed: the notification counts as answered. */
    void controlChanged (juce::Component* component) override;
    /** The picture was clicked or the box dismissed: record, close. */
    void notificationAnswered();

    /** The panel's size for a picture: fitted into 512 x 512, plus one. */
    static juce::Point<int> panelSizeFor (int pictureWidth, int pictureHeight);

    SxAdvertisementCallback* callback = nullptr;    ///< not owned
    OnlineServiceSettings settings;
    juce::String bundleIdentifier;
    std::unique_ptr<SxComponent> panel;
    std::unique_ptr<SxCallOutBox> callOutBox;
    std::unique_ptr<SxSetupQuorNotifications> downloadThread;
    bool loadRemindersFlag = true;
    std::unique_ptr<SxQuorNotification> current;
    std::vector<std::unique_ptr<SxQuorNotification>> reminders;

    OnlineRequest::Options requestOptions() const { return { settings.timeoutMs, settings.answerLimitBytes }; }

private:
    std::unique_ptr<SxQuorNotification> makeNotification (const juce::String& url) const;
    juce::File reminderFile (const juce::String& id, const char* extension) const;
    JUCE_DECLARE_NON_COPYABLE (SxAdvertisementClass)
};

/** The notifications of the share menu: the second version of the list. */
class SxShareMenuAdvertisementClass : public SxAdvertisementClass
{
public:
    juce::String getNotificationListUrl() const override;
};
