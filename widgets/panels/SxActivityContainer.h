#pragma once

#include "widgets/base/SxComponent.h"

class ActivityIndicator;

/** The busy panel laid over the canvas during long work: a background picture, a
    title line and the spinner. */
class SxActivityContainer : public SxComponent
{
public:
    /** 236 x 169: half the "activity-window2" picture. */
    SxActivityContainer();

    /** Sets the title text (with notification). */
    void setTitle (const juce::String& text);

    /** Starts the spinner from its first step. */
    void startSpinning();

    /** Stops the spinner. */
    void stopSpinning();

    /** 0 spins; any other value shows the still picture. */
    void setIndicatorStyle (int style);

    /** Hides the spinner. */
    void hideIndicator();

    /** Shows the spinner. */
    void showIndicator();

    juce::Label* titleLabel = nullptr;        ///< the title line (a child)
    ActivityIndicator* indicator = nullptr;   ///< the spinner (a child)
};
