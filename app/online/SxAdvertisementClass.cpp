/*
 * Shows product notifications one at a time in a call-out box, taken from reminder files or, when
 * none wait, fetched by a background thread. showNotifications chooses the source and fills the
 * current notification; an async update then brings control to handleAsyncUpdate, which opens the
 * popup on the message thread if there is a picture, an id and no record of an earlier showing. A
 * click or a dismissal ends in notificationAnswered, which records the id and takes the box down.
 * The thread writes into the current notification by reference, so it is joined before that object
 * is replaced or read.
 */
#include "app/online/SxAdvertisementClass.h"
#include "core/formats/SafeXml.h"

#include "app/online/OnlinePicture.h"

#include "platform/AppEnvironment.h"
#include "widgets/base/SxComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"

namespace
{
    // 16 MiB (16,777,216 bytes). This bounds a picture file read from the reminder folder;
    // requests use the answer limit from the settings.
    constexpr juce::int64 kMaxReminderPictureBytes = 16 << 20;

    // Searches depth first: a child is tested before its own descendants and the first match wins.
    // The parent itself is not tested.
    juce::Component* findNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findNamed (*child, name))
                return found;
        }
        return nullptr;
    }
}

//==============================================================================
SxSetupQuorNotifications::SxSetupQuorNotifications (SxQuorNotification& n, SxAdvertisementClass& o)
    : juce::Thread ({}), notification (n), owner (o)
{
}

SxSetupQuorNotifications::~SxSetupQuorNotifications()
{
    // Waits without a time limit, because run() uses the notification and the owner by reference.
    // Destroying the thread can therefore block until a running request ends.
    stopThread (-1);
}

void SxSetupQuorNotifications::run()
{
    const auto options = owner.requestOptions();
    notification.loadFromUrl (options);
    // A stop request is honoured between the two steps, so a cancelled fetch does not go on to the
    // picture.
    if (! threadShouldExit())
        notification.prepareImageButton (options);
    // The popup has to be built on the message thread, so the work continues in handleAsyncUpdate.
    owner.triggerAsyncUpdate();
}

//==============================================================================
SxAdvertisementClass::SxAdvertisementClass()
{
    setInterceptsMouseClicks (false, false);
}

SxAdvertisementClass::~SxAdvertisementClass()
{
    cancelPendingUpdate();
    downloadThread.reset();
    if (callOutBox != nullptr)
    {
        // Cleared first, so that nothing set off by taking the box down reaches controlChanged on
        // an object being destroyed.
        callOutBox->dismissListener = nullptr;
        if (auto* host = getWidgetHost())
            host->endModalOverlay (callOutBox.get());
        callOutBox.reset();
    }
    if (panel != nullptr)
        panel->removeAllChildren();
}

juce::File SxAdvertisementClass::getBaseFolder() const
{
    return AppEnvironment::getUserApplicationDataFolder().getChildFile ("Application Support")
                                                          .getChildFile (AppEnvironment::getApplicationFolderName());
}

juce::File SxAdvertisementClass::reminderFile (const juce::String& id, const char* extension) const
{
    // The id comes from the notification's data, so it becomes a file name only if the joined name
    // is a plain one. An empty or refused id gives an empty File, for which existsAsFile is false
    // and deleteFile removes nothing.
    const juce::String name = id + extension;
    return AppEnvironment::isPlainFileName (name) && id.isNotEmpty() ? getReminderFolder().getChildFile (name) : juce::File();
}

std::unique_ptr<SxQuorNotification> SxAdvertisementClass::makeNotification (const juce::String& url) const
{
    auto n = std::make_unique<SxQuorNotification> (url);
    // This method is const but the notification needs a non-const way back, hence the cast. The
    // callback and the bundle identifier are taken as they stand now, so they must be set before
    // notifications are made.
    n->owner = const_cast<SxAdvertisementClass*> (this);
    n->callback = callback;
    n->bundleIdentifier = bundleIdentifier;
    return n;
}

juce::Array<juce::File> SxAdvertisementClass::listReminderFiles() const
{
    // In name order, as the system the reminders come from lists them.
    auto files = getReminderFolder().findChildFiles (juce::File::findFiles, true, "*.quorNotification");
    // showNotifications takes from the back of the list: of a, b and c, c is shown first.
    files.sort();
    return files;
}

void SxAdvertisementClass::loadReminders()
{
    for (const auto& file : listReminderFiles())
    {
        auto xml = SafeXml::parseFile (file);
        // A file that does not parse is passed over and stays in the folder.
        if (xml == nullptr)
            continue;
        SxPropertySet set;
        set.readFromXml (*xml);
        auto n = makeNotification ({});
        n->readFromPropertySet (set);
        reminders.push_back (std::move (n));
    }
}

juce::String SxAdvertisementClass::getNotificationListUrl() const
{
    return settings.notificationService.isEmpty() ? juce::String()
                                                  : settings.notificationService + "/notify/WinOS.quorNotification";
}

juce::String SxShareMenuAdvertisementClass::getNotificationListUrl() const
{
    return settings.notificationService.isEmpty() ? juce::String()
                                                  : settings.notificationService + "/notify/v2/WinOS.quorNotification";
}

