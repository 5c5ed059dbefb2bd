/*
 * Stacks a layer's pages on top of each other and shows one by switching alpha values, keeping the
 * tab bar on the same index. Pages are added first and the bar's segments are built afterwards.
 * Later choices arrive through selectTab(), whether they start in the bar or elsewhere.
 */
#include "widgets/tabs/SxMainTabController.h"

#include "layers/Layer.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxTabSegmentController.h"

#include <algorithm>

SxMainTabController::SxMainTabController()
    : SxComponent (juce::String())
{
}

void SxMainTabController::clearTabs()
{
    removeAllChildren();
    pages.clear();
    if (segmentController != nullptr)
        segmentController->clearSegments();
    // Without this, selecting the same index after new pages are added would be taken as already
    // shown.
    selectedIndex = -1;
}

void SxMainTabController::addTab (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;
    pages.push_back (page);
    setOwnedElsewhere (*page);   // the layer owns its pages
    sxAddAndMakeVisible (page, -1);
    page->setName (page->title);
    setRelativeBounds (*page, "0, 0, parent.width, parent.height");
    page->setAlpha (0.0f);
    if (segmentController != nullptr && page->tabButton != nullptr)
    {
        segmentController->addSegment (page->tabButton);
        // From here on the bar deletes the button, and the page must not.
        page->tabButtonHandedOver = true;
    }
}

void SxMainTabController::buildSegments()
{
    if (segmentController != nullptr)
        segmentController->buildSegments();
}

void SxMainTabController::selectTab (int index, bool remember)
{
    if (index == selectedIndex || index < 0 || index >= (int) pages.size())
        return;
    // Reporting is off because the bar would otherwise call this method again before selectedIndex
    // has changed, without end.
    if (segmentController != nullptr)
        segmentController->selectSegment (index, false, false);
    if (selectedIndex >= 0 && selectedIndex < (int) pages.size())
        pages[(size_t) selectedIndex]->setAlpha (0.0f);
    pages[(size_t) index]->setAlpha (1.0f);
    if (remember && currentLayer != nullptr)
        currentLayer->storedTabIndex = index;
    // Set before the callback, which can then read the new index.
    selectedIndex = index;
    auto* page = pages[(size_t) index];
    if (page->callback != nullptr)
        page->callback->mainTabSelected (page);
}

void SxMainTabController::selectTabComponent (SxMainTabComponent* page)
{
    if (selectedIndex >= 0 && selectedIndex < (int) pages.size() && pages[(size_t) selectedIndex] == page)
        return;
    auto it = std::find (pages.begin(), pages.end(), page);
    if (it != pages.end())
        selectTab ((int) (it - pages.begin()), true);
}
