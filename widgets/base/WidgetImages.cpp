#include "widgets/base/WidgetImages.h"

#include "core/store/EmbeddedResources.h"

juce::Image getWidgetImage (const juce::String& name)
{
    int size = 0;
    const void* data = lookupEmbeddedResource (name, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}

void setRelativeBounds (juce::Component& component, const juce::String& expression)
{
    juce::RelativeRectangle (expression).applyToComponent (component);
}
