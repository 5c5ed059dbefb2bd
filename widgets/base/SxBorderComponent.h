#pragma once

#include "widgets/base/SxComponent.h"

/** A frame: a black inner line and an outer line in the border colour. */
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent (juce::Colour borderColour);
    void paint (juce::Graphics& g) override;

    juce::Colour borderColour;   ///< the outer line's colour
};

/** A white outer line and a turquoise (78, 191, 208) inner line, 1 px each. */
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    void paint (juce::Graphics& g) override;
};

/** The same frame with 2 px lines. */
class WhiteTurquoiseThickBorderComponent : public SxComponent
{
public:
    void paint (juce::Graphics& g) override;
};
