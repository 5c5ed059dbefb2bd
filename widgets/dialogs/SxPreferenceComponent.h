#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxComponent.h"
#include "widgets/colour/SxColorPicker.h"

class SxCheckbox;
class SxLabelColorPicker;
class SxThreeImageButton;

/** The preferences panel: where images are saved, tooltips on or off, the canvas
    background colour and rebuilding the built-in presets. Every control writes its
    setting into the user settings as soon as it reports (saved if changed) and the
    main component repaints; Done reports to onDone (the panel's owner closes it). */
class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    /** Builds the children and reads the settings. */
    SxPreferenceComponent();
    ~SxPreferenceComponent() override;

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* control) override;
    /** The colour row's report (the row has stored the word): handled as the chip's
        control change, so the colour reaches the settings. */
    void colorChanged (juce::Component* source, SxColourWord) override  { controlChanged (source); }

    SxColourWord backgroundColour = 0;                    ///< alpha, red, green, blue
    SxCheckbox* useImageLocationBox = nullptr;
    SxCheckbox* lastSavedLocationBox = nullptr;
    SxCheckbox* showTooltipsBox = nullptr;
    SxLabelColorPicker* colourChip = nullptr;
    juce::ImageButton* rebuildButton = nullptr;
    SxThreeImageButton* doneButton = nullptr;
    std::function<void()> onDone;                         ///< Done's report, to the panel's owner

private:
    /** Saves the settings if they changed and repaints the main component. */
    void settingsChanged();
};
