#pragma once

#include "widgets/base/ColourWords.h"
#include "widgets/base/SxComponent.h"

/** A component filled with one colour word (opaque white at construction). */
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent();

    /** Stores the word; it shows on the next repaint. */
    virtual void setColour (SxColourWord word)    { colour = word; }

    /** Fills the whole component with the colour. */
    void paint (juce::Graphics& g) override;

    SxColourWord colour = 0xffffffffu;   ///< opaque white at construction
};

/** A one-pixel vertical line in a colour word, from (0, 0) to (1, height). */
class ScColorVerticalBar : public SxColorComponent
{
public:
    void paint (juce::Graphics& g) override;
};

/** A red notification circle on the colour word, showing "13+". */
class SxNotificationCircleComponent : public SxColorComponent
{
public:
    void paint (juce::Graphics& g) override;
};

//==============================================================================
/** A component filled with a framework colour that owners set directly. */
class ColorComponent : public SxComponent
{
public:
    /** An unnamed component with a cleared (transparent) colour. */
    ColorComponent();

    void paint (juce::Graphics& g) override;

    juce::Colour colour;   ///< transparent at construction
};
