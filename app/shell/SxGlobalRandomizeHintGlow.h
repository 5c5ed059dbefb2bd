#pragma once

#include "widgets/base/ColourWords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SxRoundRectangleButton;

/** The hint that pulses the Randomize button after a photo is opened: for twelve
    seconds the button's fill and outline swing toward its hint colour and its
    caption toward black, in pulses of 2.5 s that fade in over the first second and
    out over the last two. The glow itself lies behind the button, takes no clicks
    and paints nothing; stopping it gives the button its own colours back. */
class SxGlobalRandomizeHintGlow : public juce::Component,
                                  public juce::Timer,
                                  private juce::ComponentListener
{
public:
    /** Ticks of one hint (50 ms each). */
    static constexpr int kTicks = 240;
    /** Milliseconds between ticks. */
    static constexpr int kTickMilliseconds = 50;
    /** The button property holding the hint colour (an ARGB integer). */
    static constexpr const char* kHintColourProperty = "randomizeHintFillColour";

    SxGlobalRandomizeHintGlow();
    /** Stops listening to the button; its colours stay as they are. */
    ~SxGlobalRandomizeHintGlow() override;

    /** Gives back any earlier target's colours, then pulses the button (tinted only
        when it is a round-rectangle button with a caption and a hint colour), shows
        the glow and starts ticking. */
    void start (juce::Button& button);

    /** Stops ticking, gives the button back its own colours and hides. */
    void stop();

    /** One tick: the next step of the pulse; after the last one, stop. */
    void timerCallback() override;

    /** The pulse weight 0..1 of a tick: a 50-tick triangle, faded in over the first
        20 ticks and out over the last 40. */
    static float pulse (int tick) noexcept;

    /** Ticks run since the start. */
    int getTickCount() const noexcept                    { return ticks; }
    /** The button being tinted; null when none. */
    SxRoundRectangleButton* getTarget() const noexcept;

    float cornerRadius = 8.0f;   ///< the button's corner radius, for whoever draws around it
    /** Called while pulsing whenever the button moves, resizes, shows or hides (its
        place follows the window's layout, which runs after the window's own resize). */
    std::function<void()> onTargetMoved;

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void componentVisibilityChanged (juce::Component&) override;
    void apply();
    void restore();

    int ticks = 0;
    SxColourWord savedFill = 0, savedOutline = 0;
    juce::Component::SafePointer<SxRoundRectangleButton> target;

    JUCE_DECLARE_NON_COPYABLE (SxGlobalRandomizeHintGlow)
};
