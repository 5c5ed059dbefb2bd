/*
 * Answers visibility questions for layout code, counting a component as shown when its own visible
 * flag is set and its alpha is above zero. Parents are not consulted.
 */
#include "widgets/layout/ComponentVisibility.h"

#include <algorithm>

bool Component::isShown (const juce::Component& component)
{
    return component.isVisible() && component.getAlpha() > 0.0f;
}

bool Component::hasShownChild (const juce::Component& component)
{
    for (auto* child : component.getChildren())
        if (child->isVisible() && child->getAlpha() > 0.0f)
            return true;
    return false;
}

bool Component::containsAnyChild (const juce::Component& component, std::vector<juce::Component*> list)
{
    if (list.empty())
        return false;
    for (auto* child : component.getChildren())
        if (std::find (list.begin(), list.end(), child) != list.end())
            return true;
    return false;
}

// A visible component with alpha 0 counts as hidden, so a request to show it returns true. A null
// component needs no change.
bool needsVisibilityChange (const SxLayoutVisibilityRequest& request)
{
    return request.component != nullptr && Component::isShown (*request.component) != request.shown;
}
