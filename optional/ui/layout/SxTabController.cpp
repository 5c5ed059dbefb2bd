/*
 * Stacks pages on one another and fades between them as an int owned by the host changes. After
 * createPages, the host sets its int and calls update, which lays out the pages, starts the switch
 * and takes the chosen page's height. The timer callback completes the switch and records it in
 * shownIndex, which the next update compares with the int.
 */
#include "optional/ui/layout/SxTabController.h"

#include "widgets/base/WidgetImages.h"
#include "widgets/layout/SxLayoutComponent.h"
#include "widgets/layout/SxLayoutController.h"

SxTabController::SxTabController (int* selectedIndexPointer, const juce::String& name)
    : SxComponent (name), selectedIndex (selectedIndexPointer)
{
}

SxTabController::~SxTabController()
{
    // The timer and the fades act on the pages, so both stop before the pages are deleted.
    stopTimer (kShowTimer);
    animator.cancelAllAnimations (false);
    deleteOwnedChildren (*this);
}

SxLayoutComponent* SxTabController::getPage (int index) const
{
    return index >= 0 && index < (int) pages.size() ? pages[(size_t) index] : nullptr;
}

void SxTabController::resized()
{
    for (auto* page : pages)
    {
        dropRelativeBounds (*page);
        page->setBounds (getLocalBounds());
    }
}

void SxTabController::createPages (int count, int a, int b)
{
    pages.clear();
    spacingA = a;
    spacingB = b;
    for (int i = 0; i < count; ++i)
    {
        auto* page = new SxLayoutComponent (1, 0);
        page->setupRows (a, b);
        page->setAlpha (0.0f);
        sxAddAndMakeVisible (page);
        setRelativeBounds (*page, "0, 0, left + parent.width, top + parent.height");
        pages.push_back (page);
    }
}

void SxTabController::showSelectedPage()
{
    if (shownIndex == selected())
        return;
    if (auto* shown = getPage (shownIndex))
        animator.fadeOut (shown, kFadeMs);
    if (selected() >= 0)
        startTimer (kShowTimer, kShowDelayMs);
}

void SxTabController::update()
{
    for (auto* page : pages)
    {
        page->update();
        page->layoutNow();
    }
    showSelectedPage();

    auto* page = getPage (selected());
    const int h = page != nullptr ? page->controller->contentHeight : 0;
    juce::StringArray parts;
    parts.addTokens (getName(), ",", {});
    // With the name "10, 20, left + 200, x" and a content height of 150, the bounds become "10,
    // 20, left + 200, top + 150".
    if (parts.size() == 4)
        setRelativeBounds (*this, parts[0].trim() + ", " + parts[1].trim() + ", " + parts[2].trim() + ", top + " + juce::String (h));
    setSize (getWidth(), h);
}

void SxTabController::timerCallback (int timerID)
{
    // A MultiTimer timer repeats until stopped. The int is read at this moment, so the page faded
    // in is the one chosen when the delay ends.
    stopTimer (timerID);
    if (selected() == -1)
        return;
    if (timerID == kShowTimer)
        if (auto* page = getPage (selected()))
            animator.fadeIn (page, kFadeMs);
    shownIndex = selected();
}
