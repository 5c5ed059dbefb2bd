#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"
#include "widgets/layout/ComponentVisibility.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

class SxSlider;

/** A row that holds two or three controls side by side; owns them. */
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent (juce::String()) {}
};

//==============================================================================
/** Stacks the controls of a panel in rows from top to bottom and animates their
    showing and hiding: a hidden row fades out and the rows below close up; a shown
    row makes room (the rows below move with a slight overshoot) and then fades in.

    A row is any component; rows become children of the controller when added and
    are deleted with it. A component counts as shown when it is visible at an alpha
    above 0. Transitions run on timers 105, 106, 110 and 120 and the controller's own
    animator; message thread only. */
class SxLayoutController : public juce::Component,
                           public juce::MultiTimer
{
public:
    /** An empty controller with that gap between rows; animation time 300 ms. */
    explicit SxLayoutController (int rowGap);

    /** Cancels all animations (jumping them to their ends), then deletes the children. */
    ~SxLayoutController() override;

    //==============================================================================
    /** Appends a row. */
    virtual void addItem (juce::Component* component);
    /** Appends a row; with the flag it keeps its own x and width in layouts. */
    virtual void addRow (juce::Component* component, bool keepOwnHorizontalLayout);
    /** Removes every occurrence of the row (its spacing entries stay; the component is
        neither detached nor deleted). */
    virtual void removeRow (juce::Component* component);
    /** Drops the component's expression, gives it height 45 when it has none and the
        controller's width, then appends it. */
    virtual void addFullWidthRow (juce::Component* component, bool keepOwnHorizontalLayout);
    /** Two controls side by side in one row (253 wide, as high as the taller). */
    virtual void addPairRow (juce::Component* left, juce::Component* right, bool keepOwnHorizontalLayout);
    /** Three controls in thirds of one row. */
    virtual void addTripleRow (juce::Component* a, juce::Component* b, juce::Component* c, bool keepOwnHorizontalLayout);
    /** Inserts after the first occurrence of existing; appends when it is not a row. */
    virtual void insertRowAfter (juce::Component* component, juce::Component* existing, bool keepOwnHorizontalLayout);
    /** Inserts at existing's index when that is 2 or more, else at 0; appends when it is not a row. */
    virtual void insertRowBefore (juce::Component* component, juce::Component* existing, bool keepOwnHorizontalLayout);
    /** Inserts at index 0. */
    virtual void insertRowAtTop (juce::Component* component, bool keepOwnHorizontalLayout);
    /** Forgets every row and the spacing tables (the components stay children). */
    virtual void clearRows();
    /** Space above the row. */
    virtual void setSpaceBefore (juce::Component* component, int pixels);
    /** Space below the row. */
    virtual void setSpaceAfter (juce::Component* component, int pixels);
    /** The first row of that name that is an SxSlider, or null. */
    virtual SxSlider* findSlider (const juce::String& name);
    /** The first row of that name, or null. */
    virtual juce::Component* findRow (const juce::String& name);
    /** Places every row at once (as children, by expressions); the content height
        has no gap after the last row, and a transparent row takes no space. */
    virtual void layoutNow();
    /** The content height of the rows (optionally leaving out the ones being hidden). */
    virtual void computeHeight (bool skipBeingHidden);

    //==============================================================================
    /** Places the rows that take space, animated when the duration is above 5 ms. */
    void layoutRows (int durationMs, int easingType);
    /** Whether the component is queued to be hidden. */
    bool isBeingHidden (juce::Component* component) const;

    /** Queues a wish to show or hide a row (null is ignored); only a change enters
        the pending list, and every hide wish enters the hiding list. */
    void setItemShown (juce::Component* component, bool shown);
    /** Starts the transition of the pending wishes. */
    void applyPendingVisibility (int durationMs, bool forceLayout);
    /** Ends any transition at once. */
    void finishAnimations();
    /** Forgets the pending wishes and the hiding list. */
    void clearPendingVisibility();
    /** Fades out every pending component to be hidden. */
    void fadeOutHiddenItems (int durationMs);
    /** Fades in (or at once for 0) every pending component to be shown. */
    void fadeInShownItems (int durationMs);

    void paint (juce::Graphics&) override {}
    void timerCallback (int timerID) override;

    /** The rows in order (not owned through this list). */
    const std::vector<juce::Component*>& getRows() const noexcept { return rows; }

    int topMargin = 0;             ///< y of the first row
    int rowGap;                    ///< vertical gap between rows
    int contentHeight = 0;         ///< result of the last layout or height computation
    int animationDuration = 300;   ///< milliseconds

    EaseComponentAnimator animator;   ///< moves and fades the rows

private:
    void insertAt (size_t index, juce::Component* component, bool keepOwnHorizontalLayout);
    bool keepsOwnLayout (juce::Component* row) const;
    int rowHeight (juce::Component* row);
    static bool contains (const std::vector<juce::Component*>& list, juce::Component* c);

    std::vector<juce::Component*> rows;
    std::map<juce::Component*, int> spaceBefore, spaceAfter;
    std::map<juce::Component*, bool> keepOwnLayout;
    std::vector<std::unique_ptr<SxLayoutVisibilityRequest>> pending;
    std::vector<juce::Component*> hiding, appearing, disappearing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLayoutController)
};
