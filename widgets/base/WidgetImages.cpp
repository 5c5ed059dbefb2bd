/*
 * Finds embedded pictures by name and places components by relative-rectangle text, which is
 * stored as a property on the component itself so it can be read back later.
 */
#include "widgets/base/WidgetImages.h"

#include "core/store/EmbeddedResources.h"

juce::Image getWidgetImage (const juce::String& name)
{
    int size = 0;
    const void* data = lookupEmbeddedResource (name, size);
    // An unknown name or a zero-length entry returns the null image before any decoding is tried.
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

namespace
{
    const juce::Identifier relativeBoundsProperty ("sxRelativeBounds");
}

void setRelativeBounds (juce::Component& component, const juce::String& expression)
{
    component.getProperties().set (relativeBoundsProperty, expression);
    juce::RelativeRectangle (expression).applyToComponent (component);
}

juce::String getRelativeBoundsExpression (const juce::Component& component)
{
    return component.getProperties()[relativeBoundsProperty].toString();
}

void dropRelativeBounds (juce::Component& component)
{
    component.setPositioner (nullptr);
}
