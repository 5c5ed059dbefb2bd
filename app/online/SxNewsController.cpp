/*
 * Keeps the in-program news: entries saved in the news folder are merged with those a background
 * thread fetches, and a popover shows one picture row for each. startNews loads the folder and
 * starts the thread, which collects the listed numbers and the new entries and then triggers an
 * update. handleAsyncUpdate joins the thread before it reads those lists, deletes files whose
 * number is not listed, rebuilds and saves the list, and reports the counts. Opening the popover
 * marks the whole list as viewed, and a row's index is its index in newsList.
 */
#include "app/online/SxNewsController.h"
#include "core/formats/SafeXml.h"

#include "platform/AppEnvironment.h"
#include "widgets/base/SxColorComponent.h"
#include "widgets/base/SxWidgetHost.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"
#include "widgets/callout/SxCallOutBox.h"
#include "widgets/scroll/SxScroller.h"

#include <algorithm>

namespace
{
    constexpr int kRowHeight = 127;
    constexpr int kPopoverWidth = 375;
    // Three rows take 381 pixels and fit; four would take 508, so from four entries on the popover
    // scrolls.
    constexpr int kPopoverMaxHeight = 450;

    /** The property set of an XML file; false when the file is missing or not XML. */
    bool readSetFile (const juce::File& file, SxPropertySet& set)
    {
        if (! file.existsAsFile())
            return false;
        auto xml = SafeXml::parseFile (file);
        if (xml == nullptr)
            return false;
        set.readFromXml (*xml);
        return true;
    }

    /** Writes the set's XML form (UTF-8 declaration, no document type, lines
        wrapped at 60) over the file. */
    bool writeSetFile (const SxPropertySet& set, const juce::File& file)
    {
        auto xml = set.createXml();
        if (xml == nullptr)
            return false;
        // The folder may not exist at the first write.
        file.getParentDirectory().createDirectory();
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        return xml->writeTo (file, format);
    }
}

//==============================================================================
SxSetupNewsObjects::SxSetupNewsObjects (const juce::String& address, SxNewsController& c)
    : juce::Thread ({}), listAddress (address), owner (c)
{
}

SxSetupNewsObjects::~SxSetupNewsObjects()
{
    // run() works on the owner's lists by reference, so the thread has to end before the owner can
    // go on. There is no time limit.
    stopThread (-1);
}

void SxSetupNewsObjects::run()
{
    const auto options = owner.requestOptions();
    const auto answer = listAddress.isNotEmpty() ? OnlineRequest::get (listAddress, options) : OnlineAnswer();
    if (answer.ok)
    {
        for (const auto& line : SxNewsController::readNewsList (answer.asText()))
        {
            // Checked once per line; a request already running is left to finish.
            if (threadShouldExit())
                break;
            // Recorded before any line is skipped, because deleteStaleNewsFiles keeps only files
            // with a number in this list. If it came after the next test, entries already saved
            // would lose their files.
            owner.numberList.add (line.number);
            // A name that is not a plain file name never becomes a file.
            if (! line.plainName || owner.isNewsSaved (line.name))
                continue;
            // makeEntry runs on this thread too and reads the owner's callback and bundle
            // identifier, so both should be settled before startNews.
            auto entry = owner.makeEntry (line.url);
            entry->loadFromUrl (options);
            // The picture is all a row shows, so an entry without one is left out.
            if (! entry->prepareImageButton (options))
                continue;
            // If two lines carry the same number, say 12, the first that loads is kept.
            const bool duplicate = std::any_of (owner.foundList.begin(), owner.foundList.end(),
                                                [&line] (const auto& e) { return e->newsID == line.number; });
            if (! duplicate)
                owner.foundList.push_back (std::move (entry));
        }
    }
    // Also reached after a failed request, so that the thread is joined and the counts are
    // reported.
    owner.triggerAsyncUpdate();
}

