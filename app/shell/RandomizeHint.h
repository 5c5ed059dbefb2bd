#pragma once

#include "app/shell/SxGlobalRandomizeHintGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The Randomize hint's place in the main component: makes the glow on first use as
    a hidden child of the component, lays it behind the Randomize button (12 px
    larger on every side, the button's corner radius) and starts or stops its pulse.
    Whether the product shows the hint stays the main component's, which starts the
    hint's timer after a photo is opened and calls show when it fires. Message thread. */
class RandomizeHint
{
public:
    /** The glow becomes a child of parent; hide stops the timer timerId of timers;
        button answers the Randomize button (null while there is none). While the
        glow pulses and the button moves, resizes, shows or hides, the glow follows
        (reposition). */
    RandomizeHint (juce::Component& parent, juce::MultiTimer& timers, int timerId,
                   std::function<juce::Button*()> button);
    ~RandomizeHint();

    /** Lays the glow behind the button and starts the pulse; nothing when the button
        cannot be seen. */
    void show();

    /** Stops the pending hint (the timer) and any pulse; the button keeps its own colours. */
    void hide();

    /** Lays the glow behind the button again, hiding the hint when the button cannot
        be seen. */
    void reposition();

    /** Whether the glow is shown (visible and not transparent). */
    bool isShown() const noexcept;

    /** The glow; null until first shown. */
    SxGlobalRandomizeHintGlow* getGlow() const noexcept      { return glow.get(); }

    /** Whether the button is there, visible and not transparent. */
    static bool canBeSeen (const juce::Component* button) noexcept;

private:
    /** Lays the glow behind the button; false (nothing moved) when the button
        cannot be seen. */
    bool position (juce::Button* target);

    juce::Component& parent;
    juce::MultiTimer& timers;
    const int timerId;
    std::function<juce::Button*()> button;
    std::unique_ptr<SxGlobalRandomizeHintGlow> glow;

    JUCE_DECLARE_NON_COPYABLE (RandomizeHint)
};
