#pragma once

#include "app/shell/SxGlobalRandomizeHintGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The Randomize hint's place in the main component: makes the glow on first use as
    a hidden child of the component, lays it behind the button (12 px larger on
    every side, the button's corner radius) and starts or stops its pulse. Whether
    the product shows the hint, and its timer, stay the main component's.
    Message thread. */
class RandomizeHint
{
public:
    /** The glow becomes a child of parent; onButtonMoved runs while it pulses and the
        button moves, resizes, shows or hides. */
    RandomizeHint (juce::Component& parent, std::function<void()> onButtonMoved);
    ~RandomizeHint();

    /** Lays the glow behind the button and starts the pulse; nothing when the button
        cannot be seen. */
    void show (juce::Button* button);

    /** Stops any pulse; the button keeps its own colours. */
    void stop();

    /** Lays the glow behind the button again; false (nothing moved) when the button
        cannot be seen, and the caller hides the hint. */
    bool position (juce::Button* button);

    /** Whether the glow is shown (visible and not transparent). */
    bool isShown() const noexcept;

    /** The glow; null until first shown. */
    SxGlobalRandomizeHintGlow* getGlow() const noexcept      { return glow.get(); }

    /** Whether the button is there, visible and not transparent. */
    static bool canBeSeen (const juce::Component* button) noexcept;

private:
    juce::Component& parent;
    std::function<void()> onButtonMoved;
    std::unique_ptr<SxGlobalRandomizeHintGlow> glow;

    JUCE_DECLARE_NON_COPYABLE (RandomizeHint)
};
