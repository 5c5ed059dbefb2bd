#pragma once

#include "optional/ui/sliders/SxLabelSliderPro.h"
#include "widgets/sliders/SxBrushPreviewBox.h"

#include <memory>

class SxColorComponent;
class SxHorizontalCallOutBox;

/** The brush as the canvas shows it: a white disc of d = size x zoom x 0.9 - 2
    (the canvas view's zoom read at every paint), centred, on nothing (the call-out
    container gives the black). */
class SxBrushSizeComponent : public SxBrushPreviewBox
{
public:
    /** Takes no clicks; starts as a child of the main component. */
    explicit SxBrushSizeComponent (int size) : SxBrushPreviewBox (size) {}

    void paint (juce::Graphics& g) override;

    /** The canvas view's zoom (1 without a program to ask). */
    static float canvasScale();
};

//==============================================================================
/** The labelled slider with number field that, while its value changes, shows the
    brush size as a disc in a call-out beside it: the call-out opens at the first
    change and closes one second after the last (timer 1000). Message thread. */
class SxProBrushSizeSlider : public SxLabelSliderPro,
                             public juce::MultiTimer
{
public:
    /** The timer that closes the preview, and its interval. */
    static constexpr int previewTimerId = 1000, kCloseAfterMs = 1000;

    SxProBrushSizeSlider (const juce::String& name, juce::Component* popupParent, const juce::String& labelText);
    /** Closes an open preview, then deletes the children and stops the timers. */
    ~SxProBrushSizeSlider() override;

    /** Opens or refreshes the preview at the value's integer part, (re)starts the
        close timer, then refreshes the number. */
    void sliderValueChanged (juce::Slider* changed) override;
    /** Timer 1000 closes the preview. */
    void timerCallback (int timerID) override;

    /** Whether the preview is open. */
    bool isPreviewOpen() const noexcept                    { return container != nullptr; }

    std::unique_ptr<SxHorizontalCallOutBox> callOut;       ///< the open call-out, or null
    SxColorComponent* container = nullptr;                 ///< the call-out's content, owned while open
    SxBrushSizeComponent* preview = nullptr;               ///< inside the container

private:
    void closePreview();

    JUCE_DECLARE_NON_COPYABLE (SxProBrushSizeSlider)
};
