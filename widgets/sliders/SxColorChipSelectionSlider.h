#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/sliders/SxSlider.h"

class SxOffsetControl;

/** The colour-chip slider rows: a captioned slider with colour chips (and, in the
    round forms, a direction dial). A chip's pick is stored in the owner's colour
    word, the control listener hears of it, and the row reloads. The colour words
    must outlive the row. */
class SxColorChipSliderBase : public SxSlider,
                              public SxColorPickerCallback
{
public:
    SxColorChipSliderBase (const juce::String& name, juce::Component* popupParent, SxColourWord* colourPointer,
                           bool fullWindowPicker);

    /** Rebinds the first chip. */
    void setColourPointer (SxColourWord* pointer)         { colourPointer = pointer; }

    /** Reloads the slider(s), the chips from their words and the dial. */
    void update() override;

    /** Stores the pick in the first word, tells the listener with this row, reloads. */
    void colorChanged (juce::Component* source, SxColourWord word) override;

    SxColorPicker* colourPicker = nullptr;                ///< the first chip (a child)
    SxColourWord* colourPointer;                          ///< the owner's word, not owned
    SxColorPicker* secondColourPicker = nullptr;          ///< the second chip, in the two-chip forms
    SxColourWord* secondColourPointer = nullptr;          ///< its word
    SxSliderBase* secondSlider = nullptr;                 ///< the second slider, in the dual form
    SxOffsetControl* offsetControl = nullptr;             ///< the dial, in the round forms
    SxControlChangedCallback* controlListener = nullptr;  ///< not owned; owners assign it
    const bool fullWindowPicker;

protected:
    /** A chip named the row's name plus the suffix, reporting to the row, light sky blue. */
    SxColorPicker* addChip (const juce::String& suffix);
    /** A caption at (0, 0). */
    juce::Label* addCaption (const juce::String& componentName, const juce::String& text);
};

//==============================================================================
/** A captioned slider with a colour chip at its right end. */
class SxColorChipSelectionSlider : public SxColorChipSliderBase
{
public:
    SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                SxColourWord* colourPointer, bool fullWindowPicker, bool compact);
    ~SxColorChipSelectionSlider() override;

    juce::Label* label = nullptr;
};

/** Two sliders side by side with one chip. */
class SxColorChipDualSelectionSlider : public SxColorChipSliderBase
{
public:
    SxColorChipDualSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                    const juce::String& secondCaptionText, SxColourWord* colourPointer, bool fullWindowPicker);
    ~SxColorChipDualSelectionSlider() override;

    void setSecondValuePointer (float* pointer)                  { secondSlider->setValuePointer (pointer); }
    /** Listens to both sliders. */
    void addSliderListener (juce::Slider::Listener* listener);
    /** Enables or disables both sliders. */
    void setSliderEnabled (bool shouldBeEnabled) override;
};

/** One slider with two chips. */
class SxTwoColorChipSelectionSlider : public SxColorChipSliderBase
{
public:
    SxTwoColorChipSelectionSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                   SxColourWord* colourPointer, SxColourWord* secondColourPointer, bool fullWindowPicker);
    ~SxTwoColorChipSelectionSlider() override;

    void setSecondColourPointer (SxColourWord* pointer)          { secondColourPointer = pointer; }
    /** Stores into the word of the reporting chip (none for another source), then reports and reloads. */
    void colorChanged (juce::Component* source, SxColourWord word) override;
};

/** A slider with a direction dial and one chip. The dial has no bound variables:
    its owner binds them through offsetControl. */
class SxLabelSliderColorPickerRoundSlider : public SxColorChipSliderBase
{
public:
    SxLabelSliderColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                         SxColourWord* colourPointer, bool fullWindowPicker);
    ~SxLabelSliderColorPickerRoundSlider() override;
};

/** A slider with a direction dial (ID "rotarySlider") and two chips; a chip whose name
    contains "color2" writes the second word, "color" the first, and the listener
    hears of the chip itself. */
class SxLabelSliderDualColorPickerRoundSlider : public SxColorChipSliderBase
{
public:
    SxLabelSliderDualColorPickerRoundSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText,
                                             SxColourWord* colourPointer, SxColourWord* secondColourPointer, bool fullWindowPicker);
    ~SxLabelSliderDualColorPickerRoundSlider() override;

    void setSecondColourPointer (SxColourWord* pointer)          { secondColourPointer = pointer; }
    void colorChanged (juce::Component* source, SxColourWord word) override;
};