void SxAdvertisementClass::showNotifications()
{
    if (callOutBox != nullptr)
        return;   // one notification on screen at a time
    // The folder is read once per object; reminder files that arrive later are not picked up by
    // it.
    if (loadRemindersFlag)
    {
        loadReminders();
        loadRemindersFlag = false;
    }
    const juce::String address = getNotificationListUrl();
    // Without an address nothing is shown, waiting reminders included.
    if (address.isEmpty())
        return;
    downloadThread.reset();   // an earlier fetch ends before its notification goes
    current = makeNotification (address);

    if (! reminders.empty())
    {
        // A waiting reminder replaces the notification just made for the fetch, and no request for
        // the list is started in this call.
        current = std::move (reminders.back());
        reminders.pop_back();
        const juce::File pictureFile = reminderFile (current->notificationID, ".quorPicture");
        if (pictureFile.existsAsFile())
            current->picture = OnlinePicture::load (pictureFile, kMaxReminderPictureBytes);
        // The picture is in memory by now, so both files can go. A reminder is thus offered once,
        // even if it turns out to be seen already or to lack a picture.
        pictureFile.deleteFile();
        reminderFile (current->notificationID, ".quorNotification").deleteFile();
        current->prepareImageButton (requestOptions());
        if (current->picture.isValid() && current->picture.getWidth() > 0)
            triggerAsyncUpdate();
        return;
    }
    // handleAsyncUpdate asks again once the thread has filled the notification in.
    if (! isNotificationViewed (*current))
    {
        downloadThread = std::make_unique<SxSetupQuorNotifications> (*current, *this);
        downloadThread->startThread();
    }
}

bool SxAdvertisementClass::isNotificationViewed (const SxQuorNotification& n) const
{
    const juce::File file = getSeenListFile();
    // A missing list, an empty id and an unreadable list all count as not seen.
    if (! file.existsAsFile() || n.notificationID.isEmpty())
        return false;
    auto xml = SafeXml::parseFile (file);
    if (xml == nullptr)
        return false;
    SxPropertySet set;
    set.readFromXml (*xml);
    return set.getValue (n.notificationID).getIntValue() != 0;
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    downloadThread.reset();
    if (current == nullptr || isNotificationViewed (*current))
        return;
    // A failed fetch leaves no usable picture and ends here without a message.
    if (! current->picture.isValid() || current->picture.getWidth() == 0)
        return;
    // Without an id the answer could not be recorded, and the same notification would come back at
    // each showing.
    if (current->notificationID.isNotEmpty())
        showNotificationPopup (*current);
}

juce::Point<int> SxAdvertisementClass::panelSizeFor (int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};
    // Scales the width to 512 first and, if the height is then too large, the height instead. 1024
    // x 256 gives 512 x 128, returned as 513 x 129; 300 x 600 gives 512 x 1024, then 256 x 512,
    // returned as 257 x 513. Smaller pictures are enlarged.
    int fittedW = 512, fittedH = h * 512 / w;
    if (fittedH > 512)
    {
        fittedW = w * 512 / h;
        fittedH = 512;
    }
    return { fittedW + 1, fittedH + 1 };
}

void SxAdvertisementClass::showNotificationPopup (SxQuorNotification& n)
{
    if (callOutBox != nullptr)
        return;   // one notification at a time
    const auto size = panelSizeFor (n.picture.getWidth(), n.picture.getHeight());
    panel = std::make_unique<SxComponent> (juce::String());
    panel->setSize (size.x, size.y);
    auto& button = n.getImageButton();
    // The button stays the notification's property; the panel only shows it, and
    // closeNotificationPopup detaches it.
    SxComponent::setOwnedElsewhere (button);
    panel->addAndMakeVisible (button);
    setRelativeBounds (button, "0, 0, left + parent.width, top + parent.height");

    auto* host = getWidgetHost();
    juce::Component* main = host != nullptr ? host->getMainComponent() : nullptr;
    juce::Rectangle<int> area;
    // The button's bounds are relative to its parent, so they are converted from there. If it is
    // not found, the area stays empty.
    if (main != nullptr)
        if (auto* products = findNamed (*main, "productsButton"))
            area = main->getLocalArea (products->getParentComponent(), products->getBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*panel, area, main, false);
    callOutBox->dismissListener = this;
    if (host != nullptr)
        host->beginModalOverlay (*callOutBox, false);
}

void SxAdvertisementClass::controlChanged (juce::Component* component)
{
    // The null test matters: with no box open, callOutBox.get() is null too and would match.
    if (component != nullptr && component == callOutBox.get())
        notificationAnswered();
}

void SxAdvertisementClass::notificationAnswered()
{
    dismissNotification();
    closeNotificationPopup();
    if (callOutBox != nullptr)
    {
        // Taking the box out of the member first means a repeated answer finds none to close, and
        // showNotifications may open the next.
        auto* box = callOutBox.release();
        box->dismissListener = nullptr;
        if (! box->dismissed)   // a dismissal ended its overlay itself
        {
            box->dismissed = true;
            if (auto* host = getWidgetHost())
                host->endModalOverlay (box);
        }
        // The click that answered may still be on the stack.
        SxComponent::deleteWhenIdle (box);
    }
}

void SxAdvertisementClass::closeNotificationPopup()
{
    if (panel == nullptr)
        return;
    panel->removeAllChildren();
    auto* p = panel.release();
    SxComponent::deleteWhenIdle (p);
}

void SxAdvertisementClass::dismissNotification()
{
    if (current == nullptr)
        return;
    reminderFile (current->notificationID, ".quorPicture").deleteFile();
    reminderFile (current->notificationID, ".quorNotification").deleteFile();
    if (current->notificationID.isEmpty())
        return;
    SxPropertySet set;
    const juce::File file = getSeenListFile();
    // Earlier ids are read back first, since the whole file is rewritten below. If nothing can be
    // parsed, the list starts anew.
    if (auto xml = SafeXml::parseFile (file))
        set.readFromXml (*xml);
    set.setString (current->notificationID, "1");
    if (auto xml = set.createXml())
    {
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        file.getParentDirectory().createDirectory();
        xml->writeTo (file, format);
    }
}
