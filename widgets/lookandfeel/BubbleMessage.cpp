/*
 * Places a short-lived message bubble over the main component, converting the target component's
 * bounds into the main component's coordinates so that the bubble points at it.
 */
#include "widgets/lookandfeel/BubbleMessage.h"

#include "widgets/base/SxWidgetHost.h"

#include <juce_gui_extra/juce_gui_extra.h>

void showBubbleMessage (juce::Component& component, const juce::AttributedString& text,
                        juce::Point<float> offset, int durationMs)
{
    auto* host = getWidgetHost();
    auto* main = getMainAppComponent();
    if (host == nullptr || main == nullptr)
        return;

    auto* bubble = new juce::BubbleMessageComponent (150);
    if (auto* lf = host->getMainWindowLookAndFeel())
        bubble->setLookAndFeel (lf);
    // The bubble is added hidden; showAt makes it visible once it has been placed.
    main->addChildComponent (bubble);

    juce::AttributedString white (text);
    white.setColour (juce::Colours::white);

    const auto area = main->getLocalArea (&component, component.getLocalBounds())
                          .translated ((int) offset.x, (int) offset.y);
    bubble->showAt (area, white, durationMs, true, true);
}
