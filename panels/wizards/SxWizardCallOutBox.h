#pragma once

#include "widgets/callout/SxCallOutBox.h"

/** A tip bubble of the first-run tour: a blue call-out with a cyan and white
    outline, placed below or above its target (vertical) or to its right or left,
    whichever candidate lies nearest the target's centre inside the area. */
class SxWizardCallOutBox : public SxCallOutBox
{
public:
    SxWizardCallOutBox (juce::Component& content, juce::Rectangle<int> areaToPointTo, juce::Component* parent,
                        bool vertical);

    void paint (juce::Graphics& g) override;

    /** Below then above (vertical) or right then left: the first candidate that
        comes strictly nearer the target's centre wins; a candidate whose line misses
        the allowed area counts 1000 pixels farther. */
    void updatePlacement (const juce::Rectangle<int>& areaToPointTo, const juce::Rectangle<int>& areaToFitIn) override;

    /** Where the arrow points (the parent's coordinates). */
    juce::Point<float> getTipPoint() const noexcept     { return tipPoint; }

    const bool vertical;
    float fillAlpha = 1.0f;
};
