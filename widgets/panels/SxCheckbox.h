#pragma once

#include "widgets/base/SxComponent.h"
#include "widgets/buttons/SxImageComponent.h"

/** A copy of a check-box picture: checked, every pixel becomes the accent colour
    lightened towards white by its brightness (alpha kept); unchecked, the copy gets
    a 2 px rounded accent outline. */
juce::Image makeCheckboxStateImage (const juce::Image& image, bool checked);

/** The check box's image button: the state's picture placed as the framework places
    it, shrunk to 65 % around its centre. */
class SxCheckboxImageButton : public SxImageButton
{
public:
    using SxImageButton::SxImageButton;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
};

//==============================================================================
/** A check picture with a caption; every click toggles it and tells the listener. */
class SxCheckbox : public SxComponent,
                   public juce::Button::Listener
{
public:
    /** 190 x 31; unchecked. */
    SxCheckbox (const juce::String& name, const juce::String& caption, SxControlChangedCallback* listener);

    ~SxCheckbox() override;

    /** Whether the box shows the checked picture. */
    bool isChecked() const;

    /** Shows the state; never notifies. */
    void setChecked (bool shouldBeChecked);

    /** Fits the width to the caption in a font of min(0.6 x height, 15). */
    void sizeToFitText();

    /** Toggles and tells the listener. */
    void buttonClicked (juce::Button*) override;

    juce::Image uncheckedImage, checkedImage;          ///< the two state pictures
    SxCheckboxImageButton* imageButton = nullptr;      ///< the clickable picture (a child)
    SxControlChangedCallback* listener = nullptr;      ///< not owned; owners may replace it
    juce::Label* caption = nullptr;                    ///< the caption (a child)
};
