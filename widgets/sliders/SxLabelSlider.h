#pragma once

#include "widgets/sliders/SxSlider.h"

class SxLabel;
class SxImageComponent;

/** The standard captioned slider row: a caption above the slider (44 high), or,
    compact, the slider right after the caption's text (34 high). */
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& captionText, bool compact);

    ~SxLabelSlider() override;

    /** Moves the caption and lays the slider out for the form; the height stays. */
    virtual void setCompact (bool shouldBeCompact);

    SxLabel* label = nullptr;   ///< the caption (a child)
    bool compact;               ///< the compact form
};

//==============================================================================
/** A slider from -1 to 1 (shown -100 to 100) starting at 0, with a centre tick and
    an optional right-hand caption. */
class SxNegativeToOneLabelSlider : public SxSlider
{
public:
    SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupParent,
                                const juce::String& captionText, const juce::String& rightCaptionText);

    ~SxNegativeToOneLabelSlider() override;

    juce::Label* label = nullptr;            ///< the caption
    juce::Label* rightLabel = nullptr;       ///< null without a right caption
    SxImageComponent* centreTick = nullptr;  ///< the tick under the centre
};

/** The caption every labelled slider uses: 12-point, light, left-justified, 190 x 23,
    letting clicks through. */
void styleSliderCaption (juce::Label& caption);

/** A further slider of a row: the widget's name and the toolkit's slider settings;
    its pop-up opens in popupParent (a desktop window when null). */
SxSliderBase* makeExtraSlider (const juce::String& name, juce::Component* popupParent);
