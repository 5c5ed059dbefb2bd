/*
 * Starts a tab button without a name and deletes its children with it.
 */
#include "widgets/tabs/SxTabSegmentButton.h"

#include "widgets/base/SxComponent.h"

SxTabSegmentButton::SxTabSegmentButton()
    : juce::ImageButton (juce::String())
{
}

SxTabSegmentButton::~SxTabSegmentButton()
{
    SxComponent::deleteOwnedChildren (*this);
}
