#pragma once

#include "widgets/imagelist/EditableNumber.h"
#include "widgets/sliders/SxSlider.h"

class SxLabel;

/** A one-row slider, 34 high: a right-justified caption (80 wide) at the left, the
    slider, and a small editable number at the right. The number shows the value
    x 100 while the range ends at 1 or below (a percentage), else the value itself,
    as a whole number. A number typed and confirmed is clamped to the number's
    range and sets the slider; the row's one external listener hears only when a
    drag ends or the number editor loses focus. Hovering the row lights the caption
    and shows the number's ground. Message thread. */
class SxLabelSliderPro : public SxSlider,
                         public EditableNumberCallback
{
public:
    /** The row: the slider base (0..1 in steps of 0.01 at 0.5), the caption, the
        number "+0"; the slider reports every drag step and shows no value pop-up. */
    SxLabelSliderPro (const juce::String& name, juce::Component* popupParent, const juce::String& labelText);
    /** Deletes the caption, slider and number. */
    ~SxLabelSliderPro() override;

    /** Remembers the one external listener (replacing an earlier one); the inner
        slider's own listeners are not touched. */
    void addListener (juce::Slider::Listener* listener) override;
    /** Sets the slider's value with the notification, then refreshes the number. */
    virtual void setValue (double value, juce::NotificationType notification);
    /** Sets the range, then the number's range (a percentage when max <= 1); the
        slider ends continuous whatever the step. */
    virtual void setRange (double minimum, double maximum, double step);
    /** The slider's range (min, max, continuous) and the number's: the integer
        parts of min and max, x 100 and rounded when percent. */
    virtual void setRangeShowingPercent (double minimum, double maximum, bool percent);
    /** The number shows the value (x 100 rounded when a percentage), truncated. */
    virtual void refreshNumber();

    /** Reloads the slider from its bound value, then the number. */
    void update() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** Refreshes the number. */
    void sliderValueChanged (juce::Slider*) override;
    /** Tells the external listener. */
    void sliderDragEnded (juce::Slider*) override;

    /** Return in the number: the slider takes the value (/ 100 for a percentage),
        sent asynchronously; then update. */
    void numberEntered (juce::String text, int value) override;
    /** The number lost focus: as numberEntered, then the external listener hears. */
    void numberEditFinished (juce::String text, int value) override;

    SxLabel* caption = nullptr;                            ///< "SxLabelSliderProLabel" (a child)
    EditableNumber* number = nullptr;                      ///< a child
    int numberMin = 0, numberMax = 0;                      ///< the integer parts of the range
    bool showsPercent = true;
    juce::Slider::Listener* externalListener = nullptr;    ///< not owned

    /** Caption colours, idle and under the mouse. */
    static inline const juce::Colour kCaptionColour { 250, 250, 250 }, kCaptionHoverColour { 87, 195, 211 };

private:
    JUCE_DECLARE_NON_COPYABLE (SxLabelSliderPro)
};
