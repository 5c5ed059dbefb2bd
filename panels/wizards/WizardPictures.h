#pragma once

#include <juce_graphics/juce_graphics.h>

/** The wizards' drawn pictures, used where the picture table lacks a name: the page
    arrows (41 × 30, cyan while pressed) and the page dots (9 × 9, cyan when lit). */
namespace WizardPictures
{
    const juce::Colour text (250, 250, 250);
    const juce::Colour cyan (81, 196, 212);

    juce::Image drawArrow (bool pointsRight, bool pressed);
    juce::Image drawPageDot (bool lit);
}
