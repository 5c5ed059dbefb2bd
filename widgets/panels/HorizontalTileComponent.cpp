/*
 * Paints a band whose ends keep their width while the middle stretches. The pictures are looked up
 * once, at construction, and paint reuses them.
 */
#include "widgets/panels/HorizontalTileComponent.h"

#include "widgets/base/WidgetImages.h"

HorizontalTileComponent::HorizontalTileComponent (const juce::String& leftName, const juce::String& middleName,
                                                  const juce::String& rightName)
    : left (getWidgetImage (leftName)), middle (getWidgetImage (middleName)), right (getWidgetImage (rightName))
{
}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    // One missing picture suppresses the whole band, so a partial one is not drawn.
    if (! left.isValid() || ! middle.isValid() || ! right.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    const int h = getHeight();
    const int leftWidth = left.getWidth() / 2, rightWidth = right.getWidth() / 2;
    g.drawImage (left, 0, 0, leftWidth, h, 0, 0, left.getWidth(), left.getHeight());
    // Takes what the caps leave: 200 px with two 20 px caps gives 160.
    g.drawImage (middle, leftWidth, 0, getWidth() - rightWidth - leftWidth, h, 0, 0, middle.getWidth(), middle.getHeight());
    g.drawImage (right, getWidth() - rightWidth, 0, rightWidth, h, 0, 0, right.getWidth(), right.getHeight());
}
