#pragma once

#include "widgets/scroll/SxScroller.h"
#include "widgets/segments/SxSegmentButton.h"

#include <vector>

/** A row of fixed-width segments inside a scroller, with arrow buttons at both ends
    and a shaded background; centred when the segments fit. Clicking a segment calls
    the callback even when it is already chosen; an arrow scrolls the row by one
    segment. The bar owns everything it builds. */
class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback
{
public:
    /** centred: the row is centred when it is narrower than the bar. */
    explicit SxScrollingSegmentController (bool centred);

    ~SxScrollingSegmentController() override;

    /** Appends one title. */
    void addItem (const juce::String& title);
    /** Builds the bar once, after all titles are added, and chooses segment 0 without a callback. */
    void buildButtons();
    /** Chooses the segment without a callback; out of range keeps the choice. */
    void setSelectedIndex (int index);
    /** The chosen segment's index, or -1. */
    int getSelectedIndex() const;
    /** Forgets the titles and the button list. */
    void clearItems();
    /** Shows the arrows that have more segments beyond them. */
    void updateArrows (const juce::Rectangle<int>& visibleArea);
    /** Only whether clicks are accepted. */
    void setEnabled (bool shouldAcceptClicks);

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The buttons in order. */
    const std::vector<SxSegmentButton*>& getButtons() const noexcept { return buttons; }

    int segmentWidth = 50;                            ///< set by the owner before building
    SegmentControllerCallback* callback = nullptr;    ///< not owned
    juce::Component* content = nullptr;               ///< holds the buttons, inside the scroller
    juce::Component* outer = nullptr;                 ///< background, scroller and arrows
    SxScroller* scroller = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;

private:
    bool centred;
    std::vector<SxSegmentButton*> buttons;
    std::vector<juce::String> titles;
    SxSegmentButton* chosen = nullptr;
    bool acceptsClicks = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScrollingSegmentController)
};
