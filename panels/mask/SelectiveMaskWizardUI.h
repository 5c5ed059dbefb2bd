#pragma once

#include "widgets/base/SxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxBrushSizeLabelSlider;
class SxComponent;
class SxImageButton;
class SxImageComponent;
class SxScroller;

/** The control column of the "Selective Mask" panel: the keep and remove brushes
    (added by the wizard) and Reset on the first row, Auto Select Subject, Randomize
    Mask, Invert Mask and the tips button on the second, and the "Brush Size" slider
    below, in a fixed 253-pixel layout whose inner part scrolls. It decides nothing:
    each click and slider move is reported to its SxUIComponentCallback. */
class SelectiveMaskWizardUI : public SxUIComponent,
                              public juce::Slider::Listener,
                              public juce::Button::Listener
{
public:
    /** Builds the children; 253 x 456. */
    SelectiveMaskWizardUI();
    /** Deletes the children, the brush tools among them. */
    ~SelectiveMaskWizardUI() override;

    /** Draws nothing itself. */
    void paint (juce::Graphics&) override {}
    /** The fixed rectangles of the children. */
    void resized() override;

    /** Reports the brush-size slider. */
    void sliderValueChanged (juce::Slider* slider) override;
    /** Reports the five buttons, nothing else. */
    void buttonClicked (juce::Button* button) override;

    juce::Component* mainTab = nullptr;            ///< "mainTab"
    SxComponent* inner = nullptr;                  ///< "scrollerInsideComponent": the brush tools go here
    SxScroller* scroller = nullptr;                ///< "sxScroller"
    SxImageComponent* toolHolder = nullptr;        ///< "ToolHolder"
    SxImageComponent* toolHolder2 = nullptr;       ///< "ToolHolder2"
    SxBrushSizeLabelSlider* brushSizeSlider = nullptr;
    SxImageButton* resetButton = nullptr;
    SxImageButton* infoButton = nullptr;
    SxImageButton* invertButton = nullptr;
    SxImageButton* randomizeButton = nullptr;
    SxImageButton* autoSelectButton = nullptr;

private:
    SxImageButton* addButton (const juce::String& id, const juce::String& normal, const juce::String& down,
                              const juce::String& tooltip);

    JUCE_DECLARE_NON_COPYABLE (SelectiveMaskWizardUI)
};
