#pragma once

#include "app/online/OnlineServiceSettings.h"
#include "app/online/SxNewsObject.h"
#include "widgets/callout/SxPopoverComboBox.h"

#include <memory>
#include <vector>

class SxNewsController;

/** Hears of the news: the main component shows the news button and its badge,
    and opens a chosen item's link. */
class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;
    /** total items, and those the person has not seen yet. */
    virtual void newsCountChanged (int total, int unviewed) = 0;
    /** Opens the address in the browser. */
    virtual void openUrl (const juce::String& url) = 0;
};

/** The news download thread: reads the news list and fetches every item not
    saved yet into the controller's found list; always ends by triggering the
    controller's merge. */
class SxSetupNewsObjects : public juce::Thread
{
public:
    SxSetupNewsObjects (const juce::String& listAddress, SxNewsController& owner);
    ~SxSetupNewsObjects() override;
    void run() override;

private:
    juce::String listAddress;
    SxNewsController& owner;
};

/** The news pop-over: the items' pictures one under the other on a white panel,
    scrolling when they are more than 450 pixels high. */
class SxNewsPopoverComboBox : public SxPopoverComboBox
{
public:
    SxNewsPopoverComboBox (const juce::String& name, int width, int maximumHeight, bool style);
    ~SxNewsPopoverComboBox() override;
    void showPopover (juce::Component* anchor) override;

    std::unique_ptr<juce::Component> background;   ///< what the call-out shows
};

/** The maker's news: loads the saved items, fetches the news list on a thread
    of its own, keeps one file per item and the list of items seen in the News
    folder of the application's data folder, and shows the items in a pop-over
    from the news button. No visible face of its own. Message thread except
    where said. */
class SxNewsController : public juce::Component,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public SxPopoverComboBoxCallback
{
public:
    SxNewsController();
    ~SxNewsController() override;

    /** The News folder (not created). */
    virtual juce::File getNewsFolder() const;
    virtual juce::Array<juce::File> listSavedNewsFiles() const;
    virtual void loadSavedNews();
    /** Loads the saved items and starts the download thread (nothing more
        without a news service address). */
    virtual void startNews();
    /** Whether an item of that name is saved. Any thread. */
    virtual bool isNewsSaved (const juce::String& itemName) const;
    virtual void saveNews (const SxNewsObject& entry);
    /** The news service address + "/news_inapp/desktop.newslist" (empty without one). */
    virtual juce::String getNewsListUrl() const;
    bool isNewsViewed (const SxNewsObject& entry) const;
    void markAllNewsViewed();
    void deleteStaleNewsFiles (const juce::Array<int>& numbers);

    /** The merge after the download thread. */
    void handleAsyncUpdate() override;
    /** "newsButton" opens the pop-over. */
    void controlChanged (juce::Component* control) override;
    void popoverItemSelected (SxPopoverComboBox* box, int index) override;
    void popoverClosed (SxPopoverComboBox* box) override;

    /** One line of the news list: an item's address, with its name and number. */
    struct ListLine
    {
        juce::String url, name;
        int number = 0;
        /** Whether the name can name the item's saved file. */
        bool plainName = false;
    };
    /** The lines of the news list, the news service's answer, in order (empty
        lines left out). */
    static std::vector<ListLine> readNewsList (const juce::String& text);

    /** Makes an entry owned by this controller for the line. */
    std::unique_ptr<SxNewsObject> makeEntry (const juce::String& newsURL) const;

    SxNewsControllerCallback* callback = nullptr;      ///< not owned
    /** The service addresses and limits (read from the user settings at start). */
    OnlineServiceSettings settings;
    /** The product's bundle identifier the items are matched against. */
    juce::String bundleIdentifier;
    std::unique_ptr<SxSetupNewsObjects> downloadThread;
    std::vector<std::unique_ptr<SxNewsObject>> newsList;
    /** Filled by the download thread only while it runs. */
    std::vector<std::unique_ptr<SxNewsObject>> foundList;
    juce::Array<int> numberList;
    /** The open pop-over (null when none). */
    std::unique_ptr<SxNewsPopoverComboBox> popover;

    OnlineRequest::Options requestOptions() const { return { settings.timeoutMs, settings.answerLimitBytes }; }

private:
    void sortNews();
    juce::File viewedListFile() const;
    JUCE_DECLARE_NON_COPYABLE (SxNewsController)
};
