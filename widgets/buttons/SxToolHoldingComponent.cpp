/*
 * Assembles the whole row in its constructor: a caption on top, a divider picture below it, and
 * one or two tools placed inside the divider. The tools are lent to the row, and are marked as
 * owned elsewhere before they are attached.
 */
#include "widgets/buttons/SxToolHoldingComponent.h"

#include "widgets/base/SxLabel.h"
#include "widgets/base/WidgetImages.h"
#include "widgets/buttons/SxImageComponent.h"

SxToolHoldingComponent::SxToolHoldingComponent (const juce::String& name, const juce::String& captionText,
                                                juce::Component* firstTool, juce::Component* secondTool)
    : SxComponent (name)
{
    // A row without a first tool stays without bounds, heldTools stays empty and divider null,
    // even if a second tool was given.
    if (firstTool == nullptr)
        return;

    setRelativeBounds (*this, "0, 0, left + parent.width, top + 50");
    heldTools.push_back (firstTool);
    if (secondTool != nullptr)
        heldTools.push_back (secondTool);
    for (auto* tool : heldTools)
        setOwnedElsewhere (*tool);   // the layer's: the divider only detaches them

    auto* caption = new SxLabel ("SxLabelSliderLabel", captionText);
    caption->setFont (juce::Font (12.0f, juce::Font::plain));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setBounds (0, 0, 190, 23);
    caption->setJustificationType (juce::Justification::centredLeft);
    caption->setInterceptsMouseClicks (false, false);
    sxAddAndMakeVisible (caption);

    divider = new SxImageComponent ({});
    divider->setImage (getWidgetImage (secondTool != nullptr ? "tool_divider_2or4" : "tool_divider_1"),
                       juce::RectanglePlacement::stretchToFit);
    sxAddAndMakeVisible (divider);
    setRelativeBounds (*divider, "5, 15, left + 251, top + 47");

    divider->addAndMakeVisible (firstTool);
    if (secondTool == nullptr)
    {
        setRelativeBounds (*firstTool, "100, 0, left + 50, top + 30");
    }
    else
    {
        // Both tools are 50 wide and centred at 38.5 % and 61 % of the divider. At its width of
        // 251 the left edges are about 96.6 - 25 = 71.6 and 153.1 - 25 = 128.1, which leaves some
        // 6 pixels between them.
        setRelativeBounds (*firstTool, "parent.width * 0.385 - (50 / 2), 0, left + 50, top + 30");
        divider->addAndMakeVisible (secondTool);
        setRelativeBounds (*secondTool, "parent.width * 0.61 - (50 / 2), 0, left + 50, top + 30");
    }
}
