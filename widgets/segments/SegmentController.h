#pragma once

#include "widgets/segments/SxSegmentButton.h"

#include <vector>

/** A fixed row of adjoining segment buttons of which one is chosen, dividing the
    bar's width among them. Owners give the bar its bounds, set the callback, add
    titles, build, then set the chosen segment; the buttons take their geometry from
    the bar's size when built. Only user clicks call the callback. The bar owns its
    buttons, and the buttons their captions. */
class SegmentController : public juce::Component,
                          public juce::Button::Listener
{
public:
    /** fullWidth: the buttons share the whole width (else the width less 10). */
    explicit SegmentController (bool fullWidth);

    ~SegmentController() override;

    /** Appends count titles; an empty title appends the entries' 1-based positions. */
    void addSegments (const juce::String& title, int count);
    /** Appends one tooltip. */
    void addTooltip (const juce::String& text);
    /** Builds the buttons from the titles, then chooses segment 0 without a callback. */
    void buildButtons();
    /** Chooses the segment without a callback; an index out of range chooses the last. */
    void setSelectedIndex (int index);
    /** The index of the chosen segment, or -1. */
    int getSelectedIndex() const;
    /** Replaces one title and builds the buttons again. */
    void setSegmentTitle (int index, const juce::String& title);
    /** Forgets the titles and the buttons (the container stays; the tooltips too). */
    void clearSegments();
    /** Only whether clicks are accepted; the bar does not dim through this. */
    void setEnabled (bool shouldAcceptClicks);
    /** Whether clicks are accepted. */
    bool isAcceptingClicks() const noexcept               { return acceptsClicks; }

    void resized() override {}
    void buttonClicked (juce::Button* button) override;

    /** The segment titles in order. */
    const std::vector<juce::String>& getTitles() const noexcept   { return titles; }
    /** The buttons in order (owned by the bar). */
    const std::vector<SxSegmentButton*>& getButtons() const noexcept { return buttons; }

    SegmentControllerCallback* callback = nullptr;   ///< told of user choices; not owned
    juce::String commonTooltip;                      ///< every button's tooltip when none was added
    int fontHeight = 12;                             ///< caption font height

private:
    juce::Component* container = nullptr;
    bool fullWidth;
    std::vector<SxSegmentButton*> buttons;
    std::vector<juce::String> titles, tooltips;
    SxSegmentButton* chosen = nullptr;
    bool acceptsClicks = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentController)
};
