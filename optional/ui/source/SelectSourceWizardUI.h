#pragma once

#include "widgets/base/SxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxCustomImageComponent;
class SxImageButton;
class SxScroller;

/** A fixed 253 x 456 column for choosing a source picture: inside a scrolling
    area, an information button, the toolkit's picture chooser and its "Load Image"
    label. A click on the information button goes to the UI callback
    (uiComponentChanged with the button); the chooser reports its pictures to
    whoever registers with it. */
class SelectSourceWizardUI : public SxUIComponent,
                             public juce::Button::Listener
{
public:
    /** Builds the children and takes the size 253 x 456. */
    SelectSourceWizardUI();
    ~SelectSourceWizardUI() override;

    void paint (juce::Graphics&) override {}
    /** Every child loses its expression and gets its fixed bounds. */
    void resized() override;

    /** "infoButton" goes to the UI callback; other buttons are ignored. */
    void buttonClicked (juce::Button* button) override;

    juce::Component* mainTab = nullptr;                  ///< "mainTab"
    SxComponent* insideComponent = nullptr;              ///< "scrollerInsideComponent", viewed by the scroller
    SxScroller* scroller = nullptr;                      ///< "sxScroller"
    SxImageButton* infoButton = nullptr;                 ///< "infoButton"
    SxCustomImageComponent* imageChooser = nullptr;      ///< "sxImageComponent"
    juce::Label* imageLabel = nullptr;                   ///< "CustomImageLabel"
};
