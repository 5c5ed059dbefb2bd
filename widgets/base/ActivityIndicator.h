#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The spinner: turns its first picture by a sixteenth of a turn every 50 ms
    (style 0), or shows its second picture still (any other style). */
class ActivityIndicator : public juce::Component,
                          private juce::Timer
{
public:
    /** Names of the two 130 x 130 pictures. */
    static constexpr const char* kSpinnerImageName = "activity_spinner";
    static constexpr const char* kStillImageName   = "activity_spinner_still";

    /** Loads the two pictures. */
    ActivityIndicator();

    /** Stops the timer. */
    ~ActivityIndicator() override;

    /** Step 0; steps every 50 ms. */
    void startSpinning();

    /** Stops stepping. */
    void stopSpinning();

    /** 0 spins the first picture; any other value shows the second still. */
    void setIndicatorStyle (int newStyle)  { style = newStyle; }

    /** One step of the spinner (what the timer does every 50 ms). */
    void advance();

    /** The current step, 0 to 15. */
    int getStep() const noexcept           { return step; }

    /** Draws the current picture fitted to the bounds. */
    void paint (juce::Graphics& g) override;

    juce::Image spinnerImage;   ///< turned while spinning (style 0)
    juce::Image stillImage;     ///< shown still for any other style

private:
    void timerCallback() override          { advance(); }

    int step = 0;
    int style = 0;
};
