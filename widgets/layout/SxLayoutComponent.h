#pragma once

#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/base/SxComponent.h"

#include <vector>

class SxLayoutController;
class SxScroller;

/** The scrolling column of control rows of every effect page and wizard page: a
    scroller showing an inner component that holds a layout controller with the
    rows. Rows that can reload themselves are registered, so one update refreshes
    the whole column; the inner column is sized to the rows' content height, and
    shrinks with an animation when rows disappear. Message thread only. */
class SxLayoutComponent : public SxComponent
{
public:
    /** fullWidth: the inner column takes the scroller's whole width (else it is 8 px
        narrower and the rows are inset 5 px); style 0: no scroll bar and no drag
        scrolling. Rows spaced 10 apart below a 10 px margin. */
    SxLayoutComponent (int fullWidth, int style);

    /** Sizes the inner column and the controller to the content height + 5. */
    virtual void fitContent();
    /** Moves and shows or hides the rows over the duration; a shrinking column
        follows 400 ms slower with the back-in curve. */
    virtual void relayout (int durationMs, bool forceLayout);
    /** Builds a new scroller, inner component and controller (rows spaced and the
        first one at the margin), forgetting the registered rows. */
    virtual void setupRows (int rowSpacing, int topMargin);
    /** Places every row at once, then measures and fits. */
    virtual void layoutNow();
    /** Measures the content height, then fits. */
    virtual void measureAndFit();

    virtual void addRow (juce::Component* component, bool keepPlacement);
    virtual void removeRow (juce::Component* component);
    virtual void addSxRow (SxComponent* component, bool keepPlacement);
    virtual void addRowPair (juce::Component* left, juce::Component* right, bool keepPlacement);
    virtual void insertRowAfter (juce::Component* row, juce::Component* anchor, bool keepPlacement);
    virtual void insertRowBefore (juce::Component* row, juce::Component* anchor, bool keepPlacement);
    virtual void insertRowFirst (juce::Component* row, bool keepPlacement);
    /** Forgets the rows and their spacing; the registered rows stay registered. */
    virtual void clearRows();
    virtual void setSpaceAbove (juce::Component* row, int pixels);
    virtual void setSpaceBelow (juce::Component* row, int pixels);

    /** Adds the child to the component itself and registers it for update. */
    void sxAddAndMakeVisible (juce::Component* child, int zOrder = -1) override;

    /** Updates every registered row, in registration order. */
    void update() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    bool fullWidth;                                   ///< the inner column takes the whole width
    EaseComponentAnimator animator;                   ///< shrinks the column
    std::vector<SxUpdateComponent*> updateList;       ///< not owned; duplicates possible
    SxLayoutController* controller = nullptr;         ///< inside the inner component
    SxScroller* scroller = nullptr;                   ///< a child
    SxComponent* inner = nullptr;                     ///< the scroller's viewed component
    int style;                                        ///< 0: no scroll bars, no drag scrolling

protected:
    /** Appends the component's update face when it has one. */
    void registerForUpdate (juce::Component* component);
};
