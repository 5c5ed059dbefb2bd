#pragma once

#include "widgets/base/SxComponent.h"

#include <vector>

class Layer;
class SxMainTabComponent;
class SxTabSegmentController;

/** Told when the main tab controller changes its page; empty by default. */
class SxMainTabControllerCallback
{
public:
    virtual ~SxMainTabControllerCallback() = default;

    /** The shown page changed; empty by default. */
    virtual void mainTabChanged() {}
};

//==============================================================================
/** The area that holds the current layer's pages and shows one at a time (by
    alpha: every page stays a child, only the selected one is opaque), remembering
    the user's choice in the layer. The pages belong to their layer: clearing the
    controller, or destroying it, only detaches them. */
class SxMainTabController : public SxComponent,
                            public juce::MultiTimer
{
public:
    SxMainTabController();

    /** Detaches every child, forgets the pages, clears the tab bar's segments. */
    virtual void clearTabs();
    /** Appends the page, filling the area at alpha 0, and hands its tab button to the bar. */
    virtual void addTab (SxMainTabComponent* page);
    /** Builds the tab bar's segments. */
    virtual void buildSegments();
    /** Shows the page at a valid index (nothing when it is shown already); with
        remember, the current layer keeps the index. */
    virtual void selectTab (int index, bool remember);
    /** Shows the page (remembered); a page not held is ignored. */
    virtual void selectTabComponent (SxMainTabComponent* page);

    void timerCallback (int) override {}

    /** The pages in order (not owned). */
    const std::vector<SxMainTabComponent*>& getPages() const noexcept { return pages; }

    Layer* currentLayer = nullptr;                         ///< not owned; set by the main component
    SxTabSegmentController* segmentController = nullptr;   ///< not owned
    int selectedIndex = -1;                                ///< -1 when none

private:
    std::vector<SxMainTabComponent*> pages;
};
