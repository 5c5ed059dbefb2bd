#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Queries about whether a component is shown: its own visible flag is set and its
    alpha is above 0 (its parents and whether it is on screen do not matter). They
    read the component's state and change nothing. Inside a class derived from the
    framework component, call them as ::Component::hasShownChild. */
namespace Component
{
    /** Whether the component is visible at an alpha above 0. */
    bool isShown (const juce::Component& component);

    /** Whether at least one direct child is shown (the component's own state is not read). */
    bool hasShownChild (const juce::Component& component);

    /** Whether some direct child of the component is in the list (compared by identity). */
    bool containsAnyChild (const juce::Component& component, std::vector<juce::Component*> list);
}

/** A queued wish to show or hide a row of the layout controller. */
struct SxLayoutVisibilityRequest
{
    juce::Component* component = nullptr;   ///< not owned
    bool shown = true;                      ///< true: to be shown
};

/** Whether the request's component is shown otherwise than wanted. */
bool needsVisibilityChange (const SxLayoutVisibilityRequest& request);