//==============================================================================
SxNewsPopoverComboBox::SxNewsPopoverComboBox (const juce::String& name, int width, int maximumHeight, bool style)
    : SxPopoverComboBox (name, width, maximumHeight, style)
{
}

SxNewsPopoverComboBox::~SxNewsPopoverComboBox()
{
    // An open box is detached before its overlay ends: with no listener it cannot call back into
    // this object, and the dismissed flag marks it as closed already. Its deletion waits, since a
    // click in it may still be in progress.
    if (callOut != nullptr)
    {
        auto* box = callOut;
        callOut = nullptr;
        box->dismissListener = nullptr;
        box->dismissed = true;
        if (auto* host = getWidgetHost())
            host->endModalOverlay (box);
        SxComponent::deleteWhenIdle (box);
    }
    delete scroller;   // with the rows
    scroller = nullptr;
    background.reset();
}

void SxNewsPopoverComboBox::showPopover (juce::Component* anchor)
{
    // An object that has opened its popover does not build a second one; controlChanged makes a
    // new object for each opening.
    if (callOut != nullptr || scroller != nullptr)
        return;
    const int n = getNumItems();
    // Two entries give 254 pixels; four would give 508 and are cut to 450.
    const int h = juce::jmin (n * kRowHeight, kPopoverMaxHeight);

    auto panel = std::make_unique<ColorComponent>();
    panel->setSize (kPopoverWidth, h);
    scroller = new SxScroller ("SxPopoverComponentScroller");
    panel->addAndMakeVisible (scroller);
    scroller->setBounds (0, 0, kPopoverWidth, h);
    // The argument true includes nested components, so mouse events on the rows arrive here as
    // well.
    scroller->addMouseListener (this, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontalDrag = false;

    auto* content = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    inner = content;
    // The scroller takes ownership of the content, so deleting the scroller frees the rows with
    // it.
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    // The content has its full height even where the scroller is shorter; the difference is what
    // can be scrolled.
    content->setSize (kPopoverWidth, n * kRowHeight);
    auto* white = new ColorComponent();
    white->colour = juce::Colours::white;
    // The white ground fills the content but lets clicks through.
    white->setInterceptsMouseClicks (false, false);
    content->addAndMakeVisible (white);
    setRelativeBounds (*white, "0, 0, left + parent.width, top + parent.height");

    const auto separatorPicture = getWidgetImage ("breaker-bar_share");
    for (int i = 0; i < n; ++i)
    {
        const int y = i * kRowHeight;
        auto* button = getRowButton (i);
        // The row buttons have been children of this box until now; each moves into the scrolled
        // content.
        removeChildComponent (button);
        content->addAndMakeVisible (button);
        button->setBounds (0, y, content->getWidth(), kRowHeight);
        auto* separator = new SxImageComponent (juce::String());
        separator->setImage (separatorPicture, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        content->addAndMakeVisible (separator);
        // Row 0 has its line at 128, row 1 at 255. The last one falls just below the content and
        // is clipped. The height is at least 1, even without a picture.
        separator->setBounds (3, y + kRowHeight + 1, content->getWidth() - 6, juce::jmax (1, separatorPicture.getHeight() / 2));
    }
    background = std::move (panel);

    auto* host = getWidgetHost();
    juce::Component* window = host != nullptr ? host->getMainWindow() : nullptr;
    juce::Rectangle<int> area;
    // The call-out is placed in the window's coordinates, so the anchor's bounds are converted
    // from its parent. Without a window, screen coordinates are used; without an anchor, the area
    // stays empty.
    if (anchor != nullptr)
        area = window != nullptr ? window->getLocalArea (anchor->getParentComponent(), anchor->getBounds())
                                 : anchor->getScreenBounds();
    callOut = new SxCallOutBox (*background, area, window, false);
    callOut->dismissListener = this;
    if (host != nullptr)
        host->beginModalOverlay (*callOut, false);
}

//==============================================================================
SxNewsController::SxNewsController()
{
    // There is nothing to see here, so clicks go to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

SxNewsController::~SxNewsController()
{
    cancelPendingUpdate();
    downloadThread.reset();   // stops and joins it
    // The popover holds a pointer back to this object as its callback, so it goes while the
    // controller is still whole.
    popover.reset();
}

juce::File SxNewsController::getNewsFolder() const
{
    return AppEnvironment::getApplicationDataFolder().getChildFile ("News");
}

juce::File SxNewsController::viewedListFile() const
{
    return getNewsFolder().getChildFile ("News.plist");
}

std::unique_ptr<SxNewsObject> SxNewsController::makeEntry (const juce::String& newsURL) const
{
    auto entry = std::make_unique<SxNewsObject> (newsURL);
    entry->owner = const_cast<SxNewsController*> (this);
    entry->callback = callback;
    entry->bundleIdentifier = bundleIdentifier;
    return entry;
}

std::vector<SxNewsController::ListLine> SxNewsController::readNewsList (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    std::vector<ListLine> list;
    for (const auto& line : lines)
    {
        // Only empty lines are dropped. A line whose name is not plain stays in the list, because
        // its number still counts in run(), which then refuses to load it.
        if (line.isEmpty())
            continue;
        ListLine entry;
        entry.url = line;
        entry.name = SxNewsObject::itemNameOf (line);
        entry.number = SxNewsObject::fileNumberOf (line);
        entry.plainName = AppEnvironment::isPlainFileName (entry.name);
        list.push_back (std::move (entry));
    }
    return list;
}

juce::Array<juce::File> SxNewsController::listSavedNewsFiles() const
{
    return getNewsFolder().findChildFiles (juce::File::findFiles, true, "*.newsObject");
}

void SxNewsController::loadSavedNews()
{
    for (const auto& file : listSavedNewsFiles())
    {
        SxPropertySet set;
        // Entries that cannot be read or have no picture are passed over; their files stay. This
        // method only appends, so a caller that wants a fresh list clears it first.
        if (! readSetFile (file, set))
            continue;
        auto entry = makeEntry ({});
        entry->readFromPropertySet (set);
        if (entry->prepareImageButton (requestOptions()))
            newsList.push_back (std::move (entry));
    }
}

void SxNewsController::startNews()
{
    // Saved news comes first, so the popover has rows while the download runs or when no service
    // is set.
    loadSavedNews();
    const juce::String address = getNewsListUrl();
    if (address.isEmpty())
        return;
    downloadThread = std::make_unique<SxSetupNewsObjects> (address, *this);
    downloadThread->startThread();
}

juce::String SxNewsController::getNewsListUrl() const
{
    return settings.newsService.isEmpty() ? juce::String() : settings.newsService + "/news_inapp/desktop.newslist";
}

bool SxNewsController::isNewsSaved (const juce::String& itemName) const
{
    // The name comes from the published list, so it is tested together with its extension before
    // it is joined to the folder. A refused name counts as not saved.
    if (! AppEnvironment::isPlainFileName (itemName + ".newsObject"))
        return false;
    return getNewsFolder().getChildFile (itemName + ".newsObject").exists();
}

void SxNewsController::saveNews (const SxNewsObject& entry)
{
    const juce::String name = entry.getItemName() + ".newsObject";
    if (! AppEnvironment::isPlainFileName (name))
        return;
    const juce::File file = getNewsFolder().getChildFile (name);
    // An existing file is never overwritten. handleAsyncUpdate passes in every entry, and those
    // just loaded from disk end here.
    if (file.exists())
        return;
    SxPropertySet set;
    entry.writeToPropertySet (set);
    writeSetFile (set, file);
}

bool SxNewsController::isNewsViewed (const SxNewsObject& entry) const
{
    SxPropertySet set;
    if (! readSetFile (viewedListFile(), set))
        return false;
    // The key is the item name with "Viewed" added: item "12" is looked up as "12Viewed". Without
    // a readable list each entry counts as new.
    return set.getValue (entry.getItemName() + "Viewed").getIntValue() != 0;
}

void SxNewsController::markAllNewsViewed()
{
    SxPropertySet set;
    // The result is ignored on purpose: a missing file leaves the set empty, and otherwise earlier
    // marks are kept when the file is rewritten.
    readSetFile (viewedListFile(), set);
    for (const auto& entry : newsList)
        set.setString (entry->getItemName() + "Viewed", "1");
    writeSetFile (set, viewedListFile());
}

void SxNewsController::deleteStaleNewsFiles (const juce::Array<int>& numbers)
{
    // The number is read from the start of the file name: 12.newsObject stays only if 12 is
    // listed. The pattern needs ".news" in the name, so News.plist with the viewed marks is not
    // touched.
    for (const auto& file : getNewsFolder().findChildFiles (juce::File::findFiles, true, "*.news*"))
        if (! numbers.contains (file.getFileNameWithoutExtension().getIntValue()))
            file.deleteFile();
}

void SxNewsController::sortNews()
{
    // Highest number first, for example 12, 9, 3; entries with equal numbers keep their order.
    std::stable_sort (newsList.begin(), newsList.end(), [] (const auto& a, const auto& b) { return a->newsID > b->newsID; });
}

void SxNewsController::handleAsyncUpdate()
{
    // Joined first, because the thread fills numberList and foundList.
    downloadThread.reset();
    newsList.clear();
    // Runs before the reload, so that entries no longer listed do not come back from disk.
    deleteStaleNewsFiles (juce::Array<int> (numberList));
    loadSavedNews();
    for (auto& entry : foundList)
        newsList.push_back (std::move (entry));
    // The moves above leave null pointers behind, so the list is emptied.
    foundList.clear();
    sortNews();
    int unviewed = 0;
    for (const auto& entry : newsList)
    {
        saveNews (*entry);
        if (! isNewsViewed (*entry))
            ++unviewed;
    }
    if (callback != nullptr)
        callback->newsCountChanged ((int) newsList.size(), unviewed);
}

void SxNewsController::controlChanged (juce::Component* control)
{
    if (control == nullptr || control->getName() != "newsButton")
        return;
    // Before the download has finished the list is still in folder order, so it is sorted here
    // too.
    sortNews();
    // The old popover closes its overlay before a new one is built.
    popover.reset();
    popover = std::make_unique<SxNewsPopoverComboBox> ("newsPopoverBox", kPopoverWidth, kPopoverMaxHeight, false);
    popover->callback = this;
    popover->setRowHeight (kRowHeight);
    // Rows are added in the order of newsList, which popoverItemSelected relies on when it turns
    // an index into an entry.
    for (const auto& entry : newsList)
        popover->addImageItem ({}, entry->picture.createCopy());
    // Opening the popover is what counts as viewing; no row has to be clicked.
    markAllNewsViewed();
    popover->showPopover (control);
}

void SxNewsController::popoverItemSelected (SxPopoverComboBox*, int index)
{
    // An index outside the list opens nothing, and neither does an entry whose link is not a web
    // address.
    if (index >= 0 && index < (int) newsList.size() && callback != nullptr
        && OnlineRequest::isWebAddress (newsList[(size_t) index]->navigateToURL))
        callback->openUrl (newsList[(size_t) index]->navigateToURL);
    // Zero unviewed is right here, because controlChanged marked the whole list before the popover
    // opened.
    if (callback != nullptr)
        callback->newsCountChanged ((int) newsList.size(), 0);
}

void SxNewsController::popoverClosed (SxPopoverComboBox*)
{
    // Closing without a choice reports the same counts, so the listener learns that nothing is new
    // any more.
    if (callback != nullptr)
        callback->newsCountChanged ((int) newsList.size(), 0);
}
