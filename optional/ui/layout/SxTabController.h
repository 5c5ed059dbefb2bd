#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

#include <vector>

class SxLayoutComponent;

/** A stack of pages (vertical layout columns) of which the one chosen by an int the
    host owns is shown: on update the page shown fades out over kFadeMs and, when a
    page is chosen, timer kShowTimer (kShowDelayMs) fades the chosen page in over
    kFadeMs. The controller takes the chosen page's content height.

    Its name may be a bounds template "left, top, right, x": the first three parts
    are kept and the fourth becomes "top + " the page height. Message thread only. */
class SxTabController : public SxComponent,
                        public juce::MultiTimer
{
public:
    static constexpr int kShowTimer = 100;      ///< fades the chosen page in
    static constexpr int kShowDelayMs = 210;    ///< after the old page began to fade out
    static constexpr int kFadeMs = 200;         ///< each fade

    /** selectedIndex: the host's int (-1 for no page); name: the component's name. */
    SxTabController (int* selectedIndex, const juce::String& name);
    ~SxTabController() override;

    /** Every page loses its expression and fills the controller. */
    void resized() override;

    /** Forgets the page list (the old pages stay children) and makes count vertical
        layouts with row spacing a and top margin b, filling the controller, added
        as children at alpha 0. */
    virtual void createPages (int count, int a, int b);

    /** Fades the shown page out and starts the show timer for the chosen one;
        nothing when the chosen page is shown already. */
    virtual void showSelectedPage();

    /** Updates and lays out every page, shows the chosen one and takes its height. */
    void update() override;

    void timerCallback (int timerID) override;

    /** The page at the index, or null. */
    SxLayoutComponent* getPage (int index) const;

    int* selectedIndex;                          ///< the host's; not owned
    int shownIndex = -1;                         ///< the page shown, -1 none
    std::vector<SxLayoutComponent*> pages;       ///< children
    int spacingA = 10, spacingB = 10;            ///< given to every page
    EaseComponentAnimator animator;              ///< the fades

private:
    int selected() const noexcept                { return selectedIndex != nullptr ? *selectedIndex : -1; }
};
