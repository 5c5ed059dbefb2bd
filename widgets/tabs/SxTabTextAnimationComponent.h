#pragma once

#include "widgets/base/SxComponent.h"

class SxImageComponent;
class SxLabel;

/** The short-lived bubble that shows a page's title above its tab: a picture with
    a label laid on the main component, faded in, shown for a second and faded out
    (timers 101 and 103), then left hidden. The picture is the bubble's own: it
    leaves the main component when the bubble is deleted (the tab bar keeps the
    bubble of its last click). */
class SxTabTextAnimationComponent : public SxComponent,
                                    public juce::MultiTimer
{
public:
    /** Adds the hidden picture (with its label) to the main component. */
    SxTabTextAnimationComponent();

    /** Stops the timers and the fades and deletes the picture. */
    ~SxTabTextAnimationComponent() override;

    /** The label's text, without notification. */
    virtual void setText (const juce::String& text);
    /** Fades the picture in over ms from its present alpha; hides it display time later. */
    virtual void showMessage (int fadeInMs);
    /** Fades the picture out over ms; the message ends 50 ms after. */
    virtual void hideMessage (int fadeOutMs);
    /** Sizes the picture to the text and places it centred above the component
        (in the main component's coordinates), kept inside the main component's width. */
    virtual void placeAbove (juce::Component* component, int verticalOffset);

    void timerCallback (int timerID) override;

    juce::Component::SafePointer<SxImageComponent> picture;   ///< owned; lives in the main component
    SxLabel* label = nullptr;                                 ///< a child of the picture
    bool hiding = false;                                      ///< fading out
    int displayTime = 1000;                                   ///< milliseconds fully shown
    juce::ComponentAnimator animator;                         ///< plain fades
};
