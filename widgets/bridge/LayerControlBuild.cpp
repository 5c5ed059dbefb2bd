/*
 * Turns a LayerControlSpec into tagged, sized and styled widgets. Sliders are passed in ready made
 * and get bound to the spec's value, while labels and buttons are created here and returned
 * without a parent, so the caller has to take them over.
 */
#include "widgets/bridge/LayerControlBuild.h"

#include "layers/Layer.h"
#include "widgets/base/ColourWords.h"
#include "widgets/base/SxLabel.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/sliders/SxSlider.h"

namespace LayerControlBuild
{
    void tag (juce::Component& component, const juce::String& id)
    {
        component.setName (id);
        component.setComponentID (id);
    }

    void prepareSlider (SxSlider& slider, const LayerControlSpec& spec)
    {
        tag (slider, spec.id);
        tag (*slider.slider, spec.id);
        // The range is in place before bindSlider calls update(), because a JUCE slider constrains
        // a value to the range it has at that moment.
        slider.slider->setRange (spec.minimum, spec.maximum, spec.interval);
        slider.setValuePointer (spec.floatValue);
        slider.slider->setTooltip (spec.tooltip);
    }

    void bindSlider (SxSlider& slider, const LayerControlSpec& spec, Layer& owner)
    {
        prepareSlider (slider, spec);
        slider.addListener (&owner);
        slider.update();
    }

    void styleCaption (juce::Label& caption)
    {
        caption.setFont (juce::Font (12.0f, juce::Font::plain));
        caption.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        caption.setJustificationType (juce::Justification::centredLeft);
        caption.setInterceptsMouseClicks (false, false);
    }

    SxLabel* makeLabel (const LayerControlSpec& spec)
    {
        auto* label = new SxLabel (spec.id, spec.label);
        label->setComponentID (spec.id);
        styleCaption (*label);
        // A spec height of zero or less counts as unset: 0 gives 23, 40 gives 40.
        label->setSize (100, spec.height > 0 ? spec.height : 23);
        return label;
    }

    SxRoundRectangleButton* makeButton (const LayerControlSpec& spec, Layer& owner, int width, int defaultHeight)
    {
        auto* button = new SxRoundRectangleButton (spec.id, spec.label, spec.tooltip, 3,
                                                   wordFromColour (spec.colours[0]), wordFromColour (spec.colours[1]),
                                                   wordFromColour (spec.colours[2]), wordFromColour (spec.colours[3]));
        tag (*button, spec.id);
        button->addListener (&owner);
        // The same rule as for labels, with the caller's fallback: height 0 and defaultHeight 30
        // give a button 30 high.
        button->setSize (width, spec.height > 0 ? spec.height : defaultHeight);
        return button;
    }
}
